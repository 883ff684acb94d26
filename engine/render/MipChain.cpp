/*
 * Makes the next smaller mip level of an 8-bit image by blending four source texels around each
 * destination texel's centre. Taps works out positions and weights for one axis at a time, and
 * HalveLevel combines the column and row lists for each channel. Source and result rows are
 * tightly packed, without padding.
 */
#include "engine/render/MipChain.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace eng {
namespace {

// Where destination texel `i` of `to` samples a row or column of `from`
// texels: the lower texel and the weight of the one after it.
struct Tap {
    int index = 0;
    int next = 0;
    float weight = 0.0f;
};

std::vector<Tap> Taps(int from, int to) {
    std::vector<Tap> taps(static_cast<std::size_t>(to));
    const float scale = static_cast<float>(from) / static_cast<float>(to);
    for (int i = 0; i < to; ++i) {
        // Texel centres sit at half positions, hence both shifts. Going from 4 texels to 2, i = 0
        // gives 0.5, an even mix of texels 0 and 1; i = 1 gives 2.5, texels 2 and 3.
        const float centre = (static_cast<float>(i) + 0.5f) * scale - 0.5f;
        const float lower = std::floor(centre);
        Tap& tap = taps[static_cast<std::size_t>(i)];
        tap.weight = centre - lower;
        // Clamping keeps both reads inside the image: on an axis of one texel, next would be 1 and
        // becomes 0.
        tap.index = std::clamp(static_cast<int>(lower), 0, from - 1);
        tap.next = std::clamp(static_cast<int>(lower) + 1, 0, from - 1);
    }
    return taps;
}

} // namespace

MipLevel HalveLevel(const std::uint8_t* pixels, int width, int height, int channels) {
    MipLevel out;
    if (pixels == nullptr || width <= 0 || height <= 0 || channels < 1 || channels > 4) return out;
    // A single texel cannot shrink further, so the level is returned unfilled, as for bad input.
    if (width == 1 && height == 1) return out;
    // Odd sizes round down, 5 to 2, and an axis already at 1 stays there: 8 x 1 becomes 4 x 1.
    out.width = std::max(1, width / 2);
    out.height = std::max(1, height / 2);
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) *
                      static_cast<std::size_t>(channels));
    const std::vector<Tap> across = Taps(width, out.width);
    const std::vector<Tap> down = Taps(height, out.height);
    const auto stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    auto at = [&](int x, int y, int c) {
        return static_cast<float>(pixels[static_cast<std::size_t>(y) * stride +
                                         static_cast<std::size_t>(x) * static_cast<std::size_t>(channels) +
                                         static_cast<std::size_t>(c)]);
    };
    // The loops run by row, column, then channel, matching the packed layout, so the pointer
    // simply advances.
    std::uint8_t* target = out.pixels.data();
    for (const Tap& v : down) {
        for (const Tap& u : across) {
            for (int c = 0; c < channels; ++c) {
                const float top =
                    at(u.index, v.index, c) * (1.0f - u.weight) + at(u.next, v.index, c) * u.weight;
                const float bottom =
                    at(u.index, v.next, c) * (1.0f - u.weight) + at(u.next, v.next, c) * u.weight;
                const float value = top * (1.0f - v.weight) + bottom * v.weight;
                *target++ = static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
            }
        }
    }
    return out;
}

} // namespace eng
