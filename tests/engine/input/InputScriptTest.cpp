/*
 * Follows pointer input from script text to reported button state and back. The parser turns lines
 * of frame, action, x and y into events, ScriptedInput feeds those due into an InputState, and
 * InputRecorder writes a live state out as the same kind of text. Positions are fractions of the
 * screen in the text and pixels in the state, so both ends need the same screen size. A state's
 * BeginFrame comes before that frame's events.
 */
#include "engine/input/InputScript.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"

#include <gtest/gtest.h>

namespace {

using eng::PointerAction;

TEST(InputScript, ParsesEventsInFrameOrderKeepingLineOrderWithinAFrame) {
    // Frame 12 stands before the second line for frame 10, so the result has to be sorted, with
    // down still ahead of move. The comment, the blank line and the carriage return must yield no
    // event and no error.
    const auto r =
        eng::ParseInputScript("# drag\n10 down 0.5 0.25\n\n12 up 0.4 0.25\n10 move 0.45 0.25\r\n", "in.txt");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.events.size(), 3u);
    EXPECT_EQ(r.events[0].action, PointerAction::Down);
    EXPECT_EQ(r.events[1].action, PointerAction::Move);
    EXPECT_FLOAT_EQ(r.events[1].x, 0.45f);
    EXPECT_EQ(r.events[2].frame, 12u);
}

struct BadLine {
    const char* text;
    const char* expected;
};

class InputScriptErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(InputScriptErrors, NameFileAndLineAndKeepNoEvents) {
    const auto r = eng::ParseInputScript(std::string("1 down 0.5 0.5\n") + GetParam().text, "drag.txt");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.events.empty());
    EXPECT_NE(r.error.find(GetParam().expected), std::string::npos) << r.error;
}

// The value nan and the overflowing 1e999 are written like numbers but give no finite position,
// and 0.5x starts with a valid number, so the whole word has to be checked.
INSTANTIATE_TEST_SUITE_P(
    Table, InputScriptErrors,
    ::testing::Values(BadLine{"2 tap 0.5 0.5", "drag.txt:2: unknown action"},
                      BadLine{"-3 up 0.5 0.5", "drag.txt:2: bad frame"}, BadLine{"x up 0.5 0.5", "bad frame"},
                      BadLine{"2 up 0.5", "drag.txt:2: expected"}, BadLine{"2 up 0.5 0.5 9", "expected"},
                      BadLine{"2 up nan 0.5", "bad x"}, BadLine{"2 up 0.5 1e999", "bad y"},
                      BadLine{"2 up 0.5 0.5x", "bad y"}));

TEST(ScriptedInput, FeedsPixelsFromTheBottomLeftAndCatchesUpOnSkippedFrames) {
    const auto r = eng::ParseInputScript("1 down 0.5 0.25\n2 move 0.25 0.25\n3 up 0.25 0.5\n", "s");
    ASSERT_TRUE(r.ok);
    eng::ScriptedInput script(r.events, {1080, 1920});
    eng::InputState state;
    state.BeginFrame();
    script.Feed(1, state);
    EXPECT_TRUE(state.GetMouseButtonDown(0));
    // 0.5 of 1080 is 540 and 0.25 of 1920 is 480, with no flip of y.
    EXPECT_EQ(state.MousePosition(), glm::vec2(540.0f, 480.0f));
    state.BeginFrame();
    script.Feed(5, state); // frames 2 and 3 arrive late, in order
    EXPECT_TRUE(state.GetMouseButtonUp(0));
    // The position is that of the release, the last event fed: 0.25 of 1080 and 0.5 of 1920.
    EXPECT_EQ(state.MousePosition(), glm::vec2(270.0f, 960.0f));
    EXPECT_TRUE(script.Finished());
}

TEST(InputRecorder, RecordingReplaysToTheSameFrames) {
    // Live frames: press at frame 1, drag at 2, hold still at 3, release at 4.
    eng::InputState live;
    eng::InputRecorder recorder;
    std::string text;
    const glm::ivec2 screen{1000, 2000};
    struct Step {
        int button; // 1 press, -1 release, 0 none
        glm::vec2 pos;
    };
    const Step steps[] = {{1, {500, 500}}, {0, {400, 500}}, {0, {400, 500}}, {-1, {400, 500}}};
    std::vector<std::array<bool, 3>> liveFlags;
    std::uint64_t frame = 1;
    for (const Step& s : steps) {
        live.BeginFrame();
        if (s.button == 0)
            live.OnMouseMove(s.pos);
        else
            live.OnMouseButton(0, s.button > 0, s.pos);
        liveFlags.push_back({live.GetMouseButtonDown(0), live.GetMouseButton(0), live.GetMouseButtonUp(0)});
        // Captured after the frame's events, since the recorder reads the state they produced. The
        // text grows with each call.
        recorder.Capture(frame++, live, screen, text);
    }
    const auto parsed = eng::ParseInputScript(text, "rec");
    ASSERT_TRUE(parsed.ok) << parsed.error << "\n" << text;
    eng::ScriptedInput replay(parsed.events, screen);
    eng::InputState state;
    for (std::uint64_t f = 1; f <= 4; ++f) {
        state.BeginFrame();
        replay.Feed(f, state);
        const std::array<bool, 3> flags{state.GetMouseButtonDown(0), state.GetMouseButton(0),
                                        state.GetMouseButtonUp(0)};
        // Frames count from 1 but the recorded flags from 0.
        EXPECT_EQ(flags, liveFlags[f - 1]) << "frame " << f << "\n" << text;
        // The position went through a decimal fraction and back, so it is compared with a
        // tolerance of a hundredth of a pixel.
        EXPECT_NEAR(state.MousePosition().x, steps[f - 1].pos.x, 0.01f);
    }
}

} // namespace
