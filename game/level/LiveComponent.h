#pragma once
// The component a handle points to while it lives, judged by the
// component's own lifetime. eng::Ref::Get asks the target's IsAlive(),
// which eng::ParticleSystem redefines as "has living particles"; through a
// plain Ref a particle system that has not played yet reads as gone.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Game {

template <class T> [[nodiscard]] T* LiveComponent(const eng::Ref<T>& ref) {
    const std::shared_ptr<T> target = ref.Weak().lock();
    if (!target || !static_cast<const eng::Component&>(*target).IsAlive()) return nullptr;
    return target.get();
}

} // namespace Game
