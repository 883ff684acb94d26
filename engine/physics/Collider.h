#pragma once
// The base of the physics shapes a scene object can carry (so far only
// eng::BoxCollider). A collider joins the physics world while it is enabled
// on an active object and leaves it when disabled, deactivated or destroyed.
//
// What a collider is depends on its object:
//   - with a RigidBody on the same object, the first enabled collider there
//     is that body's shape; further ones are not part of the shape but
//     follow the object and count as the body's for trigger contacts;
//   - otherwise it is static: it does not fall or get pushed, but it follows
//     its object when code moves, turns or scales it (road pieces, pickups).
//
// A trigger pushes nothing; it reports contacts that begin. A contact
// begins when the two boxes start to overlap (touching counts) and is
// reported once until they separate, one of them is disabled or destroyed.
// Pairs report only when at least one side is a trigger and at least one
// side has a rigid body, kinematic or dynamic (see ContactRules.h); a
// trigger moved by code therefore needs a kinematic RigidBody.
//
// Contacts found in a physics step are delivered after the step, ordered by
// the creation ids of the pair (lower id first, then higher id). For each
// pair, first the lower collider's side, then the higher one's; a side is
//   1. OnTriggerBegin(other) on each enabled component of its object, in
//      component order, then
//   2. the other collider on this collider's TriggerBeginStream().
// Once either collider of a pair is disabled or destroyed (by an earlier
// handler, say), what is left of that pair is dropped.

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/OrientedBox.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"

#include <cstdint>
#include <memory>
#include <string>

class btBoxShape;
class btCollisionObject;

namespace eng {

class PhysicsWorld;
class RigidBody;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnWake(std::uint64_t lastUpdateFrame) override;

    // A trigger reports contacts and pushes nothing.
    bool isTrigger = false;
    // Surface friction (0: ice); two surfaces combine as the square root of
    // the product of their values.
    float friction = 0.6f;
    // Bounciness in [0, 1]; two surfaces combine as the larger value.
    float bounciness = 0.0f;

    // The box in the object's own space: its centre and full size, before
    // the object's scale.
    [[nodiscard]] virtual Vec3 LocalCenter() const = 0;
    [[nodiscard]] virtual Vec3 LocalSize() const = 0;

    // The box in the world as the object is placed now (scale included).
    [[nodiscard]] OrientedBox WorldBox() const;

    // The other collider of each trigger contact that begins on this one.
    [[nodiscard]] const rx::Observable<Collider*>& TriggerBeginStream() const {
        if (!m_triggerBegin) m_triggerBegin = std::make_unique<rx::Subject<Collider*>>();
        return m_triggerBegin->AsObservable();
    }

    [[nodiscard]] bool CompareTag(const std::string& tag) const;
    // The rigid body this collider is the shape of, or null (static, or
    // not in the physics world).
    [[nodiscard]] RigidBody* AttachedRigidBody() const { return m_body; }
    // True while the collider is part of the physics world.
    [[nodiscard]] bool InWorld() const { return m_world != nullptr; }
    // Increases with every collider made; orders contact delivery.
    [[nodiscard]] std::uint64_t CreationId() const { return m_creationId; }

private:
    friend class PhysicsWorld;

    std::uint64_t m_creationId = 0;
    // Made when first asked for: few of a level's colliders are watched.
    mutable std::unique_ptr<rx::Subject<Collider*>> m_triggerBegin;

    // Kept by PhysicsWorld while the collider is in the world.
    PhysicsWorld* m_world = nullptr;
    std::size_t m_worldIndex = 0;
    std::size_t m_awakeIndex = 0;
    std::unique_ptr<btBoxShape> m_shape;
    // The Bullet object of a collider that is not a body's shape.
    std::unique_ptr<btCollisionObject> m_ownObject;
    RigidBody* m_body = nullptr;
    bool m_needsRebuild = true;

    // What the Bullet side was last built from.
    std::uint64_t m_syncedVersion = 0;
    Vec3 m_appliedCenter{0.0f};
    Vec3 m_appliedSize{0.0f};
    Vec3 m_appliedScale{0.0f};
    // The box centre relative to the object's origin, in the object's
    // rotated frame (centre × lossy scale), and the world half extents.
    Vec3 m_scaledCenter{0.0f};
    Vec3 m_halfExtents{0.5f};
    bool m_appliedTrigger = false;
    float m_appliedFriction = -1.0f;
    float m_appliedBounciness = -1.0f;
};

} // namespace eng
