#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactRules.h"
#include "engine/physics/Joint.h"
#include "engine/physics/OrientedBox.h"
#include "engine/physics/RigidBody.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <LinearMath/btAabbUtil2.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// Bullet gets no box thinner than this (a box scaled to zero, as a piece
// that grows from nothing, would make its contact maths divide by zero).
constexpr float kMinHalfExtent = 1e-4f;
// Sleeping bodies this close to something that moved or went are woken.
constexpr float kWakeMargin = 0.05f;
// A body sleeps once it has moved slower than these for two seconds.
// Bullet's defaults (0.8 units/s, 1 rad/s) stop slow slides and drifts.
constexpr float kSleepSpeed = 0.15f;
constexpr float kSleepSpin = 0.2f; // radians per second, about 11 degrees
// Solver passes for each joint per step (contacts get Bullet's 10).
constexpr int kJointSolverIterations = 20;

const btCollisionObject& ObjectOf(const btBroadphaseProxy* proxy) {
    return *static_cast<const btCollisionObject*>(proxy->m_clientObject);
}

// Keeps the broadphase pairs that matter (ContactRules.h), except pairs of
// colliders on the same scene object.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
        const btCollisionObject& a = ObjectOf(proxy0);
        const btCollisionObject& b = ObjectOf(proxy1);
        if (!contact::Meet(a.getUserIndex(), b.getUserIndex())) return false;
        const auto* colliderA = static_cast<const Collider*>(a.getUserPointer());
        const auto* colliderB = static_cast<const Collider*>(b.getUserPointer());
        return !(colliderA && colliderB && &colliderA->Object() == &colliderB->Object());
    }
};

// Only pairs that push each other get contact points and solver work;
// trigger pairs are tested on their exact boxes after the step.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const btCollisionObject& a = ObjectOf(pair.m_pProxy0);
    const btCollisionObject& b = ObjectOf(pair.m_pProxy1);
    if (!contact::PushEachOther(a.getUserIndex(), b.getUserIndex())) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Equal surfaces keep their own friction; the bouncier surface decides the bounce.
btScalar CombineFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return std::sqrt(a->getFriction() * b->getFriction());
}
btScalar CombineRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return std::max(a->getRestitution(), b->getRestitution());
}

float FiniteOr(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}
float Clamp01Finite(float value) {
    return Clamp01(FiniteOr(value, 0.0f));
}

OrientedBox BoxOf(const btCollisionObject& object, const Vec3& halfExtents) {
    const btTransform& pose = object.getWorldTransform();
    OrientedBox box;
    box.center = ToVec3(pose.getOrigin());
    for (int i = 0; i < 3; ++i)
        box.axes[i] = ToVec3(pose.getBasis().getColumn(i));
    box.halfExtents = halfExtents;
    return box;
}

int DepthOf(const Transform& transform) {
    int depth = 0;
    for (const Transform* p = transform.Parent(); p; p = p->Parent())
        ++depth;
    return depth;
}

// The pose of a collider's box (or of a body without one) from its object.
btTransform BoxPose(const Collider* collider, const Vec3& scaledCenter, const Transform& transform) {
    const Quat rotation = transform.Rotation();
    Vec3 position = transform.Position();
    if (collider) position += rotation * scaledCenter;
    return MakeTransform(position, rotation);
}

void AabbOf(const btCollisionObject& object, Vec3& min, Vec3& max) {
    btVector3 lo;
    btVector3 hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    min = ToVec3(lo);
    max = ToVec3(hi);
}

// A rotation whose x-axis is the unit vector `x`.
btMatrix3x3 FrameAlong(const Vec3& x) {
    const Vec3 helper = std::abs(x.y) < 0.9f ? Vec3(0.0f, 1.0f, 0.0f) : Vec3(0.0f, 0.0f, 1.0f);
    const Vec3 z = glm::normalize(glm::cross(x, helper));
    const Vec3 y = glm::cross(z, x);
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

} // namespace

// Declared in the order they must be built; torn down in reverse.
struct PhysicsWorld::Bullet {
    PairFilter filter;
    btEmptyShape emptyShape;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    BulletWorld world{&dispatcher, &broadphase, &solver, &configuration};
};

