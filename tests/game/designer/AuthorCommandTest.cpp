// The authoring command: the checker run first, the dump, the saved template,
// the committed level 0 and the exit statuses. The command runs its own
// engine, so these tests have none of their own.

#include "tests/game/level/LevelTestKit.h"

#include "engine/core/Log.h"
#include "game/designer/AuthorCommand.h"
#include "game/level/LevelAuthoring.h"
#include "game/level/LevelText.h"
#include "tests/support/ScratchDir.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Runs the authoring command in-process, as its main would, and checks the exit status, the
// printed text and the files it leaves. Each test writes small level texts to a scratch directory
// and hands their paths to Author, which captures standard output. Results are compared as dump
// lines, as parsed JSON, or by rebuilding the saved level in an engine. The command refuses to run
// beside another engine, so a test that needs both calls Author first and makes its engine
// afterwards. One test reads the level 0 text directly and checks its design without the command.
class Authoring : public ::testing::Test {
protected:
    Authoring() { level_test::RegisterTypes(); }

    std::string WriteText(const std::string& name, const std::string& text) {
        return m_dir.WriteText(name, text);
    }
    // Only builds a path: cases also use it for files that must not exist, such as missing.txt.
    std::string PathIn(const std::string& name) const { return m_dir.PathIn(name); }

    struct Run {
        int status = 0;
        std::string out;
    };
    static Run Author(std::vector<std::string> args) {
        args.insert(args.begin(), "author");
        // These pointers refer into args, so args must not grow or change once they are taken.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        ::testing::internal::CaptureStdout();
        // gtest allows one stdout capture at a time, so Author must not be called while another is
        // open. The text is fetched only after the command has returned.
        const int status = Game::RunAuthorCommand(static_cast<int>(argv.size()), argv.data());
        return {status, ::testing::internal::GetCapturedStdout()};
    }
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        // getline drops the line ends, and a final newline adds no empty last line.
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // Callers assert the command's status first, so that the file is known to have been written
    // before it is parsed.
    static eng::Json ReadJson(const std::string& file) {
        std::ifstream in(file);
        return eng::Json::parse(in);
    }

private:
    test_support::ScratchDir m_dir{"runner-author"};
};

TEST_F(Authoring, DumpListsTheFiveLineExampleInCreationOrder) {
    // The example cannot be won (its steps cost more than it feeds): --force builds it all the same.
    const Run run = Author({"--dump", "--force", WriteText("five.txt", "TH..\n1\n..T.\n2\nH..H\n")});
    ASSERT_EQ(run.status, 1);
    // Road and step lines are in blocks, objects in world units: the last road starts at z 4, and
    // the food on that row is at 4 * 1.6 = 6.4. Integer lines take a row too, which puts the
    // person of the third line at 2 * 1.6 = 3.2. The text is compared exactly, down to float
    // digits such as 0.16000001. The extra parentheses keep the macro from splitting the list at
    // its commas.
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                  "road position 0 -1 -30 scale 1 1 30",
                                  "road position 0 -1 0 scale 1 1 2",
                                  "step position 0 -1 0 scale 1 1 1",
                                  "road position 0 -1 2 scale 1 2 2",
                                  "step position 0 -1 2 scale 1 2 1",
                                  "road position 0 -1 4 scale 1 2 30",
                                  "finish position 0 1.01 4 scale 1 1 1",
                                  "person position -2.4 0 0 scale 1 1 1",
                                  "food position -0.8 0.16000001 0 scale 1 1 1",
                                  "person position 0.8 0 3.2 scale 1 1 1",
                                  "food position -2.4 1.7600001 6.4 scale 1 1 1",
                                  "food position 2.4 1.7600001 6.4 scale 1 1 1",
                              }));
}

TEST_F(Authoring, SavedTemplateRebuildsTheSameLevel) {
    const std::string text = WriteText("five.txt", "TH..\n1\n..T.\n2\nH..H\n");
    const std::string out = PathIn("Level7.json");
    ASSERT_EQ(Author({text, "-o", out, "--force"}).status, 1);
    const std::string expectedDump = Author({"--dump", "--force", text}).out;

    // Made only after both Author calls, which would be refused with status 2 while an engine is
    // running.
    eng::Engine engine;
    eng::Template saved;
    saved.file = out;
    saved.root = ReadJson(out);
    // The root takes its name from the output file, Level7.json.
    EXPECT_EQ(saved.root["name"], "Level7");
    Game::Level* level = eng::Instantiate(saved)->GetComponent<Game::Level>();
    ASSERT_NE(level, nullptr);
    // Five lines of text, the two integer lines included.
    EXPECT_EQ(level->totalDistance, 5);
    // Four lanes of 1.6 make 6.4 across; height and length go by single blocks of 1.6.
    EXPECT_EQ(level->roadRoot->GetTransform().LocalScale(), eng::Vec3(6.4f, 1.6f, 1.6f));
    EXPECT_EQ(level->textAsset, nullptr); // the text lies outside the assets folder
    std::ostringstream dump;
    Game::DumpLevel(*level, dump);
    EXPECT_EQ(dump.str(), expectedDump);
}

