/*
 * Makes a hidden window for its GL context and shares one instance across the process, moving it
 * between threads by making it current and releasing it.
 */
#include "engine/platform/OffscreenContext.h"

#include <SDL.h>

#include <cstdlib>

namespace eng {

std::unique_ptr<OffscreenContext> OffscreenContext::Create(std::string* error) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // SDL reads the hint when video starts, so it is set before the window is made.
    if (driver == nullptr || driver[0] == '\0') SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    WindowDesc desc;
    desc.title = "runner (offscreen)";
    desc.width = 16;
    desc.height = 16;
    desc.resizable = false;
    desc.hidden = true;
    desc.vsync = false;
    std::unique_ptr<Window> window = Window::Create(desc, error);
    if (window == nullptr) return nullptr;
    return std::unique_ptr<OffscreenContext>(new OffscreenContext(std::move(window)));
}

OffscreenContext* OffscreenContext::Shared(std::string* error) {
    static OffscreenContext* shared = nullptr;
    static std::string failure;
    // A failed first try is remembered: later calls return null with the same message and do not
    // try again.
    if (shared == nullptr && failure.empty()) {
        shared = Create(&failure).release();
        if (shared == nullptr && failure.empty()) failure = "no offscreen context";
    }
    if (shared == nullptr && error != nullptr) *error = failure;
    if (shared != nullptr) shared->GetWindow().MakeCurrent();
    return shared;
}

void OffscreenContext::LeaveThread() {
    if (OffscreenContext* shared = Shared(nullptr)) shared->GetWindow().ReleaseCurrent();
    SDL_TLSCleanup();
}

} // namespace eng
