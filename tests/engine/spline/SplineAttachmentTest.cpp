/*
 * Checks the component that puts its object on a spline at the fraction t, turned with the spline
 * and then by an offset. A test sets the fields, runs a frame and reads the transform, since
 * setting a field moves nothing by itself. PlaceAll is the other way in: it places a list of
 * attachments on request, and is compared here with pieces placed by the frame. The last test
 * builds the same kind of setup from a JSON template.
 */
#include "engine/spline/SplineAttachment.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/TypeRegistry.h"
#include "engine/spline/BezierSpline.h"
#include "engine/spline/SplineTypes.h"
#include "tests/support/VectorExpect.h"

#include <gtest/gtest.h>

#include <vector>

using namespace eng;

namespace {

using test_support::ExpectNear;

// Piece is a child of the character and a sibling of the leg, not its child. The place found on
// the spline therefore has to be converted to the piece's own parent, which the tests check by
// moving the character and reading world positions.
class SplineAttachmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A leg: from the hip at (0, 2, 0) straight down 2 units, under a character at z = 10.
        character = SceneObject::Create("Character");
        character->GetTransform().SetPosition(Vec3(0, 0, 10));
        auto* legObject = SceneObject::Create("Leg", &character->GetTransform());
        legObject->GetTransform().SetLocalPosition(Vec3(0, 2, 0));
        leg = legObject->AddComponent<BezierSpline>();
        leg->SetControlPoints({{0, 0, 0}, {0, -1, 0}, {0, -2, 0}});
        piece = SceneObject::Create("Piece", &character->GetTransform());
        attachment = piece->AddComponent<SplineAttachment>();
        attachment->spline = leg;
    }
    Engine engine;
    SceneObject* character = nullptr;
    BezierSpline* leg = nullptr;
    SceneObject* piece = nullptr;
    SplineAttachment* attachment = nullptr;
};

TEST_F(SplineAttachmentTest, PlacesItsObjectAtTheStartMiddleAndEnd) {
    struct Case {
        float t;
        Vec3 position;
    };
    // The hip is at y = 2 and the leg is 2 long, so the height is 2 - 2t: t = 0.5 gives 1. The z
    // of 10 comes from the character.
    for (const Case& c : std::vector<Case>{{0.0f, {0, 2, 10}}, {0.5f, {0, 1, 10}}, {1.0f, {0, 0, 10}}}) {
        attachment->t = c.t;
        engine.RunFrame(1.0 / 60);
        ExpectNear(piece->GetTransform().Position(), c.position, 1e-4f);
    }
}

TEST_F(SplineAttachmentTest, TurnsWithTheSplineAndThenByItsOffset) {
    attachment->t = 0.5f;
    engine.RunFrame(1.0 / 60);
    // The forward axis runs down the leg.
    ExpectNear(piece->GetTransform().Forward(), Vec3(0, -1, 0), 1e-4f);
    // A piece whose length runs along its y axis, turned by (-90, 0, 0), lies along the leg.
    attachment->rotationOffset = Vec3(-90, 0, 0);
    engine.RunFrame(1.0 / 60);
    // The offset applies in the frame the spline gives. A turn of -90 about x takes the local y
    // axis to -z, the opposite of the spline's forward (0, -1, 0), so up becomes (0, 1, 0). The
    // local z axis takes the place of the former up, which gives the new forward.
    ExpectNear(piece->GetTransform().Up(), Vec3(0, 1, 0), 1e-4f);
    ExpectNear(piece->GetTransform().Forward(), Vec3(0, 0, 1), 1e-4f);
}

