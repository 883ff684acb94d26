#include "engine/render/MeshData.h"
#include "engine/render/MeshShape.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

struct DetailCase {
    eng::MeshShape shape;
    int detail;
    // Radii on screen up to which the level draws within half a pixel;
    // infinity: always good enough.
    float acrossPixels;
    float alongPixels;
};

void ExpectLimit(float actual, float expected, const DetailCase& c) {
    if (std::isinf(expected))
        EXPECT_TRUE(std::isinf(actual)) << eng::MeshShapeName(c.shape) << " " << c.detail;
    else
        EXPECT_NEAR(actual, expected, 0.01f) << eng::MeshShapeName(c.shape) << " " << c.detail;
}

// A polygon of n sides stays within half a pixel of its circle up to a
// radius of 0.5 / (1 - cos(pi / n)): 12 sides 14.67 pixels, 8 sides 6.57,
// 4 sides 1.71. Around the axis the levels have 24, 12, 8 and 4 segments;
// along it a sphere has twice its rings (16, 6, 4, 2), a capsule four times
// its rings per hemisphere (8, 3, 2, 1); a cylinder's side is straight.
// Boxes and quads have no coarser levels.
TEST(MeshDetailTest, CoarserLevelsServeSmallerObjectsOnly) {
    const float inf = INFINITY;
    const DetailCase cases[] = {
        {eng::MeshShape::Box, 1, inf, inf},
        {eng::MeshShape::Quad, 2, inf, inf},
        {eng::MeshShape::Sphere, 0, inf, inf},
        {eng::MeshShape::Sphere, 1, 14.67f, 14.67f},
        {eng::MeshShape::Sphere, 2, 6.57f, 6.57f},
        {eng::MeshShape::Sphere, 3, 1.71f, 1.71f},
        {eng::MeshShape::Capsule, 1, 14.67f, 14.67f},
        {eng::MeshShape::Capsule, 2, 6.57f, 6.57f},
        {eng::MeshShape::Capsule, 3, 1.71f, 1.71f},
        {eng::MeshShape::Cylinder, 2, 6.57f, inf},
        {eng::MeshShape::Cylinder, 3, 1.71f, inf},
        {eng::MeshShape::Sphere, 7, 1.71f, 1.71f}, // levels past the last are the last
    };
    for (const DetailCase& c : cases) {
        const eng::DetailLimit limit = eng::MeshDetailLimit(c.shape, c.detail);
        ExpectLimit(limit.acrossPixels, c.acrossPixels, c);
        ExpectLimit(limit.alongPixels, c.alongPixels, c);
    }
}

TEST(MeshDetailTest, EachLevelOfACurvedShapeHasFewerTrianglesAndTheSameBounds) {
    for (eng::MeshShape shape :
         {eng::MeshShape::Cylinder, eng::MeshShape::Sphere, eng::MeshShape::Capsule,
          eng::MeshShape::ThighBone, eng::MeshShape::CalfBone, eng::MeshShape::FoodBone}) {
        ASSERT_TRUE(eng::HasCoarserDetail(shape));
        const eng::MeshData full = eng::MakeMeshData(shape, 0);
        std::size_t previous = full.TriangleCount();
        for (int detail = 1; detail < eng::MeshDetailCount; ++detail) {
            const eng::MeshData coarser = eng::MakeMeshData(shape, detail);
            EXPECT_LT(coarser.TriangleCount(), previous) << eng::MeshShapeName(shape) << " " << detail;
            previous = coarser.TriangleCount();
            EXPECT_NEAR(coarser.bounds.extents.y, full.bounds.extents.y, 1e-5f) << eng::MeshShapeName(shape);
            EXPECT_NEAR(coarser.bounds.extents.x, full.bounds.extents.x, 1e-5f) << eng::MeshShapeName(shape);
        }
    }
    EXPECT_FALSE(eng::HasCoarserDetail(eng::MeshShape::Box));
}

// A bone piece is the capsule and four knobs, as the five renderers it
// replaces drew them: every vertex of the parts where those renderers put
// it (a knob at x = +-0.32, y = +-0.88, scaled), and coarser levels handed
// over before the capsule's would be at the pieces' tolerance of a pixel
// (twice the capsule's), since the knobs' curves are larger.
TEST(MeshDetailTest, BonePiecesAreTheCapsuleAndFourKnobsInOneMesh) {
    struct Piece {
        eng::MeshShape shape;
        glm::vec3 knobScale;
    };
    for (const Piece& piece : {Piece{eng::MeshShape::ThighBone, {1.026f, 1.311f, 1.026f}},
                               Piece{eng::MeshShape::CalfBone, {1.08f, 1.2f, 1.08f}}}) {
        SCOPED_TRACE(eng::MeshShapeName(piece.shape));
        const eng::MeshData mesh = eng::MakeMeshData(piece.shape);
        const eng::MeshData capsule = eng::MakeCapsuleMesh();
        const eng::MeshData sphere = eng::MakeSphereMesh();
        ASSERT_EQ(mesh.vertices.size(), capsule.vertices.size() + 4 * sphere.vertices.size());
        eng::Bounds expected = capsule.bounds;
        std::size_t at = capsule.vertices.size();
        for (float x : {-0.32f, 0.32f}) {
            for (float y : {0.88f, -0.88f}) {
                for (const eng::MeshVertex& v : sphere.vertices) {
                    const glm::vec3 placed = glm::vec3(x, y, 0.0f) + v.position * piece.knobScale;
                    EXPECT_LT(glm::distance(mesh.vertices[at].position, placed), 1e-5f);
                    EXPECT_NEAR(glm::length(mesh.vertices[at].normal), 1.0f, 1e-4f);
                    expected.Encapsulate(placed);
                    ++at;
                }
            }
        }
        EXPECT_LT(glm::distance(mesh.bounds.Min(), expected.Min()), 1e-5f);
        EXPECT_LT(glm::distance(mesh.bounds.Max(), expected.Max()), 1e-5f);
        for (int detail = 1; detail < eng::MeshDetailCount; ++detail) {
            const eng::DetailLimit bone = eng::MeshDetailLimit(piece.shape, detail);
            const eng::DetailLimit plain = eng::MeshDetailLimit(eng::MeshShape::Capsule, detail);
            EXPECT_LT(bone.acrossPixels, 2.0f * plain.acrossPixels);
            EXPECT_LT(bone.alongPixels, 2.0f * plain.alongPixels);
            EXPECT_GT(bone.acrossPixels, plain.acrossPixels);
        }
    }
}

// Triangles without area (two corners on a pole) draw nothing and only cost
// the driver time; none of the shapes has one at any level.
TEST(MeshDetailTest, EveryTriangleOfEveryLevelHasArea) {
    for (int s = 0; s < eng::MeshShapeCount; ++s) {
        const auto shape = static_cast<eng::MeshShape>(s);
        for (int detail = 0; detail < eng::MeshDetailCount; ++detail) {
            const eng::MeshData mesh = eng::MakeMeshData(shape, detail);
            ASSERT_GT(mesh.TriangleCount(), 0u) << eng::MeshShapeName(shape);
            for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
                const glm::vec3 a = mesh.vertices[mesh.indices[t]].position;
                const glm::vec3 b = mesh.vertices[mesh.indices[t + 1]].position;
                const glm::vec3 c = mesh.vertices[mesh.indices[t + 2]].position;
                const float area = 0.5f * glm::length(glm::cross(b - a, c - a));
                EXPECT_GT(area, 1e-5f)
                    << eng::MeshShapeName(shape) << " level " << detail << " triangle " << t / 3;
            }
        }
    }
}

} // namespace
