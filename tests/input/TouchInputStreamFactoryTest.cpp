/*
 * Checks what the factory sets up on a scene object: a gesture service fed by an UpdateTick
 * component that Create puts there, reading the mouse rather than bare touches. It also pins the
 * order within a frame, where the tick's events reach listeners before the Update of an ordinary
 * component, even one created earlier.
 */
#include "PointerFrames.h"

#include "input/TouchInputStream.h"
#include "input/TouchInputStreamFactory.h"
#include "input/UpdateTick.h"

#include "engine/core/SceneObject.h"

#include <gmock/gmock.h>

namespace ZuInputTest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Zu::Reactive::Input::TouchInputStream;
using Zu::Reactive::Input::TouchInputStreamFactory;
using Zu::Reactive::Input::UpdateTick;

using FactoryTest = PointerFrames;

TEST_F(FactoryTest, ProductIsAGestureServiceDrivenByTheObjectsTickOverTheMouse) {
    eng::SceneObject* inputService = eng::SceneObject::Create("Input Service");
    inputService->MarkPersistent();
    auto service = TouchInputStreamFactory::Create(*inputService);
    ASSERT_NE(dynamic_cast<TouchInputStream*>(service.get()), nullptr);
    ASSERT_NE(inputService->GetComponent<UpdateTick>(), nullptr);

    EventLog log;
    log.Record("start", service->TouchStartStream());
    log.Record("end", service->TouchEndStream());
    // A finger the platform did not report as the mouse is not followed.
    TouchDown(0, {5, 5});
    // These two frames use up f1 and f2, which is why the stroke below starts at f3.
    Frame();
    TouchUp(0, {5, 5});
    Frame();
    EXPECT_THAT(log.entries, IsEmpty());
    Stroke({7, 8}, {9, 10}, 1);
    EXPECT_THAT(log.entries, ElementsAre("start 7,8 f3", "end 9,10 f4"));
}

TEST_F(FactoryTest, TickRunsBeforeOrdinaryUpdatesOfTheFrame) {
    struct Reader : eng::Component {
        bool sawStartThisFrame = false;
        bool startSeen = false;
        // Copies the flag as it stands when this Update runs. Only one frame is run, so if the
        // tick came after this call, the copy would still be false at the end.
        void Update() override { sawStartThisFrame = startSeen; }
    };
    eng::SceneObject* game = eng::SceneObject::Create("Player");
    auto* reader = game->AddComponent<Reader>(); // created before the input service
    auto service = TouchInputStreamFactory::Create(*eng::SceneObject::Create("Input Service"));
    auto subscription = service->TouchStartStream().Subscribe([reader] { reader->startSeen = true; });
    PressFrame({1, 1});
    subscription.Dispose();
    EXPECT_TRUE(reader->sawStartThisFrame);
}

} // namespace
} // namespace ZuInputTest
