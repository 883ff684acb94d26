#pragma once
// The engine: owns the scene, the clock, the routines and the systems, and
// runs the frame loop (RunFrame). One engine exists at a time; the app and
// each test create their own.

#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SleeperGrid.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace eng {

class RoutineScheduler;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The current engine; throws EngineError when none exists.
    static Engine& Get();
    static bool Exists();

    // Runs one frame of `unscaledDt` real seconds (headless: exactly 1/60).
    void RunFrame(double unscaledDt);

    // Start-up: runs `startupHook` (before any scene), then loads `scenePath`.
    void Start(const std::function<void()>& startupHook, const std::string& scenePath);
    // Destroys every object that does not survive scene loads, then builds the scene file.
    void LoadScene(const std::string& scenePath);

    // Destruction: deferred to the end of this frame, immediate, or after `seconds` of game time.
    static void Destroy(SceneObject* object);
    static void Destroy(Component* component);
    static void DestroyImmediate(SceneObject* object);
    static void DestroyImmediate(Component* component);
    static void Destroy(SceneObject* object, double seconds);
    // Frees what was destroyed, as the end of a frame does; for work done
    // between frames (a command that builds many levels without running
    // any frame). Does nothing while a frame or a walk is running.
    void ReleaseDestroyed();

    // Systems, created on first use and kept for the engine's life.
    template <class T> T& GetOrCreateSystem() {
        if (T* found = FindSystem<T>()) return *found;
        auto system = std::make_unique<T>();
        T& ref = *system;
        AddSystem(std::type_index(typeid(T)), std::move(system));
        return ref;
    }
    template <class T> T* FindSystem() const {
        // Components look their system up each time they are enabled or
        // disabled (thousands in a level change): a slot per type answers
        // without hashing the type's name; the map fills the slot.
        const std::size_t slot = SystemSlotOf<T>();
        if (slot < m_systemSlots.size() && m_systemSlots[slot]) return static_cast<T*>(m_systemSlots[slot]);
        auto it = m_systemsByType.find(std::type_index(typeid(T)));
        if (it == m_systemsByType.end()) return nullptr;
        if (slot >= m_systemSlots.size()) m_systemSlots.resize(slot + 1, nullptr);
        m_systemSlots[slot] = it->second;
        return static_cast<T*>(it->second);
    }

    // Pause and resume (focus lost, phone app in background).
    void SetPaused(bool paused);
    [[nodiscard]] bool IsPaused() const { return m_paused; }

    // Where the main camera is, how far it sees and where it looks, set each
    // frame after the late updates. Work whose result nobody can see (an
    // animator posing a bystander far down a long road, or one passed long
    // ago behind the camera) may be skipped beyond it. A zero `forward`
    // looks every way.
    void SetViewRange(const Vec3& eye, float distance, const Vec3& forward = Vec3(0.0f));
    void ClearViewRange() { m_viewKnown = false; }
    // Whether `point` is within the view range plus `margin`: no farther
    // from the eye than that, and no farther behind the eye's plane than
    // `margin` (true while no view range is known).
    [[nodiscard]] bool MayBeSeen(const Vec3& point, float margin) const {
        if (!m_viewKnown) return true;
        const float reach = m_viewDistance + margin;
        const Vec3 d = point - m_viewEye;
        return glm::dot(d, d) <= reach * reach && glm::dot(d, m_viewForward) >= -margin;
    }

    // Sleep: a component whose Update, out of the view range, does nothing
    // anyone can see but keep its own count (an animator advancing its time)
    // may sleep there, called from its Update. It leaves the per-frame calls
    // and wakes, with OnWake, before the first Update for which
    // MayBeSeen(its position, `margin`) holds again, when its object or a
    // parent moves, when it is disabled or deactivated, or by Wake. The
    // frames between are the component's to catch up (ForEachDeltaAfter).
    void Sleep(Component& component, float margin);
    void Wake(Component& component);
    // Calls action(deltaTime, frames) for the runs of equal game-time steps
    // of the frames after `frame` whose updates are due or done, oldest
    // first; for a component catching up on the frames it slept through.
    // Exact while the steps come in fewer than kMaxDeltaRuns runs (a headless
    // run has one); beyond, older frames come as their mean step.
    template <class F> void ForEachDeltaAfter(std::uint64_t frame, F&& action) const {
        const std::uint64_t last = m_updatesBegun ? m_time.frameCount : m_time.frameCount - 1;
        for (const DeltaRun& run : m_deltaLog) {
            const std::uint64_t from = std::max(run.first, frame + 1);
            const std::uint64_t to = std::min(run.last, last);
            if (from <= to) action(run.deltaTime, to - from + 1);
        }
    }
    [[nodiscard]] std::size_t SleeperCount() const { return m_sleepers.Count(); }
    // Components on the per-frame Update and LateUpdate calls (the asleep,
    // the disabled and those on inactive objects leave them at the next
    // frame's merge): what a frame walks.
    [[nodiscard]] std::size_t FrameCallCount() const {
        return m_updateCalls.size() + m_lateUpdateCalls.size();
    }
    // Wakes the sleepers the view range has reached (the update phase does;
    // a system that works before it may too).
    void WakeNearViewRange();
    // Wakes the sleeping components of `object` (its transform moved).
    void WakeSleepersOf(SceneObject& object);

    [[nodiscard]] TimeState& Clock() { return m_time; }
    [[nodiscard]] RoutineScheduler& Routines() { return *m_routines; }
    [[nodiscard]] const std::vector<std::shared_ptr<SceneObject>>& Roots() const { return m_roots; }
    // Every live object, for dumping and finding by name. Not for per-frame use.
    [[nodiscard]] SceneObject* FindObject(const std::string& name) const;

    // Runs `action`, catching anything it throws and logging it as an error
    // naming the object and component ("the engine's error"). Returns false
    // when it threw.
    template <class F> static bool Guard(const Component* component, const char* what, F&& action) {
        try {
            action();
            return true;
        } catch (const std::exception& e) {
            ReportError(component, what, e.what());
        } catch (...) {
            ReportError(component, what, "unknown error");
        }
        return false;
    }
    static void ReportError(const Component* component, const char* what, const char* message);

    // Template instantiation defers creation handlers until the tree is built.
    void BeginConstruction() { ++m_constructionDepth; }
    void EndConstruction();

    // Number of frames run.
    [[nodiscard]] std::uint64_t FrameCount() const { return m_time.frameCount; }

