#pragma once
// A button for testers: five quick taps open the ad SDK's mediation
// debugger. Taps are grouped: a group closes once no tap has come for
// 0.5 s of unscaled time (checked every frame on the main thread), and
// only a group of exactly five taps opens the debugger.
// Needs an eng::Button on the same object.

#include "engine/core/Component.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"

namespace Game {

class MediationDebuggerButton : public eng::Component {
public:
    static constexpr double GroupGapSeconds = 0.5;
    static constexpr std::size_t TapsToOpen = 5;

    void OnCreate() override;
    void Update() override;

private:
    static void OpenDebugger();

    // Publishes when a group of taps has ended.
    eng::rx::Subject<eng::rx::Unit> m_groupEnded;
    double m_lastTapAt = 0.0;
    bool m_groupOpen = false;
};

} // namespace Game
