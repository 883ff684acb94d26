// Creation from the template, the channel objects, Instance, Dispose and the
// decibel conversions.

#include <limits>

#include "SoundTestFixture.h"
#include "engine/core/Log.h"

namespace Velto::test {
namespace {

// Follows a SoundManager from creation to disposal. Creating one builds a child object with an
// audio source for each channel and makes that manager the Instance; disposing it drops the cache
// and channels at once and leaves later calls without effect. Template fields such as
// seChannelCount and autoUpdate are passed to CreateManager, because they shape the manager as it
// is built.
class ManagerLifecycleTest : public SoundTest {};

TEST_F(ManagerLifecycleTest, CreatesNamedChannelObjectsAndBecomesTheInstance) {
    SoundManager* first = CreateManager({{"seChannelCount", 3}});
    EXPECT_EQ(SoundManager::Instance(), first);
    ASSERT_EQ(Access::SeCount(*first), 3u);
    ASSERT_EQ(Access::BgmCount(*first), 2u);
    const eng::Transform& root = first->GetTransform();
    // Two music channels and three effect channels make five children, with the music channels
    // first; the name list below depends on that order.
    ASSERT_EQ(root.ChildCount(), 5);
    const char* names[] = {"BgmChannel0", "BgmChannel1", "SeChannel0", "SeChannel1", "SeChannel2"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(root.GetChild(i).Object().Name(), names[i]);
        EXPECT_NE(root.GetChild(i).Object().GetComponent<eng::AudioSource>(), nullptr);
    }

    // The newest manager takes over as Instance while the first one still exists.
    SoundManager* second = CreateManager();
    EXPECT_EQ(SoundManager::Instance(), second);
    eng::Engine::Destroy(&first->Object()); // destroying any manager clears Instance
    // Destruction is complete only after a frame has run, so Instance is read after it.
    RunFrames(1);
    EXPECT_EQ(SoundManager::Instance(), nullptr);
}

TEST_F(ManagerLifecycleTest, NegativeChannelCountBecomesZeroWithAnError) {
    eng::LogCapture log;
    SoundManager* manager = CreateManager({{"seChannelCount", -3}});
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "seChannelCount -3"));
    // The corrected value is written back to the field, so a later reader sees 0 and not -3.
    EXPECT_EQ(manager->seChannelCount, 0);
    EXPECT_EQ(Access::SeCount(*manager), 0u);
    WriteClip("a", 0.1);
    manager->PlaySe("a"); // no channel: dropped
    RunFrames(2);
    EXPECT_FALSE(manager->IsClipLoading("a"));
}

TEST_F(ManagerLifecycleTest, EveryCallAfterDisposeDoesNothing) {
    WriteClip("a", 1.0);
    SoundManager* manager = CreateManager();
    manager->PlayBgm("a");
    manager->PlaySe("a");
    RunFrames(2);
    manager->Dispose();
    EXPECT_FALSE(Access::HasCache(*manager));
    EXPECT_EQ(Access::SeCount(*manager), 0u);
    // Dispose empties the channel list at once, but the child objects leave the hierarchy only
    // with the next frame.
    RunFrames(1);
    EXPECT_EQ(manager->GetTransform().ChildCount(), 0); // the channel objects are gone

    // From here on there is no cache and no channel, so every call has to cope with both being
    // absent, a second Dispose included.
    manager->Dispose();
    manager->PlayBgm("a");
    manager->ReserveBgm("a");
    manager->PlaySe("a");
    manager->StopBgm();
    manager->StopSe("a");
    manager->StopAllLoopSe();
    manager->StopAllSe();
    manager->StopAll();
    manager->ManualUpdate(1.0f);
    manager->UnloadUnused();
    EXPECT_FALSE(manager->BgmPlaying());
    EXPECT_FALSE(manager->BgmLooping());
    EXPECT_EQ(manager->BgmName(), std::nullopt);
    EXPECT_FALSE(manager->IsClipLoading("a"));
    RunFrames(2);
    eng::Engine::Destroy(&manager->Object()); // disposes again on destruction
    RunFrames(1);
}

TEST_F(ManagerLifecycleTest, AutoUpdateOffLeavesAdvancingToTheCaller) {
    WriteClip("a", 1.0);
    SoundManager* manager = CreateManager({{"autoUpdate", false}});
    manager->PlaySe("a");
    // Three frames would be plenty to take in the load, but with autoUpdate off the manager
    // doesn't advance with the engine.
    RunFrames(3);
    EXPECT_TRUE(manager->IsClipLoading("a"));
    // One update does both steps: it takes in the finished load and starts the waiting channel.
    manager->ManualUpdate(1.0f / 60.0f);
    EXPECT_TRUE(Access::Se(*manager, 0).Playing());
}

TEST_F(ManagerLifecycleTest, DecibelConversions) {
    struct Case {
        float decibel, linear;
    };
    // The pairs follow linear = 10^(dB / 20), so -20 dB gives 10^-1 = 0.1 and -80 dB gives 10^-4.
    const Case cases[] = {
        {0.0f, 1.0f}, {-20.0f, 0.1f}, {-80.0f, 0.0001f}, {-6.0f, 0.50118723f}, {20.0f, 10.0f}};
    for (const Case& c : cases) {
        // The tolerance scales with the value; a fixed one would be too loose for 0.0001 or too
        // strict for 10.
        EXPECT_NEAR(Access::FromDecibel(c.decibel), c.linear, c.linear * 1e-6f) << c.decibel;
        EXPECT_NEAR(Access::ToDecibel(c.linear), c.decibel, 1e-4f) << c.linear;
    }
    EXPECT_GT(Access::FromDecibel(-80.0f), 0.0f);
    // Zero and negative levels have no finite logarithm, so they map to the lowest finite float,
    // which keeps infinity and NaN out of later sums.
    EXPECT_EQ(Access::ToDecibel(0.0f), std::numeric_limits<float>::lowest());
    EXPECT_EQ(Access::ToDecibel(-1.0f), std::numeric_limits<float>::lowest());
    EXPECT_TRUE(std::isinf(SoundManager::OverlapDurationUntilEnd));
    EXPECT_LT(SoundManager::OverlapDurationUntilEnd, 0.0f);
}

} // namespace
} // namespace Velto::test
