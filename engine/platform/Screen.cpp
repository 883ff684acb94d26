/*
 * Keeps one pixel size for the whole process, 1080 by 1920 until set; SetSize(0, 720) stores 1 by
 * 720.
 */
#include "engine/platform/Screen.h"

#include <algorithm>

namespace eng {

namespace {
glm::ivec2 g_size{1080, 1920};
}

int Screen::Width() {
    return g_size.x;
}
int Screen::Height() {
    return g_size.y;
}
glm::ivec2 Screen::Size() {
    return g_size;
}
void Screen::SetSize(int width, int height) {
    g_size = {std::max(width, 1), std::max(height, 1)};
}

} // namespace eng
