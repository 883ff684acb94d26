#pragma once
// A box in world space: its centre, its three unit axes and its half
// extents along them. Trigger contacts are decided on these boxes, exactly,
// instead of on Bullet's padded bounds.

#include "engine/core/MathUtil.h"

#include <glm/mat3x3.hpp>

namespace eng {

struct OrientedBox {
    Vec3 center{0.0f};
    // Columns are the box's x, y and z axes (unit length).
    glm::mat3 axes{1.0f};
    Vec3 halfExtents{0.5f};
};

// True when the two boxes share any point. Boxes that only touch (a face on
// a face, an edge on a face) count as overlapping; any gap, however small,
// separates them. Uses the separating-axis test over the 15 candidate axes.
[[nodiscard]] bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b);

} // namespace eng
