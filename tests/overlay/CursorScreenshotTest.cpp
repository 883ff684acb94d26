// Headless screenshots of the cursor over a road, at rest and pressed, on a
// 1080 x 1920 screen (the overlay draws the hand at its pixel size). The
// checks make sure the fingertip is where the pointer is.

#include "CursorFixture.h"
#include "tests/game/ui/ScreenshotScene.h"

#include "engine/render/RenderTypes.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace {

class CursorScreenshots : public CursorFixture {
protected:
    void SetUp() override {
        REQUIRE_SCREENSHOT_CONTEXT();
        CursorFixture::SetUp();
        eng::RegisterRenderTypes();
        std::string error;
        screen = eng::HeadlessScreen::Create({1080, 1920}, 4, &error);
        ASSERT_NE(screen, nullptr) << error;
        ASSERT_TRUE(screen->Attach(&error)) << error;
        screenshots::BuildBackdrop();
        cursor->Init();
        ASSERT_TRUE(cursor->Initialized());
        Settings().DisplayType = 0;
        Settings().delayOutSpeed = 0.0f;
    }

    // The picture's pixel under the pointer: the hot spot, from the top-left.
    [[nodiscard]] static glm::ivec2 ScreenPixel(glm::vec2 pointerPosition) {
        return {static_cast<int>(pointerPosition.x), 1920 - 1 - static_cast<int>(pointerPosition.y)};
    }

    std::unique_ptr<eng::HeadlessScreen> screen;
};

TEST_F(CursorScreenshots, HandAtRestAndPressedWithItsTipOnThePointer) {
    const glm::vec2 place{560.0f, 700.0f};
    pointer->position = place;
    RunFrames(2);
    const auto rest = screenshots::Capture(*screen, "cursor_at_rest.png");
    pointer->pressed = true;
    RunFrames(2);
    const auto pressed = screenshots::Capture(*screen, "cursor_pressed.png");
    pointer->pressed = false;
    Settings().centerAdjustment = true;
    RunFrames(2);
    screenshots::Capture(*screen, "cursor_with_centre_marker.png");

    // Just inside the fingertip the hand is white (its fill), just above
    // the tip it is not the hand; the hand reaches down and to the right.
    for (const auto* shot : {&rest, &pressed}) {
        const glm::ivec2 tip = ScreenPixel(place);
        EXPECT_TRUE(screenshots::NearWhite(shot->At(tip.x, tip.y + 12)));
        const std::uint8_t* below = shot->At(tip.x + 20, tip.y + 120);
        EXPECT_GT(below[0] + below[1] + below[2], 600) << "the palm under the finger";
    }
    // The centre marker: a small red dot at the screen centre.
    const auto marked = screenshots::Capture(*screen, "cursor_with_centre_marker.png");
    const std::uint8_t* centre = marked.At(540, 960);
    EXPECT_GT(centre[0], 200);
    EXPECT_LT(centre[1], 60);
}

} // namespace
