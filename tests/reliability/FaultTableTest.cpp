// An unlucky or hostile user of the command line: full disks, special files
// where files belong, huge numbers and huge inputs, bytes that would drive
// the terminal, standard output that cannot be written, and a stop signal
// in the middle of a recording. Each case ends with a message that says
// what happened, a non-zero exit status, and the file it would have
// replaced exactly as it was.

#include "AssetFaults.h"
#include "GameRun.h"

#include "engine/input/InputScript.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace reliability {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string kLevelText = std::string(RUNNER_SOURCE_DIR) + "/assets/Levels/Texts/Level0.txt";

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A fresh folder for the test's files, removed afterwards.
class Scratch {
public:
    Scratch() {
        m_dir = std::filesystem::temp_directory_path() /
                ("runner_faults_" + std::to_string(::getpid()) + "_" + std::to_string(++s_count));
        std::filesystem::create_directories(m_dir);
    }
    ~Scratch() { std::filesystem::remove_all(m_dir); }
    [[nodiscard]] std::string operator/(const std::string& name) const { return (m_dir / name).string(); }

private:
    static inline int s_count = 0;
    std::filesystem::path m_dir;
};

struct CommandOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `runner ARGS` through the shell: `limit` is put before it ("ulimit -f
// 8" stands for a full disk: writes past 4 KB fail with EFBIG, as on a full
// device with ENOSPC), `stdoutTo` is where its standard output goes.
CommandOutcome RunRunner(const Scratch& scratch, const std::string& args, const std::string& limit,
                         const std::string& stdoutTo) {
    const std::string out = scratch / "stdout.txt";
    const std::string err = scratch / "stderr.txt";
    // SIGXFSZ ignored: the write fails instead of the process being killed.
    const std::string command = "cd '" + (scratch / "") + "' && trap '' XFSZ && " + limit +
                                (limit.empty() ? "" : " && ") +
                                "exec " RUNNER_BINARY_LAUNCHER "'" RUNNER_BINARY "' " + args + " > " +
                                (stdoutTo.empty() ? "'" + out + "'" : stdoutTo) + " 2> '" + err + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Contents(out), Contents(err)};
}

struct CommandFault {
    const char* name;
    // Files the case needs, made in the scratch folder before the run.
    void (*prepare)(const Scratch&);
    const char* args;
    const char* limit;
    const char* stdoutTo;
    int status;
    const char* message;
    // A file the run would write: made with known contents before, and
    // compared after (empty: the case writes no file).
    const char* kept;
};

void Nothing(const Scratch&) {}
void FolderAndFifo(const Scratch& s) {
    std::filesystem::create_directories(s / "folder");
    ::mkfifo((s / "fifo").c_str(), 0600);
}
void HugeFrameScript(const Scratch& s) {
    Put(s / "script.txt", "10 down 0.5 0.5\n1000000000000 up 0.5 0.5\n");
}
void TerminalEscapes(const Scratch& s) {
    Put(s / "script.txt", "10 down 0.5 0.5\n12 \x1b]0;owned\x07\x1b[2J 0.5 0.5\n");
}
void NulByte(const Scratch& s) {
    Put(s / "script.txt", std::string("10 down 0.5\0hidden 0.5\n", 24));
}
void LongLine(const Scratch& s) {
    Put(s / "script.txt", "10 down " + std::string(100000, 'x') + " 0.5\n");
}
void ScriptWithByteOrderMark(const Scratch& s) {
    Put(s / "script.txt", "\xEF\xBB\xBF"
                          "10 down 0.5 0.3\n20 up 0.5 0.3\n");
}
void TooManyRows(const Scratch& s) {
    std::string text;
    for (int i = 0; i < 50001; ++i)
        text += "....\n";
    Put(s / "level.txt", text + "0\n");
}
void TooManyLanes(const Scratch& s) {
    Put(s / "level.txt", std::string(1001, '.') + "\n0\n");
}

