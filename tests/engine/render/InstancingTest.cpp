#include "GlTestContext.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshShape.h"
#include "engine/render/PropertyBlock.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/ShaderProperty.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace {

class SceneRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL_CONTEXT();
        std::string error;
        ASSERT_TRUE(renderer.Init(&error)) << error;
        ASSERT_TRUE(box.Upload(eng::MakeBoxMesh()));
        ASSERT_TRUE(sphere.Upload(eng::MakeSphereMesh()));
        ASSERT_TRUE(target.Create(64, 64));
        camera.position = {0, 0, -5};
        camera.clearMode = eng::ClearMode::Color;
        camera.clearColor = {0, 0, 0, 1};
    }

    eng::FrameStats Draw(const eng::Lighting& lighting = {}) {
        eng::FrameStats stats;
        renderer.Render(camera, lighting, target.DrawFramebuffer(), target.Width(), target.Height(), stats);
        return stats;
    }

    // Boxes in a grid in front of the camera, all visible.
    void SubmitBoxes(int count, const eng::Material& material) {
        for (int i = 0; i < count; ++i) {
            const float x = static_cast<float>(i % 40) * 0.1f - 2.0f;
            const float y = static_cast<float>(i / 40) * 0.1f - 1.2f;
            renderer.Submit(box, material,
                            glm::scale(glm::translate(glm::mat4(1), {x, y, 2}), glm::vec3(0.05f)));
        }
    }

    // `full` gives way to levels 1 and 2 of the shape's detail chain as it
    // covers fewer pixels.
    static void ChainCoarserLevels(eng::MeshShape shape, eng::Mesh& full, eng::Mesh& coarse,
                                   eng::Mesh& coarsest) {
        ASSERT_TRUE(coarse.Upload(eng::MakeMeshData(shape, 1)));
        ASSERT_TRUE(coarsest.Upload(eng::MakeMeshData(shape, 2)));
        full.SetCoarser(&coarse, eng::MeshDetailLimit(shape, 1));
        coarse.SetCoarser(&coarsest, eng::MeshDetailLimit(shape, 2));
    }

    static eng::Lighting NoShadows() {
        eng::Lighting lighting;
        lighting.shadows = false;
        return lighting;
    }

    glm::ivec4 CentrePixel() {
        target.ReadPixels(pixels);
        const std::size_t i = (static_cast<std::size_t>(32) * 64 + 32) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }

    eng::SceneRenderer renderer;
    eng::Mesh box;
    eng::Mesh sphere;
    eng::RenderTarget target;
    eng::CameraView camera;
    std::vector<std::uint8_t> pixels;
};

TEST_F(SceneRendererTest, IdenticalBoxesDrawInAConstantNumberOfCalls) {
    eng::Material material;
    const eng::Lighting noShadows = NoShadows();
    int calls[3] = {};
    const int counts[3] = {1, 10, 1000};
    for (int k = 0; k < 3; ++k) {
        renderer.BeginFrame();
        SubmitBoxes(counts[k], material);
        const eng::FrameStats stats = Draw(noShadows);
        calls[k] = stats.drawCalls;
        EXPECT_EQ(stats.meshInstances, counts[k]);
        EXPECT_EQ(stats.triangles, 12 * counts[k]);
    }
    EXPECT_EQ(calls[0], calls[1]);
    EXPECT_EQ(calls[1], calls[2]);
    EXPECT_EQ(calls[2], 1); // no sky with a flat clear colour
}

// The main pass draws one batch per mesh and material; the shadow map
// needs no material, so its batches are one per mesh.
TEST_F(SceneRendererTest, EachMeshAndMaterialPairIsOneBatchAndEachMeshOneShadowBatch) {
    eng::Material red;
    eng::Material blue;
    renderer.BeginFrame();
    SubmitBoxes(500, red);
    SubmitBoxes(500, blue);
    SubmitBoxes(10, red); // interleaved submissions still join their batch
    renderer.Submit(sphere, red, glm::translate(glm::mat4(1), {0, 0, 2}));
    const eng::FrameStats stats = Draw();
    EXPECT_EQ(stats.shadowDrawCalls, 2);
    EXPECT_EQ(stats.drawCalls - stats.shadowDrawCalls, 3);
}

// A sphere that covers few pixels draws with a coarser mesh of the chain,
// one close to the camera with the full one; each level is its own batch.
TEST_F(SceneRendererTest, SpheresFarAwayDrawWithFewerTriangles) {
    eng::Mesh coarse;
    eng::Mesh coarsest;
    ASSERT_NO_FATAL_FAILURE(ChainCoarserLevels(eng::MeshShape::Sphere, sphere, coarse, coarsest));
    eng::Material material;
    const eng::Lighting noShadows = NoShadows();
    struct Case {
        float distance;
        const eng::Mesh* expected;
    };
    // The 64-pixel target at 60 degrees: a unit sphere is about 55 pixels
    // across at 1 unit, 14 at 4 and 1 at 60.
    const Case cases[] = {{1.0f, &sphere}, {4.0f, &coarse}, {60.0f, &coarsest}};
    for (const Case& c : cases) {
        renderer.BeginFrame();
        renderer.Submit(sphere, material, glm::translate(glm::mat4(1), {0, 0, c.distance - 5.0f}));
        const eng::FrameStats stats = Draw(noShadows);
        EXPECT_EQ(stats.meshInstances, 1) << c.distance;
        EXPECT_EQ(stats.triangles, c.expected->TriangleCount()) << c.distance;
    }
    renderer.BeginFrame();
    for (const Case& c : cases)
        renderer.Submit(sphere, material, glm::translate(glm::mat4(1), {0, 0, c.distance - 5.0f}));
    EXPECT_EQ(Draw(noShadows).drawCalls, 3);
}

