// The font atlas file: "RFNTATL1", then little-endian fields in this order:
// bake size, ascent, descent, line gap, kerning scale (float32); width and
// height (uint32); per code point 0..255 a present flag (uint8) and nine
// float32 (advance, x0, y0, x1, y1, u0, v0, u1, v1); the 224 x 224 kerning
// table (int16); width x height pixels (uint8).

#include "engine/render/FontAtlas.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

namespace eng {

namespace {

constexpr char kMagic[8] = {'R', 'F', 'N', 'T', 'A', 'T', 'L', '1'};
// Must equal the table size Bake uses, kLast + 1 in FontAtlas.cpp, just as kKerningCount must
// equal kCount * kCount there.
constexpr std::size_t kGlyphCount = 256;
constexpr std::size_t kKerningCount = 224 * 224;
// Caps what a damaged header can make Deserialize allocate: at most 4096 * 4096 bytes, 16 MiB, of
// pixels.
constexpr std::uint32_t kMaxSide = 4096;

// Put and Get copy values as they lie in memory, so a big-endian build would write and expect a
// different file.
static_assert(std::endian::native == std::endian::little,
              "the atlas file is written in the host's byte order");

// Appends raw object bytes. Fields are put one at a time rather than as whole structs, which keeps
// struct padding out of the file.
class Writer {
public:
    template <class T> void Put(const T& value) {
        const auto* bytes = reinterpret_cast<const char*>(&value);
        m_out.append(bytes, sizeof(T));
    }
    void PutBytes(const void* data, std::size_t size) { m_out.append(static_cast<const char*>(data), size); }
    std::string Take() { return std::move(m_out); }

private:
    std::string m_out;
};

// Reads front to back through a reference, so the string must outlive the reader. A read that does
// not fit copies nothing and leaves the position alone.
class Reader {
public:
    explicit Reader(const std::string& bytes) : m_bytes(bytes) {}
    template <class T> bool Get(T& value) { return GetBytes(&value, sizeof(T)); }
    bool GetBytes(void* data, std::size_t size) {
        // m_at never passes the size, so this subtraction cannot wrap, whereas m_at + size could
        // for a huge request.
        if (m_bytes.size() - m_at < size) return false;
        std::memcpy(data, m_bytes.data() + m_at, size);
        m_at += size;
        return true;
    }
    [[nodiscard]] bool AtEnd() const { return m_at == m_bytes.size(); }

private:
    const std::string& m_bytes;
    std::size_t m_at = 0;
};

bool Finite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

} // namespace

// Everything before the pixels has a fixed length: 36 bytes of header, 256 * 37 = 9472 of glyphs
// and 100352 of kerning, 109860 in all. The field order here must match Deserialize exactly.
std::string FontAtlas::Serialize() const {
    Writer w;
    w.PutBytes(kMagic, sizeof kMagic);
    for (float v : {m_bakeSize, m_ascent, m_descent, m_lineGap, m_kernScale})
        w.Put(v);
    w.Put(static_cast<std::uint32_t>(m_width));
    w.Put(static_cast<std::uint32_t>(m_height));
    for (std::size_t i = 0; i < kGlyphCount; ++i) {
        // An atlas never baked has empty tables; blank entries stand in so that the later fields
        // keep their offsets.
        const Glyph g = i < m_glyphs.size() ? m_glyphs[i] : Glyph{};
        w.Put(static_cast<std::uint8_t>(g.present ? 1 : 0));
        for (float v : {g.advance, g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1})
            w.Put(v);
    }
    for (std::size_t i = 0; i < kKerningCount; ++i)
        w.Put(i < m_kerning.size() ? m_kerning[i] : std::int16_t{0});
    w.PutBytes(m_pixels.data(), m_pixels.size());
    return w.Take();
}

// Fills a local atlas and moves it into *this only after the last check, which is what leaves the
// current atlas untouched on failure. Each size is checked before it is used to allocate.
bool FontAtlas::Deserialize(const std::string& bytes, std::string* error) {
    auto fail = [error](const char* why) {
        if (error != nullptr) *error = std::string("font atlas file: ") + why;
        return false;
    };
    Reader r(bytes);
    char magic[sizeof kMagic] = {};
    if (!r.GetBytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0)
        return fail("not a font atlas");
    FontAtlas atlas;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (!r.Get(atlas.m_bakeSize) || !r.Get(atlas.m_ascent) || !r.Get(atlas.m_descent) ||
        !r.Get(atlas.m_lineGap) || !r.Get(atlas.m_kernScale) || !r.Get(width) || !r.Get(height))
        return fail("cut short");
    if (!Finite({atlas.m_bakeSize, atlas.m_ascent, atlas.m_descent, atlas.m_lineGap, atlas.m_kernScale}) ||
        !(atlas.m_bakeSize > 0.0f))
        return fail("metrics out of range");
    // Zero sides are refused because an atlas without pixels would count as invalid in IsValid().
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return fail("size out of range");
    atlas.m_width = static_cast<int>(width);
    atlas.m_height = static_cast<int>(height);
    atlas.m_glyphs.assign(kGlyphCount, Glyph{});
    for (Glyph& g : atlas.m_glyphs) {
        std::uint8_t present = 0;
        if (!r.Get(present) || !r.Get(g.advance) || !r.Get(g.x0) || !r.Get(g.y0) || !r.Get(g.x1) ||
            !r.Get(g.y1) || !r.Get(g.u0) || !r.Get(g.v0) || !r.Get(g.u1) || !r.Get(g.v1))
            return fail("cut short");
        // Only 0 and 1 are accepted, the two values Serialize writes.
        if (present > 1) return fail("glyph flag out of range");
        g.present = present == 1;
        // The coordinate tests are written as negated ranges so that NaN fails them too. Together
        // they keep both corners inside 0..1 and in order; equal corners pass, as glyphs without a
        // bitmap have all zeros.
        if (!Finite({g.advance, g.x0, g.y0, g.x1, g.y1}) || !(g.u0 >= 0.0f && g.u1 <= 1.0f && g.u0 <= g.u1) ||
            !(g.v0 >= 0.0f && g.v1 <= 1.0f && g.v0 <= g.v1))
            return fail("glyph out of range");
    }
    atlas.m_kerning.assign(kKerningCount, 0);
    if (!r.GetBytes(atlas.m_kerning.data(), kKerningCount * sizeof(std::int16_t))) return fail("cut short");
    atlas.m_pixels.assign(static_cast<std::size_t>(width) * height, 0);
    if (!r.GetBytes(atlas.m_pixels.data(), atlas.m_pixels.size())) return fail("cut short");
    if (!r.AtEnd()) return fail("bytes after the pixels");
    *this = std::move(atlas);
    return true;
}

// Compares floats exactly, with no tolerance. The file stores their bits unchanged, so an atlas
// written and read back compares equal.
bool FontAtlas::operator==(const FontAtlas& other) const {
    auto sameGlyph = [](const Glyph& a, const Glyph& b) {
        return a.present == b.present && a.advance == b.advance && a.x0 == b.x0 && a.y0 == b.y0 &&
               a.x1 == b.x1 && a.y1 == b.y1 && a.u0 == b.u0 && a.v0 == b.v0 && a.u1 == b.u1 && a.v1 == b.v1;
    };
    // The four-iterator std::equal also compares lengths, so an unbaked atlas with no glyphs
    // differs from a baked one without reading past its end.
    return m_width == other.m_width && m_height == other.m_height && m_bakeSize == other.m_bakeSize &&
           m_ascent == other.m_ascent && m_descent == other.m_descent && m_lineGap == other.m_lineGap &&
           m_kernScale == other.m_kernScale && m_kerning == other.m_kerning && m_pixels == other.m_pixels &&
           std::equal(m_glyphs.begin(), m_glyphs.end(), other.m_glyphs.begin(), other.m_glyphs.end(),
                      sameGlyph);
}

} // namespace eng
