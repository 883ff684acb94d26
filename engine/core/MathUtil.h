#pragma once
// Math helpers shared by the engine and the game: vector types, Euler angles,
// smooth-damp, and checked float-to-int conversion.
//
// Axes: x right, y up, z forward (the road runs along +z), a left-handed world.
// Euler angles are in degrees and apply roll (z) first, then pitch (x), then
// yaw (y): R = Ry * Rx * Rz. A positive yaw turns +z toward +x; a positive
// pitch tips +z downward (toward -y).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    [[nodiscard]] Vec4 ToVec4() const { return {r, g, b, a}; }
    bool operator==(const Color&) const = default;
};

inline Quat QuatIdentity() {
    return Quat(1, 0, 0, 0);
}
Quat EulerToQuat(const Vec3& degrees);
// Angles in [0, 360).
Vec3 QuatToEuler(const Quat& q);
// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
Quat AngleAxis(float degrees, const Vec3& axis);

// Length-safe normalise: a zero (or non-finite length) vector gives zero.
Vec3 SafeNormalize(const Vec3& v);

float MoveTowards(float current, float target, float maxDelta);
float DeltaAngle(float current, float target);
inline float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
float Lerp(float a, float b, float t);

// Critically damped smoothing towards `target`, no speed limit. `velocity`
// is kept by the caller between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);

// Float to int conversions that refuse NaN, infinities and values out of
// range instead of invoking undefined behaviour.
std::optional<int> CheckedTruncToInt(double value);
std::optional<int> CheckedFloorToInt(double value);
std::optional<int> CheckedRoundToInt(double value);

} // namespace eng
