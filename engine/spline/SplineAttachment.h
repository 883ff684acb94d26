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
//
// Many attachments owned by one component (the pieces of a long leg) can be
// placed by their owner in one pass instead: with placeEachFrame false,
// LateUpdate leaves the object alone and the owner calls PlaceAll in its own
// LateUpdate. PlaceAll places to within float rounding of Apply.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Ref.h"

#include <span>

namespace eng {

class BezierSpline;

class SplineAttachment : public Component {
public:
    Ref<BezierSpline> spline;
    float t = 0;
    Vec3 rotationOffset{0, 0, 0};
    // False: the owner places the object (PlaceAll), LateUpdate does not.
    bool placeEachFrame = true;

    void LateUpdate() override {
        if (placeEachFrame) Apply();
    }
    // Places the object now; does nothing without a live spline.
    void Apply();
    // Places each live, active and enabled attachment of `attachments` (null
    // entries are skipped): the curve is carried into the space of the
    // attachments' parent once per spline and frame, not once per attachment.
    static void PlaceAll(std::span<SplineAttachment* const> attachments);

    static void DeclareFields(FieldList<SplineAttachment>& f);

private:
    // Converts rotationOffset when it changed.
    void UpdateOffsetRotation();

    // rotationOffset as a rotation, kept until the offset changes.
    Vec3 m_offsetConverted{0, 0, 0};
    Quat m_offsetRotation{1, 0, 0, 0};
    // Where the spline's arc-length table placed it last time.
    int m_sampleHint = -1;
};

} // namespace eng
