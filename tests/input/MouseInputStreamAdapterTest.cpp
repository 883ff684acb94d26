#include "PointerFrames.h"

#include "input/MouseInputStreamAdapter.h"
#include "input/UpdateTick.h"

#include "engine/core/SceneObject.h"

#include <gmock/gmock.h>

#include <memory>

namespace ZuInputTest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Zu::Reactive::Input::MouseInputStreamAdapter;
using Zu::Reactive::Input::UpdateTick;

class MouseAdapterTest : public PointerFrames {
protected:
    std::unique_ptr<MouseInputStreamAdapter> MakeAdapter() {
        return std::make_unique<MouseInputStreamAdapter>(UpdateTick::Of(*source).TickStream());
    }
    void RecordAll(const MouseInputStreamAdapter& adapter) {
        log.Record("start", adapter.InputStartStream());
        log.Record("pos", adapter.InputPositionStream());
        log.Record("end", adapter.InputEndStream());
    }

    eng::SceneObject* source = eng::SceneObject::Create("Input Service");
    EventLog log;
};

TEST_F(MouseAdapterTest, NoPressPublishesNothing) {
    auto adapter = MakeAdapter();
    RecordAll(*adapter);
    Frames(5);
    MoveFrame({100, 100});
    Frames(5);
    EXPECT_THAT(log.entries, IsEmpty());
}

TEST_F(MouseAdapterTest, OnePressGivesStartThenHeldPositionsThenReleaseEnd) {
    auto adapter = MakeAdapter();
    RecordAll(*adapter);
    Frame();                // f1: nothing pressed
    PressFrame({10, 20});   // f2
    Frame();                // f3: held still
    MoveFrame({30, 40});    // f4: held, moved
    ReleaseFrame({50, 60}); // f5
    Frame();                // f6
    // Start before the down frame's position; N = 2 held frames give 3 positions;
    // the end carries the release position and no position comes with it.
    EXPECT_THAT(log.entries, ElementsAre("start 10,20 f2", "pos 10,20 f2", "pos 10,20 f3", "pos 30,40 f4",
                                         "end 50,60 f5"));
}

TEST_F(MouseAdapterTest, PressBegunBeforeTheAdapterGivesOnlyItsEnd) {
    PressFrame({10, 20});
    auto adapter = MakeAdapter();
    RecordAll(*adapter);
    Frames(3);
    ReleaseFrame({15, 25});
    EXPECT_THAT(log.entries, ElementsAre("end 15,25 f5"));
}

TEST_F(MouseAdapterTest, PositionListenerThatLeavesAndReturnsStillFollowsTheStartOfItsFrame) {
    auto adapter = MakeAdapter();
    EventLog positions;
    positions.Record("pos", adapter->InputPositionStream());
    positions.Stop();
    PressFrame({1, 2}); // f1: nobody listens to positions
    positions.Record("pos", adapter->InputPositionStream());
    Frame(); // f2
    ReleaseFrame({3, 4});
    PressFrame({5, 6}); // f4: the start test runs before the re-joined position test
    EXPECT_THAT(positions.entries, ElementsAre("pos 1,2 f2", "pos 5,6 f4"));
}

TEST_F(MouseAdapterTest, TickEndsWithItsSceneObject) {
    auto adapter = MakeAdapter();
    RecordAll(*adapter);
    PressFrame({1, 1});
    eng::Engine::Destroy(source);
    Frame(); // destroyed at the end of this frame: still ticks
    ReleaseFrame({2, 2});
    PressFrame({3, 3});
    EXPECT_THAT(log.entries, ElementsAre("start 1,1 f1", "pos 1,1 f1", "pos 1,1 f2"));
}

} // namespace
} // namespace ZuInputTest
