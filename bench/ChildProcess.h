#pragma once
// A program started by a benchmark, with its output read through pipes and
// its resource use collected when it ends.

#include <sys/resource.h>
#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace bench {

class ChildProcess {
public:
    enum class Output { Inherit, Pipe, Discard };

    // Starts `program` with `args` (not counting the program itself) and the
    // benchmark's environment. Null with `error` when it cannot be started.
    [[nodiscard]] static std::unique_ptr<ChildProcess> Start(const std::string& program,
                                                             const std::vector<std::string>& args, Output out,
                                                             Output err, std::string* error);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    [[nodiscard]] pid_t Pid() const { return m_pid; }
    // The piped output streams (null when not piped).
    [[nodiscard]] std::FILE* Stdout() const { return m_stdout; }
    [[nodiscard]] std::FILE* Stderr() const { return m_stderr; }

    // Stops it at once (SIGKILL: SDL turns SIGTERM into a quit event that a
    // headless run may never read).
    void Kill();
    // Waits for the end; the exit code, or 128 + signal. `usage` receives
    // what the process used (peak memory in ru_maxrss, KiB).
    int Wait(rusage* usage = nullptr);

private:
    ChildProcess() = default;
    pid_t m_pid = -1;
    std::FILE* m_stdout = nullptr;
    std::FILE* m_stderr = nullptr;
};

} // namespace bench
