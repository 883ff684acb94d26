// Canvas groups multiply the alpha of everything below them: drawn white
// images over a black background read back as the product of the alphas.

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/HeadlessScreen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct AlphaCase {
    const char* name;
    std::vector<float> groups; // outermost first, each a nested object
    float imageAlpha;
    // The product of the alphas times 255, rounded: 0.5 gives 128 and 0.5 * 0.5 gives 64.
    int expected; // red channel over black, 0..255
};

class CanvasGroupAlpha : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(CanvasGroupAlpha, MultipliesDownTheTree) {
    const AlphaCase& c = GetParam();
    eng::Engine engine;
    std::string error;
    auto screen = eng::HeadlessScreen::Create({32, 32}, 0, &error);
    // Stops with the reported error if no headless screen can be made, as there would be nothing
    // to read back.
    ASSERT_NE(screen, nullptr) << error;
    ASSERT_TRUE(screen->Attach(&error)) << error;
    auto* camera = eng::SceneObject::Create("Camera")->AddComponent<eng::Camera>();
    // With the sky off and a black background, red in the picture comes from the image alone.
    camera->skyGradient = false;
    camera->backgroundColor = eng::Color(0, 0, 0, 1);

    eng::SceneObject* parent = eng::SceneObject::Create("Canvas");
    parent->AddComponent<eng::Canvas>();
    for (float alpha : c.groups) {
        eng::SceneObject* group = eng::SceneObject::Create("Group", &parent->GetTransform());
        group->AddComponent<eng::CanvasGroup>()->alpha = alpha;
        // The next group goes inside this one. After the loop this is the innermost group, or the
        // canvas itself if the row has none.
        parent = group;
    }
    eng::SceneObject* imageObject = eng::SceneObject::Create("Image", &parent->GetTransform());
    auto* rect = imageObject->AddComponent<eng::RectTransform>();
    // Anchors from corner to corner with no size delta stretch the image over the whole canvas, so
    // the centre pixel is covered.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    imageObject->AddComponent<eng::UiImage>()->color = eng::Color(1, 1, 1, c.imageAlpha);
    engine.RunFrame(1.0 / 60.0);

    std::vector<std::uint8_t> pixels;
    screen->ReadPixels(pixels);
    // Row 16, column 16 of a 32 pixel wide picture with 4 bytes per pixel: byte 2112, the red one.
    // The tolerance of 2 leaves room for rounding.
    EXPECT_NEAR(pixels[(16 * 32 + 16) * 4], c.expected, 2);
}

// In the row with a zero group, the inner group has alpha 1 and still cannot bring the image back.
INSTANTIATE_TEST_SUITE_P(Table, CanvasGroupAlpha,
                         ::testing::Values(AlphaCase{"no_group", {}, 1.0f, 255},
                                           AlphaCase{"one_group_half", {0.5f}, 1.0f, 128},
                                           AlphaCase{"nested_halves", {0.5f, 0.5f}, 1.0f, 64},
                                           AlphaCase{"group_times_image_alpha", {0.5f}, 0.5f, 64},
                                           AlphaCase{"group_zero_hides", {0.0f, 1.0f}, 1.0f, 0},
                                           AlphaCase{"alpha_above_one_is_clamped", {2.0f}, 1.0f, 255}),
                         [](const ::testing::TestParamInfo<AlphaCase>& p) {
                             return std::string(p.param.name);
                         });

} // namespace
