#pragma once
// Replays a parsed input script as mouse button 0 and pointer position
// (the way a phone reports its first touch). Events of a frame are fed in
// that frame; events whose frame has passed are fed at the next call, so
// none is lost.

#include "engine/input/InputScript.h"
#include "engine/input/InputSource.h"

#include <glm/vec2.hpp>

#include <cstddef>
#include <vector>

namespace eng {

class ScriptedInput : public InputSource {
public:
    // `screenSize` turns the script's fractions into pixels.
    ScriptedInput(std::vector<PointerEvent> events, glm::ivec2 screenSize);

    void Feed(std::uint64_t frame, InputState& state) override;
    void SetScreenSize(glm::ivec2 size) { m_screenSize = size; }
    [[nodiscard]] bool Finished() const { return m_next >= m_events.size(); }

private:
    std::vector<PointerEvent> m_events;
    std::size_t m_next = 0;
    glm::ivec2 m_screenSize{1, 1};
};

} // namespace eng
