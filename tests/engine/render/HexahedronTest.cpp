#include "engine/render/Hexahedron.h"
#include "engine/render/ShadowMap.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <limits>

namespace {

eng::Bounds BoxFrom(const glm::vec3& min, const glm::vec3& max) {
    return eng::Bounds::FromMinMax(min, max);
}

// The bounds of the overlap's corners; empty (false) when there are none.
bool OverlapBounds(const eng::Hexahedron& a, const eng::Hexahedron& b, eng::Bounds& out) {
    glm::vec3 corners[eng::kMaxOverlapCorners];
    const int n = eng::OverlapCorners(a, b, corners);
    if (n == 0) return false;
    glm::vec3 lo{std::numeric_limits<float>::max()};
    glm::vec3 hi{std::numeric_limits<float>::lowest()};
    for (int i = 0; i < n; ++i) {
        lo = glm::min(lo, corners[i]);
        hi = glm::max(hi, corners[i]);
    }
    out = eng::Bounds::FromMinMax(lo, hi);
    return true;
}

// A four-sided pyramid cut off at `nearD` and `farD` along +z from the
// origin, `slope` wide per unit of depth on each side.
eng::Hexahedron Frustum(float nearD, float farD, float slope) {
    eng::Hexahedron h;
    for (int i = 0; i < 8; ++i) {
        const float d = (i & 4) ? farD : nearD;
        h.corners[i] = {((i & 1) ? 1.0f : -1.0f) * slope * d, ((i & 2) ? 1.0f : -1.0f) * slope * d, d};
    }
    return h;
}

struct OverlapCase {
    const char* name;
    eng::Hexahedron a;
    eng::Bounds b;
    bool overlaps;
    glm::vec3 min, max; // of the overlap, when it overlaps
};

class HexahedronOverlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(HexahedronOverlap, BoundsAreTheOverlapsBounds) {
    const OverlapCase& c = GetParam();
    eng::Bounds got;
    ASSERT_EQ(OverlapBounds(c.a, eng::Hexahedron::FromBounds(c.b), got), c.overlaps);
    if (!c.overlaps) return;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(got.Min()[axis], c.min[axis], 1e-3f) << "min, axis " << axis;
        EXPECT_NEAR(got.Max()[axis], c.max[axis], 1e-3f) << "max, axis " << axis;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Solids, HexahedronOverlap,
    ::testing::Values(OverlapCase{"CornersCrossing",
                                  eng::Hexahedron::FromBounds(BoxFrom({0, 0, 0}, {2, 2, 2})),
                                  BoxFrom({1, 1, 1}, {3, 3, 3}),
                                  true,
                                  {1, 1, 1},
                                  {2, 2, 2}},
                      OverlapCase{"Apart",
                                  eng::Hexahedron::FromBounds(BoxFrom({0, 0, 0}, {1, 1, 1})),
                                  BoxFrom({2, 0, 0}, {3, 1, 1}),
                                  false,
                                  {},
                                  {}},
                      OverlapCase{"OneInside",
                                  eng::Hexahedron::FromBounds(BoxFrom({0, 0, 0}, {10, 10, 10})),
                                  BoxFrom({2, 3, 4}, {5, 6, 7}),
                                  true,
                                  {2, 3, 4},
                                  {5, 6, 7}},
                      // A thin slab across a view: as wide as the view where the slab
                      // lies, as deep as the view.
                      OverlapCase{"FrustumBySlab",
                                  Frustum(1.0f, 11.0f, 0.5f),
                                  BoxFrom({-100, -0.5f, -100}, {100, 0.5f, 100}),
                                  true,
                                  {-5.5f, -0.5f, 1.0f},
                                  {5.5f, 0.5f, 11.0f}},
                      // A post through the view's middle, ending at depth 6.
                      OverlapCase{"FrustumByPost",
                                  Frustum(1.0f, 11.0f, 0.5f),
                                  BoxFrom({-0.25f, -0.25f, 0}, {0.25f, 0.25f, 6}),
                                  true,
                                  {-0.25f, -0.25f, 1.0f},
                                  {0.25f, 0.25f, 6.0f}}),
    [](const auto& param) { return std::string(param.param.name); });

// The shadow map fitted to what receives shadows keeps every receiving
// point of the view inside it and spends its texels on less ground than
// the fit around the whole view.
TEST(ShadowMapFit, ToReceiversKeepsThemInsideAndIsTighter) {
    eng::CameraView camera;
    camera.position = {0.0f, 9.5f, -9.0f};
    camera.rotation = glm::quat(glm::radians(glm::vec3(33.0f, 0.0f, 0.0f)));
    camera.fovYDegrees = 60.0f;
    const float aspect = 720.0f / 1280.0f;
    const eng::CameraMatrices matrices = eng::ComputeCameraMatrices(camera, aspect);
    eng::Lighting lighting;
    lighting.direction = glm::normalize(glm::vec3(-0.4f, -0.77f, 0.5f));
    // A road four units wide with figures two units tall on it.
    const eng::Bounds road = BoxFrom({-4.0f, -0.5f, -20.0f}, {4.0f, 2.0f, 200.0f});

    eng::ShadowMap whole;
    whole.Fit(camera, matrices, aspect, lighting);
    eng::ShadowMap fitted;
    fitted.Fit(camera, matrices, aspect, lighting, &road);
    EXPECT_LT(fitted.TexelWorldSize(), whole.TexelWorldSize() * 0.6f);

    // Points of the road the camera sees within the shadow distance.
    const glm::mat4& toMap = fitted.LightViewProjection();
    int inView = 0;
    for (float x = -4.0f; x <= 4.0f; x += 1.0f) {
        for (float y = -0.5f; y <= 2.0f; y += 0.5f) {
            for (float z = -20.0f; z <= 60.0f; z += 1.0f) {
                const glm::vec4 clip = matrices.viewProjection * glm::vec4(x, y, z, 1.0f);
                const glm::vec3 seen = glm::vec3(clip) / clip.w;
                const float depth = glm::dot(glm::vec3(x, y, z) - camera.position, matrices.forward);
                if (clip.w <= 0.0f || glm::any(glm::greaterThan(glm::abs(seen), glm::vec3(1.0f))) ||
                    depth > lighting.shadowDistance)
                    continue;
                ++inView;
                const glm::vec4 inMap = toMap * glm::vec4(x, y, z, 1.0f);
                EXPECT_LE(std::abs(inMap.x), 1.0f) << x << ", " << y << ", " << z;
                EXPECT_LE(std::abs(inMap.y), 1.0f) << x << ", " << y << ", " << z;
                EXPECT_LE(std::abs(inMap.z), 1.0f) << x << ", " << y << ", " << z;
            }
        }
    }
    EXPECT_GT(inView, 100);
}

} // namespace
