#pragma once
// The push an explosion gives a body, as a pure function of where things are.
//
//   d         = distance from `centre` to the body's centre
//   strength  = force × (1 − d / radius) for d < radius, else 0 (linear falloff)
//   direction = from (centre shifted down by `upwardsModifier`) to the body
//
// A positive upward modifier lowers the point the push comes from, so bodies
// are lifted as well as pushed away; the falloff is still measured from the
// real centre. A body exactly at the (shifted) centre is pushed straight up.
// A radius of zero or less, or a non-finite input, pushes nothing.

#include "engine/core/MathUtil.h"

namespace eng {

[[nodiscard]] Vec3 ExplosionPush(float force, const Vec3& centre, float radius, float upwardsModifier,
                                 const Vec3& bodyCentre);

} // namespace eng
