/*
 * Does pure integer arithmetic on 32-bit counts and keeps no state.
 */
#include "ads/AdCounters.h"

#include <limits>

namespace Velto {

std::int32_t CeilToLog10(std::int32_t x) {
    if (x < 1) return 0;
    // 64-bit, because for x above 1000000000 the loop steps to 10000000000, past the 32-bit range.
    std::int64_t power = 1;
    while (power < x)
        power *= 10;
    constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(power > largest ? largest : power);
}

void SaturatingIncrement(std::int32_t& counter) {
    if (counter < std::numeric_limits<std::int32_t>::max()) ++counter;
}

} // namespace Velto
