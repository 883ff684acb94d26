#pragma once
// Runs the runner binary headless and reads back its event lines.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace e2e {

struct RunResult {
    int exitStatus = -1;
    std::vector<nlohmann::json> events; // every JSON line of stdout, in order
    std::string stdoutText;
    std::string stderrText;

    [[nodiscard]] std::vector<nlohmann::json> Named(const std::string& event) const;
    [[nodiscard]] const nlohmann::json& Summary() const;
    // The event names in order, for compact comparisons.
    [[nodiscard]] std::vector<std::string> Names() const;
};

// Runs `runner --headless <args>`; a fresh temporary folder holds any files.
RunResult RunHeadless(const std::vector<std::string>& args);
// Runs `runner <args>` (a designer command, say).
RunResult RunRunner(const std::vector<std::string>& args);
// Whether the runner runs through an emulator here (a cross build); its own
// child runners could not be started then.
bool RunnerIsEmulated();

// A file in the test's temporary folder.
std::string TempFile(const std::string& name);
void WriteFile(const std::string& path, const std::string& text);

} // namespace e2e
