/*
 * Keeps the tweens alive in two lists and moves them forward once per step. Add puts a tween in
 * m_added, and StepTweens moves those into m_running, steps each one through Tween::GoTo and then
 * erases the finished ones. Ending tweens by target only changes their state; the entries stay
 * listed until the next step cleans up, so callbacks may end tweens while a list is being walked.
 */
#include "engine/tween/TweenSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"

#include <algorithm>
#include <exception>
#include <string>

namespace eng {
namespace {

void ReportFailure(const Tween& tween, const char* message) {
    const SceneObject* object = tween.TargetObject();
    const std::string where = object ? "'" + object->Path() + "' tween" : std::string("tween");
    Log::Error(where + " step failed: " + message);
}

} // namespace

TweenSystem& TweenSystem::Get() {
    return Engine::Get().GetOrCreateSystem<TweenSystem>();
}

void TweenSystem::Add(std::shared_ptr<Tween> tween) {
    if (tween) m_added.push_back(std::move(tween));
}

void TweenSystem::StepTweens(float dt, float unscaledDt) {
    // Tweens added before this phase play in it; those added during it wait for the next frame.
    if (!m_added.empty()) {
        m_running.insert(m_running.end(), std::make_move_iterator(m_added.begin()),
                         std::make_move_iterator(m_added.end()));
        m_added.clear();
    }
    const std::size_t count = m_running.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A plain pointer is enough: callbacks that add tweens grow m_added, so m_running is not
        // reallocated during this loop.
        Tween* tween = m_running[i].get();
        if (tween->IsDone() || tween->InSequence()) continue;
        if (tween->TargetGone()) {
            // With the target gone, Kill() skips OnKilled and only marks the tween.
            tween->Kill();
            continue;
        }
        const double step = tween->UsesUnscaledTime() ? unscaledDt : dt;
        try {
            tween->GoTo(tween->Elapsed() + step);
        } catch (const std::exception& e) {
            ReportFailure(*tween, e.what());
            // Set directly, because Kill() could run OnKilled on a tween that has just thrown.
            // Errors from user callbacks do not get here; RunTweenCallback catches them.
            tween->m_state = Tween::State::Killed;
        } catch (...) {
            ReportFailure(*tween, "unknown error");
            tween->m_state = Tween::State::Killed;
        }
    }
    std::erase_if(m_running, [](const std::shared_ptr<Tween>& t) { return t->IsDone() || t->InSequence(); });
}

template <class Match> int TweenSystem::EndMatching(const Match& match, bool complete) {
    int ended = 0;
    for (auto* list : {&m_running, &m_added}) {
        // Completing runs callbacks that may add tweens: walk by index over the entries there were.
        const std::size_t count = list->size();
        for (std::size_t i = 0; i < count; ++i) {
            // A copy, not a reference: a callback run by Kill(true) may add a tween and reallocate
            // m_added.
            std::shared_ptr<Tween> tween = (*list)[i];
            if (tween->IsDone() || tween->InSequence() || !match(*tween)) continue;
            tween->Kill(complete);
            ++ended;
        }
    }
    return ended;
}

int TweenSystem::CompleteAll(const SceneObject& target) {
    return KillAll(target, true);
}
int TweenSystem::CompleteAll(const Component& target) {
    return KillAll(target, true);
}

int TweenSystem::KillAll(const SceneObject& target, bool complete) {
    // Matches the bound address exactly, so a tween bound to one of the object's components is not
    // included.
    return EndMatching([&target](const Tween& t) { return t.IsBoundTo(&target); }, complete);
}

int TweenSystem::KillAll(const Component& target, bool complete) {
    return EndMatching([&target](const Tween& t) { return t.IsBoundTo(&target); }, complete);
}

void TweenSystem::KillAll() {
    EndMatching([](const Tween&) { return true; }, false);
}

std::size_t TweenSystem::RunningCount() const {
    // Finished tweens stay listed until the next step, so the list sizes alone would count too
    // many.
    auto live = [](const std::shared_ptr<Tween>& t) { return !t->IsDone() && !t->InSequence(); };
    return static_cast<std::size_t>(std::count_if(m_running.begin(), m_running.end(), live) +
                                    std::count_if(m_added.begin(), m_added.end(), live));
}

} // namespace eng
