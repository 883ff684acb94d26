/*
 * Keeps the object tree and the active state that flows down it. Ownership lies in shared
 * pointers, held by the parent's m_ownedChildren or by the engine's m_roots, while the transforms
 * mirror the same tree with raw pointers. Create and Reparent therefore change both sides
 * together. Each object caches whether it is active in the hierarchy, and RefreshActiveInHierarchy
 * renews that value from the top down.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineError.h"

#include <algorithm>

namespace eng {

SceneObject::SceneObject(Token, std::string name, std::uint64_t id) : m_name(std::move(name)), m_id(id) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(const std::string& name, Transform* parent) {
    auto& engine = Engine::Get();
    auto object = engine.NewObject(name);
    SceneObject* raw = object.get();
    if (parent) {
        SceneObject& p = parent->Object();
        p.m_ownedChildren.push_back(std::move(object));
        p.m_transform.m_children.push_back(&raw->m_transform);
        raw->m_transform.m_parent = &p.m_transform;
        // Taken over directly, without a notification: under an inactive parent the new object
        // starts inactive in the hierarchy.
        raw->m_activeInHierarchy = p.m_activeInHierarchy;
    } else {
        engine.m_roots.push_back(std::move(object));
    }
    return raw;
}

Component* SceneObject::AttachComponent(std::shared_ptr<Component> component) {
    if (!component) return nullptr;
    if (m_destroyed) throw EngineError("cannot add a component to the destroyed object '" + m_name + "'");
    Component* raw = component.get();
    // Set before registration, so the component has its object and an owner when the engine
    // receives it.
    raw->m_object = this;
    m_components.push_back(std::move(component));
    Engine::Get().RegisterComponent(raw);
    return raw;
}

void SceneObject::ReserveChildren(std::size_t count) {
    m_ownedChildren.reserve(count);
    m_transform.m_children.reserve(count);
}

void SceneObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    RefreshActiveInHierarchy();
}

void SceneObject::RefreshActiveInHierarchy() {
    const Transform* parent = m_transform.Parent();
    // Switching on an object under an inactive parent still gives false. Nothing changed then, so
    // the return below skips the children too, as they depend only on this value and their own
    // flags.
    const bool now = m_activeSelf && (parent ? parent->Object().m_activeInHierarchy : true);
    if (now == m_activeInHierarchy) return;
    // Stored before the engine and the children are told, because each child reads it from its
    // parent.
    m_activeInHierarchy = now;
    if (Engine::Exists()) Engine::Get().OnActiveInHierarchyChanged(*this, now);
    // Children in a copy: an enable handler may add children.
    auto children = m_transform.Children();
    for (Transform* child : children)
        child->Object().RefreshActiveInHierarchy();
}

void SceneObject::Reparent(SceneObject* parent, bool keepWorldPose) {
    auto& engine = Engine::Get();
    Transform* oldParent = m_transform.Parent();
    if ((parent ? &parent->m_transform : nullptr) == oldParent) return;
    if (parent && parent->m_transform.IsChildOf(m_transform))
        throw EngineError("cannot move '" + m_name + "' under its own descendant '" + parent->m_name + "'");

    // Read while the old parent is still linked; afterwards the same local values would give
    // another world pose.
    const Vec3 worldPos = m_transform.Position();
    const Quat worldRot = m_transform.Rotation();
    const Vec3 worldScale = m_transform.LossyScale();

    // Take ownership out of the old owner list.
    std::shared_ptr<SceneObject> self;
    auto take = [&](auto& list) {
        auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
        if (it != list.end()) {
            // Moved out before the erase, so that removing the entry does not destroy the object.
            self = std::move(*it);
            list.erase(it);
        }
    };
    if (oldParent) {
        take(oldParent->Object().m_ownedChildren);
        m_transform.DetachFromParent();
    } else {
        take(engine.m_roots);
    }
    if (!self) self = shared_from_this();

    if (parent) {
        parent->m_ownedChildren.push_back(std::move(self));
        parent->m_transform.m_children.push_back(&m_transform);
        m_transform.m_parent = &parent->m_transform;
    } else {
        engine.m_roots.push_back(std::move(self));
    }

    if (keepWorldPose) {
        if (parent) {
            const Transform& p = parent->m_transform;
            m_transform.m_localPosition = p.InverseTransformPoint(worldPos);
            m_transform.m_localRotation = glm::normalize(glm::inverse(p.Rotation()) * worldRot);
            const Vec3 ps = p.LossyScale();
            // World scale 6 under a parent scale of 2 gives local 3; where the parent's scale is
            // 0, the world value is kept to avoid dividing by zero.
            auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
            m_transform.m_localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y),
                                        div(worldScale.z, ps.z)};
        } else {
            m_transform.m_localPosition = worldPos;
            m_transform.m_localRotation = worldRot;
            m_transform.m_localScale = worldScale;
        }
    }
    // The parent link and local fields were written directly, so the transform must be marked
    // here. The active state comes last, as it reads the new parent.
    m_transform.MarkDirty();
    RefreshActiveInHierarchy();
}

std::string SceneObject::Path() const {
    std::string path = m_name;
    // Walks up and prepends, so the root comes first: "Leg" under "Body" gives "Body/Leg".
    for (const Transform* p = m_transform.Parent(); p; p = p->Parent())
        path = p->Object().m_name + "/" + path;
    return path;
}

} // namespace eng
