/*
 * Holds a body's velocities and queued forces between physics steps and hands requests to
 * PhysicsWorld through its fields and flags. Enabling registers the body there; setters and forces
 * change members here and mark them dirty rather than touching the Bullet object. The velocity
 * getters and setters first settle a velocity still owed from a kinematic move, so linear and
 * angular values belong to the same step.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Explosion.h"
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace eng {

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
    // Normally gone already (OnDisable); never look at the object from here.
    if (m_world) m_world->RemoveBody(*this, false);
}

void RigidBody::OnEnable() {
    PhysicsWorld::Get().AddBody(*this);
}

void RigidBody::OnDisable() {
    if (m_world) m_world->RemoveBody(*this);
    // A force queued before disabling must not act after the body is enabled again.
    m_pendingAcceleration = Vec3(0.0f);
}

void RigidBody::OnDestroy() {
    OnDisable();
}

void RigidBody::DeclareFields(FieldList<RigidBody>& f) {
    f.Add("mass", &RigidBody::mass);
    f.Add("drag", &RigidBody::drag);
    f.Add("angularDrag", &RigidBody::angularDrag);
    f.Add("useGravity", &RigidBody::useGravity);
    f.Add("isKinematic", &RigidBody::isKinematic);
}

// NaN and infinity also give kMinMass, so the divisions in AddForce have a finite, positive
// divisor.
float RigidBody::EffectiveMass() const {
    return std::isfinite(mass) && mass > kMinMass ? mass : kMinMass;
}

void RigidBody::SettleVelocity() const {
    if (m_owedVelocityStep > 0 && m_rigidBody) {
        // What the step would have worked out: the move from the pose it
        // started from (kept as the interpolation pose) to the one it took.
        m_rigidBody->saveKinematicState(m_owedVelocityStep);
        m_velocity = ToVec3(m_rigidBody->getLinearVelocity());
        m_angularVelocity = ToVec3(m_rigidBody->getAngularVelocity());
    }
    // saveKinematicState moves the interpolation pose up to the current one, so a second call
    // would measure no move and give zero velocity.
    m_owedVelocityStep = 0;
}

Vec3 RigidBody::Velocity() const {
    SettleVelocity();
    return m_velocity;
}

void RigidBody::SetVelocity(const Vec3& velocity) {
    SettleVelocity(); // the angular velocity stays the step's
    m_velocity = velocity;
    m_velocityDirty = true;
}

Vec3 RigidBody::AngularVelocity() const {
    SettleVelocity();
    return glm::degrees(m_angularVelocity);
}

void RigidBody::SetAngularVelocity(const Vec3& degreesPerSecond) {
    // Without this, a later settle would overwrite the new spin with the owed one.
    SettleVelocity();
    m_angularVelocity = glm::radians(degreesPerSecond);
    m_velocityDirty = true;
}

void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
    case ForceMode::Force:
        // With mass 2, a force of 10 queues an acceleration of 5; as an impulse it adds 5 to the
        // velocity at once.
        m_pendingAcceleration += force / EffectiveMass();
        break;
    case ForceMode::Acceleration:
        m_pendingAcceleration += force;
        break;
    case ForceMode::Impulse:
        m_velocity += force / EffectiveMass();
        m_velocityDirty = true;
        break;
    case ForceMode::VelocityChange:
        m_velocity += force;
        m_velocityDirty = true;
        break;
    }
}

void RigidBody::AddExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    const Vec3 push = ExplosionPush(force, centre, radius, upwardsModifier, CenterOfMass());
    // A zero push passed on would still mark the velocity dirty in the Impulse and VelocityChange
    // modes.
    if (push != Vec3(0.0f)) AddForce(push, mode);
}

Vec3 RigidBody::CenterOfMass() const {
    if (m_rigidBody) return ToVec3(m_rigidBody->getCenterOfMassPosition());
    // Not built yet (enabled since the last step): where the box will be.
    const Collider* collider = m_collider ? m_collider : Object().GetComponent<Collider>();
    return collider ? collider->WorldBox().center : GetTransform().Position();
}

void RigidBody::WakeUp() {
    m_wakeRequested = true;
}

} // namespace eng
