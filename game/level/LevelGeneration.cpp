/*
 * Checks generation parameters and draws the segments of a random road. CreateSegments runs the
 * same check as its callers can, so its loop may rely on positive lengths and on sums that fit an
 * int.
 */
#include "game/level/LevelGeneration.h"

#include "engine/core/Format.h"
#include "engine/core/Random.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace Game {

std::optional<std::string> GenerationParameterError(const GameParameter& p, int totalLength) {
    constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();
    const IntPair length = p.SegmentLengthRange;
    const IntPair rise = p.ElevationHeightRange;
    if (totalLength < 1) return eng::Format("totalDistance is {0}; it must be at least 1", totalLength);
    if (length.x < 1 || length.y <= length.x)
        return eng::Format("SegmentLengthRange ({0}, {1}) must have x of 1 or more and y greater than x",
                           length.x, length.y);
    // The upper bound is exclusive, so y - 1 is the longest draw.
    if ((std::int64_t{length.y} - 1) * 10 > kIntMax)
        return eng::Format("SegmentLengthRange ({0}, {1}) draws lengths beyond the 32-bit range", length.x,
                           length.y);
    if (rise.y < rise.x)
        return eng::Format("ElevationHeightRange ({0}, {1}) is reversed: y must not be below x", rise.x,
                           rise.y);
    // Highest possible sum of rises: one per segment, the shortest segments giving the most.
    const std::int64_t shortest = std::int64_t{length.x} * 10;
    // Division rounded up: 205 rows with segments of at least 20 make 11.
    const std::int64_t maxSegments = (std::int64_t{totalLength} + shortest - 1) / shortest;
    // The largest rise or drop by size. The range (-3, 2) draws -3 to 1, giving 3; equal ends
    // leave just that one value.
    const std::int64_t largestRise =
        std::max(std::llabs(rise.x), std::llabs(rise.y > rise.x ? std::int64_t{rise.y} - 1 : rise.x));
    if (maxSegments * largestRise > kIntMax - 1)
        return eng::Format(
            "ElevationHeightRange ({0}, {1}) can raise the road beyond the 32-bit range over {2} rows",
            rise.x, rise.y, totalLength);
    return std::nullopt;
}

std::vector<RoadSegment> CreateSegments(int totalLength, const GameParameter& p) {
    std::vector<RoadSegment> segments;
    if (GenerationParameterError(p, totalLength)) return segments;
    int start = 0;
    int height = 0;
    while (start < totalLength) {
        const int length = eng::Random::Range(p.SegmentLengthRange.x, p.SegmentLengthRange.y) * 10;
        // Cut before adding, so the sum cannot overflow: from row 190 of 200, a length of 30 ends
        // at 200.
        const int end = start + std::min(length, totalLength - start);
        segments.push_back(RoadSegment{start, end, height});
        // Rolled after the push, so the first segment stays at height 0. The roll after the last
        // segment raises nothing but still uses up random numbers, which shifts the object draws
        // that follow.
        if (eng::Random::Value() < p.ElevatePercentage)
            height += eng::Random::Range(p.ElevationHeightRange.x, p.ElevationHeightRange.y);
        start = end;
    }
    return segments;
}

} // namespace Game
