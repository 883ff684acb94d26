#include "app/SteppedFrame.h"

#include "engine/core/Engine.h"
#include "engine/core/StepClock.h"
#include "engine/platform/WindowHost.h"
#include "engine/render/RenderSystem.h"

namespace app {

bool RunSteppedFrame(eng::Engine& engine, eng::WindowHost& host, int steps,
                     const std::function<bool()>& afterStep) {
    for (int i = 0; i < steps; ++i) {
        // The window's output is set for the last step only: the others are
        // never seen, so they are not drawn.
        if (i + 1 < steps) {
            if (auto* render = engine.FindSystem<eng::RenderSystem>()) render->ClearOutput();
        } else {
            host.PrepareFrame();
        }
        engine.RunFrame(eng::StepClock::kStepSeconds);
        if (afterStep && !afterStep()) return false;
    }
    return true;
}

} // namespace app
