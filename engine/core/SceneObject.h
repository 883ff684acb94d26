#pragma once
// A scene object: a name, an active flag, a tag, a transform, components and
// children. Created through SceneObject::Create or by instantiating a
// template; owned by its parent (or by the scene when it has none).

#include "engine/core/BlockPool.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace eng {

class Component;
class Engine;

class SceneObject : public std::enable_shared_from_this<SceneObject> {
public:
    // A new, empty, active object under `parent` (null: the top of the scene).
    static SceneObject* Create(const std::string& name, Transform* parent = nullptr);

    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    [[nodiscard]] const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    [[nodiscard]] const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    [[nodiscard]] bool CompareTag(const std::string& tag) const { return m_tag == tag; }
    [[nodiscard]] int Layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }

    [[nodiscard]] bool ActiveSelf() const { return m_activeSelf; }
    [[nodiscard]] bool ActiveInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);

    [[nodiscard]] Transform& GetTransform() { return m_transform; }
    [[nodiscard]] const Transform& GetTransform() const { return m_transform; }

    // Adds a component; its creation handler runs before this returns
    // (during a template instantiation: once the whole tree is built).
    template <class T, class... Args> T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = MakePooled<T>(std::forward<Args>(args)...);
        component->template NoteFrameCalls<T>();
        T* raw = component.get();
        AttachComponent(std::move(component));
        return raw;
    }
    // Adds a component created elsewhere (the template loader).
    Component* AttachComponent(std::shared_ptr<Component> component);
    // Room for this many components / children in all (the template loader
    // knows the counts before it adds them).
    void ReserveComponents(std::size_t count) { m_components.reserve(count); }
    void ReserveChildren(std::size_t count);

    template <class T> [[nodiscard]] T* GetComponent() const {
        for (const auto& c : m_components)
            if (auto* t = ComponentCast::As<T>(c.get()); t && IsLive(c.get())) return t;
        return nullptr;
    }
    template <class T> [[nodiscard]] std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_components)
            if (auto* t = ComponentCast::As<T>(c.get()); t && IsLive(c.get())) out.push_back(t);
        return out;
    }
    // Depth-first, this object first. Inactive objects are skipped unless asked for.
    template <class T> [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (const Transform* child : m_transform.Children())
            if (auto* t = child->Object().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T> [[nodiscard]] T* GetComponentInParent() const {
        for (const Transform* t = &m_transform; t; t = t->Parent())
            if (auto* c = t->Object().GetComponent<T>()) return c;
        return nullptr;
    }
    // Lists of components and children come from the block pool, as the objects do.
    using ComponentList = std::vector<std::shared_ptr<Component>, PoolAllocator<std::shared_ptr<Component>>>;
    [[nodiscard]] const ComponentList& Components() const { return m_components; }

    // Survives scene loads (only meaningful on top-level objects).
    void MarkPersistent() { m_persistent = true; }
    [[nodiscard]] bool IsPersistent() const { return m_persistent; }

    // False once destroyed; a deferred destruction keeps it alive until the frame ends.
    [[nodiscard]] bool IsAlive() const { return !m_destroyed; }
    [[nodiscard]] bool IsDestroyRequested() const { return m_destroyRequested; }
    [[nodiscard]] std::uint64_t Id() const { return m_id; }

    // The template this object is an instance root of ("" when none).
    [[nodiscard]] const std::string& SourceTemplate() const { return m_sourceTemplate; }
    void SetSourceTemplate(std::string path) { m_sourceTemplate = std::move(path); }

    // "Root/Child/This", for messages.
    [[nodiscard]] std::string Path() const;

    std::shared_ptr<SceneObject> SharedFromThisBase() { return shared_from_this(); }

private:
    friend class Engine;
    friend class Transform;
    struct Token {};

public:
    SceneObject(Token, std::string name, std::uint64_t id);

private:
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !m_activeInHierarchy) return;
        for (auto* t : GetComponents<T>())
            out.push_back(t);
        for (const Transform* child : m_transform.Children())
            child->Object().CollectInChildren<T>(out, includeInactive);
    }
    static bool IsLive(const Component* c) { return c && c->IsAlive(); }
    void Reparent(SceneObject* parent, bool keepWorldPose);
    void RefreshActiveInHierarchy();

    std::string m_name;
    std::string m_tag = "Untagged";
    std::string m_sourceTemplate;
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_persistent = false;
    bool m_destroyed = false;
    bool m_destroyRequested = false;
    std::uint64_t m_id = 0;
    // Components of this object asleep (Engine::Sleep); moving it wakes them.
    int m_sleepers = 0;
    Transform m_transform{*this};
    ComponentList m_components;
    // Ownership of the children; Transform keeps the same order as plain pointers.
    std::vector<std::shared_ptr<SceneObject>, PoolAllocator<std::shared_ptr<SceneObject>>> m_ownedChildren;
};

} // namespace eng
