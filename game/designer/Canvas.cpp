/*
 * Draws shapes and text into an RGBA byte image on the CPU. Each shape is described by a signed
 * distance function; FillShape evaluates it at the pixel centres of a clipped box and turns the
 * distance into coverage, which Blend mixes into the image. Text takes its coverage from the
 * font's distance-field atlas instead, but ends in the same Blend. Blend does the bounds check, so
 * drawing partly or wholly outside the image is allowed. Later calls paint over earlier ones.
 */
#include "game/designer/Canvas.h"

#include "engine/render/DefaultFont.h"
#include "engine/render/FontAtlas.h"

#include <algorithm>
#include <cmath>

namespace Game {
namespace {

// Clamps before adding the half that rounds to nearest, so the largest sum is 255.5, which
// truncates to 255 and does not wrap.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}

// Signed distance to a rounded box centred at the origin with half size (hx, hy).
float RoundedBoxDistance(float px, float py, float hx, float hy, float radius) {
    // The box is shrunk by the radius, measured, then grown back by it. For half size 10 and
    // radius 2, the point (13, 0) gives qx 5 and qy -8, so 5 + 0 - 2 = 3 outside. Inside the
    // shrunk box the first term is 0 and the larger of qx and qy gives the negative depth.
    const float qx = std::fabs(px) - hx + radius;
    const float qy = std::fabs(py) - hy + radius;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Code points of UTF-8 text (the font covers Latin-1; others draw as '?').
std::u32string Decode(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += c;
            ++i;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
            // Five bits of the lead byte and six of the next: C3 A9 gives 0xC0 | 0x29 = 0xE9.
            out +=
                static_cast<char32_t>(((c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
            i += 2;
        } else {
            // A longer sequence yields one '?' in all, because its continuation bytes are skipped;
            // a stray byte or a lead byte at the end of the text lands here too.
            out += U'?';
            ++i;
            while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
                ++i;
        }
    }
    return out;
}

} // namespace

Rgba Rgba::WithAlpha(float alpha) const {
    return {r, g, b, ToByte(static_cast<float>(a) * alpha)};
}

Rgba Rgba::Mix(const Rgba& o, float t) const {
    auto mix = [t](std::uint8_t x, std::uint8_t y) {
        return ToByte(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t);
    };
    return {mix(r, o.r), mix(g, o.g), mix(b, o.b), mix(a, o.a)};
}

Canvas::Canvas(int width, int height, Rgba background) : m_font(eng::DefaultFont()) {
    // At least one pixel each way, so the image is not empty for a zero or negative size.
    m_image.width = std::max(width, 1);
    m_image.height = std::max(height, 1);
    m_image.pixels.resize(static_cast<std::size_t>(m_image.width) * static_cast<std::size_t>(m_image.height) *
                          4);
    for (std::size_t i = 0; i < m_image.pixels.size(); i += 4) {
        m_image.pixels[i] = background.r;
        m_image.pixels[i + 1] = background.g;
        m_image.pixels[i + 2] = background.b;
        m_image.pixels[i + 3] = background.a;
    }
}

Rgba Canvas::Pixel(int x, int y) const {
    // Outside the image this is the default Rgba, opaque black, not the background.
    if (x < 0 || y < 0 || x >= m_image.width || y >= m_image.height) return {};
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_image.width) + x) * 4;
    return {m_image.pixels[i], m_image.pixels[i + 1], m_image.pixels[i + 2], m_image.pixels[i + 3]};
}

// Source-over blending: the colour's own alpha scales the coverage, so 200 over 100 with a
// combined alpha of 0.5 gives 150. An opaque pixel stays opaque.
void Canvas::Blend(int x, int y, Rgba colour, float coverage) {
    if (x < 0 || y < 0 || x >= m_image.width || y >= m_image.height) return;
    const float alpha = std::clamp(coverage, 0.0f, 1.0f) * static_cast<float>(colour.a) / 255.0f;
    if (alpha <= 0.0f) return;
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_image.width) + x) * 4;
    std::uint8_t* p = &m_image.pixels[i];
    const float keep = 1.0f - alpha;
    p[0] = ToByte(static_cast<float>(colour.r) * alpha + static_cast<float>(p[0]) * keep);
    p[1] = ToByte(static_cast<float>(colour.g) * alpha + static_cast<float>(p[1]) * keep);
    p[2] = ToByte(static_cast<float>(colour.b) * alpha + static_cast<float>(p[2]) * keep);
    p[3] = ToByte(255.0f * alpha + static_cast<float>(p[3]) * keep);
}

