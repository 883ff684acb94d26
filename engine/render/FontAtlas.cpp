/*
 * Bakes a TrueType font into a distance-field atlas and answers glyph and kerning lookups from it.
 * Bake first collects the glyphs the font has, then computes their fields and kerning rows on
 * several threads, and finally packs the bitmaps on the calling thread in code point order, which
 * keeps the layout independent of thread timing. Find and Kerning read the tables that Bake fills,
 * with distances in baked pixels.
 */
#include "engine/render/FontAtlas.h"

#include "engine/core/InputFile.h"

#include <stb_truetype.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

namespace eng {

namespace {
constexpr std::uint32_t kFirst = 32;
constexpr std::uint32_t kLast = 255;
constexpr std::uint32_t kCount = kLast - kFirst + 1;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// A browser build without threads: this one does all the work.
constexpr unsigned kMaxWorkers = 1;
#else
constexpr unsigned kMaxWorkers = 8;
#endif

// Runs `work` on up to kMaxWorkers threads, this one included, and waits
// for all of them. Threads that cannot be started leave their share to
// the others.
template <class F> void RunOnWorkers(F& work) {
    // hardware_concurrency() may return 0 when the count is unknown; the clamp turns that into 1,
    // which also keeps wanted - 1 from wrapping.
    const unsigned wanted = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxWorkers);
    std::vector<std::thread> helpers;
    helpers.reserve(wanted - 1);
    for (unsigned i = 1; i < wanted; ++i) {
        try {
            // Each thread gets its own copy of `work`, so state the workers share has to be
            // captured by reference, as Bake does with its counter.
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    // The calling thread works too, so the job finishes even if no helper started. The joins must
    // come before returning, because `work` refers to the caller's locals.
    work();
    for (std::thread& helper : helpers)
        helper.join();
}
} // namespace

bool FontAtlas::BakeFile(const std::string& path, float bakePixelHeight, std::string* error) {
    std::string why;
    const std::optional<std::string> file = ReadInputFile(path, InputFileKind::Font, why);
    if (!file) {
        if (error != nullptr) *error = "cannot open font " + why;
        return false;
    }
    const std::vector<std::uint8_t> bytes(file->begin(), file->end());
    return Bake(bytes, bakePixelHeight, error);
}

bool FontAtlas::Bake(const std::vector<std::uint8_t>& ttf, float bakePixelHeight, std::string* error) {
    // Emptying the pixels first makes IsValid() false if the font is then refused, and the reset
    // glyph table makes Find return blank glyphs.
    m_pixels.clear();
    m_glyphs.assign(kLast + 1, Glyph{});
    stbtt_fontinfo info;
    if (ttf.size() < 12 || stbtt_GetFontOffsetForIndex(ttf.data(), 0) < 0 ||
        stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)) == 0) {
        if (error != nullptr) *error = "not a TrueType font";
        return false;
    }
    m_bakeSize = std::clamp(bakePixelHeight, 8.0f, 256.0f);
    const float scale = stbtt_ScaleForPixelHeight(&info, m_bakeSize);
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    m_ascent = static_cast<float>(ascent) * scale;
    m_descent = static_cast<float>(descent) * scale;
    m_lineGap = static_cast<float>(lineGap) * scale;

