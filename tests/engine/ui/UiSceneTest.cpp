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

#include <functional>
#include <ostream>
#include <utility>

namespace {

// Builds small UI trees in a live engine, runs a layout or whole frames, and checks what comes out
// on screen. The scene tests share a canvas whose units are two pixels, so expected positions are
// worked out in canvas units and doubled around the screen centre (540, 960). AddRect makes the
// elements, UiSystem lays them out, and the tests read the result back from transforms and
// rectangles. The click tests run real frames fed by a scripted pointer. The sprite tests stand
// apart from the shared canvas.
eng::RectTransform* AddRect(eng::SceneObject* parent, const char* name, glm::vec2 anchoredPosition,
                            glm::vec2 size) {
    eng::SceneObject* object = eng::SceneObject::Create(name, &parent->GetTransform());
    auto* rect = object->AddComponent<eng::RectTransform>();
    // Anchors and pivot keep their defaults, which measure from centre to centre: {50, 100} under
    // the canvas lands 100 pixels right of and 200 above (540, 960).
    rect->anchoredPosition = anchoredPosition;
    rect->sizeDelta = size;
    return rect;
}

// gtest builds a new fixture for each test, so each starts with its own engine and canvas. The raw
// pointers are only handles into the scene and must not be used once the engine is gone.
class UiScene : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen size is static and other tests change it, so it is set anew each time. 1080 /
        // 540 and 1920 / 960 both give 2, so the scale is the same whichever axis the scaler goes
        // by.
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
    // The scale applies to what lies inside the panel, not to its own offset: the panel still sits
    // 50 * 2 pixels from the centre, not 50 * 2 * 2.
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
    // The child is 20 wide, so its edge is 10 units from its centre: 10 * 2 * 2 = 40 pixels, from
    // y 1360 up to 1400, with x still 1040.
    EXPECT_NEAR(edge.x, corner.x, 1e-3f);
    EXPECT_NEAR(edge.y, corner.y + 10 * 2 * 2, 1e-3f);
}

// Layout has to turn a move made through the transform back into anchoredPosition; otherwise the
// old {0, 0} would return the cursor to the screen centre.
TEST_F(UiScene, MovingTheTransformDirectlyIsKeptByTheNextLayout) {
    eng::RectTransform* cursor = AddRect(canvasObject, "Cursor", {0, 0}, {64, 64});
    auto& ui = engine.GetOrCreateSystem<eng::UiSystem>();
    ui.LayoutNow();
    cursor->GetTransform().SetPosition({100, 200, 0}); // screen pixels
    ui.LayoutNow();
    EXPECT_NEAR(cursor->GetTransform().Position().x, 100, 1e-3f);
    EXPECT_NEAR(cursor->GetTransform().Position().y, 200, 1e-3f);
    // (100 - 540) / 2 = -220 canvas units, left of the centre.
    EXPECT_NEAR(cursor->anchoredPosition.x, (100 - 540) / 2.0f, 1e-3f);
}

// A change to anything a rectangle is laid out from shows at the next
// layout, after layouts that changed nothing, exactly as on an element laid
// out for the first time with the same values.
struct RelayoutCase {
    // Also the test's name suffix in gtest, so it must be unique in the table and made of letters,
    // digits and underscores.
    const char* name;
    std::function<void(eng::RectTransform& panel, eng::RectTransform& child)> change;
    // gtest finds this by argument-dependent lookup; without it a failure would show the struct's
    // raw bytes.
    friend void PrintTo(const RelayoutCase& c, std::ostream* os) { *os << c.name; }
};

class Relayout : public UiScene, public ::testing::WithParamInterface<RelayoutCase> {
protected:
    struct Pair {
        eng::RectTransform* panel = nullptr;
        eng::RectTransform* child = nullptr;
    };
    // A panel with a child that stretches over it, 10 units in from each side.
    Pair MakePair(const char* name) {
        Pair p;
        p.panel = AddRect(canvasObject, name, {30, -40}, {200, 120});
        // With anchors from (0, 0) to (1, 1), sizeDelta is a difference from the panel's size: 200
        // x 120 less 20 each way is 180 x 100.
        p.child = AddRect(&p.panel->Object(), "Child", {0, 0}, {-20, -20});
        p.child->anchorMin = {0, 0};
        p.child->anchorMax = {1, 1};
        return p;
    }
    // A new layout input on RectTransform must be added here, or the fresh element would be laid
    // out from other values than the changed one.
    static void CopyInputs(const eng::RectTransform& from, eng::RectTransform& to) {
        to.anchorMin = from.anchorMin;
        to.anchorMax = from.anchorMax;
        to.anchoredPosition = from.anchoredPosition;
        to.sizeDelta = from.sizeDelta;
        to.pivot = from.pivot;
    }
    // The child's corners on screen.
    static std::pair<glm::vec3, glm::vec3> Corners(const eng::RectTransform& r) {
        const eng::Transform& t = r.GetTransform();
        return {t.TransformPoint(glm::vec3(r.Rect().min, 0.0f)),
                t.TransformPoint(glm::vec3(r.Rect().max, 0.0f))};
    }
};

