#pragma once
// Base class of everything attached to a scene object. The engine calls, in
// this order: OnCreate (when added; after the whole tree for a template),
// OnEnable, OnFirstFrame (before its first Update), Update every frame,
// LateUpdate after the routines and tweens, OnDisable and OnDestroy. Only
// enabled components of active objects get the per-frame calls. A destroyed
// component gets no more calls, its routines stop and its subscriptions
// are disposed.

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/rx/Disposable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace eng {

class SceneObject;
class Transform;
class Collider;

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnFirstFrame() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // A trigger contact began between `other` and a collider of this object.
    virtual void OnTriggerBegin(Collider& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // Field values were set from data (a template, a scene or an override);
    // runs before OnCreate. Components that mirror fields elsewhere refresh here.
    virtual void OnFieldsLoaded() {}
    // Woken after sleeping (see Engine::Sleep): frames after `lastUpdateFrame`
    // had no Update; Engine::ForEachDeltaAfter gives their time steps.
    virtual void OnWake(std::uint64_t /*lastUpdateFrame*/) {}

    [[nodiscard]] SceneObject& Object() const { return *m_object; }
    [[nodiscard]] Transform& GetTransform() const;
    [[nodiscard]] bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    [[nodiscard]] bool IsActiveAndEnabled() const;
    [[nodiscard]] bool IsAlive() const { return !m_destroyed; }
    [[nodiscard]] bool HasStarted() const { return m_started; }
    // Off the per-frame calls until the view range nears (Engine::Sleep).
    [[nodiscard]] bool IsAsleep() const { return m_asleep; }
    // The last frame it was updated for, while asleep.
    [[nodiscard]] std::uint64_t SleepFrame() const { return m_sleepFrame; }
    // The registered type name ("Game::Player"), for messages and saving.
    [[nodiscard]] std::string TypeName() const;

    // Lower runs earlier; equal orders run in creation order. Set it in the constructor.
    [[nodiscard]] int UpdateOrder() const { return m_updateOrder; }

    // Starts a routine owned by this component; it runs up to its first wait now.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& routine);
    void StopAllRoutines();
    // Calls `action` after `seconds` of game time, unless this component is
    // destroyed first.
    RoutineHandle Invoke(std::function<void()> action, double seconds);

    // Subscriptions and other disposables that end with this component.
    void Own(rx::Disposable disposable) { m_disposables.Add(std::move(disposable)); }
    rx::CompositeDisposable& Disposables() { return m_disposables; }

    std::shared_ptr<Component> SharedFromThisBase() { return shared_from_this(); }

protected:
    void SetUpdateOrder(int order) { m_updateOrder = order; }

private:
    friend class Engine;
    friend class SceneObject;
    friend class TypeRegistry;
    friend class ComponentCast;

    // Records which per-frame calls type T has of its own: the engine walks
    // only those components each frame (the others' calls do nothing).
    template <class T> void NoteFrameCalls();

    SceneObject* m_object = nullptr;
    bool m_enabled = true;
    bool m_created = false;
    bool m_started = false;
    bool m_enabledCalled = false;
    bool m_destroyed = false;
    bool m_destroyRequested = false;
    // Until NoteFrameCalls says otherwise, a component counts as having both.
    bool m_hasUpdate = true;
    bool m_hasLateUpdate = true;
    // In the engine's list of components waiting for their first frame.
    bool m_startQueued = false;
    // Asleep (see Engine::Sleep), and whether the per-frame call lists have
    // let it go (asleep, disabled, or on an inactive object).
    bool m_asleep = false;
    bool m_offCallLists = false;
    // Has started a routine: only those have routines to stop when destroyed.
    bool m_startedRoutine = false;
    std::uint32_t m_sleepCell = 0;
    std::uint64_t m_sleepFrame = 0;
    int m_updateOrder = 0;
    // The number ComponentCast gives its dynamic type (0 until looked up).
    std::uint32_t m_typeSlot = 0;
    std::uint64_t m_id = 0;
    rx::CompositeDisposable m_disposables;
};

// Whether T (or a class between it and Component) overrides Update or
// LateUpdate. An override that cannot be seen from here (not public)
// counts as one.
template <class T> constexpr bool HasOwnUpdate() {
    if constexpr (requires { &T::Update; })
        return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    else
        return true;
}
template <class T> constexpr bool HasOwnLateUpdate() {
    if constexpr (requires { &T::LateUpdate; })
        return !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    else
        return true;
}

template <class T> void Component::NoteFrameCalls() {
    static_assert(std::is_base_of_v<Component, T>);
    m_hasUpdate = HasOwnUpdate<T>();
    m_hasLateUpdate = HasOwnLateUpdate<T>();
}

} // namespace eng
