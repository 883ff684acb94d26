// The demo scene (lit boxes on a strip of road with shadows, a particle
// burst, a "Level 1" text over a translucent panel) rendered headless and
// compared with the reference image kept beside this test. When the look
// changes on purpose, scripts/regen-reference-images.sh rewrites it.

#include "GlTestContext.h"

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/platform/HeadlessScreen.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "tests/support/ReferenceImage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kReference = RUNNER_TEST_DIR "/reference/demo_scene.png";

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

    EXPECT_TRUE(test_support::MatchesReference(*screen, kReference, "demo_scene"));
}

} // namespace
