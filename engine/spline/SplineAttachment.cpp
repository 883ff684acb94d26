#include "engine/spline/SplineAttachment.h"

#include "engine/core/Transform.h"
#include "engine/spline/BezierSpline.h"

#include <memory>
#include <utility>

namespace eng {

void SplineAttachment::DeclareFields(FieldList<SplineAttachment>& f) {
    f.Add("spline", &SplineAttachment::spline);
    f.Add("t", &SplineAttachment::t);
    f.Add("rotationOffset", &SplineAttachment::rotationOffset);
}

void SplineAttachment::UpdateOffsetRotation() {
    if (rotationOffset != m_offsetConverted) {
        m_offsetConverted = rotationOffset;
        m_offsetRotation = EulerToQuat(rotationOffset);
    }
}

void SplineAttachment::Apply() {
    const BezierSpline* target = spline.Get();
    if (!target) return;
    UpdateOffsetRotation();
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    target->PoseAt(t, position, rotation, m_sampleHint);
    Transform& transform = GetTransform();
    transform.SetPosition(position);
    transform.SetRotation(rotation * m_offsetRotation);
}

} // namespace eng

namespace eng {

namespace {

bool SameTarget(const std::weak_ptr<BezierSpline>& a, const std::weak_ptr<BezierSpline>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

} // namespace

void SplineAttachment::PlaceAll(std::span<SplineAttachment* const> attachments) {
    // The splines of the last two attachments (a leg's pieces alternate
    // between two) and the parent each was prepared for: the attachments'
    // Refs need no lock, and placing a piece moves neither a spline nor a
    // parent, so one preparation holds for the whole pass.
    struct Seen {
        const std::weak_ptr<BezierSpline>* ref = nullptr;
        const BezierSpline* spline = nullptr;
        const Transform* parent = nullptr;
        bool prepared = false; // false: degenerate, placed by Apply
    } seen[2];
    for (SplineAttachment* a : attachments) {
        if (!a || !a->IsAlive() || !a->IsActiveAndEnabled()) continue;
        const std::weak_ptr<BezierSpline>& ref = a->spline.Weak();
        Transform& transform = a->GetTransform();
        const Transform* parent = transform.Parent();
        if (seen[1].ref && SameTarget(ref, *seen[1].ref) && !(seen[0].ref && SameTarget(ref, *seen[0].ref)))
            std::swap(seen[0], seen[1]);
        if (!seen[0].ref || !SameTarget(ref, *seen[0].ref)) {
            const BezierSpline* target = a->spline.Get();
            if (!target) continue;
            seen[1] = seen[0];
            seen[0] = {&ref, target, parent, target->PrepareLocalPoses(parent)};
        } else if (seen[0].parent != parent) {
            seen[0].parent = parent;
            seen[0].prepared = seen[0].spline->PrepareLocalPoses(parent);
        }
        if (!seen[0].prepared) {
            a->Apply();
            continue;
        }
        a->UpdateOffsetRotation();
        Vec3 position{0.0f};
        Quat rotation{1, 0, 0, 0};
        seen[0].spline->LocalPoseAt(a->t, a->m_offsetRotation, a->m_sampleHint, position, rotation);
        transform.SetLocalPosition(position);
        transform.SetLocalRotation(rotation);
    }
}

} // namespace eng