const CommandFault kCases[] = {
    // Outputs on a full disk or a device: the previous file stays.
    {"RecordingToADevice", Nothing, "--headless --bot --frames 60 --record /dev/full", "", "", 1,
     "cannot record: cannot write \"/dev/full\": it is a device, not a regular file", ""},
    {"RecordingOnAFullDisk", Nothing, "--headless --bot --seed 3 --frames 6000 --record kept.txt",
     "ulimit -f 8", "/dev/null", 1, "the recording is lost: cannot write \"kept.txt\": File too large",
     "kept.txt"},
    {"AuthoredTemplateOnAFullDisk", Nothing, "author LEVEL -o kept.json", "ulimit -f 8", "/dev/null", 3,
     "author: cannot write \"kept.json\": File too large", "kept.json"},
    {"PreviewOnAFullDisk", Nothing, "level preview LEVEL -o kept.png", "ulimit -f 8", "/dev/null", 3,
     "level: cannot write \"kept.png\": File too large", "kept.png"},
    {"ScreenshotOnAFullDisk", Nothing, "--headless --frames 3 --size 256x256 --screenshot-at 2:kept.png",
     "ulimit -f 8", "/dev/null", 1, "screenshot failed: cannot write \"kept.png\": File too large",
     "kept.png"},
    {"EventLogToAFullDevice", Nothing, "--headless --bot --frames 120", "", "/dev/full", 1,
     "the event log could not be written to standard output: No space left on device", ""},
    {"LevelCheckToAFullDevice", Nothing, "level check LEVEL", "", "/dev/full", 1,
     "runner: standard output could not be written", ""},
    // Special files where a file belongs: refused by name, a FIFO without waiting for a writer.
    {"InputScriptIsAFolder", FolderAndFifo, "--headless --input folder", "", "", 1,
     "cannot read the input script folder: is a directory, not a regular file", ""},
    {"InputScriptIsAFifo", FolderAndFifo, "--headless --input fifo", "", "", 1,
     "cannot read the input script fifo: is a FIFO, not a regular file", ""},
    {"InputScriptIsEndless", Nothing, "--headless --input /dev/zero", "", "", 1,
     "cannot read the input script /dev/zero: is a device, not a regular file", ""},
    {"LevelTextIsAFolder", FolderAndFifo, "--headless --level-text folder", "", "", 1,
     "cannot read the level text folder: is a directory, not a regular file", ""},
    {"CheckedLevelTextIsAFifo", FolderAndFifo, "level check fifo", "", "", 2,
     "cannot read the level text fifo: is a FIFO, not a regular file", ""},
    {"AuthoredLevelTextIsAFolder", FolderAndFifo, "author folder -o kept.json", "", "", 2,
     "cannot read the level text folder: is a directory, not a regular file", "kept.json"},
    // Stated limits.
    {"LevelTextWithTooManyRows", TooManyRows, "level check level.txt", "", "", 2,
     "the level text has 50002 lines; a level text may have at most 50000", ""},
    {"LevelTextWithTooManyLanes", TooManyLanes, "level check level.txt", "", "", 2,
     "the line has 1001 characters; a line may have at most 1000", ""},
    {"SecondsInfinite", Nothing, "--headless --seconds inf", "", "", 2,
     "--seconds needs a number of seconds from 1/60", ""},
    {"SecondsOutOfRange", Nothing, "--headless --seconds 1e300", "", "", 2,
     "--seconds needs a number of seconds from 1/60 to 86400", ""},
    {"SecondsBelowAFrame", Nothing, "--headless --seconds 1e-9", "", "", 2,
     "--seconds needs a number of seconds from 1/60", ""},
    {"NoFrames", Nothing, "--headless --frames 0", "", "", 2,
     "--frames needs a whole number of frames from 1 to 5184000", ""},
    {"CountTooLarge", Nothing, "level check --generated --count 100001", "", "", 2,
     "--count needs a number from 1 to 100000", ""},
    {"ScriptFrameTooLarge", HugeFrameScript, "--headless --input script.txt", "", "", 1,
     "script.txt:2: frame 1000000000000 is past the last frame a script may name (5184000", ""},
    // Bad input quoted safely.
    {"ScriptLineWithTerminalEscapes", TerminalEscapes, "--headless --input script.txt", "", "", 1,
     "script.txt:2: unknown action '\\x1B]0;owned\\x07\\x1B[2J' (down, move or up)", ""},
    {"ScriptLineWithANulByte", NulByte, "--headless --input script.txt", "", "", 1,
     "script.txt:1: bad x '0.5\\x00hidden'", ""},
    {"ScriptLineTooLong", LongLine, "--headless --input script.txt", "", "", 1,
     "script.txt:1: bad x "
     "'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...'",
     ""},
    {"ScriptWithAByteOrderMark", ScriptWithByteOrderMark, "--headless --input script.txt --frames 30", "", "",
     0, "", ""},
    // Requests that cannot be met are refused instead of skipped.
    {"ScreenshotAtFrameZero", Nothing, "--headless --screenshot-at 0:shot.png", "", "", 2,
     "frames count from 1; frame 0 is before the first frame is drawn", ""},
    {"ScreenshotPastTheEnd", Nothing, "--headless --frames 10 --screenshot-at 11:shot.png", "", "", 2,
     "--screenshot-at 11:shot.png is past the end of the run (10 frames)", ""},
    {"BotAndInputScript", ScriptWithByteOrderMark, "--headless --bot --input script.txt", "", "", 2,
     "--bot and --input both give the input; use one of them", ""},
};

class FaultTable : public ::testing::TestWithParam<CommandFault> {};