TEST_P(Relayout, AChangeShowsAtTheNextLayoutAsOnAFreshElement) {
    auto& ui = engine.GetOrCreateSystem<eng::UiSystem>();
    const Pair laid = MakePair("Panel");
    // Twice, so that the second pass finds nothing changed; a change made after such a pass must
    // still be noticed.
    ui.LayoutNow();
    ui.LayoutNow();
    const auto before = Corners(*laid.child);
    GetParam().change(*laid.panel, *laid.child);
    ui.LayoutNow();
    ui.LayoutNow();

    const Pair fresh = MakePair("FreshPanel");
    // Copied after the layouts, when a move of the transform has already reached anchoredPosition,
    // which the panel_transform_moved case relies on.
    CopyInputs(*laid.panel, *fresh.panel);
    CopyInputs(*laid.child, *fresh.child);
    // Scale lives on the Transform, so CopyInputs does not carry it.
    fresh.panel->GetTransform().SetLocalScale(laid.panel->GetTransform().LocalScale());
    ui.LayoutNow();
    const auto after = Corners(*laid.child);
    const auto expected = Corners(*fresh.child);
    EXPECT_EQ(laid.child->Rect().min, fresh.child->Rect().min);
    EXPECT_EQ(laid.child->Rect().max, fresh.child->Rect().max);
    // Compared without a tolerance: equal inputs must give equal results, whatever was laid out
    // before. The screen_size case shows only here, since 720 / 540 equals 1280 / 960 and the
    // rectangles keep their size in units.
    EXPECT_EQ(after.first, expected.first);
    EXPECT_EQ(after.second, expected.second);
    // Guards the table: a case whose change has no effect would otherwise pass, since both pairs
    // would still match.
    EXPECT_TRUE(after.first != before.first || after.second != before.second) << "nothing moved";
}

INSTANTIATE_TEST_SUITE_P(
    Table, Relayout,
    ::testing::Values(RelayoutCase{"panel_size",
                                   [](auto& panel, auto&) {
                                       // The child is not touched, yet must follow: 300 x 50 less
                                       // 20 each way gives 280 x 30.
                                       panel.sizeDelta = {300, 50};
                                   }},
                      RelayoutCase{"panel_moved",
                                   [](auto& panel, auto&) {
                                       panel.anchoredPosition = {-70, 15};
                                   }},
                      RelayoutCase{"panel_pivot",
                                   [](auto& panel, auto&) {
                                       panel.pivot = {0, 1};
                                   }},
                      RelayoutCase{"panel_anchors",
                                   [](auto& panel, auto&) {
                                       // Stretched along the canvas's bottom edge, so sizeDelta.x
                                       // now adds to the width: 540 + 200 = 740 units, and the
                                       // child gets 720.
                                       panel.anchorMin = {0, 0};
                                       panel.anchorMax = {1, 0};
                                   }},
                      RelayoutCase{"panel_offsets",
                                   [](auto& panel, auto&) {
                                       // Offsets are corners measured from the anchors: -90 to 90
                                       // and -5 to 75 make a panel of 180 x 80 centred at (0, 35).
                                       panel.SetOffsets({-90, -5}, {90, 75});
                                   }},
                      RelayoutCase{"child_size",
                                   [](auto&, auto& child) {
                                       child.sizeDelta = {-60, 4};
                                   }},
                      RelayoutCase{"child_anchors",
                                   [](auto&, auto& child) {
                                       child.anchorMax = {0.5f, 1};
                                   }},
                      RelayoutCase{"child_pivot_and_place",
                                   [](auto&, auto& child) {
                                       child.pivot = {1, 0};
                                       child.anchoredPosition = {3, 7};
                                   }},
                      RelayoutCase{"screen_size", [](auto&, auto&) { eng::Screen::SetSize(720, 1280); }},
                      RelayoutCase{"resized_while_inactive",
                                   [](auto& panel, auto&) {
                                       // The size changes while the panel is inactive, and a
                                       // layout runs before it comes back. That layout must not
                                       // use up the change, or the panel would return at its old
                                       // size.
                                       panel.Object().SetActive(false);
                                       eng::Engine::Get().GetOrCreateSystem<eng::UiSystem>().LayoutNow();
                                       panel.sizeDelta = {90, 300};
                                       eng::Engine::Get().GetOrCreateSystem<eng::UiSystem>().LayoutNow();
                                       panel.Object().SetActive(true);
                                   }},
                      RelayoutCase{"panel_transform_moved",
                                   [](auto& panel, auto&) {
                                       panel.GetTransform().SetLocalPosition({12, 34, 0});
                                   }}),
    [](const ::testing::TestParamInfo<RelayoutCase>& p) { return std::string(p.param.name); });

