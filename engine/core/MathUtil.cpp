/*
 * Converts between Euler angles in degrees and quaternions, and gives scalar helpers for moving,
 * blending and converting numbers. The rotation functions share one convention, in which yaw is
 * applied last, so QuatToEuler has to invert exactly the product that EulerToQuat builds.
 * Degenerate input such as a zero vector, a vertical view or a zero smoothing time takes its own
 * branch, so that no division or arctangent works on vanishing values. The functions keep no
 * state; SmoothDamp carries its velocity in the caller's variable.
 */
#include "engine/core/MathUtil.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
constexpr float kDegToRad = 0.01745329251994329577f;
constexpr float kRadToDeg = 57.2957795130823208768f;

// fmod keeps the sign of its input, so -30 stays -30 and then becomes 330.
float Wrap360(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) a += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which must become 0 to stay inside
    // [0, 360).
    if (a >= 360.0f) a -= 360.0f;
    return a;
}
} // namespace

Quat EulerToQuat(const Vec3& degrees) {
    // qy * qx * qz; a zero angle is the identity, so its sine and cosine are
    // skipped (most animation keys and offsets turn about one axis).
    const bool x = degrees.x != 0.0f;
    const bool y = degrees.y != 0.0f;
    const bool z = degrees.z != 0.0f;
    Quat q{1, 0, 0, 0};
    if (y) q = glm::angleAxis(degrees.y * kDegToRad, Vec3(0, 1, 0));
    if (x) {
        const Quat qx = glm::angleAxis(degrees.x * kDegToRad, Vec3(1, 0, 0));
        q = y ? q * qx : qx;
    }
    if (z) {
        const Quat qz = glm::angleAxis(degrees.z * kDegToRad, Vec3(0, 0, 1));
        q = (x || y) ? q * qz : qz;
    }
    return q;
}

Vec3 QuatToEuler(const Quat& q) {
    const Vec3 forward = q * Vec3(0, 0, 1);
    const Vec3 right = q * Vec3(1, 0, 0);
    const Vec3 up = q * Vec3(0, 1, 0);
    // With R = Ry * Rx * Rz the forward vector's y is -sin(pitch), whatever the yaw and roll.
    // Rounding can push it just past 1, where asin would give NaN, hence the clamp.
    const float sx = glm::clamp(-forward.y, -1.0f, 1.0f);
    const float x = std::asin(sx);
    float y = 0;
    float z = 0;
    // Both atan2 calls below rely on cos(pitch) as a common positive factor that cancels out. Near
    // 90 degrees it vanishes and yaw and roll turn about the same axis; the limit 0.99999 is a
    // pitch of about 89.74 degrees.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(forward.x, forward.z);
        z = std::atan2(right.y, up.y);
    } else {
        // Looking straight up or down: put the whole turn into yaw.
        y = std::atan2(-right.z, right.x);
        z = 0;
    }
    return {Wrap360(x * kRadToDeg), Wrap360(y * kRadToDeg), Wrap360(z * kRadToDeg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = SafeNormalize(forward);
    if (f == Vec3(0)) return QuatIdentity();
    Vec3 r = glm::cross(up, f);
    // Forward parallel to up leaves no sideways direction, so world z stands in for up. If forward
    // lies along z as well, the next line falls back to the x axis.
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    // The columns are where x, y and z end up. They must be perpendicular and of unit length for
    // quat_cast, which is why r is normalised before u is made from it.
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(degrees * kDegToRad, SafeNormalize(axis));
}

Vec3 SafeNormalize(const Vec3& v) {
    float len = glm::length(v);
    // Written as a negated comparison so that a NaN length also gives zero.
    if (!(len > 1e-12f) || !std::isfinite(len)) return Vec3(0);
    return v / len;
}

float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself avoids overshooting it and ends exactly on it.
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// The shortest signed turn, in (-180, 180]. From 350 to 10 the difference -340 becomes 20; from 10
// to 350 it is 340 and becomes -20.
float DeltaAngle(float current, float target) {
    float d = std::fmod(target - current, 360.0f);
    if (d < 0) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    // The floor keeps omega finite when smoothTime is zero or negative.
    const float t = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / t;
    const float x = omega * deltaTime;
    // A polynomial approximation of exp(-x). With deltaTime 0 it is 1, and both the value and the
    // velocity stay as they were.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float delta = current - target;
    const float k = (velocity + omega * delta) * deltaTime;
    velocity = (velocity - omega * k) * e;
    float result = target + (delta + k) * e;
    // Passing the target: stop on it.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = 0.0f;
    }
    return result;
}

namespace {
std::optional<int> CheckedToInt(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    // Both int limits are exact as doubles, so the comparison is exact. Callers round first:
    // 2147483647.9 truncates to the largest int and is accepted, while its rounding up is refused.
    if (value < static_cast<double>(std::numeric_limits<int>::min()) ||
        value > static_cast<double>(std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(value);
}
} // namespace

std::optional<int> CheckedTruncToInt(double value) {
    return CheckedToInt(std::trunc(value));
}
std::optional<int> CheckedFloorToInt(double value) {
    return CheckedToInt(std::floor(value));
}
std::optional<int> CheckedRoundToInt(double value) {
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return CheckedToInt(std::nearbyint(value));
}

} // namespace eng
