#include "devtools/DevOverlay.h"

#include "devtools/OverlayGl.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace devtools {
namespace {

// A Japanese font of Debian's fonts-ipafont-gothic: the tuning headings are
// written in Japanese. Loaded only here, only the glyphs the overlay uses.
constexpr const char* kHeadingFontFiles[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
};
constexpr const char* kTextFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool g_contextMade = false;

bool IsMouseEvent(Uint32 type) {
    switch (type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
        return true;
    default:
        return false;
    }
}

} // namespace

DevOverlay::DevOverlay(Game::GameManager& manager, DevOverlaySetup setup)
    : m_setup(std::move(setup)), m_panels(manager, m_setup.tuningFile), m_open(m_setup.startOpen) {
    // One Dear ImGui context per process at a time.
    if (g_contextMade) throw std::runtime_error("one developer overlay at a time");
    const char* missing = nullptr;
    if (!LoadOverlayGl(&missing)) throw std::runtime_error(std::string("no GL entry point ") + missing);
    g_contextMade = true;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // nothing written next to the game
    ImGui::StyleColorsDark();
    int width = 1080;
    if (m_setup.window) SDL_GetWindowSize(m_setup.window, &width, nullptr);
    const float pixels = std::clamp(static_cast<float>(width) / 40.0f, 15.0f, 32.0f);
    ImGui::GetStyle().ScaleAllSizes(pixels / 13.0f);
    LoadFonts(pixels);
    if (m_setup.window) {
        ImGui_ImplSDL2_InitForOpenGL(m_setup.window, SDL_GL_GetCurrentContext());
        SDL_SetEventFilter(&DevOverlay::FilterEvent, this);
    }
    ImGui_ImplOpenGL3_Init("#version 300 es");
}

DevOverlay::~DevOverlay() {
    ImGui_ImplOpenGL3_Shutdown();
    if (m_setup.window) {
        SDL_SetEventFilter(nullptr, nullptr);
        ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext();
    g_contextMade = false;
}

int DevOverlay::FilterEvent(void* self, SDL_Event* event) {
    auto* overlay = static_cast<DevOverlay*>(self);
    if (!overlay->m_open) return 1;
    ImGui_ImplSDL2_ProcessEvent(event);
    // A mouse press, drag or release over the overlay's windows is the
    // overlay's: dropped here, it never reaches the game's input, so it does
    // not steer. Finger events pass (a touch also arrives as a mouse event,
    // which is dropped), so the three-finger tap still closes the overlay.
    return IsMouseEvent(event->type) && ImGui::GetIO().WantCaptureMouse ? 0 : 1;
}

bool DevOverlay::TakesTyping() const {
    return m_open && ImGui::GetIO().WantTextInput;
}

void DevOverlay::LoadFonts(float pixels) {
    ImGuiIO& io = ImGui::GetIO();
    if (std::filesystem::exists(kTextFont))
        io.Fonts->AddFontFromFileTTF(kTextFont, pixels);
    else
        io.Fonts->AddFontDefault();
    // The headings' glyphs, merged into the text font from the Japanese one.
    ImFontGlyphRangesBuilder builder;
    for (const TuningField& field : m_panels.Tuning().Fields())
        builder.AddText(field.heading.c_str());
    ImVector<ImWchar> ranges;
    builder.BuildRanges(&ranges);
    m_glyphRanges.assign(ranges.begin(), ranges.end());
    for (const char* file : kHeadingFontFiles) {
        if (!std::filesystem::exists(file)) continue;
        ImFontConfig merge;
        merge.MergeMode = true;
        m_hasHeadingFont =
            io.Fonts->AddFontFromFileTTF(file, pixels, &merge, m_glyphRanges.data()) != nullptr;
        if (m_hasHeadingFont) break;
    }
    if (!m_hasHeadingFont)
        eng::Log::Warning(
            "developer overlay: no Japanese font (fonts-ipafont-gothic) for the tuning headings");
}

void DevOverlay::AfterFrame(double frameSeconds, unsigned framebuffer, int width, int height, bool draw) {
    m_clock += frameSeconds;
    m_panels.AddFrameTime(frameSeconds);
    const bool toggled = eng::Input::GetKeyDown(eng::Key::F1) && !TakesTyping();
    if (m_tap.Update(eng::Input::TouchCount(), m_clock) || toggled) m_open = !m_open;
    if (!m_open || width <= 0 || height <= 0) return;

    ImGuiIO& io = ImGui::GetIO();
    ImGui_ImplOpenGL3_NewFrame();
    if (m_setup.window) {
        ImGui_ImplSDL2_NewFrame();
    } else {
        io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
        io.DeltaTime = static_cast<float>(std::max(frameSeconds, 1e-4));
    }
    ImGui::NewFrame();
    m_panels.Draw(io.DisplaySize.x);
    ImGui::Render();
    if (!draw) return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

} // namespace devtools
