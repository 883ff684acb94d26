#pragma once
// A small software canvas for pictures made without a graphics context:
// anti-aliased rectangles, circles, thick lines and text (from the game's
// distance-field font), blended over an RGBA image and saved as PNG.

#include "engine/render/Image.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace eng {
class FontAtlas;
}

namespace Game {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;

    [[nodiscard]] Rgba WithAlpha(float alpha) const;
    // Mixed towards `other` by `t` (0 keeps this colour).
    [[nodiscard]] Rgba Mix(const Rgba& other, float t) const;
};

enum class TextAlign { Left, Centre, Right };

class Canvas {
public:
    Canvas(int width, int height, Rgba background);

    [[nodiscard]] int Width() const { return m_image.width; }
    [[nodiscard]] int Height() const { return m_image.height; }
    [[nodiscard]] const eng::Image& Image() const { return m_image; }
    [[nodiscard]] Rgba Pixel(int x, int y) const;

    // Edges at fractional positions are anti-aliased; `radius` rounds the corners.
    void FillRect(float x0, float y0, float x1, float y1, Rgba colour, float radius = 0.0f);
    void StrokeRect(float x0, float y0, float x1, float y1, float width, Rgba colour, float radius = 0.0f);
    void FillCircle(float cx, float cy, float radius, Rgba colour);
    void StrokeCircle(float cx, float cy, float radius, float width, Rgba colour);
    // A line with round caps.
    void Line(float x0, float y0, float x1, float y1, float width, Rgba colour);

    // Text with its baseline at `y`; `size` is the font's pixel height. Nothing is drawn
    // when the font is missing.
    void Text(float x, float y, float size, std::string_view text, Rgba colour,
              TextAlign align = TextAlign::Left);
    [[nodiscard]] float TextWidth(float size, std::string_view text) const;

    [[nodiscard]] bool SavePng(const std::string& path, std::string* error) const;

private:
    // Blends `colour` with coverage 0..1 into one pixel.
    void Blend(int x, int y, Rgba colour, float coverage);
    // Fills the pixels of a box by a signed distance (negative inside).
    template <class Distance>
    void FillShape(float x0, float y0, float x1, float y1, Rgba colour, Distance distance);

    eng::Image m_image;
    const eng::FontAtlas* m_font = nullptr;
};

} // namespace Game