template <class Distance>
void Canvas::FillShape(float x0, float y0, float x1, float y1, Rgba colour, Distance distance) {
    // One pixel of margin on each side leaves room for the soft edge; clipping to the image keeps
    // the loops short for shapes that extend past it.
    const int ix0 = std::max(0, static_cast<int>(std::floor(std::min(x0, x1))) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(std::min(y0, y1))) - 1);
    const int ix1 = std::min(m_image.width - 1, static_cast<int>(std::ceil(std::max(x0, x1))) + 1);
    const int iy1 = std::min(m_image.height - 1, static_cast<int>(std::ceil(std::max(y0, y1))) + 1);
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x) {
            const float d = distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // A pixel centre on the edge (d = 0) gets half coverage, one half a pixel inside gets
            // all of it and one half a pixel outside none, so edges fade over one pixel.
            Blend(x, y, colour, 0.5f - d);
        }
}

void Canvas::FillRect(float x0, float y0, float x1, float y1, Rgba colour, float radius) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    const float hx = std::fabs(x1 - x0) * 0.5f, hy = std::fabs(y1 - y0) * 0.5f;
    // The radius cannot exceed half the shorter side: a 20 by 10 box asked for radius 8 gets 5 and
    // becomes a capsule.
    const float r = std::min({radius, hx, hy});
    FillShape(x0, y0, x1, y1, colour,
              [&](float px, float py) { return RoundedBoxDistance(px - cx, py - cy, hx, hy, r); });
}

void Canvas::StrokeRect(float x0, float y0, float x1, float y1, float width, Rgba colour, float radius) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    const float hx = std::fabs(x1 - x0) * 0.5f, hy = std::fabs(y1 - y0) * 0.5f;
    const float r = std::min({radius, hx, hy});
    const float half = width * 0.5f;
    // The absolute distance to the outline less half the width makes a band centred on the
    // outline, so half the stroke lies outside the given box and the area to fill grows by that
    // much.
    FillShape(x0 - half, y0 - half, x1 + half, y1 + half, colour, [&](float px, float py) {
        return std::fabs(RoundedBoxDistance(px - cx, py - cy, hx, hy, r)) - half;
    });
}

void Canvas::FillCircle(float cx, float cy, float radius, Rgba colour) {
    FillShape(cx - radius, cy - radius, cx + radius, cy + radius, colour,
              [&](float px, float py) { return std::hypot(px - cx, py - cy) - radius; });
}

void Canvas::StrokeCircle(float cx, float cy, float radius, float width, Rgba colour) {
    const float outer = radius + width * 0.5f;
    FillShape(cx - outer, cy - outer, cx + outer, cy + outer, colour, [&](float px, float py) {
        return std::fabs(std::hypot(px - cx, py - cy) - radius) - width * 0.5f;
    });
}

void Canvas::Line(float x0, float y0, float x1, float y1, float width, Rgba colour) {
    const float half = width * 0.5f;
    const float dx = x1 - x0, dy = y1 - y0;
    const float lengthSquared = dx * dx + dy * dy;
    FillShape(std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half,
              std::max(y0, y1) + half, colour, [&](float px, float py) {
                  // Position of the nearest point along the segment, 0 to 1. The clamp makes the
                  // round caps; a line of zero length uses t = 0, which avoids dividing by zero
                  // and draws a dot.
                  const float t =
                      lengthSquared > 0.0f
                          ? std::clamp(((px - x0) * dx + (py - y0) * dy) / lengthSquared, 0.0f, 1.0f)
                          : 0.0f;
                  return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy)) - half;
              });
}

// Adds up advances and kerning in the same way as the pen in Text. The two must stay in step, or
// centred and right-aligned text shifts.
float Canvas::TextWidth(float size, std::string_view text) const {
    if (!m_font || !m_font->IsValid()) return 0.0f;
    const float scale = size / m_font->BakeSize();
    float width = 0.0f;
    const std::u32string chars = Decode(text);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        width += m_font->Find(chars[i]).advance;
        if (i + 1 < chars.size()) width += m_font->Kerning(chars[i], chars[i + 1]);
    }
    return width * scale;
}

