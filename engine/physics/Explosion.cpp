#include "engine/physics/Explosion.h"

#include <cmath>

namespace eng {

// With force 100, radius 10, upwardsModifier 3 and a body 4 to the side, strength is 60 and
// direction (0.8, 0.6), giving 48 sideways and 36 up.
Vec3 ExplosionPush(float force, const Vec3& centre, float radius, float upwardsModifier,
                   const Vec3& bodyCentre) {
    // Written as a negation so that a NaN radius is refused too.
    if (!(radius > 0.0f) || !std::isfinite(radius) || !std::isfinite(force) ||
        !std::isfinite(upwardsModifier))
        return Vec3(0.0f);
    const float distance = glm::length(bodyCentre - centre);
    if (!std::isfinite(distance) || distance >= radius) return Vec3(0.0f);
    const float strength = force * (1.0f - distance / radius);

    const Vec3 source = centre - Vec3(0.0f, upwardsModifier, 0.0f);
    Vec3 direction = SafeNormalize(bodyCentre - source);
    if (direction == Vec3(0.0f)) direction = Vec3(0.0f, 1.0f, 0.0f);
    return direction * strength;
}

} // namespace eng