private:
    friend class SceneObject;
    friend class Component;

    std::shared_ptr<SceneObject> NewObject(const std::string& name);
    void RegisterComponent(Component* component);
    void UnregisterComponent(Component* component);
    void RunCreate(Component* component);
    void ActivateComponent(Component* component);
    void DeactivateComponent(Component* component);
    void OnActiveInHierarchyChanged(SceneObject& object, bool active);
    void DestroyObjectNow(SceneObject* object);
    void DestroyComponentNow(Component* component);
    void AddSystem(std::type_index key, std::unique_ptr<System> system);
    void SortSystems();
    template <class F> void ForEachSystem(F&& action);

    // Frame phases.
    void RunFirstFrameHandlers();
    void RunFixedSteps(float dt);
    void RunUpdates(bool late);
    void RunDelayedDestructions();
    void FlushDeferredDestruction();
    void MergePendingComponents();
    void EraseDestroyedFromUpdateLists();
    // The order of the update lists: update order, then creation.
    static bool UpdatesBefore(const Component* a, const Component* b);
    // Created, and disabled or on an inactive object: no per-frame calls.
    static bool IsIdle(const Component* c);
    void EraseIdleFromCallLists();
    // An idle or woken component off the call lists goes back on them.
    void Rejoin(Component* c);
    void RunCall(Component* c, bool late);
    void RunJoinsBefore(const Component* limit, bool late);
    void LogFrameDelta();
    void WakeNow(Component* component);
    void FinishWake(Component* component);
    void ForgetSleeper(Component* component);

    TimeState m_time;
    bool m_viewKnown = false;
    Vec3 m_viewEye{0.0f};
    float m_viewDistance = 0;
    Vec3 m_viewForward{0.0f}; // unit length, or zero
    // Sleeping components, those woken and waiting to rejoin the per-frame
    // calls, and the game-time steps of the frames slept through (runs of
    // equal steps: one run for a whole headless game).
    struct DeltaRun {
        float deltaTime = 0;
        std::uint64_t first = 0;
        std::uint64_t last = 0;
    };
    static constexpr std::size_t kMaxDeltaRuns = 4096;
    SleeperGrid m_sleepers;
    std::vector<Component*> m_woken;
    std::vector<Component*> m_waking;
    std::vector<DeltaRun> m_deltaLog;
    // The view and sleeper count of the last look for sleepers to wake.
    struct WakeLook {
        bool valid = false;
        Vec3 eye{0.0f};
        float reach = 0;
        Vec3 forward{0.0f};
        std::uint64_t adds = 0;
    };
    WakeLook m_lastWake;
    bool m_updatesBegun = false;
    bool m_paused = false;
    double m_fixedAccumulator = 0;
    std::uint64_t m_nextId = 1;
    int m_constructionDepth = 0;

    std::vector<std::shared_ptr<SceneObject>> m_roots;
    // Every component in update order, with its place's key: a destroyed
    // one leaves a hole (found by its key, no walk over the list), and the
    // holes are squeezed out once they are an eighth of the list.
    struct Listed {
        int order = 0;
        std::uint64_t id = 0;
        Component* component = nullptr;
    };
    std::vector<Listed> m_updateList;
    std::size_t m_updateListHoles = 0;
    // Destroyed since their holes were last made.
    std::vector<Component*> m_destroyedListed;
    // Newcomers on their way into a list (kept: a merge allocates nothing).
    std::vector<Component*> m_mergeScratch;
    std::vector<Listed> m_listedScratch;
    // The same order, only those with an Update / a LateUpdate of their own
    // that may run: the asleep, the disabled and those on inactive objects
    // leave them (at the next merge) and come back through m_woken.
    std::vector<Component*> m_updateCalls;
    std::vector<Component*> m_lateUpdateCalls;
    // While a call list is walked: the component at the walk's place, and
    // those enabled or activated off the lists during the walk whose place
    // lies ahead; they take their call when the walk passes that place, as
    // if they had stayed in the list.
    bool m_walkingCalls = false;
    bool m_walkingLate = false;
    const Component* m_walkAt = nullptr;
    std::vector<Component*> m_walkJoins;
    std::vector<Component*> m_pendingAdd;
    // Components waiting for their first frame: those registered, and those
    // enabled or activated again before they had it. An entry found
    // inactive is dropped; enabling queues it again.
    std::vector<Component*> m_notStarted;
    std::vector<Component*> m_pendingCreate;
    // Emptied creation batches kept for their room (see EndConstruction).
    std::vector<std::vector<Component*>> m_spareCreateLists;
    bool m_updateListDirty = false;
    bool m_callListsDirty = false;
    int m_walkDepth = 0;

    std::vector<Ref<SceneObject>> m_deferredObjects;
    std::vector<Ref<Component>> m_deferredComponents;
    // Storage for the two lists above while a flush walks their contents.
    std::vector<Ref<SceneObject>> m_spareDeferredObjects;
    std::vector<Ref<Component>> m_spareDeferredComponents;
    // The objects of a subtree being destroyed (kept for its memory).
    std::vector<SceneObject*> m_spareSubtree;
    struct DelayedDestroy {
        Ref<SceneObject> object;
        double at = 0;
    };
    std::vector<DelayedDestroy> m_delayed;

    // Destroyed objects wait here until the frame ends, so that a component
    // that destroys its own object mid-call does not free itself.
    std::vector<std::shared_ptr<SceneObject>> m_graveyard;
    std::vector<std::shared_ptr<Component>> m_componentGraveyard;

    std::unique_ptr<RoutineScheduler> m_routines;
    std::vector<std::unique_ptr<System>> m_systems;
    std::vector<System*> m_systemOrder;
    int m_systemWalkDepth = 0;
    bool m_systemOrderDirty = false;
    std::unordered_map<std::type_index, System*> m_systemsByType;
    // m_systemsByType by SystemSlotOf<T>(), filled as systems are looked up.
    mutable std::vector<System*> m_systemSlots;

    static std::size_t NextSystemSlot();
    template <class T> static std::size_t SystemSlotOf() {
        static const std::size_t slot = NextSystemSlot();
        return slot;
    }
};

// Destroys the scene object of every child of `transform`, last child first,
// at the end of the frame (the children are still there until then).
void DestroyChildren(Transform& transform);
void DestroyChildrenImmediate(Transform& transform);

} // namespace eng
