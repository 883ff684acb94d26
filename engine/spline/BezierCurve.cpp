/*
 * Evaluates cubic segments, joins points with smooth ones and finds the shortest turn between two
 * directions.
 */
#include "engine/spline/BezierCurve.h"

#include <cmath>

namespace eng {

Vec3 BezierSegment::Position(float u) const {
    const float v = 1.0f - u;
    return v * v * v * p0 + 3.0f * v * v * u * p1 + 3.0f * v * u * u * p2 + u * u * u * p3;
}

Vec3 BezierSegment::Derivative(float u) const {
    const float v = 1.0f - u;
    return 3.0f * v * v * (p1 - p0) + 6.0f * v * u * (p2 - p1) + 3.0f * u * u * (p3 - p2);
}

void BuildSmoothSegments(const std::vector<Vec3>& points, std::vector<BezierSegment>& out) {
    out.clear();
    const std::size_t n = points.size();
    if (n < 2) return;
    // At the ends the missing neighbour is replaced by the point itself, which leaves the
    // direction of the first or last span.
    auto direction = [&](std::size_t i) {
        const Vec3& before = points[i > 0 ? i - 1 : i];
        const Vec3& after = points[i + 1 < n ? i + 1 : i];
        return SafeNormalize(after - before);
    };
    Vec3 startDirection = direction(0);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Vec3 endDirection = direction(i + 1);
        // For points at x = 0, 3 and 6 the first span is 3, so its handles lie at 1 and 2 and the
        // speed is constant.
        const float span = glm::length(points[i + 1] - points[i]);
        BezierSegment s;
        s.p0 = points[i];
        s.p1 = points[i] + startDirection * (span / 3.0f);
        s.p2 = points[i + 1] - endDirection * (span / 3.0f);
        s.p3 = points[i + 1];
        out.push_back(s);
        startDirection = endDirection;
    }
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
    return FromNormalizedToRotation(SafeNormalize(from), to);
}

Quat FromNormalizedToRotation(const Vec3& normalizedFrom, const Vec3& to) {
    const Vec3& f = normalizedFrom;
    const Vec3 t = SafeNormalize(to);
    if (f == Vec3(0) || t == Vec3(0)) return QuatIdentity();
    const float cosine = glm::dot(f, t);
    if (cosine >= 1.0f - 1e-6f) return QuatIdentity();
    // For opposite directions the cross product vanishes and gives no axis, so one is made from X,
    // or from Y when `f` itself lies along X.
    if (cosine <= -1.0f + 1e-6f) {
        Vec3 axis = glm::cross(f, Vec3(1, 0, 0));
        if (glm::length(axis) < 1e-3f) axis = glm::cross(f, Vec3(0, 1, 0));
        return glm::angleAxis(3.14159265358979f, glm::normalize(axis));
    }
    const Vec3 axis = glm::cross(f, t);
    // Adding 1 to the cosine halves the angle without trigonometry: for a quarter turn about Z,
    // (1, 0, 0, 1) normalises to the 45 degree half angle a quaternion needs.
    return glm::normalize(Quat(1.0f + cosine, axis.x, axis.y, axis.z));
}

} // namespace eng
