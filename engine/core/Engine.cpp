#include "engine/core/Engine.h"

#include "engine/base/Assert.h"
#include "engine/core/BlockPool.h"
#include "engine/core/EngineError.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneLoader.h"
#include "engine/rx/ErrorHandler.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
Engine* g_engine = nullptr;
constexpr int kMaxFixedStepsPerFrame = 5;
constexpr int kMaxDestroyPasses = 16;

// Merges `sorted` into the sorted `list` from the back: no buffer to
// allocate (std::inplace_merge takes one each time), and only the entries
// after the first newcomer's place move (newcomers mostly go last). Equal
// keys keep the list's entries first.
template <class T, class Less> void MergeInto(std::vector<T>& list, const std::vector<T>& sorted, Less less) {
    std::size_t i = list.size();
    std::size_t j = sorted.size();
    if (j == 0) return;
    list.resize(i + j);
    std::size_t w = list.size();
    while (j > 0) {
        if (i > 0 && less(sorted[j - 1], list[i - 1]))
            list[--w] = list[--i];
        else
            list[--w] = sorted[--j];
    }
}
} // namespace

Engine::Engine() : m_routines(std::make_unique<RoutineScheduler>()) {
    if (g_engine) throw EngineError("only one engine may exist at a time");
    g_engine = this;
    // What a stream handler throws is the engine's error too.
    rx::SetErrorHandler(
        [](const std::exception& e) { Log::Error(std::string("stream handler failed: ") + e.what()); });
}

Engine::~Engine() {
    ForEachSystem([&](System& s) { s.OnSceneUnload(); });
    // Destroy every object (persistent ones too) while the systems still exist.
    auto roots = m_roots;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        DestroyObjectNow(it->get());
    m_routines.reset();
    m_updateList.clear();
    m_destroyedListed.clear();
    m_updateCalls.clear();
    m_lateUpdateCalls.clear();
    m_pendingAdd.clear();
    m_notStarted.clear();
    m_pendingCreate.clear();
    m_sleepers.Clear();
    m_woken.clear();
    m_graveyard.clear();
    m_componentGraveyard.clear();
    m_roots.clear();
    m_systemOrder.clear();
    m_systemsByType.clear();
    m_systemSlots.clear();
    while (!m_systems.empty())
        m_systems.pop_back(); // newest first
    Resources::ClearCache();
    rx::SetErrorHandler(nullptr);
    g_engine = nullptr;
}

Engine& Engine::Get() {
    if (!g_engine) throw EngineError("no engine exists");
    return *g_engine;
}

bool Engine::Exists() {
    return g_engine != nullptr;
}

void Engine::ReportError(const Component* component, const char* what, const char* message) {
    std::string where = "engine";
    if (component) {
        where = component->IsAlive() && component->m_object
                    ? "'" + component->m_object->Path() + "' (" + component->TypeName() + ")"
                    : component->TypeName();
    }
    Log::Error(where + " " + what + " failed: " + message);
}

std::shared_ptr<SceneObject> Engine::NewObject(const std::string& name) {
    return MakePooled<SceneObject>(SceneObject::Token{}, name, m_nextId++);
}

std::size_t Engine::NextSystemSlot() {
    static std::size_t next = 0;
    return next++;
}

void Engine::AddSystem(std::type_index key, std::unique_ptr<System> system) {
    System* raw = system.get();
    m_systems.push_back(std::move(system));
    m_systemsByType[key] = raw;
    m_systemOrder.push_back(raw);
    // A system made while the systems are being walked (a tween started from
    // a physics contact) joins the order once the walk is over.
    if (m_systemWalkDepth == 0)
        SortSystems();
    else
        m_systemOrderDirty = true;
}

void Engine::SortSystems() {
    std::stable_sort(m_systemOrder.begin(), m_systemOrder.end(),
                     [](const System* a, const System* b) { return a->Priority() < b->Priority(); });
    m_systemOrderDirty = false;
}

template <class F> void Engine::ForEachSystem(F&& action) {
    ++m_systemWalkDepth;
    // By index: the list may grow during the walk.
    for (std::size_t i = 0; i < m_systemOrder.size(); ++i)
        action(*m_systemOrder[i]);
    ENG_ASSERT(m_systemWalkDepth > 0, "the system walk depth is balanced");
    if (--m_systemWalkDepth == 0 && m_systemOrderDirty) SortSystems();
}

