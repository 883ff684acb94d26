#pragma once
// Game steps from presentation time. The game always advances in fixed steps
// of 1/60 s, whatever rate frames are presented at (a 120 Hz phone, a 30 Hz
// browser tab in the background). Elapsed time arrives as ticks of a fixed
// frequency (a performance counter, or one tick per presented frame in
// headless runs) and what is not yet a whole step is kept as an exact integer
// remainder, so no time is lost or gained over any run. After a stall the
// catch-up is capped: the game plays that stretch slower instead of running
// many steps in one frame.

#include <cstdint>

namespace eng {

class StepClock {
public:
    static constexpr int kStepsPerSecond = 60;
    static constexpr double kStepSeconds = 1.0 / kStepsPerSecond;
    // At most 0.1 s of game time per presented frame.
    static constexpr int kMaxStepsPerFrame = 6;

    explicit StepClock(std::uint64_t ticksPerSecond);

    // The number of steps to run now, `ticks` after the last call.
    [[nodiscard]] int Advance(std::uint64_t ticks);
    // Ticks until the next step is due.
    [[nodiscard]] std::uint64_t TicksToNextStep() const;
    // Forgets time not yet stepped (after a pause).
    void Reset() { m_remainder = 0; }
    // Steps given up by the catch-up cap so far.
    [[nodiscard]] std::uint64_t DroppedSteps() const { return m_dropped; }

private:
    std::uint64_t m_ticksPerSecond;
    // Elapsed time not yet stepped, in units of 1 / (ticksPerSecond * kStepsPerSecond) s.
    std::uint64_t m_remainder = 0;
    std::uint64_t m_dropped = 0;
};

} // namespace eng
