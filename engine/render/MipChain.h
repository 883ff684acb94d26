#pragma once
// Mipmap levels built on the CPU. Asking the GL to build them costs the
// software renderer a shader compile of a fifth of a second on its first
// use, in the first frame; a few sprites are halved here in well under a
// millisecond instead.

#include <cstdint>
#include <vector>

namespace eng {

struct MipLevel {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // rows tightly packed, `channels` bytes per texel
};

// The next smaller level, as the GL builds it: sizes halved, rounded down,
// at least 1; each texel samples the larger level bilinearly at its own
// centre, edges clamped. For even sizes that is the average of a 2 x 2
// block. `channels` is 1 to 4; a level of 1 x 1 or an empty one gives an
// empty result.
[[nodiscard]] MipLevel HalveLevel(const std::uint8_t* pixels, int width, int height, int channels);

} // namespace eng
