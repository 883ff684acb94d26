#pragma once
// How a canvas's units map to screen pixels: one to one (times
// scaleFactor), or scaled so that a layout made for referenceResolution
// fits the screen, matching its width (match 0), its height (match 1) or
// between the two (on a logarithmic scale, so 0.5 treats a doubled width
// and a halved height alike).

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

#include <glm/vec2.hpp>

namespace eng {

enum class UiScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class CanvasScaler : public Component {
public:
    UiScaleMode uiScaleMode = UiScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;

    // Screen pixels per canvas unit for a screen of `screenSize` pixels;
    // always positive and finite.
    [[nodiscard]] float ScaleFactorFor(glm::vec2 screenSize) const;

    static void DeclareFields(FieldList<CanvasScaler>& f);
};

} // namespace eng
