/*
 * Pins down how a pixel position becomes a fraction of the screen on each axis, with 0 for an axis
 * whose size is zero or negative.
 */
#include "input/ScreenFraction.h"

#include <gtest/gtest.h>

namespace {

using Zu::Reactive::Input::ScreenFraction;

TEST(ScreenFractionTest, EachAxisIsDividedByItsOwnDimension) {
    const glm::vec2 corner = ScreenFraction({1080, 1920}, {1080, 1920});
    EXPECT_EQ(corner, glm::vec2(1.0f, 1.0f));
    const glm::vec2 p = ScreenFraction({270, 1440}, {1080, 1920});
    EXPECT_EQ(p, glm::vec2(0.25f, 0.75f));
}

TEST(ScreenFractionTest, AnAxisWithoutSizeReadsZeroInsteadOfDividingByIt) {
    struct Case {
        glm::ivec2 size;
        glm::vec2 expected;
    };
    // 540 / 1080 and 960 / 1920 are both 0.5, so a sized axis still reads 0.5 beside one without
    // size.
    for (const Case& c : {Case{{0, 1920}, {0.0f, 0.5f}}, Case{{1080, 0}, {0.5f, 0.0f}},
                          Case{{0, 0}, {0.0f, 0.0f}}, Case{{-5, -1}, {0.0f, 0.0f}}}) {
        EXPECT_EQ(ScreenFraction({540, 960}, c.size), c.expected) << c.size.x << "x" << c.size.y;
    }
}

} // namespace