TEST_P(FaultTable, EndsWithItsMessageAndStatusAndKeepsThePreviousFile) {
    const CommandFault& c = GetParam();
    Scratch scratch;
    c.prepare(scratch);
    const std::string kept = *c.kept ? scratch / c.kept : "";
    const std::string previous = "the previous file, which must survive\n";
    if (!kept.empty()) Put(kept, previous);
    std::string args = c.args;
    if (const std::size_t at = args.find("LEVEL"); at != std::string::npos) args.replace(at, 5, kLevelText);

    const CommandOutcome run = RunRunner(scratch, args, c.limit, c.stdoutTo);
    SCOPED_TRACE(std::string(c.args) + "\nstderr: " + run.err.substr(0, 2000));
    EXPECT_EQ(run.status, c.status);
    // The level checker reports on standard output, everything else on standard error.
    EXPECT_THAT(run.err + run.out, HasSubstr(c.message));
    // Nothing of the input reaches the terminal raw, and nothing aborts.
    EXPECT_THAT(run.err, Not(HasSubstr("\x1b")));
    EXPECT_THAT(run.err, Not(HasSubstr("AddressSanitizer")));
    if (!kept.empty()) {
        EXPECT_EQ(Contents(kept), previous);
    }
    if (c.status == 0) {
        EXPECT_THAT(run.out, HasSubstr("\"errors\":0"));
    }
}

INSTANTIATE_TEST_SUITE_P(CommandLine, FaultTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CommandFault>& param) {
                             return param.param.name;
                         });

// A sprite the game loads at start is a folder: reported by name, and the
// game still starts (it aborted with std::bad_alloc before).
TEST(SpecialAssetFiles, ASpriteThatIsAFolderIsReportedAndTheGamePlaysOn) {
    AssetCopy copy;
    const std::string sprite = "Sprites/UI/Pill.png";
    std::filesystem::remove(copy.PathOf(sprite));
    std::filesystem::create_directories(copy.PathOf(sprite));
    const GameRun run = RunGame(copy.Root(), {"--frames", "30", "--level-text", kEventsLevel});
    SCOPED_TRACE(run.Describe());
    ASSERT_EQ(run.exitStatus, 0);
    ASSERT_FALSE(run.Errors().empty());
    EXPECT_THAT(run.Errors().front(), HasSubstr("Pill.png: is a directory, not a regular file"));
    EXPECT_GE(run.Count("game_started"), 1);
}

// The events of a run's JSON lines, up to and including frame `last`.
std::vector<nlohmann::json> EventsUpTo(const std::string& lines, std::uint64_t last) {
    std::vector<nlohmann::json> events;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.front() != '{') continue;
        nlohmann::json event = nlohmann::json::parse(line);
        if (event.value("event", "") != "summary" && event.value("frame", std::uint64_t{0}) <= last)
            events.push_back(event);
    }
    return events;
}

// Stopped by SIGTERM in the middle of a recorded run, the runner finishes
// its frame, prints its summary, exits with 128 + 15 and leaves a recording
// of whole lines that replays the same game.
TEST(StopSignal, ARecordingStoppedBySigtermIsWholeAndReplays) {
    Scratch scratch;
    const std::string recording = scratch / "recording.txt";
    Put(recording, "previous\n");
    const std::string out = scratch / "stdout.txt";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::freopen(out.c_str(), "w", stdout);
        std::freopen((scratch / "stderr.txt").c_str(), "w", stderr);
        ::execl("/bin/sh", "sh", "-c",
                ("exec " RUNNER_BINARY_LAUNCHER "'" RUNNER_BINARY
                 "' --headless --bot --seed 7 --frames 100000 --record '" +
                 recording + "'")
                    .c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Stopped once the game has played a while (a level started, food eaten).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (Contents(out).find("food_eaten") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The shell has exec'd the runner by now: the signal reaches it.
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string lines = Contents(out);
    SCOPED_TRACE(Contents(scratch / "stderr.txt"));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);

    const std::size_t summaryAt = lines.rfind("{\"event\":\"summary\"");
    ASSERT_NE(summaryAt, std::string::npos) << lines.substr(lines.size() > 500 ? lines.size() - 500 : 0);
    const std::uint64_t frames = nlohmann::json::parse(lines.substr(summaryAt))["frames"];
    ASSERT_GT(frames, 0u);
    ASSERT_LT(frames, 100000u) << "the run was not stopped";

    const std::string recorded = Contents(recording);
    ASSERT_NE(recorded, "previous\n");
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded.back(), '\n') << "the recording ends mid-line";
    const eng::InputScriptResult script = eng::ParseInputScript(recorded, "recording.txt");
    ASSERT_TRUE(script.ok) << script.error;

    const CommandOutcome replay = RunRunner(
        scratch, "--headless --seed 7 --frames " + std::to_string(frames) + " --input '" + recording + "'",
        "", "");
    ASSERT_EQ(replay.status, 0) << replay.err;
    const std::vector<nlohmann::json> played = EventsUpTo(lines, frames);
    const std::vector<nlohmann::json> replayed = EventsUpTo(replay.out, frames);
    ASSERT_GT(played.size(), 2u);
    EXPECT_EQ(replayed, played);
}

} // namespace
} // namespace reliability
