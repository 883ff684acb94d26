/*
 * Checks the boxes that enclose meshes, in world space for renderers and in local space for the
 * built-in shapes, along with the shapes' triangles. World bounds are read straight after the
 * transforms are set, with no frame run in between. Extents are half sizes throughout, so a unit
 * box has 0.5 on each axis.
 */
#include "engine/render/Bounds.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

namespace {

// Compares each component within 1e-4, as the rotations leave small rounding errors.
void ExpectVecNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

struct BoundsCase {
    const char* name;
    glm::vec3 position;
    glm::vec3 euler; // degrees
    glm::vec3 scale;
    glm::vec3 center;
    glm::vec3 extents;
};

class RendererWorldBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(RendererWorldBounds, EncloseTheTurnedAndScaledBox) {
    const BoundsCase& c = GetParam();
    eng::Engine engine;
    eng::SceneObject* parent = eng::SceneObject::Create("Parent");
    // The parent keeps its default placement, so the local values set below are also the world
    // ones.
    eng::SceneObject* box = eng::SceneObject::Create("Box", &parent->GetTransform());
    auto* renderer = box->AddComponent<eng::MeshRenderer>();
    box->GetTransform().SetLocalPosition(c.position);
    box->GetTransform().SetLocalEulerAngles(c.euler);
    box->GetTransform().SetLocalScale(c.scale);
    const eng::Bounds b = renderer->WorldBounds();
    ExpectVecNear(b.center, c.center, "center");
    ExpectVecNear(b.extents, c.extents, "extents");
}

// Half the width of that square along an axis: 0.5 * cos 45 + 0.5 * sin 45 = 0.7071.
const float kHalfDiagonal = 0.70710678f; // a unit square turned 45 degrees

// Scale acts before rotation. For the 90 degree yaw, scale {2, 1, 4} gives half sizes {1, 0.5, 2},
// and the turn swaps x and z into {2, 0.5, 1}. In the scaled roll the half sizes are 1, so x and y
// reach 1 * 0.7071 * 2, which is 2 * kHalfDiagonal.
INSTANTIATE_TEST_SUITE_P(
    Table, RendererWorldBounds,
    ::testing::Values(
        BoundsCase{"unit_at_origin", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}},
        BoundsCase{"moved", {1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, {0.5f, 0.5f, 0.5f}},
        BoundsCase{"scaled", {0, 1, 0}, {0, 0, 0}, {2, 4, 6}, {0, 1, 0}, {1, 2, 3}},
        BoundsCase{
            "yaw_45", {0, 0, 0}, {0, 45, 0}, {1, 1, 1}, {0, 0, 0}, {kHalfDiagonal, 0.5f, kHalfDiagonal}},
        BoundsCase{"yaw_90_swaps_x_and_z", {0, 0, 0}, {0, 90, 0}, {2, 1, 4}, {0, 0, 0}, {2, 0.5f, 1}},
        BoundsCase{"pitch_90_swaps_y_and_z", {0, 0, 0}, {90, 0, 0}, {1, 2, 3}, {0, 0, 0}, {0.5f, 1.5f, 1}},
        BoundsCase{"roll_45_scaled",
                   {0, 0, 0},
                   {0, 0, 45},
                   {2, 2, 1},
                   {0, 0, 0},
                   {2 * kHalfDiagonal, 2 * kHalfDiagonal, 0.5f}},
        BoundsCase{"negative_scale_still_positive_extents",
                   {0, 0, 0},
                   {0, 0, 0},
                   {-2, 1, 1},
                   {0, 0, 0},
                   {1, 0.5f, 0.5f}}),
    [](const ::testing::TestParamInfo<BoundsCase>& p) { return std::string(p.param.name); });

TEST(RendererWorldBounds, FollowTheParentsPlacement) {
    eng::Engine engine;
    eng::SceneObject* parent = eng::SceneObject::Create("Parent");
    parent->GetTransform().SetLocalPosition({10, 0, 0});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    eng::SceneObject* box = eng::SceneObject::Create("Box", &parent->GetTransform());
    // The parent's scale also stretches the child's offset: y becomes 1 * 2 = 2 and x is 10 + 0 *
    // 2 = 10, while the half size grows from 0.5 to 1.
    box->GetTransform().SetLocalPosition({0, 1, 0});
    const eng::Bounds b = box->AddComponent<eng::MeshRenderer>()->WorldBounds();
    ExpectVecNear(b.center, {10, 2, 0}, "center");
    ExpectVecNear(b.extents, {1, 1, 1}, "extents");
}

TEST(MeshLocalBounds, MatchTheShapesSizes) {
    struct Shape {
        const char* name;
        eng::MeshData data;
        glm::vec3 extents;
    };
    // The cylinder and capsule are two units tall, hence 1.0 in y, and the quad is flat in z.
    const Shape shapes[] = {{"box", eng::MakeBoxMesh(), {0.5f, 0.5f, 0.5f}},
                            {"sphere", eng::MakeSphereMesh(), {0.5f, 0.5f, 0.5f}},
                            {"cylinder", eng::MakeCylinderMesh(), {0.5f, 1.0f, 0.5f}},
                            {"capsule", eng::MakeCapsuleMesh(), {0.5f, 1.0f, 0.5f}},
                            {"quad", eng::MakeQuadMesh(), {0.5f, 0.5f, 0.0f}}};
    for (const Shape& s : shapes) {
        ExpectVecNear(s.data.bounds.center, {0, 0, 0}, s.name);
        ExpectVecNear(s.data.bounds.extents, s.extents, s.name);
        // Indices come in whole triangles, and each must name an existing vertex.
        EXPECT_EQ(s.data.indices.size() % 3, 0u) << s.name;
        for (std::uint16_t i : s.data.indices)
            ASSERT_LT(i, s.data.vertices.size()) << s.name;
    }
}

// The quad is left out because it lies in a plane through the origin, where the centroid test
// below would give zero.
TEST(MeshLocalBounds, TrianglesFaceOutwards) {
    // Every triangle's winding agrees with its vertex normals, which point
    // away from the centre: the renderer culls by this winding.
    const eng::MeshData meshes[] = {eng::MakeBoxMesh(), eng::MakeSphereMesh(), eng::MakeCylinderMesh(),
                                    eng::MakeCapsuleMesh()};
    for (const eng::MeshData& m : meshes) {
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const auto& a = m.vertices[m.indices[t]];
            const auto& b = m.vertices[m.indices[t + 1]];
            const auto& c = m.vertices[m.indices[t + 2]];
            // The cross product points to the side from which a, b, c run counterclockwise, and
            // its length is twice the triangle's area.
            const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
            // A triangle with no area has no facing, and its zero normal would fail the strict
            // comparisons below.
            if (glm::length(n) < 1e-8f) continue; // the sphere's poles
            const glm::vec3 centroid = (a.position + b.position + c.position) / 3.0f;
            // These shapes are convex and centred on the origin, so the centroid itself serves as
            // the outward direction.
            EXPECT_GT(glm::dot(n, centroid), 0.0f);
            // Only the sign matters, so the three normals are summed without being averaged.
            EXPECT_GT(glm::dot(n, a.normal + b.normal + c.normal), 0.0f);
        }
    }
}

} // namespace
