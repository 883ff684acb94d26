#pragma once
// A picture drawn in software, for the tools (the sprite generator, the
// level designer's preview): RGBA in floats, shapes painted over it one
// after another with "over" blending. A shape is a signed distance in pixels
// (negative inside); its edge is anti-aliased over one pixel, or spread over
// `softness` pixels for soft shadows and glows.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::raster {

// Straight (not premultiplied) colour, 0..1.
using Rgba = glm::vec4;

// Signed distance in pixels at a point of the picture (pixel units, y down).
using Shape = std::function<float(glm::vec2)>;
// Colour at a point, for gradients.
using Paint = std::function<Rgba(glm::vec2)>;

// Pixels from (x0, y0) to (x1, y1), both included.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

enum class TextAlign { Left, Centre, Right };

class Raster {
public:
    // Filled with `background` (clear by default).
    Raster(int width, int height, const Rgba& background = Rgba(0.0f));

    [[nodiscard]] int Width() const { return m_width; }
    [[nodiscard]] int Height() const { return m_height; }
    [[nodiscard]] glm::vec2 Size() const {
        return {static_cast<float>(m_width), static_cast<float>(m_height)};
    }

    // Paints `shape` over the whole picture.
    void Fill(const Shape& shape, const Rgba& colour, float softness = 1.0f);
    void Fill(const Shape& shape, const Paint& paint, float softness = 1.0f);
    // The same over the pixels of `box` only (a shape known to lie inside it).
    void Fill(const Shape& shape, const Paint& paint, float softness, PixelBox box);

    // Shapes given by their extent, each painted over the pixels it can touch.
    // `radius` rounds the corners of a rectangle.
    void FillRect(float x0, float y0, float x1, float y1, const Rgba& colour, float radius = 0.0f);
    void StrokeRect(float x0, float y0, float x1, float y1, float width, const Rgba& colour,
                    float radius = 0.0f);
    void FillCircle(float cx, float cy, float radius, const Rgba& colour);
    void StrokeCircle(float cx, float cy, float radius, float width, const Rgba& colour);
    // A line with round caps.
    void Line(float x0, float y0, float x1, float y1, float width, const Rgba& colour);

    // Text from the engine's default font with its baseline at `y`; `size` is
    // the font's pixel height. Nothing is drawn when the font is missing.
    // Defined in RasterText.cpp, which alone needs the font (the sprite
    // generator draws no text and leaves it out).
    void Text(float x, float y, float size, std::string_view text, const Rgba& colour,
              TextAlign align = TextAlign::Left);
    [[nodiscard]] float TextWidth(float size, std::string_view text) const;

    // Lays `picture` over this one with its top-left corner at (x, y).
    void DrawOver(const Raster& picture, int x, int y);

    // 8-bit RGBA rows from the top.
    [[nodiscard]] std::vector<unsigned char> ToBytes() const;
    [[nodiscard]] bool SavePng(const std::string& path, std::string* error) const;

private:
    // Blends `colour` at `coverage` (0..1 after clamping) into one pixel.
    void Cover(int x, int y, const Rgba& colour, float coverage);
    // The pixels of the picture within one pixel of the extent (x0, y0)-(x1, y1).
    [[nodiscard]] PixelBox Around(float x0, float y0, float x1, float y1) const;

    int m_width = 0;
    int m_height = 0;
    std::vector<Rgba> m_pixels; // premultiplied while drawing
};

// Colour from "#rrggbb" hex and an alpha.
[[nodiscard]] Rgba Hex(unsigned rgb, float alpha = 1.0f);
// Colour from 8-bit channels.
[[nodiscard]] Rgba Bytes(int r, int g, int b, int a = 255);
[[nodiscard]] inline Rgba WithAlpha(const Rgba& colour, float alpha) {
    return {colour.r, colour.g, colour.b, colour.a * alpha};
}

} // namespace eng::raster
