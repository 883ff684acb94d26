#pragma once
// Expectations on points in space.

#include "engine/core/MathUtil.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <string>

namespace test_support {

// `actual` lies within `tolerance` of `expected` (by distance).
inline void ExpectNear(const eng::Vec3& actual, const eng::Vec3& expected, float tolerance,
                       const std::string& what = "") {
    EXPECT_NEAR(glm::length(actual - expected), 0.0f, tolerance)
        << what << " (" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

} // namespace test_support
