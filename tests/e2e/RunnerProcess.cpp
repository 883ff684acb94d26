/*
 * Starts the runner through a shell, collects both output streams and the exit status, and turns
 * the JSON lines of stdout into events that tests can query. Headless runs only put --headless in
 * front of the arguments and take the same path as other commands. Files, the captured stderr
 * included, live in one folder per test process, so a name used again means the same file.
 */
#include "RunnerProcess.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

std::vector<nlohmann::json> RunResult::Named(const std::string& event) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : events)
        if (e.value("event", "") == event) out.push_back(e);
    return out;
}

const nlohmann::json& RunResult::Summary() const {
    // Static, so that a reference can be returned when the last event is not a summary. Otherwise
    // the reference points into events and is valid only as long as this result.
    static const nlohmann::json none;
    return events.empty() || events.back().value("event", "") != "summary" ? none : events.back();
}

std::vector<std::string> RunResult::Names() const {
    std::vector<std::string> out;
    for (const auto& e : events)
        out.push_back(e.value("event", ""));
    return out;
}

std::string TempFile(const std::string& name) {
    // Made once, on the first call. The process id in the name keeps test processes running at the
    // same time apart.
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("runner_e2e_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return (dir / name).string();
}

void WriteFile(const std::string& path, const std::string& text) {
    // The unnamed stream closes at the end of this statement, so the text is written out before a
    // runner opens the file.
    std::ofstream(path, std::ios::binary) << text;
}

RunResult RunHeadless(const std::vector<std::string>& args) {
    std::vector<std::string> all{"--headless"};
    all.insert(all.end(), args.begin(), args.end());
    return RunRunner(all);
}

bool RunnerIsEmulated() {
    return std::string(RUNNER_BINARY_LAUNCHER).find_first_not_of(' ') != std::string::npos;
}

RunResult RunRunner(const std::vector<std::string>& args) {
    std::string command = RUNNER_BINARY_LAUNCHER "'" RUNNER_BINARY "'";
    for (const auto& a : args)
        command += " '" + a + "'";
    const std::string errFile = TempFile("stderr.txt");
    command += " 2> '" + errFile + "'";
    RunResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    std::string line;
    char buffer[4096];
    // A line longer than the buffer arrives in pieces, so it is gathered until its newline comes.
    // Text after the last newline reaches stdoutText but never becomes an event.
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        line += buffer;
        result.stdoutText += buffer;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            if (!line.empty() && line.front() == '{')
                result.events.push_back(nlohmann::json::parse(line, nullptr, false));
            line.clear();
        }
    }
    const int status = ::pclose(pipe);
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile);
    std::stringstream s;
    s << err.rdbuf();
    result.stderrText = s.str();
    return result;
}

} // namespace e2e
