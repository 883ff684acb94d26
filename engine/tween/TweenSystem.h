#pragma once
// Runs the tweens: steps every playing tween once per frame in the frame's
// tween phase (after the routines, before the late updates) by the frame's
// game time, or its real time for tweens that ask for it. Tweens made during
// the tween phase (in a callback) are first stepped in the next frame.
// Stepping allocates nothing once the lists have grown to their working size.
//
// A tween whose value function throws is killed and the error logged,
// naming its target; the other tweens go on.

#include "engine/core/System.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace eng {

class Component;
class SceneObject;
class Transform;
class Tween;

class TweenSystem : public System {
public:
    // The engine's tween system, created on first use.
    static TweenSystem& Get();

    // Starts running `tween` (the functions in Tweens.h call this).
    void Add(std::shared_ptr<Tween> tween);

    void StepTweens(float dt, float unscaledDt) override;

    // Completes every running tween bound to the target (not those inside
    // sequences, which their sequence owns). Returns how many.
    int CompleteAll(const SceneObject& target);
    int CompleteAll(const Component& target);
    // Kills them instead (or completes them with `complete`).
    int KillAll(const SceneObject& target, bool complete = false);
    int KillAll(const Component& target, bool complete = false);
    // Kills every tween.
    void KillAll();

    // Tweens added and not done yet (sequences count once).
    [[nodiscard]] std::size_t RunningCount() const;

private:
    template <class Match> int EndMatching(const Match& match, bool complete);

    std::vector<std::shared_ptr<Tween>> m_running;
    // Added since the last step; joins m_running at the start of the next.
    std::vector<std::shared_ptr<Tween>> m_added;
};

} // namespace eng
