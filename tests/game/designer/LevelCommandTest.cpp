// The `runner level` command: exit status and report for texts with and
// without warnings, unwinnable and unreadable texts, usage errors, tuning
// changes, generated levels (the same level the authoring command builds
// from the same seed), --count, and the preview picture.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Image.h"
#include "game/designer/AuthorCommand.h"
#include "game/designer/DesignerLevels.h"
#include "game/designer/LevelCommand.h"
#include "game/designer/LevelPreview.h"
#include "game/designer/LevelTextCheck.h"
#include "game/level/LevelAuthoring.h"
#include "game/startup/GameTypes.h"
#include "tests/support/LevelLines.h"
#include "tests/support/ScratchDir.h"

#include <array>
#include <iterator>
#include <sstream>

namespace {

class LevelCommand : public ::testing::Test {
protected:
    LevelCommand() {
        Game::RegisterGameTypes();
        eng::Resources::SetRoot(RUNNER_SOURCE_DIR "/assets");
    }

    std::string WriteText(const std::string& name, const std::string& text) {
        return m_dir.WriteText(name, text);
    }
    std::string PathIn(const std::string& name) const { return m_dir.PathIn(name); }

    struct Run {
        int status = 0;
        std::string out;
        std::string err;
    };
    static Run Command(const char* name, std::vector<std::string> args, const Game::PlayLevel& play = {}) {
        args.insert(args.begin(), name);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int status = std::string(name) == "level"
                               ? Game::RunLevelCommand(static_cast<int>(argv.size()), argv.data(), play)
                               : Game::RunAuthorCommand(static_cast<int>(argv.size()), argv.data());
        Run run{status, ::testing::internal::GetCapturedStdout(), ""};
        run.err = ::testing::internal::GetCapturedStderr();
        return run;
    }
    static Run Level(std::vector<std::string> args, const Game::PlayLevel& play = {}) {
        return Command("level", std::move(args), play);
    }

private:
    test_support::ScratchDir m_dir{"runner-level"};
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(LevelCommand, ExitStatusSaysWinnableWarnedOrLost) {
    struct Case {
        const char* name;
        std::string text;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"winnable, clean", "..H.\n....\n0\n", 0, "winnable: yes"},
        {"winnable with a warning", "..H.\nx...\n0\n", 1, "clean.txt:2:1: warning: 'x'"},
        // A character on the axis passes between the bystanders of the middle lanes; one that must
        // leave it for food meets a bystander in every lane.
        {"cannot be won", "....\nH...\nH...\nTTTT\n1\n....\n0\n", 2,
         "winnable: no; every run crashes by line"},
        {"does not build", "TH..\n..T.\n", 2, ":2:1: error: the text has no integer line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Run run = Level({"check", WriteText("clean.txt", c.text)});
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        EXPECT_TRUE(Contains(run.out, c.says)) << run.out;
    }
}

TEST_F(LevelCommand, ReportsTheRoadTheBestRunAndItsDangers) {
    const Run run = Level({"check", WriteText("one.txt", "....\n....\n....\n.TTT\n..H.\n0\n")});
    EXPECT_EQ(run.status, 0);
    for (const char* part :
         {"road: 6 lines, 4 lanes", "lines 1-6  height 0", "food: 1 on the road", "bystanders: 3 on the road",
          "best run, lane by row:",
          // Bystanders in lanes 2 and 3 stand beside a character on the axis.
          "lines 1-6 the axis", "line 4, entered with 0 segments: lane 2, lane 3 crash there",
          "contact: contact box 0.9 x 0.7", "with no input: won with 1 segments at the end"})
        EXPECT_TRUE(Contains(run.out, part)) << part << "\n" << run.out;
}

TEST_F(LevelCommand, VerifyReportsWhatTheGamePlayedAndExitsTwoWhenItDisagrees) {
    // Six rows of food in the two middle lanes pay a rise of 2: won with no input, 2 segments left.
    const std::string text = WriteText("mid.txt", test_support::RepeatLine(".HH.", 6) + "2\n....\n....\n0\n");
    std::vector<Game::PlayRequest> requests;
    auto playing = [&](Game::PlayedRun played) {
        return [&requests, played](const Game::PlayRequest& request) {
            requests.push_back(request);
            return played;
        };
    };
    Game::PlayedRun won;
    won.won = true;
    won.segments = 2;
    const Run agreed = Level({"check", "--verify", text}, playing(won));
    EXPECT_EQ(agreed.status, 0) << agreed.out << agreed.err;
    EXPECT_TRUE(Contains(agreed.out, "predicted: won, 2 segments at the end\n  played:    won, 2 segments"))
        << agreed.out;
    EXPECT_TRUE(Contains(agreed.out, "verify: the game agrees with the check")) << agreed.out;
    // The best run is played with its lanes (the axis throughout), then the run with no input.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].lanes, std::vector<int>(10, Game::kOnAxis));
    EXPECT_TRUE(requests[1].lanes.empty());
    EXPECT_GT(requests[0].frames, 10u * 1.6 / 0.12);

    // A game that crashes at the step (line 8: the box's front at row 7) contradicts the check.
    Game::PlayedRun crashed;
    crashed.crashed = true;
    crashed.segments = 12;
    crashed.crashZ = 7 * 1.6 - 0.35;
    const Run disagreed = Level({"check", "--verify", text}, playing(crashed));
    EXPECT_EQ(disagreed.status, 2);
    EXPECT_TRUE(Contains(disagreed.out, "played:    crashes at line 8 (with 12 segments)")) << disagreed.out;
    EXPECT_TRUE(Contains(disagreed.out, "verify: the game loses this run, the check said it wins"))
        << disagreed.out;
    EXPECT_TRUE(Contains(disagreed.out, "verify: the game and the check disagree")) << disagreed.out;

    // Without a game to play, --verify is refused.
    EXPECT_EQ(Level({"check", "--verify", text}).status, 2);
}

TEST_F(LevelCommand, VerifyOfGeneratedLevelsPlaysEachSeedAndCountsTheAgreeingLevels) {
    // A game that wins every run: the best runs agree, the runs with no input of
    // levels that do not play themselves do not.
    std::vector<Game::PlayRequest> requests;
    auto winning = [&requests](const Game::PlayRequest& request) {
        requests.push_back(request);
        Game::PlayedRun played;
        played.won = true;
        played.segments = 1;
        return played;
    };
    const Run run =
        Level({"check", "--generated", "--level", "5", "--seed", "7", "--count", "3", "--verify"}, winning);
    ASSERT_EQ(requests.size(), 6u) << run.out << run.err;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_TRUE(requests[i].levelTextFile.empty());
        EXPECT_EQ(requests[i].seed, 7u + i / 2);
        EXPECT_EQ(requests[i].levelNumber, 5);
        EXPECT_EQ(requests[i].lanes.empty(), i % 2 == 1);
    }
    EXPECT_TRUE(Contains(run.out, "seed 7: best run predicted won")) << run.out;
    EXPECT_TRUE(Contains(run.out, "segments fewer than predicted")) << run.out;
    EXPECT_TRUE(Contains(run.out, "plays itself (won with no input): 0 of 3")) << run.out;
    EXPECT_TRUE(Contains(run.out,
                         "verify: the game agrees with the check on 0 of 3 levels (the best run on 3, no "
                         "input on 0)"))
        << run.out;
    EXPECT_EQ(run.status, 2);

