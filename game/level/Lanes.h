#pragma once
// Sideways position of a lane, in blocks from the road's axis.

#include <cstdint>

namespace Game {

// Lane `index` (0 = leftmost) of a road `laneCount` lanes wide: index minus
// half the lane count (integer division), plus 0.5 for an even count, so
// 4 lanes lie at -1.5, -0.5, 0.5 and 1.5 and the middle one of an odd
// count lies on the axis.
[[nodiscard]] inline float GetXPosByIndex(std::int64_t index, int laneCount) {
    const std::int64_t offset = index - laneCount / 2;
    return static_cast<float>(offset) + (laneCount % 2 == 0 ? 0.5f : 0.0f);
}

} // namespace Game
