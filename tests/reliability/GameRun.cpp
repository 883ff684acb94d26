/*
 * Runs the headless runner inside the test process and turns what it prints into data a test can
 * query. RunGame parses the options, points the shared resource state at the given assets, and
 * holds stdout and stderr in two Capture objects while the run lasts. Once both are finished, the
 * stdout text is split into JSON events, which the GameRun queries then search. Because file
 * descriptors and resources belong to the whole process, runs must not overlap.
 */
#include "GameRun.h"

#include "app/HeadlessRun.h"
#include "app/RunnerOptions.h"
#include "engine/core/Resources.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace reliability {
namespace {

// Sends a file descriptor's output into a pipe while it lives. stderr is
// also passed through to the real stderr as it arrives, so a sanitizer
// report that ends the process is still seen.
class Capture {
public:
    Capture(int fd, bool passThrough) : m_fd(fd) {
        // Text still buffered from before the capture goes to the old destination, not into the
        // pipe.
        std::fflush(nullptr);
        int ends[2] = {-1, -1};
        if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
        m_saved = ::dup(fd);
        ::dup2(ends[1], fd);
        ::close(ends[1]);
        // A separate thread drains the pipe during the run; otherwise a writer would block once
        // the pipe was full.
        m_reader = std::thread([this, readEnd = ends[0], passThrough] {
            char buffer[4096];
            ssize_t got = 0;
            while ((got = ::read(readEnd, buffer, sizeof buffer)) > 0) {
                m_text.append(buffer, static_cast<std::size_t>(got));
                if (passThrough) (void)!::write(m_saved, buffer, static_cast<std::size_t>(got));
            }
            ::close(readEnd);
        });
    }
    ~Capture() { Finish(); }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    // Joining the reader is what makes m_text safe to return. Setting m_saved to -1 turns later
    // calls, including the destructor's, into plain reads of the text.
    const std::string& Finish() {
        if (m_saved >= 0) {
            // Must come before the descriptor is restored, or buffered output would miss the
            // capture.
            std::fflush(nullptr);
            ::dup2(m_saved, m_fd); // closes the pipe's last write end: the reader ends
            m_reader.join();
            ::close(m_saved);
            m_saved = -1;
        }
        return m_text;
    }

private:
    int m_fd = -1;
    int m_saved = -1;
    std::string m_text;
    std::thread m_reader;
};

} // namespace

int GameRun::Count(const std::string& event) const {
    int n = 0;
    for (const auto& e : events)
        if (e.value("event", "") == event) ++n;
    return n;
}

std::vector<std::string> GameRun::Errors() const {
    std::vector<std::string> out;
    for (const auto& e : events)
        if (e.value("event", "") == "error") out.push_back(e.value("message", ""));
    return out;
}

nlohmann::json GameRun::Summary() const {
    // Looks only at the last event, so a summary followed by another event also gives null.
    if (events.empty() || events.back().value("event", "") != "summary") return nullptr;
    return events.back();
}

std::string GameRun::Describe() const {
    std::ostringstream out;
    out << "exit status " << exitStatus << ", " << Errors().size() << " errors";
    for (const auto& e : Errors())
        out << "\n  error: " << e;
    out << "\n  stderr: " << stderrText;
    return out.str();
}

GameRun RunGame(const std::string& assetsRoot, const std::vector<std::string>& args) {
    std::vector<std::string> all{"--headless"};
    all.insert(all.end(), args.begin(), args.end());
    // Bad options throw here, before the cache, root or descriptors are touched.
    const app::ParseResult parsed = app::ParseRunnerOptions(all);
    if (!parsed.ok) throw std::invalid_argument("bad runner options: " + parsed.error);

    eng::Resources::ClearCache();
    eng::Resources::SetRoot(assetsRoot);
    GameRun run;
    std::string out;
    {
        Capture err(STDERR_FILENO, true);
        Capture stdoutCapture(STDOUT_FILENO, false);
        run.exitStatus = app::RunHeadless(parsed.options);
        out = stdoutCapture.Finish();
        run.stderrText = err.Finish();
    }
    // Keeps assets loaded from this root from being reused by later code in the process.
    eng::Resources::ClearCache();

    std::istringstream lines(out);
    std::string line;
    // Lines that do not start with '{' are skipped as ordinary text.
    while (std::getline(lines, line))
        if (!line.empty() && line.front() == '{')
            run.events.push_back(nlohmann::json::parse(line, nullptr, false));
    return run;
}

} // namespace reliability
