/*
 * Passes each message to stderr and to the registered callbacks, and tallies it by level. Info,
 * Warning and Error all go through Write, which counts, echoes and copies the callbacks under one
 * mutex, then calls the copies after releasing it. The remaining Log functions read or change the
 * same shared state under that mutex. LogCapture is one such callback with a lifetime: it
 * registers in its constructor, gathers lines and unregisters in its destructor.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace eng {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool echo = true;
    LogLevel minimumEcho = LogLevel::Info;
    // Indexed by the numeric value of LogLevel, so a new level needs another slot here and a case
    // in Prefix.
    long counts[3] = {0, 0, 0};
};

LogState& SharedLogState() {
    // Built on first use, so code that logs during static initialisation finds it ready.
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "[info] ";
    case LogLevel::Warning:
        return "[warning] ";
    case LogLevel::Error:
        return "[error] ";
    }
    return "";
}

} // namespace

void Log::Info(const std::string& message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(const std::string& message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(const std::string& message) {
    Write(LogLevel::Error, message);
}

void Log::Write(LogLevel level, const std::string& message) {
    std::vector<Sink> sinks;
    {
        auto& s = SharedLogState();
        std::lock_guard lock(s.mutex);
        // Counted before the echo test, so Count includes lines that the echo settings keep off
        // stderr.
        s.counts[static_cast<int>(level)]++;
        if (s.echo && level >= s.minimumEcho) std::fprintf(stderr, "%s%s\n", Prefix(level), message.c_str());
        sinks.reserve(s.sinks.size());
        for (auto& [id, sink] : s.sinks)
            sinks.push_back(sink);
    }
    // Sinks run outside the lock so that a sink may log or remove itself.
    for (auto& sink : sinks)
        sink(level, message);
}

int Log::AddSink(Sink sink) {
    auto& s = SharedLogState();
    std::lock_guard lock(s.mutex);
    // Ids start at 1 and are not reused, so removing an old id cannot hit a newer sink.
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& s = SharedLogState();
    std::lock_guard lock(s.mutex);
    // An id that is not in the list removes nothing.
    std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetEchoToStderr(bool echo) {
    auto& s = SharedLogState();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

void Log::SetMinimumEchoLevel(LogLevel level) {
    auto& s = SharedLogState();
    std::lock_guard lock(s.mutex);
    s.minimumEcho = level;
}

long Log::Count(LogLevel level) {
    auto& s = SharedLogState();
    std::lock_guard lock(s.mutex);
    return s.counts[static_cast<int>(level)];
}

LogCapture::LogCapture() {
    // The callback holds this object's address, so the object must stay where it is until the
    // destructor removes the sink; copying is deleted for that reason.
    m_sinkId = Log::AddSink([this](LogLevel level, const std::string& text) {
        m_lines.push_back({level, text});
    });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(m_sinkId);
}

int LogCapture::CountOf(LogLevel level) const {
    int n = 0;
    for (const auto& line : m_lines)
        n += line.level == level ? 1 : 0;
    return n;
}

bool LogCapture::Contains(const std::string& fragment) const {
    for (const auto& line : m_lines)
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, const std::string& fragment) const {
    for (const auto& line : m_lines)
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    return false;
}

} // namespace eng