    // Which glyphs the font has, then every glyph's distance field and its
    // row of the kerning table. Those are independent per glyph and make
    // most of the start-up time, so they are spread over a few threads;
    // the atlas does not depend on how.
    struct Bitmap {
        std::uint32_t codepoint = 0;
        int index = 0;
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* data = nullptr;
    };
    std::vector<Bitmap> glyphs;
    for (std::uint32_t cp = kFirst; cp <= kLast; ++cp) {
        const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        // Index 0 is the font's missing-glyph shape, so such characters stay absent and Find
        // substitutes '?'. Space is kept regardless, since text needs its advance.
        if (index == 0 && cp != ' ') continue;
        int advance = 0;
        int lsb = 0;
        stbtt_GetGlyphHMetrics(&info, index, &advance, &lsb);
        Glyph& g = m_glyphs[cp];
        g.present = true;
        g.advance = static_cast<float>(advance) * scale;
        Bitmap b;
        b.codepoint = cp;
        b.index = index;
        glyphs.push_back(b);
    }
    m_kerning.assign(kCount * kCount, 0);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // The atomic increment hands each index to exactly one worker, so b's bitmap and kerning
        // row have a single writer and need no lock. `glyphs` must not grow here, as workers hold
        // references into it.
        for (std::size_t i = next++; i < glyphs.size(); i = next++) {
            Bitmap& b = glyphs[i];
            b.data = stbtt_GetGlyphSDF(&info, scale, b.index, Spread, static_cast<unsigned char>(OnEdge),
                                       PerPixel, &b.w, &b.h, &b.xoff, &b.yoff);
            // One row per left character: 'A' (65) starts at 33 * 224 = 7392, and the pair 'A','V'
            // sits 54 further on, at 7446.
            std::int16_t* row = &m_kerning[(b.codepoint - kFirst) * kCount];
            for (const Bitmap& other : glyphs)
                row[other.codepoint - kFirst] = static_cast<std::int16_t>(stbtt_GetCodepointKernAdvance(
                    &info, static_cast<int>(b.codepoint), static_cast<int>(other.codepoint)));
        }
    };
    RunOnWorkers(work);
    std::vector<Bitmap> bitmaps;
    // stb returns null for a glyph without an outline, such as space. It keeps its advance and a
    // zero-sized quad but takes no room in the atlas.
    for (const Bitmap& b : glyphs)
        if (b.data != nullptr) bitmaps.push_back(b);
    const int width = 1024;
    int x = 1;
    int y = 1;
    int shelf = 0;
    std::vector<std::pair<int, int>> places(bitmaps.size());
    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
        // Shelf packing: a bitmap that would cross the right edge starts a new row below the
        // tallest one so far. The one-pixel gaps keep neighbouring glyphs from touching.
        if (x + bitmaps[i].w + 1 > width) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        places[i] = {x, y};
        x += bitmaps[i].w + 1;
        shelf = std::max(shelf, bitmaps[i].h);
    }
    int height = 1;
    // Rounds up to a power of two: 300 needed rows give a height of 512.
    while (height < y + shelf + 1)
        height *= 2;
    m_width = width;
    m_height = height;
    m_pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
        const Bitmap& b = bitmaps[i];
        const auto [px, py] = places[i];
        for (int row = 0; row < b.h; ++row) {
            std::memcpy(&m_pixels[static_cast<std::size_t>(py + row) * static_cast<std::size_t>(width) +
                                  static_cast<std::size_t>(px)],
                        b.data + static_cast<std::size_t>(row) * static_cast<std::size_t>(b.w),
                        static_cast<std::size_t>(b.w));
        }
        Glyph& g = m_glyphs[b.codepoint];
        // stb gives offsets with y down from the baseline; flip to y up.
        g.x0 = static_cast<float>(b.xoff);
        g.x1 = static_cast<float>(b.xoff + b.w);
        // With yoff = -40 and h = 45 the quad runs from y0 = -5, below the baseline, to y1 = 40.
        g.y1 = static_cast<float>(-b.yoff);
        g.y0 = static_cast<float>(-b.yoff - b.h);
        g.u0 = static_cast<float>(px) / static_cast<float>(width);
        g.u1 = static_cast<float>(px + b.w) / static_cast<float>(width);
        g.v0 = static_cast<float>(py) / static_cast<float>(height); // top of the glyph
        g.v1 = static_cast<float>(py + b.h) / static_cast<float>(height);
        // stb allocated this bitmap in the worker pass; it is released once its rows are copied.
        stbtt_FreeSDF(b.data, nullptr);
    }

    m_kernScale = scale;
    return true;
}

const Glyph& FontAtlas::Find(std::uint32_t codepoint) const {
    static const Glyph empty;
    if (m_glyphs.empty()) return empty;
    if (codepoint <= kLast && m_glyphs[codepoint].present) return m_glyphs[codepoint];
    // If the font lacks '?' as well, this is a blank glyph with `present` false and no advance.
    return m_glyphs['?'];
}

float FontAtlas::Kerning(std::uint32_t a, std::uint32_t b) const {
    if (a < kFirst || a > kLast || b < kFirst || b > kLast || m_kerning.empty()) return 0.0f;
    // The table holds unscaled font units; m_kernScale turns them into baked pixels.
    return static_cast<float>(m_kerning[(a - kFirst) * kCount + (b - kFirst)]) * m_kernScale;
}

} // namespace eng
