/*
 * Keeps a local pose and derives the world pose from it on demand. Setters store local values and
 * call MarkDirty, which spreads down the children; LocalToWorld rebuilds the matrix on the next
 * read, cleaning the ancestors on its way up. The inverse and the world rotation are cached
 * separately and count only while the transform is clean. Reads through const methods write these
 * caches, so they are not plain reads to other threads.
 */
#include "engine/core/Transform.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineError.h"
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

namespace eng {

void Transform::MarkDirty() {
    // A dirty transform always has dirty descendants (a clean child would have
    // cleaned its parent on the way), so the walk stops at dirty nodes. No
    // allocation: transform writes happen every frame.
    m_version++;
    // A sleeper stays asleep only where it fell asleep.
    if (m_owner.m_sleepers > 0) Engine::Get().WakeSleepersOf(m_owner);
    // The version and the sleepers are handled above this return, so a second write to a dirty
    // transform still counts.
    if (m_dirty) return;
    m_dirty = true;
    // LocalToWorld clears only m_dirty. Were these two flags left set, the old inverse and
    // rotation would pass as current after the next rebuild.
    m_inverseValid = false;
    m_rotationValid = false;
    for (Transform* c : m_children)
        c->MarkDirty();
}

void Transform::SetLocalPosition(const Vec3& p) {
    m_localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quat& q) {
    // The matrix conversion expects a unit quaternion.
    m_localRotation = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(const Vec3& s) {
    m_localScale = s;
    MarkDirty();
}

const Mat4& Transform::LocalToWorld() const {
    if (m_dirty) {
        // translate(p) * rotate(q) * scale(s), written out: the rotation's
        // columns times the scale, then the position (the products with
        // the identity's zeros and ones change no finite value).
        const Mat4 rotation = glm::mat4_cast(m_localRotation);
        Mat4 local{1.0f};
        local[0] = rotation[0] * m_localScale.x;
        local[1] = rotation[1] * m_localScale.y;
        local[2] = rotation[2] * m_localScale.z;
        local[3] = Vec4(m_localPosition, 1.0f);
        // The parent's call cleans it first. With an unrotated parent at x = 10 and scale 2, a
        // local x of 1 lands at 10 + 2 * 1 = 12.
        m_localToWorld = m_parent ? m_parent->LocalToWorld() * local : local;
        m_dirty = false;
    }
    return m_localToWorld;
}

// Needs a non-zero scale on each axis here and in the ancestors, as a flattened matrix has no
// inverse.
Mat4 Transform::WorldToLocal() const {
    if (m_dirty || !m_inverseValid) {
        m_worldToLocal = glm::inverse(LocalToWorld());
        m_inverseValid = true;
    }
    return m_worldToLocal;
}

Vec3 Transform::Position() const {
    return Vec3(LocalToWorld()[3]);
}

// Multiplies the local rotations up the chain, so scale never enters. It does not clean the
// transform: until LocalToWorld runs, each call walks the chain again.
Quat Transform::Rotation() const {
    if (m_rotationValid && !m_dirty) return m_worldRotation;
    Quat q = m_localRotation;
    for (const Transform* p = m_parent; p; p = p->m_parent)
        q = p->m_localRotation * q;
    // Kept only while clean: every ancestor is clean too, so any change
    // above reaches this transform through MarkDirty.
    if (!m_dirty) {
        m_worldRotation = q;
        m_rotationValid = true;
    }
    return q;
}

// Multiplies per axis and ignores rotation. Under a parent scaled (2, 1, 1), a child turned 90
// degrees about Z reports (2, 1, 1), though its own Y axis is the one stretched.
Vec3 Transform::LossyScale() const {
    Vec3 s = m_localScale;
    for (const Transform* p = m_parent; p; p = p->m_parent)
        s *= p->m_localScale;
    return s;
}

void Transform::SetPosition(const Vec3& p) {
    if (m_parent) {
        m_localPosition = Vec3(m_parent->WorldToLocal() * Vec4(p, 1.0f));
    } else {
        m_localPosition = p;
    }
    MarkDirty();
}

void Transform::SetRotation(const Quat& q) {
    if (m_parent) {
        // World rotation is parent * local, so the local one is inverse(parent) * q.
        m_localRotation = glm::normalize(glm::inverse(m_parent->Rotation()) * q);
    } else {
        m_localRotation = glm::normalize(q);
    }
    MarkDirty();
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
    return Vec3(LocalToWorld() * Vec4(p, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return Vec3(WorldToLocal() * Vec4(p, 1.0f));
}

// Undoes rotation only, so the length of d is kept whatever the scale.
Vec3 Transform::InverseTransformDirection(const Vec3& d) const {
    return glm::inverse(Rotation()) * d;
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount())
        throw EngineError("child index " + std::to_string(index) + " out of range on \"" + m_owner.Name() +
                          "\" with " + std::to_string(ChildCount()) + " children");
    return *m_children[static_cast<std::size_t>(index)];
}

// A transform without a parent gives 0, wherever it stands among the top objects.
int Transform::SiblingIndex() const {
    if (!m_parent) return 0;
    auto& siblings = m_parent->m_children;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return static_cast<int>(it - siblings.begin());
}

// Takes the first child with a matching name at each step and never backtracks: with two children
// "Arm", "Arm/Hand" searches only the first. Empty parts and "." are skipped, so an empty path
// gives this transform, while ".." is matched as an ordinary name.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty() || name == ".") continue;
        const Transform* next = nullptr;
        for (Transform* c : current->m_children) {
            if (c->m_owner.Name() == name) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->m_parent)
        t = t->m_parent;
    return t;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* p = this; p; p = p->m_parent)
        if (p == &ancestor) return true;
    return false;
}

// Keeps the order of the remaining siblings. The local pose and the dirty flag stay untouched, so
// the caller must see to both.
void Transform::DetachFromParent() {
    if (!m_parent) return;
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
    m_owner.Reparent(parent ? &parent->Object() : nullptr, keepWorldPose);
}

} // namespace eng
