#pragma once
// A joint: ties the rigid body on its object to another rigid body, so that
// the two move as parts of one body (a ragdoll's limbs). The joint's place
// is `anchor` in its object's own space, its main direction `axis` (also in
// the object's space); each kind of joint says what the axis means and
// which turns it allows (BallJoint.h, HingeJoint.h).
//
// The joint holds the two bodies in the pose they have when it is built:
// at the first physics step at which it is enabled on an active object and
// both bodies are simulated, and again whenever either body is rebuilt (as
// it is when re-enabled). Limits are read at that moment. The two bodies
// it ties do not collide with each other.
//
// Fields in data: "connectedBody" (a path to the other object's
// RigidBody in the same tree), "anchor", "axis"; "enabled" is the
// component flag.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"
#include "engine/physics/RigidBody.h"

#include <memory>

class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace eng {

class PhysicsWorld;

class Joint : public Component {
public:
    Joint();
    ~Joint() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    Ref<RigidBody> connectedBody;
    Vec3 anchor{0.0f};
    Vec3 axis{0.0f, 1.0f, 0.0f};

    // True while the joint holds its two bodies together.
    [[nodiscard]] bool IsBuilt() const { return m_constraint != nullptr; }
    // Where the anchor is on this object now, and where the same point of
    // the connected body is (the two stay together as far as the solver
    // manages); both the anchor's place until the joint is built.
    [[nodiscard]] Vec3 WorldAnchor() const;
    [[nodiscard]] Vec3 ConnectedWorldAnchor() const;

    // The fields every kind of joint has, for its DeclareFields.
    template <class T> static void DeclareJointFields(FieldList<T>& f) {
        f.Add("connectedBody", &Joint::connectedBody);
        f.Add("anchor", &Joint::anchor);
        f.Add("axis", &Joint::axis);
    }

protected:
    // Share of the gap between the two anchors closed in one step (Bullet's
    // default, 0.2, lets a ragdoll hit hard come visibly apart for a while).
    static constexpr float kAnchorErp = 0.8f;

    // The Bullet constraint for two bodies; each frame has its origin at
    // the anchor, its x-axis along the joint's axis, in the body's own
    // centre-of-mass space.
    [[nodiscard]] virtual std::unique_ptr<btTypedConstraint>
    MakeConstraint(btRigidBody& own, btRigidBody& connected, const btTransform& ownFrame,
                   const btTransform& connectedFrame) const = 0;

private:
    friend class PhysicsWorld;

    PhysicsWorld* m_world = nullptr;
    std::size_t m_worldIndex = 0;
    std::unique_ptr<btTypedConstraint> m_constraint;
    // The bodies the constraint was built on (to see when one is rebuilt).
    btRigidBody* m_builtOwn = nullptr;
    btRigidBody* m_builtConnected = nullptr;
    // The anchor in the connected body's own space, for ConnectedWorldAnchor.
    Vec3 m_connectedAnchor{0.0f};
};

} // namespace eng
