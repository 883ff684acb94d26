/*
 * Registers the four concrete physics components by name with the type registry; the abstract
 * Collider and Joint cannot be instantiated and so have no entry.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/BallJoint.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/RigidBody.h"

namespace eng {

void RegisterPhysicsTypes() {
    TypeRegistry::RegisterComponent<BoxCollider>("eng::BoxCollider");
    TypeRegistry::RegisterComponent<RigidBody>("eng::RigidBody");
    TypeRegistry::RegisterComponent<BallJoint>("eng::BallJoint");
    TypeRegistry::RegisterComponent<HingeJoint>("eng::HingeJoint");
}

} // namespace eng
