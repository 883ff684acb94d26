#include "engine/render/MeshData.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace eng {

void MeshData::ComputeBounds() {
    if (vertices.empty()) {
        bounds = Bounds{};
        return;
    }
    glm::vec3 min = vertices[0].position;
    glm::vec3 max = min;
    for (const MeshVertex& v : vertices) {
        min = glm::min(min, v.position);
        max = glm::max(max, v.position);
    }
    bounds = Bounds::FromMinMax(min, max);
}

namespace {

std::uint16_t Index(std::size_t i) {
    return static_cast<std::uint16_t>(i);
}

// Appends a flat rectangle with corners origin, origin + u, origin + u + v,
// origin + v; its normal is normalize(u x v).
void AddFace(MeshData& mesh, glm::vec3 origin, glm::vec3 u, glm::vec3 v) {
    const glm::vec3 normal = glm::normalize(glm::cross(u, v));
    const std::size_t base = mesh.vertices.size();
    mesh.vertices.push_back({origin, normal, {0.0f, 0.0f}});
    mesh.vertices.push_back({origin + u, normal, {1.0f, 0.0f}});
    mesh.vertices.push_back({origin + u + v, normal, {1.0f, 1.0f}});
    mesh.vertices.push_back({origin + v, normal, {0.0f, 1.0f}});
    for (std::size_t i : {base, base + 1, base + 2, base, base + 2, base + 3})
        mesh.indices.push_back(Index(i));
}

// Which ends of a grid of rings are poles: rings of radius zero, where
// every quad has collapsed into one triangle.
enum class Poles { None, Both };

// Joins rows of `columns + 1` vertices starting at `firstRow` into quads,
// for surfaces of revolution whose rows run around the y axis. At a pole
// only the triangle with area is kept: the other one of each quad has two
// corners on the pole and would cost the driver work for no pixel.
void AddGrid(MeshData& mesh, std::size_t firstRow, int rows, int columns, Poles poles) {
    const std::size_t stride = static_cast<std::size_t>(columns) + 1;
    for (int r = 0; r < rows; ++r) {
        const bool bottomPole = poles == Poles::Both && r == 0;
        const bool topPole = poles == Poles::Both && r == rows - 1;
        for (int c = 0; c < columns; ++c) {
            const std::size_t a =
                firstRow + static_cast<std::size_t>(r) * stride + static_cast<std::size_t>(c);
            const std::size_t b = a + 1;
            const std::size_t d = a + stride;
            const std::size_t e = d + 1;
            // Row r + 1 lies above row r; columns advance from +z toward +x.
            if (!bottomPole) {
                for (std::size_t i : {a, b, d})
                    mesh.indices.push_back(Index(i));
            }
            if (!topPole) {
                for (std::size_t i : {b, e, d})
                    mesh.indices.push_back(Index(i));
            }
        }
    }
}

// One ring of a surface of revolution at height y with radius r; the
// normal is the given (radial, vertical) pair turned around the axis.
void AddRing(MeshData& mesh, int segments, float y, float radius, float normalRadial, float normalY,
             float v) {
    for (int s = 0; s <= segments; ++s) {
        const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
        const float sx = std::sin(a);
        const float cz = std::cos(a);
        MeshVertex vert;
        vert.position = {sx * radius, y, cz * radius};
        vert.normal = glm::normalize(glm::vec3(sx * normalRadial, normalY, cz * normalRadial));
        vert.uv = {static_cast<float>(s) / static_cast<float>(segments), v};
        mesh.vertices.push_back(vert);
    }
}

void AddCap(MeshData& mesh, int segments, float y, float radius, bool top) {
    const glm::vec3 normal{0.0f, top ? 1.0f : -1.0f, 0.0f};
    const std::size_t centre = mesh.vertices.size();
    mesh.vertices.push_back({{0.0f, y, 0.0f}, normal, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
        mesh.vertices.push_back({{std::sin(a) * radius, y, std::cos(a) * radius},
                                 normal,
                                 {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)}});
    }
    for (int s = 0; s < segments; ++s) {
        const std::size_t a = centre + 1 + static_cast<std::size_t>(s);
        if (top) {
            for (std::size_t i : {centre, a, a + 1})
                mesh.indices.push_back(Index(i));
        } else {
            for (std::size_t i : {centre, a + 1, a})
                mesh.indices.push_back(Index(i));
        }
    }
}

} // namespace

