/*
 * Axis-aligned box arithmetic on a centre and half extents. Growing goes through the corners and
 * back, while the tests compare centre distances with extents.
 */
#include "engine/render/Bounds.h"

#include <glm/common.hpp>

namespace eng {

Bounds Bounds::FromMinMax(const glm::vec3& min, const glm::vec3& max) {
    return Bounds{(min + max) * 0.5f, (max - min) * 0.5f};
}

// The box's present corners take part in the result, so growing should begin from a real first box
// or point.
void Bounds::Encapsulate(const Bounds& other) {
    *this = FromMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
}

void Bounds::Encapsulate(const glm::vec3& point) {
    *this = FromMinMax(glm::min(Min(), point), glm::max(Max(), point));
}

bool Bounds::Contains(const glm::vec3& point) const {
    const glm::vec3 d = glm::abs(point - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

// Boxes that only touch count as intersecting, because the comparison includes equality.
bool Bounds::Intersects(const Bounds& other) const {
    const glm::vec3 d = glm::abs(center - other.center);
    const glm::vec3 r = extents + other.extents;
    return d.x <= r.x && d.y <= r.y && d.z <= r.z;
}

Bounds TransformBounds(const glm::mat4& m, const Bounds& local) {
    // Arvo's method: the new half extent on each axis is the sum of the
    // absolute matrix entries times the old extents.
    Bounds out;
    out.center = glm::vec3(m * glm::vec4(local.center, 1.0f));
    // glm indexes by column first. A quarter turn about z takes extents (2, 1, 1) to (1, 2, 1);
    // translation affects only the centre.
    for (int row = 0; row < 3; ++row) {
        float e = 0.0f;
        for (int col = 0; col < 3; ++col)
            e += glm::abs(m[col][row]) * local.extents[col];
        out.extents[row] = e;
    }
    return out;
}

} // namespace eng
