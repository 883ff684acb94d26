#pragma once
// Turns the window's SDL events into input state. Mouse and finger
// positions become pixels of the drawable surface with the origin at the
// bottom-left. SDL reports a phone's first touch as the mouse as well, and
// that is kept: game code reads mouse button 0 on every platform. Events
// that are not input (quit, resize, focus) go to `onOtherEvent`.

#include "engine/input/InputSource.h"
#include "engine/input/Key.h"

#include <functional>

union SDL_Event;

namespace eng {

class SdlInputSource : public InputSource {
public:
    using EventHandler = std::function<void(const SDL_Event&)>;
    explicit SdlInputSource(EventHandler onOtherEvent = {});

    // Drains the SDL event queue.
    void Feed(std::uint64_t frame, InputState& state) override;
    // Applies one event (exposed for tests).
    void Handle(const SDL_Event& event, InputState& state);

    // SDL scancode to our key, Key::Unknown when we do not name it.
    [[nodiscard]] static Key KeyFromScancode(int scancode);

private:
    EventHandler m_onOtherEvent;
};

} // namespace eng