// --- the frame ---------------------------------------------------------------

void Engine::RunFrame(double unscaledDt) {
    // A frame starts outside every walk: RunFrame is not called from a callback.
    ENG_ASSERT(m_walkDepth == 0 && m_systemWalkDepth == 0, "a frame starts inside a walk of the last one");
    // Clock: advance game and real time.
    if (!(unscaledDt >= 0)) unscaledDt = 0;
    m_time.frameCount++;
    m_time.unscaledDeltaTime = static_cast<float>(unscaledDt);
    m_time.unscaledTime += unscaledDt;
    const double scaled = unscaledDt * static_cast<double>(m_time.timeScale);
    m_time.deltaTime = static_cast<float>(scaled);
    m_time.time += scaled;
    m_updatesBegun = false;
    LogFrameDelta();

    // 1. Input: systems read the platform's events into this frame's state.
    ForEachSystem([&](System& s) { s.PollInput(); });
    // 2. Asynchronous resource loads finished since the last frame.
    Resources::PollAsyncLoads();
    // 3. First-frame handlers of components that have not had theirs.
    RunFirstFrameHandlers();
    // 4. Fixed physics steps of 1/60 s, with their trigger events.
    RunFixedSteps(static_cast<float>(scaled));
    // 5. Per-frame updates in update order.
    RunUpdates(false);
    // 6. Routines waiting for the next frame, for time or for a condition.
    m_routines->ResumeDue();
    // 7. Tweens.
    ForEachSystem([&](System& s) { s.StepTweens(m_time.deltaTime, m_time.unscaledDeltaTime); });
    // 8. Late updates (camera).
    RunUpdates(true);
    ForEachSystem([&](System& s) { s.AfterLateUpdate(); });
    // 9. Render.
    ForEachSystem([&](System& s) { s.Render(); });
    // 10. Routines waiting for the end of the frame.
    m_routines->ResumeEndOfFrame();
    ForEachSystem([&](System& s) { s.EndOfFrame(); });
    // 11. Destruction: delayed ones that are due, then everything deferred.
    RunDelayedDestructions();
    FlushDeferredDestruction();
}

void Engine::RunFirstFrameHandlers() {
    MergePendingComponents();
    ++m_walkDepth;
    const std::size_t count = m_notStarted.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = m_notStarted[i];
        if (!c || c->m_destroyed) {
            m_notStarted[i] = nullptr;
            continue;
        }
        if (!c->m_created) continue;
        if (!c->IsActiveAndEnabled()) {
            // Waits off the list: ActivateComponent queues it again.
            c->m_startQueued = false;
            m_notStarted[i] = nullptr;
            continue;
        }
        c->m_started = true;
        c->m_startQueued = false;
        m_notStarted[i] = nullptr;
        Guard(c, "first frame", [c] { c->OnFirstFrame(); });
    }
    ENG_ASSERT(m_walkDepth > 0, "the component walk depth is balanced");
    --m_walkDepth;
    std::erase(m_notStarted, nullptr);
}

void Engine::RunFixedSteps(float dt) {
    const float step = m_time.fixedDeltaTime;
    m_fixedAccumulator += dt;
    int steps = 0;
    // A small tolerance keeps exact 1/60 frames at exactly one step each.
    while (m_fixedAccumulator + 1e-7 >= step && steps < kMaxFixedStepsPerFrame) {
        m_fixedAccumulator -= step;
        ++steps;
        ForEachSystem([&](System& s) { s.FixedStep(step); });
    }
    if (steps == kMaxFixedStepsPerFrame) m_fixedAccumulator = 0; // drop a backlog instead of spiralling
    if (m_fixedAccumulator < 0) m_fixedAccumulator = 0;
}

void Engine::RunUpdates(bool late) {
    if (!late) {
        // Woken before the frame counts as updated: they catch up to the
        // last frame and take this one's Update as usual.
        WakeNearViewRange();
        m_updatesBegun = true;
    }
    MergePendingComponents();
    ++m_walkDepth;
    const std::vector<Component*>& list = late ? m_lateUpdateCalls : m_updateCalls;
    const std::size_t count = list.size();
    m_walkingCalls = true;
    m_walkingLate = late;
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (!m_walkJoins.empty()) RunJoinsBefore(c, late);
        m_walkAt = c;
        RunCall(c, late);
    }
    if (!m_walkJoins.empty()) RunJoinsBefore(nullptr, late);
    m_walkingCalls = false;
    m_walkAt = nullptr;
    ENG_ASSERT(m_walkDepth > 0, "the component walk depth is balanced");
    --m_walkDepth;
}

