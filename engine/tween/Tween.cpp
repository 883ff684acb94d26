/*
 * Turns a time counted from a tween's creation into a loop number and an eased progress, and
 * passes that to ApplyProgress. GoTo is the normal path: it waits out the delay, calls OnStart
 * once, applies the value, runs OnUpdate and, at the end, calls Finish. Complete and Kill end a
 * tween early; once m_state says it is done, none of these does anything more. User callbacks can
 * call back into these methods, so the state guarding against that is set before they run.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

namespace eng {
namespace {

// NaN fails the comparison and infinity fails isfinite, so both become 0, as a negative value
// does.
float NonNegativeSeconds(float seconds) {
    return (seconds > 0.0f && std::isfinite(seconds)) ? seconds : 0.0f;
}

} // namespace

Tween::Tween(float duration) : m_duration(NonNegativeSeconds(duration)) {}

Tween& Tween::SetEase(Ease ease) {
    m_ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    m_delay = NonNegativeSeconds(seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    // Leaves m_loops at -1 or at least 1 (-5 becomes -1, 0 becomes 1), which lets GoTo and
    // Complete read m_loops > 0 as finite.
    m_loops = loops < 0 ? -1 : std::max(loops, 1);
    m_loopType = type;
    return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
    m_unscaled = unscaled;
    return *this;
}

Tween& Tween::SetTarget(SceneObject* object) {
    m_bound = object != nullptr;
    m_targetObject.Reset(object);
    m_targetComponent.Reset();
    // The address is only compared, never dereferenced, so IsBoundTo can still be asked after the
    // target is destroyed.
    m_targetKey = object;
    return *this;
}

Tween& Tween::SetTarget(Component* component) {
    m_bound = component != nullptr;
    m_targetComponent.Reset(component);
    m_targetObject.Reset();
    m_targetKey = component;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    m_onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    m_onUpdate = std::move(callback);
    return *this;
}

double Tween::FullLength() const {
    if (m_loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(m_delay) + static_cast<double>(m_duration) * m_loops;
}

bool Tween::IsBoundTo(const SceneObject* object) const {
    return m_bound && object != nullptr && m_targetKey == object;
}

bool Tween::IsBoundTo(const Component* component) const {
    return m_bound && component != nullptr && m_targetKey == component;
}

bool Tween::TargetGone() const {
    // Exactly one of the two handles is set while bound.
    return m_bound && m_targetObject.Get() == nullptr && m_targetComponent.Get() == nullptr;
}

SceneObject* Tween::TargetObject() const {
    if (Component* c = m_targetComponent.Get()) return &c->Object();
    return m_targetObject.Get();
}

void Tween::GoTo(double time) {
    if (IsDone()) return;
    // Stored before the delay check: StepTweens adds each step to Elapsed(), so otherwise the
    // delay would never run out.
    m_elapsed = time;
    if (time + kTweenTimeEpsilon < m_delay) return;
    if (!m_started) {
        m_started = true;
        m_state = State::Playing;
        OnStart();
    }
    const double local = std::max(0.0, time - m_delay);
    const double duration = m_duration;
    const bool finite = m_loops > 0;
    // With duration 2 and 3 loops the end is at local 6. The arithmetic further down would make
    // that loop 3 at time 0, sending a restarting tween back to its start value; this branch
    // applies loop 2 at its full length instead.
    if (duration <= 0.0 || (finite && local + kTweenTimeEpsilon >= duration * m_loops)) {
        // The end: the end of the last loop (an endless tween of no length ends at once).
        ApplyLoopTime(duration, finite ? m_loops - 1 : 0);
        if (m_onUpdate) RunTweenCallback(*this, m_onUpdate, "OnUpdate");
        Finish();
        return;
    }
    const double loop = std::floor(local / duration);
    const double timeInLoop = std::clamp(local - loop * duration, 0.0, duration);
    ApplyLoopTime(timeInLoop, loop);
    if (m_onUpdate) RunTweenCallback(*this, m_onUpdate, "OnUpdate");
}

void Tween::ApplyLoopTime(double timeInLoop, double loop) {
    float progress = m_duration > 0 ? static_cast<float>(timeInLoop / m_duration) : 1.0f;
    // The flip comes before the easing. A yoyo of 2 loops finishes in loop 1, where progress 1
    // becomes 0, so it ends on its start value.
    if (m_loopType == LoopType::Yoyo && std::fmod(loop, 2.0) == 1.0) progress = 1.0f - progress;
    ApplyProgress(EaseValue(m_ease, progress));
}

void Tween::Complete() {
    // Already done, or completing now and asked again from a callback on the way.
    if (IsDone() || m_completing) return;
    // Clears the flag on every way out, also when OnStart or ApplyLoopTime throws; left set, it
    // would block any later Complete().
    struct ClearOnExit {
        bool& flag;
        ~ClearOnExit() { flag = false; }
    } clear{m_completing};
    m_completing = true;
    if (m_loops > 0) {
        GoTo(FullLength());
        return;
    }
    // Endless: to the end of the loop it is in.
    if (!m_started) {
        // FullLength() is infinite here, so GoTo cannot do the jump and its start step is
        // repeated.
        m_started = true;
        m_state = State::Playing;
        OnStart();
    }
    const double local = std::max(0.0, m_elapsed - m_delay);
    const double loop = m_duration > 0 ? std::floor(local / m_duration) : 0.0;
    ApplyLoopTime(m_duration, loop);
    if (m_onUpdate) RunTweenCallback(*this, m_onUpdate, "OnUpdate");
    Finish();
}

void Tween::Kill(bool complete) {
    if (complete) {
        Complete();
        return;
    }
    if (IsDone()) return;
    m_state = State::Killed;
    if (m_started && !TargetGone()) OnKilled();
}

void Tween::Rewind() {
    m_elapsed = 0;
    // m_started stays set, so OnStart does not run again. A killed tween stays killed.
    if (m_state == State::Completed) m_state = m_started ? State::Playing : State::Waiting;
}

void Tween::Finish() {
    // A callback run on the way here may already have completed or killed it.
    if (IsDone()) return;
    // Set before the callback, so OnComplete sees a done tween and a Complete() or Kill() from it
    // does nothing.
    m_state = State::Completed;
    if (m_onComplete) RunTweenCallback(*this, m_onComplete, "OnComplete");
}

void RunTweenCallback(const Tween& tween, const std::function<void()>& callback, const char* what) {
    try {
        callback();
    } catch (const std::exception& e) {
        const SceneObject* object = tween.TargetObject();
        const std::string where = object ? "'" + object->Path() + "' tween " : std::string("tween ");
        Log::Error(where + what + " failed: " + e.what());
    } catch (...) {
        Log::Error(std::string("tween ") + what + " failed: unknown error");
    }
}

} // namespace eng
