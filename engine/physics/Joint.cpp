/*
 * Enters and leaves the physics world with the component's enabled state, and reports where the
 * anchor lies on either body. PhysicsWorld sets m_world and the constraint; here they are only
 * read.
 */
#include "engine/physics/Joint.h"

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

namespace eng {

Joint::Joint() = default;

Joint::~Joint() {
    // Normally gone already (OnDisable); never look at the object from here.
    if (m_world) m_world->RemoveJoint(*this);
}

void Joint::OnEnable() {
    PhysicsWorld::Get().AddJoint(*this);
}

void Joint::OnDisable() {
    if (m_world) m_world->RemoveJoint(*this);
}

void Joint::OnDestroy() {
    OnDisable();
}

Vec3 Joint::WorldAnchor() const {
    return GetTransform().TransformPoint(anchor);
}

Vec3 Joint::ConnectedWorldAnchor() const {
    const RigidBody* other = connectedBody.Get();
    // Unbuilt, or with the other body gone, both anchors coincide.
    if (!m_constraint || !other) return WorldAnchor();
    return other->GetTransform().TransformPoint(m_connectedAnchor);
}

} // namespace eng
