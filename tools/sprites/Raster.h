#pragma once
// A picture being drawn: RGBA in floats, shapes painted over it one after
// another with "over" blending. A shape is a signed distance in pixels
// (negative inside); its edge is anti-aliased over one pixel, or spread over
// `softness` pixels for soft shadows and glows.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <string>
#include <vector>

namespace sprites {

// Straight (not premultiplied) colour, 0..1.
using Rgba = glm::vec4;

// Signed distance in pixels at a point of the picture (pixel units, y down).
using Shape = std::function<float(glm::vec2)>;
// Colour at a point, for gradients.
using Paint = std::function<Rgba(glm::vec2)>;

class Raster {
public:
    Raster(int width, int height);

    [[nodiscard]] int Width() const { return m_width; }
    [[nodiscard]] int Height() const { return m_height; }
    [[nodiscard]] glm::vec2 Size() const {
        return {static_cast<float>(m_width), static_cast<float>(m_height)};
    }

    void Fill(const Shape& shape, const Rgba& colour, float softness = 1.0f);
    void Fill(const Shape& shape, const Paint& paint, float softness = 1.0f);

    // Lays `picture` over this one with its top-left corner at (x, y).
    void DrawOver(const Raster& picture, int x, int y);

    // 8-bit RGBA rows from the top.
    [[nodiscard]] std::vector<unsigned char> ToBytes() const;
    [[nodiscard]] bool SavePng(const std::string& path, std::string* error) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<Rgba> m_pixels; // premultiplied while drawing
};

// Colour from "#rrggbb" hex and an alpha.
[[nodiscard]] Rgba Hex(unsigned rgb, float alpha = 1.0f);

} // namespace sprites