void Engine::RunCall(Component* c, bool late) {
    if (c->m_destroyed || c->m_asleep || !c->m_started || !c->m_enabled || !c->m_object->m_activeInHierarchy)
        return;
    if (late)
        Guard(c, "late update", [c] { c->LateUpdate(); });
    else
        Guard(c, "update", [c] { c->Update(); });
}

void Engine::RunJoinsBefore(const Component* limit, bool late) {
    // The first of them by update order each time: a call may add more.
    for (;;) {
        auto next = m_walkJoins.end();
        for (auto it = m_walkJoins.begin(); it != m_walkJoins.end(); ++it)
            if ((!limit || UpdatesBefore(*it, limit)) &&
                (next == m_walkJoins.end() || UpdatesBefore(*it, *next)))
                next = it;
        if (next == m_walkJoins.end()) return;
        Component* c = *next;
        m_walkJoins.erase(next);
        m_walkAt = c;
        RunCall(c, late);
    }
}

void Engine::MergePendingComponents() {
    if (m_walkDepth > 0) return;
    if (m_updateListDirty) EraseDestroyedFromUpdateLists();
    if (m_callListsDirty) EraseIdleFromCallLists();
    const auto less = UpdatesBefore;
    if (!m_woken.empty()) {
        // Woken and re-activated components go back where their order puts
        // them (still in the lists when they left and came back between two
        // merges; those idle again wait for the next time they come back).
        std::erase_if(m_woken, [](Component* c) {
            const bool rejoins = c->m_offCallLists && !c->m_destroyed && !c->m_asleep && !IsIdle(c);
            if (rejoins) c->m_offCallLists = false;
            return !rejoins;
        });
        std::sort(m_woken.begin(), m_woken.end(), less);
        auto rejoin = [&](std::vector<Component*>& list, bool Component::*has) {
            m_mergeScratch.clear();
            for (Component* c : m_woken)
                if (c->*has) m_mergeScratch.push_back(c);
            MergeInto(list, m_mergeScratch, less);
        };
        rejoin(m_updateCalls, &Component::m_hasUpdate);
        rejoin(m_lateUpdateCalls, &Component::m_hasLateUpdate);
        m_woken.clear();
    }
    if (m_pendingAdd.empty()) return;
    // The newcomers sorted, then merged in: one pass over each list, where
    // inserting them one by one moved the list's tail for each (a level of
    // thousands of components took seconds).
    std::erase_if(m_pendingAdd, [](const Component* c) { return c->m_destroyed; });
    // Ids are unique, so the order is total: a plain sort (which, unlike
    // stable_sort, takes no buffer) gives the one order there is.
    std::sort(m_pendingAdd.begin(), m_pendingAdd.end(), less);
    // Those made disabled or on an inactive object (most of a long level's
    // effects) join the call lists only when they are activated.
    for (Component* c : m_pendingAdd)
        if (IsIdle(c)) c->m_offCallLists = true;
    auto merge = [this, &less](std::vector<Component*>& list, auto&& wanted) {
        m_mergeScratch.clear();
        for (Component* c : m_pendingAdd)
            if (wanted(c)) m_mergeScratch.push_back(c);
        MergeInto(list, m_mergeScratch, less);
    };
    m_listedScratch.clear();
    for (Component* c : m_pendingAdd)
        m_listedScratch.push_back(Listed{c->m_updateOrder, c->m_id, c});
    MergeInto(m_updateList, m_listedScratch, [](const Listed& a, const Listed& b) {
        return a.order != b.order ? a.order < b.order : a.id < b.id;
    });
    merge(m_updateCalls, [](const Component* c) { return c->m_hasUpdate && !c->m_offCallLists; });
    merge(m_lateUpdateCalls, [](const Component* c) { return c->m_hasLateUpdate && !c->m_offCallLists; });
    m_pendingAdd.clear();
}

