/*
 * Turns anchors, pivot, size and position into rectangles, and back again. It holds no state:
 * ComputeRectLayout goes from input to rectangle, while the other functions solve the same
 * equations for a wanted pivot place or wanted offsets.
 */
#include "engine/ui/RectLayout.h"

namespace eng {

namespace {
glm::vec2 AnchorPoint(const UiRect& parent, const glm::vec2& anchor) {
    return parent.min + anchor * parent.Size();
}
} // namespace

RectLayoutResult ComputeRectLayout(const UiRect& parent, const RectLayoutInput& in) {
    const glm::vec2 a0 = AnchorPoint(parent, in.anchorMin);
    const glm::vec2 a1 = AnchorPoint(parent, in.anchorMax);
    // With a parent from -100 to 100, anchors 0 and 1, sizeDelta -20 and a centred pivot, the size
    // is 200 - 20 = 180, so inParent runs from -90 to 90.
    const glm::vec2 size = (a1 - a0) + in.sizeDelta;
    RectLayoutResult r;
    r.pivotPosition = a0 + (a1 - a0) * in.pivot + in.anchoredPosition;
    r.inParent.min = r.pivotPosition - size * in.pivot;
    r.inParent.max = r.inParent.min + size;
    r.local.min = -size * in.pivot;
    r.local.max = r.local.min + size;
    return r;
}

glm::vec2 AnchoredPositionFor(const UiRect& parent, const RectLayoutInput& in,
                              const glm::vec2& pivotPosition) {
    const glm::vec2 a0 = AnchorPoint(parent, in.anchorMin);
    const glm::vec2 a1 = AnchorPoint(parent, in.anchorMax);
    return pivotPosition - (a0 + (a1 - a0) * in.pivot);
}

// min = a0 + ap - sd * p with the anchored span left out, since offsets
// are measured from the anchors: offsetMin = ap - sd * p,
// offsetMax = ap + sd * (1 - p).
glm::vec2 OffsetMin(const RectLayoutInput& in) {
    return in.anchoredPosition - in.sizeDelta * in.pivot;
}

glm::vec2 OffsetMax(const RectLayoutInput& in) {
    return in.anchoredPosition + in.sizeDelta * (glm::vec2(1.0f) - in.pivot);
}

void SetOffsets(RectLayoutInput& in, const glm::vec2& offsetMin, const glm::vec2& offsetMax) {
    // sizeDelta has to be set first, as the next line reads it.
    in.sizeDelta = offsetMax - offsetMin;
    in.anchoredPosition = offsetMin + in.sizeDelta * in.pivot;
}

} // namespace eng
