/*
 * Checks helpers that return a vector with one component replaced or shifted, in two and three
 * dimensions. Plain values are compared with ==, and then the untouched components are compared
 * bit by bit to show that they were copied and not computed.
 */
#include "input/VectorFluentExtensions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

namespace {

// Needed because == cannot judge these values: it calls -0.0f equal to 0.0f, and a NaN unequal
// even to itself.
std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// Components that an arithmetic copy could change: a negative zero and a
// NaN with a payload must come back bit for bit.
const float NegativeZero = -0.0f;
const float PayloadNaN = std::bit_cast<float>(0x7fc01234u);

TEST(VectorFluentExtensionsTest, TwoDimensionalReplaceAndShift) {
    EXPECT_EQ(VectorFluentExtensions::WithX(glm::vec2(1, 2), 5), glm::vec2(5, 2));
    EXPECT_EQ(VectorFluentExtensions::WithY(glm::vec2(1, 2), 5), glm::vec2(1, 5));
    EXPECT_EQ(VectorFluentExtensions::WithOffsetX(glm::vec2(1, 2), 0.5f), glm::vec2(1.5f, 2));
    EXPECT_EQ(VectorFluentExtensions::WithOffsetY(glm::vec2(1, 2), -2), glm::vec2(1, 0));

    const glm::vec2 v(NegativeZero, PayloadNaN);
    EXPECT_EQ(Bits(VectorFluentExtensions::WithOffsetX(v, 1).y), Bits(PayloadNaN));
    // Adding a zero offset to the untouched component would turn -0.0f into +0.0f, which this
    // comparison would notice.
    EXPECT_EQ(Bits(VectorFluentExtensions::WithY(v, 1).x), Bits(NegativeZero));
}

TEST(VectorFluentExtensionsTest, ThreeDimensionalReplaceAndShift) {
    using namespace VectorFluentExtensions;
    const glm::vec3 v(1, 2, 3);
    EXPECT_EQ(WithX(v, 7), glm::vec3(7, 2, 3));
    EXPECT_EQ(WithY(v, 7), glm::vec3(1, 7, 3));
    EXPECT_EQ(WithZ(v, 7), glm::vec3(1, 2, 7));
    EXPECT_EQ(WitOffsetX(v, 0.5f), glm::vec3(1.5f, 2, 3));
    EXPECT_EQ(WitOffsetY(v, -2), glm::vec3(1, 0, 3));
    EXPECT_EQ(WitOffsetZ(v, 0.5f), glm::vec3(1, 2, 3.5f));

    const glm::vec3 odd(NegativeZero, PayloadNaN, NegativeZero);
    const glm::vec3 shiftedX = WitOffsetX(odd, 1);
    EXPECT_EQ(Bits(shiftedX.y), Bits(PayloadNaN));
    EXPECT_EQ(Bits(shiftedX.z), Bits(NegativeZero));
    const glm::vec3 replacedY = WithY(odd, 1);
    EXPECT_EQ(Bits(replacedY.x), Bits(NegativeZero));
    EXPECT_EQ(Bits(replacedY.z), Bits(NegativeZero));
    // Shifting z must leave both x and y alone, so one call covers the negative zero and the NaN.
    const glm::vec3 shiftedZ = WitOffsetZ(odd, 1);
    EXPECT_EQ(Bits(shiftedZ.x), Bits(NegativeZero));
    EXPECT_EQ(Bits(shiftedZ.y), Bits(PayloadNaN));
}

} // namespace
