/*
 * Paints distance shapes into a float picture by testing pixel centres and blending what they
 * cover. The rectangle, circle and line calls build a shape and a pixel box around it, then go
 * through the boxed Fill, which turns distance into coverage and leaves the blending to Cover.
 * Pixels stay premultiplied throughout, so blending is one multiply and add; conversion to bytes
 * divides the alpha out again. Later shapes lie over earlier ones, so call order matters.
 */
#include "engine/raster/Raster.h"

#include "engine/raster/Shapes.h"
#include "engine/render/Image.h"

#include <algorithm>
#include <cmath>

namespace eng::raster {

// Negative sizes become 0, giving an empty picture. m_pixels is sized from the clamped members,
// which works because they are declared before it. The background is given in straight colour and
// premultiplied here.
Raster::Raster(int width, int height, const Rgba& background)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height),
               Rgba(background.r * background.a, background.g * background.a, background.b * background.a,
                    background.a)) {}

void Raster::Fill(const Shape& shape, const Rgba& colour, float softness) {
    Fill(
        shape, [colour](glm::vec2) { return colour; }, softness);
}

void Raster::Fill(const Shape& shape, const Paint& paint, float softness) {
    Fill(shape, paint, softness, PixelBox{0, 0, m_width - 1, m_height - 1});
}

// The box is cut to the picture, so callers may pass one that reaches outside; a box whose end
// lies before its start paints nothing.
void Raster::Fill(const Shape& shape, const Paint& paint, float softness, PixelBox box) {
    // The lower limit keeps the division below from being by zero when softness is 0.
    const float spread = std::max(softness, 1e-3f);
    const int x0 = std::max(box.x0, 0), x1 = std::min(box.x1, m_width - 1);
    const int y0 = std::max(box.y0, 0), y1 = std::min(box.y1, m_height - 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const glm::vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            // The ramp is centred on the edge: at softness 1, distance -0.5 gives 1, 0 gives 0.5
            // and 0.5 gives 0. At softness 4, distance 1 still gives 0.25.
            const float coverage = std::clamp(0.5f - shape(p) / spread, 0.0f, 1.0f);
            if (coverage <= 0.0f) continue;
            Cover(x, y, paint(p), coverage);
        }
    }
}

// Takes straight colour and does its own bounds check, which Text relies on for glyphs that run
// past the picture.
void Raster::Cover(int x, int y, const Rgba& c, float coverage) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    const float a = std::clamp(c.a, 0.0f, 1.0f) * std::clamp(coverage, 0.0f, 1.0f);
    if (a <= 0.0f) return;
    Rgba& dst = m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                         static_cast<std::size_t>(x)];
    // Half-transparent red (1, 0, 0, 0.5) at full coverage over opaque white gives (0.5, 0, 0,
    // 0.5) + 0.5 * white = (1, 0.5, 0.5, 1).
    dst = Rgba(c.r * a, c.g * a, c.b * a, a) + dst * (1.0f - a);
}

PixelBox Raster::Around(float x0, float y0, float x1, float y1) const {
    // Infinity and NaN have no int value, so such an extent becomes an empty box and nothing is
    // painted.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return {0, 0, -1, -1};
    // The corners may come in either order. The low side is held at -1 and the high side at the
    // picture's size before the cast. In a picture 10 wide, x from -1000 to 4 gives -2 to 5, which
    // Fill cuts to 0 to 5. The extra pixel leaves room for the anti-aliased edge, which reaches
    // half a pixel outside the shape.
    return {static_cast<int>(std::floor(std::max(std::min(x0, x1), -1.0f))) - 1,
            static_cast<int>(std::floor(std::max(std::min(y0, y1), -1.0f))) - 1,
            static_cast<int>(std::ceil(std::min(std::max(x0, x1), static_cast<float>(m_width)))) + 1,
            static_cast<int>(std::ceil(std::min(std::max(y0, y1), static_cast<float>(m_height)))) + 1};
}

