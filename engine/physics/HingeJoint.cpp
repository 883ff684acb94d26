#include "engine/physics/HingeJoint.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace eng {

void HingeJoint::DeclareFields(FieldList<HingeJoint>& f) {
    DeclareJointFields(f);
    f.Add("useLimits", &HingeJoint::useLimits);
    f.Add("lowerLimit", &HingeJoint::lowerLimit);
    f.Add("upperLimit", &HingeJoint::upperLimit);
}

std::unique_ptr<btTypedConstraint> HingeJoint::MakeConstraint(btRigidBody& own, btRigidBody& connected,
                                                              const btTransform& ownFrame,
                                                              const btTransform& connectedFrame) const {
    // Bullet's hinge turns about the frames' z-axes: turn the x-axis frames onto z.
    const btTransform xToZ(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
    auto hinge = std::make_unique<btHingeConstraint>(own, connected, ownFrame * xToZ, connectedFrame * xToZ);
    if (useLimits && std::isfinite(lowerLimit) && std::isfinite(upperLimit) && lowerLimit <= upperLimit)
        hinge->setLimit(btRadians(lowerLimit), btRadians(upperLimit));
    // Bullet's hinge takes one value for its anchor and its axis rows.
    hinge->setParam(BT_CONSTRAINT_ERP, kAnchorErp, -1);
    return hinge;
}

} // namespace eng
