#pragma once
// Vertices and triangles of a mesh on the CPU side, with its local bounds.
// The procedural shapes follow the usual unit sizes: a box of edge 1, a
// sphere of diameter 1, a cylinder and a capsule of diameter 1 and height 2,
// and a 1 x 1 quad in the xy plane facing -z (towards a camera looking +z).

#include "engine/render/Bounds.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace eng {

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    // Triangles; each one winds so that the cross product of its edges
    // (b - a) x (c - a) points along the outward normal.
    std::vector<std::uint16_t> indices;
    Bounds bounds;

    // Recomputes `bounds` from the vertex positions.
    void ComputeBounds();
    [[nodiscard]] std::size_t TriangleCount() const { return indices.size() / 3; }
};

[[nodiscard]] MeshData MakeBoxMesh();
[[nodiscard]] MeshData MakeQuadMesh();
// `segments` around the axis; `rings` from pole to pole (sphere) or per
// hemisphere (capsule). Values are clamped to sensible minimums.
[[nodiscard]] MeshData MakeSphereMesh(int segments = 24, int rings = 16);
[[nodiscard]] MeshData MakeCylinderMesh(int segments = 24);
[[nodiscard]] MeshData MakeCapsuleMesh(int segments = 24, int hemisphereRings = 8);
// Appends `part` to `mesh` placed at `offset` and scaled by `scale` (per
// axis, positive); normals follow the scale.
void AppendScaled(MeshData& mesh, const MeshData& part, const glm::vec3& offset, const glm::vec3& scale);

} // namespace eng
