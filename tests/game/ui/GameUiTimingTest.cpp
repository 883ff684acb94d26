// The screens' behaviour on the headless frame loop: the level number, the
// complete screen's pop-in and the fail overlay's fade, and when each
// announces its end.

#include "GameUiFixture.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <cstdint>
#include <limits>
#include <string>

namespace {

// One frame past a wait may be needed to notice a finished tween.
constexpr double Slack = 3.0 / 60.0;

struct NumberCase {
    std::int32_t level;
    const char* shown;
};

class LevelNumberShown : public GameUiFixture, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(LevelNumberShown, CountsFromOne) {
    load.OnNext({nullptr, GetParam().level});
    EXPECT_TRUE(NumberShown());
    EXPECT_FALSE(CompleteShown());
    EXPECT_EQ(ui->levelNumber->text, GetParam().shown);
}

// The largest level needs a sum wider than 32 bits: 2147483647 plus one does not fit std::int32_t.
INSTANTIATE_TEST_SUITE_P(Table, LevelNumberShown,
                         ::testing::Values(NumberCase{0, "Level 1"}, NumberCase{4, "Level 5"},
                                           NumberCase{std::numeric_limits<std::int32_t>::max(),
                                                      "Level 2147483648"}),
                         [](const ::testing::TestParamInfo<NumberCase>& caseInfo) {
                             // Test names take letters, digits and underscores, so a negative
                             // level would give an invalid name through its minus sign.
                             return "level_" + std::to_string(caseInfo.param.level);
                         });

TEST_F(GameUiFixture, CompleteScreenPopsInAndPublishesOnceAboutOneAndThreeQuarterSecondsLater) {
    // Read before the end is sent, because the pop changes the scale; this is the size it must
    // settle on.
    const eng::Vec3 restScale = ui->levelCompleteText->GetTransform().LocalScale();
    load.OnNext({nullptr, 0});
    const double endTime = eng::Time::Now();
    levelEnd.OnNext();
    EXPECT_FALSE(NumberShown());
    EXPECT_TRUE(CompleteShown());
    EXPECT_LT(ui->levelCompleteText->GetTransform().LocalScale().x, 0.01f)
        << "not drawn full size before the pop";

    // The pop-in starts at the end of the frame: tiny, then overshooting
    // its size (out-back), then settling on it.
    RunFrames(2);
    const float early = ui->levelCompleteText->GetTransform().LocalScale().x;
    EXPECT_LT(early, 0.5f * restScale.x);
    EXPECT_TRUE(ui->levelCompleteParticle->IsRunning());
    // With the two frames above, this loop reaches frame 22, about 0.37 s, so the pop has both
    // overshot and settled by then. Keeping the largest scale catches the overshoot whichever
    // frame it peaks on.
    float largest = early;
    for (int i = 0; i < 20; ++i) {
        engine.RunFrame(Frame);
        largest = std::max(largest, ui->levelCompleteText->GetTransform().LocalScale().x);
    }
    EXPECT_GT(largest, restScale.x * 1.02f);
    EXPECT_FLOAT_EQ(ui->levelCompleteText->GetTransform().LocalScale().x, restScale.x);
    EXPECT_TRUE(CompleteShown());
    EXPECT_TRUE(completeEnds.empty());

    // The 1.75 s wait is 105 frames, counted from endTime and not from the start of the pop.
    // Running on to frame 202 leaves time for an unwanted second announcement to show.
    RunSeconds(3.0);
    ASSERT_EQ(completeEnds.size(), 1u);
    const double elapsed = completeEnds[0] - endTime;
    EXPECT_GE(elapsed, 1.75);
    EXPECT_LE(elapsed, 1.75 + Slack);
    EXPECT_FALSE(CompleteShown());
    EXPECT_EQ(ui->levelCompleteText->GetTransform().LocalScale(), restScale);
    EXPECT_TRUE(failedEnds.empty());
}

TEST_F(GameUiFixture, FailScreenFadesInAndPublishesOnceAboutTwoSecondsLater) {
    eng::CanvasGroup& overlay = *ui->levelFailOverlay;
    // The second pass begins with the alpha left at 1 by the first, so it proves that a new
    // failure resets it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const double failTime = eng::Time::Now();
        levelFailed.OnNext();
        EXPECT_FALSE(NumberShown());
        EXPECT_FALSE(FailShown()) << "the overlay shows from the end of the frame";
        engine.RunFrame(Frame);
        ASSERT_TRUE(FailShown());
        // Each failure starts the fade from transparent again.
        EXPECT_LT(overlay.alpha, 0.2f) << "attempt " << attempt;
        // This stops at frame 16 of the failure, inside the fade; the next wait stops at frame 34,
        // about 0.57 s, when the fade is over.
        RunSeconds(0.25);
        EXPECT_GT(overlay.alpha, 0.5f);
        EXPECT_LT(overlay.alpha, 1.0f);
        RunSeconds(0.3);
        EXPECT_FLOAT_EQ(overlay.alpha, 1.0f);

        RunSeconds(2.0);
        // The list is not cleared between passes, so it must hold one end after the first and two
        // after the second.
        ASSERT_EQ(failedEnds.size(), static_cast<std::size_t>(attempt + 1));
        const double elapsed = failedEnds.back() - failTime;
        EXPECT_GE(elapsed, 2.0);
        EXPECT_LE(elapsed, 2.0 + Slack);
        EXPECT_FALSE(FailShown());
        EXPECT_FLOAT_EQ(overlay.alpha, 1.0f) << "the overlay keeps its alpha once hidden";
        // Brings the number back; without it the next pass could not tell that a failure hides the
        // number.
        load.OnNext({nullptr, 3});
        EXPECT_TRUE(NumberShown());
    }
    EXPECT_TRUE(completeEnds.empty());
}

