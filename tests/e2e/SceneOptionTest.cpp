// runner --scene: the skinned quad sample opens headless and draws its
// pictures, writing no game events; a scene that does not exist, or options
// that need the game, are refused clearly.

#include "RunnerProcess.h"

#include "engine/render/Image.h"

#include <gtest/gtest.h>

using e2e::RunHeadless;
using e2e::RunResult;

namespace {

// Pixels of the sample's pink quad (base colour 0.95, 0.42, 0.62 when lit).
double PinkShare(const eng::Image& image) {
    // The bytes are read four to a pixel, and the fourth is skipped. The quad's base colour comes
    // to about (242, 107, 158) in bytes: 242 is above 160 and above 107 + 60, and 158 is above
    // 107, so it counts. An image with no pixels gives 0 / 0, a NaN, which fails the caller's
    // greater-than check.
    std::size_t pink = 0;
    for (std::size_t p = 0; p + 3 < image.pixels.size(); p += 4) {
        const int r = image.pixels[p], g = image.pixels[p + 1], b = image.pixels[p + 2];
        if (r > 160 && r > g + 60 && b > g) ++pink;
    }
    return static_cast<double>(pink) / static_cast<double>(image.pixels.size() / 4);
}

TEST(SceneOption, OpensTheSkinnedQuadSampleHeadlessWithScreenshots) {
    const std::string shot = e2e::TempFile("skinned_quad.png");
    // The screenshot is asked for at frame 30, the same number as the run's frame count, and its
    // path follows the colon.
    const RunResult run = RunHeadless({"--scene", "Samples/SkinnedQuad", "--frames", "30", "--size",
                                       "270x480", "--screenshot-at", "30:" + shot});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_EQ(run.Names(), std::vector<std::string>{"summary"}) << "no game, no game events";
    EXPECT_EQ(run.Summary()["frames"], 30);
    EXPECT_EQ(run.Summary()["errors"], 0) << run.stderrText;
    eng::Image image;
    std::string error;
    ASSERT_TRUE(eng::LoadImageFile(shot, image, &error)) << error;
    EXPECT_EQ(image.width, 270);
    // At 270 x 480 there are 129600 pixels, so more than 3888 of them must be pink.
    EXPECT_GT(PinkShare(image), 0.03) << "the quad is on screen";
}

TEST(SceneOption, RefusesAMissingSceneAndGameOptionsWithoutTheGame) {
    const RunResult missing = RunHeadless({"--scene", "Samples/Absent", "--frames", "5"});
    EXPECT_NE(missing.exitStatus, 0);
    EXPECT_NE(missing.stderrText.find("the scene \"Samples/Absent\" could not be loaded"), std::string::npos)
        << missing.stderrText;

    // The scene is the one that opens in the test above, so the refusal comes from --bot and not
    // from the path.
    const RunResult bot = RunHeadless({"--scene", "Samples/SkinnedQuad", "--bot", "--frames", "5"});
    EXPECT_NE(bot.exitStatus, 0);
    EXPECT_NE(
        bot.stderrText.find("has no game manager (--bot, --bot-lanes, --level and --level-text need one)"),
        std::string::npos)
        << bot.stderrText;

    const RunResult empty = RunHeadless({"--scene"});
    EXPECT_NE(empty.exitStatus, 0);
    EXPECT_NE(empty.stderrText.find("--scene needs a scene's resource path"), std::string::npos)
        << empty.stderrText;
}

} // namespace
