#pragma once
// The curve maths behind BezierSpline: cubic Bézier segments through a list
// of points with automatic smooth handles, and the rotation between two
// directions.
//
// Handles: at each point the curve runs along the Catmull-Rom direction
// (from the previous point towards the next; at the ends, along the first or
// last span), and each handle is a third of the span it reaches into long.
// Points on a straight line therefore give a straight curve that never runs
// backwards, and two points give a straight segment at constant speed.

#include "engine/core/MathUtil.h"

#include <vector>

namespace eng {

struct BezierSegment {
    Vec3 p0{0}, p1{0}, p2{0}, p3{0}; // start, start handle, end handle, end

    [[nodiscard]] Vec3 Position(float u) const;
    // The derivative with respect to u (not normalised).
    [[nodiscard]] Vec3 Derivative(float u) const;
};

// One segment per pair of neighbouring points (none for fewer than two).
// `out` is reused, so rebuilding for the same point count allocates nothing.
void BuildSmoothSegments(const std::vector<Vec3>& points, std::vector<BezierSegment>& out);

// The shortest rotation that turns direction `from` into direction `to`;
// identity when either is zero. Opposite directions turn half a circle
// about an axis at right angles to `from`.
[[nodiscard]] Quat FromToRotation(const Vec3& from, const Vec3& to);
// The same with `from` already through SafeNormalize: many rotations from one direction.
[[nodiscard]] Quat FromNormalizedToRotation(const Vec3& normalizedFrom, const Vec3& to);

} // namespace eng
