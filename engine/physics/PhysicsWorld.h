#pragma once
// The physics system: a Bullet world stepped at the engine's fixed step
// (1/60 s, one step per 1/60 s frame). Colliders and rigid bodies join it
// while they are enabled on active objects (see Collider.h, RigidBody.h).
//
// One step, in order:
//   1. Bodies: build what changed (new, kinematic flag, shape); push set
//      velocities, forces and impulses; kinematic bodies take their
//      object's pose; dynamic bodies whose object code moved are teleported.
//      A kinematic body without a collider stays out of Bullet's world; the
//      velocity of its move is worked out only when asked for.
//   2. Colliders without a body: build what changed; follow their objects.
//      Those that stand still far out of the view range sleep (see
//      Engine::Sleep): a move of their object or the view range's coming
//      near wakes them; other changes to a sleeping one (size, trigger,
//      friction) wait for its waking.
//   3. Joints: built where both bodies are simulated and the joint is not
//      (or one of its bodies was rebuilt).
//   4. Simulate one step of exactly `dt` (BulletWorld: Bullet's step, with
//      its walks over the rigid bodies only).
//   5. Dynamic bodies write their pose to their objects (parents first).
//   6. Trigger pairs are tested exactly on their boxes; the pairs that
//      began are delivered (order and rules in Collider.h).
// A steady step allocates nothing (Bullet's broadphase takes a tree node
// now and then when a body falls asleep or wakes up).
//
// Get it with PhysicsWorld::Get() or Engine::GetOrCreateSystem<PhysicsWorld>().

#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/physics/TriggerTracker.h"

#include <memory>
#include <vector>

class btCollisionObject;
class btRigidBody;

namespace eng {

class Collider;
class Component;
class Joint;
class RigidBody;
class SceneObject;

class PhysicsWorld : public System {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The physics world of the current engine (made on first use).
    static PhysicsWorld& Get();

    void FixedStep(float dt) override;

    [[nodiscard]] Vec3 Gravity() const { return m_gravity; }
    void SetGravity(const Vec3& gravity);

    [[nodiscard]] std::size_t ColliderCount() const { return m_colliders.size(); }
    [[nodiscard]] std::size_t BodyCount() const { return m_bodies.size(); }
    [[nodiscard]] std::size_t JointCount() const { return m_joints.size(); }
    // Trigger pairs overlapping at the last step.
    [[nodiscard]] std::size_t TriggerContactCount() const { return m_tracker.Overlapping().size(); }
    [[nodiscard]] std::uint64_t StepCount() const { return m_stepCount; }

private:
    friend class Collider;
    friend class Joint;
    friend class RigidBody;

    struct Bullet;
    struct TriggerEvent {
        Ref<Collider> low;
        Ref<Collider> high;
    };
    struct WriteBack {
        int depth = 0;
        RigidBody* body = nullptr;
    };

    // Called by the components as they are enabled and disabled.
    // `objectAlive` is false only from a component's destructor, when its
    // object may be half torn down and must not be looked at.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body, bool objectAlive = true);
    void AddJoint(Joint& joint);
    void RemoveJoint(Joint& joint);
    // A sleeping collider woke (Collider::OnWake).
    void WakeCollider(Collider& collider);
    void JoinAwake(Collider& collider);
    void LeaveAwake(Collider& collider);
    void SortAwake();

    // Step phases.
    void SyncBodies(float dt);
    void SyncColliders();
    void RebuildInSpreadOrder();
    void SyncJoints();
    void WriteBackBodies();
    void FindTriggerContacts();
    void DeliverTriggerEvents();
    void DeliverSide(const Ref<Collider>& receiver, const Ref<Collider>& other);

    // Building and tearing down the Bullet side.
    void RebuildBody(RigidBody& body);
    void DestroyBodyObject(RigidBody& body);
    void BuildJoint(Joint& joint, btRigidBody& own, btRigidBody& connected);
    void DestroyJoint(Joint& joint);
    void RebuildOwnObject(Collider& collider);
    void DestroyOwnObject(Collider& collider);
    // Refits the collider's box to its object; true when its size changed.
    bool FitShape(Collider& collider);
    void SyncBodyShape(RigidBody& body);
    void ApplyMassAndInertia(RigidBody& body);
    void ApplyMaterial(Collider& collider, btCollisionObject& object);
    [[nodiscard]] int FlagsOf(const Collider* collider, const RigidBody* body) const;
    [[nodiscard]] Collider* FirstColliderInWorld(const SceneObject& object) const;
    [[nodiscard]] RigidBody* FirstBodyInWorld(const SceneObject& object) const;
    // Colliders next to a body that came or went must rebuild their flags.
    void MarkCollidersForRebuild(const SceneObject& object);
    // Wakes sleeping bodies whose bounds meet the box from min to max.
    void WakeBodiesNear(const Vec3& min, const Vec3& max);
    [[nodiscard]] bool IsLive(const Collider* collider) const;

    std::unique_ptr<Bullet> m_bullet;
    Vec3 m_gravity{0.0f, -9.81f, 0.0f};
    std::vector<Collider*> m_colliders;
    // The colliders the sync looks at: all but those asleep far out of the
    // view range (still, without a body: most of a long level), in the order
    // of m_colliders.
    static constexpr float kSleepMargin = 20.0f;
    std::vector<Collider*> m_awake;
    bool m_awakeUnsorted = false;
    std::vector<Collider*> m_fallingAsleep;
    // Colliders of this step that build their Bullet object anew; batches of
    // kSpreadBatch and more are added in a scrambled order.
    static constexpr std::size_t kSpreadBatch = 64;
    std::vector<Collider*> m_rebuilds;
    std::vector<RigidBody*> m_bodies;
    std::vector<Joint*> m_joints;
    TriggerTracker m_tracker;
    std::vector<TriggerEvent> m_events;
    std::vector<WriteBack> m_writeOrder;
    std::vector<std::shared_ptr<Component>> m_receivers;
    std::uint64_t m_stepCount = 0;
};

} // namespace eng