PhysicsWorld::PhysicsWorld() : m_bullet(std::make_unique<Bullet>()) {
    gCalculateCombinedFrictionCallback = &CombineFriction;
    gCalculateCombinedRestitutionCallback = &CombineRestitution;
    m_bullet->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&m_bullet->filter);
    m_bullet->dispatcher.setNearCallback(&NearCallback);
    m_bullet->world.setGravity(ToBullet(m_gravity));
    // Static colliders are refreshed by hand when their objects move.
    m_bullet->world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
    // The engine destroys every object before its systems; this only
    // matters for components that outlive the engine's scene.
    while (!m_joints.empty())
        RemoveJoint(*m_joints.back());
    while (!m_bodies.empty())
        RemoveBody(*m_bodies.back(), false);
    while (!m_colliders.empty())
        RemoveCollider(*m_colliders.back());
}

PhysicsWorld& PhysicsWorld::Get() {
    return Engine::Get().GetOrCreateSystem<PhysicsWorld>();
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    m_gravity = gravity;
    m_bullet->world.setGravity(ToBullet(gravity));
    for (RigidBody* body : m_bodies) {
        if (!body->m_rigidBody) continue;
        if (!body->useGravity) body->m_rigidBody->setGravity(btVector3(0, 0, 0));
        body->m_rigidBody->activate(true);
    }
}

// --- the step -----------------------------------------------------------------

void PhysicsWorld::FixedStep(float dt) {
    if (!(dt > 0.0f)) return;
    // Colliders the view range has reached since they fell asleep take part
    // in this step already.
    Engine::Get().WakeNearViewRange();
    SyncBodies(dt);
    SyncColliders();
    SyncJoints();
    // No sub-steps: exactly one simulation step of dt.
    m_bullet->world.stepSimulation(dt, 0, dt);
    ++m_stepCount;
    WriteBackBodies();
    FindTriggerContacts();
    DeliverTriggerEvents();
}

void PhysicsWorld::SyncBodies(float dt) {
    for (RigidBody* bodyPtr : m_bodies) {
        RigidBody& body = *bodyPtr;
        if (body.m_rigidBody) {
            const bool kinematicChanged = body.isKinematic != body.m_appliedKinematic;
            const bool triggerChanged =
                body.m_collider && body.m_collider->isTrigger != body.m_collider->m_appliedTrigger;
            if (kinematicChanged || triggerChanged) body.m_needsRebuild = true;
        }
        if (body.m_needsRebuild) RebuildBody(body);
        btRigidBody* rb = body.m_rigidBody.get();
        if (!rb) continue;

        // What the world's step does for its kinematic bodies: the velocity
        // their move since the last step implies (Bullet skips a step of
        // practically no time). Outside the world it is worked out only
        // when asked for (RigidBody::SettleVelocity), from the pose the
        // step started from, kept as the interpolation pose.
        const bool owesVelocity = !body.m_inBulletWorld && body.isKinematic;
        if (owesVelocity) {
            if (btFuzzyZero(dt))
                body.SettleVelocity(); // before the move: this step saves nothing
            else if (body.m_owedVelocityStep > 0)
                rb->setInterpolationWorldTransform(rb->getWorldTransform()); // unasked: only the pose counts
            body.m_owedVelocityStep = 0;
        }
        SyncBodyShape(body);
        if (owesVelocity && !btFuzzyZero(dt)) body.m_owedVelocityStep = dt;
        if (body.mass != body.m_appliedMass) ApplyMassAndInertia(body);
        if (body.drag != body.m_appliedDrag || body.angularDrag != body.m_appliedAngularDrag) {
            rb->setDamping(Clamp01Finite(body.drag), Clamp01Finite(body.angularDrag));
            body.m_appliedDrag = body.drag;
            body.m_appliedAngularDrag = body.angularDrag;
        }
        if (body.useGravity != body.m_appliedGravity) {
            if (body.useGravity) {
                rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
                rb->setGravity(ToBullet(m_gravity));
            } else {
                rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
                rb->setGravity(btVector3(0, 0, 0));
            }
            rb->activate(true);
            body.m_appliedGravity = body.useGravity;
        }
        if (!body.isKinematic) {
            if (body.m_velocityDirty) {
                rb->setLinearVelocity(ToBullet(body.m_velocity));
                rb->setAngularVelocity(ToBullet(body.m_angularVelocity));
                rb->activate(true);
            }
            if (body.m_pendingAcceleration != Vec3(0.0f)) {
                rb->setLinearVelocity(rb->getLinearVelocity() + ToBullet(body.m_pendingAcceleration * dt));
                rb->activate(true);
            }
            if (body.m_wakeRequested) rb->activate(true);
        }
        body.m_velocityDirty = false;
        body.m_pendingAcceleration = Vec3(0.0f);
        body.m_wakeRequested = false;
        if (Collider* collider = body.m_collider) {
            if (collider->friction != collider->m_appliedFriction ||
                collider->bounciness != collider->m_appliedBounciness)
                ApplyMaterial(*collider, *rb);
        }
    }
}