void Raster::FillRect(float x0, float y0, float x1, float y1, const Rgba& colour, float radius) {
    const glm::vec2 centre{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
    const glm::vec2 half{std::fabs(x1 - x0) * 0.5f, std::fabs(y1 - y0) * 0.5f};
    // The radius is capped at the shorter half side: a 10 by 4 rectangle with radius 5 gets radius
    // 2, so its short ends become half circles.
    Fill(
        RoundedBox(centre, half, std::min({radius, half.x, half.y})), [colour](glm::vec2) { return colour; },
        1.0f, Around(x0, y0, x1, y1));
}

void Raster::StrokeRect(float x0, float y0, float x1, float y1, float width, const Rgba& colour,
                        float radius) {
    const glm::vec2 centre{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
    const glm::vec2 half{std::fabs(x1 - x0) * 0.5f, std::fabs(y1 - y0) * 0.5f};
    // The stroke is centred on the rectangle's edge, so the painted box grows by half the width on
    // each side.
    const float w = width * 0.5f;
    Fill(
        Outline(RoundedBox(centre, half, std::min({radius, half.x, half.y})), width),
        [colour](glm::vec2) { return colour; }, 1.0f,
        Around(std::min(x0, x1) - w, std::min(y0, y1) - w, std::max(x0, x1) + w, std::max(y0, y1) + w));
}

void Raster::FillCircle(float cx, float cy, float radius, const Rgba& colour) {
    Fill(
        Circle({cx, cy}, radius), [colour](glm::vec2) { return colour; }, 1.0f,
        Around(cx - radius, cy - radius, cx + radius, cy + radius));
}

void Raster::StrokeCircle(float cx, float cy, float radius, float width, const Rgba& colour) {
    // Half of the stroke lies outside the radius: radius 10 and width 4 reach out to 12.
    const float outer = radius + width * 0.5f;
    Fill(
        Ring({cx, cy}, radius, width), [colour](glm::vec2) { return colour; }, 1.0f,
        Around(cx - outer, cy - outer, cx + outer, cy + outer));
}

void Raster::Line(float x0, float y0, float x1, float y1, float width, const Rgba& colour) {
    const float half = width * 0.5f;
    Fill(
        Capsule({x0, y0}, {x1, y1}, half), [colour](glm::vec2) { return colour; }, 1.0f,
        Around(std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half,
               std::max(y0, y1) + half));
}

// Parts that fall outside this picture are skipped, so x and y may be negative.
void Raster::DrawOver(const Raster& picture, int x, int y) {
    for (int py = 0; py < picture.m_height; ++py) {
        for (int px = 0; px < picture.m_width; ++px) {
            const int tx = x + px;
            const int ty = y + py;
            if (tx < 0 || ty < 0 || tx >= m_width || ty >= m_height) continue;
            const Rgba& src =
                picture.m_pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(picture.m_width) +
                                 static_cast<std::size_t>(px)];
            Rgba& dst = m_pixels[static_cast<std::size_t>(ty) * static_cast<std::size_t>(m_width) +
                                 static_cast<std::size_t>(tx)];
            // The source is already premultiplied, so its colour is added as it is; multiplying by
            // alpha again would darken soft edges.
            dst = src + dst * (1.0f - src.a);
        }
    }
}

std::vector<unsigned char> Raster::ToBytes() const {
    std::vector<unsigned char> bytes(m_pixels.size() * 4);
    auto toByte = [](float v) {
        return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    // A stored (0.25, 0, 0, 0.5) is straight (0.5, 0, 0, 0.5) and becomes the bytes 128, 0, 0,
    // 128. The threshold avoids dividing by an alpha of zero.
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
    // The eng:: prefix is needed: inside the class the plain name finds this method, not the free
    // function.
    return eng::SavePng(path, m_width, m_height, bytes.data(), error);
}

// 0xFF8000 gives red 255/255, green 128/255 and blue 0; bits above the lowest 24 are ignored.
Rgba Hex(unsigned rgb, float alpha) {
    return {static_cast<float>((rgb >> 16) & 0xFFu) / 255.0f, static_cast<float>((rgb >> 8) & 0xFFu) / 255.0f,
            static_cast<float>(rgb & 0xFFu) / 255.0f, alpha};
}

// Values are not clamped here; Cover limits alpha when painting and ToBytes limits all channels on
// output.
Rgba Bytes(int r, int g, int b, int a) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

} // namespace eng::raster
