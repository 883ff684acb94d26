#pragma once
// Engine log: info / warning / error lines to stderr, plus a sink that tests
// and the headless runner read. Configuration values (keys) never go here.

#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void Info(const std::string& message);
    static void Warning(const std::string& message);
    static void Error(const std::string& message);
    static void Write(LogLevel level, const std::string& message);

    // Adds a sink; returns an id for RemoveSink. Sinks run in the order added.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Whether lines are echoed to stderr (on by default; quiet for tools that print JSON).
    static void SetEchoToStderr(bool echo);
    static void SetMinimumEchoLevel(LogLevel level);

    // Counts of lines written since start, by level.
    static long Count(LogLevel level);
};

// Collects every line written while it lives; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level = LogLevel::Info;
        std::string text;
    };
    [[nodiscard]] const std::vector<Line>& Lines() const { return m_lines; }
    [[nodiscard]] int CountOf(LogLevel level) const;
    [[nodiscard]] bool Contains(const std::string& fragment) const;
    [[nodiscard]] bool Contains(LogLevel level, const std::string& fragment) const;
    void Clear() { m_lines.clear(); }

private:
    std::vector<Line> m_lines;
    int m_sinkId = -1;
};

} // namespace eng