void PhysicsWorld::SyncBodyShape(RigidBody& body) {
    btRigidBody& rb = *body.m_rigidBody;
    Transform& transform = body.GetTransform();
    Collider* collider = body.m_collider;
    const bool moved = transform.Version() != body.m_syncedVersion;
    const bool reshaped = collider && (collider->LocalCenter() != collider->m_appliedCenter ||
                                       collider->LocalSize() != collider->m_appliedSize);
    if (!moved && !reshaped) return;
    if (collider && FitShape(*collider) && !body.isKinematic) ApplyMassAndInertia(body);
    const btTransform pose = BoxPose(collider, collider ? collider->m_scaledCenter : Vec3(0.0f), transform);
    if (body.isKinematic) {
        // Bullet derives the kinematic body's velocity from this move.
        rb.setWorldTransform(pose);
    } else {
        rb.setCenterOfMassTransform(pose);
        rb.activate(true);
    }
    body.m_syncedVersion = transform.Version();
}

void PhysicsWorld::SyncColliders() {
    m_rebuilds.clear();
    m_fallingAsleep.clear();
    if (m_awakeUnsorted) SortAwake();
    Engine& engine = Engine::Get();
    // By index: nothing here should wake a collider, but a wake only appends.
    for (std::size_t i = 0; i < m_awake.size(); ++i) {
        Collider& collider = *m_awake[i];
        if (collider.m_body) continue; // the body's sync keeps its shape
        if (!collider.m_needsRebuild && collider.isTrigger != collider.m_appliedTrigger)
            collider.m_needsRebuild = true;
        if (collider.m_needsRebuild) {
            m_rebuilds.push_back(&collider);
            continue;
        }
        btCollisionObject& object = *collider.m_ownObject;
        if (collider.friction != collider.m_appliedFriction ||
            collider.bounciness != collider.m_appliedBounciness)
            ApplyMaterial(collider, object);

        const Transform& transform = collider.GetTransform();
        const bool moved = transform.Version() != collider.m_syncedVersion;
        const bool reshaped = collider.LocalCenter() != collider.m_appliedCenter ||
                              collider.LocalSize() != collider.m_appliedSize;
        if (!moved && !reshaped) {
            // Still, and out of the view range: it sleeps until the view
            // range nears or its object moves (see Engine::Sleep).
            if (!engine.MayBeSeen(transform.Position(), kSleepMargin)) m_fallingAsleep.push_back(&collider);
            continue;
        }

        Vec3 oldMin{0.0f};
        Vec3 oldMax{0.0f};
        AabbOf(object, oldMin, oldMax);
        FitShape(collider);
        const btTransform pose = BoxPose(&collider, collider.m_scaledCenter, transform);
        object.setWorldTransform(pose);
        object.setInterpolationWorldTransform(pose);
        m_bullet->world.updateSingleAabb(&object);
        Vec3 newMin{0.0f};
        Vec3 newMax{0.0f};
        AabbOf(object, newMin, newMax);
        WakeBodiesNear(glm::min(oldMin, newMin), glm::max(oldMax, newMax));
    }
    for (Collider* collider : m_fallingAsleep) {
        engine.Sleep(*collider, kSleepMargin);
        if (collider->IsAsleep()) LeaveAwake(*collider);
    }
    m_fallingAsleep.clear();
    RebuildInSpreadOrder();
}

void PhysicsWorld::JoinAwake(Collider& collider) {
    collider.m_awakeIndex = m_awake.size();
    m_awake.push_back(&collider);
    m_awakeUnsorted = true;
}

void PhysicsWorld::LeaveAwake(Collider& collider) {
    const std::size_t index = collider.m_awakeIndex;
    if (index >= m_awake.size() || m_awake[index] != &collider) return;
    m_awake[index] = m_awake.back();
    m_awake[index]->m_awakeIndex = index;
    m_awake.pop_back();
    m_awakeUnsorted = true;
}

