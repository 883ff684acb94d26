#include "engine/core/StepClock.h"

#include <algorithm>

namespace eng {

StepClock::StepClock(std::uint64_t ticksPerSecond)
    : m_ticksPerSecond(std::max<std::uint64_t>(ticksPerSecond, 1)) {}

int StepClock::Advance(std::uint64_t ticks) {
    // Anything past a second is dropped by the cap anyway; clamping first
    // keeps the product below overflow for any counter frequency.
    const std::uint64_t clamped = std::min(ticks, m_ticksPerSecond);
    const std::uint64_t excess = ticks - clamped;
    m_dropped += excess / m_ticksPerSecond * kStepsPerSecond +
                 excess % m_ticksPerSecond * kStepsPerSecond / m_ticksPerSecond;
    m_remainder += clamped * kStepsPerSecond;
    std::uint64_t steps = m_remainder / m_ticksPerSecond;
    m_remainder %= m_ticksPerSecond;
    if (steps > kMaxStepsPerFrame) {
        m_dropped += steps - kMaxStepsPerFrame;
        steps = kMaxStepsPerFrame;
    }
    return static_cast<int>(steps);
}

std::uint64_t StepClock::TicksToNextStep() const {
    // The smallest t with remainder + t * steps per second >= ticks per second.
    return (m_ticksPerSecond - m_remainder + kStepsPerSecond - 1) / kStepsPerSecond;
}

} // namespace eng
