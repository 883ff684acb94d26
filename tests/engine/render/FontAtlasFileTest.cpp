// The font atlas file: the shipped one is what baking the font gives today
// (a stale file would draw other glyphs than the font), it survives a round
// trip, and anything else is refused without touching the atlas.

#include "engine/render/DefaultFont.h"
#include "engine/render/FontAtlas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

namespace {

// Bakes the default font on the first call and hands the same atlas to every later one, so the
// bake runs once per process however many tests compare with it, serialize it or copy it. It is
// shared and const: a test that wants to change an atlas takes a copy.
const eng::FontAtlas& FreshBake() {
    static const eng::FontAtlas atlas = [] {
        eng::FontAtlas baked;
        std::string error;
        // EXPECT rather than ASSERT, since ASSERT returns without a value and this lambda has to
        // return the atlas.
        EXPECT_TRUE(eng::BakeDefaultFont(baked, &error)) << error << " (install fonts-dejavu-core)";
        return baked;
    }();
    return atlas;
}

// A file that cannot be opened gives an empty string, because the iterators meet at once; callers
// check for that.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FontAtlasFile, ShippedAtlasIsTodaysBakeOfTheFont) {
    const std::string bytes =
        ReadBytes(std::filesystem::path(RUNNER_SOURCE_DIR) / "assets" / eng::DefaultFontAtlasFile());
    ASSERT_FALSE(bytes.empty()) << "the shipped atlas is missing";
    eng::FontAtlas shipped;
    std::string error;
    ASSERT_TRUE(shipped.Deserialize(bytes, &error)) << error;
    EXPECT_TRUE(shipped == FreshBake()) << "the shipped atlas is stale: run scripts/regen-font-atlas.sh";
    // Writing the loaded atlas again must give the very bytes of the file, which pins the encoding
    // as well as the values.
    EXPECT_EQ(shipped.Serialize(), bytes);
}

TEST(FontAtlasFile, RoundTripKeepsEveryGlyphAndKerning) {
    const eng::FontAtlas& baked = FreshBake();
    eng::FontAtlas loaded;
    std::string error;
    ASSERT_TRUE(loaded.Deserialize(baked.Serialize(), &error)) << error;
    EXPECT_TRUE(loaded == baked);
    EXPECT_EQ(loaded.Find('A').advance, baked.Find('A').advance);
    EXPECT_NE(loaded.Kerning('A', 'V'), 0.0f); // the table came along, not zeros
    EXPECT_EQ(loaded.Kerning('A', 'V'), baked.Kerning('A', 'V'));
}

// Offsets in the file (see FontAtlasFile.cpp): 8 magic, 5 floats of metrics,
// width and height, then 256 glyphs of 37 bytes.
constexpr std::size_t kWidthAt = 8 + 5 * 4;
constexpr std::size_t kFirstGlyphAt = kWidthAt + 8;
constexpr std::size_t kGlyphBytes = 1 + 9 * 4;

// Takes the bytes by value, so the caller's good file stays intact for the next case. The copy
// through memcpy works at any offset, aligned or not.
std::string WithFloat(std::string bytes, std::size_t at, float value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
    return bytes;
}

std::string WithUint(std::string bytes, std::size_t at, std::uint32_t value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
    return bytes;
}

TEST(FontAtlasFile, RefusesWhatItDidNotWriteAndKeepsTheAtlas) {
    const std::string good = FreshBake().Serialize();
    // 'A' is 65, so its record starts at 36 + 65 * 37 = 2441: the flag byte first, then nine
    // floats from 2442 on.
    const std::size_t glyphA = kFirstGlyphAt + 'A' * kGlyphBytes;
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Apart from the empty one, each case spoils a single thing in a valid file, so the refusal
    // can be put down to that.
    const Case cases[] = {
        {"empty", ""},
        {"another file", "\x89PNG\r\n\x1a\n" + good.substr(8)},
        {"cut in the header", good.substr(0, 20)},
        {"cut in the glyphs", good.substr(0, kFirstGlyphAt + 100)},
        {"cut in the pixels", good.substr(0, good.size() - 1)},
        {"bytes after the pixels", good + "x"},
        {"zero width", WithUint(good, kWidthAt, 0)},
        {"width beyond any atlas", WithUint(good, kWidthAt, 1u << 20)},
        {"bake size not a number", WithFloat(good, 8, std::numeric_limits<float>::quiet_NaN())},
        {"glyph flag neither 0 nor 1",
         [&] {
             std::string b = good;
             b[glyphA] = 7;
             return b;
         }()},
        {"glyph outside the atlas", WithFloat(good, glyphA + 1 + 7 * 4, 1.5f)}, // u1
        {"glyph advance infinite", WithFloat(good, glyphA + 1, std::numeric_limits<float>::infinity())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading into a filled atlas lets the last check catch a refused file that had already
        // overwritten part of it.
        eng::FontAtlas atlas = FreshBake();
        std::string error;
        EXPECT_FALSE(atlas.Deserialize(c.bytes, &error));
        EXPECT_NE(error.find("font atlas file"), std::string::npos) << error;
        EXPECT_TRUE(atlas == FreshBake());
    }
}

} // namespace
