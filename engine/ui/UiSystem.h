#pragma once
// The UI step of the frame: after the late updates it fits every canvas
// to the screen and lays out the rectangles below it; in the render step
// it draws the canvases over the 3D scene in sorting order (images and
// texts, faded by their canvas groups); at the start of the next frame,
// after input polling, it turns pointer presses into button clicks.

#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/ui/RectLayout.h"

#include <glm/vec2.hpp>

#include <vector>

namespace eng {

class Button;
class Canvas;
class Transform;
class UiRenderer;

class UiSystem : public System {
public:
    UiSystem();

    // After input polling and after the 3D render step.
    [[nodiscard]] int Priority() const override { return 110; }
    void PollInput() override;
    void AfterLateUpdate() override { LayoutNow(); }
    void Render() override;

    void Add(Canvas* canvas);
    void Remove(Canvas* canvas);

    // Fits the canvases to the current screen size and lays out every
    // rectangle below them (the UI step does it once a frame).
    void LayoutNow();
    // The topmost interactable button under a screen point, as of the
    // last layout; null when none.
    [[nodiscard]] Button* ButtonAt(const glm::vec2& screenPoint) const;

private:
    void SortCanvases();
    void LayoutBranch(Transform& parent, const UiRect& parentRect, bool interactable);
    void DrawBranch(UiRenderer& ui, Transform& parent, const UiRect& parentRect, float alpha);
    static bool Contains(const Button& button, const glm::vec2& screenPoint);

    std::vector<Canvas*> m_canvases; // in the order they were enabled
    std::vector<Canvas*> m_sorted;   // by sorting order, as of the last layout
    struct ButtonEntry {
        Ref<Button> button;
        bool interactable = true;
    };
    std::vector<ButtonEntry> m_buttons; // in drawing order
    std::size_t m_buttonCount = 0;
    Ref<Button> m_pressed;
};

} // namespace eng
