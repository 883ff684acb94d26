#pragma once
// The gesture service the game sees: press start, end and held position
// in pixels, taps, hold time, swipes and their four-way direction.

#include "engine/rx/Observable.h"

#include <glm/vec2.hpp>

namespace Zu::Reactive::Input {

class ITouchInputStreamService {
public:
    virtual ~ITouchInputStreamService() = default;

    // Position where a press begins, in pixels.
    [[nodiscard]] virtual const eng::rx::Observable<glm::vec2>& TouchStartStream() const = 0;
    // Position where a press ends, in pixels.
    [[nodiscard]] virtual const eng::rx::Observable<glm::vec2>& TouchEndStream() const = 0;
    // Pointer position in each frame while a press is held, in pixels.
    [[nodiscard]] virtual const eng::rx::Observable<glm::vec2>& TouchPositionStream() const = 0;
    // End position of each short press, in pixels.
    [[nodiscard]] virtual const eng::rx::Observable<glm::vec2>& TapStream() const = 0;
    // Seconds since the latest press start, once per held-position event.
    [[nodiscard]] virtual const eng::rx::Observable<float>& TapTimeStream() const = 0;
    // Displacement of each short, long-enough press, in fractions of the screen.
    [[nodiscard]] virtual const eng::rx::Observable<glm::vec2>& SwipeStream() const = 0;
    // Dominant direction of each swipe: (0, 1), (0, -1), (1, 0) or (-1, 0).
    [[nodiscard]] virtual const eng::rx::Observable<glm::vec2>& Swipe4DirectionStream() const = 0;
};

} // namespace Zu::Reactive::Input
