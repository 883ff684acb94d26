/*
 * Turns one frame's polled state into script lines, comparing the pointer with the position kept
 * from the previous Capture to detect movement.
 */
#include "engine/input/InputRecorder.h"

#include "engine/input/InputState.h"

#include <algorithm>

namespace eng {

void InputRecorder::Capture(std::uint64_t frame, const InputState& state, glm::ivec2 screenSize,
                            std::string& out) {
    const glm::vec2 pos = state.MousePosition();
    // A size of 0 counts as 1, which keeps the divisions below defined.
    const float w = static_cast<float>(std::max(screenSize.x, 1));
    const float h = static_cast<float>(std::max(screenSize.y, 1));
    PointerEvent e;
    e.frame = frame;
    e.x = pos.x / w;
    e.y = pos.y / h;
    const bool moved = pos != m_lastPosition;
    // A press line carries its position, so a move in the same frame needs no line of its own.
    if (state.GetMouseButtonDown(0)) {
        e.action = PointerAction::Down;
        out += FormatPointerEvent(e);
    } else if (moved) {
        e.action = PointerAction::Move;
        out += FormatPointerEvent(e);
    }
    if (state.GetMouseButtonUp(0)) {
        e.action = PointerAction::Up;
        out += FormatPointerEvent(e);
    }
    m_lastPosition = pos;
}

} // namespace eng
