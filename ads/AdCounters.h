#pragma once
// Integer helpers of the ad manager's counters and messages.

#include <cstdint>

namespace Velto {

// 0 below 1; otherwise the smallest power of ten that is not below `x`
// (1 -> 1, 2..10 -> 10, 11..100 -> 100). Computed with integers; a result
// above the 32-bit range is given as INT32_MAX.
[[nodiscard]] std::int32_t CeilToLog10(std::int32_t x);

// Adds one, staying at INT32_MAX instead of wrapping.
void SaturatingIncrement(std::int32_t& counter);

} // namespace Velto
