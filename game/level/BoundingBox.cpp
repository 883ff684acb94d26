/*
 * Looks the renderer up once and remembers even a miss, so a renderer added after the first call
 * is not found.
 */
#include "game/level/BoundingBox.h"

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

namespace Game {

std::optional<eng::Bounds> BoundingBox::WireBox() {
    if (!lookedUp) {
        lookedUp = true;
        meshRenderer.Reset(Object().GetComponent<eng::MeshRenderer>());
    }
    if (eng::MeshRenderer* renderer = meshRenderer.Get()) return renderer->WorldBounds();
    return std::nullopt;
}

} // namespace Game
