/*
 * Feeds script events into the input state by moving a cursor through a list that must already be
 * sorted by frame, as the parser leaves it.
 */
#include "engine/input/ScriptedInput.h"

#include "engine/input/InputState.h"

#include <utility>

namespace eng {

ScriptedInput::ScriptedInput(std::vector<PointerEvent> events, glm::ivec2 screenSize)
    : m_events(std::move(events)), m_screenSize(screenSize) {}

void ScriptedInput::Feed(std::uint64_t frame, InputState& state) {
    while (m_next < m_events.size() && m_events[m_next].frame <= frame) {
        const PointerEvent& e = m_events[m_next++];
        // Uses the screen size at the time of feeding: x 0.25 on a width of 1080 gives pixel 270.
        const glm::vec2 position{e.x * static_cast<float>(m_screenSize.x),
                                 e.y * static_cast<float>(m_screenSize.y)};
        switch (e.action) {
        case PointerAction::Down:
            state.OnMouseButton(0, true, position);
            break;
        case PointerAction::Up:
            state.OnMouseButton(0, false, position);
            break;
        case PointerAction::Move:
            state.OnMouseMove(position);
            break;
        }
    }
}

} // namespace eng
