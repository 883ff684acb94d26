#pragma once
// A rigid body: makes its object take part in the simulation.
//
// Dynamic (isKinematic false): gravity, forces and contacts move the body,
// and the body drives its object's world position and rotation after each
// physics step. Code that moves the object itself teleports the body there
// (velocities are kept).
// Kinematic (isKinematic true): the body follows its object wherever code
// puts it; it pushes dynamic bodies, is not pushed back, and its velocity
// is what its movement over the last step implies.
//
// Its shape is the first enabled collider on the same object; a body
// without one still moves (no contacts, inertia of a unit box). One body
// per object: a second enabled RigidBody on the same object is ignored
// with a warning until the first one goes.
//
// Units: metres (world units), seconds, kilograms; angular velocity is in
// DEGREES per second at this interface. Velocities set here are applied at
// the next physics step; impulses change the velocity at once. Kinematic
// bodies ignore forces, impulses and set velocities.
//
// Fields in data: "mass", "drag", "angularDrag", "useGravity",
// "isKinematic"; "enabled" is the component flag.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/MathUtil.h"

#include <cstdint>
#include <memory>

class btRigidBody;

namespace eng {

class Collider;
class PhysicsWorld;

enum class ForceMode {
    Force,          // newtons: changes the velocity by force / mass × the step time, at the next step
    Acceleration,   // units/s²: changes the velocity by value × the step time, at the next step
    Impulse,        // newton-seconds: changes the velocity by value / mass now
    VelocityChange, // units/s: changes the velocity by value now
};

class RigidBody : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Kilograms; values below kMinMass are treated as kMinMass.
    float mass = 1.0f;
    // Fraction of the linear / angular speed lost per second, in [0, 1].
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;

    static constexpr float kMinMass = 1e-4f;

    [[nodiscard]] Vec3 Velocity() const;
    void SetVelocity(const Vec3& velocity);
    // Degrees per second about the world axes.
    [[nodiscard]] Vec3 AngularVelocity() const;
    void SetAngularVelocity(const Vec3& degreesPerSecond);

    // At the body's centre of mass (no turning).
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    // A push away from `centre` with the falloff documented in Explosion.h,
    // measured to the body's centre of mass, applied as AddForce(push, mode).
    void AddExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    // Where the body's centre of mass is now (the centre of its box).
    [[nodiscard]] Vec3 CenterOfMass() const;

    // A body slower than 0.15 units/s and about 11 degrees/s for two
    // seconds goes to sleep: it stops being simulated until something
    // touches or moves it, or a velocity or force is given to it.
    [[nodiscard]] bool IsSleeping() const { return m_sleeping; }
    void WakeUp();

    [[nodiscard]] Collider* AttachedCollider() const { return m_collider; }
    // True while the body is simulated (in the world and not the second body of its object).
    [[nodiscard]] bool IsSimulated() const { return m_rigidBody != nullptr; }

    static void DeclareFields(FieldList<RigidBody>& f);

private:
    friend class PhysicsWorld;

    [[nodiscard]] float EffectiveMass() const;
    // Works out the velocity of the last step if it is still owed.
    void SettleVelocity() const;

    mutable Vec3 m_velocity{0.0f};
    mutable Vec3 m_angularVelocity{0.0f}; // radians per second
    // A kinematic body outside Bullet's world has its velocity worked out
    // from its last move only when asked (few ever are): the step's time
    // while it is owed, else 0.
    mutable float m_owedVelocityStep = 0;
    bool m_velocityDirty = false;
    Vec3 m_pendingAcceleration{0.0f};
    bool m_sleeping = false;
    bool m_wakeRequested = false;

    // Kept by PhysicsWorld while the body is in the world.
    PhysicsWorld* m_world = nullptr;
    std::size_t m_worldIndex = 0;
    std::unique_ptr<btRigidBody> m_rigidBody;
    // False for a kinematic body without a collider: it can touch nothing,
    // so it stays out of Bullet's world (no bounds to keep in the
    // broadphase as it moves) and only its velocity is kept up to date.
    bool m_inBulletWorld = false;
    Collider* m_collider = nullptr;
    bool m_needsRebuild = true;
    std::uint64_t m_syncedVersion = 0;
    bool m_appliedKinematic = false;
    float m_appliedMass = -1.0f;
    float m_appliedDrag = -1.0f;
    float m_appliedAngularDrag = -1.0f;
    bool m_appliedGravity = true;
};

} // namespace eng
