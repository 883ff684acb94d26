// The skinned vertex shader against the skinning maths: a strip drawn in a
// few poses covers the pixels that its vertices, skinned on the CPU and
// projected, say it covers; two copies of one mesh with their own palettes
// are two draws, each where its own bones put it; and the strip casts its
// shadow through the skinned depth program.

#include "GlTestContext.h"
#include "SkinnedStrip.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Skinning.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kSize = 96;

// Pixel boxes as (min x, min y, max x, max y), y from the top.
using PixelBox = glm::vec4;

class SkinnedDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL_CONTEXT();
        std::string error;
        ASSERT_TRUE(renderer.Init(&error)) << error;
        ASSERT_TRUE(mesh.UploadSkinned(data.mesh, data.skin));
        ASSERT_TRUE(target.Create(kSize, kSize));
        camera.position = {0, 1, -6};
        camera.clearMode = eng::ClearMode::Color;
        camera.clearColor = {0, 0, 0, 1};
        material.unlit = true;
        lighting.shadows = false;
    }

    // Mesh space to world per bone, for the lower bone at `lower` and the
    // upper one turned by `upperDegrees` about z on top of it.
    std::vector<glm::mat4> Palette(const glm::mat4& lower, float upperDegrees) const {
        const glm::mat4 upper = lower * glm::translate(glm::mat4(1.0f), {0, 1, 0}) *
                                glm::rotate(glm::mat4(1.0f), glm::radians(upperDegrees), {0, 0, 1});
        std::vector<glm::mat4> palette;
        eng::ComputeBonePalette(std::vector<glm::mat4>{lower, upper}, data.bindPoses, palette);
        return palette;
    }

    void Submit(const std::vector<glm::mat4>& palette) {
        renderer.SubmitSkinned(mesh, material, palette,
                               eng::SkinnedBounds(eng::ComputeBoneReach(data), palette), glm::vec4(1.0f),
                               0.0f);
    }

    eng::FrameStats Draw() {
        eng::FrameStats stats;
        renderer.Render(camera, lighting, target.DrawFramebuffer(), kSize, kSize, stats);
        return stats;
    }

    // Where the CPU puts the strip's vertices on screen.
    PixelBox ProjectedBox(const std::vector<glm::mat4>& palette) const {
        const eng::CameraMatrices m = eng::ComputeCameraMatrices(camera, 1.0f);
        PixelBox box{1e9f, 1e9f, -1e9f, -1e9f};
        for (std::size_t v = 0; v < data.mesh.vertices.size(); ++v) {
            const glm::vec3 world = eng::SkinPosition(data.skin[v], palette, data.mesh.vertices[v].position);
            const glm::vec4 clip = m.viewProjection * glm::vec4(world, 1.0f);
            const float x = (clip.x / clip.w * 0.5f + 0.5f) * kSize;
            const float y = (0.5f - clip.y / clip.w * 0.5f) * kSize;
            box = {std::min(box.x, x), std::min(box.y, y), std::max(box.z, x), std::max(box.w, y)};
        }
        return box;
    }

    // The pixels drawn (not black), within columns [fromX, toX).
    PixelBox DrawnBox(int fromX = 0, int toX = kSize) {
        target.ReadPixels(pixels);
        PixelBox box{1e9f, 1e9f, -1e9f, -1e9f};
        for (int y = 0; y < kSize; ++y)
            for (int x = fromX; x < toX; ++x) {
                if (pixels[(static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4] < 128)
                    continue;
                // A pixel centre inside the strip: the box of centres, widened to the pixel edges.
                box = {std::min(box.x, float(x)), std::min(box.y, float(y)), std::max(box.z, x + 1.0f),
                       std::max(box.w, y + 1.0f)};
            }
        return box;
    }

    static void ExpectSameBox(const PixelBox& drawn, const PixelBox& projected, const char* what) {
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(drawn[i], projected[i], 1.5f) << what << ", edge " << i;
    }

    const eng::SkinnedMeshData data = test_support::MakeSkinnedStrip();
    eng::SceneRenderer renderer;
    eng::Mesh mesh;
    eng::RenderTarget target;
    eng::CameraView camera;
    eng::Material material;
    eng::Lighting lighting;
    std::vector<std::uint8_t> pixels;
};

TEST_F(SkinnedDrawTest, CoversThePixelsItsSkinnedVerticesProjectTo) {
    const struct {
        const char* name;
        glm::mat4 lower;
        float upperDegrees;
    } poses[] = {
        {"as modelled", glm::mat4(1.0f), 0.0f},
        {"upper half over to the left", glm::mat4(1.0f), 90.0f},
        {"moved right, upper half bent back", glm::translate(glm::mat4(1.0f), {0.8f, -0.3f, 0.0f}), -60.0f},
    };
    for (const auto& pose : poses) {
        SCOPED_TRACE(pose.name);
        const std::vector<glm::mat4> palette = Palette(pose.lower, pose.upperDegrees);
        renderer.BeginFrame();
        Submit(palette);
        const eng::FrameStats stats = Draw();
        EXPECT_EQ(stats.drawCalls, 1);
        EXPECT_EQ(stats.culledInstances, 0);
        ExpectSameBox(DrawnBox(), ProjectedBox(palette), pose.name);
    }
}

TEST_F(SkinnedDrawTest, CopiesOfOneMeshAreDrawnEachWithItsOwnBones) {
    const std::vector<glm::mat4> left = Palette(glm::translate(glm::mat4(1.0f), {-1.2f, 0, 0}), 45.0f);
    const std::vector<glm::mat4> right = Palette(glm::translate(glm::mat4(1.0f), {1.6f, 0, 0}), -45.0f);
    renderer.BeginFrame();
    Submit(left);
    Submit(right);
    EXPECT_EQ(Draw().drawCalls, 2);
    ExpectSameBox(DrawnBox(0, kSize / 2), ProjectedBox(left), "left copy");
    ExpectSameBox(DrawnBox(kSize / 2, kSize), ProjectedBox(right), "right copy");
}

TEST_F(SkinnedDrawTest, CastsItsShadowThroughTheSkinnedDepthProgram) {
    lighting = eng::Lighting{};
    renderer.BeginFrame();
    Submit(Palette(glm::mat4(1.0f), 30.0f));
    const eng::FrameStats stats = Draw();
    EXPECT_EQ(stats.shadowDrawCalls, 1);
    EXPECT_EQ(stats.drawCalls, 2);
}

} // namespace
