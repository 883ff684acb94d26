/*
 * Checks the arithmetic that places UI rectangles and scales a canvas, without an engine or a
 * screen. Tables feed one input per row to ComputeRectLayout or ScaleFactorFor and compare the
 * result with numbers worked out by hand. A separate test goes back and forth between the two
 * descriptions of a rectangle, by offsets and by anchored position with size delta, and requires
 * them to agree. Layout results are in the parent's coordinates, where y grows upwards and the
 * origin is the parent's pivot.
 */
#include "engine/ui/RectLayout.h"
#include "engine/ui/CanvasScaler.h"

#include <gtest/gtest.h>

namespace {

using eng::RectLayoutInput;
using eng::UiRect;

// Parent rectangle 200 x 100 with its pivot at the centre.
const UiRect kParent{{-100.0f, -50.0f}, {100.0f, 50.0f}};

// A row of input with the rectangle and pivot it must produce inside the 200 x 100 parent.
struct LayoutCase {
    const char* name;
    RectLayoutInput input;
    glm::vec2 min; // in the parent
    glm::vec2 max;
    glm::vec2 pivotPosition;
};

class RectLayoutTable : public ::testing::TestWithParam<LayoutCase> {};

// The size is the span between the anchors plus the size delta. The pivot sits at its fraction of
// that anchor span, moved by the anchored position, and the rectangle extends around it.
TEST_P(RectLayoutTable, PlacesTheRectangleInItsParent) {
    const LayoutCase& c = GetParam();
    const eng::RectLayoutResult r = eng::ComputeRectLayout(kParent, c.input);
    EXPECT_EQ(r.inParent.min, c.min);
    EXPECT_EQ(r.inParent.max, c.max);
    EXPECT_EQ(r.pivotPosition, c.pivotPosition);
    // The own-space rectangle is the same size with the pivot at the origin.
    EXPECT_EQ(r.local.Size(), r.inParent.Size());
    // Adding the pivot position takes a point from the rectangle's own space into the parent's.
    EXPECT_EQ(r.local.min + r.pivotPosition, r.inParent.min);
}

// In the moved row both anchors meet at (0, 0), so the pivot is at (30, -5), and a 40 x 20 size
// around its middle gives (10, -15) to (50, 5). In the stretched rows with a delta of (-20, -10)
// the size is 180 x 90: a central pivot splits the inset between the sides, while a pivot at (0,
// 0) keeps the lower left corner in place and takes it all from the top and right. The band's
// upper anchor is at -50 + 0.1 * 100 = -40.
INSTANTIATE_TEST_SUITE_P(Table, RectLayoutTable,
                         ::testing::Values(
                             // anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot
                             LayoutCase{"centred_point_anchor",
                                        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {0.5f, 0.5f}},
                                        {-20, -10},
                                        {20, 10},
                                        {0, 0}},
                             LayoutCase{"moved_by_anchored_position",
                                        {{0.5f, 0.5f}, {0.5f, 0.5f}, {30, -5}, {40, 20}, {0.5f, 0.5f}},
                                        {10, -15},
                                        {50, 5},
                                        {30, -5}},
                             LayoutCase{"bottom_left_anchor_and_pivot",
                                        {{0, 0}, {0, 0}, {10, 10}, {40, 20}, {0, 0}},
                                        {-90, -40},
                                        {-50, -20},
                                        {-90, -40}},
                             LayoutCase{"top_right_anchor_pivot_at_top_right",
                                        {{1, 1}, {1, 1}, {0, 0}, {40, 20}, {1, 1}},
                                        {60, 30},
                                        {100, 50},
                                        {100, 50}},
                             LayoutCase{"stretch_fills_parent",
                                        {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}},
                                        {-100, -50},
                                        {100, 50},
                                        {0, 0}},
                             LayoutCase{"stretch_with_negative_size_delta_insets",
                                        {{0, 0}, {1, 1}, {0, 0}, {-20, -10}, {0.5f, 0.5f}},
                                        {-90, -45},
                                        {90, 45},
                                        {0, 0}},
                             LayoutCase{"stretch_with_pivot_keeps_insets_on_pivot_side",
                                        {{0, 0}, {1, 1}, {0, 0}, {-20, -10}, {0, 0}},
                                        {-100, -50},
                                        {80, 40},
                                        {-100, -50}},
                             LayoutCase{"bottom_band_like_a_banner",
                                        {{0, 0}, {1, 0.1f}, {0, 0}, {0, 0}, {0.5f, 0}},
                                        {-100, -50},
                                        {100, -40},
                                        {0, -50}},
                             LayoutCase{"horizontal_stretch_fixed_height",
                                        {{0, 0.5f}, {1, 0.5f}, {0, 10}, {0, 30}, {0.5f, 0.5f}},
                                        {-100, -5},
                                        {100, 25},
                                        {0, 10}}),
                         [](const ::testing::TestParamInfo<LayoutCase>& p) {
                             // Becomes part of the test's name, so the row names must be unique
                             // and use only letters, digits and underscores.
                             return std::string(p.param.name);
                         });

