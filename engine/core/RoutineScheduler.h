#pragma once
// Runs the routines of the engine's components: resumes each when its wait
// is over, stops them with their owner, and reports what escapes them.

#include "engine/core/Routine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Component;

struct RoutineState {
    Routine::Handle handle;
    Component* owner = nullptr;
    std::weak_ptr<Component> ownerWeak;
    WaitRequest wait;
    std::uint64_t waitFrame = 0;
    double waitUntil = 0;
    bool done = false;
    bool running = false;
    bool stopRequested = false;
};

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component& owner, Routine routine);
    // Routines whose frame, time, predicate or waited-for thing is due (after the updates).
    void ResumeDue();
    // Routines waiting for the end of the frame (after rendering).
    void ResumeEndOfFrame();
    void Stop(RoutineState& state);
    void StopAllOf(const Component* owner);
    [[nodiscard]] std::size_t Count() const { return m_routines.size(); }

    // The routine being resumed right now (null outside of one).
    [[nodiscard]] RoutineState* Current() const { return m_current; }

private:
    void Resume(const std::shared_ptr<RoutineState>& state);
    void Finish(RoutineState& state);
    void Compact();
    bool IsDue(const RoutineState& state) const;

    std::vector<std::shared_ptr<RoutineState>> m_routines;
    RoutineState* m_current = nullptr;
    int m_walkDepth = 0;
};

} // namespace eng
