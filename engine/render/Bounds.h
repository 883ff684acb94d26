#pragma once
// An axis-aligned box as centre and half extents, the form renderer bounds
// are reported in.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace eng {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    [[nodiscard]] glm::vec3 Min() const { return center - extents; }
    [[nodiscard]] glm::vec3 Max() const { return center + extents; }
    [[nodiscard]] glm::vec3 Size() const { return extents * 2.0f; }

    [[nodiscard]] static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max);
    // Grows this box to enclose `other` as well.
    void Encapsulate(const Bounds& other);
    void Encapsulate(const glm::vec3& point);
    [[nodiscard]] bool Contains(const glm::vec3& point) const;
    [[nodiscard]] bool Intersects(const Bounds& other) const;
};

// The axis-aligned box enclosing `local` after the affine transform `m`
// (rotation and scale grow the box to fit the turned corners).
[[nodiscard]] Bounds TransformBounds(const glm::mat4& m, const Bounds& local);

} // namespace eng
