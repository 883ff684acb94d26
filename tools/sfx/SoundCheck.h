#pragma once
// Measures a finished sound the way an ear would complain about it: clipping,
// clicks at its ends or at its loop seam, DC offset, level.

#include <cstdint>
#include <string>
#include <vector>

namespace sfx {

struct SoundReport {
    double seconds = 0.0;
    double peak = 0.0; // largest |sample|, 1 = full scale
    double rms = 0.0;
    double dcOffset = 0.0;    // mean sample value
    int clippedSamples = 0;   // samples at full scale
    double startStep = 0.0;   // |first sample|: the jump from silence when it starts
    double endStep = 0.0;     // |last sample|: the jump to silence when it ends
    double seamStep = 0.0;    // |first - last|: the jump where a loop wraps
    double typicalStep = 0.0; // 99.9th percentile of |x[n+1] - x[n]| inside the sound
};

[[nodiscard]] SoundReport Measure(const std::vector<std::int16_t>& samples, int sampleRate);

// Empty when the sound passes; otherwise what is wrong with it. A one-shot
// must start and end near silence; a loop must wrap without a step larger
// than what the sound itself does from sample to sample.
[[nodiscard]] std::string Problems(const SoundReport& report, bool loops);

[[nodiscard]] std::string Describe(const SoundReport& report);

} // namespace sfx
