#pragma once
// Routines: operations that run over several frames, written as C++20
// coroutines. A routine is started on a component (Component::StartRoutine),
// runs at once up to its first wait, and is stopped when that component is
// destroyed.
//
//   eng::Routine Blink() {
//       co_await eng::WaitSeconds(0.5f);   // game time
//       co_await eng::WaitFrame();         // the next frame, never this one
//       co_await eng::WaitEndOfFrame();    // after this frame's render
//       co_await OtherRoutine();           // runs it and waits for it to end
//   }

#include "engine/core/BlockPool.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace eng {

class Component;

// Anything a routine can wait for: a tween, an async load, another routine.
class IWaitable {
public:
    virtual ~IWaitable() = default;
    [[nodiscard]] virtual bool IsDone() const = 0;
};

struct RoutineState;

class Routine {
public:
    struct promise_type {
        std::exception_ptr error;
        std::shared_ptr<RoutineState> state; // set by the scheduler when started

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        // Frames come from the engine's block pool: a routine started again
        // and again (a spawn effect per new leg piece) reuses the frame of
        // one that ended instead of allocating.
        static void* operator new(std::size_t bytes) {
            return PoolAllocate(bytes, alignof(std::max_align_t));
        }
        static void operator delete(void* frame, std::size_t bytes) noexcept {
            PoolFree(frame, bytes, alignof(std::max_align_t));
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (m_handle) m_handle.destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (m_handle) m_handle.destroy();
    }

    [[nodiscard]] bool Valid() const { return static_cast<bool>(m_handle); }
    // Gives up ownership of the coroutine (to the scheduler).
    Handle Release() { return std::exchange(m_handle, {}); }

    // Awaiting a routine inside another starts it on the same component and
    // waits for it to end.
    struct Awaiter;
    Awaiter operator co_await() &&;

private:
    Handle m_handle;
};

// A weak handle to a started routine: done once it ended or was stopped.
class RoutineHandle : public IWaitable {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : m_state(std::move(state)) {}
    [[nodiscard]] bool IsDone() const override;
    [[nodiscard]] bool IsRunning() const { return !IsDone(); }
    void Stop();
    [[nodiscard]] const std::weak_ptr<RoutineState>& State() const { return m_state; }

private:
    std::weak_ptr<RoutineState> m_state;
};

// What a suspended routine waits for; kept by the scheduler, not in the
// coroutine frame, so a stopped routine leaves nothing behind that points into it.
enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, RealSeconds, Predicate, Waitable, Routine };

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double seconds = 0;
    std::function<bool()> predicate;
    std::shared_ptr<IWaitable> waitable;
    std::weak_ptr<RoutineState> routine;
};

namespace detail {
// Records the wait on the routine that is being resumed right now.
void SetCurrentWait(WaitRequest request);
// Starts `child` on the current routine's owner; returns its state.
std::weak_ptr<RoutineState> StartChildOfCurrent(Routine child);
} // namespace detail

struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) { detail::SetCurrentWait(std::move(request)); }
    void await_resume() const noexcept {}
};

inline WaitAwaiter WaitFrame() {
    return {WaitRequest{WaitKind::NextFrame}};
}
inline WaitAwaiter WaitEndOfFrame() {
    return {WaitRequest{WaitKind::EndOfFrame}};
}
// Game (scaled) seconds; resumes in the first later frame whose time reaches the end.
inline WaitAwaiter WaitSeconds(double seconds) {
    WaitRequest r{WaitKind::Seconds};
    r.seconds = seconds;
    return {std::move(r)};
}
// Unscaled seconds.
inline WaitAwaiter WaitRealSeconds(double seconds) {
    WaitRequest r{WaitKind::RealSeconds};
    r.seconds = seconds;
    return {std::move(r)};
}
// Checked once per frame, from the next frame on.
inline WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    WaitRequest r{WaitKind::Predicate};
    r.predicate = std::move(predicate);
    return {std::move(r)};
}
inline WaitAwaiter WaitFor(std::shared_ptr<IWaitable> waitable) {
    WaitRequest r{WaitKind::Waitable};
    r.waitable = std::move(waitable);
    return {std::move(r)};
}
inline WaitAwaiter WaitFor(const RoutineHandle& routine) {
    WaitRequest r{WaitKind::Routine};
    r.routine = routine.State();
    return {std::move(r)};
}

struct Routine::Awaiter {
    Routine child;
    std::weak_ptr<RoutineState> started;
    bool await_ready();
    void await_suspend(std::coroutine_handle<>);
    void await_resume() const noexcept {}
};

inline Routine::Awaiter Routine::operator co_await() && {
    return Awaiter{std::move(*this), {}};
}

} // namespace eng
