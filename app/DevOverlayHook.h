#pragma once
// Where the runner's frame loops meet the developer overlay: built into
// development builds (RUNNER_DEVTOOLS), nothing at all in release builds.

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace devtools {
class DevOverlay;
}

namespace app {

class DevOverlayHook {
public:
    // After the game has started. `window` null for a headless run.
    DevOverlayHook(SDL_Window* window, const std::string& tuningFile, bool startOpen);
    ~DevOverlayHook();
    DevOverlayHook(const DevOverlayHook&) = delete;
    DevOverlayHook& operator=(const DevOverlayHook&) = delete;

    // After each engine frame, before it is shown or saved. `drawn` false
    // for a frame that is not shown (headless frames without a screenshot).
    // The frame time graph shows the wall-clock time between two calls.
    void AfterFrame(bool drawn);

    // Whether the overlay is taking typed text (the game's keys wait then).
    [[nodiscard]] bool TakesTyping() const;

private:
    std::unique_ptr<devtools::DevOverlay> m_overlay;
    // Development builds only; release builds leave it unread.
    [[maybe_unused]] std::int64_t m_lastCall = 0;
};

} // namespace app
