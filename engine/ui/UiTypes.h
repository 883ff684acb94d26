#pragma once

namespace eng {

// Registers the UI components (eng::Canvas, eng::CanvasScaler,
// eng::RectTransform, eng::Image, eng::Text, eng::CanvasGroup,
// eng::Button) and the PNG loader that makes sprites of "*.png" assets.
void RegisterUiTypes();

} // namespace eng
