#pragma once
// Where a frame's input events come from: the window's SDL events, or a
// script in headless runs.

#include <cstdint>

namespace eng {

class InputState;

class InputSource {
public:
    virtual ~InputSource() = default;
    // Feeds the events of frame `frame` into `state` (after its BeginFrame).
    virtual void Feed(std::uint64_t frame, InputState& state) = 0;
};

} // namespace eng
