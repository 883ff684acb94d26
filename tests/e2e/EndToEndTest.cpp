// The whole game, headless, through the runner's event lines: a level won,
// the generated level that follows, a crash with its retry, a replayed
// recording, and a long unattended run.

#include "RunnerProcess.h"

#include <gtest/gtest.h>

#include <algorithm>

using e2e::RunHeadless;
using e2e::RunResult;

namespace {

// Event names of a run, with the repeated food events folded away.
std::vector<std::string> FlowOf(const RunResult& run) {
    std::vector<std::string> out;
    for (const auto& name : run.Names())
        if (name != "food_eaten" && name != "summary") out.push_back(name);
    return out;
}

bool Contains(const std::vector<std::string>& names, const std::vector<std::string>& sequence) {
    return std::search(names.begin(), names.end(), sequence.begin(), sequence.end()) != names.end();
}

TEST(EndToEnd, TheBotWinsLevelZeroAndItsRecordingReplaysTheSameRun) {
    const std::string recording = e2e::TempFile("bot_level0.txt");
    const RunResult bot = RunHeadless({"--bot", "--seed", "7", "--frames", "2400", "--record", recording});
    ASSERT_EQ(bot.exitStatus, 0) << bot.stderrText;
    ASSERT_FALSE(bot.Summary().is_null());
    EXPECT_EQ(bot.Summary()["errors"], 0) << bot.stderrText;

    const auto loads = bot.Named("level_loaded");
    ASSERT_GE(loads.size(), 2u);
    EXPECT_EQ(loads[0]["level"], 0);
    EXPECT_EQ(loads[1]["level"], 1); // generated
    EXPECT_TRUE(Contains(FlowOf(bot), {"level_loaded", "game_started"}));
    // The next load runs inside the screen's end event, so it is logged first, in the same frame.
    EXPECT_TRUE(Contains(FlowOf(bot), {"level_completed", "level_loaded", "screen_ended", "game_started"}));
    EXPECT_FALSE(bot.Named("food_eaten").empty());
    // Every game_started comes exactly one frame after its load.
    const auto starts = bot.Named("game_started");
    ASSERT_GE(starts.size(), 2u);
    EXPECT_EQ(starts[0]["frame"].get<int>(), loads[0]["frame"].get<int>() + 1);
    EXPECT_EQ(starts[1]["frame"].get<int>(), loads[1]["frame"].get<int>() + 1);
    for (const auto& s : bot.Named("screen_ended"))
        EXPECT_EQ(s["screen"], "complete");

    // The recorded pointer, replayed with the same seed, plays the same game.
    const RunResult replay = RunHeadless({"--input", recording, "--seed", "7", "--frames", "2400"});
    ASSERT_EQ(replay.exitStatus, 0) << replay.stderrText;
    ASSERT_EQ(replay.events.size(), bot.events.size());
    for (std::size_t i = 0; i < bot.events.size(); ++i)
        EXPECT_EQ(replay.events[i], bot.events[i]) << "line " << i;
}

TEST(EndToEnd, ACrashShowsTheFailedScreenAndRetriesTheSameLevel) {
    // A row of bystanders before any food: the first contact costs more
    // segments than the character has. The character starts between the two
    // middle lanes, so the script drags it into the lane right of the axis
    // (0.8 units: 0.8 / 15 of the screen width).
    const std::string level = e2e::TempFile("wall.txt");
    e2e::WriteFile(level, "....\n....\n....\n....\nTTTT\n....\n....\n....\n....\n....\n0\n");
    const std::string script = e2e::TempFile("wall_input.txt");
    e2e::WriteFile(script, "5 down 0.5 0.3\n8 move 0.5534 0.3\n20 up 0.5534 0.3\n");
    const RunResult run =
        RunHeadless({"--level-text", level, "--input", script, "--frames", "300", "--seed", "1"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_EQ(run.Summary()["errors"], 0) << run.stderrText;
    EXPECT_GE(run.Summary()["crashes"].get<int>(), 1);
    EXPECT_EQ(run.Summary()["levels_completed"], 0);
    // The retry is loaded inside the screen's end event, so it is logged first, in the same frame.
    EXPECT_TRUE(
        Contains(FlowOf(run), {"bystander_hit", "crashed", "level_loaded", "screen_ended", "game_started"}));
    for (const auto& load : run.Named("level_loaded"))
        EXPECT_EQ(load["level"], 0);
    const auto ended = run.Named("screen_ended");
    ASSERT_FALSE(ended.empty());
    EXPECT_EQ(ended[0]["screen"], "failed");
    // The failed screen follows 1 s after the crash and lasts about 2 s.
    const int crashFrame = run.Named("crashed")[0]["frame"];
    const int endFrame = ended[0]["frame"];
    EXPECT_NEAR(endFrame - crashFrame, 60 + 120, 6);
}

// The character runs straight down the axis, touching the two middle lanes:
// the food there is eaten, food in the outer lanes is missed.
TEST(EndToEnd, TheCompleteScreenLightsTheStarsEarnedByTheSegmentsKept) {
    struct Case {
        const char* name;
        const char* text;
        int stars;
    };
    const Case cases[] = {
        {"none of 2 kept", "....\nH...\n....\n...H\n....\n....\n0\n", 1},
        {"2 of 6 kept", "....\n.H..\nH...\n..H.\nH...\n...H\n...H\n....\n0\n", 2},
        {"4 of 4 kept", "....\n.H..\n..H.\n.H..\n..H.\n....\n0\n", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string level = e2e::TempFile("stars.txt");
        e2e::WriteFile(level, c.text);
        const RunResult run = RunHeadless({"--level-text", level, "--frames", "300"});
        ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
        const auto ended = run.Named("screen_ended");
        ASSERT_FALSE(ended.empty());
        EXPECT_EQ(ended[0]["screen"], "complete");
        EXPECT_EQ(ended[0]["stars"], c.stars);
    }
}

TEST(EndToEnd, ALevelNumberFromTheCommandLineIsGeneratedAndPlayable) {
    const RunResult run = RunHeadless({"--level", "3", "--seed", "11", "--frames", "120"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_EQ(run.Summary()["errors"], 0) << run.stderrText;
    const auto loads = run.Named("level_loaded");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0]["level"], 3);
    EXPECT_EQ(run.Named("game_started").size(), 1u);
}

TEST(EndToEnd, BadCommandLinesAndScriptsAreRefusedClearly) {
    const RunResult badScript = [] {
        const std::string script = e2e::TempFile("bad_script.txt");
        e2e::WriteFile(script, "10 down 0.5 0.5\n12 sideways 0.5 0.5\n");
        return RunHeadless({"--input", script, "--frames", "5"});
    }();
    EXPECT_NE(badScript.exitStatus, 0);
    EXPECT_NE(badScript.stderrText.find("bad_script.txt:2"), std::string::npos) << badScript.stderrText;

    const RunResult missingLevel =
        RunHeadless({"--level-text", e2e::TempFile("absent.txt"), "--frames", "5"});
    EXPECT_NE(missingLevel.exitStatus, 0);
    EXPECT_NE(missingLevel.stderrText.find("absent.txt"), std::string::npos);

    for (const char* rate : {"0", "9", "1001", "60.5", "fast"}) {
        const RunResult badRate = RunHeadless({"--display-rate", rate, "--frames", "5"});
        EXPECT_NE(badRate.exitStatus, 0) << rate;
        EXPECT_NE(badRate.stderrText.find("--display-rate"), std::string::npos)
            << rate << ": " << badRate.stderrText;
    }
}

// The game steps 60 times a second of game time whatever the display does: a
// bot's recorded win replayed at display rates from 30 to 144 Hz shows every
// event at the same step and game time, while the frames presented follow
// the rate.
TEST(EndToEnd, EveryDisplayRatePlaysTheSameEventsAtTheSameGameTime) {
    constexpr int kSteps = 1260; // level 0 is won by about step 1200
    const std::string recording = e2e::TempFile("display_rate_bot.txt");
    const RunResult bot =
        RunHeadless({"--bot", "--seed", "5", "--frames", std::to_string(kSteps), "--record", recording});
    ASSERT_EQ(bot.exitStatus, 0) << bot.stderrText;
    ASSERT_EQ(bot.Named("level_completed").size(), 1u) << "the bot should win level 0";
    for (const auto& event : bot.events) {
        if (event["event"] == "summary") continue;
        EXPECT_NEAR(event["time"].get<double>(), event["frame"].get<double>() / 60.0, 0.0005) << event.dump();
    }

    for (const int hz : {30, 60, 90, 120, 144}) {
        const RunResult run = RunHeadless({"--input", recording, "--seed", "5", "--frames",
                                           std::to_string(kSteps), "--display-rate", std::to_string(hz)});
        ASSERT_EQ(run.exitStatus, 0) << hz << " Hz: " << run.stderrText;
        ASSERT_EQ(run.events.size(), bot.events.size()) << hz << " Hz";
        for (std::size_t i = 0; i + 1 < bot.events.size(); ++i)
            EXPECT_EQ(run.events[i], bot.events[i]) << hz << " Hz, line " << i;
        EXPECT_EQ(run.Summary()["frames"], kSteps) << hz << " Hz";
        EXPECT_EQ(run.Summary()["presented"], kSteps * hz / 60) << hz << " Hz";
    }
}

// Three levels here (the sanitized build is slow); scripts/soak.sh runs the
// long unattended runs on an optimised build.
TEST(EndToEnd, ABotRunPlaysSeveralLevelsWithoutErrors) {
    const RunResult run = RunHeadless({"--bot", "--seed", "3", "--frames", "7000"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_EQ(run.Summary()["errors"], 0) << run.stderrText;
    const int completed = run.Summary()["levels_completed"];
    const int crashes = run.Summary()["crashes"];
    EXPECT_GE(completed + crashes, 2) << "levels played";
    EXPECT_GE(completed, 1);
}

} // namespace
