#include "engine/physics/Collider.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>

namespace eng {
namespace {
// Main thread only, like the rest of the scene.
std::uint64_t g_nextColliderId = 1;
} // namespace

Collider::Collider() : m_creationId(g_nextColliderId++) {}

Collider::~Collider() {
    // Normally gone already (OnDisable); never look at the object from here.
    if (m_world) m_world->RemoveCollider(*this);
}

void Collider::OnEnable() {
    PhysicsWorld::Get().AddCollider(*this);
}

void Collider::OnDisable() {
    if (m_world) m_world->RemoveCollider(*this);
}

void Collider::OnWake(std::uint64_t /*lastUpdateFrame*/) {
    if (m_world) m_world->WakeCollider(*this);
}

void Collider::OnDestroy() {
    OnDisable();
}

OrientedBox Collider::WorldBox() const {
    const Transform& transform = GetTransform();
    const Vec3 scale = transform.LossyScale();
    const Quat rotation = transform.Rotation();
    OrientedBox box;
    box.center = transform.Position() + rotation * (LocalCenter() * scale);
    box.axes = glm::mat3_cast(rotation);
    box.halfExtents = glm::abs(LocalSize() * scale) * 0.5f;
    return box;
}

bool Collider::CompareTag(const std::string& tag) const {
    return Object().CompareTag(tag);
}

} // namespace eng