void PhysicsWorld::SortAwake() {
    // The order of the full list, as the sync always went: the order of the
    // moves Bullet sees decides the order of its pairs.
    std::sort(m_awake.begin(), m_awake.end(),
              [](const Collider* a, const Collider* b) { return a->m_worldIndex < b->m_worldIndex; });
    for (std::size_t i = 0; i < m_awake.size(); ++i)
        m_awake[i]->m_awakeIndex = i;
    m_awakeUnsorted = false;
}

void PhysicsWorld::WakeCollider(Collider& collider) {
    if (collider.m_world == this) JoinAwake(collider);
}

void PhysicsWorld::RebuildInSpreadOrder() {
    // Bullet's bounding-volume tree takes each new box down the branch
    // nearest to it: boxes added in the order a level lays them out (along
    // the road) grow one branch ever deeper, and each insert costs the whole
    // depth, so a long level took a second. A large batch goes in a fixed
    // scrambled order instead, which keeps the tree about log n deep.
    if (m_rebuilds.size() >= kSpreadBatch) {
        std::vector<std::pair<std::uint32_t, Collider*>> order;
        order.reserve(m_rebuilds.size());
        for (std::size_t i = 0; i < m_rebuilds.size(); ++i)
            order.emplace_back(static_cast<std::uint32_t>(i) * 0x9E3779B1u, m_rebuilds[i]);
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < order.size(); ++i)
            m_rebuilds[i] = order[i].second;
    }
    for (Collider* collider : m_rebuilds)
        RebuildOwnObject(*collider);
    m_rebuilds.clear();
}

void PhysicsWorld::SyncJoints() {
    for (Joint* jointPtr : m_joints) {
        Joint& joint = *jointPtr;
        const RigidBody* ownBody = FirstBodyInWorld(joint.Object());
        const RigidBody* other = joint.connectedBody.Get();
        btRigidBody* own = ownBody && ownBody->m_inBulletWorld ? ownBody->m_rigidBody.get() : nullptr;
        btRigidBody* connected =
            other && other->m_world == this && other->m_inBulletWorld ? other->m_rigidBody.get() : nullptr;
        if (own == connected) connected = nullptr; // a joint to its own body holds nothing
        if (joint.m_constraint && (joint.m_builtOwn != own || joint.m_builtConnected != connected))
            DestroyJoint(joint);
        if (!joint.m_constraint && own && connected) BuildJoint(joint, *own, *connected);
    }
}

void PhysicsWorld::WriteBackBodies() {
    // Parents first: writing a parent moves its children, which are then
    // put back where their own bodies are.
    m_writeOrder.clear();
    for (RigidBody* body : m_bodies)
        if (body->m_rigidBody && !body->isKinematic)
            m_writeOrder.push_back({DepthOf(body->GetTransform()), body});
    std::sort(m_writeOrder.begin(), m_writeOrder.end(), [](const WriteBack& a, const WriteBack& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.body->m_worldIndex < b.body->m_worldIndex;
    });
    for (const WriteBack& entry : m_writeOrder) {
        RigidBody& body = *entry.body;
        const btRigidBody& rb = *body.m_rigidBody;
        Transform& transform = body.GetTransform();
        // A sleeping body is written only if a parent's write moved it.
        if (!rb.isActive() && transform.Version() == body.m_syncedVersion) continue;
        const btTransform& pose = rb.getWorldTransform();
        const Quat rotation = ToQuat(pose.getRotation());
        Vec3 position = ToVec3(pose.getOrigin());
        if (body.m_collider) position -= rotation * body.m_collider->m_scaledCenter;
        transform.SetPosition(position);
        transform.SetRotation(rotation);
    }
    // Versions are taken with the pose read back (its matrix clean), so that
    // any later change to the object or a parent shows as a new version.
    for (const WriteBack& entry : m_writeOrder) {
        const Transform& transform = entry.body->GetTransform();
        (void)transform.LocalToWorld();
        entry.body->m_syncedVersion = transform.Version();
    }

    for (RigidBody* body : m_bodies) {
        const btRigidBody* rb = body->m_rigidBody.get();
        if (!rb) continue;
        body->m_sleeping = !rb->isActive();
        if (body->m_owedVelocityStep > 0) continue;
        body->m_velocity = ToVec3(rb->getLinearVelocity());
        body->m_angularVelocity = ToVec3(rb->getAngularVelocity());
    }
}

