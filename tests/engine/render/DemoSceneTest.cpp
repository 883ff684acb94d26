// The demo scene (lit boxes on a strip of road with shadows, a particle
// burst, a "Level 1" text over a translucent panel) rendered headless and
// compared with the reference image kept beside this test. When the look
// changes on purpose, scripts/regen-reference-images.sh rewrites it.

#include "GlTestContext.h"

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/platform/HeadlessScreen.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kReference = RUNNER_TEST_DIR "/reference/demo_scene.png";
// A channel may differ by this much before the pixel counts as changed
// (rounding differences between CPUs in the software rasteriser) ...
constexpr int kChannelTolerance = 12;
// ... and this share of pixels may change (edge pixels of shadows and
// glyphs) before the image counts as different.
constexpr double kChangedPixelShare = 0.004;

// Written to the working folder (the build tree under ctest).
std::string OutputPath(const char* name) {
    return name;
}

TEST(DemoScene, RendersLikeTheReferenceImage) {
    REQUIRE_GL_CONTEXT();
    eng::RegisterRenderTypes();
    eng::RegisterUiTypes();
    eng::Resources::SetRoot(RUNNER_TEST_DIR "/data");
    eng::Engine engine;
    std::string error;
    auto screen = eng::HeadlessScreen::Create({540, 960}, 4, &error);
    ASSERT_NE(screen, nullptr) << error;
    ASSERT_TRUE(screen->Attach(&error)) << error;
    ASSERT_NE(eng::Instantiate("Scenes/Demo"), nullptr);
    // A third of a second: the burst is in the air.
    for (int i = 0; i < 20; ++i)
        engine.RunFrame(1.0 / 60.0);

    const eng::FrameStats& stats = engine.GetOrCreateSystem<eng::RenderSystem>().Stats();
    EXPECT_GT(stats.particles, 0);
    EXPECT_GT(stats.shadowDrawCalls, 0);
    EXPECT_GT(stats.uiQuads, 10);

    const std::string actualPath = OutputPath("demo_scene_actual.png");
    ASSERT_TRUE(screen->SavePng(actualPath, &error)) << error;
    if (std::getenv("RUNNER_REGEN_REFERENCE") != nullptr) {
        ASSERT_TRUE(screen->SavePng(kReference, &error)) << error;
        GTEST_SKIP() << "reference image rewritten: " << kReference;
    }

    eng::Image actual;
    eng::Image reference;
    ASSERT_TRUE(eng::LoadImageFile(actualPath, actual, &error)) << error;
    ASSERT_TRUE(eng::LoadImageFile(kReference, reference, &error))
        << error << " (run scripts/regen-reference-images.sh to create it)";
    ASSERT_EQ(actual.width, reference.width);
    ASSERT_EQ(actual.height, reference.height);
    std::size_t changed = 0;
    std::vector<std::uint8_t> diff(actual.pixels.size(), 0);
    for (std::size_t p = 0; p < actual.pixels.size(); p += 4) {
        int worst = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            worst = std::max(worst, std::abs(int(actual.pixels[p + c]) - int(reference.pixels[p + c])));
        }
        if (worst > kChannelTolerance) ++changed;
        diff[p] = diff[p + 1] = diff[p + 2] = static_cast<std::uint8_t>(std::min(255, worst * 4));
        diff[p + 3] = 255;
    }
    const double share = static_cast<double>(changed) / static_cast<double>(actual.pixels.size() / 4);
    if (share > kChangedPixelShare) {
        const std::string diffPath = OutputPath("demo_scene_diff.png");
        (void)eng::SavePng(diffPath, actual.width, actual.height, diff.data(), nullptr);
        ADD_FAILURE() << share * 100.0 << "% of pixels differ by more than " << kChannelTolerance << "; see "
                      << actualPath << " and " << diffPath;
    }
}

} // namespace
