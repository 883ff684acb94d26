#include "engine/input/InputSystem.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSource.h"

namespace eng {

namespace {
InputSystem* g_current = nullptr;
}

InputSystem::InputSystem() {
    g_current = this;
}

InputSystem::~InputSystem() {
    if (g_current == this) g_current = nullptr;
}

InputSystem* InputSystem::Current() {
    return g_current;
}

void InputSystem::PollInput() {
    m_state.BeginFrame();
    // The number of the frame being run (the engine counts it before
    // polling, 1 in the first frame), the numbering input scripts use.
    const std::uint64_t frame = Engine::Exists() ? Engine::Get().FrameCount() : m_polls + 1;
    if (m_source) m_source->Feed(frame, m_state);
    ++m_polls;
}

} // namespace eng