void PhysicsWorld::FindTriggerContacts() {
    m_tracker.BeginStep();
    const btBroadphasePairArray& pairs =
        m_bullet->broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const btCollisionObject& a = ObjectOf(pairs[i].m_pProxy0);
        const btCollisionObject& b = ObjectOf(pairs[i].m_pProxy1);
        if (!contact::ReportTrigger(a.getUserIndex(), b.getUserIndex())) continue;
        auto* colliderA = static_cast<Collider*>(a.getUserPointer());
        auto* colliderB = static_cast<Collider*>(b.getUserPointer());
        if (!colliderA || !colliderB) continue;
        // The broadphase pair only says the padded bounds meet.
        if (!BoxesOverlap(BoxOf(a, colliderA->m_halfExtents), BoxOf(b, colliderB->m_halfExtents))) continue;
        m_tracker.Add(colliderA->m_creationId, colliderA, colliderB->m_creationId, colliderB);
    }
    m_events.clear();
    for (const TriggerPair& pair : m_tracker.FinishStep())
        m_events.push_back(TriggerEvent{Ref<Collider>(pair.low), Ref<Collider>(pair.high)});
}

void PhysicsWorld::DeliverTriggerEvents() {
    // Handlers may enable, disable, create and destroy anything: each side
    // re-checks both colliders, and the list is not touched until the end.
    for (std::size_t i = 0; i < m_events.size(); ++i) {
        DeliverSide(m_events[i].low, m_events[i].high);
        DeliverSide(m_events[i].high, m_events[i].low);
    }
    m_events.clear();
}

void PhysicsWorld::DeliverSide(const Ref<Collider>& receiver, const Ref<Collider>& other) {
    const auto live = [this, &receiver, &other] { return IsLive(receiver.Get()) && IsLive(other.Get()); };
    if (!live()) return;
    const auto& components = receiver->Object().Components();
    m_receivers.assign(components.begin(), components.end());
    for (const std::shared_ptr<Component>& component : m_receivers) {
        if (!live()) break;
        if (!component->IsActiveAndEnabled()) continue;
        Collider& otherCollider = *other.Get();
        Engine::Guard(component.get(), "trigger", [&] { component->OnTriggerBegin(otherCollider); });
    }
    m_receivers.clear();
    if (live() && receiver->m_triggerBegin) receiver->m_triggerBegin->OnNext(other.Get());
}

bool PhysicsWorld::IsLive(const Collider* collider) const {
    return collider && collider->IsAlive() && collider->m_world == this;
}

// --- joining and leaving -----------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider.m_world) return;
    collider.m_world = this;
    collider.m_worldIndex = m_colliders.size();
    m_colliders.push_back(&collider);
    // The last in the full list: the awake list stays in its order.
    collider.m_awakeIndex = m_awake.size();
    m_awake.push_back(&collider);
    collider.m_shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    // No rounded margin: the box is exactly its size (box-box contacts need none).
    collider.m_shape->setMargin(0.0f);
    collider.m_halfExtents = Vec3(0.5f);
    collider.m_needsRebuild = true;
    // The object's body may take the new collider as its shape.
    if (RigidBody* body = FirstBodyInWorld(collider.Object())) body->m_needsRebuild = true;
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    if (collider.m_world != this) return;
    m_tracker.Forget(collider.m_creationId);
    if (RigidBody* body = collider.m_body) {
        DestroyBodyObject(*body);
        body->m_collider = nullptr;
        body->m_needsRebuild = true;
        collider.m_body = nullptr;
    }
    DestroyOwnObject(collider);
    collider.m_shape.reset();
    LeaveAwake(collider);
    const std::size_t index = collider.m_worldIndex;
    m_colliders[index] = m_colliders.back();
    m_colliders[index]->m_worldIndex = index;
    m_colliders.pop_back();
    if (index < m_colliders.size()) m_awakeUnsorted = true;
    collider.m_world = nullptr;
    collider.m_needsRebuild = true;
}

