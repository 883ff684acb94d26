#pragma once
// Runs the real headless runner in this process (app::RunHeadless, the code
// behind `runner --headless`) over a given assets folder, and reads back what
// a player of the command line sees: the exit status, the JSON event lines
// and stderr.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace reliability {

struct GameRun {
    int exitStatus = -1;
    // Every JSON line of stdout, in order.
    std::vector<nlohmann::json> events;
    std::string stderrText;

    [[nodiscard]] int Count(const std::string& event) const;
    // The "message" of every error event.
    [[nodiscard]] std::vector<std::string> Errors() const;
    // The summary line, or null when the run did not get that far.
    [[nodiscard]] nlohmann::json Summary() const;
    // For failure messages: the exit status, the error lines and stderr.
    [[nodiscard]] std::string Describe() const;
};

// The test level and the recorded steering (into lane 2) that the fault runs play.
inline const std::string kEventsLevel = std::string(RUNNER_TEST_DIR) + "/data/events.txt";
inline const std::string kLane2Input = std::string(RUNNER_TEST_DIR) + "/data/lane2.input";

// `args` are the runner's options after --headless ("--frames", "90", ...).
// The resource cache is cleared first, so each run loads its own files.
[[nodiscard]] GameRun RunGame(const std::string& assetsRoot, const std::vector<std::string>& args);

} // namespace reliability
