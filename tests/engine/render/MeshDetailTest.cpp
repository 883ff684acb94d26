#include "engine/render/MeshData.h"
#include "engine/render/MeshShape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct DetailCase {
    eng::MeshShape shape;
    int detail;
    float maxRadiusPixels; // infinity: always good enough
};

// Level 1 has 12 segments around (within half a pixel up to about 14.67
// pixels of radius), level 2 has 8 (up to about 6.6); boxes and quads have
// no coarser levels.
TEST(MeshDetailTest, CoarserLevelsServeSmallerObjectsOnly) {
    const float inf = INFINITY;
    const DetailCase cases[] = {
        {eng::MeshShape::Box, 1, inf},          {eng::MeshShape::Quad, 2, inf},
        {eng::MeshShape::Sphere, 0, inf},       {eng::MeshShape::Sphere, 1, 14.67f},
        {eng::MeshShape::Sphere, 2, 6.57f},     {eng::MeshShape::Capsule, 1, 14.67f},
        {eng::MeshShape::Capsule, 2, 6.57f},    {eng::MeshShape::Cylinder, 2, 6.57f},
        {eng::MeshShape::Sphere, 7, 6.57f}, // levels past the last are the last
    };
    for (const DetailCase& c : cases) {
        const float limit = eng::MeshDetailMaxRadiusPixels(c.shape, c.detail);
        if (std::isinf(c.maxRadiusPixels))
            EXPECT_TRUE(std::isinf(limit)) << eng::MeshShapeName(c.shape) << " " << c.detail;
        else
            EXPECT_NEAR(limit, c.maxRadiusPixels, 0.01f) << eng::MeshShapeName(c.shape) << " " << c.detail;
    }
}

TEST(MeshDetailTest, EachLevelOfACurvedShapeHasFewerTrianglesAndTheSameBounds) {
    for (eng::MeshShape shape : {eng::MeshShape::Cylinder, eng::MeshShape::Sphere, eng::MeshShape::Capsule}) {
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

} // namespace
