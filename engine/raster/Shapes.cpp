/*
 * Builds shapes as closures that return a signed distance for a point. Primitives measure geometry
 * directly, while the combining functions take ownership of other shapes and alter or compare
 * their distances, so they nest freely. Nothing is computed until a caller evaluates the result,
 * once per point, and each nested shape runs again for that point.
 */
#include "engine/raster/Shapes.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace eng::raster {

Shape Circle(glm::vec2 centre, float radius) {
    return [=](glm::vec2 p) { return glm::length(p - centre) - radius; };
}

Shape Capsule(glm::vec2 a, glm::vec2 b, float radius) {
    return [=](glm::vec2 p) {
        const glm::vec2 pa = p - a;
        const glm::vec2 ba = b - a;
        const float len2 = glm::dot(ba, ba);
        // Position of the nearest point along the segment, held between its ends, which makes the
        // caps round. For a = (0, 0), b = (10, 0), radius 2 and p = (4, 5), h is 0.4 and the
        // distance 5 - 2 = 3. When both ends coincide, h is 0 and the shape is a circle.
        const float h = len2 > 0.0f ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
        return glm::length(pa - ba * h) - radius;
    };
}

Shape RoundedBox(glm::vec2 centre, glm::vec2 halfSize, float cornerRadius) {
    return [=](glm::vec2 p) {
        // Measures from an inner box shrunk by the corner radius. With half size (10, 5), radius 2
        // and a point 13 right of the centre, q is (5, -3): 5 + 0 - 2 = 3 pixels outside. At the
        // centre q is (-8, -3), giving 0 - 3 - 2 = -5. The radius should not exceed the smaller
        // half side; Raster's rectangle calls cap it.
        const glm::vec2 q = glm::abs(p - centre) - halfSize + glm::vec2(cornerRadius);
        return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - cornerRadius;
    };
}

Shape Polygon(std::vector<glm::vec2> points) {
    return [pts = std::move(points)](glm::vec2 p) {
        // Fewer than three points enclose nothing; the huge distance gives zero coverage
        // everywhere.
        if (pts.size() < 3) return std::numeric_limits<float>::max();
        float d = glm::dot(p - pts[0], p - pts[0]);
        float sign = 1.0f;
        // j trails i and starts at the last point, so the closing edge is included. Distances stay
        // squared until the single root at the end.
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i, ++i) {
            const glm::vec2 e = pts[j] - pts[i];
            const glm::vec2 w = p - pts[i];
            const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
            d = std::min(d, glm::dot(b, b));
            // Crossing count of a ray, for inside or outside.
            const bool c1 = p.y >= pts[i].y;
            const bool c2 = p.y < pts[j].y;
            const bool c3 = e.x * w.y > e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
        }
        return sign * std::sqrt(d);
    };
}

Shape Star(glm::vec2 centre, float outer, float inner, int points, float rounding) {
    std::vector<glm::vec2> corners;
    const int n = std::max(points, 2);
    // Shrunk by the rounding, then grown back: rounded tips and notches.
    const float ro = outer - rounding;
    const float ri = inner - rounding;
    for (int i = 0; i < n * 2; ++i) {
        // Corners alternate tip and notch, pi / n apart: 5 points give 10 corners at 36 degree
        // steps. Since y runs down, subtracting the cosine puts corner 0 on top.
        const float angle = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(n);
        const float r = (i % 2 == 0) ? ro : ri;
        corners.emplace_back(centre.x + r * std::sin(angle), centre.y - r * std::cos(angle));
    }
    return Grow(Polygon(std::move(corners)), rounding);
}

Shape Ring(glm::vec2 centre, float radius, float width) {
    return [=](glm::vec2 p) { return std::abs(glm::length(p - centre) - radius) - width * 0.5f; };
}

Shape Union(std::vector<Shape> shapes) {
    return [s = std::move(shapes)](glm::vec2 p) {
        // An empty list keeps this start value and paints nothing.
        float d = std::numeric_limits<float>::max();
        for (const Shape& shape : s)
            d = std::min(d, shape(p));
        return d;
    };
}

Shape Subtract(Shape from, Shape cut) {
    // Inside needs to be inside `from` and outside `cut`: distances -5 and -2 give max(-5, 2) = 2,
    // outside.
    return [from = std::move(from), cut = std::move(cut)](glm::vec2 p) { return std::max(from(p), -cut(p)); };
}

Shape Intersect(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](glm::vec2 p) { return std::max(a(p), b(p)); };
}

Shape Outline(Shape shape, float width) {
    // With width 4, a point 1 pixel inside the edge gives 1 - 2 = -1, in the band; one 3 pixels
    // outside gives 1.
    return [shape = std::move(shape), half = width * 0.5f](glm::vec2 p) { return std::abs(shape(p)) - half; };
}

Shape Grow(Shape shape, float amount) {
    return [shape = std::move(shape), amount](glm::vec2 p) { return shape(p) - amount; };
}

Shape Offset(Shape shape, glm::vec2 by) {
    // Moving the shape by `by` is the same as moving the point back by it.
    return [shape = std::move(shape), by](glm::vec2 p) { return shape(p - by); };
}

Paint VerticalGradient(Rgba top, Rgba bottom, float y0, float y1) {
    return [=](glm::vec2 p) {
        // From y0 = 10 to y1 = 30, y = 15 gives t = 0.25. Equal ends would divide by zero, so they
        // give `top` everywhere.
        const float t = y1 != y0 ? std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f) : 0.0f;
        return glm::mix(top, bottom, t);
    };
}

} // namespace eng::raster
