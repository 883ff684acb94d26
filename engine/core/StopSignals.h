#pragma once
// SIGINT, SIGTERM and SIGHUP as a request to stop: the handler only notes
// the signal, the run loop finishes its frame, closes its files and exits
// with 128 + the signal number, as a shell reports a process ended by it.

namespace eng {

// Installs the handlers (again after a library installed its own).
void InstallStopSignalHandlers();
// The signal that asked to stop, or 0.
[[nodiscard]] int StopSignalReceived();
// 128 + the signal received.
[[nodiscard]] int StopSignalExitStatus();
// Forgets a received signal (tests that run several loops in one process).
void ClearStopSignal();

} // namespace eng
