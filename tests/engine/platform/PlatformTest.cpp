/*
 * Checks how frames leave the engine: parsing of screenshot requests, rendering headless into PNG
 * files, and opening a real window on the offscreen driver. The parser runs over a table of texts.
 * The headless test goes the whole way, from attaching a screen through one engine frame to a
 * saved file that is loaded back and measured. Failures are expected as a false or null result
 * with a message in the error string.
 */
#include "engine/core/Engine.h"
#include "engine/platform/HeadlessScreen.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

struct RequestCase {
    // The frame and file are compared only when ok is true, so rejected rows carry just fillers
    // there.
    const char* text;
    bool ok;
    std::uint64_t frame;
    const char* file;
};

class ScreenshotRequests : public ::testing::TestWithParam<RequestCase> {};

TEST_P(ScreenshotRequests, ParseFrameAndFile) {
    eng::ScreenshotRequest r;
    std::string error;
    EXPECT_EQ(eng::ParseScreenshotRequest(GetParam().text, r, &error), GetParam().ok) << error;
    if (GetParam().ok) {
        EXPECT_EQ(r.frame, GetParam().frame);
        EXPECT_EQ(r.file, GetParam().file);
    } else {
        EXPECT_FALSE(error.empty());
    }
}

// The first colon ends the frame number and later ones belong to the file: "5:out/a:b.png" gives
// frame 5 and "out/a:b.png". A missing number, a missing file, a sign or a trailing letter in the
// number is refused.
INSTANTIATE_TEST_SUITE_P(Table, ScreenshotRequests,
                         ::testing::Values(RequestCase{"120:shot.png", true, 120, "shot.png"},
                                           RequestCase{"5:out/a:b.png", true, 5, "out/a:b.png"},
                                           RequestCase{"shot.png", false, 0, ""},
                                           RequestCase{":shot.png", false, 0, ""},
                                           RequestCase{"12:", false, 0, ""},
                                           RequestCase{"-1:shot.png", false, 0, ""},
                                           RequestCase{"1x:shot.png", false, 0, ""}));

// Attaching comes before the frame, since the screen's size and the render output depend on it.
TEST(HeadlessScreen, RendersFramesOfTheChosenSizeIntoPngFiles) {
    eng::Engine engine;
    std::string error;
    auto screen = eng::HeadlessScreen::Create({90, 160}, 4, &error);
    ASSERT_NE(screen, nullptr) << error;
    ASSERT_TRUE(screen->Attach(&error)) << error;
    EXPECT_EQ(eng::Screen::Size(), glm::ivec2(90, 160));
    engine.RunFrame(1.0 / 60.0);
    EXPECT_TRUE(engine.GetOrCreateSystem<eng::RenderSystem>().HasOutput());
    const std::string path = "headless_screen_test.png";
    ASSERT_TRUE(screen->SavePng(path, &error)) << error;
    eng::Image image;
    ASSERT_TRUE(eng::LoadImageFile(path, image, &error)) << error;
    EXPECT_EQ(image.width, 90);
    EXPECT_EQ(image.height, 160);
    // No camera: the frame is the plain background, opaque.
    EXPECT_EQ(image.pixels[3], 255);
    std::remove(path.c_str());
}

TEST(HeadlessScreen, RejectsImpossibleSizes) {
    std::string error;
    EXPECT_EQ(eng::HeadlessScreen::Create({0, 100}, 0, &error), nullptr);
    EXPECT_EQ(eng::HeadlessScreen::Create({100, 100000}, 0, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(Window, OpensAPortraitOpenGlEsWindowOnTheOffscreenDriver) {
    std::string error;
    // The process context first, so the window's teardown leaves the
    // driver loaded (see OffscreenContext::Shared).
    ASSERT_NE(eng::OffscreenContext::Shared(&error), nullptr) << error;
    // Only vsync is set, so the 540 by 960 expected below is the descriptor's default size.
    eng::WindowDesc desc;
    desc.vsync = true;
    auto window = eng::Window::Create(desc, &error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_TRUE(window->IsEs());
    EXPECT_EQ(window->DrawableSize(), glm::ivec2(540, 960));
    EXPECT_FALSE(window->RendererName().empty());
    window.reset();
    EXPECT_NE(eng::OffscreenContext::Shared(&error), nullptr); // current again for later tests
}

} // namespace