// Fails after a change to the text, or to what the command writes for it, until the committed JSON
// is made again. Parsed JSON is compared, so layout and spacing of the file do not matter. Status
// 0 also means that the text may not have a single warning.
TEST_F(Authoring, CommittedLevelZeroMatchesItsText) {
    const std::string assets = RUNNER_SOURCE_DIR "/assets";
    const std::string out = PathIn("Level0.json");
    ASSERT_EQ(Author({assets + "/Levels/Texts/Level0.txt", "-o", out}).status, 0);
    EXPECT_EQ(ReadJson(out), ReadJson(assets + "/Levels/Level0.json"))
        << "regenerate it: runner_author assets/Levels/Texts/Level0.txt -o assets/Levels/Level0.json";
}

// Level 0 teaches the game: a real length, food, a few bystanders, and one or
// two rises that the food before them pays for.
TEST_F(Authoring, LevelZeroIsAPlayableFirstLevel) {
    const auto text = eng::Resources::ReadAbsoluteFile(RUNNER_SOURCE_DIR "/assets/Levels/Texts/Level0.txt");
    ASSERT_TRUE(text);
    Game::GameParameter p;
    const Game::LevelTextResult read = Game::ReadLevelText(*text, p.BlockSize, p.HorizontalBlockCount);
    ASSERT_TRUE(read.Ok()) << read.error;
    EXPECT_GE(read.layout.totalDistance, 60);
    EXPECT_LE(read.layout.totalDistance, 120);
    // The finish line is at the end of the text: no rows beyond it.
    EXPECT_EQ(read.layout.segments.back().EndDistance, read.layout.totalDistance);

    int rises = 0;
    // Starts at 1 because a rise is measured against the segment before; level or falling joins
    // cost nothing and are skipped.
    for (std::size_t i = 1; i < read.layout.segments.size(); ++i) {
        const int rise = read.layout.segments[i].Height - read.layout.segments[i - 1].Height;
        if (rise <= 0) continue;
        ++rises;
        // Food before the step, less the cost of every bystander before it, pays the step with one to spare.
        const float stepZ = static_cast<float>(read.layout.segments[i].StartDistance) * p.BlockSize;
        int foods = 0, persons = 0;
        // Counted anew from the start of the road for each step. Objects on the step's own row
        // have z equal to stepZ and are left out. The conditional picks which of the two counters
        // to raise.
        for (const auto& object : read.layout.objects)
            if (object.position.z < stepZ)
                (object.kind == Game::LevelObjectKind::Food ? foods : persons) += 1;
        EXPECT_GT(foods - persons * p.EnemySegment, p.BoneSegmentPerBlock * rise) << "step " << i;
    }
    EXPECT_GE(rises, 1);
    EXPECT_LE(rises, 2);
    int persons = 0;
    for (const auto& object : read.layout.objects)
        persons += object.kind == Game::LevelObjectKind::Person ? 1 : 0;
    EXPECT_GE(persons, 3);
    // What is not a person counts as food. persons cannot exceed the object count, so the unsigned
    // subtraction does not wrap.
    EXPECT_GE(read.layout.objects.size() - static_cast<std::size_t>(persons), 20u);
}

// Equal seeds must give equal text, and a neighbouring seed different text, which shows that the
// seed is really used.
TEST_F(Authoring, GeneratedDumpIsReproducibleBySeed) {
    const Run first = Author({"--generate", "--seed", "77", "--template", "Levels/Level1", "--dump"});
    const Run second = Author({"--generate", "--seed", "77", "--template", "Levels/Level1", "--dump"});
    const Run other = Author({"--generate", "--seed", "78", "--template", "Levels/Level1", "--dump"});
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(first.out, second.out);
    EXPECT_NE(first.out, other.out);
    const std::vector<std::string> lines = Lines(first.out);
    ASSERT_GT(lines.size(), 150u);
    // The lead-in road: 30 blocks long from z -30, so it ends at 0, where the level's first row
    // begins.
    EXPECT_EQ(lines.front(), "road position 0 -1 -30 scale 1 1 30");
}

