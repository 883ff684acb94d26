// Steering with the real character on a 4-lane road of 1.6 blocks, on a
// screen 1024 pixels wide: the character follows the drag since the press
// began, 15 world units per screen width, clamped to the outer lane centres.

#include "PlayerTestKit.h"

#include "engine/core/Log.h"

namespace {

class PlayerSteeringTest : public testkit::PlayerFixture {
protected:
    void Press(float x) { services.touch->start.OnNext({x, 300.0f}); }
    void Hold(float x) { services.touch->position.OnNext({x, 300.0f}); }
    void Lift(float x) { services.touch->end.OnNext({x, 300.0f}); }
    float X() const { return player->GetTransform().LocalPosition().x; }
};

TEST_F(PlayerSteeringTest, FollowsTheDragWithinTheOuterLanesAndTurnsTowardIt) {
    gameStart.OnNext();
    struct Move {
        float finger;
        float x;
        float yawTarget;
    };
    Press(512.0f);
    const Move moves[] = {
        {409.6f, -1.5f, -30.0f}, // 0.1 of the width to the left
        {614.4f, 1.5f, 30.0f},   // 0.1 to the right
        {102.4f, -2.4f, -30.0f}, // far left: the outer lane centre
        {51.2f, -2.4f, 0.0f},    // further: nothing moves, the character turns straight
        {51.2f, -2.4f, 0.0f},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.finger);
        Hold(m.finger);
        EXPECT_NEAR(X(), m.x, 1e-4f);
        EXPECT_NEAR(player->CurrentPos(), m.x, 1e-4f);
        EXPECT_EQ(player->YRotationTarget(), m.yawTarget);
    }
    // Lifting ends the drag; a new press starts from where the character is.
    Lift(51.2f);
    Hold(900.0f);
    EXPECT_NEAR(X(), -2.4f, 1e-4f);
    Press(900.0f);
    Hold(1000.0f);
    EXPECT_NEAR(X(), -2.4f + 15.0f * 100.0f / 1024.0f, 1e-4f);
}

TEST_F(PlayerSteeringTest, ADragNoLongerThanTheThresholdDoesNotMove) {
    parameters->MoveThreshold = 0.0625f; // 64 pixels
    gameStart.OnNext();
    Press(512.0f);
    Hold(448.0f);
    Hold(576.0f);
    EXPECT_EQ(X(), 0.0f);
    EXPECT_EQ(player->YRotationTarget(), 0.0f);
    Hold(447.0f);
    EXPECT_NEAR(X(), -15.0f * 65.0f / 1024.0f, 1e-5f);
}

TEST_F(PlayerSteeringTest, TheYawFollowsItsTargetAndARestingFingerTurnsItStraight) {
    gameStart.OnNext();
    Press(512.0f);
    Hold(600.0f);
    testkit::RunFrames(engine, 90);
    // Lifting or not, the character keeps turning toward the last target.
    EXPECT_NEAR(player->YRotation(), 30.0f, 0.01f);
    EXPECT_NEAR(player->GetTransform().LocalEulerAngles().y, 30.0f, 0.01f);
    for (int i = 0; i < 90; ++i) {
        Hold(600.0f); // the finger rests: each frame a step of zero
        engine.RunFrame(1.0 / 60.0);
    }
    EXPECT_EQ(player->YRotationTarget(), 0.0f);
    EXPECT_NEAR(player->YRotation(), 0.0f, 0.01f);
}

TEST_F(PlayerSteeringTest, ATouchBeforeTheStartNeverSteers) {
    Press(512.0f);
    Hold(300.0f);
    gameStart.OnNext();
    Hold(200.0f);
    EXPECT_EQ(X(), 0.0f);
}

TEST_F(PlayerSteeringTest, ARoadNarrowerThanOneLaneKeepsTheCharacterOnTheAxis) {
    parameters->HorizontalBlockCount = 0;
    gameStart.OnNext();
    eng::LogCapture capture;
    Press(512.0f);
    Hold(300.0f);
    Hold(800.0f);
    EXPECT_EQ(X(), 0.0f);
    EXPECT_EQ(capture.CountOf(eng::LogLevel::Error), 1);
    EXPECT_TRUE(capture.Contains(eng::LogLevel::Error, "no lane centre"));
}

} // namespace