void PhysicsWorld::AddBody(RigidBody& body) {
    if (body.m_world) return;
    if (FirstBodyInWorld(body.Object()))
        Log::Warning("'" + body.Object().Path() +
                     "' has more than one RigidBody; only the first one is simulated");
    body.m_world = this;
    body.m_worldIndex = m_bodies.size();
    m_bodies.push_back(&body);
    body.m_needsRebuild = true;
    MarkCollidersForRebuild(body.Object());
}

void PhysicsWorld::RemoveBody(RigidBody& body, bool objectAlive) {
    if (body.m_world != this) return;
    DestroyBodyObject(body);
    if (Collider* collider = body.m_collider) {
        collider->m_body = nullptr;
        collider->m_needsRebuild = true;
        body.m_collider = nullptr;
    }
    const std::size_t index = body.m_worldIndex;
    m_bodies[index] = m_bodies.back();
    m_bodies[index]->m_worldIndex = index;
    m_bodies.pop_back();
    body.m_world = nullptr;
    body.m_needsRebuild = true;
    body.m_pendingAcceleration = Vec3(0.0f);
    if (!objectAlive) return;
    // Another body on the object may now be the simulated one.
    if (RigidBody* next = FirstBodyInWorld(body.Object())) next->m_needsRebuild = true;
    MarkCollidersForRebuild(body.Object());
}

void PhysicsWorld::AddJoint(Joint& joint) {
    if (joint.m_world) return;
    joint.m_world = this;
    joint.m_worldIndex = m_joints.size();
    m_joints.push_back(&joint);
}

void PhysicsWorld::RemoveJoint(Joint& joint) {
    if (joint.m_world != this) return;
    DestroyJoint(joint);
    const std::size_t index = joint.m_worldIndex;
    m_joints[index] = m_joints.back();
    m_joints[index]->m_worldIndex = index;
    m_joints.pop_back();
    joint.m_world = nullptr;
}

Collider* PhysicsWorld::FirstColliderInWorld(const SceneObject& object) const {
    for (const auto& component : object.Components())
        if (auto* collider = dynamic_cast<Collider*>(component.get()); collider && collider->m_world == this)
            return collider;
    return nullptr;
}

RigidBody* PhysicsWorld::FirstBodyInWorld(const SceneObject& object) const {
    for (const auto& component : object.Components())
        if (auto* body = dynamic_cast<RigidBody*>(component.get()); body && body->m_world == this)
            return body;
    return nullptr;
}

void PhysicsWorld::MarkCollidersForRebuild(const SceneObject& object) {
    for (const auto& component : object.Components())
        if (auto* collider = dynamic_cast<Collider*>(component.get());
            collider && collider->m_world == this) {
            collider->m_needsRebuild = true;
            if (collider->IsAsleep()) Engine::Get().Wake(*collider);
        }
}

// --- the Bullet side -------------------------------------------------------------

bool PhysicsWorld::FitShape(Collider& collider) {
    const Transform& transform = collider.GetTransform();
    const Vec3 scale = transform.LossyScale();
    const Vec3 center = collider.LocalCenter();
    const Vec3 size = collider.LocalSize();
    Vec3 half = glm::abs(size * scale) * 0.5f;
    for (int i = 0; i < 3; ++i)
        half[i] = std::max(FiniteOr(half[i], 0.0f), kMinHalfExtent);
    Vec3 scaledCenter = center * scale;
    for (int i = 0; i < 3; ++i)
        scaledCenter[i] = FiniteOr(scaledCenter[i], 0.0f);

    const bool sizeChanged = half != collider.m_halfExtents;
    if (sizeChanged) collider.m_shape->setImplicitShapeDimensions(ToBullet(half));
    collider.m_halfExtents = half;
    collider.m_scaledCenter = scaledCenter;
    collider.m_appliedCenter = center;
    collider.m_appliedSize = size;
    collider.m_appliedScale = scale;
    collider.m_syncedVersion = transform.Version();
    return sizeChanged;
}

int PhysicsWorld::FlagsOf(const Collider* collider, const RigidBody* body) const {
    int flags = 0;
    if (collider) {
        flags |= contact::kHasCollider;
        if (collider->isTrigger) flags |= contact::kTrigger;
    }
    if (body) {
        flags |= contact::kHasBody;
        if (!body->isKinematic && body->m_collider == collider) flags |= contact::kDynamic;
    }
    return flags;
}