void Engine::EraseDestroyedFromUpdateLists() {
    for (Component* c : m_destroyedListed) {
        // Not found: destroyed before it was merged in.
        const auto place = std::lower_bound(
            m_updateList.begin(), m_updateList.end(), c, [](const Listed& e, const Component* key) {
                return e.order != key->m_updateOrder ? e.order < key->m_updateOrder : e.id < key->m_id;
            });
        if (place != m_updateList.end() && place->component == c) {
            place->component = nullptr;
            ++m_updateListHoles;
        }
    }
    m_destroyedListed.clear();
    if (m_updateListHoles * 8 > m_updateList.size()) {
        std::erase_if(m_updateList, [](const Listed& e) { return e.component == nullptr; });
        m_updateListHoles = 0;
    }
    EraseIdleFromCallLists();
    m_updateListDirty = false;
}

bool Engine::UpdatesBefore(const Component* a, const Component* b) {
    return a->m_updateOrder != b->m_updateOrder ? a->m_updateOrder < b->m_updateOrder : a->m_id < b->m_id;
}

bool Engine::IsIdle(const Component* c) {
    // Not created yet: it is on its way to its first frame and stays.
    return c->m_created && (!c->m_enabled || !c->m_object->m_activeInHierarchy);
}

void Engine::EraseIdleFromCallLists() {
    // Sleepers, the disabled and those on inactive objects stay in the full
    // list (pause calls reach them) but leave the per-frame ones; the
    // destroyed leave both.
    auto gone = [](Component* c) {
        const bool off = !c->m_destroyed && (c->m_asleep || IsIdle(c));
        if (off) c->m_offCallLists = true;
        return c->m_destroyed || off;
    };
    std::erase_if(m_updateCalls, gone);
    std::erase_if(m_lateUpdateCalls, gone);
    m_callListsDirty = false;
}

// --- components ---------------------------------------------------------------

void Engine::RegisterComponent(Component* c) {
    c->m_id = m_nextId++;
    m_pendingAdd.push_back(c);
    m_notStarted.push_back(c);
    c->m_startQueued = true;
    if (m_constructionDepth > 0) {
        m_pendingCreate.push_back(c);
    } else {
        RunCreate(c);
        if (!c->m_destroyed && c->IsActiveAndEnabled()) ActivateComponent(c);
    }
}

void Engine::RunCreate(Component* c) {
    if (c->m_created || c->m_destroyed) return;
    c->m_created = true;
    Guard(c, "creation", [c] { c->OnCreate(); });
}

void Engine::EndConstruction() {
    ENG_ASSERT(m_constructionDepth > 0, "EndConstruction matches a BeginConstruction");
    if (--m_constructionDepth > 0) return;
    // The batch is taken out (a creation handler may build more, which ends
    // its own construction here); the list left behind is a spare one with
    // room already, so that the hundreds of instantiations of a level change
    // do not each grow a list from nothing.
    std::vector<Component*> pending;
    if (!m_spareCreateLists.empty()) {
        pending = std::move(m_spareCreateLists.back());
        m_spareCreateLists.pop_back();
    }
    pending.swap(m_pendingCreate);
    for (Component* c : pending)
        RunCreate(c);
    for (Component* c : pending)
        if (!c->m_destroyed && c->IsActiveAndEnabled()) ActivateComponent(c);
    pending.clear();
    m_spareCreateLists.push_back(std::move(pending));
}

void Engine::ActivateComponent(Component* c) {
    if (c->m_offCallLists && !c->m_destroyed && !c->m_asleep) Rejoin(c);
    if (c->m_enabledCalled || c->m_destroyed || !c->m_created) return;
    c->m_enabledCalled = true;
    if (!c->m_started && !c->m_startQueued) {
        m_notStarted.push_back(c);
        c->m_startQueued = true;
    }
    Guard(c, "enable", [c] { c->OnEnable(); });
}

void Engine::DeactivateComponent(Component* c) {
    if (!c->m_enabledCalled || c->m_destroyed) return;
    if (c->m_asleep) WakeNow(c);
    c->m_enabledCalled = false;
    // It leaves the per-frame calls at the next merge.
    if (c->m_hasUpdate || c->m_hasLateUpdate) m_callListsDirty = true;
    Guard(c, "disable", [c] { c->OnDisable(); });
}

void Engine::Rejoin(Component* c) {
    m_woken.push_back(c);
    // Off the list being walked, but with its place still ahead: it takes
    // this walk's call there, as it would have in the list.
    const bool hasCall = m_walkingLate ? c->m_hasLateUpdate : c->m_hasUpdate;
    if (m_walkingCalls && hasCall && m_walkAt && UpdatesBefore(m_walkAt, c) &&
        std::find(m_walkJoins.begin(), m_walkJoins.end(), c) == m_walkJoins.end())
        m_walkJoins.push_back(c);
}

