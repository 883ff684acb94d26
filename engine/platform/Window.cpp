/*
 * Opens the SDL window together with its GL context and hands both over as one owned object.
 * Creation walks a short table of context kinds and keeps the first one that passes window
 * creation, context creation and entry point loading; a failed round frees what it made and adds
 * its reason to a shared error text. The later calls work on the stored window and context, which
 * the destructor gives back.
 */
#include "engine/platform/Window.h"

#include "engine/render/GlFunctions.h"

#include <SDL.h>

namespace eng {

namespace {

struct ContextKind {
    int profile = 0;
    int major = 0;
    int minor = 0;
    bool isEs = true;
};

// Order is preference: Create stops at the first entry that works. The failure text is chosen by
// isEs alone, so a further desktop entry would also be reported as "GL 3.3".
constexpr ContextKind kContextKinds[] = {
    {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true},
    {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false},
};

void* GetProc(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

} // namespace

std::unique_ptr<Window> Window::Create(const WindowDesc& desc, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error != nullptr) *error = std::string("SDL video init failed: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window());
    std::string failures;
    for (const ContextKind& kind : kContextKinds) {
        // SDL reads these attributes when it creates the window and the context, so they are set
        // before both, and reset so that nothing carries over from the previous round.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kind.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kind.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kind.minor);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
        flags |= desc.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
        if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
        SDL_Window* sdlWindow = SDL_CreateWindow(desc.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                                 desc.width, desc.height, flags);
        if (sdlWindow == nullptr) {
            failures += std::string(" window: ") + SDL_GetError() + ";";
            continue;
        }
        SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
        if (context == nullptr) {
            failures += std::string(kind.isEs ? " ES 3.0: " : " GL 3.3: ") + SDL_GetError() + ";";
            SDL_DestroyWindow(sdlWindow);
            continue;
        }
        const char* missing = "";
        // SDL_GL_CreateContext leaves the new context current, which the entry point lookup and
        // the glGetString call below rely on.
        if (!LoadGlFunctions(&GetProc, kind.isEs, &missing)) {
            failures += std::string(" missing entry point ") + missing + ";";
            SDL_GL_DeleteContext(context);
            SDL_DestroyWindow(sdlWindow);
            continue;
        }
        // The members are filled only once every step has passed; until then the locals own the
        // handles and each failing branch frees them itself.
        window->m_window = sdlWindow;
        window->m_context = context;
        window->m_isEs = kind.isEs;
        // Under some X servers the swap interval cannot be set; that only
        // means frames are not paced by the display.
        window->m_vsync = desc.vsync && SDL_GL_SetSwapInterval(1) == 0;
        // Interval 0 is set outright instead of relying on the driver's default.
        if (!desc.vsync) SDL_GL_SetSwapInterval(0);
        const GLubyte* name = glGetString(GL_RENDERER);
        window->m_rendererName = name != nullptr ? reinterpret_cast<const char*>(name) : "unknown";
        return window;
    }
    // Reads like "no OpenGL context could be created: ES 3.0: reason; GL 3.3: reason;".
    if (error != nullptr) *error = "no OpenGL context could be created:" + failures;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
}

Window::~Window() {
    // The context goes before the window it was made for.
    if (m_context != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    if (m_window != nullptr) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// With high DPI this can exceed the size asked for: a 540x960 window at scale 2 has a 1080x1920
// surface.
glm::ivec2 Window::DrawableSize() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return {w, h};
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(m_window);
}

void Window::MakeCurrent() {
    SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context));
}

// A context can be current on one thread at a time, so the old thread calls this before the new
// one calls MakeCurrent.
void Window::ReleaseCurrent() {
    SDL_GL_MakeCurrent(m_window, nullptr);
}

} // namespace eng
