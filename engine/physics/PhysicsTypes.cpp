#include "engine/physics/PhysicsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"

namespace eng {

void RegisterPhysicsTypes() {
    TypeRegistry::RegisterComponent<BoxCollider>("eng::BoxCollider");
    TypeRegistry::RegisterComponent<RigidBody>("eng::RigidBody");
}

} // namespace eng