    // The game builds the template of the level number: another template cannot be verified.
    EXPECT_EQ(Level({"check", "--generated", "--verify", "--template", "Levels/Level1"}, winning).status, 2);
}

TEST_F(LevelCommand, LevelZeroCanBeWon) {
    const Run run = Level({"check", RUNNER_SOURCE_DIR "/assets/Levels/Texts/Level0.txt"});
    EXPECT_LE(run.status, 1) << run.out;
    EXPECT_TRUE(Contains(run.out, "winnable: yes")) << run.out;
    EXPECT_TRUE(Contains(run.out, "stretches: 3")) << run.out;
}

TEST_F(LevelCommand, TuningChangesForOneRun) {
    const std::string wall = WriteText("wall.txt", "....\nH...\nH...\nTTTT\n1\n....\n0\n");
    EXPECT_EQ(Level({"check", wall}).status, 2);
    // A bystander that costs nothing crashes only a character with no more than -1 segments: none.
    const Run free = Level({"check", wall, "--set", "EnemySegment=-1", "--set", "BoneSegmentPerBlock=-1"});
    EXPECT_EQ(free.status, 0) << free.out << free.err;
    EXPECT_TRUE(Contains(free.out, "tuning changed for this run: EnemySegment=-1 BoneSegmentPerBlock=-1"));
    // Lanes come from the tuning too: on a five-lane road the fifth column is a lane.
    EXPECT_EQ(Level({"check", WriteText("five.txt", ".....\n....H\n0\n")}).status, 1);
    EXPECT_EQ(Level({"check", WriteText("five.txt", ".....\n....H\n0\n"), "--set", "HorizontalBlockCount=5"})
                  .status,
              0);
}

TEST_F(LevelCommand, UsageErrors) {
    const std::string good = WriteText("good.txt", "....\n0\n");
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"inspect", good},
        {"check"},
        {"check", good, good},
        {"check", good, "--fast"},
        {"check", "--generated", good},
        {"check", good, "--count", "3"},
        {"check", "--generated", "--count", "0"},
        {"check", "--generated", "--level", "0"},
        {"check", "--generated", "--seed", "-1"},
        {"check", good, "--lane-change-rows", "x"},
        {"check", good, "-o", PathIn("x.png")},
        {"preview", good},
        {"check", good, "--set", "NoSuchField=1"},
        {"check", good, "--set", "FoodRate"},
        {"check", good, "--set", "EnemySegment=1.5"},
        {"check", PathIn("missing.txt")},
        {"check", good, "--base", "Prefabs/Nothing"},
        {"check", "--generated", "--template", "Levels/NoSuchLevel"},
    };
    for (const std::vector<std::string>& args : cases) {
        std::string shown;
        for (const std::string& a : args)
            shown += a + " ";
        SCOPED_TRACE(shown);
        eng::LogCapture log;
        EXPECT_EQ(Level(args).status, 2);
    }
    eng::Engine engine;
    eng::LogCapture log;
    EXPECT_EQ(Level({"check", good}).status, 2); // it runs its own engine
}

