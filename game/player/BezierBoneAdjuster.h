#pragma once
// Game::BezierBoneAdjuster: keeps a spline's control points on animated
// bones. Every frame, after the animation has posed the bones, control
// point i takes the world position of bones[i] (in the spline's own
// space). With no bones, or a number of bones that differs from the
// spline's number of points, the spline is left alone.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

#include <vector>

namespace eng {
class BezierSpline;
}

namespace Game {

class BezierBoneAdjuster : public eng::Component {
public:
    // After the animators (-100), before the leg chain reads the splines.
    static constexpr int UpdateOrder = -50;

    BezierBoneAdjuster() { SetUpdateOrder(UpdateOrder); }

    eng::Ref<eng::BezierSpline> spline;
    std::vector<eng::Ref<eng::SceneObject>> bones;

    void Update() override { Adjust(); }
    // Moves the control points now.
    void Adjust();

    static void DeclareFields(eng::FieldList<BezierBoneAdjuster>& f);
};

} // namespace Game