void Canvas::Text(float x, float y, float size, std::string_view text, Rgba colour, TextAlign align) {
    if (!m_font || !m_font->IsValid()) return;
    const float scale = size / m_font->BakeSize();
    if (align != TextAlign::Left) x -= TextWidth(size, text) * (align == TextAlign::Centre ? 0.5f : 1.0f);
    const std::u32string chars = Decode(text);
    const int atlasWidth = m_font->Width();
    const int atlasHeight = m_font->Height();
    const std::vector<std::uint8_t>& atlas = m_font->Pixels();
    auto sample = [&](float ax, float ay) {
        // Bilinear, clamped to the atlas.
        ax = std::clamp(ax - 0.5f, 0.0f, static_cast<float>(atlasWidth - 1));
        ay = std::clamp(ay - 0.5f, 0.0f, static_cast<float>(atlasHeight - 1));
        // Texel centres lie at half positions, hence the half taken off above. The second index is
        // clamped as well, so the last column or row blends with itself and does not read past the
        // atlas.
        const int ix = static_cast<int>(ax), iy = static_cast<int>(ay);
        const int jx = std::min(ix + 1, atlasWidth - 1), jy = std::min(iy + 1, atlasHeight - 1);
        const float fx = ax - static_cast<float>(ix), fy = ay - static_cast<float>(iy);
        auto at = [&](int px, int py) {
            return static_cast<float>(
                atlas[static_cast<std::size_t>(py) * static_cast<std::size_t>(atlasWidth) +
                      static_cast<std::size_t>(px)]);
        };
        const float top = at(ix, iy) + (at(jx, iy) - at(ix, iy)) * fx;
        const float bottom = at(ix, jy) + (at(jx, jy) - at(ix, jy)) * fx;
        return top + (bottom - top) * fy;
    };
    float pen = x;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const eng::Glyph& g = m_font->Find(chars[i]);
        // A glyph with nothing to draw, such as a space, still moves the pen below.
        if (g.present && g.x1 > g.x0) {
            const float left = pen + g.x0 * scale, right = pen + g.x1 * scale;
            // Glyph heights go up from the baseline while canvas y goes down, so y1 becomes the
            // top.
            const float top = y - g.y1 * scale, bottom = y - g.y0 * scale;
            const float u0 = g.u0 * static_cast<float>(atlasWidth),
                        v0 = g.v0 * static_cast<float>(atlasHeight);
            // How much the stored distance changes over one canvas pixel. At scale 0.5 a canvas
            // pixel spans two atlas pixels, so this is twice PerPixel; the edge stays about one
            // pixel wide at any text size.
            const float edge = eng::FontAtlas::PerPixel / scale;
            for (int py = std::max(0, static_cast<int>(std::floor(top)));
                 py <= static_cast<int>(std::ceil(bottom)); ++py)
                for (int px = std::max(0, static_cast<int>(std::floor(left)));
                     px <= static_cast<int>(std::ceil(right)); ++px) {
                    const float bx = (static_cast<float>(px) + 0.5f - left) / scale;
                    const float by = (static_cast<float>(py) + 0.5f - top) / scale;
                    // Positions beyond the glyph's own box would sample whatever lies beside it in
                    // the atlas.
                    if (bx < 0.0f || by < 0.0f || bx > g.x1 - g.x0 || by > g.y1 - g.y0) continue;
                    const float d = sample(u0 + bx, v0 + by);
                    // The stored value rises towards the inside, so OnEdge maps to half coverage.
                    Blend(px, py, colour, (d - eng::FontAtlas::OnEdge) / edge + 0.5f);
                }
        }
        pen += g.advance * scale;
        if (i + 1 < chars.size()) pen += m_font->Kerning(chars[i], chars[i + 1]) * scale;
    }
}

bool Canvas::SavePng(const std::string& path, std::string* error) const {
    return eng::SavePng(path, m_image.width, m_image.height, m_image.pixels.data(), error);
}

} // namespace Game
