/*
 * Keeps a UI element's rectangle and its transform in step. Layout compares the transform with the
 * position it wrote last time, takes over an outside move, then computes and stores the new
 * rectangle. SetSize relies on the parent rectangle that Layout stored.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Transform.h"

namespace eng {

void RectTransform::DeclareFields(FieldList<RectTransform>& f) {
    f.Add("anchorMin", &RectTransform::anchorMin);
    f.Add("anchorMax", &RectTransform::anchorMax);
    f.Add("anchoredPosition", &RectTransform::anchoredPosition);
    f.Add("sizeDelta", &RectTransform::sizeDelta);
    f.Add("pivot", &RectTransform::pivot);
}

void RectTransform::SetOffsets(const glm::vec2& offsetMin, const glm::vec2& offsetMax) {
    RectLayoutInput in = Input();
    eng::SetOffsets(in, offsetMin, offsetMax);
    anchoredPosition = in.anchoredPosition;
    sizeDelta = in.sizeDelta;
}

void RectTransform::SetSize(const glm::vec2& size) {
    // A width of 50 with anchors 0 and 1 in a parent 200 wide needs sizeDelta 50 - 200 = -150.
    sizeDelta = size - (anchorMax - anchorMin) * m_parentRect.Size();
}

namespace {
bool SameRect(const UiRect& a, const UiRect& b) {
    return a.min == b.min && a.max == b.max;
}
bool SameInput(const RectLayoutInput& a, const RectLayoutInput& b) {
    return a.anchorMin == b.anchorMin && a.anchorMax == b.anchorMax &&
           a.anchoredPosition == b.anchoredPosition && a.sizeDelta == b.sizeDelta && a.pivot == b.pivot;
}
} // namespace

void RectTransform::Layout(const UiRect& parent) {
    Transform& t = GetTransform();
    const Vec3 current = t.LocalPosition();
    const RectLayoutInput input = Input();
    // Unchanged since the last layout (the usual frame): the rectangle and
    // the written position stand. A NaN anywhere compares unequal and lays out.
    if (m_hasWritten && current == m_written && SameRect(parent, m_parentRect) && SameInput(input, m_laidOut))
        return;
    // On the first layout nothing has been written yet, so the fields decide the place. Later a
    // moved transform wins, even over an anchoredPosition changed in the same frame.
    if (m_hasWritten && current != m_written) {
        anchoredPosition = AnchoredPositionFor(parent, Input(), glm::vec2(current.x, current.y));
    }
    m_parentRect = parent;
    const RectLayoutResult r = ComputeRectLayout(parent, Input());
    m_rect = r.local;
    const Vec3 next{r.pivotPosition.x, r.pivotPosition.y, current.z};
    if (next != current) t.SetLocalPosition(next);
    m_written = next;
    // Input() is read again because anchoredPosition may have changed above; storing the earlier
    // copy would force another layout next time.
    m_laidOut = Input();
    m_hasWritten = true;
}

} // namespace eng
