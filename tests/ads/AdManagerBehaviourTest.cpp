// The ad manager over time: start-up and attribution, timeouts and their
// counts in messages, delayed reloads, the readiness cache, shows started
// from inside an end callback, the banner, and the error event.

#include "AdsTestAccess.h"
#include "AdsTestSupport.h"

#include "ads/AdCounters.h"
#include "ads/AdManager.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/sdk/LocalAttributionSdk.h"
#include "engine/sdk/SdkRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <limits>
#include <thread>
#include <vector>

namespace {

using Velto::AdManager;
using Access = Velto::AdManagerTestAccess;
using S = AdManager::StateType;
using E = AdManager::ErrorType;
using Strings = std::vector<std::string>;

// Gives each test its own engine, attribution SDK and manager, with the network up and the
// manager's error messages collected in `messages`. Reachability and the installed attribution SDK
// are set through static calls and outlive the fixture, so TearDown resets both; otherwise the
// next test would inherit them.
class AdManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Application::SetInternetReachability(eng::Reachability::ViaLocalArea);
        eng::sdk::InstallAttribution(attribution);
        manager.SubscribeError([this](const std::string& m) { messages.push_back(m); });
    }
    void TearDown() override {
        eng::Application::SetInternetReachability(eng::Reachability::NotReachable);
        eng::sdk::InstallAttribution(nullptr);
    }

    // The factory has to run inside UseWrapper, because `fake` is dereferenced right after it.
    // Ownership goes to the manager with the returned unique_ptr; `fake` only borrows the wrapper.
    adstest::FakeWrapper& UseFake(const std::string& attributionKey = "") {
        Access::UseWrapper(
            manager,
            [this](const Velto::AdSdkWrapperBase::Callbacks& c) {
                auto w = std::make_unique<adstest::FakeWrapper>(c);
                fake = w.get();
                return w;
            },
            attributionKey);
        return *fake;
    }
    // A started manager whose wrapper has both ads ready.
    adstest::FakeWrapper& Started(const std::string& attributionKey = "") {
        adstest::FakeWrapper& w = UseFake(attributionKey);
        // Set before Start, which returns SdkNotReady while the SDK is not ready.
        w.sdkReady = w.interstitialReady = w.rewardedReady = true;
        EXPECT_EQ(manager.Start(), E::None);
        // Start itself records calls (Start and both loads, plus the attribution calls when there
        // is a key). Clearing them lets a test compare against just what it caused.
        w.calls.clear();
        attribution->Calls().Clear();
        return w;
    }
    // The step must be in the clock before Update runs. Only the unscaled delta is set, so
    // whatever moves here is driven by unscaled time.
    void Frame(float unscaledDt) {
        engine.Clock().unscaledDeltaTime = unscaledDt;
        manager.Update();
    }
    static int Count(const Strings& calls, const std::string& name) {
        return static_cast<int>(std::count(calls.begin(), calls.end(), name));
    }

    // Declared before the manager, so the engine is built first and destroyed last.
    eng::Engine engine;
    std::shared_ptr<eng::sdk::LocalAttributionSdk> attribution =
        std::make_shared<eng::sdk::LocalAttributionSdk>();
    AdManager manager;
    adstest::FakeWrapper* fake = nullptr;
    Strings messages;
};

// Takes Start through its outcomes in order: no wrapper yet, a wrapper whose SDK is not ready,
// success, and a repeated call that changes nothing.
TEST_F(AdManagerTest, StartSucceedsOnceTheSdkIsReadyAndOnlyOnce) {
    eng::LogCapture log;
    EXPECT_EQ(manager.Start(), E::NotInitiailized);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "AdManager.Start: NotInitiailized"));
    EXPECT_FALSE(manager.SdkReady());
    EXPECT_EQ(manager.NeedsGdprConsent(), std::nullopt);

    adstest::FakeWrapper& w = UseFake("ATTR");
    w.needsGdprConsent = true;
    EXPECT_EQ(manager.Start(), E::SdkNotReady);
    EXPECT_EQ(manager.NeedsGdprConsent(), std::nullopt) << "no consent value before the SDK is ready";
    // A refused start must leave attribution alone, or the later successful one would connect a
    // second time.
    EXPECT_TRUE(attribution->Calls().Empty());

    w.sdkReady = true;
    EXPECT_EQ(manager.NeedsGdprConsent(), std::optional<bool>(true));
    EXPECT_EQ(manager.Start(), E::None);
    EXPECT_EQ(manager.State(), S::Idle);
    EXPECT_EQ(w.calls, (Strings{"Start", "LoadInterstitial", "LoadRewarded"}));
    // The whole list is compared, so order counts too: the opt-in comes after the instance is
    // created and before the connection. It is there because the consent value was set to true
    // above.
    EXPECT_EQ(attribution->Calls().All(), (Strings{"Instance(ATTR)", "OptIn(ATTR)", "Connect(ATTR)"}));

    EXPECT_EQ(manager.Start(), E::None);
    EXPECT_EQ(w.calls.size(), 3u) << "a second start neither reloads";
    EXPECT_EQ(attribution->Calls().All().size(), 3u) << "nor reconnects";
}

