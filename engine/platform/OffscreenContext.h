#pragma once
// A GL context without anything on screen, for headless runs and tests.
// It asks SDL for its offscreen video driver (EGL on Mesa's software
// renderer) unless SDL_VIDEODRIVER names another one, so it needs no
// display server.

#include "engine/platform/Window.h"

#include <memory>
#include <string>

namespace eng {

class OffscreenContext {
public:
    [[nodiscard]] static std::unique_ptr<OffscreenContext> Create(std::string* error);

    // One context for the whole process, made on first use and kept until
    // the process ends: GL drivers leave memory behind when a context and
    // their library are torn down, which leak checkers would report. Null
    // (with `error` filled) when no context can be made.
    [[nodiscard]] static OffscreenContext* Shared(std::string* error);
    // Call last on a thread of its own that made the shared context: it is
    // left current nowhere (another thread can take it) and SDL's data for
    // the thread is freed, as SDL frees it only for threads it started.
    static void LeaveThread();

    [[nodiscard]] Window& GetWindow() { return *m_window; }
    [[nodiscard]] const std::string& RendererName() const { return m_window->RendererName(); }

private:
    explicit OffscreenContext(std::unique_ptr<Window> window) : m_window(std::move(window)) {}
    std::unique_ptr<Window> m_window;
};

} // namespace eng
