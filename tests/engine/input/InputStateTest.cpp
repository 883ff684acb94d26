/*
 * Drives an InputState by hand, with events pushed in after BeginFrame and the state queried after
 * them, to pin down what one frame reports for mouse buttons, keys and touches. Down and up are
 * edges that last a single frame, while held persists between them. A press and release that
 * arrive in the same frame are spread over two frames so that polling code sees both. Each test
 * makes its own state, so nothing carries over.
 */
#include "engine/input/InputState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::InputState;
using eng::TouchPhase;

// One frame of a script: what arrives before the poll, and what the
// frame must then report for mouse button 0.
struct Frame {
    std::vector<char> events; // 'd' press, 'u' release
    bool down;
    bool held;
    bool up;
};

struct PressCase {
    // Becomes part of the test's name, so it has to be unique in the table and use only letters,
    // digits and underscores.
    const char* name;
    std::vector<Frame> frames;
};

class MousePressOrder : public ::testing::TestWithParam<PressCase> {};

TEST_P(MousePressOrder, ReportsDownHeldUpPerFrame) {
    InputState state;
    int frameIndex = 0;
    for (const Frame& f : GetParam().frames) {
        state.BeginFrame();
        for (char e : f.events)
            state.OnMouseButton(0, e == 'd', {10.0f, 20.0f});
        // Lives until the end of the loop body, so a failure in the three checks below names the
        // frame it happened in.
        SCOPED_TRACE("frame " + std::to_string(frameIndex++));
        EXPECT_EQ(state.GetMouseButtonDown(0), f.down);
        EXPECT_EQ(state.GetMouseButton(0), f.held);
        EXPECT_EQ(state.GetMouseButtonUp(0), f.up);
    }
}

// In the repeated case a second press while the button is down gives no new edge, neither in the
// same frame nor in the next, where only held is true.
INSTANTIATE_TEST_SUITE_P(
    Table, MousePressOrder,
    ::testing::Values(
        // Held is already true in the down frame; up comes without held.
        PressCase{"press_hold_release",
                  {{{'d'}, true, true, false},
                   {{}, false, true, false},
                   {{}, false, true, false},
                   {{'u'}, false, false, true},
                   {{}, false, false, false}}},
        // A tap inside one frame is not lost: down+held, then up next frame.
        PressCase{"tap_within_one_frame",
                  {{{'d', 'u'}, true, true, false}, {{}, false, false, true}, {{}, false, false, false}}},
        PressCase{
            "repeated_press_events_count_once",
            {{{'d', 'd'}, true, true, false}, {{'d'}, false, true, false}, {{'u'}, false, false, true}}},
        PressCase{"release_without_press_is_ignored", {{{'u'}, false, false, false}}}),
    [](const ::testing::TestParamInfo<PressCase>& p) { return std::string(p.param.name); });

TEST(InputState, ReleaseAndPressInOneFrameAfterHoldGivesUpThenDown) {
    // After a full hold, a release and a new press in one frame report
    // both edges in that frame and the button stays held.
    InputState state;
    state.BeginFrame();
    state.OnMouseButton(0, true, {});
    state.BeginFrame();
    // The press belongs to an earlier frame, so this release is reported at once and not put off
    // to the next frame as in a tap.
    state.OnMouseButton(0, false, {});
    state.OnMouseButton(0, true, {});
    EXPECT_TRUE(state.GetMouseButtonUp(0));
    EXPECT_TRUE(state.GetMouseButtonDown(0));
    EXPECT_TRUE(state.GetMouseButton(0));
}

TEST(InputState, PointerPositionFollowsEventsAndButtonsOutOfRangeReadFalse) {
    InputState state;
    state.BeginFrame();
    state.OnMouseMove({5.0f, 6.0f});
    EXPECT_EQ(state.MousePosition(), glm::vec2(5.0f, 6.0f));
    // Button 7 is not tracked, yet its event still carries a position and moves the pointer.
    state.OnMouseButton(7, true, {1.0f, 2.0f});
    EXPECT_EQ(state.MousePosition(), glm::vec2(1.0f, 2.0f));
    EXPECT_FALSE(state.GetMouseButton(7));
    EXPECT_FALSE(state.GetMouseButtonDown(-1));
}

