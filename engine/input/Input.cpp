/*
 * Answers game code's input queries from the state of the current InputSystem. State() picks that
 * state, or a constant empty one when no system exists, so the queries need no null checks of
 * their own.
 */
#include "engine/input/Input.h"

#include "engine/core/EngineError.h"
#include "engine/input/InputSystem.h"

#include <string>

namespace eng {

namespace {
// The fallback never receives an event, so it reports no buttons, keys or touches and the pointer
// at (0, 0).
const InputState& State() {
    static const InputState none;
    const InputSystem* system = InputSystem::Current();
    return system != nullptr ? system->State() : none;
}
} // namespace

bool Input::GetMouseButtonDown(int button) {
    return State().GetMouseButtonDown(button);
}
bool Input::GetMouseButton(int button) {
    return State().GetMouseButton(button);
}
bool Input::GetMouseButtonUp(int button) {
    return State().GetMouseButtonUp(button);
}

glm::vec3 Input::MousePosition() {
    const glm::vec2 p = State().MousePosition();
    return {p.x, p.y, 0.0f};
}

int Input::TouchCount() {
    return State().TouchCount();
}

Touch Input::GetTouch(int index) {
    const Touch* touch = State().GetTouch(index);
    if (touch == nullptr) {
        throw EngineError("Input::GetTouch: index " + std::to_string(index) + " out of range (" +
                          std::to_string(State().TouchCount()) + " touches)");
    }
    // Hands out a copy, because the pointed-to list is rebuilt by later touch events and by
    // BeginFrame.
    return *touch;
}

bool Input::GetKeyDown(Key key) {
    return State().GetKeyDown(key);
}
bool Input::GetKey(Key key) {
    return State().GetKey(key);
}
bool Input::GetKeyUp(Key key) {
    return State().GetKeyUp(key);
}

} // namespace eng
