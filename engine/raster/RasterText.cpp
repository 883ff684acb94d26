// Raster::Text and Raster::TextWidth: text from the engine's default
// distance-field font, each glyph sampled bilinearly and its edge
// anti-aliased over one pixel.

#include "engine/raster/Raster.h"
#include "engine/render/DefaultFont.h"
#include "engine/render/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace eng::raster {
namespace {

// Code points of UTF-8 text (the font covers Latin-1; others draw as '?').
std::u32string Decode(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // ASCII bytes are their own code points.
        if (c < 0x80) {
            out += c;
            ++i;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
            // The lead byte gives five bits and the next one six: C3 A9 becomes (3 << 6) | 0x29 =
            // 0xE9, an e with an acute accent.
            out +=
                static_cast<char32_t>(((c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
            i += 2;
        } else {
            // Longer sequences, stray continuation bytes and a two-byte lead at the very end land
            // here. The continuation bytes that follow are skipped too, so the three-byte euro
            // sign gives one '?' and not three.
            out += U'?';
            ++i;
            while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
                ++i;
        }
    }
    return out;
}

} // namespace

// Sums in the font's baked pixels and scales once at the end. Kerning applies between neighbours
// only, so the last character adds just its advance. Without a usable font the width is 0.
float Raster::TextWidth(float size, std::string_view text) const {
    const FontAtlas* font = DefaultFont();
    if (!font || !font->IsValid()) return 0.0f;
    const float scale = size / font->BakeSize();
    float width = 0.0f;
    const std::u32string chars = Decode(text);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        width += font->Find(chars[i]).advance;
        if (i + 1 < chars.size()) width += font->Kerning(chars[i], chars[i + 1]);
    }
    return width * scale;
}

void Raster::Text(float x, float y, float size, std::string_view text, const Rgba& colour, TextAlign align) {
    const FontAtlas* font = DefaultFont();
    if (!font || !font->IsValid()) return;
    const float scale = size / font->BakeSize();
    // TextWidth adds up the same advances and kerning as the pen below, so centred and
    // right-aligned text ends where it was measured to end.
    if (align != TextAlign::Left) x -= TextWidth(size, text) * (align == TextAlign::Centre ? 0.5f : 1.0f);
    const std::u32string chars = Decode(text);
    const int atlasWidth = font->Width();
    const int atlasHeight = font->Height();
    const std::vector<std::uint8_t>& atlas = font->Pixels();
    // Takes a position in atlas pixels, whose centres lie at .5: 3.5 reads texel 3 alone, while
    // 4.0 mixes texels 3 and 4 equally. The clamps keep all four reads inside the atlas.
    auto sample = [&](float ax, float ay) {
        // Bilinear, clamped to the atlas.
        ax = std::clamp(ax - 0.5f, 0.0f, static_cast<float>(atlasWidth - 1));
        ay = std::clamp(ay - 0.5f, 0.0f, static_cast<float>(atlasHeight - 1));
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
        const Glyph& g = font->Find(chars[i]);
        // A glyph with no width, such as a space, draws nothing but still moves the pen below.
        if (g.present && g.x1 > g.x0) {
            const float left = pen + g.x0 * scale, right = pen + g.x1 * scale;
            // Glyph boxes measure y upwards from the baseline while the picture's y runs down, so
            // y1 gives the top row.
            const float top = y - g.y1 * scale, bottom = y - g.y0 * scale;
            const float u0 = g.u0 * static_cast<float>(atlasWidth),
                        v0 = g.v0 * static_cast<float>(atlasHeight);
            // The change in field value across one output pixel. At scale 2 a baked pixel spans
            // two output pixels, so this is half of PerPixel, and the edge stays one pixel wide at
            // any text size.
            const float edge = FontAtlas::PerPixel / scale;
            // Only the low side is clamped here; Cover drops pixels beyond the right and bottom
            // borders.
            for (int py = std::max(0, static_cast<int>(std::floor(top)));
                 py <= static_cast<int>(std::ceil(bottom)); ++py)
                for (int px = std::max(0, static_cast<int>(std::floor(left)));
                     px <= static_cast<int>(std::ceil(right)); ++px) {
                    // Maps the pixel's centre back to baked pixels from the glyph's top-left
                    // corner, the same unit as u0 and v0 above.
                    const float bx = (static_cast<float>(px) + 0.5f - left) / scale;
                    const float by = (static_cast<float>(py) + 0.5f - top) / scale;
                    // Rounding outwards makes the loops slightly larger than the glyph's box;
                    // reading past it could pick up a neighbour in the atlas.
                    if (bx < 0.0f || by < 0.0f || bx > g.x1 - g.x0 || by > g.y1 - g.y0) continue;
                    const float d = sample(u0 + bx, v0 + by);
                    // A sample equal to OnEdge gives coverage 0.5; Cover clamps the rest to 0..1.
                    Cover(px, py, colour, (d - FontAtlas::OnEdge) / edge + 0.5f);
                }
        }
        pen += g.advance * scale;
        if (i + 1 < chars.size()) pen += font->Kerning(chars[i], chars[i + 1]) * scale;
    }
}

} // namespace eng::raster