void Engine::OnActiveInHierarchyChanged(SceneObject& object, bool active) {
    auto components = object.m_components; // a handler may add components
    for (auto& c : components) {
        if (!c->m_created || !c->m_enabled) continue;
        if (active)
            ActivateComponent(c.get());
        else
            DeactivateComponent(c.get());
    }
}

void Engine::UnregisterComponent(Component* c) {
    ForgetSleeper(c);
    c->m_destroyed = true;
    m_updateListDirty = true;
    m_destroyedListed.push_back(c);
    if (c->m_startedRoutine) m_routines->StopAllOf(c);
    c->m_disposables.Dispose();
    std::replace(m_pendingCreate.begin(), m_pendingCreate.end(), c, static_cast<Component*>(nullptr));
    std::erase(m_pendingCreate, nullptr);
}

// --- destruction --------------------------------------------------------------

void Engine::Destroy(SceneObject* object) {
    if (!object || !object->IsAlive() || object->m_destroyRequested) return;
    object->m_destroyRequested = true;
    Get().m_deferredObjects.emplace_back(object);
}

void Engine::Destroy(Component* component) {
    if (!component || !component->IsAlive() || component->m_destroyRequested) return;
    component->m_destroyRequested = true;
    Get().m_deferredComponents.emplace_back(component);
}

void Engine::DestroyImmediate(SceneObject* object) {
    if (!object || !object->IsAlive()) return;
    Get().DestroyObjectNow(object);
}

void Engine::DestroyImmediate(Component* component) {
    if (!component || !component->IsAlive()) return;
    Get().DestroyComponentNow(component);
}

void Engine::Destroy(SceneObject* object, double seconds) {
    if (!object || !object->IsAlive()) return;
    auto& e = Get();
    e.m_delayed.push_back({Ref<SceneObject>(object), e.m_time.time + seconds});
}

void Engine::DestroyComponentNow(Component* c) {
    if (c->m_destroyed) return;
    ForgetSleeper(c); // it has no time to catch up on
    DeactivateComponent(c);
    if (c->m_created) Guard(c, "destruction", [c] { c->OnDestroy(); });
    UnregisterComponent(c);
    SceneObject* owner = c->m_object;
    auto& list = owner->m_components;
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) {
        // Keep the memory until the frame ends, in case it is mid-call.
        m_componentGraveyard.push_back(std::move(*it));
        list.erase(it);
    }
}

void Engine::DestroyObjectNow(SceneObject* object) {
    if (!object || object->m_destroyed) return;
    // Collect the subtree, parents first, in the kept list (a destruction
    // started from an OnDestroy on the way takes a list of its own).
    std::vector<SceneObject*> subtree = std::move(m_spareSubtree);
    subtree.assign(1, object);
    for (std::size_t i = 0; i < subtree.size(); ++i)
        for (Transform* child : subtree[i]->m_transform.Children())
            subtree.push_back(&child->Object());

    for (SceneObject* o : subtree) {
        o->m_destroyed = true;
        o->m_destroyRequested = true;
    }
    for (SceneObject* o : subtree)
        for (auto& c : o->m_components) {
            ForgetSleeper(c.get()); // no catching up on the way out (a level of sleepers goes at once)
            DeactivateComponent(c.get());
        }
    for (SceneObject* o : subtree)
        for (auto& c : o->m_components) {
            if (c->m_destroyed) continue;
            if (c->m_created) Guard(c.get(), "destruction", [&c] { c->OnDestroy(); });
            UnregisterComponent(c.get());
        }

    // Release ownership; the memory stays in the graveyard until the frame ends.
    auto take = [&](auto& list) {
        auto it =
            std::find_if(list.begin(), list.end(), [object](const auto& p) { return p.get() == object; });
        if (it != list.end()) {
            m_graveyard.push_back(std::move(*it));
            list.erase(it);
        }
    };
    if (Transform* parent = object->m_transform.Parent()) {
        take(parent->Object().m_ownedChildren);
        object->m_transform.DetachFromParent();
    } else {
        take(m_roots);
    }
    subtree.clear();
    m_spareSubtree = std::move(subtree);
}

void Engine::RunDelayedDestructions() {
    if (m_delayed.empty()) return;
    auto due = [this](const DelayedDestroy& d) { return !d.object || m_time.time + 1e-9 >= d.at; };
    for (auto& d : m_delayed)
        if (due(d) && d.object) Destroy(d.object.Get());
    std::erase_if(m_delayed, due);
}

