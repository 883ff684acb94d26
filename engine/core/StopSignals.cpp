/*
 * Keeps the first stop signal in one flag, the only state the handler touches, for other code to
 * poll.
 */
#include "engine/core/StopSignals.h"

#include <csignal>
#include <initializer_list>

namespace eng {
namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void NoteStopSignal(int signal) {
    // A later signal does not replace the first: SIGINT (2) followed by SIGTERM still gives exit
    // status 130.
    if (g_signal == 0) g_signal = signal;
}

} // namespace

void InstallStopSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls that can be restarted resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

int StopSignalReceived() {
    return static_cast<int>(g_signal);
}

int StopSignalExitStatus() {
    return 128 + StopSignalReceived();
}

void ClearStopSignal() {
    g_signal = 0;
}

} // namespace eng
