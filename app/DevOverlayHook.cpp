/*
 * Owns the developer overlay and passes it each finished frame with its size, target and duration.
 * If there is no game manager or the overlay cannot start, the pointer stays null and the later
 * calls do nothing. Release builds compile the same interface with empty bodies, so callers need
 * no conditions of their own.
 */
#include "app/DevOverlayHook.h"

#if RUNNER_DEVTOOLS
#include "app/GameStart.h"
#include "devtools/DevOverlay.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"

#include <chrono>
#else
// Release builds: nothing to hold.
namespace devtools {
// The unique_ptr destructor needs a complete type, so an empty class is defined here.
class DevOverlay {};
} // namespace devtools
#endif

namespace app {

#if RUNNER_DEVTOOLS

DevOverlayHook::DevOverlayHook(SDL_Window* window, const std::string& tuningFile, bool startOpen) {
    Game::GameManager* manager = FindGameManager();
    if (!manager) return;
    try {
        m_overlay = std::make_unique<devtools::DevOverlay>(
            *manager, devtools::DevOverlaySetup{window, tuningFile, startOpen});
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("the developer overlay could not start: ") + e.what());
    }
}

void DevOverlayHook::AfterFrame(bool drawn) {
    if (!m_overlay) return;
    const std::int64_t now = std::chrono::steady_clock::now().time_since_epoch().count();
    // Zero marks the first call, which has no earlier one to measure from and reports a sixtieth
    // of a second.
    const double frameSeconds =
        m_lastCall == 0
            ? 1.0 / 60.0
            : std::chrono::duration<double>(std::chrono::steady_clock::duration(now - m_lastCall)).count();
    m_lastCall = now;
    auto* render = eng::Engine::Get().FindSystem<eng::RenderSystem>();
    const bool hasOutput = render && render->HasOutput();
    // Frames not drawn still build the panels: Dear ImGui sizes a new window over its first frames.
    const glm::ivec2 size = hasOutput ? render->OutputSize() : eng::Screen::Size();
    m_overlay->AfterFrame(frameSeconds, hasOutput ? render->OutputFramebuffer() : 0, size.x, size.y,
                          drawn && hasOutput);
}

bool DevOverlayHook::TakesTyping() const {
    return m_overlay && m_overlay->TakesTyping();
}

#else

DevOverlayHook::DevOverlayHook(SDL_Window*, const std::string&, bool) {}
void DevOverlayHook::AfterFrame(bool) {}
bool DevOverlayHook::TakesTyping() const {
    return false;
}

#endif

// Defined here because the header only forward-declares DevOverlay.
DevOverlayHook::~DevOverlayHook() = default;

} // namespace app
