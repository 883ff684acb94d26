#pragma once
// Polls input at the start of every frame: clears last frame's flags and
// feeds the frame's events from the current source (the window's events,
// or a script in headless runs). The Input facade reads its state.

#include "engine/core/System.h"
#include "engine/input/InputState.h"

#include <cstdint>
#include <memory>

namespace eng {

class InputSource;

class InputSystem : public System {
public:
    InputSystem();
    ~InputSystem() override;

    // Input polling comes first in the frame.
    [[nodiscard]] int Priority() const override { return -1000; }
    void PollInput() override;

    // The source of events from now on (null: no input).
    void SetSource(std::shared_ptr<InputSource> source) { m_source = std::move(source); }
    [[nodiscard]] InputState& State() { return m_state; }
    [[nodiscard]] const InputState& State() const { return m_state; }

    // The system the Input facade reads; null when none exists.
    [[nodiscard]] static InputSystem* Current();

private:
    InputState m_state;
    std::shared_ptr<InputSource> m_source;
    std::uint64_t m_polls = 0;
};

} // namespace eng