TEST_F(SplineAttachmentTest, FollowsTheSplineAsTheCharacterRunsAndLeavesScaleAlone) {
    piece->GetTransform().SetLocalScale(Vec3(0.5f));
    attachment->t = 1.0f;
    for (int i = 1; i <= 5; ++i) {
        // The character moves before the frame and the piece is checked right after it, so the
        // piece must catch up within that frame and not trail by one.
        character->GetTransform().SetPosition(Vec3(0, 0, 10.0f + i));
        engine.RunFrame(1.0 / 60);
        ExpectNear(piece->GetTransform().Position(), Vec3(0, 0, 10.0f + i), 1e-4f);
    }
    EXPECT_EQ(piece->GetTransform().LocalScale(), Vec3(0.5f));
}

TEST_F(SplineAttachmentTest, DisabledOrWithoutASplineItLeavesTheObjectAlone) {
    attachment->t = 0.5f;
    // Without this the frame would pull the piece back to the leg, to (0, 1, 10).
    attachment->SetEnabled(false);
    piece->GetTransform().SetPosition(Vec3(5, 5, 5));
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(piece->GetTransform().Position(), Vec3(5, 5, 5));

    attachment->SetEnabled(true);
    // Enabled again, but now its spline is gone. The attachment's reference must read as empty
    // instead of dangling, and the piece stays where it was put. The fixture's own leg pointer is
    // not to be used after this call.
    Engine::DestroyImmediate(&leg->Object());
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(piece->GetTransform().Position(), Vec3(5, 5, 5));
}

TEST_F(SplineAttachmentTest, EqualTOnTwoLegsOfDifferentPointsGivesTheSameHeight) {
    auto* otherObject = SceneObject::Create("Leg2", &character->GetTransform());
    otherObject->GetTransform().SetLocalPosition(Vec3(1, 2, 0));
    auto* other = otherObject->AddComponent<BezierSpline>();
    // The middle point is at 1.6 instead of 1 down the same 2 units. At t = 0.3 both pieces must
    // still hang 0.6 below the hip, at y = 1.4.
    other->SetControlPoints({{0, 0, 0}, {0, -1.6f, 0}, {0, -2, 0}});
    auto* piece2 = SceneObject::Create("Piece2", &character->GetTransform());
    auto* attachment2 = piece2->AddComponent<SplineAttachment>();
    attachment2->spline = other;
    attachment->t = attachment2->t = 0.3f;
    engine.RunFrame(1.0 / 60);
    EXPECT_NEAR(piece->GetTransform().Position().y, piece2->GetTransform().Position().y, 2e-3f);
}

