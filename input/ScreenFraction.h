#pragma once
// Pixel positions as fractions of the screen, each axis divided by its own
// dimension: (1, 1) is the top-right corner on any screen shape.

#include <glm/vec2.hpp>

namespace Zu::Reactive::Input {

// An axis whose dimension is not positive (a window minimised to nothing,
// a screen not yet sized) has no fraction to give and reads 0.
[[nodiscard]] glm::vec2 ScreenFraction(const glm::vec2& position, const glm::ivec2& screenSize);

} // namespace Zu::Reactive::Input
