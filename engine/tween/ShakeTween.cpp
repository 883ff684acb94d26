/*
 * Shakes an object's local position along a random polyline that leaves its resting place and
 * returns to it. The constructor brings the settings into range, OnStart records the resting place
 * and builds the path, and ApplyProgress then only reads that path. Randomness is thus drawn once
 * per start, not per step.
 */
#include "engine/tween/ShakeTween.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {
namespace {

Vec3 RandomDirection() {
    // Uniform on the sphere: a uniform height and a uniform angle around it.
    const float z = Random::Range(-1.0f, 1.0f);
    const float angle = Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

// `direction` turned by `degrees` about a random axis at right angles to it.
Vec3 TurnRandomly(const Vec3& direction, float degrees) {
    Vec3 axis = SafeNormalize(glm::cross(direction, RandomDirection()));
    // The cross product vanishes when the random direction is parallel to the given one. No
    // nonzero direction is parallel to both X and Y, so one of these fallbacks gives an axis.
    if (axis == Vec3(0)) axis = SafeNormalize(glm::cross(direction, Vec3(1, 0, 0)));
    if (axis == Vec3(0)) axis = SafeNormalize(glm::cross(direction, Vec3(0, 1, 0)));
    if (axis == Vec3(0)) return direction;
    return AngleAxis(degrees, axis) * direction;
}

Vec3 FiniteOrZero(const Vec3& v) {
    return {std::isfinite(v.x) ? v.x : 0.0f, std::isfinite(v.y) ? v.y : 0.0f,
            std::isfinite(v.z) ? v.z : 0.0f};
}

} // namespace

ShakeTween::ShakeTween(Transform& transform, const ShakeSettings& settings)
    : TweenOf<ShakeTween>(settings.duration), m_object(&transform.Object()), m_settings(settings) {
    // At least one swing, since BuildPath divides by this count.
    m_settings.vibrato = std::clamp(m_settings.vibrato, 1, kMaxVibrato);
    // NaN would pass through clamp unchanged, hence the separate test.
    m_settings.randomness =
        std::isfinite(m_settings.randomness) ? std::clamp(m_settings.randomness, 0.0f, 180.0f) : 0.0f;
    m_settings.strength = FiniteOrZero(m_settings.strength);
    Tween::SetEase(Ease::Linear);
    Tween::SetTarget(&transform.Object());
}

void ShakeTween::OnStart() {
    if (SceneObject* object = m_object.Get()) m_origin = object->GetTransform().LocalPosition();
    BuildPath();
}

// Makes vibrato + 2 points: zero, the offsets, zero. Each offset points back across the centre,
// turned by at most randomness degrees, so 0 swings along one line.
void ShakeTween::BuildPath() {
    const int count = m_settings.vibrato;
    m_path.clear();
    m_path.reserve(static_cast<std::size_t>(count) + 2);
    m_path.emplace_back(0.0f);
    Vec3 direction = RandomDirection();
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            direction =
                TurnRandomly(-direction, Random::Range(-m_settings.randomness, m_settings.randomness));
        // With 4 swings the factors are 1, 0.75, 0.5 and 0.25.
        const float fade =
            m_settings.fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(count) : 1.0f;
        m_path.push_back(direction * m_settings.strength * fade);
    }
    m_path.emplace_back(0.0f);
}

void ShakeTween::ApplyProgress(float eased) {
    // The path is a polyline; a progress outside [0, 1] (an overshooting ease) stays on its ends.
    const float progress = eased > 0.0f ? std::min(eased, 1.0f) : 0.0f;
    // The end writes the origin itself, unrounded even with snapping, so no offset remains.
    if (progress >= 1.0f || m_path.size() < 2) {
        SetLocalPosition(m_origin);
        return;
    }
    const std::size_t segments = m_path.size() - 1;
    const float along = progress * static_cast<float>(segments);
    // Three swings give 4 segments: progress 0.6 lies at 2.4, so index 2 and 0.4 within it. The
    // min keeps index + 1 inside the path if the product rounds up.
    const std::size_t index = std::min(static_cast<std::size_t>(along), segments - 1);
    const float within = along - static_cast<float>(index);
    Vec3 position = m_origin + m_path[index] + (m_path[index + 1] - m_path[index]) * within;
    // Rounds the whole local position, origin included, not just the offset.
    if (m_settings.snapping)
        position = {std::round(position.x), std::round(position.y), std::round(position.z)};
    SetLocalPosition(position);
}

void ShakeTween::OnKilled() {
    SetLocalPosition(m_origin);
}

// Looks the object up at each write, so a destroyed one is skipped.
void ShakeTween::SetLocalPosition(const Vec3& position) const {
    if (SceneObject* object = m_object.Get()) object->GetTransform().SetLocalPosition(position);
}

} // namespace eng