TEST_F(AdManagerTest, ResumeReconnectsAttributionOptingInOnlyWithConsent) {
    adstest::FakeWrapper& w = Started("ATTR");
    // Differs from a start with consent by one entry: OptIn is missing from the expected list,
    // while the connection is still made.
    w.needsGdprConsent = std::nullopt; // no value counts as no consent
    manager.OnApplicationResume();
    EXPECT_EQ(attribution->Calls().All(), (Strings{"Instance(ATTR)", "Connect(ATTR)"}));

    attribution->Calls().Clear();
    w.sdkReady = false;
    manager.OnApplicationResume();
    EXPECT_TRUE(attribution->Calls().Empty()) << "nothing while the SDK is not ready";

    Access::UseWrapper(
        manager, [](const auto& c) { return std::make_unique<adstest::FakeWrapper>(c); }, "");
    manager.OnApplicationResume();
    EXPECT_TRUE(attribution->Calls().Empty()) << "nothing without a key";
}

// Covers a timeout in three situations: in Idle, after the ad was displayed, and while a show
// still waits for its display.
TEST_F(AdManagerTest, TimeoutsAreCountedIntoLaterMessages) {
    adstest::FakeWrapper& w = Started();
    manager.OnTimeout();
    EXPECT_EQ(Access::TimeoutCount(manager), 0) << "a timeout with nothing in flight does nothing";

    std::vector<E> ends;
    manager.ShowRewarded(nullptr, [&](E e) { ends.push_back(e); });
    w.Events().OnRewardedDisplayed();
    manager.OnTimeout();
    EXPECT_EQ(ends, std::vector<E>{E::Timeout});
    EXPECT_EQ(manager.LastError(), E::None) << "a timeout leaves LastError alone";
    manager.ShowInterstitial(nullptr, nullptr);
    manager.OnTimeout();
    w.Events().OnRewardedReceivedReward(); // unexpected in Idle
    // Each message carries the count as it was before its own timeout. The first has no suffix
    // (count 0), the second says timeout=1, and the unexpected reward that follows both says
    // timeout=2. The state reads Idle because the show has already been ended when the message is
    // built.
    EXPECT_EQ(messages,
              (Strings{"AdManager: OnTimeout state=Idle", "AdManager: OnTimeout state=Idle timeout=1",
                       "AdManager: OnRewardedReceivedReward state=Idle timeout=2"}));
    EXPECT_EQ(Access::TimeoutCount(manager), 2);

    // Going offline adds its suffix after the timeout count, which shows the order of the two.
    eng::Application::SetInternetReachability(eng::Reachability::NotReachable);
    w.Events().OnInterstitialHidden();
    EXPECT_EQ(messages.back(), "AdManager: OnInterstitialHidden state=Idle timeout=2 disconnected");
}

TEST_F(AdManagerTest, OfflineNotLoadedReportsTheFailureBucket) {
    adstest::FakeWrapper& w = Started();
    w.rewardedReady = false;
    // Three failures land in the bucket written as <10, since 10 is the smallest power of ten not
    // below 3.
    for (int i = 0; i < 3; ++i)
        w.Events().OnRewardedLoadFailed();
    // Needed for the message: a show refused as not loaded while online returns the same error but
    // raises no message.
    eng::Application::SetInternetReachability(eng::Reachability::NotReachable);
    std::vector<E> ends;
    EXPECT_EQ(manager.ShowRewarded(nullptr, [&](E e) { ends.push_back(e); }), E::NotLoaded);
    EXPECT_EQ(ends, std::vector<E>{E::NotLoaded});
    EXPECT_EQ(messages, Strings{"AdManager: ShowRewarded notLoaded failCount <10 disconnected"});
}

