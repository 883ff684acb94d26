#pragma once
// The window side of a windowed run: keeps the game's screen size and the
// render output on the window's drawable surface, feeds the window's
// events to input polling, saves a screenshot when F12 is pressed, and
// shows each frame.

#include "engine/platform/Window.h"

#include <memory>
#include <string>

namespace eng {

class SdlInputSource;

class WindowHost {
public:
    [[nodiscard]] static std::unique_ptr<WindowHost> Create(const WindowDesc& desc, std::string* error);
    ~WindowHost();

    // Before Engine::RunFrame (the engine must exist): screen size, render
    // output and the input source.
    void PrepareFrame();
    // After Engine::RunFrame: the F12 screenshot, then the swap.
    void PresentFrame();

    [[nodiscard]] Window& GetWindow() { return *m_window; }
    // Where F12 screenshots go ("screenshot-<n>.png" in the working folder
    // by default, n the first number with no such file yet, so that no
    // picture replaces another).
    void SetScreenshotPrefix(std::string prefix) { m_prefix = std::move(prefix); }
    // Saves what the window shows now.
    [[nodiscard]] bool SaveScreenshot(const std::string& path, std::string* error);

private:
    WindowHost() = default;
    std::unique_ptr<Window> m_window;
    std::shared_ptr<SdlInputSource> m_input;
    std::string m_prefix = "screenshot-";
    int m_shots = 0;
};

} // namespace eng
