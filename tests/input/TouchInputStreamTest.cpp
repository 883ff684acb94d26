/*
 * Plays mouse strokes through a gesture service and checks the streams it derives from them: taps,
 * swipes, four-way directions and the time a press has lasted. A gesture is judged in the release
 * frame from the remembered press: under 0.5 s it is a tap, and if it also covers more than 0.17
 * of the screen on an axis it is a swipe as well. The press is remembered only by streams that
 * were being listened to when it began, so the tests attach their listeners before the stroke
 * unless a missed start is the point.
 */
#include "PointerFrames.h"

#include "input/ITouchInputStreamService.h"
#include "input/TouchInputStreamFactory.h"

#include "engine/core/SceneObject.h"

#include <gmock/gmock.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ZuInputTest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Zu::Reactive::Input::ITouchInputStreamService;
using Zu::Reactive::Input::TouchInputStreamFactory;

class GestureTest : public PointerFrames {
protected:
    std::shared_ptr<ITouchInputStreamService> MakeService() {
        return TouchInputStreamFactory::Create(*eng::SceneObject::Create("Input Service"));
    }
    void RecordGestures() {
        log.Record("tap", gestures->TapStream());
        log.Record("swipe", gestures->SwipeStream());
        log.Record("dir", gestures->Swipe4DirectionStream());
    }

    // Runs before SetUp, since member initialisers belong to construction. MakeService creates a
    // scene object, so it relies on what the base class already built as its own members.
    std::shared_ptr<ITouchInputStreamService> gestures = MakeService();
    EventLog log;
};

TEST_F(GestureTest, NoPressPublishesNothingOnAnyStream) {
    log.Record("start", gestures->TouchStartStream());
    log.Record("end", gestures->TouchEndStream());
    log.Record("pos", gestures->TouchPositionStream());
    log.Record("time", gestures->TapTimeStream());
    RecordGestures();
    Frames(3);
    MoveFrame({400, 400});
    Frames(3);
    EXPECT_THAT(log.entries, IsEmpty());
}

TEST_F(GestureTest, TapCarriesTheEndPositionAndComesInTheEndFrame) {
    RecordGestures();
    // The tap takes the release position, not the press position. The move is 20 of 1080 and 10 of
    // 1920 pixels, about 0.02 and 0.005 of the screen, far too short for a swipe.
    Stroke({100, 100}, {120, 90}, 3); // f1..f4, small move
    EXPECT_THAT(log.entries, ElementsAre("tap 120,90 f4"));
}

// Press lengths around the 0.5 s limit of taps and swipes; the clock is kept
// in double and the difference judged as a float, so whole frames land
// exactly on it, also late in a long run.
struct HoldCase {
    std::string name;
    double clockAtStart;
    int heldFrames;
    bool quick;
};
void PrintTo(const HoldCase& c, std::ostream* os) {
    *os << c.name;
}

class HoldBoundaryTest : public GestureTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(HoldBoundaryTest, ShorterThanHalfASecondIsATapAndCanBeASwipe) {
    const HoldCase& c = GetParam();
    RecordGestures();
    // Starting at 1.0e6 s shows that the length is not taken from float times: there a float moves
    // in steps of 0.0625 s, nearly four frames, and could not tell 29 frames from 30.
    engine.Clock().time = c.clockAtStart;
    // At 60 frames a second, 29 frames are 0.483 s and pass as quick, while 30 frames are exactly
    // 0.5 s and already count as too long.
    Stroke({100, 100}, {100, 100}, c.heldFrames); // still: a tap candidate
    Stroke({100, 100}, {600, 100}, c.heldFrames); // long stroke: a swipe candidate
    std::vector<std::string> kinds;
    for (const std::string& entry : log.entries)
        kinds.push_back(entry.substr(0, entry.find(' ')));
    if (c.quick) {
        // The first stroke gives one tap. The second moves 500 / 1080 = 0.46 of the width, so its
        // release frame gives a tap, a swipe and a direction together: a swipe does not suppress
        // the tap.
        EXPECT_THAT(kinds, ElementsAre("tap", "tap", "swipe", "dir")) << testing::PrintToString(log.entries);
    } else {
        EXPECT_THAT(kinds, IsEmpty()) << testing::PrintToString(log.entries);
    }
}

INSTANTIATE_TEST_SUITE_P(Holds, HoldBoundaryTest,
                         ::testing::Values(HoldCase{"f29", 0.0, 29, true}, HoldCase{"f30", 0.0, 30, false},
                                           HoldCase{"f31", 0.0, 31, false},
                                           HoldCase{"LateF29", 1.0e6, 29, true},
                                           HoldCase{"LateF30", 1.0e6, 30, false}),
                         [](const auto& param) { return param.param.name; });