TEST_F(LevelCommand, GeneratedLevelIsTheOneTheAuthoringCommandBuilds) {
    const Run authored =
        Command("author", {"--generate", "--seed", "31", "--template", "Levels/Level1", "--dump"});
    ASSERT_EQ(authored.status, 0) << authored.err;
    std::vector<std::pair<std::string, std::pair<float, float>>> dumped;
    std::istringstream lines(authored.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string kind, word;
        float x = 0, y = 0, z = 0;
        in >> kind >> word >> x >> y >> z;
        if (kind == "food" || kind == "person") dumped.push_back({kind, {x, z}});
    }
    ASSERT_GT(dumped.size(), 100u);

    Game::LevelPlanResult plan;
    {
        eng::Engine engine;
        plan = Game::GenerateLevelPlan(31, "Levels/Level1", nullptr);
    }
    ASSERT_TRUE(plan.plan) << plan.error;
    ASSERT_EQ(plan.plan->objects.size(), dumped.size());
    for (std::size_t i = 0; i < dumped.size(); ++i) {
        const Game::PlanObject& o = plan.plan->objects[i];
        EXPECT_EQ(o.kind == Game::LevelObjectKind::Person ? "person" : "food", dumped[i].first);
        EXPECT_FLOAT_EQ((static_cast<float>(o.lane) - 1.5f) * 1.6f, dumped[i].second.first);
        EXPECT_FLOAT_EQ(static_cast<float>(o.row) * 1.6f, dumped[i].second.second);
    }

    const Run checked = Level({"check", "--generated", "--seed", "31", "--level", "1"});
    EXPECT_TRUE(Contains(checked.out, "generated level 1 from Levels/Level1 with seed 31")) << checked.out;
    EXPECT_TRUE(Contains(checked.out, "road: 200 rows, 4 lanes")) << checked.out;
    EXPECT_EQ(checked.status, Contains(checked.out, "winnable: yes") ? 0 : 2);
}

TEST_F(LevelCommand, CountSummarisesManySeeds) {
    // One lane, no food and a bystander on every row: no seed can be won.
    const Run lost = Level({"check", "--generated", "--count", "3", "--seed", "7", "--set", "FoodRate=0",
                            "--set", "EnemyRate=1", "--set", "HorizontalBlockCount=1"});
    EXPECT_EQ(lost.status, 2);
    EXPECT_TRUE(Contains(lost.out, "seeds 7 to 9")) << lost.out;
    EXPECT_TRUE(Contains(lost.out, "winnable: 0 of 3 (0.0%)")) << lost.out;
    EXPECT_TRUE(Contains(lost.out, "not winnable: seed 7 (row 5), seed 8 (row 5), seed 9 (row 5)"))
        << lost.out;

    // Food on every row and no bystanders: every seed is won, and each best run eats all of it.
    const Run won = Level({"check", "--generated", "--count", "2", "--set", "FoodRate=1", "--set",
                           "ElevatePercentage=0", "--lane-change-rows", "1"});
    EXPECT_EQ(won.status, 0) << won.out;
    EXPECT_TRUE(Contains(won.out, "winnable: 2 of 2 (100.0%)")) << won.out;
    // With no bystanders and no steps, no input wins too.
    EXPECT_TRUE(Contains(won.out, "plays itself (won with no input): 2 of 2 (100.0%)")) << won.out;
    EXPECT_TRUE(Contains(lost.out, "plays itself (won with no input): 0 of 3 (0.0%)")) << lost.out;
    EXPECT_TRUE(Contains(won.out, "2 winnable levels pay nothing on their best run")) << won.out;
}

