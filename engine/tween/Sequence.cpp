/*
 * Builds a timeline of entries and plays it as a single tween. The adding methods work out a start
 * time and go through AddTween or AddCallback, while m_end and m_lastStart carry the position from
 * one call to the next. OnStart then sorts the entries once, and ApplyLoopTime drives them through
 * PlayTo, rewinding them between loops.
 */
#include "engine/tween/Sequence.h"

#include "engine/core/EngineError.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// Negative, NaN and infinite times become 0, so they cannot spoil m_end or the sort.
double NonNegative(float seconds) {
    return (seconds > 0.0f && std::isfinite(seconds)) ? static_cast<double>(seconds) : 0.0;
}

} // namespace

// The entries are sorted only once, at the start, and PlayTo holds references into the vector
// while callbacks run, so it must not grow then.
void Sequence::CheckCanAdd() const {
    if (Started() || IsDone()) throw EngineError("cannot add to a sequence that has started");
}

void Sequence::AddTween(double start, const std::shared_ptr<Tween>& tween) {
    CheckCanAdd();
    if (!tween) throw EngineError("cannot add a null tween to a sequence");
    if (tween.get() == this) throw EngineError("a sequence cannot contain itself");
    if (tween->InSequence()) throw EngineError("the tween already belongs to a sequence");
    if (tween->Started() || tween->Elapsed() > 0 || tween->IsDone())
        throw EngineError("only a tween that has not run yet can join a sequence");
    // All checks come before the first change, so a rejected tween leaves both it and the timeline
    // as they were.
    const double length = tween->FullLength();
    if (!std::isfinite(length)) throw EngineError("a tween in a sequence must end (no endless loops)");
    tween->m_inSequence = true;
    m_entries.push_back(Entry{start, tween, {}, false});
    m_lastStart = start;
    // An inserted tween may end before the current end: 1 s long at 0.5 in a 2 s timeline leaves
    // m_end at 2.
    m_end = std::max(m_end, start + length);
    SetDuration(static_cast<float>(m_end));
}

// Leaves m_lastStart alone, so a Join after a callback still lines up with the last tween.
void Sequence::AddCallback(double start, std::function<void()> callback) {
    CheckCanAdd();
    m_entries.push_back(Entry{start, nullptr, std::move(callback), false});
}

Sequence& Sequence::Append(const std::shared_ptr<Tween>& tween) {
    AddTween(m_end, tween);
    return *this;
}

Sequence& Sequence::Join(const std::shared_ptr<Tween>& tween) {
    AddTween(m_lastStart, tween);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const std::shared_ptr<Tween>& tween) {
    AddTween(NonNegative(atSeconds), tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    CheckCanAdd();
    m_end += NonNegative(seconds);
    SetDuration(static_cast<float>(m_end));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    AddCallback(m_end, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    AddCallback(NonNegative(atSeconds), std::move(callback));
    return *this;
}

void Sequence::OnStart() {
    // Entries in time order, so that a long step runs them in the order they come.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry& a, const Entry& b) { return a.start < b.start; });
    // The stable sort above keeps entries with equal starts in the order they were added.
    m_loop = 0;
}

// With a duration of 2, a step from 1.8 to 0.3 in the next loop plays to 2, rewinds, then plays to
// 0.3.
void Sequence::ApplyLoopTime(double timeInLoop, double loop) {
    if (loop > m_loop) {
        // A new loop: finish the one before, then play again from the start.
        PlayTo(Duration());
        RewindEntries();
        m_loop = loop;
    }
    PlayTo(timeInLoop);
}

void Sequence::PlayTo(double time) {
    for (Entry& e : m_entries) {
        // A callback may have killed or completed the sequence.
        if (IsDone()) return;
        // The epsilon lets an entry count as reached when rounding leaves the time just short of
        // its start.
        if (time + kTweenTimeEpsilon < e.start) continue;
        if (e.tween) {
            Tween& t = *e.tween;
            if (t.IsDone()) continue;
            if (t.TargetGone()) {
                t.Kill();
                continue;
            }
            t.GoTo(time - e.start);
        } else if (!e.fired) {
            // Marked before the call, so a nested pass started by the callback cannot run it
            // again.
            e.fired = true;
            if (e.callback && !Completing()) RunTweenCallback(*this, e.callback, "sequence callback");
        }
    }
}

// Killed tweens are left out, so one whose target vanished stays out of later loops.
void Sequence::RewindEntries() {
    for (Entry& e : m_entries) {
        e.fired = false;
        if (e.tween && !e.tween->IsKilled()) e.tween->Rewind();
    }
}

void Sequence::OnKilled() {
    for (Entry& e : m_entries)
        if (e.tween) e.tween->Kill();
}

} // namespace eng
