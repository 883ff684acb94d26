#pragma once
// Three raw pointer streams of one kind of pointer, in screen pixels
// (origin bottom-left, y up): where a press starts, where it ends, and
// where the held pointer is in each frame.

#include "engine/rx/Observable.h"

#include <glm/vec2.hpp>

namespace Zu::Reactive::Input {

class IInputStreamService {
public:
    virtual ~IInputStreamService() = default;

    // The pointer position in the frame in which a press begins.
    [[nodiscard]] virtual const eng::rx::Observable<glm::vec2>& InputStartStream() const = 0;
    // The pointer position in the frame in which the press ends.
    [[nodiscard]] virtual const eng::rx::Observable<glm::vec2>& InputEndStream() const = 0;
    // The pointer position in each frame while the press is held.
    [[nodiscard]] virtual const eng::rx::Observable<glm::vec2>& InputPositionStream() const = 0;
};

} // namespace Zu::Reactive::Input
