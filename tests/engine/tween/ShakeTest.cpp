/*
 * Runs ShakePosition on a camera parented to a rig and samples its local position at frames where
 * the offset can be worked out. Setup seeds the random generator and places the camera before a
 * shake starts, because the shake must return to the place it began from. The tests then step
 * whole frames and compare the length, direction or wholeness of the offset. Running out, Kill and
 * CompleteTweens must each leave the camera exactly at home.
 */
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"

#include "TweenFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace eng;

namespace {

class ShakeTest : public TweenFixture {
protected:
    void SetUp() override {
        Random::Seed(1234);
        rig = SceneObject::Create("Rig");
        camera = SceneObject::Create("Camera", &rig->GetTransform());
        camera->GetTransform().SetLocalPosition(origin);
    }
    // Measured in the rig's space, so moving the rig does not show up as shake.
    Vec3 Offset() const { return camera->GetTransform().LocalPosition() - origin; }

    const Vec3 origin{0.5f, 3.0f, -7.0f};
    SceneObject* rig = nullptr;
    SceneObject* camera = nullptr;
};

// 8 offsets over 0.9 s: 9 slices of 0.1 s (6 frames); at frame 6k the
// camera sits on offset k.
TEST_F(ShakeTest, FadingShakeVisitsShrinkingOffsetsAndReturnsHome) {
    auto shake = ShakePosition(camera->GetTransform(), 0.9f, 2.0f, 8, 90.0f, false, true);
    for (int k = 1; k <= 8; ++k) {
        Frames(6);
        // Offset 1 has the full strength 2.0, offset 2 has 1.75 and offset 8 still has 0.25; the
        // ninth slice goes home.
        const float expected = 2.0f * (1.0f - static_cast<float>(k - 1) / 8.0f);
        EXPECT_NEAR(glm::length(Offset()), expected, 1e-3f) << "offset " << k;
    }
    Frames(6);
    EXPECT_TRUE(shake->IsCompleted());
    EXPECT_EQ(camera->GetTransform().LocalPosition(), origin);
}

TEST_F(ShakeTest, WithoutRandomnessItGoesBackAndForthOnOneLineAtFullStrength) {
    ShakePosition(camera->GetTransform(), 0.9f, 1.0f, 8, 0.0f, false, false);
    Frames(6);
    const Vec3 first = Offset();
    EXPECT_NEAR(glm::length(first), 1.0f, 1e-3f);
    for (int k = 2; k <= 8; ++k) {
        Frames(6);
        const Vec3 expected = (k % 2 == 0) ? -first : first;
        EXPECT_NEAR(glm::length(Offset() - expected), 0.0f, 1e-3f) << "offset " << k;
    }
}

TEST_F(ShakeTest, RandomnessBoundsTheTurnBetweenOffsets) {
    ShakePosition(camera->GetTransform(), 0.9f, 1.0f, 8, 30.0f, false, false);
    Frames(6);
    Vec3 previous = Offset();
    for (int k = 2; k <= 8; ++k) {
        Frames(6);
        const Vec3 current = Offset();
        // Each offset points away from the last one, turned by at most 30 degrees.
        const float cosine = glm::dot(glm::normalize(current), -glm::normalize(previous));
        // The previous offset is negated, so an exact reversal gives cosine 1 and a 30 degree turn
        // about 0.866.
        EXPECT_GE(cosine, std::cos(glm::radians(30.0f)) - 1e-3f) << "offset " << k;
        previous = current;
    }
}

TEST_F(ShakeTest, SnappingKeepsWholeUnits) {
    // The fixture's origin has x = 0.5, which would never be whole, so this test starts from whole
    // units.
    camera->GetTransform().SetLocalPosition(Vec3(1, 3, -7));
    ShakePosition(camera->GetTransform(), 0.5f, 3.0f, 10, 90.0f, true, false);
    // The shake lasts 30 frames; this stops one short, so the frames checked are those before the
    // end.
    for (int i = 0; i < 29; ++i) {
        Frames(1);
        const Vec3 p = camera->GetTransform().LocalPosition();
        EXPECT_EQ(p, glm::round(p)) << "frame " << i;
    }
}

TEST_F(ShakeTest, KillRestoresTheStartAndTheParentMovesFreely) {
    auto shake = ShakePosition(camera->GetTransform(), 1.0f, 1.0f, 10, 90.0f, false, true);
    Frames(10);
    rig->GetTransform().SetPosition(Vec3(0, 0, 20)); // the rig follows the player meanwhile
    Frames(10);
    // Shows that the camera is displaced, so the equality after Kill proves a restore.
    EXPECT_NE(camera->GetTransform().LocalPosition(), origin);
    shake->Kill();
    EXPECT_EQ(camera->GetTransform().LocalPosition(), origin);
    EXPECT_EQ(rig->GetTransform().Position(), Vec3(0, 0, 20));
}

TEST_F(ShakeTest, CompletingARunningShakeBeforeANewOneLeavesNoDrift) {
    // The camera rig's Shake(): complete what runs on the camera, then shake again.
    for (int i = 0; i < 3; ++i) {
        // Finds nothing in the first pass; later it ends a shake 7 frames into its 30, so the next
        // one starts from home.
        CompleteTweens(camera->GetTransform());
        ShakePosition(camera->GetTransform(), 0.5f, 1.0f, 8, 90.0f, false, true);
        Frames(7);
    }
    CompleteTweens(camera->GetTransform());
    EXPECT_EQ(camera->GetTransform().LocalPosition(), origin);
}

} // namespace
