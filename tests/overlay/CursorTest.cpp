// The cursor overlay on the headless frame loop: following the pointer,
// the screen edge, the display types and their fades, the pressed picture
// and its delays, and what happens without settings or without a picture.

#include "CursorFixture.h"

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiImage.h"
#include "overlay/ImageExt.h"

#include <limits>
#include <string>

namespace {

constexpr float Near = 1e-3f;

// Init is what loads the settings and builds the objects; SetUp only adds the component. The
// fixture's Settings() dereferences the loaded pointer, so the tests call Init before they change
// a setting.
TEST_F(CursorFixture, InitBuildsTheOverlayFromTheShippedSettings) {
    cursor->Init();
    ASSERT_TRUE(cursor->Initialized());
    const eng::Canvas* canvas = cursor->Object().GetComponent<eng::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder, 1000);
    EXPECT_EQ(cursor->CursorObject()->Name(), "Cusor");
    EXPECT_EQ(cursor->CenterObject()->Name(), "CenterImage");
    const auto* marker = cursor->CenterObject()->GetComponent<eng::UiImage>();
    ASSERT_NE(marker->sprite, nullptr) << "the CenterCircle sprite";
    EXPECT_EQ(marker->color, eng::Color(1, 0, 0, 1));
    EXPECT_EQ(cursor->CenterObject()->GetTransform().LocalScale(), eng::Vec3(0.1f));
    // The hand at its native size.
    ASSERT_NE(Settings().normalHand, nullptr);
    const auto* rect = cursor->CursorObject()->GetComponent<eng::RectTransform>();
    // sizeDelta equals the sprite's own size, so the hand is not stretched to some other
    // rectangle.
    EXPECT_EQ(rect->sizeDelta, Settings().normalHand->Size());
    EXPECT_EQ(cursor->CursorImage()->sprite, Settings().normalHand);
}

struct SmoothCase {
    float smooth;
};
class CursorSmoothing : public CursorFixture, public ::testing::WithParamInterface<SmoothCase> {};

// After n frames the part of the distance still left is (1 - smooth) to the power n. With 0.5, x
// goes from 540 towards 300 through 420, 360, 330 and 315; with 1.0 nothing is left after the
// first frame.
TEST_P(CursorSmoothing, ClosesItsShareOfTheDistanceEachFrame) {
    cursor->Init();
    const float smooth = GetParam().smooth;
    Settings().smooth = smooth;
    const eng::Vec3 start = CursorPosition();
    EXPECT_NEAR(start.x, 540.0f, Near) << "starts at the screen centre";
    const eng::Vec3 target{300.0f, 400.0f, 0.0f};
    pointer->position = {target.x, target.y};
    for (int frame = 1; frame <= 4; ++frame) {
        engine.RunFrame(Frame);
        const float left = std::pow(1.0f - smooth, static_cast<float>(frame));
        const eng::Vec3 expected = target + (start - target) * left;
        EXPECT_NEAR(CursorPosition().x, expected.x, 1e-2f) << "frame " << frame;
        EXPECT_NEAR(CursorPosition().y, expected.y, 1e-2f) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CursorSmoothing, ::testing::Values(SmoothCase{1.0f}, SmoothCase{0.5f}),
                         [](const ::testing::TestParamInfo<SmoothCase>& caseInfo) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the value is spelled out instead of printed as 0.5.
                             return caseInfo.param.smooth == 1.0f ? std::string("one") : std::string("half");
                         });

TEST_F(CursorFixture, WithSmoothOneItSitsOnThePointerEveryFrame) {
    cursor->Init();
    Settings().smooth = 1.0f;
    for (int i = 0; i < 10; ++i) {
        // The path runs from (17, 1800) to (840.5, 600.75), uneven steps that stay on the 1080 x
        // 1920 screen, so the off-screen rule does not come into play.
        pointer->position = {17.0f + 91.5f * static_cast<float>(i),
                             1800.0f - 133.25f * static_cast<float>(i)};
        engine.RunFrame(Frame);
        EXPECT_NEAR(CursorPosition().x, pointer->position.x, Near);
        EXPECT_NEAR(CursorPosition().y, pointer->position.y, Near);
    }
}