// PlaceAll against Apply on twin pieces: a curved leg whose spline object
// and the pieces' parent are turned and scaled, moved between frames.
TEST_F(SplineAttachmentTest, PlacingManyAtOncePlacesEachAsApplyDoes) {
    leg->SetControlPoints({{0, 0, 0}, {0.3f, -0.8f, 0.2f}, {-0.1f, -1.6f, 0.5f}, {0, -2, 0}});
    leg->GetTransform().SetLocalRotation(EulerToQuat(Vec3(10, 25, -5)));
    leg->GetTransform().SetLocalScale(Vec3(1.2f, 0.9f, 1.1f));
    auto* rootA = SceneObject::Create("PiecesA", &character->GetTransform());
    auto* rootB = SceneObject::Create("PiecesB", &character->GetTransform());
    // Both roots get the same pose, so two pieces with the same index differ only in who places
    // them: the frame for A, PlaceAll for B.
    for (SceneObject* root : {rootA, rootB}) {
        root->GetTransform().SetLocalPosition(Vec3(0.4f, 0.1f, -0.3f));
        root->GetTransform().SetLocalRotation(EulerToQuat(Vec3(-20, 40, 15)));
        root->GetTransform().SetLocalScale(Vec3(0.7f, 1.3f, 0.9f));
    }
    // The last two lie past the ends and are clamped. Each frame adds 0.04, so 0.999 also crosses
    // the end in the second frame, while -0.2 only reaches -0.08 by the fourth and stays before
    // the start.
    const std::vector<float> ts = {0.0f, 0.05f, 0.31f, 0.5f, 0.77f, 0.999f, 1.0f, 1.5f, -0.2f};
    std::vector<SplineAttachment*> applied, placed;
    for (float t : ts) {
        for (SceneObject* root : {rootA, rootB}) {
            auto* a = SceneObject::Create("Piece", &root->GetTransform())->AddComponent<SplineAttachment>();
            a->spline = leg;
            a->t = t;
            a->rotationOffset = Vec3(-90, 0, 0);
            (root == rootA ? applied : placed).push_back(a);
        }
        // The inner loop visits rootA first, so the last entry of placed is the B piece just made.
        // Only the B pieces are taken out of the per-frame placing.
        placed.back()->placeEachFrame = false;
    }
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        // The character runs and turns; the places slide along the leg.
        character->GetTransform().SetPosition(Vec3(0.5f * frame, 0, 10.0f + frame));
        character->GetTransform().SetLocalRotation(EulerToQuat(Vec3(0, 15.0f * frame, 0)));
        for (std::size_t i = 0; i < ts.size(); ++i)
            applied[i]->t = placed[i]->t = ts[i] + 0.04f * static_cast<float>(frame);
        engine.RunFrame(1.0 / 60);
        // Not placed by its LateUpdate: still where the last PlaceAll put it.
        if (frame == 0) {
            EXPECT_EQ(placed[3]->GetTransform().LocalPosition(), Vec3(0.0f));
        }
        // Comes after RunFrame, so that it reads the same leg and character poses the A pieces
        // were placed with.
        SplineAttachment::PlaceAll(placed);
        for (std::size_t i = 0; i < ts.size(); ++i) {
            SCOPED_TRACE(ts[i]);
            const Transform& want = applied[i]->GetTransform();
            const Transform& got = placed[i]->GetTransform();
            ExpectNear(got.Position(), want.Position(), 1e-5f);
            // A quaternion and its negative are the same rotation, so the absolute value of the
            // dot product is compared with 1 instead of the components.
            EXPECT_NEAR(std::abs(glm::dot(got.Rotation(), want.Rotation())), 1.0f, 1e-6f);
        }
    }
    // Disabled, or null: left alone.
    placed[2]->SetEnabled(false);
    placed[2]->GetTransform().SetPosition(Vec3(5, 5, 5));
    // The null sits in the same list as live pieces, so PlaceAll has to check each entry before
    // using it.
    placed.push_back(nullptr);
    SplineAttachment::PlaceAll(placed);
    ExpectNear(placed[2]->GetTransform().Position(), Vec3(5, 5, 5), 1e-5f);
}

TEST_F(SplineAttachmentTest, LoadsFromATemplate) {
    // The template names its components by type string, so the types must be registered before
    // Instantiate looks them up.
    RegisterSplineTypes();
    Template tpl;
    tpl.file = "test.json";
    tpl.root = Json::parse(R"({
        "name": "Rig",
        "children": [
            {"name": "Leg", "components": [{"type": "eng::BezierSpline", "points": [[0, 0, 0], [0, 0, 4]]}]},
            {"name": "Knee", "components": [{"type": "eng::SplineAttachment", "spline": "Leg", "t": 0.25,
                                             "rotationOffset": [-90, 0, 0]}]}
        ]
    })");
    SceneObject* rig = Instantiate(tpl);
    auto* knee = rig->GetTransform().Find("Knee")->Object().GetComponent<SplineAttachment>();
    ASSERT_NE(knee, nullptr);
    // The template gives the spline as the object name "Leg". This checks that the name was
    // resolved to the spline component on that object.
    ASSERT_TRUE(knee->spline);
    EXPECT_FLOAT_EQ(knee->t, 0.25f);
    engine.RunFrame(1.0 / 60);
    // A quarter of the 4 unit line is z = 1.
    ExpectNear(knee->GetTransform().Position(), Vec3(0, 0, 1), 1e-4f);
}

} // namespace
