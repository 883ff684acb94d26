// Whole runs of level 0 as authored, driven by planned input scripts
// through the real gesture service.

#include "GameHarness.h"
#include "InputPlanner.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<Game::GameParameter> LoadParameters() {
    testkit::RegisterTypesOnce();
    eng::Resources::SetRoot(RUNNER_SOURCE_DIR "/assets");
    return eng::Resources::Load<Game::GameParameter>("GameParameter");
}

// The level text and tuning that level 0 was authored from, and a planner for them.
struct Level0 {
    std::shared_ptr<Game::GameParameter> parameters = LoadParameters();
    testkit::LevelRows rows = testkit::LevelRows::Read("Levels/Texts/Level0.txt");
    testkit::InputPlanner planner{rows, *parameters};
};

TEST(Level0Run, CollectingFoodReachesTheFinish) {
    Level0 level;
    ASSERT_EQ(level.rows.rows.size(), 89u);
    int planned = 0;
    std::vector<eng::PointerEvent> script = level.planner.Collect(&planned);
    eng::LogCapture capture;
    testkit::GameHarness game({1080, 1920}, false, script);
    game.RunTo(static_cast<std::uint64_t>(level.planner.FinishFrame()) + 30);

    const testkit::RunEvents& events = game.Events();
    EXPECT_EQ(events.loads, 1);
    EXPECT_TRUE(events.crashed.empty());
    ASSERT_EQ(events.levelEnded.size(), 1u);
    EXPECT_TRUE(events.bystanderHit.empty());
    EXPECT_EQ(static_cast<int>(events.foodEaten.size()), planned);
    EXPECT_EQ(game.sound->Count(Game::Sound::Se::bone_get), planned);
    // Both steps climbed, one level each, for 5 segments each.
    ASSERT_EQ(events.stepClimbed.size(), 2u);
    EXPECT_EQ(events.stepClimbed[0].second.first, 1);
    EXPECT_EQ(events.stepClimbed[1].second.first, 2);
    EXPECT_EQ(game.sound->Count(Game::Sound::Se::bone_broken), 2);
    const Game::Player* player = game.CurrentPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->characterSpline->SegmentCount(), planned - 10);
    EXPECT_FALSE(player->IsMoving());
    EXPECT_GE(player->GetTransform().Position().z, 89 * 1.6f);
    EXPECT_EQ(capture.CountOf(eng::LogLevel::Error), 0);
}

TEST(Level0Run, RunningIntoABystanderWithoutEnoughSegmentsCrashes) {
    Level0 level;
    // The second lane from the left: three bones, then the bystander of row 26.
    eng::LogCapture capture;
    testkit::GameHarness game({1080, 1920}, false, level.planner.KeepTo(-0.8f));
    game.RunTo(static_cast<std::uint64_t>(level.planner.LeaveFrame(27)));
    const testkit::RunEvents& events = game.Events();
    ASSERT_EQ(events.crashed.size(), 1u);
    ASSERT_EQ(events.foodEaten.size(), 3u);
    // The hit is published with the three segments it could not pay for, in the crash frame.
    ASSERT_EQ(events.bystanderHit.size(), 1u);
    EXPECT_EQ(events.bystanderHit[0].second, 3);
    EXPECT_EQ(events.bystanderHit[0].first, events.crashed[0]);
    EXPECT_GE(events.crashed[0], static_cast<std::uint64_t>(level.planner.EnterFrame(26)));
    EXPECT_TRUE(events.levelEnded.empty());
    EXPECT_EQ(game.sound->Count(Game::Sound::Se::bone_broken), 1);
    EXPECT_FALSE(game.CurrentPlayer()->IsMoving());
    EXPECT_EQ(capture.CountOf(eng::LogLevel::Error), 0);
}

} // namespace