// Both counters start at the largest 32-bit value, where a plain increment would be signed
// overflow and so undefined behaviour. They are expected to stay there.
TEST_F(AdManagerTest, CountersSaturateInsteadOfWrapping) {
    adstest::FakeWrapper& w = Started();
    Access::SetLoadFailCount(manager, std::numeric_limits<std::int32_t>::max());
    w.Events().OnInterstitialLoadFailed();
    EXPECT_EQ(Access::LoadFailCount(manager), std::numeric_limits<std::int32_t>::max());

    Access::SetTimeoutCount(manager, std::numeric_limits<std::int32_t>::max());
    // This show starts, which is needed for the timeout to count, and it also resets the fail
    // count. That is why the last message says failCount <0 although the counter was at its
    // maximum before.
    manager.ShowInterstitial(nullptr, nullptr);
    manager.OnTimeout();
    EXPECT_EQ(Access::TimeoutCount(manager), std::numeric_limits<std::int32_t>::max());

    eng::Application::SetInternetReachability(eng::Reachability::NotReachable);
    w.interstitialReady = false;
    // Drops the message raised by the timeout above, so that exactly one is left to check.
    messages.clear();
    manager.ShowInterstitial(nullptr, nullptr);
    // An assertion rather than an expectation: with an empty list, the access to messages[0] below
    // would be out of range.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              "AdManager: ShowInterstitial notLoaded failCount <0 timeout=2147483647 disconnected")
        << "a show that started reset the fail count";
}