TEST_F(GameUiFixture, NewLoadHidesTheCompleteTextWhileItStillShows) {
    levelEnd.OnNext();
    // Half a second is 30 frames, well before the complete screen ends at about frame 105.
    RunSeconds(0.5);
    ASSERT_TRUE(CompleteShown());
    load.OnNext({nullptr, 1});
    EXPECT_FALSE(CompleteShown());
    EXPECT_TRUE(NumberShown());
    EXPECT_EQ(ui->levelNumber->text, "Level 2");
    // The screen's routine still runs to its end and announces it once.
    RunSeconds(2.0);
    EXPECT_EQ(completeEnds.size(), 1u);
    EXPECT_FALSE(CompleteShown());
}

TEST_F(GameUiFixture, BothScreensRunSideBySideWithoutDisturbingEachOther) {
    levelEnd.OnNext();
    RunSeconds(0.5);
    levelFailed.OnNext();
    // The failure came 30 frames into the complete screen, so the two waits overlap until about
    // frame 105. The 150 frames run here outlast the failure's own 120.
    RunSeconds(2.5);
    EXPECT_EQ(completeEnds.size(), 1u);
    EXPECT_EQ(failedEnds.size(), 1u);
}

TEST_F(GameUiFixture, SubscriptionsEndWithTheComponent) {
    // Shows that there was a subscription to lose; otherwise the zero below would prove nothing.
    // Once the object is destroyed, ui must not be used, so only the subjects are read.
    ASSERT_EQ(levelEnd.SubscriberCount(), 1u);
    eng::Engine::DestroyImmediate(&ui->Object());
    EXPECT_EQ(load.SubscriberCount(), 0u);
    EXPECT_EQ(levelEnd.SubscriberCount(), 0u);
    EXPECT_EQ(levelFailed.SubscriberCount(), 0u);
}

// A canvas set up without some of its elements still times the screens
// and announces their ends, so the level flow never stalls.
TEST(GameUiWithoutElements, StillPublishesBothEndsOnTime) {
    eng::Engine engine;
    // Capturing starts before the component is added, so errors logged during its setup count too.
    eng::LogCapture log;
    eng::SceneObject* object = eng::SceneObject::Create("BareCanvas");
    auto* ui = object->AddComponent<Game::GameUI>();
    eng::rx::Subject<Game::GameUI::LevelLoad> load;
    eng::rx::Subject<eng::rx::Unit> end;
    eng::rx::Subject<eng::rx::Unit> failed;
    ui->InitializeStream(load, end, failed);
    int completes = 0;
    int fails = 0;
    ui->Own(ui->LevelCompleteAnimationEndStream().Subscribe([&completes] { ++completes; }));
    ui->Own(ui->LevelFailedAnimationEndStream().Subscribe([&fails] { ++fails; }));
    load.OnNext({nullptr, 0});
    end.OnNext();
    failed.OnNext();
    // 100 frames are about 1.67 s, just short of the 1.75 s wait; the 40 after them reach 2.33 s,
    // past the 2 s of the fail screen as well.
    for (int i = 0; i < 100; ++i)
        engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(completes, 0);
    for (int i = 0; i < 40; ++i)
        engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(log.CountOf(eng::LogLevel::Error), 0);
}

} // namespace
