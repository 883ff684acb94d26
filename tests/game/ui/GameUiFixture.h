/*
 * Tests push a load, an end or a failure through the three subjects, step the engine in sixtieths
 * of a second and then read which screens are active. SetUp has to finish first, since it finds
 * the GameUI component and joins it to the subjects. An announced end adds the game time to a
 * list, so a test can check both how often a screen ended and how long it took.
 */
#pragma once
// A live engine with the game's screens built from their template
// (assets/Prefabs/GameUI) and wired to test subjects that stand in for the
// level flow's streams.

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/rx/Subject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiTypes.h"
#include "game/ui/GameUI.h"
#include "game/ui/GameUiTypes.h"
#include "game/ui/UiParticles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

class GameUiFixture : public ::testing::Test {
protected:
    static constexpr double Frame = 1.0 / 60.0;

    void SetUp() override {
        eng::RegisterUiTypes();
        Game::RegisterGameUiTypes();
        // The prefab path below is looked up under this root, so it is set before Instantiate.
        eng::Resources::SetRoot(RUNNER_SOURCE_DIR "/assets");
        eng::Screen::SetSize(1080, 1920);
        eng::SceneObject* root = eng::Instantiate("Prefabs/GameUI");
        ASSERT_NE(root, nullptr);
        ui = root->GetComponent<Game::GameUI>();
        ASSERT_NE(ui, nullptr);
        ui->InitializeStream(load, levelEnd, levelFailed);
        ui->Own(ui->LevelCompleteAnimationEndStream().Subscribe(
            [this] { completeEnds.push_back(eng::Time::Now()); }));
        ui->Own(ui->LevelFailedAnimationEndStream().Subscribe(
            [this] { failedEnds.push_back(eng::Time::Now()); }));
        engine.RunFrame(Frame);
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i)
            engine.RunFrame(Frame);
    }
    // Rounds to the nearest frame, so 0.35 s gives 21 frames; a plain cast could drop one when the
    // division lands just under a whole number.
    void RunSeconds(double seconds) { RunFrames(static_cast<int>(std::lround(seconds / Frame))); }

    [[nodiscard]] bool NumberShown() const { return ui->levelNumber->Object().ActiveSelf(); }
    [[nodiscard]] bool CompleteShown() const { return ui->levelCompleteText->Object().ActiveSelf(); }
    [[nodiscard]] bool FailShown() const { return ui->levelFailOverlay->Object().ActiveSelf(); }

    // Declared first, so it is built before the subjects and destroyed after them.
    eng::Engine engine;
    eng::rx::Subject<Game::GameUI::LevelLoad> load;
    eng::rx::Subject<eng::rx::Unit> levelEnd;
    eng::rx::Subject<eng::rx::Unit> levelFailed;
    Game::GameUI* ui = nullptr;
    // Game times at which the screens announced their ends.
    std::vector<double> completeEnds;
    std::vector<double> failedEnds;
};
