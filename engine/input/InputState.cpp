/*
 * Folds incoming events into flags and phases that stay readable for one frame. Mouse buttons and
 * keys share the Press, Release and Advance steps, while touches live in slots whose phase plays
 * the same part. In both, an end that arrives in the frame of its begin is held back until the
 * next BeginFrame. Touch changes finish with RebuildTouchView, which copies the slots into the
 * list that the queries read.
 */
#include "engine/input/InputState.h"

#include <algorithm>

namespace eng {

InputState::InputState() {
    m_slots.reserve(MaxTouches);
    m_touches.reserve(MaxTouches);
}

void InputState::Press(Button& b) {
    if (b.releaseNextFrame) {
        // Pressed again before the held-back release was seen: still held.
        b.releaseNextFrame = false;
        return;
    }
    // A second press without a release in between must not raise "down" again.
    if (b.held) return;
    b.held = true;
    b.down = true;
}

// For a press and release both in frame 1, held and down stay set there; Advance then clears held
// and raises up in frame 2, and clears up in frame 3. A button held since an earlier frame is
// released at once, and a new press later in that same frame leaves both up and down set.
void InputState::Release(Button& b) {
    if (!b.held) return;
    if (b.down) {
        // Released in its down frame: report the release next frame.
        b.releaseNextFrame = true;
        return;
    }
    b.held = false;
    b.up = true;
}

// Flags are cleared before the held-back release is applied, otherwise its up flag would be wiped
// before a query could see it.
void InputState::Advance(Button& b) {
    b.down = false;
    b.up = false;
    if (b.releaseNextFrame) {
        b.releaseNextFrame = false;
        b.held = false;
        b.up = true;
    }
}

void InputState::BeginFrame() {
    for (Button& b : m_mouse)
        Advance(b);
    for (Button& b : m_keys)
        Advance(b);
    // Touches that ended or were cancelled last frame go away; the rest
    // rest until an event moves them.
    m_slots.erase(std::remove_if(m_slots.begin(), m_slots.end(),
                                 [](const TouchSlot& s) {
                                     return s.touch.phase == TouchPhase::Ended ||
                                            s.touch.phase == TouchPhase::Cancelled;
                                 }),
                  m_slots.end());
    for (TouchSlot& s : m_slots) {
        s.touch.deltaPosition = glm::vec2(0.0f);
        if (s.endNextFrame) {
            s.touch.phase = s.endPhase;
            s.endNextFrame = false;
        } else {
            s.touch.phase = TouchPhase::Stationary;
        }
    }
    RebuildTouchView();
}

void InputState::OnMouseButton(int button, bool pressed, const glm::vec2& position) {
    // The position is taken before the button check, so an ignored button still moves the pointer.
    m_mousePosition = position;
    if (button < 0 || button >= MouseButtonCount) return;
    Button& b = m_mouse[static_cast<std::size_t>(button)];
    if (pressed) {
        Press(b);
    } else {
        Release(b);
    }
}

void InputState::OnMouseMove(const glm::vec2& position) {
    m_mousePosition = position;
}

// Finds the live touch of a finger. Slots that have ended or wait to end are passed over, so a
// finger id reused within the same frame gets a new slot beside the old one.
InputState::TouchSlot* InputState::FindTouch(int fingerId) {
    for (TouchSlot& s : m_slots) {
        if (s.touch.fingerId == fingerId && s.touch.phase != TouchPhase::Ended &&
            s.touch.phase != TouchPhase::Cancelled && !s.endNextFrame) {
            return &s;
        }
    }
    return nullptr;
}

void InputState::OnTouchDown(int fingerId, const glm::vec2& position) {
    // A repeated down for a live finger is dropped, as is a touch beyond MaxTouches. Ended touches
    // count towards that limit until the next BeginFrame removes them.
    if (FindTouch(fingerId) != nullptr || static_cast<int>(m_slots.size()) >= MaxTouches) return;
    TouchSlot s;
    s.touch.fingerId = fingerId;
    s.touch.position = position;
    s.touch.phase = TouchPhase::Began;
    m_slots.push_back(s);
    RebuildTouchView();
}

void InputState::OnTouchMove(int fingerId, const glm::vec2& position) {
    TouchSlot* s = FindTouch(fingerId);
    if (s == nullptr) return;
    // Deltas add up over the frame: moves from x 10 to 14 and then to 20 give 4 + 6 = 10.
    s->touch.deltaPosition += position - s->touch.position;
    s->touch.position = position;
    // A touch that began in this frame stays Began even when it moves, so its start is not hidden.
    if (s->touch.phase == TouchPhase::Stationary) s->touch.phase = TouchPhase::Moved;
    RebuildTouchView();
}

void InputState::OnTouchUp(int fingerId, const glm::vec2& position) {
    TouchSlot* s = FindTouch(fingerId);
    if (s == nullptr) return;
    s->touch.deltaPosition += position - s->touch.position;
    s->touch.position = position;
    // Began must remain visible for its frame, so the end phase waits in the slot for BeginFrame.
    if (s->touch.phase == TouchPhase::Began) {
        s->endNextFrame = true;
        s->endPhase = TouchPhase::Ended;
    } else {
        s->touch.phase = TouchPhase::Ended;
    }
    RebuildTouchView();
}

void InputState::OnTouchCancel(int fingerId) {
    TouchSlot* s = FindTouch(fingerId);
    if (s == nullptr) return;
    if (s->touch.phase == TouchPhase::Began) {
        s->endNextFrame = true;
        s->endPhase = TouchPhase::Cancelled;
    } else {
        s->touch.phase = TouchPhase::Cancelled;
    }
    RebuildTouchView();
}

void InputState::OnKey(Key key, bool pressed) {
    const auto index = static_cast<std::size_t>(key);
    if (key == Key::Unknown || index >= m_keys.size()) return;
    if (pressed) {
        Press(m_keys[index]);
    } else {
        Release(m_keys[index]);
    }
}

void InputState::ReleaseAll() {
    for (int b = 0; b < MouseButtonCount; ++b)
        OnMouseButton(b, false, m_mousePosition);
    // Starts at 1 to pass over Key::Unknown, which OnKey ignores.
    for (int k = 1; k < KeyCount; ++k)
        OnKey(static_cast<Key>(k), false);
    for (TouchSlot& s : m_slots) {
        // Cancelling changes a slot's phase and rebuilds m_touches but leaves m_slots at its size,
        // so this loop's reference stays valid.
        if (s.touch.phase != TouchPhase::Ended && !s.endNextFrame) OnTouchCancel(s.touch.fingerId);
    }
}

void InputState::RebuildTouchView() {
    m_touches.clear();
    for (const TouchSlot& s : m_slots)
        m_touches.push_back(s.touch);
}

const Touch* InputState::GetTouch(int index) const {
    if (index < 0 || index >= static_cast<int>(m_touches.size())) return nullptr;
    // The pointer refers to m_touches, whose contents are replaced at the next rebuild, so it
    // should not be kept across events or frames.
    return &m_touches[static_cast<std::size_t>(index)];
}

namespace {
// Gives null for an index outside the array, which the queries below turn into false.
template <class Array> const auto* At(const Array& a, int i) {
    return i >= 0 && i < static_cast<int>(a.size()) ? &a[static_cast<std::size_t>(i)] : nullptr;
}
} // namespace

bool InputState::GetMouseButtonDown(int button) const {
    const auto* b = At(m_mouse, button);
    return b != nullptr && b->down;
}

bool InputState::GetMouseButton(int button) const {
    const auto* b = At(m_mouse, button);
    return b != nullptr && b->held;
}

bool InputState::GetMouseButtonUp(int button) const {
    const auto* b = At(m_mouse, button);
    return b != nullptr && b->up;
}

bool InputState::GetKeyDown(Key key) const {
    const auto* b = At(m_keys, static_cast<int>(key));
    return b != nullptr && b->down;
}

bool InputState::GetKey(Key key) const {
    const auto* b = At(m_keys, static_cast<int>(key));
    return b != nullptr && b->held;
}

bool InputState::GetKeyUp(Key key) const {
    const auto* b = At(m_keys, static_cast<int>(key));
    return b != nullptr && b->up;
}

} // namespace eng
