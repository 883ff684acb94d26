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
    Transform& transform = GetTransform();
    transform.SetPosition(target->PositionAt(t));
    transform.SetRotation(target->RotationAt(t) * EulerToQuat(rotationOffset));
}

} // namespace eng
