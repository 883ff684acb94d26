/*
 * Checks text layout against the default font, and how a font atlas handles bad input. The layout
 * tests pass a string, a style and a rectangle to LayoutText, then judge the quads left in the
 * output vector or the line count and size in the returned value. Font hands the same default
 * atlas to every test except the last, which bakes its own. The alignment cases run as a table,
 * with a column and row saying which edges of the rectangle to compare.
 */
#include "engine/render/TextLayout.h"
#include "engine/render/DefaultFont.h"
#include "engine/render/FontAtlas.h"

#include <glm/common.hpp>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using eng::TextAlignment;

const eng::FontAtlas& Font() {
    const eng::FontAtlas* font = eng::DefaultFont();
    EXPECT_NE(font, nullptr) << "install fonts-dejavu-core";
    return *font;
}

// Starts inside out, so the first quad measured replaces both corners. An empty glyph list leaves
// it inverted, with min above max.
struct Extent {
    glm::vec2 min{1e9f};
    glm::vec2 max{-1e9f};
};

Extent Measure(const std::vector<eng::PlacedGlyph>& glyphs) {
    Extent e;
    for (const auto& g : glyphs) {
        e.min = glm::min(e.min, g.min);
        e.max = glm::max(e.max, g.max);
    }
    return e;
}

struct AlignCase {
    const char* name;
    TextAlignment alignment;
    int column; // -1 left, 0 centre, 1 right
    int row;    // 1 top, 0 middle, -1 bottom
};

class TextAlignmentTable : public ::testing::TestWithParam<AlignCase> {};

TEST_P(TextAlignmentTable, PlacesTheTextInsideItsRectangle) {
    std::vector<eng::PlacedGlyph> glyphs;
    eng::TextStyle style;
    style.fontSize = 40;
    style.alignment = GetParam().alignment;
    const glm::vec2 rmin{0, 0};
    const glm::vec2 rmax{600, 300};
    eng::LayoutText(Font(), "Level 1", style, rmin, rmax, glyphs);
    // ASSERT ends the test here on a wrong count, because Measure on missing quads would give an
    // extent that says nothing about placement.
    ASSERT_EQ(glyphs.size(), 6u); // the space has no quad
    const Extent e = Measure(glyphs);
    const float slack = 12.0f; // glyph side bearings and distance-field margins
    if (GetParam().column < 0) {
        EXPECT_NEAR(e.min.x, rmin.x, slack);
    }
    if (GetParam().column == 0) {
        EXPECT_NEAR((e.min.x + e.max.x) * 0.5f, 300.0f, slack);
    }
    if (GetParam().column > 0) {
        EXPECT_NEAR(e.max.x, rmax.x, slack);
    }
    // The y axis points up: the top row is held against rmax.y, 300, and the bottom row against
    // rmin.y, 0. Both edges allow 20 units instead of the 12 used sideways.
    if (GetParam().row > 0) {
        EXPECT_NEAR(e.max.y, rmax.y, slack + 8.0f);
    }
    if (GetParam().row == 0) {
        EXPECT_NEAR((e.min.y + e.max.y) * 0.5f, 150.0f, slack);
    }
    if (GetParam().row < 0) {
        EXPECT_NEAR(e.min.y, rmin.y, slack + 8.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TextAlignmentTable,
                         ::testing::Values(AlignCase{"upper_left", TextAlignment::UpperLeft, -1, 1},
                                           AlignCase{"middle_center", TextAlignment::MiddleCenter, 0, 0},
                                           AlignCase{"lower_right", TextAlignment::LowerRight, 1, -1},
                                           AlignCase{"upper_center", TextAlignment::UpperCenter, 0, 1}),
                         [](const ::testing::TestParamInfo<AlignCase>& p) {
                             // Becomes part of the test name, so each case name must be unique and
                             // use only letters, digits and underscores.
                             return std::string(p.param.name);
                         });

TEST(TextLayout, WrapsAtWordsAndBreaksAtNewlines) {
    std::vector<eng::PlacedGlyph> glyphs;
    eng::TextStyle style;
    style.fontSize = 30;
    const auto one = eng::LayoutText(Font(), "tap to start", style, {0, 0}, {1000, 100}, glyphs);
    EXPECT_EQ(one.lines, 1);
    // The limit is taken from the measured one-line width, so the test doesn't depend on the exact
    // metrics of the font.
    const auto wrapped =
        eng::LayoutText(Font(), "tap to start", style, {0, 0}, {one.size.x * 0.7f, 100}, glyphs);
    EXPECT_EQ(wrapped.lines, 2);
    EXPECT_LE(wrapped.size.x, one.size.x * 0.7f);
    style.wrap = false;
    EXPECT_EQ(eng::LayoutText(Font(), "tap to start", style, {0, 0}, {10, 100}, glyphs).lines, 1);
    // Newlines still break with wrapping off, and the empty line between the two adjacent newlines
    // counts: a, b, nothing, c make 4.
    EXPECT_EQ(eng::LayoutText(Font(), "a\nb\n\nc", style, {0, 0}, {10, 100}, glyphs).lines, 4);
    // A word longer than the line is broken by character instead of lost.
    style.wrap = true;
    const auto longWord = eng::LayoutText(Font(), "aaaaaaaaaaaa", style, {0, 0}, {60, 100}, glyphs);
    EXPECT_GT(longWord.lines, 1);
    // The same vector went through every call above, so exactly 12 also shows that each layout
    // replaces the old quads instead of adding to them.
    EXPECT_EQ(glyphs.size(), 12u);
}

TEST(TextLayout, DecodesUtf8AndReplacesBrokenBytes) {
    // The literal is split before the A because a hex escape swallows every hex digit after it,
    // and A is one.
    const std::string text = "\xC3\xA9" // é
                             "\xE2\x82" // cut-off three-byte sequence
                             "A\xFF";
    std::vector<char32_t> cps;
    // DecodeUtf8 moves i forward itself. It has to advance on broken bytes too, or this loop would
    // not end.
    for (std::size_t i = 0; i < text.size();)
        cps.push_back(eng::DecodeUtf8(text, i));
    // C3 A9 gives one character. E2 and 82 are replaced one byte at a time, so the A behind them
    // survives, and FF gives the last replacement.
    const std::vector<char32_t> expected = {U'\u00E9', 0xFFFD, 0xFFFD, U'A', 0xFFFD};
    EXPECT_EQ(cps, expected);
    // Characters the atlas lacks draw as '?' rather than nothing.
    EXPECT_TRUE(Font().Find(0x4E00).present);
    EXPECT_EQ(Font().Find(0x4E00).advance, Font().Find('?').advance);
}

TEST(FontAtlas, RejectsDataThatIsNotAFont) {
    eng::FontAtlas atlas;
    std::string error;
    // Thirteen bytes of counting numbers: Bake has to report failure, leave the atlas invalid and
    // fill in the error text.
    EXPECT_FALSE(atlas.Bake({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 32, &error));
    EXPECT_FALSE(atlas.IsValid());
    EXPECT_FALSE(error.empty());
}

} // namespace
