#pragma once
// Registration of the spline module's component types for data files.

namespace eng {

// Registers "eng::BezierSpline" and "eng::SplineAttachment".
void RegisterSplineTypes();

} // namespace eng
