/*
 * Builds the service from the inside out: the tick, the adapter that polls on it, then the
 * service, which is handed the adapter. Calling it twice with one object reuses its tick.
 */
#include "input/TouchInputStreamFactory.h"

#include "input/MouseInputStreamAdapter.h"
#include "input/TouchInputStream.h"
#include "input/UpdateTick.h"

namespace Zu::Reactive::Input {

std::shared_ptr<ITouchInputStreamService> TouchInputStreamFactory::Create(eng::SceneObject& updateSource) {
    const eng::rx::Observable<eng::rx::Unit>& tick = UpdateTick::Of(updateSource).TickStream();
    auto adapter = std::make_shared<MouseInputStreamAdapter>(tick);
    return std::make_shared<TouchInputStream>(std::move(adapter));
}

} // namespace Zu::Reactive::Input
