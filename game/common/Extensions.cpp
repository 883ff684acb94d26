/*
 * Forwards both helpers to the engine's functions of the same names; the eng:: qualifier picks
 * those.
 */
#include "game/common/Extensions.h"

#include "engine/core/Engine.h"

namespace Game::Extensions {

void DestroyChildren(eng::Transform& transform) {
    eng::DestroyChildren(transform);
}

void DestroyChildrenImmediate(eng::Transform& transform) {
    eng::DestroyChildrenImmediate(transform);
}

} // namespace Game::Extensions