MeshData MakeBoxMesh() {
    MeshData mesh;
    const float h = 0.5f;
    AddFace(mesh, {h, -h, -h}, {0, 1, 0}, {0, 0, 1});  // +x
    AddFace(mesh, {-h, -h, -h}, {0, 0, 1}, {0, 1, 0}); // -x
    AddFace(mesh, {-h, h, -h}, {0, 0, 1}, {1, 0, 0});  // +y
    AddFace(mesh, {-h, -h, -h}, {1, 0, 0}, {0, 0, 1}); // -y
    AddFace(mesh, {-h, -h, h}, {1, 0, 0}, {0, 1, 0});  // +z
    AddFace(mesh, {-h, -h, -h}, {0, 1, 0}, {1, 0, 0}); // -z
    mesh.ComputeBounds();
    return mesh;
}

MeshData MakeQuadMesh() {
    MeshData mesh;
    AddFace(mesh, {-0.5f, -0.5f, 0.0f}, {0, 1, 0}, {1, 0, 0});
    // Keep the texture upright for a viewer looking along +z.
    for (MeshVertex& v : mesh.vertices)
        v.uv = {v.position.x + 0.5f, v.position.y + 0.5f};
    mesh.ComputeBounds();
    return mesh;
}

MeshData MakeSphereMesh(int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    MeshData mesh;
    for (int r = 0; r <= rings; ++r) {
        const float polar = glm::pi<float>() * (1.0f - static_cast<float>(r) / static_cast<float>(rings));
        const float y = std::cos(polar);
        const float radial = std::sin(polar);
        AddRing(mesh, segments, 0.5f * y, 0.5f * radial, radial, y,
                static_cast<float>(r) / static_cast<float>(rings));
    }
    AddGrid(mesh, 0, rings, segments, Poles::Both);
    mesh.ComputeBounds();
    return mesh;
}

MeshData MakeCylinderMesh(int segments) {
    segments = std::max(segments, 3);
    MeshData mesh;
    AddRing(mesh, segments, -1.0f, 0.5f, 1.0f, 0.0f, 0.0f);
    AddRing(mesh, segments, 1.0f, 0.5f, 1.0f, 0.0f, 1.0f);
    AddGrid(mesh, 0, 1, segments, Poles::None);
    AddCap(mesh, segments, 1.0f, 0.5f, true);
    AddCap(mesh, segments, -1.0f, 0.5f, false);
    mesh.ComputeBounds();
    return mesh;
}

void AppendScaled(MeshData& mesh, const MeshData& part, const glm::vec3& offset, const glm::vec3& scale) {
    const std::size_t first = mesh.vertices.size();
    for (MeshVertex v : part.vertices) {
        v.position = offset + v.position * scale;
        v.normal = glm::normalize(v.normal / scale); // the inverse transpose of a scale
        mesh.vertices.push_back(v);
    }
    for (std::uint16_t i : part.indices)
        mesh.indices.push_back(Index(first + i));
    mesh.ComputeBounds();
}

MeshData MakeCapsuleMesh(int segments, int hemisphereRings) {
    segments = std::max(segments, 3);
    hemisphereRings = std::max(hemisphereRings, 1);
    MeshData mesh;
    const float radius = 0.5f;
    const float halfBody = 0.5f; // total height 2: body 1, two caps of 0.5
    int rows = 0;
    // Bottom hemisphere from the pole up to the equator, then the top one.
    for (int half = 0; half < 2; ++half) {
        for (int r = 0; r <= hemisphereRings; ++r) {
            const float t = static_cast<float>(r) / static_cast<float>(hemisphereRings);
            const float polar =
                half == 0 ? glm::pi<float>() * (1.0f - 0.5f * t) : glm::half_pi<float>() * (1.0f - t);
            const float ny = std::cos(polar);
            const float radial = std::sin(polar);
            const float centreY = half == 0 ? -halfBody : halfBody;
            const float y = centreY + radius * ny;
            AddRing(mesh, segments, y, radius * radial, radial, ny, (y + 1.0f) * 0.5f);
            ++rows;
        }
    }
    AddGrid(mesh, 0, rows - 1, segments, Poles::Both);
    mesh.ComputeBounds();
    return mesh;
}

} // namespace eng