void PhysicsWorld::ApplyMaterial(Collider& collider, btCollisionObject& object) {
    object.setFriction(std::max(FiniteOr(collider.friction, 0.0f), 0.0f));
    object.setRestitution(Clamp01Finite(collider.bounciness));
    collider.m_appliedFriction = collider.friction;
    collider.m_appliedBounciness = collider.bounciness;
}

void PhysicsWorld::ApplyMassAndInertia(RigidBody& body) {
    btRigidBody& rb = *body.m_rigidBody;
    if (body.isKinematic) {
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        const float mass = body.EffectiveMass();
        btVector3 inertia(mass / 6.0f, mass / 6.0f, mass / 6.0f); // a unit box when there is no shape
        if (body.m_collider) body.m_collider->m_shape->calculateLocalInertia(mass, inertia);
        rb.setMassProps(mass, inertia);
    }
    rb.updateInertiaTensor();
    body.m_appliedMass = body.mass;
}

void PhysicsWorld::RebuildBody(RigidBody& body) {
    DestroyBodyObject(body);
    if (Collider* old = body.m_collider) {
        old->m_body = nullptr;
        old->m_needsRebuild = true;
        body.m_collider = nullptr;
    }
    body.m_needsRebuild = false;
    if (FirstBodyInWorld(body.Object()) != &body) return; // the object's second body stays idle

    Collider* collider = FirstColliderInWorld(body.Object());
    if (collider) {
        DestroyOwnObject(*collider);
        collider->m_body = &body;
        collider->m_needsRebuild = false;
        collider->m_appliedTrigger = collider->isTrigger;
        body.m_collider = collider;
        FitShape(*collider);
    }
    btCollisionShape* shape =
        collider ? static_cast<btCollisionShape*>(collider->m_shape.get()) : &m_bullet->emptyShape;
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape, btVector3(0, 0, 0));
    body.m_rigidBody = std::make_unique<btRigidBody>(info);
    btRigidBody& rb = *body.m_rigidBody;
    ApplyMassAndInertia(body);

    int collisionFlags = rb.getCollisionFlags();
    if (body.isKinematic) collisionFlags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (collider && collider->isTrigger) collisionFlags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rb.setCollisionFlags(collisionFlags);
    if (body.isKinematic) rb.setActivationState(DISABLE_DEACTIVATION);
    if (!body.useGravity) rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setDamping(Clamp01Finite(body.drag), Clamp01Finite(body.angularDrag));
    rb.setSleepingThresholds(kSleepSpeed, kSleepSpin);
    if (collider) ApplyMaterial(*collider, rb);
    rb.setUserPointer(collider);
    rb.setUserIndex(FlagsOf(collider, &body));

    const btTransform pose =
        BoxPose(collider, collider ? collider->m_scaledCenter : Vec3(0.0f), body.GetTransform());
    rb.setCenterOfMassTransform(pose);
    // A kinematic body keeps its old pose as the one it moved from (its
    // velocity is derived from the move): a new body has not moved.
    rb.setInterpolationWorldTransform(pose);
    body.m_inBulletWorld = collider != nullptr || !body.isKinematic;
    if (body.m_inBulletWorld) m_bullet->world.addRigidBody(&rb);
    if (!body.useGravity) rb.setGravity(btVector3(0, 0, 0));
    if (!body.isKinematic) {
        rb.setLinearVelocity(ToBullet(body.m_velocity));
        rb.setAngularVelocity(ToBullet(body.m_angularVelocity));
    }
    body.m_velocityDirty = false;
    body.m_sleeping = false;
    body.m_syncedVersion = body.GetTransform().Version();
    body.m_appliedKinematic = body.isKinematic;
    body.m_appliedDrag = body.drag;
    body.m_appliedAngularDrag = body.angularDrag;
    body.m_appliedGravity = body.useGravity;
}

