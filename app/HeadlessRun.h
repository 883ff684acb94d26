#pragma once
// `runner --headless`: the real game at exact 1/60 s steps, as fast as the
// machine allows, with the event log on stdout.

#include "app/RunnerOptions.h"

namespace app {

// Returns the process exit status: 0 unless the run could not start.
int RunHeadless(const RunnerOptions& options);

} // namespace app
