#pragma once
// Assembles the game's input service: the per-frame tick of a scene
// object, a MouseInputStreamAdapter on that tick and a TouchInputStream on
// the adapter. On every platform the mouse adapter is used: phones report
// their first touch as mouse button 0.

#include "input/ITouchInputStreamService.h"

#include <memory>

namespace eng {
class SceneObject;
}

namespace Zu::Reactive::Input {

class TouchInputStreamFactory {
public:
    TouchInputStreamFactory() = delete;

    // `updateSource` drives the polling once per frame for as long as it
    // lives; keep it alive across scene loads.
    [[nodiscard]] static std::shared_ptr<ITouchInputStreamService> Create(eng::SceneObject& updateSource);
};

} // namespace Zu::Reactive::Input
