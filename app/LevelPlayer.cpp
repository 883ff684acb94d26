/*
 * Plays one level by starting this same executable again as a headless child and reading the JSON
 * event lines it prints. PlayLevelInGame chooses the arguments, RunChild starts the child and
 * gathers the first level's events, and ReadOutcome folds them into the result. When lanes are
 * given, two children run in turn: the first records the bot's input into a temporary folder, the
 * second replays that file. The folder has to outlive both runs, because the recording is the only
 * thing passed from one to the other.
 */
#include "app/LevelPlayer.h"

#include "game/designer/Winnability.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the child gets
// the same environment.
extern char** environ;

namespace app {
namespace {

// An empty error means the child exited with status 0. Each failure returns before the output is
// parsed, so a run with an error has no events.
struct ChildRun {
    std::string error;
    // The event lines of the first level, up to and including its end.
    std::vector<nlohmann::json> events;
};

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs this runner with `args`, its stdout read through a pipe and its
// stderr kept in `errFile` for the report.
ChildRun RunChild(const std::vector<std::string>& args, const std::filesystem::path& errFile) {
    ChildRun run;
    std::error_code ec;
    // The Linux link to the running executable, so the child is this very program whatever the
    // working directory or PATH.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        run.error = "cannot find the runner's own executable: " + ec.message();
        return run;
    }
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        run.error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child performs these in the order they were added: stdout must become the pipe before
    // the pipe's own descriptors are closed.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    // Truncated by each run, so a replay's stderr replaces that of the recording run.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<std::string> argv{self.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    // Collected only once argv is complete: adding a string later could move the others and leave
    // these pointers dangling. The list must end with a null.
    std::vector<char*> pointers;
    for (std::string& a : argv)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, self.c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        // posix_spawn returns its error number, so the text comes from that and not from errno.
        run.error = std::string("cannot start the game: ") + std::strerror(spawned);
        return run;
    }
    std::string out;
    char buffer[4096];
    // Reads until end of file, which comes only when no write end is open; that is why the parent
    // closed its own above. Waiting for the child before reading could hang, with the child
    // blocked on a full pipe.
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string err = ReadFile(errFile);
        // Keeps the end of a long report: of 1000 characters, the last 400 after "...".
        if (err.size() > 400) err = "..." + err.substr(err.size() - 400);
        run.error = (WIFEXITED(status) ? "the game exited with status " + std::to_string(WEXITSTATUS(status))
                                       : std::string("the game was stopped by a signal")) +
                    (err.empty() ? "" : ": " + err);
        return run;
    }
    std::istringstream lines(out);
    std::string line;
    int loads = 0;
    while (std::getline(lines, line)) {
        if (line.empty() || line.front() != '{') continue;
        nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        if (event.is_discarded()) continue;
        const std::string name = event.value("event", "");
        // A second load means the next level has begun, so it is left out. The end of the level or
        // a crash is kept, and then reading stops.
        if (name == "level_loaded" && ++loads > 1) break;
        run.events.push_back(event);
        if (name == "level_completed" || name == "crashed") break;
    }
    return run;
}

// The outcome of the first level from its events.
void ReadOutcome(const ChildRun& run, Game::PlayedRun& played) {
    // Compared with the crash's frame: a hit and a crash both at frame 310 blame the bystander, a
    // crash at 312 does not.
    std::int64_t lastHitFrame = -1;
    for (const nlohmann::json& e : run.events) {
        const std::string name = e.value("event", "");
        const std::int64_t frame = e.value("frame", std::int64_t{-1});
        // The last event that carries a count decides it.
        if (e.contains("segments") && e["segments"].is_number_integer())
            played.segments = e["segments"].get<std::int64_t>();
        if (name == "food_eaten") ++played.foodEaten;
        if (name == "bystander_hit") {
            ++played.bystandersHit;
            lastHitFrame = frame;
        }
        if (name == "level_completed") played.won = true;
        if (name == "crashed") {
            played.crashed = true;
            // A bystander that crashes the character is reported in the same frame, just before.
            played.crashedByBystander = lastHitFrame == frame;
            if (e.contains("box_z") && e["box_z"].is_number()) played.crashZ = e["box_z"].get<double>();
        }
    }
}

// The frame numbers differ by nothing between a run and its replay; the events must be equal.
bool SameEvents(const ChildRun& a, const ChildRun& b) {
    return a.events == b.events;
}

// Writes the form --bot-lanes reads, where lanes count from 1: kOnAxis, 0, 2 becomes "a,1,3", and
// the parser takes the 1 off again.
std::string LaneList(const std::vector<int>& lanes) {
    std::string text;
    for (const int lane : lanes) {
        if (!text.empty()) text += ',';
        text += lane == Game::kOnAxis ? std::string("a") : std::to_string(lane + 1);
    }
    return text;
}

// A private folder for the runs' files, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "runner_verify_XXXXXX").string();
        // mkdtemp writes the real name over the X's in place. On failure the path stays empty,
        // which the caller tests.
        if (::mkdtemp(pattern.data())) m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    // A second copy would remove the folder while the first still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    [[nodiscard]] const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace

Game::PlayedRun PlayLevelInGame(const Game::PlayRequest& request) {
    Game::PlayedRun played;
    const TempFolder folder;
    if (folder.Path().empty()) {
        played.error = "cannot make a temporary folder";
        return played;
    }
    // Shared by both runs. The explicit frame count also keeps the replay from ending 240 frames
    // after its script's last event, the default for a scripted run.
    std::vector<std::string> common{"--headless", "--frames", std::to_string(request.frames)};
    if (request.levelTextFile.empty()) {
        common.insert(common.end(), {"--seed", std::to_string(request.seed), "--level",
                                     std::to_string(request.levelNumber)});
    } else {
        std::error_code ec;
        const std::string levelText = std::filesystem::absolute(request.levelTextFile, ec).string();
        // A level text is played with the fixed seed 1; the request's seed and level number are
        // not used.
        common.insert(common.end(), {"--seed", "1", "--level-text", levelText});
    }
    const std::filesystem::path errFile = folder.Path() / "stderr.txt";
    if (request.lanes.empty()) {
        const ChildRun run = RunChild(common, errFile);
        played.error = run.error;
        ReadOutcome(run, played);
        return played;
    }
    const std::filesystem::path script = folder.Path() / "best-run.txt";
    std::vector<std::string> args = common;
    args.insert(args.end(), {"--bot-lanes", LaneList(request.lanes), "--record", script.string()});
    const ChildRun recorded = RunChild(args, errFile);
    if (!recorded.error.empty()) {
        played.error = recorded.error;
        return played;
    }
    // Read before the replay, so the caller has the script even if the replay fails, and before
    // the folder goes.
    played.script = ReadFile(script);
    args = common;
    args.insert(args.end(), {"--input", script.string()});
    const ChildRun replayed = RunChild(args, errFile);
    played.error = replayed.error;
    ReadOutcome(replayed, played);
    // A failed replay has no events, so it differs from a recording that had some.
    played.replayedTheSame = SameEvents(recorded, replayed);
    return played;
}

} // namespace app
