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

#include <functional>
#include <memory>
#include <string>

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

    [[nodiscard]] SceneObject& Object() const { return *m_object; }
    [[nodiscard]] Transform& GetTransform() const;
    [[nodiscard]] bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    [[nodiscard]] bool IsActiveAndEnabled() const;
    [[nodiscard]] bool IsAlive() const { return !m_destroyed; }
    [[nodiscard]] bool HasStarted() const { return m_started; }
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

    SceneObject* m_object = nullptr;
    bool m_enabled = true;
    bool m_created = false;
    bool m_started = false;
    bool m_enabledCalled = false;
    bool m_destroyed = false;
    bool m_destroyRequested = false;
    int m_updateOrder = 0;
    std::uint64_t m_id = 0;
    rx::CompositeDisposable m_disposables;
};

} // namespace eng
