/*
 * Drives suspended coroutines from a list of shared states, each holding a coroutine handle, its
 * owner and the one wait it is parked on. Start resumes a new routine at once; during a resume an
 * awaiter writes its request into the state m_current points to, and later walks test that
 * request, against the engine clock where it is timed. Resume is the one place that continues a
 * coroutine, and it calls Finish when the body returned, threw or was asked to stop.
 */
#include "engine/core/RoutineScheduler.h"

#include "engine/base/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineError.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <algorithm>

namespace eng {
namespace {
// Time comparisons allow for the rounding of summed frame times.
constexpr double kTimeEpsilon = 1e-9;
} // namespace

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : m_routines) {
        if (s->handle) s->handle.destroy();
        s->handle = {};
        s->done = true;
    }
}

// An invalid routine gives an empty handle, which counts as done. The state joins the list before
// its first resume, so it can already be found while the body runs.
RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.Valid()) return {};
    // Pooled: the state (and its reference counts) of an ended routine is reused.
    auto state = MakePooled<RoutineState>();
    state->handle = routine.Release();
    state->handle.promise().state = state;
    state->owner = &owner;
    state->ownerWeak = owner.SharedFromThisBase();
    m_routines.push_back(state);
    Resume(state);
    return RoutineHandle(state);
}

bool RoutineScheduler::IsDue(const RoutineState& s) const {
    const auto& clock = Engine::Get().Clock();
    if (s.done || s.running) return false;
    switch (s.wait.kind) {
    case WaitKind::None:
        return true;
    case WaitKind::NextFrame:
        // waitFrame is the frame of the last resume: a routine that waited in frame 10 is due from
        // frame 11.
        return clock.frameCount > s.waitFrame;
    case WaitKind::EndOfFrame:
        return false;
    case WaitKind::Seconds:
        // Waiting 0.5 from time 2.0 sets waitUntil to 2.5, and a summed time of 2.4999999999 still
        // reaches it. The frame test makes even zero seconds last until a later frame.
        return clock.frameCount > s.waitFrame && clock.time + kTimeEpsilon >= s.waitUntil;
    case WaitKind::RealSeconds:
        return clock.frameCount > s.waitFrame && clock.unscaledTime + kTimeEpsilon >= s.waitUntil;
    case WaitKind::Predicate:
        return clock.frameCount > s.waitFrame && (!s.wait.predicate || s.wait.predicate());
    case WaitKind::Waitable:
        return !s.wait.waitable || s.wait.waitable->IsDone();
    case WaitKind::Routine: {
        auto child = s.wait.routine.lock();
        return !child || child->done;
    }
    }
    return false;
}

void RoutineScheduler::ResumeDue() {
    ++m_walkDepth;
    // Routines started during this walk ran to their first wait already and
    // are not due before the next frame, so walking a fixed count is enough.
    const std::size_t count = m_routines.size();
    for (std::size_t i = 0; i < count && i < m_routines.size(); ++i) {
        // Copies the pointer, since a resumed routine may start others and make the vector
        // reallocate.
        auto state = m_routines[i];
        bool due = false;
        try {
            due = IsDue(*state);
        } catch (const std::exception& e) {
            Log::Error(std::string("routine wait condition failed: ") + e.what());
            Finish(*state);
        }
        if (due) Resume(state);
    }
    ENG_ASSERT(m_walkDepth > 0, "the routine walk depth is balanced");
    --m_walkDepth;
    Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
    ++m_walkDepth;
    const std::size_t count = m_routines.size();
    for (std::size_t i = 0; i < count && i < m_routines.size(); ++i) {
        auto state = m_routines[i];
        if (!state->done && !state->running && state->wait.kind == WaitKind::EndOfFrame) Resume(state);
    }
    ENG_ASSERT(m_walkDepth > 0, "the routine walk depth is balanced");
    --m_walkDepth;
    Compact();
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& state) {
    if (state->done || !state->handle) return;
    // Holding the owner keeps its memory valid if the body destroys it; the error report below
    // asks IsAlive again before using its object.
    auto owner = state->ownerWeak.lock();
    if (!owner || !owner->IsAlive()) {
        Finish(*state);
        return;
    }
    const auto& clock = Engine::Get().Clock();
    // Resumes nest when a routine starts another, so the outer one must become current again for
    // its next wait to land in its own state.
    RoutineState* previous = m_current;
    m_current = state.get();
    state->running = true;
    // Cleared before resuming, because the body records its next wait while it runs.
    state->wait = WaitRequest{};
    state->waitFrame = clock.frameCount;
    state->handle.resume();
    state->running = false;
    m_current = previous;

    if (auto error = state->handle.promise().error) {
        state->handle.promise().error = nullptr;
        const std::string where = owner->IsAlive()
                                      ? "'" + owner->Object().Path() + "' (" + owner->TypeName() + ")"
                                      : std::string("a destroyed component");
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Log::Error("routine on " + where + " failed: " + e.what());
        } catch (...) {
            Log::Error("routine on " + where + " failed");
        }
        Finish(*state);
    } else if (state->stopRequested || state->handle.done()) {
        Finish(*state);
    } else if (state->wait.kind == WaitKind::Seconds) {
        state->waitUntil = clock.time + state->wait.seconds;
    } else if (state->wait.kind == WaitKind::RealSeconds) {
        state->waitUntil = clock.unscaledTime + state->wait.seconds;
    }

    if (state->done) {
        // Wake the routines that wait for this one, in the same frame.
        for (std::size_t i = 0; i < m_routines.size(); ++i) {
            auto other = m_routines[i];
            if (!other->done && !other->running && other->wait.kind == WaitKind::Routine &&
                other->wait.routine.lock() == state)
                Resume(other);
        }
    }
}

