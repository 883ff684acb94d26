/*
 * Builds the Bullet cone-twist constraint that holds two bodies by a shared anchor, with the swing
 * and twist ranges taken from the joint's fields at that moment.
 */
#include "engine/physics/BallJoint.h"

#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace eng {

void BallJoint::DeclareFields(FieldList<BallJoint>& f) {
    DeclareJointFields(f);
    f.Add("swingLimit", &BallJoint::swingLimit);
    f.Add("twistLimit", &BallJoint::twistLimit);
}

std::unique_ptr<btTypedConstraint> BallJoint::MakeConstraint(btRigidBody& own, btRigidBody& connected,
                                                             const btTransform& ownFrame,
                                                             const btTransform& connectedFrame) const {
    // Bullet's cone twists about the frames' x-axes and swings about y and z.
    auto cone = std::make_unique<btConeTwistConstraint>(own, connected, ownFrame, connectedFrame);
    // A NaN would pass through the clamp, so a non-finite limit becomes 0 and locks that turn; 200
    // degrees becomes 180.
    const auto span = [](float degrees) {
        return btRadians(std::isfinite(degrees) ? btClamped(degrees, 0.0f, 180.0f) : 0.0f);
    };
    // One value for both swing axes makes the cone round.
    cone->setLimit(span(swingLimit), span(swingLimit), span(twistLimit));
    for (int linearAxis = 0; linearAxis < 3; ++linearAxis)
        cone->setParam(BT_CONSTRAINT_ERP, kAnchorErp, linearAxis);
    return cone;
}

} // namespace eng
