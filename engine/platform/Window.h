#pragma once
// An SDL window with an OpenGL context: OpenGL ES 3.0 first (what phones
// have), desktop GL 3.3 core only when ES is not available. The same class
// serves the headless host as a hidden window whose context renders into
// offscreen targets.

#include <glm/vec2.hpp>

#include <memory>
#include <string>

struct SDL_Window;

namespace eng {

struct WindowDesc {
    const char* title = "runner";
    int width = 540;
    int height = 960;
    bool resizable = true;
    // A hidden window is never shown; its context draws into render targets.
    bool hidden = false;
    bool vsync = true;
};

class Window {
public:
    // Opens the window and its context and loads the GL entry points.
    // Returns null and fills `error` when neither context kind can be made.
    [[nodiscard]] static std::unique_ptr<Window> Create(const WindowDesc& desc, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Size in pixels of the surface the context draws into (the screen size).
    [[nodiscard]] glm::ivec2 DrawableSize() const;
    void SwapBuffers();
    // Makes this window's context current on the calling thread.
    void MakeCurrent();
    // Leaves the calling thread with no current context, so that another
    // thread can make this one current.
    void ReleaseCurrent();

    [[nodiscard]] SDL_Window* Handle() const { return m_window; }
    [[nodiscard]] bool IsEs() const { return m_isEs; }
    [[nodiscard]] const std::string& RendererName() const { return m_rendererName; }
    [[nodiscard]] bool VsyncActive() const { return m_vsync; }

private:
    Window() = default;

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_isEs = true;
    bool m_vsync = false;
    std::string m_rendererName;
};

} // namespace eng
