#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace eng {

void CanvasScaler::DeclareFields(FieldList<CanvasScaler>& f) {
    f.Add("uiScaleMode", &CanvasScaler::uiScaleMode);
    f.Add("scaleFactor", &CanvasScaler::scaleFactor);
    f.Add("referenceResolution", &CanvasScaler::referenceResolution);
    f.Add("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

float CanvasScaler::ScaleFactorFor(glm::vec2 screenSize) const {
    float factor = scaleFactor;
    if (uiScaleMode == UiScaleMode::ScaleWithScreenSize) {
        // A zero or negative reference size would divide by zero; such a
        // scaler leaves the canvas at one unit per pixel.
        if (referenceResolution.x > 0.0f && referenceResolution.y > 0.0f && screenSize.x > 0.0f &&
            screenSize.y > 0.0f) {
            const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            const float logW = std::log2(screenSize.x / referenceResolution.x);
            const float logH = std::log2(screenSize.y / referenceResolution.y);
            factor = std::exp2(logW + (logH - logW) * match);
        } else {
            factor = 1.0f;
        }
    }
    if (!(factor > 1e-4f) || !std::isfinite(factor)) factor = 1.0f;
    return factor;
}

} // namespace eng