struct EdgeCase {
    const char* name;
    glm::vec2 pointer;
    bool backToCenter;
    glm::vec2 expected; // after one frame, from (100, 100), smooth 0.5
};
class CursorAtScreenEdge : public CursorFixture, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(CursorAtScreenEdge, FollowsOnScreenAndStaysOrGlidesBackOffScreen) {
    eng::Screen::SetSize(1081, 1921); // odd, so the centre is (540, 960) by integer division
    cursor->Init();
    pointer->position = {100.0f, 100.0f};
    engine.RunFrame(Frame);
    // Every case starts from (100, 100). The shipped smoothing has to get there in a single frame,
    // so smooth is lowered only after this check.
    ASSERT_NEAR(CursorPosition().x, 100.0f, Near);
    Settings().smooth = 0.5f;
    Settings().backToCenter = GetParam().backToCenter;
    pointer->position = GetParam().pointer;
    engine.RunFrame(Frame);
    EXPECT_NEAR(CursorPosition().x, GetParam().expected.x, Near);
    EXPECT_NEAR(CursorPosition().y, GetParam().expected.y, Near);
}

// A pointer exactly on the width or height still counts as on screen: halfway from 100 to 1081 is
// 590.5, and from 100 to 1921 is 1010.5. One pixel further, or below zero, it is off screen. The
// cursor then stays at (100, 100) or, with backToCenter, goes halfway to (540, 960), which is
// (320, 530).
INSTANTIATE_TEST_SUITE_P(
    Table, CursorAtScreenEdge,
    ::testing::Values(EdgeCase{"right_edge_is_on_screen", {1081, 100}, false, {590.5f, 100}},
                      EdgeCase{"top_edge_is_on_screen", {100, 1921}, false, {100, 1010.5f}},
                      EdgeCase{"origin_is_on_screen", {0, 0}, true, {50, 50}},
                      EdgeCase{"past_the_right_edge_stays", {1082, 100}, false, {100, 100}},
                      EdgeCase{"below_the_screen_stays", {100, -1}, false, {100, 100}},
                      EdgeCase{"past_the_right_edge_glides_to_centre", {1082, 100}, true, {320, 530}},
                      EdgeCase{"left_of_the_screen_glides_to_centre", {-1, 500}, true, {320, 530}}),
    [](const ::testing::TestParamInfo<EdgeCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(CursorFixture, GlidesAllTheWayBackToTheCentre) {
    cursor->Init();
    Settings().smooth = 0.25f;
    Settings().backToCenter = true;
    pointer->position = {1000.0f, 1800.0f};
    engine.RunFrame(Frame);
    pointer->position = {-50.0f, -50.0f};
    // The first frame takes the cursor a quarter of the way, to (655, 1170). Each later frame
    // keeps 0.75 of the distance to the centre, and 0.75 to the power 80 is about 1e-10, so the
    // rest is far below the tolerance.
    RunFrames(80);
    EXPECT_NEAR(CursorPosition().x, 540.0f, 0.01f);
    EXPECT_NEAR(CursorPosition().y, 960.0f, 0.01f);
}

struct VisibilityCase {
    const char* name;
    int displayType;
    bool useKey; // the key C instead of the pointer button
    bool before, held, after;
};
class CursorDisplayType : public CursorFixture, public ::testing::WithParamInterface<VisibilityCase> {};

TEST_P(CursorDisplayType, ShowsTheCursorOpaqueWhenItShould) {
    cursor->Init();
    Settings().DisplayType = GetParam().displayType;
    // Presses either the key or the button, never both, so a case can also show that the wrong
    // input leaves a display type unmoved.
    auto press = [&](bool down) {
        if (GetParam().useKey) {
            pointer->keys[eng::Key::C] = down;
        } else {
            pointer->pressed = down;
        }
    };
    RunFrames(2);
    EXPECT_EQ(CursorActive(), GetParam().before);
    press(true);
    RunFrames(3);
    EXPECT_EQ(CursorActive(), GetParam().held);
    press(false);
    RunFrames(2);
    EXPECT_EQ(CursorActive(), GetParam().after);
    // These types switch the whole object on or off and do not fade, so the alpha is still exactly
    // 1, even while the cursor is hidden.
    EXPECT_EQ(ImageAlpha(), 1.0f);
}

// Type 1 answers to the button and type 3 to the key C. Type 7 has no rule of its own, so the
// object stays active as Init left it.
INSTANTIATE_TEST_SUITE_P(
    Table, CursorDisplayType,
    ::testing::Values(VisibilityCase{"always", 0, false, true, true, true},
                      VisibilityCase{"while_pressed", 1, false, false, true, false},
                      VisibilityCase{"while_key_c_held", 3, true, false, true, false},
                      VisibilityCase{"key_c_does_not_press_type_1", 1, true, false, false, false},
                      VisibilityCase{"unknown_type_changes_nothing", 7, false, true, true, true}),
    [](const ::testing::TestParamInfo<VisibilityCase>& caseInfo) {
        return std::string(caseInfo.param.name);
    });

struct FadeCase {
    const char* name;
    int displayType;
    bool useKey;
};
class CursorFades : public CursorFixture, public ::testing::WithParamInterface<FadeCase> {};

// Types 2 and 4 change the alpha over several frames, type 2 on the button and type 4 on the key
// C. The fade ends only once the alpha has passed its goal, so it rests a little above 1 or below
// 0, and the loops below wait for exactly that.
TEST_P(CursorFades, AppearFromTransparentOnPressAndVanishOnReleaseInAboutATenthOfASecond) {
    cursor->Init();
    Settings().DisplayType = GetParam().displayType;
    auto press = [&](bool down) {
        if (GetParam().useKey) {
            pointer->keys[eng::Key::C] = down;
        } else {
            pointer->pressed = down;
        }
    };
    RunFrames(2);
    press(true);
    engine.RunFrame(Frame);
    EXPECT_TRUE(CursorActive());
    float last = ImageAlpha();
    EXPECT_GT(last, 0.0f);
    // One frame at 10 alpha a second adds about 0.17, so the first visible frame must lie well
    // below 0.3.
    EXPECT_LT(last, 0.3f);
    int frames = 1;
    // The limit of 30 frames keeps a fade that stalls from looping for ever; the range check below
    // then fails instead. Six steps of 1/6 land about on 1, and rounding decides whether a seventh
    // is needed.
    while (ImageAlpha() <= 1.0f && frames < 30) {
        engine.RunFrame(Frame);
        EXPECT_GT(ImageAlpha(), last);
        last = ImageAlpha();
        ++frames;
    }
    // 10 alpha a second: six or seven frames.
    EXPECT_GE(frames, 6);
    EXPECT_LE(frames, 7);
    RunFrames(5);
    EXPECT_GT(ImageAlpha(), 1.0f) << "stays shown while held";

    press(false);
    engine.RunFrame(Frame);
    // Starts at 1 because the release frame has just been run and already counts as part of the
    // fade.
    frames = 1;
    while (ImageAlpha() >= 0.0f && frames < 30) {
        engine.RunFrame(Frame);
        ++frames;
    }
    EXPECT_GE(frames, 6);
    EXPECT_LE(frames, 7);
}

INSTANTIATE_TEST_SUITE_P(Table, CursorFades,
                         ::testing::Values(FadeCase{"pointer_button", 2, false}, FadeCase{"key_c", 4, true}),
                         [](const ::testing::TestParamInfo<FadeCase>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

TEST_F(CursorFixture, PressWithoutAPressedPictureStillFadesInButKeepsTheNormalHand) {
    cursor->Init();
    Settings().DisplayType = 2;
    // Done after Init, so the overlay is built normally and only the picture switch has nothing to
    // show. The reset does not reach other tests, because SetUp clears the asset cache.
    Settings().tapedHand.reset();
    pointer->pressed = true;
    RunFrames(10);
    EXPECT_GT(ImageAlpha(), 1.0f);
    EXPECT_EQ(cursor->CursorImage()->sprite, Settings().normalHand);
    pointer->pressed = false;
    RunFrames(10);
    EXPECT_LT(ImageAlpha(), 0.0f);
    EXPECT_EQ(cursor->CursorImage()->sprite, Settings().normalHand);
}

// A tap shorter than the fade-in used to leave both fades running against
// each other, the alpha stuck between 0 and 1 for good.
TEST_F(CursorFixture, QuickTapsFadeOutCompletelyAndLeaveNoFadeRunning) {
    cursor->Init();
    Settings().DisplayType = 2;
    RunFrames(2);
    // Counted once the display type has settled, so that equality later means no fade or wait was
    // left running.
    const std::size_t idle = RoutineCount();
    for (int tap = 0; tap < 5; ++tap) {
        pointer->pressed = true;
        // Two frames bring the alpha only to about 0.33, so the release comes in the middle of the
        // fade-in and has to take over from it.
        RunFrames(2);
        pointer->pressed = false;
        RunFrames(20);
        EXPECT_LT(ImageAlpha(), 0.0f) << "tap " << tap;
        // The value the cursor keeps for itself must go below zero too, not only the colour of the
        // image.
        EXPECT_LT(cursor->Alpha(), 0.0f);
        EXPECT_EQ(RoutineCount(), idle) << "tap " << tap;
    }
    // The next press fades in from where the last fade-out left.
    pointer->pressed = true;
    RunFrames(10);
    EXPECT_GT(ImageAlpha(), 1.0f);
}

struct SpeedCase {
    const char* name;
    float speed;
};
class CursorFadeSpeed : public CursorFixture, public ::testing::WithParamInterface<SpeedCase> {};

// Speeds that are zero, negative, not a number or infinite cannot be stepped like a normal fade.
// The alpha jumps to the goal in the frame of the press or release and lands exactly on 1 or 0,
// where a normal fade overshoots; hence EXPECT_EQ here.
TEST_P(CursorFadeSpeed, ThatNeverArrivesGoesStraightToTheEnd) {
    cursor->Init();
    Settings().DisplayType = 2;
    Settings().fadeInSpeed = GetParam().speed;
    Settings().fadeOutSpeed = GetParam().speed;
    // Without a release delay, no wait for the picture switch is still counted two frames after
    // the release.
    Settings().delayOutSpeed = 0.0f;
    RunFrames(2);
    const std::size_t idle = RoutineCount();
    pointer->pressed = true;
    engine.RunFrame(Frame);
    EXPECT_EQ(ImageAlpha(), 1.0f);
    RunFrames(2);
    EXPECT_EQ(RoutineCount(), idle);
    pointer->pressed = false;
    engine.RunFrame(Frame);
    EXPECT_EQ(ImageAlpha(), 0.0f);
    RunFrames(2);
    EXPECT_EQ(RoutineCount(), idle);
}

INSTANTIATE_TEST_SUITE_P(Table, CursorFadeSpeed,
                         ::testing::Values(SpeedCase{"zero", 0.0f}, SpeedCase{"negative", -5.0f},
                                           SpeedCase{"nan", std::numeric_limits<float>::quiet_NaN()},
                                           SpeedCase{"infinite", std::numeric_limits<float>::infinity()}),
                         [](const ::testing::TestParamInfo<SpeedCase>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

struct DelayCase {
    const char* name;
    // Copied to delayInSpeed and delayOutSpeed, which hold seconds to wait and not rates.
    float delayIn, delayOut;
    // Seconds after the press; the release comes 0.1 s after it.
    double tappedAt, normalAgainAt;
};
class CursorPictureDelays : public CursorFixture, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(CursorPictureDelays, SwitchThePictureAtTheirTimes) {
    cursor->Init();
    Settings().DisplayType = 0;
    Settings().delayInSpeed = GetParam().delayIn;
    Settings().delayOutSpeed = GetParam().delayOut;
    RunFrames(2);
    pointer->pressed = true;
    // The press is seen in the next frame, one Frame from now, so a picture that switches in that
    // very frame gives t = 0.
    const double pressTime = eng::Time::Now() + Frame;
    double tappedAt = -1.0;
    double normalAt = -1.0;
    for (int frame = 0; frame < 60; ++frame) {
        // The frame with index 0 runs at t = 0, so the one with index 6 runs at 6 / 60 = 0.1 s.
        if (frame == 6) pointer->pressed = false; // 0.1 s after the press
        engine.RunFrame(Frame);
        const double t = eng::Time::Now() - pressTime;
        // Both times keep the first frame that matches, with -1 for not yet. The normal hand
        // counts only after the pressed one has been shown, otherwise the frames before the switch
        // would be taken for the return.
        if (ShowsTappedHand() && tappedAt < 0.0) tappedAt = t;
        if (!ShowsTappedHand() && tappedAt >= 0.0 && normalAt < 0.0) normalAt = t;
    }
    // Waits end in the first frame at or past their time; two waits in a
    // row may each take one frame more.
    EXPECT_NEAR(tappedAt, GetParam().tappedAt, 2.5 * Frame);
    EXPECT_NEAR(normalAt, GetParam().normalAgainAt, 2.5 * Frame);
    // The loop covers a full second, longer than the longest case, so no switch may still be
    // pending.
    EXPECT_FALSE(cursor->Changing());
}

// The normal hand returns at 0.1 + delayOut + delayIn, because the release waits for both. With
// 0.2 and 0.15 that is 0.45 s, and with 0.2 and 0 it is 0.3 s.
INSTANTIATE_TEST_SUITE_P(Table, CursorPictureDelays,
                         ::testing::Values(DelayCase{"none", 0.0f, 0.0f, 0.0, 0.1},
                                           // The pending switch still shows the pressed hand at 0.2 s; the
                                           // normal one follows after another delayInSpeed from the release.
                                           DelayCase{"press_delay_longer_than_the_tap", 0.2f, 0.0f, 0.2, 0.3},
                                           DelayCase{"press_and_release_delays", 0.2f, 0.15f, 0.2, 0.45},
                                           DelayCase{"release_delay", 0.0f, 0.15f, 0.0, 0.25}),
                         [](const ::testing::TestParamInfo<DelayCase>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

TEST_F(CursorFixture, ADelayThatNeverEndsReadsAsNone) {
    cursor->Init();
    Settings().DisplayType = 0;
    Settings().delayInSpeed = std::numeric_limits<float>::infinity();
    Settings().delayOutSpeed = 0.0f;
    RunFrames(2);
    const std::size_t idle = RoutineCount();
    pointer->pressed = true;
    RunFrames(2);
    // An infinite delay counts as no delay, so the pressed hand is there within two frames.
    EXPECT_TRUE(ShowsTappedHand());
    pointer->pressed = false;
    RunFrames(2);
    EXPECT_FALSE(ShowsTappedHand());
    // Nothing may be left waiting on the infinite delay, which would otherwise keep a routine
    // alive for good.
    EXPECT_EQ(RoutineCount(), idle);
}

TEST_F(CursorFixture, AppliesScaleFlipAngleAndHotSpotEveryFrame) {
    cursor->Init();
    Settings().scale = 2.0f;
    Settings().flip = true;
    Settings().angle = 30.0f;
    Settings().center = {0.25f, 0.75f};
    engine.RunFrame(Frame);
    const eng::Transform& t = cursor->CursorObject()->GetTransform();
    // flip negates only x, so a scale of 2 becomes (-2, 2, 2): a mirror image and not a half turn.
    // t is a reference, so the check after the second frame reads the updated transform.
    EXPECT_EQ(t.LocalScale(), eng::Vec3(-2.0f, 2.0f, 2.0f));
    EXPECT_NEAR(t.LocalEulerAngles().z, 30.0f, 1e-3f);
    // The hot spot is written as the pivot, the point of the rectangle that sits at the object's
    // position, and so on the pointer.
    EXPECT_EQ(cursor->CursorObject()->GetComponent<eng::RectTransform>()->pivot, glm::vec2(0.25f, 0.75f));
    Settings().flip = false;
    engine.RunFrame(Frame);
    EXPECT_EQ(t.LocalScale(), eng::Vec3(2.0f));
}

TEST_F(CursorFixture, CentreMarkerFollowsCenterAdjustment) {
    cursor->Init();
    EXPECT_FALSE(cursor->CenterObject()->ActiveSelf());
    Settings().centerAdjustment = true;
    engine.RunFrame(Frame);
    EXPECT_TRUE(cursor->CenterObject()->ActiveSelf());
    Settings().centerAdjustment = false;
    engine.RunFrame(Frame);
    EXPECT_FALSE(cursor->CenterObject()->ActiveSelf());
}

TEST_F(CursorFixture, WithoutTheHandPictureItLogsOnceAndStaysQuietAfterwards) {
    // Has to come before Init, which reads the settings from the current root. TearDown puts the
    // shipped folder back.
    UseAssets(RUNNER_TEST_DIR "/data/NoHand");
    eng::LogCapture log;
    cursor->Init();
    ASSERT_EQ(log.CountOf(eng::LogLevel::Error), 1);
    EXPECT_EQ(log.Lines().back().text, "カーソル画像が設定されていないよ！");
    EXPECT_FALSE(cursor->Initialized());
    EXPECT_EQ(cursor->CursorImage(), nullptr);
    // The object is there although the image is null, so code that uses CursorImage() must check
    // it even when CursorObject() exists.
    ASSERT_NE(cursor->CursorObject(), nullptr);
    for (int i = 0; i < 30; ++i) {
        // Two frames down and two up, while y runs from -5 to 2895, so presses, releases and both
        // off-screen sides are met without an image.
        pointer->pressed = (i % 4) < 2;
        pointer->position = {10.0f * static_cast<float>(i), -5.0f + 100.0f * static_cast<float>(i)};
        engine.RunFrame(Frame);
    }
    // Still the one error from Init: the 30 frames added none, so the overlay does not repeat it
    // on each update.
    EXPECT_EQ(log.CountOf(eng::LogLevel::Error), 1);
    EXPECT_EQ(log.CountOf(eng::LogLevel::Warning), 0);
    EXPECT_FALSE(cursor->CenterObject()->ActiveSelf());
}

TEST_F(CursorFixture, WithoutSettingsInitReturnsQuietly) {
    UseAssets(RUNNER_TEST_DIR "/data");
    eng::LogCapture log;
    cursor->Init();
    RunFrames(3);
    EXPECT_FALSE(cursor->Initialized());
    EXPECT_EQ(cursor->Settings(), nullptr);
    // With no settings Init stops before it builds anything, so there are no child objects and no
    // canvas, unlike the case without a picture.
    EXPECT_EQ(cursor->Object().GetTransform().ChildCount(), 0u);
    EXPECT_EQ(cursor->Object().GetComponent<eng::Canvas>(), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(ImageExt, SetAlphaKeepsTheColour) {
    eng::Engine engine;
    auto* image = eng::SceneObject::Create("Image")->AddComponent<eng::UiImage>();
    image->color = eng::Color(0.2f, 0.4f, 0.6f, 1.0f);
    Lumo::ImageExt::SetAlpha(*image, 0.3f);
    EXPECT_EQ(image->color, eng::Color(0.2f, 0.4f, 0.6f, 0.3f));
    // The alpha is stored unclamped. The fade tests depend on this, as they recognise a finished
    // fade by a value below 0 or above 1.
    Lumo::ImageExt::SetAlpha(*image, -0.1f);
    EXPECT_EQ(image->color.a, -0.1f);
}

} // namespace
