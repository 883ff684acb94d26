/*
 * Forwards each call to the engine's one clock and keeps no state of its own, so a new time scale
 * shows in the next read.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace eng {

double Time::Now() {
    return Engine::Get().Clock().time;
}
double Time::UnscaledNow() {
    return Engine::Get().Clock().unscaledTime;
}
float Time::DeltaTime() {
    return Engine::Get().Clock().deltaTime;
}
float Time::UnscaledDeltaTime() {
    return Engine::Get().Clock().unscaledDeltaTime;
}
float Time::TimeScale() {
    return Engine::Get().Clock().timeScale;
}
void Time::SetTimeScale(float scale) {
    // Negative scales become 0, and so does NaN, since its comparison is false.
    Engine::Get().Clock().timeScale = scale >= 0 ? scale : 0;
}
std::uint64_t Time::FrameCount() {
    return Engine::Get().Clock().frameCount;
}
float Time::FixedDeltaTime() {
    return Engine::Get().Clock().fixedDeltaTime;
}
const TimeState& Time::State() {
    return Engine::Get().Clock();
}

} // namespace eng
