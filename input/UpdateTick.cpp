/*
 * Looks for an existing tick before adding one, so repeated calls for an object share a single
 * stream.
 */
#include "input/UpdateTick.h"

#include "engine/core/SceneObject.h"

namespace Zu::Reactive::Input {

UpdateTick& UpdateTick::Of(eng::SceneObject& object) {
    if (UpdateTick* existing = object.GetComponent<UpdateTick>()) return *existing;
    return *object.AddComponent<UpdateTick>();
}

} // namespace Zu::Reactive::Input
