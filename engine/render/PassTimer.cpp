/*
 * Charges the wall time between two points where the GPU is idle to a render pass, summing up when
 * a pass recurs in the same stats.
 */
#include "engine/render/PassTimer.h"

#include "engine/render/GlFunctions.h"

namespace eng {

void PassTimer::Start() {
    if (!m_on) return;
    glFinish();
    m_last = std::chrono::steady_clock::now();
}

void PassTimer::Lap(RenderPass pass, FrameStats& stats) {
    if (!m_on) return;
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    stats.passMs[static_cast<int>(pass)] += std::chrono::duration<double, std::milli>(now - m_last).count();
    m_last = now;
}

} // namespace eng
