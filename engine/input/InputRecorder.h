#pragma once
// Writes the pointer of each frame in the input script format (see
// InputScript.h): a line for a press, a release and each move of the
// pointer, so that replaying the lines rebuilds the same frames.

#include "engine/input/InputScript.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>

namespace eng {

class InputState;

class InputRecorder {
public:
    // Appends the lines for frame `frame` (after the frame's poll) to `out`.
    void Capture(std::uint64_t frame, const InputState& state, glm::ivec2 screenSize, std::string& out);

private:
    // A replay starts with the pointer at the origin, like InputState.
    glm::vec2 m_lastPosition{0.0f};
};

} // namespace eng