// Round parts are judged by their own radius: a long thin cylinder is as
// coarse as its width allows, however long it is (its side is straight).
TEST_F(SceneRendererTest, ALongThinCylinderChoosesItsDetailByItsWidth) {
    eng::Mesh cylinder;
    eng::Mesh coarse;
    eng::Mesh coarsest;
    ASSERT_TRUE(cylinder.Upload(eng::MakeMeshData(eng::MeshShape::Cylinder, 0)));
    ASSERT_NO_FATAL_FAILURE(ChainCoarserLevels(eng::MeshShape::Cylinder, cylinder, coarse, coarsest));
    eng::Material material;
    const eng::Lighting noShadows = NoShadows();
    // 20 units tall and 0.2 wide, 30 units away: about 0.3 pixels in radius
    // on the 64-pixel target (while its length would be 14 pixels).
    renderer.BeginFrame();
    renderer.Submit(cylinder, material,
                    glm::scale(glm::translate(glm::mat4(1), {0, 0, 25}), glm::vec3(0.2f, 10.0f, 0.2f)));
    const eng::FrameStats stats = Draw(noShadows);
    EXPECT_EQ(stats.meshInstances, 1);
    EXPECT_EQ(stats.triangles, coarsest.TriangleCount());
}

TEST_F(SceneRendererTest, ObjectsOutsideTheViewAreNotDrawn) {
    eng::Material material;
    const eng::Lighting noShadows = NoShadows();
    renderer.BeginFrame();
    renderer.Submit(box, material, glm::translate(glm::mat4(1), {0, 0, 2}));
    renderer.Submit(box, material, glm::translate(glm::mat4(1), {0, 0, -20})); // behind the camera
    renderer.Submit(box, material, glm::translate(glm::mat4(1), {50, 0, 2}));  // far to the side
    const eng::FrameStats stats = Draw(noShadows);
    EXPECT_EQ(stats.meshInstances, 1);
    EXPECT_EQ(stats.culledInstances, 2);
}

TEST_F(SceneRendererTest, OverrideGlowTintsOneRendererTowardTheGlowColourEvenWhenWhite) {
    struct Case {
        const char* what;
        eng::Color base;
        float glow;
    };
    // A plain add of the glow colour would leave the white box white.
    for (const Case& c : {Case{"blue, half glow", {0.2f, 0.2f, 0.6f, 1.0f}, 0.5f},
                          Case{"white, full glow", {1.0f, 1.0f, 1.0f, 1.0f}, 1.0f}}) {
        SCOPED_TRACE(c.what);
        eng::Material material;
        material.baseColor = c.base;
        material.unlit = true;
        material.glowColor = eng::Color(1.0f, 0.8f, 0.0f, 1.0f);
        const eng::Material before = material;

        renderer.BeginFrame();
        renderer.Submit(box, material, glm::translate(glm::mat4(1), {0, 0, 0}));
        Draw();
        const glm::ivec4 plain = CentrePixel();

        eng::PropertyBlock block;
        block.SetFloat(eng::ShaderProperty::ToId("_Override"), c.glow);
        renderer.BeginFrame();
        renderer.Submit(box, material, glm::translate(glm::mat4(1), {0, 0, 0}), &block);
        Draw();
        const glm::ivec4 glowing = CentrePixel();

        EXPECT_NEAR(plain.r, static_cast<int>(c.base.r * 255.0f), 2);
        // Toward the glow colour: the blue gives way, the red leads.
        EXPECT_LT(glowing.b, plain.b - 60);
        EXPECT_GT(glowing.r - glowing.b, plain.r - plain.b + 60);
        EXPECT_GE(glowing.r, glowing.g);
        EXPECT_EQ(material.baseColor, before.baseColor);
        EXPECT_EQ(material.glowColor, before.glowColor);
    }
}

TEST(PropertyBlock, HoldsFloatsAndColoursByIdUpToItsCapacity) {
    eng::PropertyBlock block;
    const int overrideId = eng::ShaderProperty::ToId("_Override");
    EXPECT_EQ(overrideId, eng::ShaderProperty::OverrideId());
    EXPECT_EQ(block.GetFloat(overrideId, -1.0f), -1.0f);
    EXPECT_TRUE(block.SetFloat(overrideId, 0.25f));
    EXPECT_TRUE(block.SetFloat(overrideId, 0.75f));
    EXPECT_EQ(block.GetFloat(overrideId), 0.75f);
    // A float and a colour of the same id are separate entries.
    EXPECT_TRUE(block.SetColor(overrideId, {1, 0, 0, 1}));
    EXPECT_EQ(block.GetFloat(overrideId), 0.75f);
    for (int i = 0; i < eng::PropertyBlock::Capacity - 2; ++i) {
        EXPECT_TRUE(block.SetFloat(eng::ShaderProperty::ToId("_P" + std::to_string(i)), 1.0f));
    }
    EXPECT_FALSE(block.SetFloat(eng::ShaderProperty::ToId("_OneTooMany"), 1.0f));
    EXPECT_TRUE(block.SetFloat(overrideId, 0.5f)); // updating stays possible
    block.Clear();
    EXPECT_TRUE(block.IsEmpty());
    EXPECT_FALSE(block.HasFloat(overrideId));
}

} // namespace
