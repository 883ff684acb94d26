#pragma once
// Throws a body off whatever it was part of: a random push away from the
// road's forward direction and a random spin.
//
//   velocity         = SafeNormalize(x, y, z) × 10 (units per second)
//   angular velocity = (x', y', z') × 360 (degrees per second), not normalised
//
// with x, y drawn in [−1, 1] and z in [−1, 0] (so nothing flies forward),
// drawn from eng::Random in the order x, y, z, and three fresh draws in the
// same order for the spin. Only the velocities change: the caller decides
// whether the body is kinematic and whether its collider is enabled.

#include "engine/core/MathUtil.h"

namespace eng {

class RigidBody;

struct ThrowMotion {
    Vec3 velocity{0.0f};
    Vec3 angularVelocityDegrees{0.0f};
};

inline constexpr float kThrowSpeed = 10.0f;
inline constexpr float kThrowSpinDegrees = 360.0f;

// The six draws, in order, turned into a throw.
[[nodiscard]] ThrowMotion DrawThrowMotion();

// Gives `body` a freshly drawn throw and returns it.
ThrowMotion ThrowOff(RigidBody& body);

} // namespace eng
