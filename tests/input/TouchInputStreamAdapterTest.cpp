/*
 * Drives the touch adapter frame by frame with simulated fingers and compares one log of its three
 * streams, where an entry holds the stream's label, the position and the frame number. The
 * listeners are attached in SetUp, before the first frame runs, so frames count from f1. A touch
 * gives a start, then one position per held frame, then an end.
 */
#include "PointerFrames.h"

#include "input/TouchInputStreamAdapter.h"
#include "input/UpdateTick.h"

#include "engine/core/SceneObject.h"

#include <gmock/gmock.h>

namespace ZuInputTest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Zu::Reactive::Input::TouchInputStreamAdapter;
using Zu::Reactive::Input::UpdateTick;

class TouchAdapterTest : public PointerFrames {
protected:
    void SetUp() override {
        PointerFrames::SetUp();
        log.Record("start", adapter.InputStartStream());
        log.Record("pos", adapter.InputPositionStream());
        log.Record("end", adapter.InputEndStream());
    }

    // Must stay declared before adapter: members are initialised in declaration order, and the
    // adapter's initialiser dereferences this pointer.
    eng::SceneObject* source = eng::SceneObject::Create("Input Service");
    TouchInputStreamAdapter adapter{UpdateTick::Of(*source).TickStream()};
    EventLog log;
};

TEST_F(TouchAdapterTest, NoTouchPublishesNothing) {
    Frames(5);
    PressFrame({10, 10}); // the mouse is not a touch
    ReleaseFrame({10, 10});
    EXPECT_THAT(log.entries, IsEmpty());
}

TEST_F(TouchAdapterTest, TouchGivesStartAloneInItsFirstFrameThenPositionsThenEnd) {
    TouchDown(0, {10, 20});
    Frame(); // f1
    Frame(); // f2 stationary
    TouchMove(0, {30, 40});
    Frame(); // f3 moved
    TouchUp(0, {50, 60});
    Frame(); // f4
    Frame();
    EXPECT_THAT(log.entries, ElementsAre("start 10,20 f1", "pos 10,20 f2", "pos 30,40 f3", "end 50,60 f4"));
}

TEST_F(TouchAdapterTest, CancelledTouchGivesNoEnd) {
    TouchDown(0, {10, 20});
    Frame();
    Frame();
    TouchCancel(0);
    Frame();
    // Two more frames show that the end is not merely late.
    Frames(2);
    EXPECT_THAT(log.entries, ElementsAre("start 10,20 f1", "pos 10,20 f2"));
}

TEST_F(TouchAdapterTest, SecondFingerAddsNothing) {
    TouchDown(0, {10, 20});
    Frame(); // f1
    TouchDown(1, {500, 600});
    Frame(); // f2
    TouchMove(1, {700, 800});
    Frame(); // f3
    // The second finger lifting in f4 ends nothing; the first one still reports its own 10,20.
    TouchUp(1, {700, 800});
    Frame(); // f4
    TouchUp(0, {11, 21});
    Frame(); // f5
    EXPECT_THAT(log.entries, ElementsAre("start 10,20 f1", "pos 10,20 f2", "pos 10,20 f3", "pos 10,20 f4",
                                         "end 11,21 f5"));
}

} // namespace
} // namespace ZuInputTest
