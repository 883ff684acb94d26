#pragma once
// The engine clock as the game reads it. Game time is scaled by TimeScale;
// unscaled time is not. Times are in seconds as doubles (no drift over long
// runs); frame deltas are floats.

#include <cstdint>

namespace eng {

struct TimeState {
    double time = 0;         // game time since start
    double unscaledTime = 0; // real time since start
    float deltaTime = 0;     // game time of this frame
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    std::uint64_t frameCount = 0; // 1 in the first frame
    float fixedDeltaTime = 1.0f / 60.0f;
};

class Time {
public:
    static double Now();         // game time
    static double UnscaledNow(); // real time
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static std::uint64_t FrameCount();
    static float FixedDeltaTime();
    static const TimeState& State();
};

} // namespace eng
