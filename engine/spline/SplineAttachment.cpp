#include "engine/spline/SplineAttachment.h"

#include "engine/core/Transform.h"
#include "engine/spline/BezierSpline.h"

namespace eng {

void SplineAttachment::DeclareFields(FieldList<SplineAttachment>& f) {
    f.Add("spline", &SplineAttachment::spline);
    f.Add("t", &SplineAttachment::t);
    f.Add("rotationOffset", &SplineAttachment::rotationOffset);
}

void SplineAttachment::Apply() {
    const BezierSpline* target = spline.Get();
    if (!target) return;
    if (rotationOffset != m_offsetConverted) {
        m_offsetConverted = rotationOffset;
        m_offsetRotation = EulerToQuat(rotationOffset);
    }
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    target->PoseAt(t, position, rotation);
    Transform& transform = GetTransform();
    transform.SetPosition(position);
    transform.SetRotation(rotation * m_offsetRotation);
}

} // namespace eng
