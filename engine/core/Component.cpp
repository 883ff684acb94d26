/*
 * Connects a component to the engine: enabling goes through Engine, which runs the handlers, and
 * routines go to its scheduler with this component as their owner.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace eng {

Transform& Component::GetTransform() const {
    return m_object->GetTransform();
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // Before creation only the flag changes; the engine reads it after OnCreate to decide on
    // activation.
    if (!m_created || m_destroyed || !m_object->ActiveInHierarchy()) return;
    if (enabled)
        Engine::Get().ActivateComponent(this);
    else
        Engine::Get().DeactivateComponent(this);
}

bool Component::IsActiveAndEnabled() const {
    return m_enabled && !m_destroyed && m_object && m_object->ActiveInHierarchy();
}

std::string Component::TypeName() const {
    return TypeRegistry::NameOf(typeid(*this));
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (m_destroyed) return {};
    // Set before Start, which already runs the routine to its first wait: if that destroys the
    // component, UnregisterComponent stops its routines only when this is set.
    m_startedRoutine = true;
    return Engine::Get().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& routine) {
    routine.Stop();
}

void Component::StopAllRoutines() {
    Engine::Get().Routines().StopAllOf(this);
}

namespace {
// Taken by value, so that the action lives in the coroutine across the wait.
Routine InvokeAfter(std::function<void()> action, double seconds) {
    co_await WaitSeconds(seconds);
    action();
}
} // namespace

RoutineHandle Component::Invoke(std::function<void()> action, double seconds) {
    return StartRoutine(InvokeAfter(std::move(action), seconds));
}

} // namespace eng
