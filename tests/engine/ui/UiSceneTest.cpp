// UI elements in a live engine: layout under a canvas, buttons clicked by
// scripted pointer input, canvas groups fading what is drawn, sprites.

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/HeadlessScreen.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

#include <gtest/gtest.h>

namespace {

eng::RectTransform* AddRect(eng::SceneObject* parent, const char* name, glm::vec2 anchoredPosition,
                            glm::vec2 size) {
    eng::SceneObject* object = eng::SceneObject::Create(name, &parent->GetTransform());
    auto* rect = object->AddComponent<eng::RectTransform>();
    rect->anchoredPosition = anchoredPosition;
    rect->sizeDelta = size;
    return rect;
}

class UiScene : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Screen::SetSize(1080, 1920);
        canvasObject = eng::SceneObject::Create("Canvas");
        canvas = canvasObject->AddComponent<eng::Canvas>();
        auto* scaler = canvasObject->AddComponent<eng::CanvasScaler>();
        scaler->uiScaleMode = eng::UiScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {540, 960}; // canvas units are half pixels
    }

    eng::Engine engine;
    eng::SceneObject* canvasObject = nullptr;
    eng::Canvas* canvas = nullptr;
};

TEST_F(UiScene, ElementsLandOnScreenThroughCanvasScaleAndTheirOwnScaleAndRotation) {
    eng::RectTransform* panel = AddRect(canvasObject, "Panel", {50, 100}, {200, 100});
    panel->GetTransform().SetLocalScale({2, 2, 1});
    eng::RectTransform* child = AddRect(&panel->Object(), "Child", {0, 0}, {20, 10});
    child->anchorMin = child->anchorMax = {1, 1}; // the panel's top-right corner
    child->GetTransform().SetLocalEulerAngles({0, 0, 90});
    engine.GetOrCreateSystem<eng::UiSystem>().LayoutNow();

    // Canvas: 540 x 960 units, 2 pixels each, centred on (540, 960).
    const glm::vec3 panelCentre = panel->GetTransform().Position();
    EXPECT_NEAR(panelCentre.x, 540 + 50 * 2, 1e-3f);
    EXPECT_NEAR(panelCentre.y, 960 + 100 * 2, 1e-3f);
    // The panel's top-right corner: half its 200 x 100 size, doubled by its
    // scale, doubled by the canvas.
    const glm::vec3 corner = child->GetTransform().Position();
    EXPECT_NEAR(corner.x, 640 + 100 * 2 * 2, 1e-3f);
    EXPECT_NEAR(corner.y, 1160 + 50 * 2 * 2, 1e-3f);
    // Turned by 90 degrees, the child's +x edge points up on screen.
    const glm::vec3 edge = child->GetTransform().TransformPoint({child->Rect().max.x, 0, 0});
    EXPECT_NEAR(edge.x, corner.x, 1e-3f);
    EXPECT_NEAR(edge.y, corner.y + 10 * 2 * 2, 1e-3f);
}

TEST_F(UiScene, MovingTheTransformDirectlyIsKeptByTheNextLayout) {
    eng::RectTransform* cursor = AddRect(canvasObject, "Cursor", {0, 0}, {64, 64});
    auto& ui = engine.GetOrCreateSystem<eng::UiSystem>();
    ui.LayoutNow();
    cursor->GetTransform().SetPosition({100, 200, 0}); // screen pixels
    ui.LayoutNow();
    EXPECT_NEAR(cursor->GetTransform().Position().x, 100, 1e-3f);
    EXPECT_NEAR(cursor->GetTransform().Position().y, 200, 1e-3f);
    EXPECT_NEAR(cursor->anchoredPosition.x, (100 - 540) / 2.0f, 1e-3f);
}

struct ClickCase {
    const char* name;
    const char* script; // pointer input; the button covers the middle fifth of the screen
    int clicks;
};

