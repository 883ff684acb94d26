// The exact box test that decides trigger contacts.

#include "engine/physics/OrientedBox.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

using namespace eng;

namespace {

OrientedBox Box(Vec3 center, Vec3 half, Vec3 eulerDegrees = Vec3(0.0f)) {
    OrientedBox box;
    box.center = center;
    box.halfExtents = half;
    box.axes = glm::mat3_cast(EulerToQuat(eulerDegrees));
    return box;
}

struct OverlapCase {
    const char* what;
    OrientedBox a;
    OrientedBox b;
    bool overlap;
};

TEST(BoxesOverlap, Table) {
    const Vec3 unit(0.5f);
    const float diagonal = 0.5f * std::sqrt(2.0f); // half diagonal of a unit square
    const OverlapCase cases[] = {
        {"same place", Box({0, 0, 0}, unit), Box({0, 0, 0}, unit), true},
        {"faces overlap", Box({0, 0, 0}, unit), Box({0.9f, 0, 0}, unit), true},
        {"faces touch", Box({0, 0, 0}, unit), Box({1.0f, 0, 0}, unit), true},
        {"small gap", Box({0, 0, 0}, unit), Box({1.001f, 0, 0}, unit), false},
        {"apart on z only", Box({0, 0, 0}, unit), Box({0.2f, 0.2f, 1.2f}, unit), false},
        {"one inside the other", Box({0, 0, 0}, Vec3(5.0f)), Box({1, 2, 3}, Vec3(0.1f)), true},
        // A box turned 45 degrees about y reaches diagonal / 2 further along x.
        {"turned corner reaches", Box({0, 0, 0}, unit),
         Box({0.5f + diagonal - 0.01f, 0, 0}, unit, {0, 45, 0}), true},
        {"turned corner falls short", Box({0, 0, 0}, unit),
         Box({0.5f + diagonal + 0.01f, 0, 0}, unit, {0, 45, 0}), false},
        // A turned about z shows an edge along z on top; B turned about x
        // shows an edge along x below. Only the axis across both edges (y)
        // can separate them.
        {"crossed edges apart", Box({0, 0, 0}, unit, {0, 0, 45}),
         Box({0, 2 * diagonal + 0.01f, 0}, unit, {45, 0, 0}), false},
        {"crossed edges meet", Box({0, 0, 0}, unit, {0, 0, 45}),
         Box({0, 2 * diagonal - 0.01f, 0}, unit, {45, 0, 0}), true},
        {"thin slabs cross", Box({0, 0, 0}, {2, 0.01f, 0.01f}), Box({0, 0, 0}, {0.01f, 0.01f, 2}), true},
    };
    for (const OverlapCase& c : cases) {
        EXPECT_EQ(BoxesOverlap(c.a, c.b), c.overlap) << c.what;
        EXPECT_EQ(BoxesOverlap(c.b, c.a), c.overlap) << c.what << " (swapped)";
    }
}

} // namespace
