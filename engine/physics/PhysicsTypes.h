#pragma once
// Registers the physics components for data files: "eng::BoxCollider" and
// "eng::RigidBody". Call once at start, like the other Register...Types().

namespace eng {

void RegisterPhysicsTypes();

} // namespace eng
