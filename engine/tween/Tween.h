#pragma once
// A tween: a value animated from a start to an end over a duration. The
// TweenSystem steps every running tween once per frame, in the frame's tween
// phase (after the routines, before the late updates), on game time unless
// the tween asks for unscaled time.
//
// Life of a tween: created (by the functions in Tweens.h, which hand it to
// the system), waits out its delay, starts (takes its start value), plays
// its loops, and ends either completed (end value applied, OnComplete run)
// or killed (left where it is, no OnComplete). A tween bound to a target
// (SetTarget; transform tweens are bound to their object) is killed,
// without touching anything, once its target is destroyed. A tween is an
// IWaitable: a routine can `co_await eng::WaitFor(tween)`; the wait ends
// when the tween is done either way.
//
// Settings may be changed until the tween starts. A tween created in a
// frame before the tween phase is first stepped in that same frame.

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/tween/Ease.h"

#include <functional>
#include <memory>

namespace eng {

class Component;
class SceneObject;
class Sequence;
class TweenSystem;

// Frame times are floats summed in doubles: tweens and sequences allow for
// their rounding when deciding that a point in time has been reached.
inline constexpr double kTweenTimeEpsilon = 1e-6;

enum class LoopType {
    Restart, // every loop runs from the start value to the end value
    Yoyo,    // odd loops run back from the end value to the start value
};

class Tween : public IWaitable {
public:
    ~Tween() override = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease ease);
    // Seconds to wait before starting; negative or NaN reads as 0.
    Tween& SetDelay(float seconds);
    // Number of loops; -1 loops until killed; 0 reads as 1.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Run on unscaled (real) time instead of game time.
    Tween& SetUnscaledTime(bool unscaled);
    // Binds the tween to an object or component: it ends when that is destroyed.
    Tween& SetTarget(SceneObject* object);
    Tween& SetTarget(Component* component);
    // Runs once when the tween completes (not when it is killed).
    Tween& OnComplete(std::function<void()> callback);
    // Runs after every step that changed the value.
    Tween& OnUpdate(std::function<void()> callback);

    // Jumps to the end: the end value is applied and OnComplete runs. An
    // endless tween ends at the end of its current loop. Does nothing when done.
    void Complete();
    // Stops where it is, without OnComplete (with `complete`: Complete()).
    void Kill(bool complete = false);

    [[nodiscard]] bool IsDone() const override {
        return m_state == State::Completed || m_state == State::Killed;
    }
    [[nodiscard]] bool IsCompleted() const { return m_state == State::Completed; }
    [[nodiscard]] bool IsKilled() const { return m_state == State::Killed; }
    // Started (its delay is over) and not done.
    [[nodiscard]] bool IsPlaying() const { return m_started && !IsDone(); }

    [[nodiscard]] float Duration() const { return m_duration; }
    [[nodiscard]] float Delay() const { return m_delay; }
    [[nodiscard]] int Loops() const { return m_loops; }
    [[nodiscard]] Ease GetEase() const { return m_ease; }
    [[nodiscard]] bool UsesUnscaledTime() const { return m_unscaled; }
    // Seconds stepped so far, the delay included.
    [[nodiscard]] double Elapsed() const { return m_elapsed; }
    // Delay plus every loop; infinity for an endless tween.
    [[nodiscard]] double FullLength() const;

    // Whether it is bound to this object or component.
    [[nodiscard]] bool IsBoundTo(const SceneObject* object) const;
    [[nodiscard]] bool IsBoundTo(const Component* component) const;
    // Bound to a target that has been destroyed since.
    [[nodiscard]] bool TargetGone() const;
    // The object of the target, for messages (null when unbound or gone).
    [[nodiscard]] SceneObject* TargetObject() const;

protected:
    explicit Tween(float duration);

    // Takes the start value; runs once, when the delay is over.
    virtual void OnStart() {}
    // Applies the value at `timeInLoop` seconds into loop number `loop`
    // (0-based). The default eases the loop's progress and calls ApplyProgress.
    virtual void ApplyLoopTime(double timeInLoop, double loop);
    // Applies the value for an eased progress (0 start, 1 end).
    virtual void ApplyProgress(float /*eased*/) {}
    // Runs when the tween is killed before its end.
    virtual void OnKilled() {}

    // Moves to `time` seconds after its creation (the delay included),
    // applying the value there; completes it when `time` reaches the end.
    void GoTo(double time);
    // Makes a tween inside a looping sequence play again from its start;
    // it keeps the start value it took the first time.
    void Rewind();
    // The duration grows while a sequence is being built.
    void SetDuration(float duration) { m_duration = duration; }
    [[nodiscard]] LoopType GetLoopType() const { return m_loopType; }
    [[nodiscard]] bool Started() const { return m_started; }
    [[nodiscard]] bool InSequence() const { return m_inSequence; }
    // True while Complete() jumps to the end.
    [[nodiscard]] bool Completing() const { return m_completing; }

private:
    friend class TweenSystem;
    friend class Sequence;

    enum class State { Waiting, Playing, Completed, Killed };

    void Finish();

    State m_state = State::Waiting;
    float m_duration = 0;
    float m_delay = 0;
    int m_loops = 1;
    LoopType m_loopType = LoopType::Restart;
    Ease m_ease = kDefaultEase;
    bool m_unscaled = false;
    bool m_started = false;
    bool m_inSequence = false;
    bool m_completing = false;
    double m_elapsed = 0;

    bool m_bound = false;
    Ref<SceneObject> m_targetObject;
    Ref<Component> m_targetComponent;
    const void* m_targetKey = nullptr;

    std::function<void()> m_onComplete;
    std::function<void()> m_onUpdate;
};

// Runs a user callback of a tween (OnComplete, OnUpdate, a sequence's
// callback) so that what it throws is logged as the engine's error and
// stops only that callback.
void RunTweenCallback(const Tween& tween, const std::function<void()>& callback, const char* what);

} // namespace eng