TEST(InputState, KeysFollowTheSameFrameRules) {
    InputState state;
    state.BeginFrame();
    state.OnKey(eng::Key::C, true);
    EXPECT_TRUE(state.GetKeyDown(eng::Key::C));
    EXPECT_TRUE(state.GetKey(eng::Key::C));
    EXPECT_FALSE(state.GetKey(eng::Key::D));
    state.BeginFrame();
    EXPECT_FALSE(state.GetKeyDown(eng::Key::C));
    EXPECT_TRUE(state.GetKey(eng::Key::C));
    // No BeginFrame is needed before the release shows: the down edge was already reported in the
    // frame before, so up can appear right away.
    state.OnKey(eng::Key::C, false);
    EXPECT_TRUE(state.GetKeyUp(eng::Key::C));
    EXPECT_FALSE(state.GetKey(eng::Key::C));
    // Unknown stands for no particular key, so a press of it must not be stored.
    state.OnKey(eng::Key::Unknown, true);
    EXPECT_FALSE(state.GetKey(eng::Key::Unknown));
}

TEST(InputState, TouchPhasesOverFrames) {
    InputState state;
    state.BeginFrame();
    state.OnTouchDown(3, {100.0f, 200.0f});
    ASSERT_EQ(state.TouchCount(), 1);
    EXPECT_EQ(state.GetTouch(0)->phase, TouchPhase::Began);
    EXPECT_EQ(state.GetTouch(0)->position, glm::vec2(100.0f, 200.0f));

    state.BeginFrame();
    // Without any event, starting a new frame is enough to turn Began into Stationary.
    EXPECT_EQ(state.GetTouch(0)->phase, TouchPhase::Stationary);
    state.OnTouchMove(3, {110.0f, 190.0f});
    EXPECT_EQ(state.GetTouch(0)->phase, TouchPhase::Moved);
    // Measured from the position before the move: 110 - 100 is 10 and 190 - 200 is -10.
    EXPECT_EQ(state.GetTouch(0)->deltaPosition, glm::vec2(10.0f, -10.0f));

    // A second finger comes after the first in the list.
    state.OnTouchDown(8, {5.0f, 5.0f});
    ASSERT_EQ(state.TouchCount(), 2);
    EXPECT_EQ(state.GetTouch(1)->fingerId, 8);
    // An index past the last touch gives null and not an error.
    EXPECT_EQ(state.GetTouch(2), nullptr);

    state.BeginFrame();
    state.OnTouchUp(3, {110.0f, 190.0f});
    // An ended touch stays in the list for the rest of its frame, so finger 8 is still at index 1
    // below. The next BeginFrame removes both.
    EXPECT_EQ(state.GetTouch(0)->phase, TouchPhase::Ended);
    state.OnTouchCancel(8);
    EXPECT_EQ(state.GetTouch(1)->phase, TouchPhase::Cancelled);

    state.BeginFrame();
    EXPECT_EQ(state.TouchCount(), 0);
}

TEST(InputState, TouchThatBeginsAndEndsBetweenPollsShowsBothPhases) {
    InputState state;
    state.BeginFrame();
    state.OnTouchDown(1, {1.0f, 1.0f});
    state.OnTouchUp(1, {2.0f, 2.0f});
    ASSERT_EQ(state.TouchCount(), 1);
    // The touch has already been lifted, but Began is shown first and Ended waits for the next
    // frame. Otherwise code that looks for Began would miss the tap.
    EXPECT_EQ(state.GetTouch(0)->phase, TouchPhase::Began);
    state.BeginFrame();
    ASSERT_EQ(state.TouchCount(), 1);
    EXPECT_EQ(state.GetTouch(0)->phase, TouchPhase::Ended);
    // The delayed phase comes with the position of the release, not that of the touch down.
    EXPECT_EQ(state.GetTouch(0)->position, glm::vec2(2.0f, 2.0f));
    state.BeginFrame();
    EXPECT_EQ(state.TouchCount(), 0);
}

TEST(InputState, FocusLossReleasesEverything) {
    InputState state;
    state.BeginFrame();
    state.OnMouseButton(0, true, {});
    state.OnKey(eng::Key::Space, true);
    state.OnTouchDown(1, {});
    // Puts the presses in an earlier frame. Released in the same frame, they would count as taps
    // and their up edges would come one frame later.
    state.BeginFrame();
    state.ReleaseAll();
    EXPECT_TRUE(state.GetMouseButtonUp(0));
    EXPECT_TRUE(state.GetKeyUp(eng::Key::Space));
    // Losing focus is not a deliberate lift, so the touch is reported as cancelled and not as
    // ended.
    EXPECT_EQ(state.GetTouch(0)->phase, TouchPhase::Cancelled);
}

} // namespace
