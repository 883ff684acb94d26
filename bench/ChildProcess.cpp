/*
 * Starts a program, optionally with its output on pipes, and collects its exit status and resource
 * use. Start opens the pipes, spawns the child and keeps only the read ends, as stdio streams.
 * m_pid is positive only until the child has been waited for; Kill, Wait and the destructor go by
 * it.
 */
#include "bench/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace bench {
namespace {

// -1 marks an end that is not open; Close and Start test for it.
struct Pipe {
    int read = -1;
    int write = -1;
};

bool OpenPipe(Pipe& pipe, std::string* error) {
    int fds[2] = {-1, -1};
    // Close-on-exec keeps the pipe's own descriptors out of the started program; the copies that
    // dup2 makes on 1 and 2 do not inherit the flag.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        *error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    pipe.read = fds[0];
    pipe.write = fds[1];
    return true;
}

// Points `target` (1 or 2) of the child at the pipe's write end or at /dev/null.
void Redirect(posix_spawn_file_actions_t& actions, ChildProcess::Output how, const Pipe& pipe, int target) {
    // Any other setting adds no action, so the child shares the parent's stream.
    if (how == ChildProcess::Output::Pipe)
        posix_spawn_file_actions_adddup2(&actions, pipe.write, target);
    else if (how == ChildProcess::Output::Discard)
        posix_spawn_file_actions_addopen(&actions, target, "/dev/null", O_WRONLY, 0);
}

void Close(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

} // namespace

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::string& program,
                                                  const std::vector<std::string>& args, Output out,
                                                  Output err, std::string* error) {
    Pipe outPipe;
    Pipe errPipe;
    if (out == Output::Pipe && !OpenPipe(outPipe, error)) return nullptr;
    if (err == Output::Pipe && !OpenPipe(errPipe, error)) {
        Close(outPipe.read);
        Close(outPipe.write);
        return nullptr;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    Redirect(actions, out, outPipe, 1);
    Redirect(actions, err, errPipe, 2);
    pid_t pid = -1;
    // The program is taken as a path, without a search of PATH. The error number is the return
    // value, not errno.
    const int result = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held a write end, reading the pipe would never reach its end.
    Close(outPipe.write);
    Close(errPipe.write);
    if (result != 0) {
        Close(outPipe.read);
        Close(errPipe.read);
        *error = "cannot start " + program + ": " + std::strerror(result);
        return nullptr;
    }
    std::unique_ptr<ChildProcess> child(new ChildProcess());
    child->m_pid = pid;
    if (outPipe.read >= 0) child->m_stdout = ::fdopen(outPipe.read, "r");
    if (errPipe.read >= 0) child->m_stderr = ::fdopen(errPipe.read, "r");
    return child;
}

// Killing first keeps Wait from blocking on a child that is still running; waiting then leaves no
// zombie.
ChildProcess::~ChildProcess() {
    if (m_pid > 0) {
        Kill();
        Wait();
    }
    if (m_stdout) std::fclose(m_stdout);
    if (m_stderr) std::fclose(m_stderr);
}

void ChildProcess::Kill() {
    // The test matters: kill with -1 would signal every process the user may signal.
    if (m_pid > 0) ::kill(m_pid, SIGKILL);
}

// Gives the exit code, 128 plus the signal number (137 after SIGKILL, which is 9), or -1 if there
// is no child left to wait for. A child blocks once a pipe is full, so read its output before
// waiting.
int ChildProcess::Wait(rusage* usage) {
    if (m_pid <= 0) return -1;
    int status = 0;
    rusage ignored{};
    pid_t done = -1;
    do {
        done = ::wait4(m_pid, &status, 0, usage ? usage : &ignored);
    } while (done < 0 && errno == EINTR);
    // The system may reuse the number once the child is reaped, so it must not be signalled again.
    m_pid = -1;
    if (done < 0) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

} // namespace bench
