#pragma once
// The developer overlay of development builds (Dear ImGui): live tuning,
// frame statistics, the cursor overlay's switch and display type, and level
// controls, drawn after the frame, above the game and the cursor overlay.
// F1 or a three-finger tap opens and closes it.
//
// One per run, made once the game has started (its GL context current).
// In a window it reads SDL's events for typing and pointing; headless, it
// draws with no input (for screenshots).

#include "devtools/DevPanels.h"
#include "devtools/ThreeFingerTap.h"

#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace devtools {

struct DevOverlaySetup {
    // The window whose events the overlay reads; null when headless.
    SDL_Window* window = nullptr;
    // The tuning asset's file, for saving.
    std::string tuningFile;
    bool startOpen = false;
};

class DevOverlay {
public:
    DevOverlay(Game::GameManager& manager, DevOverlaySetup setup);
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    // After the engine's frame: the open/close gesture, then, when open, the
    // panels drawn into the render output `framebuffer` (`width` x `height`).
    // `draw` false builds the panels without drawing (a frame not shown).
    void AfterFrame(double frameSeconds, unsigned framebuffer, int width, int height, bool draw);

    void SetOpen(bool open) { m_open = open; }
    [[nodiscard]] bool IsOpen() const { return m_open; }
    // Whether a text field of the open overlay has the keyboard.
    [[nodiscard]] bool TakesTyping() const;
    // Whether the font with the headings' glyphs was found.
    [[nodiscard]] bool HasHeadingFont() const { return m_hasHeadingFont; }

private:
    // SDL's event filter: feeds the overlay and keeps its pointer events from the game.
    static int FilterEvent(void* self, SDL_Event* event);
    void LoadFonts(float pixels);

    DevOverlaySetup m_setup;
    DevPanels m_panels;
    ThreeFingerTap m_tap;
    bool m_open = false;
    bool m_hasHeadingFont = false;
    double m_clock = 0;
    std::vector<unsigned short> m_glyphRanges;
};

} // namespace devtools
