// The software raster: shapes cover what they enclose with an anti-aliased
// edge, a bounded fill stays in its box, colours round-trip through the
// 8-bit output, and text draws where its width and alignment say.

#include "engine/raster/Raster.h"
#include "engine/raster/Shapes.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace eng::raster;

using Pixel = std::array<int, 4>;

Pixel At(const Raster& r, int x, int y) {
    const std::vector<unsigned char> bytes = r.ToBytes();
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(r.Width()) + x) * 4;
    return {bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]};
}

const Rgba Red = Hex(0xff0000);
const Pixel Black{0, 0, 0, 255};
const Pixel Solid{255, 0, 0, 255};

struct ShapeCase {
    const char* name;
    std::function<void(Raster&)> draw;
    std::array<int, 2> inside;
    std::array<int, 2> outside;
    std::array<int, 2> edge; // a pixel half covered
};

TEST(Raster, ShapesCoverWhatTheyEncloseWithASoftEdge) {
    // Edges half a pixel off the pixel centres: the edge pixel is half covered.
    const ShapeCase cases[] = {
        {"rect", [](Raster& r) { r.FillRect(4.5f, 4.5f, 12.5f, 12.5f, Red); }, {8, 8}, {2, 8}, {4, 8}},
        {"rounded rect",
         [](Raster& r) { r.FillRect(4.5f, 4.5f, 20.5f, 20.5f, Red, 6); },
         {12, 12},
         {5, 5},
         {4, 12}},
        {"rect outline",
         [](Raster& r) { r.StrokeRect(4.5f, 4.5f, 20.5f, 20.5f, 2, Red); },
         {4, 12},
         {12, 12},
         {5, 12}},
        {"circle", [](Raster& r) { r.FillCircle(15.5f, 15.5f, 6, Red); }, {15, 15}, {15, 23}, {21, 15}},
        {"ring", [](Raster& r) { r.StrokeCircle(15.5f, 15.5f, 8, 2, Red); }, {23, 15}, {15, 15}, {24, 15}},
        {"line", [](Raster& r) { r.Line(4, 15.5f, 28, 15.5f, 4, Red); }, {16, 15}, {16, 10}, {16, 17}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Raster r(32, 32, Hex(0x000000));
        c.draw(r);
        EXPECT_EQ(At(r, c.inside[0], c.inside[1]), Solid);
        EXPECT_EQ(At(r, c.outside[0], c.outside[1]), Black);
        const Pixel edge = At(r, c.edge[0], c.edge[1]);
        EXPECT_GT(edge[0], 40);
        EXPECT_LT(edge[0], 215);
    }
}

TEST(Raster, ABoundedFillStaysInItsBoxAndAClearPictureStaysClear) {
    Raster r(16, 16);
    // The shape covers everything; only the box is painted.
    r.Fill([](glm::vec2) { return -100.0f; }, [](glm::vec2) { return Hex(0x00ff00); }, 1.0f, {2, 3, 5, 6});
    EXPECT_EQ(At(r, 2, 3), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(At(r, 5, 6), (Pixel{0, 255, 0, 255}));
    // Clear pixels come out white and transparent, so tinted sprites do not darken at their edges.
    EXPECT_EQ(At(r, 6, 6), (Pixel{255, 255, 255, 0}));
    EXPECT_EQ(At(r, 1, 3), (Pixel{255, 255, 255, 0}));
}

TEST(Raster, HalfTransparentColoursBlendOverAndRoundTrip) {
    Raster r(4, 4, Bytes(0, 0, 255));
    r.FillRect(0, 0, 4, 4, WithAlpha(Bytes(255, 0, 0), 0.5f));
    EXPECT_EQ(At(r, 1, 1), (Pixel{128, 0, 128, 255}));
    Raster clear(4, 4);
    clear.FillRect(0, 0, 4, 4, Bytes(10, 20, 30, 100));
    EXPECT_EQ(At(clear, 2, 2), (Pixel{10, 20, 30, 100}));
}

TEST(Raster, TextDrawsWithinItsWidthAndAlignsToItsEnd) {
    Raster r(200, 40, Hex(0x000000));
    const float width = r.TextWidth(20, "WIDE");
    ASSERT_GT(width, 20.0f);
    r.Text(180, 30, 20, "WIDE", Hex(0xffffff), TextAlign::Right);
    const std::vector<unsigned char> bytes = r.ToBytes();
    int lit = 0, litLeftOfStart = 0, litRightOfEnd = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) {
            if (bytes[(static_cast<std::size_t>(y) * 200 + static_cast<std::size_t>(x)) * 4] < 128) continue;
            ++lit;
            if (x < 180 - static_cast<int>(width) - 1) ++litLeftOfStart;
            if (x > 181) ++litRightOfEnd;
        }
    EXPECT_GT(lit, 40);
    EXPECT_EQ(litLeftOfStart, 0);
    EXPECT_EQ(litRightOfEnd, 0);
}

} // namespace
