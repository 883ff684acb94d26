#pragma once
// Places its object on a spline: at normalised length `t`, turned the way
// the spline runs there (BezierSpline::RotationAt) and then by
// `rotationOffset` (Euler degrees, in the object's own axes). It writes the
// object's world position and rotation, never its scale.
//
// It places the object in LateUpdate, after every Update, the routines and
// the tweens of the frame, so that a `t` set or a control point moved in
// Update is shown the same frame. Disabled (or without a live spline) it
// leaves the object alone. Apply() places it at once.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"

namespace eng {

class BezierSpline;

class SplineAttachment : public Component {
public:
    Ref<BezierSpline> spline;
    float t = 0;
    Vec3 rotationOffset{0, 0, 0};

    void LateUpdate() override { Apply(); }
    // Places the object now; does nothing without a live spline.
    void Apply();

    static void DeclareFields(FieldList<SplineAttachment>& f);

private:
    // rotationOffset as a rotation, kept until the offset changes.
    Vec3 m_offsetConverted{0, 0, 0};
    Quat m_offsetRotation{1, 0, 0, 0};
};

} // namespace eng
