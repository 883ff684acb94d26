/*
 * Paints signed-distance shapes into a grid of float pixels and converts the result to 8-bit RGBA
 * for PNG output. Colours arrive with straight alpha, are multiplied by it as they are blended,
 * and stay premultiplied until ToBytes divides them back. Later drawing covers earlier drawing, so
 * the order of calls decides what ends up on top.
 */
#include "tools/sprites/Raster.h"

#include "engine/render/Image.h"

#include <algorithm>
#include <cmath>

namespace sprites {

Raster::Raster(int width, int height)
    : m_width(width), m_height(height),
      m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Rgba(0.0f)) {}

void Raster::Fill(const Shape& shape, const Rgba& colour, float softness) {
    Fill(
        shape, [colour](glm::vec2) { return colour; }, softness);
}

void Raster::Fill(const Shape& shape, const Paint& paint, float softness) {
    // Keeps the division below finite when softness is 0, which then gives a practically hard
    // edge.
    const float spread = std::max(softness, 1e-3f);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const glm::vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            // Coverage is one half on the outline itself. With a spread of 10, a distance of -5
            // gives 1, 0 gives 0.5 and 5 gives 0, so the blur reaches equally far inwards and
            // outwards.
            const float coverage = std::clamp(0.5f - shape(p) / spread, 0.0f, 1.0f);
            if (coverage <= 0.0f) continue;
            const Rgba c = paint(p);
            const float a = std::clamp(c.a, 0.0f, 1.0f) * coverage;
            Rgba& dst = m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                                 static_cast<std::size_t>(x)];
            // Half-opaque white over opaque black gives 0.5 + 0 * 0.5 = 0.5 in colour and 0.5 + 1
            // * 0.5 = 1 in alpha.
            dst = Rgba(c.r * a, c.g * a, c.b * a, a) + dst * (1.0f - a);
        }
    }
}

void Raster::DrawOver(const Raster& picture, int x, int y) {
    for (int py = 0; py < picture.m_height; ++py) {
        for (int px = 0; px < picture.m_width; ++px) {
            const int tx = x + px;
            const int ty = y + py;
            // Pixels that land outside are dropped, so x and y may be negative and the picture may
            // hang over an edge.
            if (tx < 0 || ty < 0 || tx >= m_width || ty >= m_height) continue;
            const Rgba& src =
                picture.m_pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(picture.m_width) +
                                 static_cast<std::size_t>(px)];
            Rgba& dst = m_pixels[static_cast<std::size_t>(ty) * static_cast<std::size_t>(m_width) +
                                 static_cast<std::size_t>(tx)];
            // Source pixels are already premultiplied, so they are added without another
            // multiplication by alpha.
            dst = src + dst * (1.0f - src.a);
        }
    }
}

std::vector<unsigned char> Raster::ToBytes() const {
    std::vector<unsigned char> bytes(m_pixels.size() * 4);
    auto toByte = [](float v) {
        return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    for (std::size_t i = 0; i < m_pixels.size(); ++i) {
        const Rgba& p = m_pixels[i];
        // Back to straight alpha; fully clear pixels keep a white colour so
        // that filtering at the edges does not darken tinted sprites.
        const Rgba straight =
            p.a > 1e-6f ? Rgba(p.r / p.a, p.g / p.a, p.b / p.a, p.a) : Rgba(1.0f, 1.0f, 1.0f, 0.0f);
        bytes[i * 4 + 0] = toByte(straight.r);
        bytes[i * 4 + 1] = toByte(straight.g);
        bytes[i * 4 + 2] = toByte(straight.b);
        bytes[i * 4 + 3] = toByte(straight.a);
    }
    return bytes;
}

bool Raster::SavePng(const std::string& path, std::string* error) const {
    const std::vector<unsigned char> bytes = ToBytes();
    return eng::SavePng(path, m_width, m_height, bytes.data(), error);
}

Rgba Hex(unsigned rgb, float alpha) {
    return {static_cast<float>((rgb >> 16) & 0xFFu) / 255.0f, static_cast<float>((rgb >> 8) & 0xFFu) / 255.0f,
            static_cast<float>(rgb & 0xFFu) / 255.0f, alpha};
}

} // namespace sprites
