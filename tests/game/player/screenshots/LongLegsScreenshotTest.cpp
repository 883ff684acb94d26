// A character with very long legs drawn through the game's camera rig: the
// rig backs away so that the body stays on screen, clear of the top band
// where the level badge sits. The picture is written to
// long_legs_screens/ under the working directory, to be looked at.

#include "GameHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

const std::filesystem::path kLongLegsFolder = std::filesystem::current_path() / "long_legs_screens";
constexpr glm::ivec2 kLongLegsScreen{540, 960};
// The top band of the screen that the level badge covers.
constexpr float kBadgeBand = 0.15f;

// Pixels of the character's pink body, and the highest row (from the top) that shows it.
struct BodyPixels {
    int count = 0;
    int topRow = -1;
};

BodyPixels FindBody(eng::HeadlessScreen& screen) {
    std::vector<std::uint8_t> pixels;
    screen.ReadPixels(pixels);
    BodyPixels found;
    const glm::ivec2 size = screen.Size();
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            const std::uint8_t* p = &pixels[static_cast<std::size_t>((y * size.x + x) * 4)];
            const int r = p[0];
            const int g = p[1];
            const int b = p[2];
            if (r > 170 && r - g > 70 && b > 90 && b < r && b - g > 20) {
                ++found.count;
                if (found.topRow < 0) found.topRow = y;
            }
        }
    }
    return found;
}

TEST(LongLegsScreens, TheBodyStaysOnScreenBelowTheBadge) {
    std::filesystem::create_directories(kLongLegsFolder);
    testkit::GameHarness game(kLongLegsScreen, true, {});
    game.RunTo(10);
    Game::CharacterSpline* legs = game.CurrentPlayer()->characterSpline.Get();
    ASSERT_NE(legs, nullptr);
    for (int i = 0; i < 130; ++i)
        legs->AddSegment();
    std::string error;
    const std::string file = (kLongLegsFolder / "segments_130.png").string();
    ASSERT_TRUE(game.Shoot(130, file, &error)) << error;
    ASSERT_GE(legs->SegmentCount(), 130);

    const BodyPixels body = FindBody(*game.Screen());
    EXPECT_GT(body.count, 150) << "the body is not on screen: " << file;
    EXPECT_GT(body.topRow, static_cast<int>(kBadgeBand * kLongLegsScreen.y)) << file;
}

} // namespace
