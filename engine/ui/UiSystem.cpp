/*
 * Runs layout, drawing and pointer clicks for the enabled canvases. LayoutNow sorts the canvases,
 * fits each to the screen and walks its transform tree, listing the buttons it meets. Render walks
 * the trees in the same order, drawing a parent before its children, so a later button in the list
 * lies above an earlier one. PollInput searches that list from the end, which means clicks are
 * judged by the rectangles of the last layout.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace eng {

namespace {

// Canvas::FitScreen places and scales the canvas so that world x and y below it are screen pixels;
// no projection is needed.
glm::vec2 ToScreen(const Mat4& m, float x, float y) {
    const glm::vec4 p = m * glm::vec4(x, y, 0.0f, 1.0f);
    return {p.x, p.y};
}

glm::vec4 Faded(const Color& c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}

// The part of `rect` a picture of `size` fills when it keeps its shape.
UiRect FitAspect(const UiRect& rect, glm::vec2 size) {
    const glm::vec2 r = rect.Size();
    if (size.x <= 0.0f || size.y <= 0.0f || r.x <= 0.0f || r.y <= 0.0f) return rect;
    // The smaller ratio makes both sides fit: a 50 x 50 picture in a 200 x 100 rectangle gets
    // min(4, 2) = 2 and fills 100 x 100 at the centre.
    const float scale = std::min(r.x / size.x, r.y / size.y);
    const glm::vec2 half = size * scale * 0.5f;
    return UiRect{rect.Center() - half, rect.Center() + half};
}

} // namespace

UiSystem::UiSystem() {
    m_canvases.reserve(16);
    m_sorted.reserve(16);
    m_buttons.reserve(64);
}

void UiSystem::Add(Canvas* canvas) {
    m_canvases.push_back(canvas);
}

void UiSystem::Remove(Canvas* canvas) {
    std::erase(m_canvases, canvas);
    // m_sorted keeps raw pointers between layouts, so a canvas left in it would still be visited
    // by Render.
    std::erase(m_sorted, canvas);
}

void UiSystem::SortCanvases() {
    // Insertion sort: stable, and unlike std::stable_sort it needs no
    // temporary buffer, so a steady frame does not allocate.
    m_sorted.assign(m_canvases.begin(), m_canvases.end());
    for (std::size_t i = 1; i < m_sorted.size(); ++i) {
        Canvas* item = m_sorted[i];
        std::size_t j = i;
        // The strict comparison keeps ties in enabling order: orders 2, 0, 2 become 0, first 2,
        // second 2.
        while (j > 0 && m_sorted[j - 1]->sortingOrder > item->sortingOrder) {
            m_sorted[j] = m_sorted[j - 1];
            --j;
        }
        m_sorted[j] = item;
    }
}

void UiSystem::LayoutNow() {
    SortCanvases();
    // Only the count restarts. The entries stay, so LayoutBranch can reuse their handles.
    m_buttonCount = 0;
    const glm::vec2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    for (Canvas* canvas : m_sorted) {
        if (!canvas->IsActiveAndEnabled()) continue;
        // Must come before LayoutBranch, which takes the rectangle computed here.
        canvas->FitScreen(screen);
        LayoutBranch(canvas->GetTransform(), canvas->Rect(), true);
    }
    // Entries past the count keep their handles until reused; clear them so
    // a destroyed button is not held longer than a frame.
    for (std::size_t i = m_buttonCount; i < m_buttons.size(); ++i)
        m_buttons[i].button.Reset();
}

// Visits the tree depth first, parents before children, because a child is laid out inside the
// rectangle its parent has just received.
void UiSystem::LayoutBranch(Transform& parent, const UiRect& parentRect, bool interactable) {
    for (Transform* child : parent.Children()) {
        SceneObject& object = child->Object();
        // An object with its own Canvas ends the branch; that canvas is handled through its own
        // entry in m_sorted.
        if (!object.ActiveInHierarchy() || object.GetComponent<Canvas>() != nullptr) continue;
        // An object without a RectTransform passes its parent's rectangle on to its children
        // unchanged.
        UiRect rect = parentRect;
        if (RectTransform* rt = object.GetComponent<RectTransform>()) {
            rt->Layout(parentRect);
            rect = rt->Rect();
        }
        bool branchInteractable = interactable;
        if (const CanvasGroup* group = object.GetComponent<CanvasGroup>();
            group != nullptr && group->Enabled()) {
            // Once a group has switched the branch off, a nested group cannot switch it on again.
            branchInteractable = branchInteractable && group->interactable;
        }
        if (Button* button = object.GetComponent<Button>()) {
            if (m_buttonCount == m_buttons.size()) m_buttons.emplace_back();
            ButtonEntry& entry = m_buttons[m_buttonCount];
            // Mostly the same button as last frame: a new handle costs atomic counts.
            if (entry.button.Get() != button) entry.button.Reset(button);
            // The groups' answer is fixed here until the next layout, whereas ButtonAt reads the
            // button's own flag at the time of the search.
            entry.interactable = branchInteractable;
            ++m_buttonCount;
        }
        LayoutBranch(*child, rect, branchInteractable);
    }
}

bool UiSystem::Contains(const Button& button, const glm::vec2& screenPoint) {
    const RectTransform* rt = button.Object().GetComponent<RectTransform>();
    if (rt == nullptr) return false;
    const Mat4& toScreen = button.GetTransform().LocalToWorld();
    // A rectangle scaled to nothing covers no point.
    const glm::vec3 ax = glm::vec3(toScreen[0]);
    const glm::vec3 ay = glm::vec3(toScreen[1]);
    if (glm::length(glm::cross(ax, ay)) < 1e-9f) return false;
    // Taking the point into the button's own space lets a plain min/max test work for scaled and
    // turned buttons.
    const glm::vec4 local = glm::inverse(toScreen) * glm::vec4(screenPoint, 0.0f, 1.0f);
    return rt->Rect().Contains({local.x, local.y});
}

Button* UiSystem::ButtonAt(const glm::vec2& screenPoint) const {
    // The test runs before the decrement, so the body sees indices from count - 1 down to 0 and an
    // empty list is skipped without wrapping.
    for (std::size_t i = m_buttonCount; i-- > 0;) {
        const ButtonEntry& entry = m_buttons[i];
        Button* button = entry.button.Get();
        // An unusable button is passed over rather than blocking, so a usable one beneath it can
        // be hit.
        if (button == nullptr || !entry.interactable || !button->interactable ||
            !button->IsActiveAndEnabled())
            continue;
        if (Contains(*button, screenPoint)) return button;
    }
    return nullptr;
}

void UiSystem::PollInput() {
    const InputSystem* input = InputSystem::Current();
    if (input == nullptr) return;
    const InputState& state = input->State();
    const glm::vec2 pointer = state.MousePosition();
    // The press is handled before the release, so a tap whose down and up arrive in the same poll
    // still clicks.
    if (state.GetMouseButtonDown(0)) {
        // A new press may come while an older one is still held; the old button must not stay
        // marked as pressed.
        if (Button* old = m_pressed.Get()) old->m_pressed = false;
        Button* hit = ButtonAt(pointer);
        m_pressed.Reset(hit);
        if (hit != nullptr) hit->m_pressed = true;
    }
    if (state.GetMouseButtonUp(0)) {
        Button* button = m_pressed.Get();
        m_pressed.Reset();
        if (button != nullptr) {
            // Cleared before Click, so subscribers already see IsPressed as false.
            button->m_pressed = false;
            // The press must also end inside, and on a button still usable.
            if (ButtonAt(pointer) == button) Engine::Guard(button, "click", [button] { button->Click(); });
        }
    }
}

void UiSystem::Render() {
    if (!Engine::Exists()) return;
    RenderSystem* render = Engine::Get().FindSystem<RenderSystem>();
    if (render == nullptr || !render->HasOutput()) return;
    UiRenderer& ui = render->Ui();
    const glm::ivec2 size = render->OutputSize();
    ui.Begin(size.x, size.y);
    for (Canvas* canvas : m_sorted) {
        // Checked again because a canvas may have been switched off since the layout that filled
        // m_sorted.
        if (!canvas->IsActiveAndEnabled()) continue;
        float alpha = 1.0f;
        if (const CanvasGroup* group = canvas->Object().GetComponent<CanvasGroup>();
            group && group->Enabled()) {
            alpha = group->alpha;
        }
        DrawBranch(ui, canvas->GetTransform(), canvas->Rect(), alpha);
    }
    ui.End(render->OutputFramebuffer(), render->MutableStats());
}

void UiSystem::DrawBranch(UiRenderer& ui, Transform& parent, const UiRect& parentRect, float alpha) {
    for (Transform* child : parent.Children()) {
        SceneObject& object = child->Object();
        if (!object.ActiveInHierarchy() || object.GetComponent<Canvas>() != nullptr) continue;
        float branchAlpha = alpha;
        if (const CanvasGroup* group = object.GetComponent<CanvasGroup>();
            group != nullptr && group->Enabled()) {
            // Groups multiply: 0.5 inside 0.5 draws at 0.25. The clamp keeps a group from making
            // its branch more opaque than its parent.
            branchAlpha *= std::clamp(group->alpha, 0.0f, 1.0f);
        }
        // No factor further down can raise a zero alpha, so the whole branch is skipped.
        if (branchAlpha <= 0.0f) continue;
        const RectTransform* rt = object.GetComponent<RectTransform>();
        const UiRect rect = rt != nullptr ? rt->Rect() : parentRect;
        const Mat4& toScreen = child->LocalToWorld();
        if (const UiImage* image = object.GetComponent<UiImage>(); image != nullptr && image->Enabled()) {
            const Sprite* sprite = image->sprite.get();
            const UiRect r =
                sprite != nullptr && image->preserveAspect ? FitAspect(rect, sprite->Size()) : rect;
            // The corners go around the rectangle from its minimum, and each is transformed by
            // itself, so a turned image keeps its shape.
            const glm::vec2 corners[4] = {
                ToScreen(toScreen, r.min.x, r.min.y), ToScreen(toScreen, r.max.x, r.min.y),
                ToScreen(toScreen, r.max.x, r.max.y), ToScreen(toScreen, r.min.x, r.max.y)};
            ui.DrawQuad(corners, Faded(image->color, branchAlpha),
                        sprite != nullptr ? sprite->GpuTexture() : nullptr);
        }
        if (UiText* text = object.GetComponent<UiText>();
            text != nullptr && text->Enabled() && !text->text.empty()) {
            const std::vector<PlacedGlyph>& glyphs = text->Glyphs(rect.min, rect.max);
            // The length of the x axis is the number of pixels per text unit: at scale 2 an
            // outline of 4 units becomes 8 pixels.
            const float pixelScale = glm::length(glm::vec3(toScreen[0]));
            if (text->shadow) {
                // Multiplying on the right applies the offset in the text's own space, so it
                // scales and turns with the text.
                const Mat4 shifted = toScreen * glm::translate(Mat4(1.0f), Vec3(text->shadowOffset, 0.0f));
                ui.DrawGlyphs(glyphs, shifted, pixelScale, Faded(text->shadowColor, branchAlpha),
                              text->fontSize, text->outline ? text->outlineWidth * pixelScale : 0.0f);
            }
            // Shadow, outline and fill are drawn in this order so that each covers the one before.
            if (text->outline && text->outlineWidth > 0.0f) {
                ui.DrawGlyphs(glyphs, toScreen, pixelScale, Faded(text->outlineColor, branchAlpha),
                              text->fontSize, text->outlineWidth * pixelScale);
            }
            ui.DrawGlyphs(glyphs, toScreen, pixelScale, Faded(text->color, branchAlpha), text->fontSize);
        }
        // Comes after the object's own drawing, which puts its children on top of it.
        DrawBranch(ui, *child, rect, branchAlpha);
    }
}

} // namespace eng
