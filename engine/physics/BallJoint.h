#pragma once
// A ball-and-socket joint with cone limits: the connected body may turn
// about the anchor in any direction, its axis swinging up to `swingLimit`
// degrees away from where it was when the joint was built and twisting up
// to `twistLimit` degrees about it. A shoulder, a neck, a hip.
//
// Fields in data: those of Joint.h, "swingLimit", "twistLimit".

#include "engine/physics/Joint.h"

namespace eng {

class BallJoint : public Joint {
public:
    float swingLimit = 45.0f;
    float twistLimit = 20.0f;

    static void DeclareFields(FieldList<BallJoint>& f);

protected:
    [[nodiscard]] std::unique_ptr<btTypedConstraint>
    MakeConstraint(btRigidBody& own, btRigidBody& connected, const btTransform& ownFrame,
                   const btTransform& connectedFrame) const override;
};

} // namespace eng
