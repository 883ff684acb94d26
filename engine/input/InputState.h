#pragma once
// Pointer, touch and keyboard state of one frame, built from the events
// that arrived since the last frame.
//
// Per frame: a button or key reports "down" in the frame its press
// arrived, "held" from that same frame until its release, and "up" in the
// frame of the release. A press and a release that arrive in the same
// frame still give down, held, then up one frame later, so no press is
// lost between two polls. Touches work the same way: a touch that begins
// and ends between two polls is "began" in one frame and "ended" in the
// next. Positions are in pixels with the origin at the bottom-left, y up.

#include "engine/input/Key.h"

#include <glm/vec2.hpp>

#include <array>
#include <vector>

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

class InputState {
public:
    static constexpr int MouseButtonCount = 3;
    static constexpr int MaxTouches = 10;

    InputState();

    // Frame boundary: clears the per-frame flags and applies releases held
    // back from the previous frame. Call before feeding the frame's events.
    void BeginFrame();

    // Events. Mouse buttons: 0 left (or the first touch on phones),
    // 1 right, 2 middle; others are ignored.
    void OnMouseButton(int button, bool pressed, const glm::vec2& position);
    void OnMouseMove(const glm::vec2& position);
    void OnTouchDown(int fingerId, const glm::vec2& position);
    void OnTouchMove(int fingerId, const glm::vec2& position);
    void OnTouchUp(int fingerId, const glm::vec2& position);
    void OnTouchCancel(int fingerId);
    void OnKey(Key key, bool pressed);
    // Focus lost: every button and key is released and touches cancelled.
    void ReleaseAll();

    // Queries for the current frame.
    [[nodiscard]] bool GetMouseButtonDown(int button) const;
    [[nodiscard]] bool GetMouseButton(int button) const;
    [[nodiscard]] bool GetMouseButtonUp(int button) const;
    [[nodiscard]] glm::vec2 MousePosition() const { return m_mousePosition; }
    [[nodiscard]] int TouchCount() const { return static_cast<int>(m_touches.size()); }
    // Touch `index` in order of arrival; null when out of range.
    [[nodiscard]] const Touch* GetTouch(int index) const;
    [[nodiscard]] bool GetKeyDown(Key key) const;
    [[nodiscard]] bool GetKey(Key key) const;
    [[nodiscard]] bool GetKeyUp(Key key) const;

private:
    struct Button {
        bool held = false;
        bool down = false;
        bool up = false;
        bool releaseNextFrame = false;
    };
    struct TouchSlot {
        Touch touch;
        bool endNextFrame = false;
        TouchPhase endPhase = TouchPhase::Ended;
    };
    static void Press(Button& b);
    static void Release(Button& b);
    static void Advance(Button& b);
    TouchSlot* FindTouch(int fingerId);
    void RebuildTouchView();

    std::array<Button, MouseButtonCount> m_mouse{};
    std::array<Button, KeyCount> m_keys{};
    glm::vec2 m_mousePosition{0.0f};
    std::vector<TouchSlot> m_slots;
    std::vector<Touch> m_touches;
};

} // namespace eng