void Engine::SetViewRange(const Vec3& eye, float distance, const Vec3& forward) {
    m_viewKnown = std::isfinite(distance) && distance > 0;
    m_viewEye = eye;
    m_viewDistance = distance;
    const float length = glm::length(forward);
    m_viewForward = std::isfinite(length) && length > 0.0f ? forward / length : Vec3(0.0f);
}

// --- sleep ---------------------------------------------------------------------

void Engine::Sleep(Component& c, float margin) {
    // Only a component on the per-frame calls, and only where a view range
    // says what is out of it.
    if (c.m_asleep || c.m_offCallLists || c.m_destroyed || !c.m_started || !m_viewKnown) return;
    if (!c.IsActiveAndEnabled()) return;
    // Its world pose clean, so that any move of it or a parent reaches it.
    const Vec3 point = c.GetTransform().Position();
    c.m_sleepCell = m_sleepers.Add(&c, point, margin);
    c.m_asleep = true;
    c.m_sleepFrame = m_updatesBegun ? m_time.frameCount : m_time.frameCount - 1;
    c.m_object->m_sleepers++;
    m_callListsDirty = true;
}

void Engine::Wake(Component& c) {
    if (c.m_asleep) WakeNow(&c);
}

void Engine::WakeSleepersOf(SceneObject& object) {
    // By index: a wake handler may add components.
    for (std::size_t i = 0; i < object.m_components.size() && object.m_sleepers > 0; ++i) {
        Component* c = object.m_components[i].get();
        if (c->m_asleep) WakeNow(c);
    }
}

void Engine::WakeNow(Component* c) {
    m_sleepers.Remove(c, c->m_sleepCell);
    FinishWake(c);
}

void Engine::FinishWake(Component* c) {
    c->m_asleep = false;
    c->m_object->m_sleepers--;
    m_woken.push_back(c);
    Guard(c, "wake", [c] { c->OnWake(c->m_sleepFrame); });
}

void Engine::ForgetSleeper(Component* c) {
    if (!c->m_asleep) return;
    m_sleepers.Remove(c, c->m_sleepCell);
    c->m_asleep = false;
    c->m_object->m_sleepers--;
}

void Engine::WakeNearViewRange() {
    if (m_sleepers.Count() == 0) return;
    m_waking.clear();
    const bool wakeAll = !m_viewKnown;
    if (wakeAll) {
        m_sleepers.TakeAll(m_waking);
    } else {
        // The same view and no sleeper since the last look (the physics
        // step and the updates of one frame both look): nothing new to wake.
        if (m_lastWake.valid && m_lastWake.eye == m_viewEye && m_lastWake.reach == m_viewDistance &&
            m_lastWake.forward == m_viewForward && m_lastWake.adds == m_sleepers.AddCount())
            return;
        m_sleepers.TakeNear(
            m_viewEye, m_viewDistance,
            [this](const Vec3& point, float margin) { return MayBeSeen(point, margin); }, m_waking);
    }
    // Taken before the wake handlers run: those they put to sleep are new.
    m_lastWake = {!wakeAll, m_viewEye, m_viewDistance, m_viewForward, m_sleepers.AddCount()};
    for (Component* c : m_waking)
        FinishWake(c); // out of the grid already
    m_waking.clear();
    // Everyone caught up: those who sleep again need only the steps to come.
    if (wakeAll) m_deltaLog.clear();
}

void Engine::LogFrameDelta() {
    if (m_sleepers.Count() == 0) {
        m_deltaLog.clear();
        return;
    }
    const float dt = m_time.deltaTime;
    const std::uint64_t frame = m_time.frameCount;
    if (!m_deltaLog.empty() && m_deltaLog.back().deltaTime == dt && m_deltaLog.back().last + 1 == frame)
        m_deltaLog.back().last = frame;
    else
        m_deltaLog.push_back(DeltaRun{dt, frame, frame});
    if (m_deltaLog.size() < kMaxDeltaRuns) return;
    // Steps that vary every frame (a window's clock) would grow the log
    // without end: the older half becomes one run of their mean step, so a
    // sleeper that slept through them catches up to within rounding.
    const std::size_t half = m_deltaLog.size() / 2;
    double seconds = 0;
    for (std::size_t i = 0; i < half; ++i)
        seconds += static_cast<double>(m_deltaLog[i].deltaTime) *
                   static_cast<double>(m_deltaLog[i].last - m_deltaLog[i].first + 1);
    DeltaRun merged{0, m_deltaLog.front().first, m_deltaLog[half - 1].last};
    merged.deltaTime = static_cast<float>(seconds / static_cast<double>(merged.last - merged.first + 1));
    m_deltaLog.erase(m_deltaLog.begin() + 1, m_deltaLog.begin() + static_cast<std::ptrdiff_t>(half));
    m_deltaLog.front() = merged;
}

