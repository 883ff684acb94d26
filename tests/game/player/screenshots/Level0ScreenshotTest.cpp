// Level 0 played headless from two input scripts and drawn into PNG files
// in level0_screens/ under the working directory (the test's build folder),
// to be looked at: the start, mid-run with long legs, the finish, and a
// crash into a bystander with the pieces in the air.

#include "GameHarness.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::filesystem::path kFolder = std::filesystem::current_path() / "level0_screens";
constexpr glm::ivec2 kScreen{540, 960};

void Shoot(testkit::GameHarness& game, std::uint64_t frame, const std::string& name) {
    std::string error;
    ASSERT_TRUE(game.Shoot(frame, (kFolder / name).string(), &error)) << error;
}

TEST(Level0Screens, CollectingFoodToTheFinish) {
    std::filesystem::create_directories(kFolder);
    testkit::GameHarness game(kScreen, true,
                              testkit::ReadInputScript(RUNNER_TEST_DIR "/../data/level0_collect.input"));
    Shoot(game, 30, "collect_0030_start.png");
    Shoot(game, 700, "collect_0700.png");
    Shoot(game, 1500, "collect_1500.png");
    Shoot(game, 1820, "collect_1820_step.png");
    Shoot(game, 2600, "collect_2600_long_legs.png");
    Shoot(game, 3300, "collect_3300.png");
    Shoot(game, 3580, "collect_3580_finish.png");
    EXPECT_FALSE(game.Events().levelEnded.empty());
    EXPECT_TRUE(game.Events().crashed.empty());
}

TEST(Level0Screens, RunningIntoABystander) {
    std::filesystem::create_directories(kFolder);
    testkit::GameHarness game(kScreen, true,
                              testkit::ReadInputScript(RUNNER_TEST_DIR "/../data/level0_bystander.input"));
    Shoot(game, 500, "bystander_0500.png");
    while (game.Events().crashed.empty() && game.Frame() < 1500) game.RunTo(game.Frame() + 1);
    ASSERT_EQ(game.Events().crashed.size(), 1u);
    const std::uint64_t crash = game.Events().crashed[0];
    Shoot(game, crash + 1, "bystander_crash_1.png");
    Shoot(game, crash + 12, "bystander_crash_12.png");
    Shoot(game, crash + 40, "bystander_crash_40.png");
    Shoot(game, crash + 90, "bystander_crash_90.png");
}

} // namespace