TEST_F(GestureTest, TapBoundaryAtUnevenFrameLengths) {
    RecordGestures();
    PressFrame({10, 10});
    // The release waits in the queue for the next frame, so the length of that frame is the length
    // of the press: 0.49 s is a tap, exactly 0.5 s further down is not.
    input->Queue([](eng::InputState& s) { s.OnMouseButton(0, false, {10, 10}); });
    engine.RunFrame(0.49);
    PressFrame({20, 20});
    input->Queue([](eng::InputState& s) { s.OnMouseButton(0, false, {20, 20}); });
    engine.RunFrame(0.5);
    EXPECT_THAT(log.entries, ElementsAre("tap 10,10 f2"));
}

struct SwipeCase {
    std::string name;
    glm::ivec2 screen;
    glm::vec2 from;
    glm::vec2 to;
    bool swipe;
};
void PrintTo(const SwipeCase& c, std::ostream* os) {
    *os << c.name;
}

class SwipeThresholdTest : public GestureTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeThresholdTest, OnlyLongerThanTheMinimumFractionIsASwipe) {
    const SwipeCase& c = GetParam();
    // Each case brings its own screen size, because the minimum is a fraction and not a number of
    // pixels.
    eng::Screen::SetSize(c.screen.x, c.screen.y);
    std::vector<glm::vec2> swipes;
    auto subscription = gestures->SwipeStream().Subscribe([&](const glm::vec2& s) { swipes.push_back(s); });
    Stroke(c.from, c.to, 2);
    subscription.Dispose();
    EXPECT_EQ(swipes.size(), c.swipe ? 1u : 0u);
}

// The pairs sit on both sides of 0.17: 184 / 1080 = 0.1704 against 183 / 1080 = 0.1694, and 327 /
// 1920 = 0.1703 against 326 / 1920 = 0.1698. The length counts in both directions of an axis.
INSTANTIATE_TEST_SUITE_P(Strokes, SwipeThresholdTest,
                         ::testing::Values(SwipeCase{"Right184", {1080, 1920}, {400, 900}, {584, 900}, true},
                                           SwipeCase{"Right183", {1080, 1920}, {400, 900}, {583, 900}, false},
                                           SwipeCase{"Left184", {1080, 1920}, {584, 900}, {400, 900}, true},
                                           SwipeCase{"Up327", {1080, 1920}, {500, 700}, {500, 1027}, true},
                                           SwipeCase{"Up326", {1080, 1920}, {500, 700}, {500, 1026}, false},
                                           SwipeCase{"Down327", {1080, 1920}, {500, 1027}, {500, 700}, true},
                                           // 17 / 100 is exactly the float 0.17: not longer than it.
                                           SwipeCase{"Exactly017X", {100, 100}, {0, 0}, {17, 0}, false},
                                           SwipeCase{"Exactly017Y", {100, 100}, {0, 0}, {0, 17}, false},
                                           SwipeCase{"Just18", {100, 100}, {0, 0}, {18, 0}, true}),
                         [](const auto& param) { return param.param.name; });

TEST_F(GestureTest, SwipeIsTheNormalisedDisplacementWithItsDominantDirection) {
    RecordGestures();
    Stroke({540, 960}, {540, 1560}, 2); // up 600 px
    Stroke({540, 960}, {540, 360}, 2);  // down
    Stroke({540, 960}, {900, 960}, 2);  // right 360 px
    Stroke({540, 960}, {180, 960}, 2);  // left
    // As fractions this is 200 / 1080 = 0.19 across and 600 / 1920 = 0.31 up, so the vertical part
    // wins and the direction is 0,1.
    Stroke({540, 960}, {740, 1560}, 2); // mostly up
    std::vector<std::string> directions;
    for (const std::string& entry : log.entries)
        if (entry.rfind("dir", 0) == 0) directions.push_back(entry.substr(0, entry.rfind(' ')));
    // The last field of an entry, the frame number, was cut off above, so only the label and the
    // vector are compared.
    EXPECT_THAT(directions, ElementsAre("dir 0,1", "dir 0,-1", "dir 1,0", "dir -1,0", "dir 0,1"));
}

