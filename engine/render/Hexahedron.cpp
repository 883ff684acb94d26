#include "engine/render/Hexahedron.h"

#include <glm/geometric.hpp>

namespace eng {

namespace {

// A face's plane as (inward normal, offset): inside where dot(n, p) >= d.
struct FacePlane {
    glm::vec3 normal{0.0f};
    float offset = 0.0f;
};

// Points this close outside a plane (in world units) still count as inside:
// corners that lie on a face of the other solid are kept.
constexpr float kOnFace = 1e-4f;

void FacePlanes(const Hexahedron& h, FacePlane (&planes)[6]) {
    glm::vec3 centre{0.0f};
    for (const glm::vec3& c : h.corners)
        centre += c;
    centre /= 8.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const int i = 1 << ((axis + 1) % 3);
        const int j = 1 << ((axis + 2) % 3);
        for (int side = 0; side < 2; ++side) {
            const int base = side << axis;
            const glm::vec3& p = h.corners[base];
            glm::vec3 n = glm::cross(h.corners[base | i] - p, h.corners[base | j] - p);
            // A face whose first corners meet (a frustum's apex): its other corners.
            if (glm::dot(n, n) < 1e-12f)
                n = glm::cross(h.corners[base | i | j] - h.corners[base | i],
                               h.corners[base | j] - h.corners[base | i]);
            if (glm::dot(n, centre - p) < 0.0f) n = -n;
            const float length = glm::length(n);
            if (length > 0.0f) n /= length;
            planes[axis * 2 + side] = FacePlane{n, glm::dot(n, p)};
        }
    }
}

bool Inside(const FacePlane (&planes)[6], const glm::vec3& p) {
    for (const FacePlane& plane : planes) {
        if (glm::dot(plane.normal, p) < plane.offset - kOnFace) return false;
    }
    return true;
}

// Adds the corners of `a` inside `b` and where the edges of `a` cross the
// faces of `b` (and lie inside `b`).
int AddCornersOf(const Hexahedron& a, const FacePlane (&bPlanes)[6], glm::vec3* out) {
    int n = 0;
    for (const glm::vec3& c : a.corners) {
        if (Inside(bPlanes, c)) out[n++] = c;
    }
    for (int from = 0; from < 8; ++from) {
        for (int axis = 0; axis < 3; ++axis) {
            const int to = from | (1 << axis);
            if (to == from) continue;
            const glm::vec3& p = a.corners[from];
            const glm::vec3 edge = a.corners[to] - p;
            for (const FacePlane& plane : bPlanes) {
                const float along = glm::dot(plane.normal, edge);
                if (along == 0.0f) continue;
                const float t = (plane.offset - glm::dot(plane.normal, p)) / along;
                if (t < 0.0f || t > 1.0f) continue;
                const glm::vec3 crossing = p + edge * t;
                if (Inside(bPlanes, crossing)) out[n++] = crossing;
            }
        }
    }
    return n;
}

} // namespace

Hexahedron Hexahedron::FromBounds(const Bounds& bounds) {
    Hexahedron h;
    const glm::vec3 lo = bounds.Min();
    const glm::vec3 hi = bounds.Max();
    for (int i = 0; i < 8; ++i)
        h.corners[i] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    return h;
}

int OverlapCorners(const Hexahedron& a, const Hexahedron& b, glm::vec3 (&out)[kMaxOverlapCorners]) {
    FacePlane aPlanes[6];
    FacePlane bPlanes[6];
    FacePlanes(a, aPlanes);
    FacePlanes(b, bPlanes);
    int n = AddCornersOf(a, bPlanes, out);
    n += AddCornersOf(b, aPlanes, out + n);
    return n;
}

} // namespace eng
