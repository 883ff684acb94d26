#pragma once
// Times the passes of rendered frames for benchmarks: while on, each Lap
// waits for the GPU to finish (glFinish) and adds the wall time since the
// last lap to one pass of FrameStats. Off, it does nothing.

#include "engine/render/FrameStats.h"

#include <chrono>

namespace eng {

class PassTimer {
public:
    void SetOn(bool on) { m_on = on; }
    [[nodiscard]] bool On() const { return m_on; }
    // Waits for the work queued so far, so that the next lap times only what
    // follows.
    void Start();
    void Lap(RenderPass pass, FrameStats& stats);

private:
    bool m_on = false;
    std::chrono::steady_clock::time_point m_last;
};

} // namespace eng
