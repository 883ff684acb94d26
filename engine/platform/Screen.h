#pragma once
// The size of the screen the game sees, in pixels: the window's drawable
// size, or the headless run's chosen size. The host keeps it current.

#include <glm/vec2.hpp>

namespace eng {

class Screen {
public:
    [[nodiscard]] static int Width();
    [[nodiscard]] static int Height();
    [[nodiscard]] static glm::ivec2 Size();
    // Sizes below one pixel are stored as one.
    static void SetSize(int width, int height);
};

} // namespace eng
