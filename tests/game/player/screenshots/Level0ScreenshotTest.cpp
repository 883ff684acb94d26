// Level 0 played headless from two planned input scripts and drawn into PNG
// files in level0_screens/ under the working directory (the test's build
// folder), to be looked at: the start, mid-run with long legs, a step, the
// finish, and a crash into a bystander with the pieces in the air. The
// scripts are written beside them, in the runner's --input format.

#include "GameHarness.h"
#include "InputPlanner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

const std::filesystem::path kFolder = std::filesystem::current_path() / "level0_screens";
constexpr glm::ivec2 kScreen{540, 960};

struct Level0 {
    Level0() {
        testkit::RegisterTypesOnce();
        eng::Resources::SetRoot(RUNNER_SOURCE_DIR "/assets");
        std::filesystem::create_directories(kFolder);
    }
    std::shared_ptr<Game::GameParameter> parameters = [] {
        testkit::RegisterTypesOnce();
        return eng::Resources::Load<Game::GameParameter>("GameParameter");
    }();
    testkit::LevelRows rows = testkit::LevelRows::Read("Levels/Texts/Level0.txt");
    testkit::InputPlanner planner{rows, *parameters};
};

void WriteScript(const std::vector<eng::PointerEvent>& script, const std::string& name) {
    std::ofstream out(kFolder / name);
    for (const eng::PointerEvent& e : script)
        out << eng::FormatPointerEvent(e);
}

void Shoot(testkit::GameHarness& game, double frame, const std::string& name) {
    std::string error;
    ASSERT_TRUE(game.Shoot(static_cast<std::uint64_t>(frame), (kFolder / name).string(), &error)) << error;
}

TEST(Level0Screens, CollectingFoodToTheFinish) {
    Level0 level;
    const std::vector<eng::PointerEvent> script = level.planner.Collect();
    WriteScript(script, "collect.input");
    testkit::GameHarness game(kScreen, true, script);
    Shoot(game, 30, "collect_start.png");
    Shoot(game, level.planner.EnterFrame(13), "collect_row13.png");
    Shoot(game, level.planner.EnterFrame(40), "collect_row40.png");
    Shoot(game, level.planner.EnterFrame(45) + 4, "collect_step1.png");
    Shoot(game, level.planner.EnterFrame(66), "collect_row66_long_legs.png");
    Shoot(game, level.planner.EnterFrame(80), "collect_row80_long_legs.png");
    Shoot(game, level.planner.FinishFrame() + 2, "collect_finish.png");
    game.RunTo(static_cast<std::uint64_t>(level.planner.FinishFrame()) + 20);
    EXPECT_EQ(game.Events().levelEnded.size(), 1u);
    EXPECT_TRUE(game.Events().crashed.empty());
}

TEST(Level0Screens, RunningIntoABystander) {
    Level0 level;
    const std::vector<eng::PointerEvent> script = level.planner.KeepTo(-0.8f);
    WriteScript(script, "bystander.input");
    testkit::GameHarness game(kScreen, true, script);
    Shoot(game, level.planner.EnterFrame(20), "bystander_row20.png");
    while (game.Events().crashed.empty() && game.Frame() < level.planner.LeaveFrame(27))
        game.RunTo(game.Frame() + 1);
    ASSERT_EQ(game.Events().crashed.size(), 1u);
    const auto crash = static_cast<double>(game.Events().crashed[0]);
    Shoot(game, crash + 1, "bystander_crash_1.png");
    Shoot(game, crash + 10, "bystander_crash_10.png");
    Shoot(game, crash + 30, "bystander_crash_30.png");
    Shoot(game, crash + 90, "bystander_crash_90.png");
}

} // namespace
