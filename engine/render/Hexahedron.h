#pragma once
// A convex solid with six four-cornered faces (a box or a view frustum) and
// the corners of where two of them overlap, for fitting a view around the
// overlap.

#include "engine/render/Bounds.h"

#include <glm/vec3.hpp>

namespace eng {

// Corner i has bit 0, 1 and 2 for its side along the solid's first, second
// and third axis (for a box: x, y and z; 0 the lower side). Each face holds
// the four corners that share one bit value.
struct Hexahedron {
    glm::vec3 corners[8];

    [[nodiscard]] static Hexahedron FromBounds(const Bounds& bounds);
};

// At most this many points come out of OverlapCorners.
inline constexpr int kMaxOverlapCorners = 8 + 8 + 2 * 12 * 6;

// The corners of the overlap of `a` and `b` (both convex), possibly with
// repeats: the corners of each inside the other and where the edges of each
// cross the faces of the other. Their bounds are the overlap's bounds in any
// frame. Returns how many were written to `out`; 0 when they do not overlap.
[[nodiscard]] int OverlapCorners(const Hexahedron& a, const Hexahedron& b,
                                 glm::vec3 (&out)[kMaxOverlapCorners]);

} // namespace eng
