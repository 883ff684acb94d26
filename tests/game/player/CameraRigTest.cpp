// The camera rig (PlayerFollower) following the real character, and the
// bone adjuster that keeps a spline on bones.

#include "PlayerTestKit.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderView.h"
#include "engine/spline/BezierSpline.h"
#include "game/player/BezierBoneAdjuster.h"
#include "game/player/PlayerFollower.h"

namespace {

// Tests how the camera rig follows, frames and shakes around a real character, and how the bone
// adjuster carries a spline's control points to bones. The fixture builds a rig in one of two
// ways; the tests then start the run, add or take leg segments, step frames and read where the rig
// ended up. Framing is judged on screen, by projecting the character's head and feet through the
// camera, which has to be the rig's first child. Tests that loop over cases restart the game and
// destroy their rig, so each pass has its own.
class CameraRigTest : public testkit::PlayerFixture {
protected:
    // The camera child here is a bare object without an eng::Camera, so ScreenHeight must not be
    // used on this rig. SetPlayer is left to the test, because the offset depends on where the
    // player stands at that call.
    Game::PlayerFollower& Rig(bool withCamera) {
        eng::SceneObject* rig = eng::SceneObject::Create("Rig");
        rig->GetTransform().SetPosition({1.0f, 8.0f, -12.0f});
        if (withCamera) eng::SceneObject::Create("Camera", &rig->GetTransform());
        auto* follower = rig->AddComponent<Game::PlayerFollower>();
        follower->gameParameter = parameters;
        return *follower;
    }
    // The rig template, with its camera; or (`sceneLike`) a rig standing
    // at the origin whose camera is placed and turned under it, as the
    // game's scene has it.
    Game::PlayerFollower& FramingRig(bool sceneLike = false) {
        eng::SceneObject* rig = nullptr;
        if (sceneLike) {
            rig = eng::SceneObject::Create("SceneRig");
            eng::SceneObject* eye = eng::SceneObject::Create("Camera", &rig->GetTransform());
            eye->GetTransform().SetLocalPosition({0.0f, 9.5f, -9.0f});
            eye->GetTransform().SetLocalEulerAngles({33.0f, 0.0f, 0.0f});
            eye->AddComponent<eng::Camera>();
            rig->AddComponent<Game::PlayerFollower>();
        } else {
            rig = eng::Instantiate("Prefabs/CameraRig");
        }
        auto* follower = rig->GetComponent<Game::PlayerFollower>();
        follower->gameParameter = parameters;
        follower->SetPlayer(player);
        return *follower;
    }
    // Where a world point shows on the rig's camera, from -1 (bottom) to 1 (top).
    static float ScreenHeight(const Game::PlayerFollower& rig, const eng::Vec3& point) {
        const auto* camera = rig.GetTransform().GetChild(0).Object().GetComponent<eng::Camera>();
        const eng::CameraMatrices m = eng::ComputeCameraMatrices(camera->View(), 0.5f);
        const glm::vec4 clip = m.viewProjection * glm::vec4(point, 1.0f);
        // The perspective divide brings clip space into the -1 to 1 range; the point has to lie in
        // front of the camera, where w is positive.
        return clip.y / clip.w;
    }
    // Takes the height from the top of the model's bounds but x and z from the character's own
    // position, so the point stays on its axis however wide the bounds are.
    float HeadOnScreen(const Game::PlayerFollower& rig) const {
        const eng::Vec3 at = player->GetTransform().Position();
        return ScreenHeight(rig, {at.x, player->ModelBounds().Max().y, at.z});
    }
    float FeetOnScreen(const Game::PlayerFollower& rig) const {
        const eng::Vec3 at = player->GetTransform().Position();
        return ScreenHeight(rig, {at.x, player->ModelBounds().Min().y, at.z});
    }
};

TEST_F(CameraRigTest, FollowsAlongTheRoadAndRisesOneUnitPerHeightLevel) {
    Game::PlayerFollower& rig = Rig(true);
    // The player has to stand at z = 2 before SetPlayer, which fixes the offset from both
    // positions: -12 - 2 = -14.
    player->GetTransform().SetPosition({0.5f, 0.0f, 2.0f});
    rig.SetPlayer(player);
    EXPECT_EQ(rig.Offset().z, -14.0f);

    gameStart.OnNext();
    // A step costs 5 segments per block, so Step(2) takes 10 of these 11 and one is left at the
    // new height.
    Grow(11);
    player->OnContact(Step(2));
    ASSERT_EQ(player->CurrentRoadHeight(), 2);
    services.touch->start.OnNext({512.0f, 0.0f});
    services.touch->position.OnNext({300.0f, 0.0f}); // the character moves sideways
    testkit::RunFrames(engine, 120);

    const eng::Vec3 at = rig.GetTransform().Position();
    EXPECT_EQ(at.x, 1.0f);                 // never follows sideways
    EXPECT_NEAR(at.y, 8.0f + 2.0f, 1e-3f); // the height level, not BlockSize times it
    EXPECT_NEAR(at.z, player->GetTransform().Position().z - 14.0f, 1e-4f);
}

TEST_F(CameraRigTest, BacksAwaySoThatTheWholeCharacterStaysBelowTheHeadLine) {
    for (const bool sceneLike : {false, true}) {
        SCOPED_TRACE(sceneLike ? "camera placed under the rig" : "rig template");
        Restart();
        Game::PlayerFollower& rig = FramingRig(sceneLike);
        gameStart.OnNext();
        testkit::RunFrames(engine, 5);
        const float startFeet = FeetOnScreen(rig);
        int grown = 0;
        for (const int segments : {4, 60, 100, 150}) {
            // Grow adds to what is there, so the differences are passed: 4, 56, 40 and 50
            // segments.
            Grow(segments - grown);
            grown = segments;
            testkit::RunFrames(engine, 120);
            SCOPED_TRACE(segments);
            const float head = HeadOnScreen(rig);
            EXPECT_LE(head, Game::PlayerFollower::HeadScreenHeight + 0.01f);
            // The picture shrinks about the feet: they keep their place on screen.
            EXPECT_NEAR(FeetOnScreen(rig), startFeet, 0.03f);
            // Four segments already fit below the head line, so the rig must not back away. From
            // 60 on it must, and just far enough that the head sits at the line rather than well
            // below it.
            if (segments == 4) {
                EXPECT_EQ(rig.Framing(), 1.0f);
            } else {
                EXPECT_GT(rig.Framing(), 1.2f);
                EXPECT_NEAR(head, Game::PlayerFollower::HeadScreenHeight, 0.02f);
            }
        }
        EXPECT_GT(rig.Framing(), 2.5f) << "150 segments";
        // The camera's distances grow with it, for the same look from further away.
        const auto* camera = rig.GetTransform().GetChild(0).Object().GetComponent<eng::Camera>();
        EXPECT_FLOAT_EQ(camera->distanceScale, rig.Framing());
        // 0.3 is the near clip at framing 1; at a framing of 2.5 it has to be 0.75.
        EXPECT_FLOAT_EQ(camera->nearClip, 0.3f * rig.Framing());
        eng::Engine::DestroyImmediate(&rig.Object());
    }
}

TEST_F(CameraRigTest, FramingMovesWithoutJumpsAndComesBackAsLegsAreLost) {
    Game::PlayerFollower& rig = FramingRig();
    gameStart.OnNext();
    Grow(80);
    testkit::RunFrames(engine, 120);
    ASSERT_GT(rig.Framing(), 1.5f);

    // A step (pays 5 segments per block) and a bystander (3), then more.
    player->OnContact(Step(2));
    legs->RemoveSegments(3);
    // The step costs 2 * 5 = 10 and the bystander 3, so 80 - 13 = 67 are left.
    ASSERT_EQ(legs->SegmentCount(), 67);
    // The largest change over single frames is kept, because a jump in the middle would not show
    // in the position at the end.
    float largestStep = 0.0f;
    eng::Vec3 last = rig.GetTransform().Position();
    // The distance run per frame, not per second, as it is taken off once for each single frame
    // below.
    const float forward = parameters->RunSpeed * parameters->PlayerAnimRunBaseSpeed;
    for (int frame = 0; frame < 90; ++frame) {
        testkit::RunFrames(engine, 1);
        const eng::Vec3 now = rig.GetTransform().Position();
        // Beside running forward (and the rise of the road level).
        largestStep = std::max(largestStep, glm::distance(now - eng::Vec3(0, 0, forward), last));
        last = now;
    }
    EXPECT_LT(largestStep, 0.2f);
    EXPECT_LE(HeadOnScreen(rig), Game::PlayerFollower::HeadScreenHeight + 0.01f);

    const float climbed = rig.Framing();
    legs->RemoveSegments(30);
    testkit::RunFrames(engine, 120);
    EXPECT_LT(rig.Framing(), climbed - 0.2f);
    // 67 - 30 - 37 = 0 segments, the shortest legs there are, so the framing has to return to 1.
    legs->RemoveSegments(37);
    testkit::RunFrames(engine, 120);
    EXPECT_NEAR(rig.Framing(), 1.0f, 1e-3f);
}

TEST_F(CameraRigTest, ShakesWhenTheCharacterPaysABystanderOrCrashesIfSwitchedOn) {
    struct Case {
        bool switchedOn;
        int segments; // 10: the bystander costs 3; 0: the character crashes
        bool shakes;
    };
    for (const Case& c :
         {Case{true, 10, true}, Case{true, 0, true}, Case{false, 10, false}, Case{false, 0, false}}) {
        SCOPED_TRACE(testing::Message() << "on " << c.switchedOn << ", segments " << c.segments);
        Restart();
        parameters->CameraShakeOnHit = c.switchedOn;
        Game::PlayerFollower& rig = FramingRig();
        eng::Transform& camera = rig.GetTransform().GetChild(0);
        // Kept in the rig's own space, so the rig's following and backing away do not count as
        // shake.
        const eng::Vec3 rest = camera.LocalPosition();
        gameStart.OnNext();
        Grow(c.segments);
        testkit::RunFrames(engine, 2);
        player->OnContact(ColliderOf(Person()));
        EXPECT_EQ(deaths, c.segments == 0 ? 1 : 0);
        // A shake can pass close to the rest position in a single frame, so the largest distance
        // over ten frames decides.
        float largest = 0.0f;
        for (int frame = 0; frame < 10; ++frame) {
            testkit::RunFrames(engine, 1);
            largest = std::max(largest, glm::distance(camera.LocalPosition(), rest));
        }
        EXPECT_EQ(largest > 0.05f, c.shakes) << largest;
        eng::Engine::DestroyImmediate(&rig.Object());
    }
}

TEST_F(CameraRigTest, TheBoneAdjusterMovesPointsOnlyWhenTheCountsMatch) {
    eng::SceneObject* holder = eng::SceneObject::Create("Spline");
    holder->GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
    // With the holder moved and turned, world positions written straight into the local control
    // points would miss the bones; at the origin the two would be the same.
    holder->GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    auto* spline = holder->AddComponent<eng::BezierSpline>();
    spline->SetControlPoints({{0, 0, 0}, {0, -1, 0}, {0, -2, 0}});
    auto* adjuster = holder->AddComponent<Game::BezierBoneAdjuster>();
    adjuster->spline.Reset(spline);
    std::vector<eng::SceneObject*> bones;
    for (int i = 0; i < 3; ++i) {
        bones.push_back(eng::SceneObject::Create("Bone"));
        bones.back()->GetTransform().SetPosition({static_cast<float>(i), 5.0f, 0.0f});
    }
    // Two bones for three points: the counts differ, so after the frame the points must be as they
    // were set.
    adjuster->bones = {bones[0], bones[1]};
    engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(spline->GetControlPoint(1), eng::Vec3(0, -1, 0));

    adjuster->bones = {bones[0], bones[1], bones[2]};
    engine.RunFrame(1.0 / 60.0);
    for (int i = 0; i < 3; ++i) {
        // Control points are in the holder's space and bones in the world's, so the point is
        // brought to world space before the two are compared.
        const eng::Vec3 world = holder->GetTransform().TransformPoint(spline->GetControlPoint(i));
        EXPECT_NEAR(glm::distance(world, bones[static_cast<std::size_t>(i)]->GetTransform().Position()), 0.0f,
                    1e-5f);
    }
}

} // namespace
