/*
 * Ties a window to the engine's frame loop. Creation opens the window and builds an input source
 * whose callback turns quit and background events into application and engine calls. Each frame
 * then has two halves around the engine's own work: the first passes the surface size, render
 * output and input source to the engine, the second takes a requested screenshot and swaps the
 * buffers.
 */
#include "engine/platform/WindowHost.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputSource.h"
#include "engine/platform/Screen.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

namespace eng {

namespace {

// With no display at all SDL falls back by itself to a video driver that
// shows nothing; a window there would run unseen until killed. Such a driver
// is only right when it was asked for (SDL_VIDEODRIVER=offscreen in tests).
bool IsUnseenDriverNobodyAskedFor() {
    const char* current = SDL_GetCurrentVideoDriver();
    // SDL gives null while no video driver is initialised.
    if (current == nullptr) return false;
    const std::string name = current;
    if (name != "offscreen" && name != "dummy") return false;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    // Either the environment variable or the SDL hint counts as asking; an empty string counts as
    // not set.
    return (asked == nullptr || asked[0] == '\0') && (hint == nullptr || hint[0] == '\0');
}

} // namespace

std::unique_ptr<WindowHost> WindowHost::Create(const WindowDesc& desc, std::string* error) {
    std::unique_ptr<Window> window = Window::Create(desc, error);
    if (window == nullptr) return nullptr;
    // The driver is known only after SDL's video init, so the check follows window creation.
    // Returning here destroys the window again.
    if (IsUnseenDriverNobodyAskedFor()) {
        if (error != nullptr)
            *error = std::string("no display found; SDL fell back to its \"") + SDL_GetCurrentVideoDriver() +
                     "\" video driver, which shows nothing";
        return nullptr;
    }
    std::unique_ptr<WindowHost> host(new WindowHost());
    host->m_window = std::move(window);
    // The callback captures nothing, so it does not depend on the host's lifetime. Events can
    // arrive while no engine exists, hence the Exists() checks.
    host->m_input = std::make_shared<SdlInputSource>([](const SDL_Event& event) {
        if (event.type == SDL_QUIT) Application::Quit();
        if (event.type == SDL_APP_WILLENTERBACKGROUND && Engine::Exists()) Engine::Get().SetPaused(true);
        if (event.type == SDL_APP_DIDENTERFOREGROUND && Engine::Exists()) Engine::Get().SetPaused(false);
    });
    return host;
}

WindowHost::~WindowHost() = default;

// Reads the size anew each frame, which is how a resize reaches both Screen and the render output.
void WindowHost::PrepareFrame() {
    const glm::ivec2 size = m_window->DrawableSize();
    Screen::SetSize(size.x, size.y);
    Engine& engine = Engine::Get();
    InputSystem& input = engine.GetOrCreateSystem<InputSystem>();
    input.SetSource(m_input);
    std::string error;
    RenderSystem& render = engine.GetOrCreateSystem<RenderSystem>();
    // The output is set again only after a size change or while there is none, so a failed attempt
    // is repeated next frame. Framebuffer 0 is the window's own.
    if (render.OutputSize() != size || !render.HasOutput()) {
        if (!render.SetOutput(0, size.x, size.y, &error) && !error.empty()) Log::Error("window: " + error);
    }
}

bool WindowHost::SaveScreenshot(const std::string& path, std::string* error) {
    const glm::ivec2 size = m_window->DrawableSize();
    std::vector<std::uint8_t> pixels;
    ReadFramebufferPixels(0, size.x, size.y, pixels);
    // Alpha is every fourth byte (3, 7, 11, ...). Blending can leave it below 255, which would
    // make the picture partly see-through.
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    return SavePng(path, size.x, size.y, pixels.data(), error);
}

void WindowHost::PresentFrame() {
    if (Input::GetKeyDown(Key::F12)) {
        // The next number with no file yet: pictures of earlier runs stay.
        std::string path;
        std::error_code ec;
        // The counter rises before each test, so numbering starts at 1; if screenshot-1.png
        // exists, the next try is screenshot-2.png. On a file system error exists() returns false
        // and the loop ends.
        do {
            path = m_prefix + std::to_string(++m_shots) + ".png";
        } while (std::filesystem::exists(path, ec));
        std::string error;
        // Read before the swap, because the back buffer's contents are undefined after it.
        if (SaveScreenshot(path, &error)) {
            Log::Info("screenshot saved to " + path);
        } else {
            Log::Error("screenshot: " + error);
        }
    }
    m_window->SwapBuffers();
}

} // namespace eng
