/*
 * Checks eng::HalveLevel, which shrinks an 8-bit image to half its size, first with plain numbers
 * and then against the GL. The first three tests need no GL context: they pin the resulting sizes,
 * the inputs that give an empty level, and the averaging with its rounding. The last one uploads
 * random RGBA images, lets glGenerateMipmap build the chain, and compares each GL level, read back
 * through ReadLevel, with HalveLevel run on the GL level above it.
 */
#include "GlTestContext.h"

#include "engine/render/GlFunctions.h"
#include "engine/render/MipChain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// The half sizes are what the first test expects; the GL test leaves them 0 and takes each size
// from HalveLevel's result.
struct SizeCase {
    int width, height, halfWidth, halfHeight;
};

TEST(MipChainTest, SizesHalveRoundingDownToAtLeastOne) {
    const SizeCase cases[] = {{4, 4, 2, 2}, {5, 3, 2, 1}, {1, 7, 1, 3}, {2, 1, 1, 1}, {200, 232, 100, 116}};
    for (const SizeCase& c : cases) {
        const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width * c.height) * 2, 9);
        const eng::MipLevel half = eng::HalveLevel(pixels.data(), c.width, c.height, 2);
        EXPECT_EQ(half.width, c.halfWidth) << c.width << "x" << c.height;
        EXPECT_EQ(half.height, c.halfHeight) << c.width << "x" << c.height;
        ASSERT_EQ(half.pixels.size(), static_cast<std::size_t>(c.halfWidth * c.halfHeight) * 2);
        // A flat image stays flat at every size.
        EXPECT_TRUE(
            std::all_of(half.pixels.begin(), half.pixels.end(), [](std::uint8_t v) { return v == 9; }));
    }
}

// A refusal shows as empty pixels: 1 x 1 has nothing smaller, then come a null pointer, a width of
// 0 and five channels, which would need five bytes where the array has four.
TEST(MipChainTest, NothingBelowOneByOneOrFromBadInput) {
    const std::uint8_t pixel[4] = {1, 2, 3, 4};
    EXPECT_TRUE(eng::HalveLevel(pixel, 1, 1, 4).pixels.empty());
    EXPECT_TRUE(eng::HalveLevel(nullptr, 4, 4, 4).pixels.empty());
    EXPECT_TRUE(eng::HalveLevel(pixel, 0, 4, 4).pixels.empty());
    EXPECT_TRUE(eng::HalveLevel(pixel, 1, 1, 5).pixels.empty());
}

TEST(MipChainTest, EvenSizesAverageTwoByTwoBlocksPerChannel) {
    // 4 x 2, two channels: the left block holds 0, 10, 20, 30 / 100 .. 130,
    // the right block 200 four times / 1, 2, 2, 2.
    const std::vector<std::uint8_t> pixels = {0,  100, 10, 110, 200, 1, 200, 2, //
                                              20, 120, 30, 130, 200, 2, 200, 2};
    // The last channel tells rounding from truncation: (1 + 2 + 2 + 2) / 4 = 1.75 must come out as
    // 2, not 1.
    const eng::MipLevel half = eng::HalveLevel(pixels.data(), 4, 2, 2);
    ASSERT_EQ(half.width, 2);
    ASSERT_EQ(half.height, 1);
    EXPECT_EQ(half.pixels, (std::vector<std::uint8_t>{15, 115, 200, 2}));
}

// Reads level `level` of the bound texture back through a framebuffer.
std::vector<std::uint8_t> ReadLevel(unsigned texture, int level, int width, int height) {
    unsigned fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
    // Zeroed first, so an incomplete framebuffer yields a black, transparent level for the caller
    // to compare instead of unset bytes.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height) * 4, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    return pixels;
}

// Each halving matches the step glGenerateMipmap takes from the same
// level, within rounding, for the odd and uneven sizes of the game's
// sprites (the GL rounds its filter weights, so the deeper levels of the
// two chains drift apart by a few steps of 255).
TEST(MipChainTest, MatchesTheGlsOwnMipmapsWithinRounding) {
    REQUIRE_GL_CONTEXT();
    const SizeCase sizes[] = {{200, 232, 0, 0}, {32, 20, 0, 0}, {5, 3, 0, 0}, {7, 1, 0, 0}, {96, 96, 0, 0}};
    std::mt19937 random(11);
    for (const SizeCase& size : sizes) {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.width * size.height) * 4);
        for (std::uint8_t& p : pixels)
            p = static_cast<std::uint8_t>(random() & 0xFF);
        unsigned texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
        glGenerateMipmap(GL_TEXTURE_2D);

        eng::MipLevel glLevel{size.width, size.height, pixels};
        // No end is written here: the loop stops at the empty level HalveLevel returns after 1 x
        // 1, so 5 x 3 compares 2 x 1 and 1 x 1.
        for (int index = 1;; ++index) {
            const eng::MipLevel ours =
                eng::HalveLevel(glLevel.pixels.data(), glLevel.width, glLevel.height, 4);
            if (ours.pixels.empty()) break;
            // The GL's own level becomes the next input, so each pass measures a single halving
            // and rounding does not pile up down the chain.
            glLevel = {ours.width, ours.height, ReadLevel(texture, index, ours.width, ours.height)};
            int worst = 0;
            for (std::size_t i = 0; i < ours.pixels.size(); ++i)
                worst = std::max(worst, std::abs(int(glLevel.pixels[i]) - int(ours.pixels[i])));
            EXPECT_LE(worst, 1) << size.width << "x" << size.height << " level " << index;
        }
        glDeleteTextures(1, &texture);
    }
}

} // namespace
