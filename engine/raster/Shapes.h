#pragma once
// Signed distance shapes in pixels (negative inside), and ways to combine
// them. Exact outside each primitive; unions and differences are exact
// enough for anti-aliased edges and outlines.

#include "engine/raster/Raster.h"

#include <vector>

namespace eng::raster {

[[nodiscard]] Shape Circle(glm::vec2 centre, float radius);
// A segment from `a` to `b` thickened by `radius`.
[[nodiscard]] Shape Capsule(glm::vec2 a, glm::vec2 b, float radius);
[[nodiscard]] Shape RoundedBox(glm::vec2 centre, glm::vec2 halfSize, float cornerRadius);
// A closed polygon (any winding).
[[nodiscard]] Shape Polygon(std::vector<glm::vec2> points);
// A star of `points` tips, tips at `outer` and notches at `inner` from the
// centre, the first tip straight up; corners rounded by `rounding`.
[[nodiscard]] Shape Star(glm::vec2 centre, float outer, float inner, int points, float rounding);
// A band of `width` along the edge of a shape.
[[nodiscard]] Shape Ring(glm::vec2 centre, float radius, float width);

[[nodiscard]] Shape Union(std::vector<Shape> shapes);
[[nodiscard]] Shape Subtract(Shape from, Shape cut);
[[nodiscard]] Shape Intersect(Shape a, Shape b);
// The band of `width` centred on the edge of `shape` (a stroke).
[[nodiscard]] Shape Outline(Shape shape, float width);
// Grown outwards by `amount` pixels (negative shrinks).
[[nodiscard]] Shape Grow(Shape shape, float amount);
[[nodiscard]] Shape Offset(Shape shape, glm::vec2 by);

// A vertical gradient from `top` at y0 to `bottom` at y1.
[[nodiscard]] Paint VerticalGradient(Rgba top, Rgba bottom, float y0, float y1);

} // namespace eng::raster