struct ClickCase {
    const char* name;
    const char* script; // pointer input; the button covers the middle fifth of the screen
    int clicks;
};

class ButtonClicks : public UiScene, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ButtonClicks, CountOnlyPressesThatStartAndEndInside) {
    // 108 x 192 units are 216 x 384 pixels, so the button spans 0.4 to 0.6 of the screen both
    // ways; edge_counts_as_inside presses and releases on those limits.
    eng::RectTransform* rect = AddRect(canvasObject, "Button", {0, 0}, {108, 192});
    auto* button = rect->Object().AddComponent<eng::Button>();
    int clicks = 0;
    button->Own(button->OnClick().Subscribe([&clicks](eng::rx::Unit) { ++clicks; }));
    const auto parsed = eng::ParseInputScript(GetParam().script, "clicks");
    // A script that does not parse must stop the test here, or the cases that expect no clicks
    // could pass without any input.
    ASSERT_TRUE(parsed.ok) << parsed.error;
    engine.GetOrCreateSystem<eng::InputSystem>().SetSource(
        std::make_shared<eng::ScriptedInput>(parsed.events, glm::ivec2(1080, 1920)));
    // The last event in the table is on frame 5, so eight frames play each script to its end; a
    // case with later events needs more.
    for (int i = 0; i < 8; ++i)
        engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(clicks, GetParam().clicks);
    // Each script that presses also releases, so the button may not stay pressed, even after a
    // release outside it.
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
    // No layout runs between these checks: ButtonAt has to go by the interactable flag and the
    // active state as they are when it is asked.
    above->interactable = false;
    EXPECT_EQ(ui.ButtonAt(centre), below);
    above->interactable = true;
    above->Object().SetActive(false);
    EXPECT_EQ(ui.ButtonAt(centre), below);

    // A canvas group that is not interactable turns off what is below it.
    eng::SceneObject* group = eng::SceneObject::Create("Group", &canvasObject->GetTransform());
    // The grouped button keeps its own interactable flag and comes later in the tree than Below,
    // so it is the group's flag that has to turn it off.
    group->AddComponent<eng::CanvasGroup>()->interactable = false;
    eng::Button* grouped = makeButton("Grouped", group);
    ui.LayoutNow();
    EXPECT_EQ(ui.ButtonAt(centre), below);
    (void)grouped;
    // A higher canvas covers a lower one.
    eng::SceneObject* overlayObject = eng::SceneObject::Create("Overlay");
    overlayObject->AddComponent<eng::Canvas>()->sortingOrder = 10;
    eng::Button* onOverlay = makeButton("OnOverlay", overlayObject);
    // 20 against 10 puts the older canvas on top although the overlay was made later; 0 against 10
    // then reverses it.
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
    // The first two bytes are the red and green of the top-left pixel, so rows are stored from the
    // top.
    EXPECT_EQ(sprite->Pixels().pixels[0], 255); // top-left is red
    EXPECT_EQ(sprite->Pixels().pixels[1], 0);

    eng::Screen::SetSize(100, 100);
    eng::SceneObject* canvasObject = eng::SceneObject::Create("Canvas");
    canvasObject->AddComponent<eng::Canvas>();
    eng::RectTransform* rect = AddRect(canvasObject, "Image", {0, 0}, {1, 1});
    rect->anchorMin = {0, 0};
    // The anchors span 50 x 100 of the 100 x 100 screen. Keeping them and writing {6, 4} to
    // sizeDelta would give 56 x 104, not 6 x 4.
    rect->anchorMax = {0.5f, 1}; // stretched: native size must undo the span
    auto* image = rect->Object().AddComponent<eng::UiImage>();
    image->sprite = sprite;
    engine.GetOrCreateSystem<eng::UiSystem>().LayoutNow();
    image->SetNativeSize();
    engine.GetOrCreateSystem<eng::UiSystem>().LayoutNow();
    EXPECT_EQ(rect->Rect().Size(), glm::vec2(6, 4));
}

// Failure is a null sprite plus a message in the caller's string; no engine is needed to get it.
TEST(Sprite, BadPngBytesAreAnError) {
    std::string error;
    EXPECT_EQ(eng::Sprite::FromBytes("not a png", &error), nullptr);
    EXPECT_FALSE(error.empty());
}

} // namespace
