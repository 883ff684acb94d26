#pragma once
// Standard output that could not be written (a full disk, a closed pipe)
// is a failure of the command: what it printed is lost.

namespace eng {

// Flushes standard output (C and C++ streams). Returns `status`, or 1 with a
// message on standard error when output was lost and `status` was 0 (a
// command that failed has reported its own error).
[[nodiscard]] int FinishStandardOutput(int status);

} // namespace eng
