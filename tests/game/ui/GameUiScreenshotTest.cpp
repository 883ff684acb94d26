// Headless screenshots of the screens over a road: the level number, the
// complete screen in the middle of its pop-in, and the fail overlay once
// faded in. They are written to the working folder (the build tree under
// ctest) to be looked at; the checks below catch a screen that draws
// nothing or in the wrong place. The extras during play and the stars are
// compared with reference images.

#include "GameUiFixture.h"
#include "ReferenceImage.h"
#include "ScreenshotScene.h"

#include "game/common/GameParameter.h"
#include "game/flow/GameFlowTypes.h"
#include "game/ui/BonePop.h"
#include "game/ui/ProgressBar.h"

#include "engine/core/Random.h"
#include "engine/render/RenderTypes.h"

namespace {

class GameUiScreenshots : public GameUiFixture {
protected:
    void SetUp() override {
        REQUIRE_SCREENSHOT_CONTEXT();
        eng::RegisterRenderTypes();
        std::string error;
        screen = eng::HeadlessScreen::Create({screenshots::Width, screenshots::Height}, 4, &error);
        ASSERT_NE(screen, nullptr) << error;
        ASSERT_TRUE(screen->Attach(&error)) << error;
        screenshots::BuildBackdrop();
        Game::RegisterGameFlowTypes();
        GameUiFixture::SetUp();
        // The design's screens unless a test switches the extras on.
        ui->gameParameter = std::make_shared<Game::GameParameter>();
        eng::Screen::SetSize(screenshots::Width, screenshots::Height);
        load.OnNext({nullptr, 4});
        engine.RunFrame(Frame);
    }

    std::unique_ptr<eng::HeadlessScreen> screen;
};

TEST_F(GameUiScreenshots, LevelBadgeSitsInTheTopLeftCornerClearOfTheRoadAhead) {
    const auto shown = screenshots::Capture(*screen, "game_ui_level_number.png");
    ui->levelNumber->Object().SetActive(false);
    engine.RunFrame(Frame);
    const auto hidden = screenshots::Capture(*screen, "game_ui_without_level_number.png");
    // The badge changes the top-left corner and nothing else: the middle of
    // the top, where the road ahead meets the sky, stays as it was.
    const auto changed = [&](float x0, float y0, float x1, float y1) {
        int count = 0;
        for (int y = static_cast<int>(y0 * shown.height); y < static_cast<int>(y1 * shown.height); ++y)
            for (int x = static_cast<int>(x0 * shown.width); x < static_cast<int>(x1 * shown.width); ++x)
                if (std::abs(shown.At(x, y)[0] - hidden.At(x, y)[0]) > 24) ++count;
        return count;
    };
    EXPECT_GT(changed(0.0f, 0.0f, 0.32f, 0.08f), 5000);
    EXPECT_EQ(changed(0.32f, 0.0f, 1.0f, 1.0f), 0);
    EXPECT_EQ(changed(0.0f, 0.08f, 0.32f, 1.0f), 0);
    // White letters on it.
    EXPECT_GT(shown.Count(0.04f, 0.02f, 0.28f, 0.07f, screenshots::NearWhite), 300);
}

TEST_F(GameUiScreenshots, CompleteScreenMidPop) {
    levelEnd.OnNext();
    // End of this frame, then a third of the 0.25 s pop-in.
    RunFrames(1 + 5);
    const float scale = ui->levelCompleteText->GetTransform().LocalScale().x;
    EXPECT_GT(scale, 0.5f);
    EXPECT_LT(scale, 1.2f);
    const auto shot = screenshots::Capture(*screen, "game_ui_complete_mid_pop.png");
    // The yellow title in the upper middle, and confetti flying from the lower corners.
    const auto yellow = [](const std::uint8_t* p) { return p[0] > 220 && p[1] > 170 && p[2] < 110; };
    EXPECT_GT(shot.Count(0.1f, 0.2f, 0.9f, 0.45f, yellow), 1500);
    EXPECT_GT(ui->levelCompleteParticle->VisibleCount(), 0);
    RunSeconds(0.35);
    screenshots::Capture(*screen, "game_ui_complete_settled.png");
}

TEST_F(GameUiScreenshots, FailOverlayDarkensTheScreen) {
    const double before = screenshots::Capture(*screen, "game_ui_before_fail.png").MeanBrightness();
    levelFailed.OnNext();
    RunSeconds(0.6);
    const auto shot = screenshots::Capture(*screen, "game_ui_fail_overlay.png");
    EXPECT_LT(shot.MeanBrightness(), before * 0.6);
    // The coral banner across the middle.
    const auto coral = [](const std::uint8_t* p) { return p[0] > 200 && p[1] < 120 && p[2] < 140; };
    EXPECT_GT(shot.Count(0.1f, 0.3f, 0.9f, 0.5f, coral), 5000);
}

// The shipped extras during play on the first level: the progress bar a
// little under half full, the hint's hand at the middle of its sway, and a
// pop a fifth of a second old beside the road.
TEST_F(GameUiScreenshots, PlayExtrasLookAsTheReference) {
    ui->gameParameter = eng::Resources::Load<Game::GameParameter>("GameParameter");
    load.OnNext({nullptr, 0});
    ui->progressBar->SetRatio(0.4f);
    ui->bonePop->Pop({0.62f * screenshots::Width, 0.55f * screenshots::Height});
    RunFrames(12);
    EXPECT_EQ(ui->bonePop->LiveCount(), 1);
    screenshots::ExpectLikeReference(*screen, "game_ui_play_extras");
}

// The complete screen once popped in, with two of its three stars earned.
TEST_F(GameUiScreenshots, EarnedStarsLookAsTheReference) {
    ui->gameParameter = eng::Resources::Load<Game::GameParameter>("GameParameter");
    load.OnNext({nullptr, 0});
    levelEnd.OnNext();
    ui->LightStars(2);
    RunFrames(1 + 20);
    EXPECT_EQ(ui->StarsShown(), 2);
    screenshots::ExpectLikeReference(*screen, "game_ui_two_stars");
}

} // namespace
