// The camera rig (PlayerFollower) following the real character, and the
// bone adjuster that keeps a spline on bones.

#include "PlayerTestKit.h"

#include "engine/core/Log.h"
#include "engine/spline/BezierSpline.h"
#include "game/player/BezierBoneAdjuster.h"
#include "game/player/PlayerFollower.h"

namespace {

class CameraRigTest : public testkit::PlayerFixture {
protected:
    Game::PlayerFollower& Rig(bool withCamera) {
        eng::SceneObject* rig = eng::SceneObject::Create("Rig");
        rig->GetTransform().SetPosition({1.0f, 8.0f, -12.0f});
        if (withCamera) eng::SceneObject::Create("Camera", &rig->GetTransform());
        auto* follower = rig->AddComponent<Game::PlayerFollower>();
        follower->gameParameter = parameters;
        return *follower;
    }
};

TEST_F(CameraRigTest, FollowsAlongTheRoadAndRisesOneUnitPerHeightLevel) {
    Game::PlayerFollower& rig = Rig(true);
    player->GetTransform().SetPosition({0.5f, 0.0f, 2.0f});
    rig.SetPlayer(player);
    EXPECT_EQ(rig.Offset().z, -14.0f);

    gameStart.OnNext();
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

TEST_F(CameraRigTest, HoldsThePlayerWeaklyAndStaysPutOnceItIsGone) {
    Game::PlayerFollower& rig = Rig(true);
    rig.SetPlayer(player);
    gameStart.OnNext();
    testkit::RunFrames(engine, 10);
    eng::Engine::Destroy(&player->Object());
    engine.RunFrame(1.0 / 60.0);
    const eng::Vec3 at = rig.GetTransform().Position();
    testkit::RunFrames(engine, 10);
    EXPECT_EQ(rig.FollowedPlayer(), nullptr);
    EXPECT_EQ(rig.GetTransform().Position(), at);
}

TEST_F(CameraRigTest, ShakeCompletesARunningShakeBeforeTheNextAndNeedsACamera) {
    Game::PlayerFollower& bare = Rig(false);
    eng::LogCapture capture;
    bare.Shake();
    EXPECT_EQ(capture.CountOf(eng::LogLevel::Error), 0);

    Game::PlayerFollower& rig = Rig(true);
    eng::Transform& camera = rig.GetTransform().GetChild(0);
    rig.Shake();
    testkit::RunFrames(engine, 10);
    EXPECT_NE(camera.LocalPosition(), eng::Vec3(0.0f));
    rig.Shake(); // the running shake ends where it started, then a new one begins
    EXPECT_EQ(camera.LocalPosition(), eng::Vec3(0.0f));
    testkit::RunFrames(engine, 5);
    EXPECT_NE(camera.LocalPosition(), eng::Vec3(0.0f));
    testkit::RunFrames(engine, 30); // past ShakeTime
    EXPECT_EQ(camera.LocalPosition(), eng::Vec3(0.0f));
}

TEST_F(CameraRigTest, TheBoneAdjusterMovesPointsOnlyWhenTheCountsMatch) {
    eng::SceneObject* holder = eng::SceneObject::Create("Spline");
    holder->GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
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
    adjuster->bones = {bones[0], bones[1]};
    engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(spline->GetControlPoint(1), eng::Vec3(0, -1, 0));

    adjuster->bones = {bones[0], bones[1], bones[2]};
    engine.RunFrame(1.0 / 60.0);
    for (int i = 0; i < 3; ++i) {
        const eng::Vec3 world = holder->GetTransform().TransformPoint(spline->GetControlPoint(i));
        EXPECT_NEAR(glm::distance(world, bones[static_cast<std::size_t>(i)]->GetTransform().Position()), 0.0f,
                    1e-5f);
    }
}

} // namespace
