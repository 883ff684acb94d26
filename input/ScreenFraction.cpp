/*
 * Scales each axis through one helper, so a zero dimension on one axis leaves the other's fraction
 * intact.
 */
#include "input/ScreenFraction.h"

namespace Zu::Reactive::Input {

namespace {
float AxisFraction(float value, int dimension) {
    if (dimension <= 0) return 0.0f;
    // At width 1080, 540 gives 0.5; positions outside the screen are not clamped.
    return value / static_cast<float>(dimension);
}
} // namespace

glm::vec2 ScreenFraction(const glm::vec2& position, const glm::ivec2& screenSize) {
    return {AxisFraction(position.x, screenSize.x), AxisFraction(position.y, screenSize.y)};
}

} // namespace Zu::Reactive::Input
