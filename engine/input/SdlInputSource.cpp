/*
 * Drains SDL's event queue once per frame and translates mouse, touch and key events into
 * InputState calls. Positions are first converted to drawable pixels with y growing upwards, and
 * SDL's button, finger and scancode values are mapped to the engine's own. Events that are not
 * input, window events included, go on to the handler given at construction.
 */
#include "engine/input/SdlInputSource.h"

#include "engine/input/InputState.h"

#include <SDL.h>

#include <utility>

namespace eng {

namespace {

// Window point to drawable pixel, y flipped to grow upwards.
glm::vec2 ToPixels(Uint32 windowId, int x, int y) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    // Without a window there is no size to scale by or height to flip against, so the point passes
    // through as it came.
    if (window == nullptr) return {static_cast<float>(x), static_cast<float>(y)};
    int ww = 1;
    int wh = 1;
    int dw = 1;
    int dh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    if (ww <= 0 || wh <= 0) return {static_cast<float>(x), static_cast<float>(y)};
    // On high-density displays the drawable is larger than the window. With a 400x800 window and
    // an 800x1600 drawable both scales are 2, so the point (100, 200) becomes (200, 1600 - 400) =
    // (200, 1200).
    const float sx = static_cast<float>(dw) / static_cast<float>(ww);
    const float sy = static_cast<float>(dh) / static_cast<float>(wh);
    return {static_cast<float>(x) * sx, static_cast<float>(dh) - static_cast<float>(y) * sy};
}

// SDL gives finger positions as fractions with y growing downwards, hence the 1 - ny: (0.25, 0.25)
// on an 800x1600 drawable becomes (200, 1200). If the window is not found, the size stays 1x1 and
// the result is still a fraction.
glm::vec2 FingerToPixels(Uint32 windowId, float nx, float ny) {
    int dw = 1;
    int dh = 1;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) SDL_GL_GetDrawableSize(window, &dw, &dh);
    return {nx * static_cast<float>(dw), (1.0f - ny) * static_cast<float>(dh)};
}

int MouseButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        // OnMouseButton ignores index -1 but still takes the position that comes with it.
        return -1;
    }
}

int FingerId(SDL_FingerID id) {
    // SDL's id is 64 bits wide; keeping the low 31 makes it a non-negative int.
    return static_cast<int>(id & 0x7FFFFFFF);
}

} // namespace

SdlInputSource::SdlInputSource(EventHandler onOtherEvent) : m_onOtherEvent(std::move(onOtherEvent)) {}

// The three ranges are mapped by offset, which works only while Key lists its letters, digits 1 to
// 9 and F keys in SDL's order without gaps: C lies 2 after A in both. Inserting a value inside one
// of these runs would shift the keys after it.
Key SdlInputSource::KeyFromScancode(int scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (scancode - SDL_SCANCODE_A));
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return static_cast<Key>(static_cast<int>(Key::Num1) + (scancode - SDL_SCANCODE_1));
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (scancode - SDL_SCANCODE_F1));
    }
    switch (scancode) {
    // SDL places 0 after 9, whereas Key places Num0 before Num1, so it can't join the digit range.
    case SDL_SCANCODE_0:
        return Key::Num0;
    case SDL_SCANCODE_SPACE:
        return Key::Space;
    case SDL_SCANCODE_RETURN:
        return Key::Return;
    case SDL_SCANCODE_ESCAPE:
        return Key::Escape;
    case SDL_SCANCODE_BACKSPACE:
        return Key::Backspace;
    case SDL_SCANCODE_TAB:
        return Key::Tab;
    case SDL_SCANCODE_LEFT:
        return Key::Left;
    case SDL_SCANCODE_RIGHT:
        return Key::Right;
    case SDL_SCANCODE_UP:
        return Key::Up;
    case SDL_SCANCODE_DOWN:
        return Key::Down;
    case SDL_SCANCODE_LSHIFT:
        return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
        return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
        return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL:
        return Key::RightCtrl;
    case SDL_SCANCODE_LALT:
        return Key::LeftAlt;
    case SDL_SCANCODE_RALT:
        return Key::RightAlt;
    default:
        return Key::Unknown;
    }
}

// The frame number is unused because live events belong to whichever frame polls them.
void SdlInputSource::Feed(std::uint64_t /*frame*/, InputState& state) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        Handle(event, state);
}

void SdlInputSource::Handle(const SDL_Event& event, InputState& state) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        state.OnMouseButton(MouseButtonIndex(event.button.button), event.type == SDL_MOUSEBUTTONDOWN,
                            ToPixels(event.button.windowID, event.button.x, event.button.y));
        return;
    case SDL_MOUSEMOTION:
        state.OnMouseMove(ToPixels(event.motion.windowID, event.motion.x, event.motion.y));
        return;
    case SDL_FINGERDOWN:
        state.OnTouchDown(FingerId(event.tfinger.fingerId),
                          FingerToPixels(event.tfinger.windowID, event.tfinger.x, event.tfinger.y));
        return;
    case SDL_FINGERMOTION:
        state.OnTouchMove(FingerId(event.tfinger.fingerId),
                          FingerToPixels(event.tfinger.windowID, event.tfinger.x, event.tfinger.y));
        return;
    case SDL_FINGERUP:
        state.OnTouchUp(FingerId(event.tfinger.fingerId),
                        FingerToPixels(event.tfinger.windowID, event.tfinger.x, event.tfinger.y));
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeat is filtered out; otherwise a repeat arriving after ReleaseAll would count as
        // a fresh press.
        if (event.key.repeat == 0) {
            state.OnKey(KeyFromScancode(event.key.keysym.scancode), event.type == SDL_KEYDOWN);
        }
        return;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) state.ReleaseAll();
        // Breaks rather than returns, so the handler below also hears of window events, including
        // the focus loss acted on here.
        break;
    default:
        break;
    }
    if (m_onOtherEvent) m_onOtherEvent(event);
}

} // namespace eng
