// The development control that offers the overlay: built once on its first
// frame in development builds, hidden until its key is pressed, never built
// in release builds. Uses the shipped template (Prefabs/CursorOverlay).

#include "CursorFixture.h"

#include "engine/core/Application.h"
#include "engine/core/Template.h"
#include "engine/ui/Canvas.h"
#include "overlay/CursorToggle.h"

#include <string>

namespace {

// The application identifier is shared by the whole process, so the fixture puts it back after
// each test. Both tests set it before making the overlay and running a frame, because the decision
// to build depends on it.
class CursorToggleTest : public CursorFixture {
protected:
    void SetUp() override {
        CursorFixture::SetUp();
        savedIdentifier = eng::Application::Identifier();
    }
    void TearDown() override {
        eng::Application::SetIdentifier(savedIdentifier);
        CursorFixture::TearDown();
    }
    // Gives null both when the template cannot be instantiated and when its root lacks a
    // CursorToggle, so callers assert on the result before using it.
    Lumo::CursorToggle* MakeOverlay() {
        eng::SceneObject* overlay = eng::Instantiate("Prefabs/CursorOverlay");
        return overlay != nullptr ? overlay->GetComponent<Lumo::CursorToggle>() : nullptr;
    }
    void TapKey(eng::Key key) {
        pointer->keys[key] = true;
        engine.RunFrame(Frame);
        // The second frame runs with the key up, so two taps in a row arrive as two presses and
        // not as one long hold.
        pointer->keys[key] = false;
        engine.RunFrame(Frame);
    }

    std::string savedIdentifier;
};

TEST_F(CursorToggleTest, DevelopmentBuildBuildsTheOverlayOnceAndTheKeyShowsAndHidesIt) {
    eng::Application::SetIdentifier("com.example.runner.dev");
    Lumo::CursorToggle* toggle = MakeOverlay();
    ASSERT_NE(toggle, nullptr);
    // The cursor comes with the template, so it can be fetched before the first frame; the canvas
    // below exists only once that frame has built it.
    auto* overlayCursor = toggle->Object().GetComponent<Lumo::Cursor>();
    engine.RunFrame(Frame);
    ASSERT_TRUE(toggle->IsBuilt());
    EXPECT_TRUE(overlayCursor->Initialized());
    const auto* canvas = toggle->Object().GetComponent<eng::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_FALSE(canvas->Enabled()) << "starts hidden";
    TapKey(toggle->toggleKey);
    EXPECT_TRUE(toggle->IsShown());
    EXPECT_TRUE(canvas->Enabled());
    TapKey(toggle->toggleKey);
    EXPECT_FALSE(canvas->Enabled());
    // Built once: one canvas and one cursor object, however long it runs.
    RunFrames(30);
    // By now 35 frames have run (1 + 2 taps of 2 + 30), so building again on a later frame or tap
    // would show up as extra canvases or children.
    EXPECT_EQ(toggle->Object().GetComponents<eng::Canvas>().size(), 1u);
    EXPECT_EQ(toggle->Object().GetTransform().ChildCount(), 2u);
}

TEST_F(CursorToggleTest, ReleaseBuildNeverBuildsTheOverlay) {
    eng::Application::SetIdentifier("com.example.runner");
    Lumo::CursorToggle* toggle = MakeOverlay();
    ASSERT_NE(toggle, nullptr);
    RunFrames(2);
    // Tapping the key as well shows that a press does not trigger a late build.
    TapKey(toggle->toggleKey);
    EXPECT_FALSE(toggle->IsBuilt());
    EXPECT_FALSE(toggle->Object().GetComponent<Lumo::Cursor>()->Initialized());
    EXPECT_EQ(toggle->Object().GetComponent<eng::Canvas>(), nullptr);
}

struct BuildCase {
    const char* identifier;
    bool development;
};
class DevelopmentBuild : public ::testing::TestWithParam<BuildCase> {};

TEST_P(DevelopmentBuild, IsToldByDevInTheIdentifier) {
    const std::string saved = eng::Application::Identifier();
    eng::Application::SetIdentifier(GetParam().identifier);
    // An EXPECT lets the test go on after a mismatch, so the identifier is still restored on the
    // next line.
    EXPECT_EQ(Lumo::CursorToggle::IsDevelopmentBuild(), GetParam().development);
    eng::Application::SetIdentifier(saved);
}

// "device" counts because it begins with "dev", so no whole segment is needed, while "DEV" shows
// that case matters.
INSTANTIATE_TEST_SUITE_P(Table, DevelopmentBuild,
                         ::testing::Values(BuildCase{"com.example.runner.dev", true},
                                           BuildCase{"com.example.device", true},
                                           BuildCase{"com.example.runner", false},
                                           BuildCase{"com.example.DEV", false}),
                         [](const ::testing::TestParamInfo<BuildCase>& caseInfo) {
                             std::string name = caseInfo.param.identifier;
                             for (char& c : name) {
                                 // Test names cannot contain dots: "com.example.device" becomes
                                 // "com_example_device".
                                 if (c == '.') c = '_';
                             }
                             return name;
                         });

} // namespace