// The function returns the power of ten itself, not its exponent: the smallest one not below x, so
// 10 stays 10 and 11 gives 100. Zero and negative input give 0.
TEST(CeilToLog10, PowerOfTenBucketsWithIntegers) {
    struct Case {
        std::int32_t x;
        std::int32_t expected;
    };
    // Pairs such as 10 and 11 or 100 and 101 sit on both sides of a bucket's edge, where a
    // rounding error would show.
    const Case cases[] = {
        {std::numeric_limits<std::int32_t>::min(), 0},
        {-1, 0},
        {0, 0},
        {1, 1},
        {2, 10},
        {10, 10},
        {11, 100},
        {100, 100},
        {101, 1000},
        {100000001, 1000000000}, // single-precision log10 rounds this to 8
        {999999999, 1000000000},
        {1000000000, 1000000000},
        {1000000001, std::numeric_limits<std::int32_t>::max()}, // 10^10 does not fit
        {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Velto::CeilToLog10(c.x), c.expected) << "x=" << c.x;
}

TEST_F(AdManagerTest, LoadFailuresAreRetriedThreeSecondsLaterInUnscaledTime) {
    adstest::FakeWrapper& w = Started();
    engine.Clock().timeScale = 0.0f; // the retry does not stop with the game
    w.Events().OnInterstitialLoadFailed();
    // The timer starts at 3 and loses each frame's step: 3, 2, 1, then 0, where the load is made.
    // Steps of 1.0 are exact in a float, so the third frame reaches zero without rounding.
    EXPECT_EQ(Access::InterstitialTimer(manager), 3.0f);
    Frame(1.0f);
    Frame(1.0f);
    EXPECT_EQ(Count(w.calls, "LoadInterstitial"), 0);
    Frame(1.0f);
    EXPECT_EQ(Count(w.calls, "LoadInterstitial"), 1);
    // Firing has to disarm the timer; left at zero, it would ask for a load again on each of the
    // ten frames below.
    EXPECT_EQ(Access::InterstitialTimer(manager), AdManager::DisarmedTimer);
    for (int i = 0; i < 10; ++i)
        Frame(1.0f);
    EXPECT_EQ(Count(w.calls, "LoadInterstitial"), 1) << "one retry per failure";
    // Three frames before the retry check and ten after it make 13.
    EXPECT_EQ(Count(w.calls, "Update"), 13) << "the wrapper is updated every frame";
}

// The failure concerns the other ad type than the show in flight. The show must not end because of
// it, and the retry must not wait until the show is over: 2 + 1 seconds reach the delay of 3.
TEST_F(AdManagerTest, AFailureDuringAShowIsRetriedWhileTheShowGoesOn) {
    adstest::FakeWrapper& w = Started();
    manager.ShowInterstitial(nullptr, nullptr);
    w.Events().OnRewardedLoadFailed();
    Frame(2.0f);
    Frame(1.0f);
    EXPECT_EQ(manager.State(), S::WaitingInterstitial);
    EXPECT_EQ(Count(w.calls, "LoadRewarded"), 1);
}

TEST_F(AdManagerTest, ADirectLoadDisarmsThePendingRetry) {
    adstest::FakeWrapper& w = Started();
    manager.ShowRewarded(nullptr, nullptr);
    // Arms the retry timer, although a rewarded show is waiting.
    w.Events().OnRewardedLoadFailed();
    w.Events().OnRewardedFailedToDisplay(); // finishing reloads at once
    EXPECT_EQ(Count(w.calls, "LoadRewarded"), 1);
    // Five seconds pass the three-second delay. Had the immediate reload left the timer armed, a
    // second LoadRewarded would appear here.
    for (int i = 0; i < 5; ++i)
        Frame(1.0f);
    EXPECT_EQ(Count(w.calls, "LoadRewarded"), 1);
}

// A wrapper is installed but Start is not called. Five seconds would be enough for the
// three-second retry if time counted already.
TEST_F(AdManagerTest, NothingAdvancesBeforeTheStart) {
    adstest::FakeWrapper& w = UseFake();
    w.Events().OnInterstitialLoadFailed();
    for (int i = 0; i < 5; ++i)
        Frame(1.0f);
    EXPECT_TRUE(w.calls.empty()) << "neither retries nor wrapper updates before Start";
}

// A disarmed timer holds FLT_MAX. Neighbouring floats are about 2e31 apart there, so taking off
// even 1e6 rounds back to the same value. The exact comparisons at the end therefore hold whether
// or not Update counts a disarmed timer down.
TEST_F(AdManagerTest, ADisarmedTimerNeverFires) {
    adstest::FakeWrapper& w = Started();
    for (int i = 0; i < 100000; ++i)
        Frame(1.0f / 60.0f);
    for (int i = 0; i < 100; ++i)
        Frame(1.0e6f);
    EXPECT_EQ(Count(w.calls, "LoadInterstitial"), 0);
    EXPECT_EQ(Count(w.calls, "LoadRewarded"), 0);
    EXPECT_EQ(Access::InterstitialTimer(manager), FLT_MAX);
    EXPECT_EQ(Access::RewardedTimer(manager), FLT_MAX);
}

TEST_F(AdManagerTest, RewardedReadinessIsCachedForOneSecondAndOnlyInIdle) {
    adstest::FakeWrapper& w = Started();
    w.rewardedReady = false;
    // Reset so that queries made during the start are not counted.
    w.rewardedQueries = 0;
    EXPECT_FALSE(manager.RewardedReady()) << "the first query fetches at once";
    EXPECT_EQ(w.rewardedQueries, 1);
    // The wrapper's answer changes now, but the cached false must be returned until a second has
    // passed.
    w.rewardedReady = true;
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(manager.RewardedReady());
    EXPECT_EQ(w.rewardedQueries, 1);
    Frame(0.5f);
    EXPECT_FALSE(manager.RewardedReady());
    // The two half-second frames add up to the full second, so the next query asks the wrapper
    // again.
    Frame(0.5f);
    EXPECT_TRUE(manager.RewardedReady()) << "visible at most one second later";
    EXPECT_EQ(w.rewardedQueries, 2);

    manager.ShowInterstitial(nullptr, nullptr);
    // Long enough for the cached value to expire. The false below thus comes from the state, since
    // the last value fetched was true.
    Frame(2.0f);
    EXPECT_FALSE(manager.RewardedReady()) << "false while a show is in flight";
    EXPECT_EQ(w.rewardedQueries, 2) << "without asking the wrapper";

    w.interstitialQueries = 0;
    // Writes the state directly, without ending the show, to test the readiness check by itself.
    Access::SetState(manager, S::Idle);
    (void)manager.InterstitialReady();
    (void)manager.InterstitialReady();
    EXPECT_EQ(w.interstitialQueries, 2) << "interstitial readiness is not cached";
    Access::SetState(manager, S::PlayingRewarded);
    EXPECT_FALSE(manager.InterstitialReady());
}

// The manager has to be back in Idle, with the first show's callbacks taken out of storage, before
// it runs the end callback. Otherwise the nested request would be refused as busy, or its
// callbacks would be wiped when the first show finishes cleaning up.
TEST_F(AdManagerTest, AShowRequestedInsideAnEndCallbackKeepsItsOwnCallbacks) {
    adstest::FakeWrapper& w = Started();
    Strings seen;
    auto second = [&] {
        manager.ShowRewarded([&] { seen.push_back("second begin"); },
                             [&](E e) { seen.push_back(std::string("second end ") + Velto::ToString(e)); });
    };
    manager.ShowInterstitial([&] { seen.push_back("first begin"); },
                             [&](E e) {
                                 seen.push_back(std::string("first end ") + Velto::ToString(e));
                                 // Runs while the manager is still handling OnInterstitialHidden.
                                 second();
                             });
    w.Events().OnInterstitialDisplayed();
    w.Events().OnInterstitialHidden();
    // Proves that finishing the first show did not set the state back to Idle after the nested
    // request.
    EXPECT_EQ(manager.State(), S::WaitingRewarded);
    w.Events().OnRewardedDisplayed();
    w.Events().OnRewardedReceivedReward();
    w.Events().OnRewardedHidden();
    EXPECT_EQ(seen, (Strings{"first begin", "first end None", "second begin", "second end None"}));
    EXPECT_EQ(manager.State(), S::Idle);
}

// A refused request reports through its own end callback at once. The stored callbacks must not be
// replaced, or the first caller would never hear how its show ended.
TEST_F(AdManagerTest, ARefusedRequestLeavesTheShowInFlightAlone) {
    adstest::FakeWrapper& w = Started();
    std::vector<E> first, second;
    manager.ShowInterstitial(nullptr, [&](E e) { first.push_back(e); });
    EXPECT_EQ(manager.ShowRewarded(nullptr, [&](E e) { second.push_back(e); }), E::AlreadyPlaying);
    EXPECT_EQ(second, std::vector<E>{E::AlreadyPlaying});
    EXPECT_TRUE(first.empty());
    w.Events().OnInterstitialDisplayed();
    w.Events().OnInterstitialHidden();
    EXPECT_EQ(first, std::vector<E>{E::None});
}

TEST_F(AdManagerTest, TheBannerReachesTheWrapperOncePerChange) {
    adstest::FakeWrapper& w = Started();
    manager.StartBanner();
    manager.StartBanner();
    manager.HideBanner();
    manager.HideBanner();
    manager.StartBanner();
    // Five calls, three of which change the visibility; the repeated start and the repeated hide
    // are absorbed by the manager.
    EXPECT_EQ(w.calls, (Strings{"StartBanner", "HideBanner", "StartBanner"}));
}

TEST(AdErrorEvent, SubscribersComeAndGoFromAnyThread) {
    Velto::AdErrorEvent event;
    std::atomic<int> received{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                const int id = event.Subscribe([&](const std::string&) { ++received; });
                // Removes every second handler, so each thread leaves 25 of its 50 subscribed.
                if (i % 2 == 0) event.Unsubscribe(id);
            }
        });
    for (int i = 0; i < 20; ++i)
        event.Raise("during"); // concurrent with the changes
    for (auto& t : threads)
        t.join();
    // How many handlers the concurrent raises reached depends on thread timing, so the count
    // starts afresh after the joins. From then on the set of handlers is fixed: 4 threads with 25
    // each give 100.
    received = 0;
    event.Raise("after");
    EXPECT_EQ(received.load(), 4 * 25);

    // A separate event, because the first one still has its 100 handlers and could not show an
    // empty subscriber list.
    Velto::AdErrorEvent single;
    int calls = 0;
    const int id = single.Subscribe([&](const std::string&) { ++calls; });
    single.Raise("x");
    single.Unsubscribe(id);
    single.Raise("y");
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(single.HasSubscribers());
}

} // namespace
