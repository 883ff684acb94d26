#pragma once
// The one shared random generator. The game never seeds it; the engine seeds
// it from entropy at start, and the headless runner may seed it for
// reproducible runs.

#include <cstdint>

namespace eng {

class Random {
public:
    // Uniform in [0, 1], both ends included.
    static float Value();
    // Uniform integer in [a, b); returns a when b <= a.
    static int Range(int a, int b);
    // Uniform float in [a, b], both ends included.
    static float Range(float a, float b);
    // True when a float draw is strictly less than p.
    static bool Chance(float p);

    static void Seed(std::uint64_t seed);
    static void SeedFromEntropy();

    // Tests may replace the source of float draws with a script of values;
    // integer draws then come from the same script (value scaled onto the range).
    using Source = float (*)(void* context);
    static void SetSource(Source source, void* context);
    static void ClearSource();
};

} // namespace eng
