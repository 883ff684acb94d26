// The skinned quad sample's scene (assets/Samples/SkinnedQuad.json) drawn
// headless at two moments of its swing and compared with the reference
// images beside this test: at 0.5 s the upper half leans 45 degrees to the
// left, at 1.5 s 45 degrees to the right, each with its shadow on the ground.

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/platform/HeadlessScreen.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "samples/SkinnedQuad.h"
#include "tests/engine/render/GlTestContext.h"
#include "tests/support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kReferenceDir = RUNNER_TEST_DIR "/reference/";

TEST(SkinnedQuadSample, SwingsItsUpperHalfAsTheReferenceImagesShow) {
    REQUIRE_GL_CONTEXT();
    eng::RegisterRenderTypes();
    Samples::RegisterSampleTypes();
    eng::Resources::SetRoot(RUNNER_SOURCE_DIR "/assets");
    eng::Engine engine;
    std::string error;
    auto screen = eng::HeadlessScreen::Create({540, 960}, 4, &error);
    ASSERT_NE(screen, nullptr) << error;
    engine.LoadScene("Samples/SkinnedQuad");
    const Samples::SkinnedQuad* quad = nullptr;
    for (const auto& root : engine.Roots())
        if (!quad) quad = root->GetComponentInChildren<Samples::SkinnedQuad>(true);
    ASSERT_NE(quad, nullptr);
    auto& render = engine.GetOrCreateSystem<eng::RenderSystem>();

    const struct {
        int frame;
        const char* name;
        float angle;
    } moments[] = {{30, "skinned_quad_0.5s", 45.0f}, {90, "skinned_quad_1.5s", -45.0f}};
    eng::Image pictures[2];
    int shot = 0;
    for (int frame = 1; frame <= 90; ++frame) {
        // Software rendering is slow: only the compared frames are drawn.
        const bool compared = frame == moments[shot].frame;
        if (compared)
            ASSERT_TRUE(screen->Attach(&error)) << error;
        else
            render.ClearOutput();
        engine.RunFrame(1.0 / 60.0);
        if (!compared) continue;
        SCOPED_TRACE(moments[shot].name);
        EXPECT_NEAR(quad->UpperBone()->GetTransform().LocalEulerAngles().z,
                    moments[shot].angle < 0 ? 360.0f + moments[shot].angle : moments[shot].angle, 0.01f);
        EXPECT_GE(render.Stats().shadowDrawCalls, 2) << "the ground and the quad";
        EXPECT_TRUE(test_support::MatchesReference(*screen,
                                                   std::string(kReferenceDir) + moments[shot].name + ".png",
                                                   moments[shot].name, &pictures[shot]));
        if (++shot == 2) break;
    }
    ASSERT_EQ(shot, 2);
    // The two moments are told apart: the swing is seen, not only computed.
    EXPECT_GT(test_support::ChangedPixelShare(pictures[0], pictures[1]), 0.02);
}

} // namespace