void PhysicsWorld::BuildJoint(Joint& joint, btRigidBody& own, btRigidBody& connected) {
    // The joint's frame in the world now: at the anchor, x along the axis.
    const Transform& transform = joint.GetTransform();
    Vec3 axis = transform.TransformDirection(joint.axis);
    const float length = glm::length(axis);
    axis = std::isfinite(length) && length > 1e-6f ? axis / length : Vec3(0.0f, 1.0f, 0.0f);
    const btTransform world(FrameAlong(axis), ToBullet(joint.WorldAnchor()));
    const btTransform ownFrame = own.getCenterOfMassTransform().inverse() * world;
    const btTransform connectedFrame = connected.getCenterOfMassTransform().inverse() * world;
    joint.m_constraint = joint.MakeConstraint(own, connected, ownFrame, connectedFrame);
    // More passes than contacts get: a chain of parts hit hard stretches
    // visibly at the default.
    joint.m_constraint->setOverrideNumSolverIterations(kJointSolverIterations);
    joint.m_builtOwn = &own;
    joint.m_builtConnected = &connected;
    // Linked parts overlap at their joint; they must not push each other apart.
    m_bullet->world.addConstraint(joint.m_constraint.get(), true);
    const RigidBody* other = joint.connectedBody.Get();
    joint.m_connectedAnchor = other->GetTransform().InverseTransformPoint(joint.WorldAnchor());
    own.activate(true);
    connected.activate(true);
}

void PhysicsWorld::DestroyJoint(Joint& joint) {
    if (!joint.m_constraint) return;
    m_bullet->world.removeConstraint(joint.m_constraint.get());
    joint.m_constraint.reset();
    joint.m_builtOwn = nullptr;
    joint.m_builtConnected = nullptr;
}

void PhysicsWorld::DestroyBodyObject(RigidBody& body) {
    if (!body.m_rigidBody) return;
    body.SettleVelocity(); // from the body it was moved as
    // Bullet's constraints must go before the bodies they hold.
    for (Joint* joint : m_joints)
        if (joint->m_builtOwn == body.m_rigidBody.get() || joint->m_builtConnected == body.m_rigidBody.get())
            DestroyJoint(*joint);
    Vec3 min{0.0f};
    Vec3 max{0.0f};
    AabbOf(*body.m_rigidBody, min, max);
    if (body.m_inBulletWorld) m_bullet->world.removeRigidBody(body.m_rigidBody.get());
    body.m_inBulletWorld = false;
    body.m_rigidBody.reset();
    WakeBodiesNear(min, max);
}

void PhysicsWorld::RebuildOwnObject(Collider& collider) {
    DestroyOwnObject(collider);
    FitShape(collider);
    RigidBody* owner = FirstBodyInWorld(collider.Object());
    if (owner && !owner->m_rigidBody) owner = nullptr;

    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(collider.m_shape.get());
    const btTransform pose = BoxPose(&collider, collider.m_scaledCenter, collider.GetTransform());
    object->setWorldTransform(pose);
    object->setInterpolationWorldTransform(pose);
    int collisionFlags = btCollisionObject::CF_STATIC_OBJECT;
    if (collider.isTrigger) collisionFlags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(collisionFlags);
    // A static object is never "active": Bullet then neither refreshes its
    // bounds every step nor tests it against bodies that sleep on it.
    object->setActivationState(ISLAND_SLEEPING);
    ApplyMaterial(collider, *object);
    object->setUserPointer(&collider);
    object->setUserIndex(FlagsOf(&collider, owner));
    m_bullet->world.addCollisionObject(object.get());
    collider.m_ownObject = std::move(object);
    collider.m_appliedTrigger = collider.isTrigger;
    collider.m_needsRebuild = false;

    Vec3 min{0.0f};
    Vec3 max{0.0f};
    AabbOf(*collider.m_ownObject, min, max);
    WakeBodiesNear(min, max);
}

void PhysicsWorld::DestroyOwnObject(Collider& collider) {
    if (!collider.m_ownObject) return;
    Vec3 min{0.0f};
    Vec3 max{0.0f};
    AabbOf(*collider.m_ownObject, min, max);
    m_bullet->world.removeCollisionObject(collider.m_ownObject.get());
    collider.m_ownObject.reset();
    WakeBodiesNear(min, max);
}

void PhysicsWorld::WakeBodiesNear(const Vec3& min, const Vec3& max) {
    const btVector3 lo = ToBullet(min - Vec3(kWakeMargin));
    const btVector3 hi = ToBullet(max + Vec3(kWakeMargin));
    for (RigidBody* body : m_bodies) {
        btRigidBody* rb = body->m_rigidBody.get();
        if (!rb || rb->isStaticOrKinematicObject() || rb->isActive()) continue;
        btVector3 bodyMin;
        btVector3 bodyMax;
        rb->getAabb(bodyMin, bodyMax);
        if (TestAabbAgainstAabb2(bodyMin, bodyMax, lo, hi)) rb->activate(true);
    }
}

} // namespace eng
