#pragma once
// One presented frame of the window loops (desktop and browser): the game
// steps that fell due since the last one, of which only the last is drawn.

#include <functional>

namespace eng {
class Engine;
class WindowHost;
} // namespace eng

namespace app {

// Runs `steps` game steps of 1/60 s into the window's frame; `afterStep`
// (may be empty) runs after each of them, and returning false stops the
// frame there. False when it did.
[[nodiscard]] bool RunSteppedFrame(eng::Engine& engine, eng::WindowHost& host, int steps,
                                   const std::function<bool()>& afterStep);

} // namespace app