class ButtonClicks : public UiScene, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ButtonClicks, CountOnlyPressesThatStartAndEndInside) {
    eng::RectTransform* rect = AddRect(canvasObject, "Button", {0, 0}, {108, 192});
    auto* button = rect->Object().AddComponent<eng::Button>();
    int clicks = 0;
    button->Own(button->OnClick().Subscribe([&clicks](eng::rx::Unit) { ++clicks; }));
    const auto parsed = eng::ParseInputScript(GetParam().script, "clicks");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    engine.GetOrCreateSystem<eng::InputSystem>().SetSource(
        std::make_shared<eng::ScriptedInput>(parsed.events, glm::ivec2(1080, 1920)));
    for (int i = 0; i < 8; ++i)
        engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(clicks, GetParam().clicks);
    EXPECT_FALSE(button->IsPressed());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ButtonClicks,
    ::testing::Values(ClickCase{"inside_inside", "2 down 0.5 0.5\n4 up 0.52 0.48\n", 1},
                      ClickCase{"tap_in_one_frame", "2 down 0.5 0.5\n2 up 0.5 0.5\n", 1},
                      ClickCase{"edge_counts_as_inside", "2 down 0.4 0.4\n3 up 0.6 0.6\n", 1},
                      ClickCase{"outside_outside", "2 down 0.1 0.1\n4 up 0.1 0.1\n", 0},
                      ClickCase{"press_inside_release_outside", "2 down 0.5 0.5\n4 up 0.9 0.5\n", 0},
                      ClickCase{"press_outside_release_inside", "2 down 0.9 0.5\n4 up 0.5 0.5\n", 0},
                      ClickCase{"leave_and_come_back", "2 down 0.5 0.5\n3 move 0.9 0.9\n5 up 0.5 0.5\n", 1},
                      ClickCase{"two_clicks", "2 down 0.5 0.5\n3 up 0.5 0.5\n4 down 0.5 0.5\n5 up 0.5 0.5\n",
                                2},
                      ClickCase{"no_input", "", 0}),
    [](const ::testing::TestParamInfo<ClickCase>& p) { return std::string(p.param.name); });

TEST_F(UiScene, OnlyTheTopmostUsableButtonTakesThePress) {
    auto makeButton = [&](const char* name, eng::SceneObject* parent) {
        eng::RectTransform* rect = AddRect(parent, name, {0, 0}, {200, 200});
        return rect->Object().AddComponent<eng::Button>();
    };
    eng::Button* below = makeButton("Below", canvasObject);
    eng::Button* above = makeButton("Above", canvasObject); // later sibling: drawn on top
    auto& ui = engine.GetOrCreateSystem<eng::UiSystem>();
    ui.LayoutNow();
    const glm::vec2 centre{540, 960};
    EXPECT_EQ(ui.ButtonAt(centre), above);
    above->interactable = false;
    EXPECT_EQ(ui.ButtonAt(centre), below);
    above->interactable = true;
    above->Object().SetActive(false);
    EXPECT_EQ(ui.ButtonAt(centre), below);

    // A canvas group that is not interactable turns off what is below it.
    eng::SceneObject* group = eng::SceneObject::Create("Group", &canvasObject->GetTransform());
    group->AddComponent<eng::CanvasGroup>()->interactable = false;
    eng::Button* grouped = makeButton("Grouped", group);
    ui.LayoutNow();
    EXPECT_EQ(ui.ButtonAt(centre), below);
    (void)grouped;
    // A higher canvas covers a lower one.
    eng::SceneObject* overlayObject = eng::SceneObject::Create("Overlay");
    overlayObject->AddComponent<eng::Canvas>()->sortingOrder = 10;
    eng::Button* onOverlay = makeButton("OnOverlay", overlayObject);
    canvas->sortingOrder = 20;
    ui.LayoutNow();
    EXPECT_EQ(ui.ButtonAt(centre), below);
    canvas->sortingOrder = 0;
    ui.LayoutNow();
    EXPECT_EQ(ui.ButtonAt(centre), onOverlay);
}

TEST(Sprite, LoadsFromPngByResourcePathAndGivesNativeSize) {
    eng::RegisterUiTypes();
    eng::Resources::SetRoot(RUNNER_TEST_DIR "/data");
    eng::Engine engine;
    auto sprite = eng::Resources::Load<eng::Sprite>("Dot");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Size(), glm::vec2(6, 4));
    EXPECT_EQ(sprite->Pixels().pixels[0], 255); // top-left is red
    EXPECT_EQ(sprite->Pixels().pixels[1], 0);

    eng::Screen::SetSize(100, 100);
    eng::SceneObject* canvasObject = eng::SceneObject::Create("Canvas");
    canvasObject->AddComponent<eng::Canvas>();
    eng::RectTransform* rect = AddRect(canvasObject, "Image", {0, 0}, {1, 1});
    rect->anchorMin = {0, 0};
    rect->anchorMax = {0.5f, 1}; // stretched: native size must undo the span
    auto* image = rect->Object().AddComponent<eng::UiImage>();
    image->sprite = sprite;
    engine.GetOrCreateSystem<eng::UiSystem>().LayoutNow();
    image->SetNativeSize();
    engine.GetOrCreateSystem<eng::UiSystem>().LayoutNow();
    EXPECT_EQ(rect->Rect().Size(), glm::vec2(6, 4));
}

TEST(Sprite, BadPngBytesAreAnError) {
    std::string error;
    EXPECT_EQ(eng::Sprite::FromBytes("not a png", &error), nullptr);
    EXPECT_FALSE(error.empty());
}

} // namespace