TEST(RectLayout, OffsetsAndAnchoredPositionDescribeTheSameRectangle) {
    // Anchors, pivot and sizes differ between x and y, so mixing up the axes would show.
    RectLayoutInput in{{0.1f, 0.2f}, {0.7f, 0.9f}, {5, -3}, {-12, 8}, {0.25f, 0.75f}};
    // The lower offset is the anchored position minus pivot times size delta: x = 5 - 0.25 * -12 =
    // 8. The upper one adds the remaining part: x = 5 + 0.75 * -12 = -4.
    const glm::vec2 offMin = eng::OffsetMin(in);
    const glm::vec2 offMax = eng::OffsetMax(in);
    const eng::RectLayoutResult r = eng::ComputeRectLayout(kParent, in);
    // The offsets count from the anchor corners. The left anchor is at -100 + 0.1 * 200 = -80, so
    // the left edge is at -72.
    const glm::vec2 a0 = kParent.min + in.anchorMin * kParent.Size();
    const glm::vec2 a1 = kParent.min + in.anchorMax * kParent.Size();
    EXPECT_NEAR(r.inParent.min.x, (a0 + offMin).x, 1e-4f);
    EXPECT_NEAR(r.inParent.max.y, (a1 + offMax).y, 1e-4f);
    RectLayoutInput rebuilt = in;
    // Cleared so that the values compared below can only come from SetOffsets; the anchors and the
    // pivot stay, as the offsets mean nothing without them.
    rebuilt.anchoredPosition = {0, 0};
    rebuilt.sizeDelta = {0, 0};
    eng::SetOffsets(rebuilt, offMin, offMax);
    EXPECT_NEAR(rebuilt.anchoredPosition.x, in.anchoredPosition.x, 1e-4f);
    // The size delta is the difference of the offsets, here -1 - (-9) = 8 for y.
    EXPECT_NEAR(rebuilt.sizeDelta.y, in.sizeDelta.y, 1e-4f);
    // And the anchored position that puts the pivot back where it was.
    const glm::vec2 ap = eng::AnchoredPositionFor(kParent, in, r.pivotPosition);
    // The pivot is at (-45, 19.5) and its unmoved place between the anchors is (-50, 22.5), which
    // leaves (5, -3).
    EXPECT_NEAR(ap.x, in.anchoredPosition.x, 1e-4f);
    EXPECT_NEAR(ap.y, in.anchoredPosition.y, 1e-4f);
}

struct ScalerCase {
    const char* name;
    eng::UiScaleMode mode;
    glm::vec2 reference;
    // 0 follows the width, 1 the height, and values between blend the two.
    float match;
    glm::vec2 screen;
    float expected;
};

class CanvasScalerTable : public ::testing::TestWithParam<ScalerCase> {};

TEST_P(CanvasScalerTable, ScalesToTheScreen) {
    const ScalerCase& c = GetParam();
    // Used as a plain value: the factor depends only on these three settings and the size passed
    // in.
    eng::CanvasScaler scaler;
    scaler.uiScaleMode = c.mode;
    scaler.referenceResolution = c.reference;
    scaler.matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler.ScaleFactorFor(c.screen), c.expected, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CanvasScalerTable,
    ::testing::Values(
        ScalerCase{
            "constant_pixel_size", eng::UiScaleMode::ConstantPixelSize, {1080, 1920}, 0, {540, 960}, 1.0f},
        ScalerCase{"reference_screen",
                   eng::UiScaleMode::ScaleWithScreenSize,
                   {1080, 1920},
                   0.5f,
                   {1080, 1920},
                   1.0f},
        ScalerCase{
            "half_size_window", eng::UiScaleMode::ScaleWithScreenSize, {1080, 1920}, 0.5f, {540, 960}, 0.5f},
        ScalerCase{"tall_phone_match_width",
                   eng::UiScaleMode::ScaleWithScreenSize,
                   {1080, 1920},
                   0,
                   {1080, 2340},
                   1.0f},
        ScalerCase{"tall_phone_match_height",
                   eng::UiScaleMode::ScaleWithScreenSize,
                   {1080, 1920},
                   1,
                   {1080, 2340},
                   1.21875f},
        // Halfway on a log scale: twice as wide and half as tall cancel out.
        ScalerCase{"log_match", eng::UiScaleMode::ScaleWithScreenSize, {1080, 1920}, 0.5f, {2160, 960}, 1.0f},
        ScalerCase{"zero_reference_falls_back",
                   eng::UiScaleMode::ScaleWithScreenSize,
                   {0, 1920},
                   0.5f,
                   {540, 960},
                   1.0f}),
    [](const ::testing::TestParamInfo<ScalerCase>& p) { return std::string(p.param.name); });

} // namespace