// Every way the command ends, with the exit status of the designer commands'
// one table: 0 done, 1 done with warnings (or forced), 2 refused, 3 not written.
TEST_F(Authoring, ExitStatusAndWhatIsWritten) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        // Whether Level9.json exists afterwards; cases that name another output leave it absent.
        bool writes;
    };
    const std::string good = WriteText("good.txt", "..H.\n....\n0\n");
    const std::string warned = WriteText("warned.txt", "..H.\nx...\n0\n");
    // Food lies only in the first lane, and a row with a bystander in every lane stands before the
    // step.
    const std::string wall = WriteText("wall.txt", "....\nH...\nH...\nTTTT\n1\n....\n0\n");
    const std::string noInteger = WriteText("bad.txt", "TH..\n..T.\n");
    const std::string out = PathIn("Level9.json");
    const Case cases[] = {
        {"a text that can be won", {good, "-o", out}, 0, true},
        {"--opt=value", {good, "--output=" + out}, 0, true},
        {"a text with a warning", {warned, "-o", out}, 1, true},
        {"a text that cannot be won", {wall, "-o", out}, 2, false},
        {"a text that cannot be won, forced", {wall, "-o", out, "--force"}, 1, true},
        {"help", {"--help"}, 0, false},
        {"help after other options", {good, "-o", out, "--help"}, 0, false},
        {"no arguments", {}, 2, false},
        {"unknown option", {"--fast", good}, 2, false},
        {"no output and no dump", {good}, 2, false},
        {"two texts", {good, good, "--dump"}, 2, false},
        {"a seed that is not a number", {"--generate", "--seed", "x", "--dump"}, 2, false},
        {"generate with a text", {"--generate", good, "--dump"}, 2, false},
        {"missing value", {good, "-o"}, 2, false},
        {"an output that is not JSON", {good, "-o", PathIn("Level9.png")}, 2, false},
        {"unreadable text", {PathIn("missing.txt"), "--dump"}, 2, false},
        {"text without integer line", {noInteger, "-o", out}, 2, false},
        {"missing base template", {good, "--base", "Prefabs/Nothing", "--dump"}, 2, false},
        {"missing level template", {"--generate", "--template", "Levels/NoSuchLevel", "--dump"}, 2, false},
        {"unwritable output", {good, "-o", PathIn("no/such/dir/x.json")}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what an earlier case wrote; otherwise the cases that must write nothing would
        // find its file. Removing a missing file is not an error.
        fs::remove(out);
        // Made inside the loop, so the error count below covers this case alone.
        eng::LogCapture log;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Author(c.args).status, c.status);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(fs::exists(out), c.writes);
        if (c.status == 3) {
            EXPECT_GE(log.CountOf(eng::LogLevel::Error), 1);
        }
    }
    // The refused PNG output has a different path, which the check in the loop does not look at.
    EXPECT_FALSE(fs::exists(PathIn("Level9.png")));
}

// The checker runs first: its findings and, for a text that cannot be won, its verdict.
TEST_F(Authoring, PrintsTheCheckersFindingsFirst) {
    // Line and column count from 1: the 'x' is the first character of the second line.
    const Run warned = Author({WriteText("warned.txt", "..H.\nx...\n0\n"), "-o", PathIn("Level9.json")});
    EXPECT_NE(warned.out.find("warned.txt:2:1: warning: 'x'"), std::string::npos) << warned.out;
    const Run wall =
        Author({WriteText("wall.txt", "....\nH...\nH...\nTTTT\n1\n....\n0\n"), "-o", PathIn("Level9.json")});
    EXPECT_NE(wall.out.find("winnable: no"), std::string::npos) << wall.out;
    EXPECT_NE(wall.out.find("cannot be won; nothing written (--force writes it anyway)"), std::string::npos);
}

TEST_F(Authoring, RefusesToRunInsideARunningEngine) {
    eng::Engine engine;
    eng::LogCapture log;
    EXPECT_EQ(Author({"--dump", WriteText("good.txt", "T\n0")}).status, 2);
    // Status 2 has many causes, so the logged message is what ties the refusal to the running
    // engine.
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "no engine running"));
}

} // namespace