// A coroutine must not be destroyed while it executes, so a stop from within its own body only
// sets stopRequested, and Resume finishes it at its next suspension.
void RoutineScheduler::Finish(RoutineState& state) {
    if (state.running) {
        state.stopRequested = true;
        return;
    }
    state.done = true;
    state.wait = WaitRequest{};
    if (state.handle) {
        auto handle = state.handle;
        // Cleared before the frame is destroyed, so a second Finish set off by a destructor in the
        // frame finds no handle.
        state.handle = {};
        // The promise shares ownership of the state whose handle owns the frame; this breaks the
        // cycle.
        handle.promise().state.reset();
        handle.destroy();
    }
    if (m_walkDepth == 0) Compact();
}

// Does not wake routines that wait for this one; they see it done when ResumeDue next checks them.
void RoutineScheduler::Stop(RoutineState& state) {
    Finish(state);
}

void RoutineScheduler::StopAllOf(const Component* owner) {
    for (std::size_t i = 0; i < m_routines.size(); ++i) {
        // Asked for every component a level change destroys: only a match
        // holds its state (finishing may compact the list).
        if (m_routines[i]->owner != owner || m_routines[i]->done) continue;
        auto state = m_routines[i];
        Finish(*state);
    }
}

void RoutineScheduler::Compact() {
    // The resume walks go by index, so erasing during one would shift entries; the outermost walk
    // compacts at its end.
    if (m_walkDepth > 0) return;
    std::erase_if(m_routines, [](const std::shared_ptr<RoutineState>& s) { return s->done; });
}

// --- coroutine plumbing ---------------------------------------------------

bool RoutineHandle::IsDone() const {
    auto s = m_state.lock();
    return !s || s->done;
}

void RoutineHandle::Stop() {
    // A handle may outlive both its routine and the engine, hence both checks.
    if (auto s = m_state.lock(); s && !s->done && Engine::Exists()) Engine::Get().Routines().Stop(*s);
}

namespace detail {

void SetCurrentWait(WaitRequest request) {
    RoutineState* current = Engine::Get().Routines().Current();
    if (!current) throw EngineError("a routine wait was used outside of a started routine");
    current->wait = std::move(request);
}

std::weak_ptr<RoutineState> StartChildOfCurrent(Routine child) {
    RoutineState* current = Engine::Get().Routines().Current();
    if (!current || !current->owner) throw EngineError("a routine was awaited outside of a started routine");
    auto handle = current->owner->StartRoutine(std::move(child));
    return handle.State();
}

} // namespace detail

bool Routine::Awaiter::await_ready() {
    started = detail::StartChildOfCurrent(std::move(child));
    auto s = started.lock();
    // A child that ended during its start lets the parent go on without suspending; otherwise
    // await_suspend records the wait for it.
    return !s || s->done;
}

void Routine::Awaiter::await_suspend(std::coroutine_handle<>) {
    WaitRequest r{WaitKind::Routine};
    r.routine = started;
    detail::SetCurrentWait(std::move(r));
}

} // namespace eng
