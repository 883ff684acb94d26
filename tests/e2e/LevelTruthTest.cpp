// The level checker, its verification through the game and the game itself
// agree on small level texts and on generated levels; the bot wins what only steering can win and
// plays generated levels clearly better than no input; later levels are lost
// with no input and won by the bot.

#include "RunnerProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using e2e::RunHeadless;
using e2e::RunResult;

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// How the first level of a run ends: "won", "crashed" or "" (neither).
std::string FirstOutcome(const RunResult& run) {
    for (const auto& e : run.events) {
        const std::string name = e.value("event", "");
        if (name == "level_completed") return "won";
        if (name == "crashed") return "crashed";
    }
    return "";
}

int Count(const RunResult& run, const std::string& event) {
    return static_cast<int>(run.Named(event).size());
}

struct TruthCase {
    const char* name;
    std::string text;
    bool winnable;
    bool playsItself;
    // A line of the check's report that shows why.
    const char* says;
};

// Four lanes, the shipped tuning: food +1, a bystander costs 3, a step 5 a block.
const std::vector<TruthCase>& Cases() {
    static const std::vector<TruthCase> cases = {
        // On the axis the character eats the food of both middle lanes; in one lane it gets half.
        {"won only with no input", ".HH.\n.HH.\n.HH.\n.HH.\n.HH.\n.HH.\n2\n....\n....\n0\n", true, true,
         "lines 1-10 the axis"},
        {"won only by steering to an outer lane",
         "....\nH...\nH...\nH...\nH...\nH...\nH...\nH...\nH...\n1\n....\n....\n0\n", true, false,
         "line 1 the axis; line 2 lane 2; lines 3-13 lane 1"},
        // Leaving the axis before the middle food is eaten loses.
        {"won only by a late lane change",
         ".HH.\n.HH.\n.HH.\n.HH.\n.HH.\n....\n....\nH...\nH...\nH...\nH...\n2\n....\n....\n0\n", true, false,
         "lines 1-5 the axis; line 6 lane 2; lines 7-15 lane 1"},
        {"lost by one segment", ".HH.\n.HH.\n.H..\n1\n....\n....\n0\n", false, false,
         "line 5  all lanes  step up 1: has 5, pays 5, crashes"},
        {"lost at a step", "....\n....\n1\n....\n....\n0\n", false, false,
         "line 4  all lanes  step up 1: has 0, pays 5, crashes"},
        // The outer food pays the step, then every lane meets a bystander.
        {"lost to a row of bystanders",
         "....\nH...\nH...\nH...\nH...\nH...\nH...\nH...\n1\nTTTT\n....\n....\n0\n", false, false,
         "line 10  lane 1  bystander: has 1, pays 3, crashes"},
    };
    return cases;
}

TEST(LevelTruth, CheckVerifyAndTheGameAgree) {
    if (e2e::RunnerIsEmulated()) GTEST_SKIP() << "--verify starts child runners, which the emulator cannot";
    for (const TruthCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::string file = e2e::TempFile("truth.txt");
        e2e::WriteFile(file, c.text);

        const RunResult check = e2e::RunRunner({"level", "check", "--verify", file});
        EXPECT_EQ(check.exitStatus, c.winnable ? 0 : 2) << check.stdoutText << check.stderrText;
        const std::string& out = check.stdoutText;
        EXPECT_TRUE(Contains(out, c.winnable ? "winnable: yes" : "winnable: no")) << out;
        EXPECT_TRUE(Contains(out, c.playsItself ? "(plays itself)" : "(does not play itself)")) << out;
        EXPECT_TRUE(Contains(out, c.says)) << out;
        EXPECT_TRUE(Contains(out, "verify: the game agrees with the check")) << out;
        EXPECT_FALSE(Contains(out, "did not give the same run")) << out;

        // The game on its own: no input, and the bot planning the level itself.
        const RunResult still = RunHeadless({"--level-text", file, "--frames", "900"});
        EXPECT_EQ(FirstOutcome(still), c.playsItself ? "won" : "crashed");
        const RunResult bot = RunHeadless({"--bot", "--level-text", file, "--frames", "900"});
        EXPECT_EQ(FirstOutcome(bot), c.winnable ? "won" : "crashed");
    }
}