TEST_F(LevelCommand, LevelsPrintsTheCurveByBand) {
    // Flat on level 1, a rise of four blocks at every stretch from level 2 on.
    const Run curve = Level({"check", "--generated", "--levels", "1-3", "--band", "1", "--count", "4",
                             "--set", "ElevatePercentage=0", "--set", "ElevatePercentagePerLevel=1", "--set",
                             "ElevatePercentageCap=1", "--set", "ElevationHeightRange=4,5", "--set",
                             "ElevationHeightRangeCap=4,5"});
    EXPECT_TRUE(Contains(curve.out, "generated levels 1 to 3, 4 seeds a band of 1 level (seeds 1 to 12)"))
        << curve.out;
    EXPECT_TRUE(Contains(curve.out, "levels      winnable  no input    margin    at end   pay nothing"))
        << curve.out;
    // Level 1 pays nothing and plays itself; the steps of levels 2 and 3 cost the best run segments.
    std::istringstream lines(curve.out);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::vector<std::string> cells{std::istream_iterator<std::string>(in), {}};
        if (cells.size() == 6 && (cells[0] == "1" || cells[0] == "2" || cells[0] == "3"))
            rows.push_back(cells);
    }
    ASSERT_EQ(rows.size(), 3u) << curve.out;
    EXPECT_EQ(rows[0][2], "100%");
    EXPECT_EQ(rows[0][5], "100%");
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(rows[i][5], "0%") << curve.out;
        EXPECT_LT(std::stoi(rows[i][4]), std::stoi(rows[0][4])) << curve.out;
    }

    // Level 100 comes back to the hand-made template by the modulo rule and is generated onto the next one.
    const Run hundred = Level({"check", "--generated", "--level", "100", "--seed", "5"});
    EXPECT_TRUE(Contains(hundred.out, "generated level 100 from Levels/Level1 with seed 5")) << hundred.out;
    EXPECT_FALSE(Contains(hundred.err, "matches no cell")) << hundred.err;
    EXPECT_TRUE(Contains(hundred.out, "winnable: yes")) << hundred.out;

    for (const char* bad : {"0-5", "5-1", "3", "1-x"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Level({"check", "--generated", "--levels", bad, "--count", "2"}).status, 2);
    }
    EXPECT_EQ(Level({"check", "--generated", "--levels", "1-2"}).status, 2); // --count says how many seeds
}

TEST_F(LevelCommand, PreviewDrawsTheRoad) {
    const std::string text =
        WriteText("step.txt", test_support::RepeatLine(".H..", 6) + "1\n....\n.T..\n0\n");
    const std::string picture = PathIn("step.png");
    const Run run = Level({"preview", text, "-o", picture});
    ASSERT_EQ(run.status, 0) << run.err;
    eng::Image image;
    std::string error;
    ASSERT_TRUE(eng::LoadImageFile(picture, image, &error)) << error;

    Game::LevelTextCheck check =
        Game::CheckLevelText(test_support::RepeatLine(".H..", 6) + "1\n....\n.T..\n0", 1.6f, 4);
    ASSERT_TRUE(check.plan);
    const Game::PreviewLayout layout = Game::LayOutPreview(*check.plan);
    EXPECT_EQ(image.width, layout.Width());
    EXPECT_EQ(image.height, layout.Height());
    auto pixel = [&](float x, float y) {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                               static_cast<std::size_t>(x)) *
                              4;
        return std::array<int, 3>{image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
    };
    // The step row (line 8) is orange at its left edge; the best run is pink on the road's axis on
    // line 1, where the character starts.
    const auto step = pixel(layout.RoadLeft(7) + 3.0f, layout.RowCentre(7));
    EXPECT_GT(step[0], 200);
    EXPECT_LT(step[2], 120);
    const auto path = pixel(layout.LaneCentre(0, Game::kOnAxis), layout.RowTop(0) + 2.0f);
    EXPECT_GT(path[0], 200);
    EXPECT_LT(path[1], 140);

    EXPECT_EQ(Level({"preview", text, "-o", PathIn("no/such/dir/x.png")}).status, 3);
    EXPECT_EQ(Level({"preview", WriteText("bad.txt", "TH..\n"), "-o", picture}).status, 2);
}

} // namespace
