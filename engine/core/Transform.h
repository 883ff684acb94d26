#pragma once
// The placement of a scene object: local position, rotation and scale under
// its parent, the world pose derived from them, and the children by index.
// Every scene object has exactly one, embedded in it. See MathUtil.h for the
// axes and the Euler angle order.

#include "engine/core/BlockPool.h"
#include "engine/core/MathUtil.h"

#include <string_view>
#include <vector>

namespace eng {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : m_owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    [[nodiscard]] SceneObject& Object() const { return m_owner; }

    // Local placement.
    [[nodiscard]] const Vec3& LocalPosition() const { return m_localPosition; }
    [[nodiscard]] const Quat& LocalRotation() const { return m_localRotation; }
    [[nodiscard]] const Vec3& LocalScale() const { return m_localScale; }
    [[nodiscard]] Vec3 LocalEulerAngles() const { return QuatToEuler(m_localRotation); }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }
    void SetLocalScale(const Vec3& s);

    // World placement.
    [[nodiscard]] Vec3 Position() const;
    [[nodiscard]] Quat Rotation() const;
    [[nodiscard]] Vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
    // The world scale as far as a scale vector can express it.
    [[nodiscard]] Vec3 LossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& degrees) { SetRotation(EulerToQuat(degrees)); }

    [[nodiscard]] Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    [[nodiscard]] Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    [[nodiscard]] Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }

    [[nodiscard]] const Mat4& LocalToWorld() const;
    [[nodiscard]] Mat4 WorldToLocal() const;
    [[nodiscard]] Vec3 TransformPoint(const Vec3& p) const;
    [[nodiscard]] Vec3 InverseTransformPoint(const Vec3& p) const;
    [[nodiscard]] Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }
    [[nodiscard]] Vec3 InverseTransformDirection(const Vec3& d) const;

    // Hierarchy.
    [[nodiscard]] Transform* Parent() const { return m_parent; }
    [[nodiscard]] int ChildCount() const { return static_cast<int>(m_children.size()); }
    // Throws EngineError for an index out of range.
    [[nodiscard]] Transform& GetChild(int index) const;
    using ChildList = std::vector<Transform*, PoolAllocator<Transform*>>;
    [[nodiscard]] const ChildList& Children() const { return m_children; }
    [[nodiscard]] int SiblingIndex() const;
    // Finds a descendant by a "/"-separated path of names; null when absent.
    [[nodiscard]] Transform* Find(std::string_view path) const;
    [[nodiscard]] Transform* Root();
    [[nodiscard]] bool IsChildOf(const Transform& ancestor) const;

    // Moves under `parent` (null: to the top of the scene). With
    // keepWorldPose the world placement is kept and the local one adjusted;
    // otherwise the local placement is kept.
    void SetParent(Transform* parent, bool keepWorldPose = true);

    // Bumped whenever the world pose of this transform may have changed.
    [[nodiscard]] std::uint64_t Version() const { return m_version; }

private:
    friend class SceneObject;
    friend class Engine;
    void MarkDirty();
    void DetachFromParent();

    SceneObject& m_owner;
    Vec3 m_localPosition{0, 0, 0};
    Quat m_localRotation{1, 0, 0, 0};
    Vec3 m_localScale{1, 1, 1};
    Transform* m_parent = nullptr;
    ChildList m_children;
    mutable Mat4 m_localToWorld{1.0f};
    mutable bool m_dirty = true;
    // The inverse of m_localToWorld, kept while it stays clean (many
    // children placed in world space under one parent need it each frame).
    mutable Mat4 m_worldToLocal{1.0f};
    mutable bool m_inverseValid = false;
    // The world rotation, kept on the same terms.
    mutable Quat m_worldRotation{1, 0, 0, 0};
    mutable bool m_rotationValid = false;
    std::uint64_t m_version = 1;
};

} // namespace eng
