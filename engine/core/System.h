#pragma once
// An engine system (physics, tweens, audio, rendering, input polling) plugs
// into the frame loop through these hooks. Engine::RunFrame calls them in
// the frame order; see Engine.cpp.

namespace eng {

class System {
public:
    virtual ~System() = default;
    // Order among systems within one phase; lower first.
    [[nodiscard]] virtual int Priority() const { return 0; }

    virtual void PollInput() {}
    virtual void FixedStep(float /*dt*/) {}
    virtual void StepTweens(float /*dt*/, float /*unscaledDt*/) {}
    virtual void AfterLateUpdate() {}
    virtual void Render() {}
    virtual void EndOfFrame() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // Called before the scene's objects are destroyed at shutdown or scene load.
    virtual void OnSceneUnload() {}
};

} // namespace eng
