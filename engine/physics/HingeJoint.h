#pragma once
// A hinge: the two bodies turn about the joint's axis through the anchor
// only, from `lowerLimit` to `upperLimit` degrees away from the angle they
// had when the joint was built (no limit when `useLimits` is false). A
// knee, an elbow, a door.
//
// Fields in data: those of Joint.h, "useLimits", "lowerLimit", "upperLimit".

#include "engine/physics/Joint.h"

namespace eng {

class HingeJoint : public Joint {
public:
    bool useLimits = true;
    float lowerLimit = -45.0f;
    float upperLimit = 45.0f;

    static void DeclareFields(FieldList<HingeJoint>& f);

protected:
    [[nodiscard]] std::unique_ptr<btTypedConstraint>
    MakeConstraint(btRigidBody& own, btRigidBody& connected, const btTransform& ownFrame,
                   const btTransform& connectedFrame) const override;
};

} // namespace eng
