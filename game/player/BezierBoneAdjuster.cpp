/*
 * Once per update this reads where the animated bones stand in the world and writes those places
 * into the spline as local control points.
 */
#include "game/player/BezierBoneAdjuster.h"

#include "engine/core/Transform.h"
#include "engine/spline/BezierSpline.h"

namespace Game {

void BezierBoneAdjuster::DeclareFields(eng::FieldList<BezierBoneAdjuster>& f) {
    f.Add("spline", &BezierBoneAdjuster::spline);
    f.Add("bones", &BezierBoneAdjuster::bones);
}

void BezierBoneAdjuster::Adjust() {
    eng::BezierSpline* target = spline.Get();
    // Checking the counts first lets `i` index both lists, so a mismatch moves no point instead of
    // some of them.
    if (!target || bones.empty() || target->ControlPointCount() != static_cast<int>(bones.size())) return;
    const eng::Transform& space = target->GetTransform();
    for (std::size_t i = 0; i < bones.size(); ++i) {
        // A bone that is gone leaves its point where it was.
        if (eng::SceneObject* bone = bones[i].Get())
            target->SetControlPoint(static_cast<int>(i),
                                    space.InverseTransformPoint(bone->GetTransform().Position()));
    }
}

} // namespace Game
