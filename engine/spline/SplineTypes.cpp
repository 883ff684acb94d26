/*
 * Ties both spline component classes to the name strings data files use, so the strings must
 * outlive class renames.
 */
#include "engine/spline/SplineTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/spline/BezierSpline.h"
#include "engine/spline/SplineAttachment.h"

namespace eng {

void RegisterSplineTypes() {
    TypeRegistry::RegisterComponent<BezierSpline>("eng::BezierSpline");
    TypeRegistry::RegisterComponent<SplineAttachment>("eng::SplineAttachment");
}

} // namespace eng
