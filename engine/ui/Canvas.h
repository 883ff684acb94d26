#pragma once
// A screen-space overlay: the UI elements below this object are drawn over
// the 3D scene, canvases in ascending sorting order (ties in the order
// they were enabled). The canvas covers the screen; with a CanvasScaler on
// the same object its units are scaled to the screen.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/RectLayout.h"

namespace eng {

class Canvas : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    int sortingOrder = 0;

    // Canvas units per screen pixel are 1 / ScaleFactor.
    [[nodiscard]] float ScaleFactor() const { return m_scaleFactor; }
    // The canvas rectangle in its own units, centred on its origin.
    [[nodiscard]] const UiRect& Rect() const { return m_rect; }
    // Places the canvas over a screen of `screenSize` pixels.
    void FitScreen(glm::vec2 screenSize);

    static void DeclareFields(FieldList<Canvas>& f);

private:
    float m_scaleFactor = 1.0f;
    UiRect m_rect;
    bool m_registered = false;
};

} // namespace eng