TEST_F(GestureTest, SwipeValueIsPerAxisFractionOfTheScreen) {
    std::optional<glm::vec2> swipe;
    auto subscription = gestures->SwipeStream().Subscribe([&](const glm::vec2& s) { swipe = s; });
    // Each axis is divided by its own dimension: 540 / 1080 = 0.5 and 480 / 1920 = 0.25.
    Stroke({0, 0}, {540, 480}, 2);
    subscription.Dispose();
    ASSERT_TRUE(swipe.has_value());
    EXPECT_FLOAT_EQ(swipe->x, 0.5f);
    EXPECT_FLOAT_EQ(swipe->y, 0.25f);
}

TEST_F(GestureTest, EqualDiagonalComponentsGiveASwipeButNoDirection) {
    RecordGestures();
    // 0.1 -> 0.3 of the screen on both axes.
    Stroke({108, 192}, {324, 576}, 2);
    // Both axes move by 0.2, enough for a swipe, but neither is larger, so no "dir" entry follows
    // the tap and the swipe.
    ASSERT_EQ(log.entries.size(), 2u) << testing::PrintToString(log.entries);
    EXPECT_EQ(log.entries[0], "tap 324,576 f3");
    EXPECT_EQ(log.entries[1].rfind("swipe ", 0), 0u);
}

TEST_F(GestureTest, EndWithoutAnySeenStartGivesNoTapOrSwipe) {
    PressFrame({100, 100}); // begun before the service existed
    // The new service is built after f1 and never sees that press begin. Its release in f2 gives
    // nothing, although 800 pixels across would be long enough for a swipe.
    gestures = MakeService();
    RecordGestures();
    ReleaseFrame({900, 100});
    Stroke({10, 10}, {10, 10}, 2); // the next press is judged normally
    EXPECT_THAT(log.entries, ElementsAre("tap 10,10 f5"));
}

TEST_F(GestureTest, StartIsRememberedOnlyWhileSomeoneListens) {
    // A press that began before the first listener gives nothing at its end.
    PressFrame({10, 10});
    RecordGestures();
    ReleaseFrame({10, 10});
    EXPECT_THAT(log.entries, IsEmpty());

    // Nor does a press that began while every listener had left.
    Stroke({20, 20}, {20, 20}, 2); // f3..f5: a tap, while listening
    // Ends the subscriptions but keeps the entries, as the final check still finds the tap from
    // f5.
    log.Stop();
    PressFrame({30, 30}); // f6: nobody listens
    RecordGestures();
    ReleaseFrame({30, 30});
    EXPECT_THAT(log.entries, ElementsAre("tap 20,20 f5"));
}

TEST_F(GestureTest, TapTimeCountsFromThePressStartOncePerHeldFrame) {
    std::vector<float> times;
    auto subscription = gestures->TapTimeStream().Subscribe([&](float t) { times.push_back(t); });
    Frames(2); // before any press: nothing
    PressFrame({10, 10});
    Frames(2);
    ReleaseFrame({10, 10});
    Frame();
    // The press frame itself reads 0, the two held frames read 1/60 and 2/60, and the release and
    // idle frames add nothing. This press reads 0 again, which makes the fourth value.
    PressFrame({20, 20}); // measured from the new start
    subscription.Dispose();
    ASSERT_EQ(times.size(), 4u);
    EXPECT_FLOAT_EQ(times[0], 0.0f);
    EXPECT_FLOAT_EQ(times[1], 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(times[2], 2.0f / 60.0f);
    EXPECT_FLOAT_EQ(times[3], 0.0f);
}

TEST_F(GestureTest, TapTimeListenerJoiningMidPressWaitsForTheNextPress) {
    PressFrame({10, 10});
    Frame();
    std::vector<float> times;
    auto subscription = gestures->TapTimeStream().Subscribe([&](float t) { times.push_back(t); });
    // The button is held through these frames, yet nothing arrives, because this listener did not
    // see the press begin.
    Frames(3);
    ReleaseFrame({10, 10});
    EXPECT_THAT(times, IsEmpty());
    PressFrame({10, 10});
    Frame();
    subscription.Dispose();
    ASSERT_EQ(times.size(), 2u);
    EXPECT_FLOAT_EQ(times[1], 1.0f / 60.0f);
}

TEST_F(GestureTest, RawStreamsPassThroughTheAdaptersEvents) {
    log.Record("start", gestures->TouchStartStream());
    log.Record("pos", gestures->TouchPositionStream());
    log.Record("end", gestures->TouchEndStream());
    Stroke({1, 2}, {3, 4}, 2);
    // Over the mouse, the press frame gives both a start and a position, and the release frame
    // gives only the end.
    EXPECT_THAT(log.entries, ElementsAre("start 1,2 f1", "pos 1,2 f1", "pos 1,2 f2", "end 3,4 f3"));
}

} // namespace
} // namespace ZuInputTest
