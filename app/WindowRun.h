#pragma once
// `runner`: the game in a window. Mouse drags steer as a finger would;
// closing the window quits; losing focus pauses.

#include "app/RunnerOptions.h"

namespace app {

int RunWindow(const RunnerOptions& options);

} // namespace app