// Generated levels are played by their seed: the game builds the level the
// check generated. At level 5 seed 19 needs steering (no input crashes at the
// first step, row 50) and seed 20 plays itself; the best run of both is won
// (seed 20's with the predicted segments).
TEST(LevelTruth, VerifyPlaysGeneratedLevelsByTheirSeed) {
    if (e2e::RunnerIsEmulated()) GTEST_SKIP() << "--verify starts child runners, which the emulator cannot";
    const RunResult check = e2e::RunRunner(
        {"level", "check", "--generated", "--level", "5", "--seed", "19", "--count", "2", "--verify"});
    const std::string& out = check.stdoutText;
    EXPECT_EQ(check.exitStatus, 0) << out << check.stderrText;
    EXPECT_TRUE(Contains(out,
                         "no input predicted crashes at row 50 (with 19 segments), played crashes at row 50 "
                         "(with 19 segments)"))
        << out;
    EXPECT_TRUE(
        Contains(out, "seed 20: best run predicted won, 63 segments at the end, played won, 63 segments"))
        << out;
    EXPECT_TRUE(
        Contains(out, "no input predicted won, 23 segments at the end, played won, 23 segments at the end"))
        << out;
    EXPECT_TRUE(Contains(out, "verify: the game agrees with the check on 2 of 2 levels")) << out;

    // The game on its own with that seed and no input, as the check played it.
    const RunResult still = RunHeadless({"--seed", "20", "--level", "5", "--frames", "2800"});
    EXPECT_EQ(FirstOutcome(still), "won");
}

TEST(LevelTruth, VerifyPlaysOnlyTheShippedTuning) {
    // With a step that costs nothing the check wins a level the game (at the shipped cost) loses;
    // --verify plays the shipped game, so it refuses a changed tuning instead of disagreeing.
    const std::string file = e2e::TempFile("step.txt");
    e2e::WriteFile(file, "....\n....\n1\n....\n....\n0\n");
    const RunResult changed =
        e2e::RunRunner({"level", "check", "--verify", file, "--set", "BoneSegmentPerBlock=0"});
    EXPECT_EQ(changed.exitStatus, 2);
    EXPECT_TRUE(Contains(changed.stderrText, "--verify plays the game as shipped")) << changed.stderrText;
}

TEST(LevelTruth, TheBotWinsWhatOnlySteeringWins) {
    const std::string file = e2e::TempFile("outer.txt");
    e2e::WriteFile(file, Cases()[1].text);
    const RunResult still = RunHeadless({"--level-text", file, "--frames", "900"});
    const RunResult bot = RunHeadless({"--bot", "--level-text", file, "--frames", "900"});
    EXPECT_EQ(FirstOutcome(still), "crashed");
    EXPECT_EQ(FirstOutcome(bot), "won");
    EXPECT_GT(Count(bot, "food_eaten"), 0);
}

TEST(LevelTruth, TheBotPlaysGeneratedLevelsBetterThanNoInput) {
    // Two generated levels from level 1 on (about 2700 frames each).
    const std::vector<std::string> args{"--seed", "3", "--level", "1", "--frames", "5600"};
    const RunResult still = RunHeadless(args);
    std::vector<std::string> botArgs = args;
    botArgs.push_back("--bot");
    const RunResult bot = RunHeadless(botArgs);
    ASSERT_EQ(bot.exitStatus, 0) << bot.stderrText;
    EXPECT_EQ(bot.Summary()["errors"], 0) << bot.stderrText;
    EXPECT_EQ(bot.Summary()["crashes"], 0);
    EXPECT_GE(bot.Summary()["levels_completed"], 2);
    const int botFood = Count(bot, "food_eaten"), stillFood = Count(still, "food_eaten");
    EXPECT_GT(botFood, stillFood + stillFood / 4) << botFood << " bones against " << stillFood;
    EXPECT_LT(Count(bot, "bystander_hit"), Count(still, "bystander_hit"));
}

// From level 5 on every stretch rises four blocks: no input runs out of
// segments at a step, the bot pays them from the food it steers to.
TEST(LevelTruth, LaterLevelsAskForSteering) {
    for (const char* seed : {"1", "2"}) {
        SCOPED_TRACE(seed);
        const std::vector<std::string> args{"--seed", seed, "--level", "6", "--frames", "2800"};
        const RunResult still = RunHeadless(args);
        std::vector<std::string> botArgs = args;
        botArgs.push_back("--bot");
        const RunResult bot = RunHeadless(botArgs);
        EXPECT_EQ(FirstOutcome(still), "crashed");
        EXPECT_EQ(FirstOutcome(bot), "won") << bot.stderrText;
        EXPECT_GT(Count(bot, "step_climbed"), Count(still, "step_climbed"));
    }
}

} // namespace