void Engine::ReleaseDestroyed() {
    if (m_walkDepth == 0) FlushDeferredDestruction();
}

void Engine::FlushDeferredDestruction() {
    for (int pass = 0; pass < kMaxDestroyPasses; ++pass) {
        if (m_deferredObjects.empty() && m_deferredComponents.empty()) break;
        // The lists being walked are taken; the requests made meanwhile go
        // to the kept spares, so that neither side allocates from frame to frame.
        auto components = std::move(m_deferredComponents);
        m_deferredComponents.clear();
        m_deferredComponents.swap(m_spareDeferredComponents);
        for (auto& c : components)
            if (Component* raw = c.Get()) DestroyComponentNow(raw);
        components.clear();
        if (components.capacity() > m_spareDeferredComponents.capacity())
            m_spareDeferredComponents.swap(components);
        auto objects = std::move(m_deferredObjects);
        m_deferredObjects.clear();
        m_deferredObjects.swap(m_spareDeferredObjects);
        for (auto& o : objects)
            if (SceneObject* raw = o.Get()) DestroyObjectNow(raw);
        objects.clear();
        if (objects.capacity() > m_spareDeferredObjects.capacity()) m_spareDeferredObjects.swap(objects);
    }
    if (m_walkDepth == 0 && (!m_graveyard.empty() || !m_componentGraveyard.empty())) {
        // Nothing may point into the graveyard once it is emptied.
        EraseDestroyedFromUpdateLists();
        std::erase_if(m_pendingAdd, [](Component* c) { return c->m_destroyed; });
        std::erase_if(m_woken, [](Component* c) { return c->m_destroyed; });
        std::erase_if(m_notStarted, [](Component* c) { return !c || c->m_destroyed; });
        m_graveyard.clear();
        m_componentGraveyard.clear();
    }
}

// --- scene, pause, lookup ------------------------------------------------------

void Engine::Start(const std::function<void()>& startupHook, const std::string& scenePath) {
    if (startupHook) {
        try {
            startupHook();
        } catch (const std::exception& e) {
            Log::Error(std::string("start-up failed: ") + e.what());
        }
    }
    if (!scenePath.empty()) LoadScene(scenePath);
}

void Engine::LoadScene(const std::string& scenePath) {
    ForEachSystem([&](System& s) { s.OnSceneUnload(); });
    auto roots = m_roots;
    for (auto& root : roots)
        if (!root->IsPersistent()) DestroyObjectNow(root.get());
    SceneLoader::Load(scenePath);
}

void Engine::SetPaused(bool paused) {
    if (m_paused == paused) return;
    m_paused = paused;
    ForEachSystem([&](System& s) { s.OnApplicationPause(paused); });
    MergePendingComponents();
    std::vector<Component*> list;
    list.reserve(m_updateList.size());
    for (const Listed& e : m_updateList)
        if (e.component) list.push_back(e.component);
    for (Component* c : list) {
        if (c->m_destroyed) continue;
        Guard(c, "pause", [c, paused] { c->OnApplicationPause(paused); });
    }
}

SceneObject* Engine::FindObject(const std::string& name) const {
    std::vector<SceneObject*> stack;
    for (auto it = m_roots.rbegin(); it != m_roots.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (o->IsAlive() && o->Name() == name) return o;
        const auto& children = o->GetTransform().Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&(*it)->Object());
    }
    return nullptr;
}

void DestroyChildren(Transform& transform) {
    for (int i = transform.ChildCount() - 1; i >= 0; --i)
        Engine::Destroy(&transform.GetChild(i).Object());
}

void DestroyChildrenImmediate(Transform& transform) {
    for (int i = transform.ChildCount() - 1; i >= 0; --i)
        Engine::DestroyImmediate(&transform.GetChild(i).Object());
}

} // namespace eng
