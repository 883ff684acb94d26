// The game ad policy: which SDK a build uses, starting the ads when the SDK
// is ready, the interstitial frequency rule, the success flag, the
// rewarded-readiness stream, the banner, pause and resume.

#include "AdsTestAccess.h"
#include "AdsTestSupport.h"

#include "ads/AdSdkWrapper.h"
#include "ads/AdSdkWrapperDummy.h"
#include "ads/GameAdManager.h"
#include "ads/SecretConfig.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/rx/Subject.h"
#include "engine/sdk/LocalAdMediationSdk.h"
#include "engine/sdk/LocalAttributionSdk.h"
#include "engine/sdk/SdkRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Velto::ZuAd::GameAdManager;
using GameAccess = Velto::ZuAd::GameAdManagerTestAccess;
using E = Velto::AdManager::ErrorType;
using S = Velto::AdManager::StateType;
using Strings = std::vector<std::string>;

// Each value starts with the same prefix, so one search of the log for it covers them all, while
// the different endings show which value reached which SDK call.
class ConfiguredForTest : public Velto::ZuAd::Secret::SecretConfig {
public:
    std::string sdkKey() const override { return "SECRET-KEY"; }
    std::string interstitialAdUnitId() const override { return "SECRET-I"; }
    std::string rewardedAdUnitId() const override { return "SECRET-R"; }
    std::string bannerAdUnitId() const override { return "SECRET-B"; }
    std::string attributionApiKey() const override { return "SECRET-A"; }
};

// Runs routines for the test (the game manager does in the game).
class RoutineHost : public eng::Component {};

// Gives each test its own engine, recording SDKs and policy component. A test then either calls
// Initialize to get the wrapper the build would use, or installs a FakeWrapper, through Started or
// by hand when the SDK must not be ready yet.
class GameAdManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The identifier is shared by the whole process and tests overwrite it, so it is saved
        // here and put back in TearDown.
        savedIdentifier = eng::Application::Identifier();
        // Installed before the policy exists, so whatever it asks of the SDKs is recorded by these
        // two objects.
        eng::sdk::InstallAdMediation(sdk);
        eng::sdk::InstallAttribution(attribution);
        eng::Application::SetInternetReachability(eng::Reachability::ViaLocalArea);
        policy = eng::SceneObject::Create("Ad Service")->AddComponent<GameAdManager>();
    }
    // Undoes the process-wide settings so that the next test does not inherit them. The fixture's
    // own shared pointers keep both SDK objects alive until its members are destroyed, after this
    // has run.
    void TearDown() override {
        eng::Application::SetIdentifier(savedIdentifier);
        eng::Application::SetInternetReachability(eng::Reachability::NotReachable);
        eng::sdk::InstallAdMediation(nullptr);
        eng::sdk::InstallAttribution(nullptr);
    }

    // The policy over a recording wrapper, started, with both ads ready.
    adstest::FakeWrapper& Started() {
        Velto::AdManager& inner = GameAccess::Inner(*policy);
        // The factory runs inside UseWrapper, so fake is set when the call returns. Ownership goes
        // to the manager, and fake stays valid only as long as the manager keeps this wrapper.
        Velto::AdManagerTestAccess::UseWrapper(inner, [this](const Velto::AdSdkWrapperBase::Callbacks& c) {
            auto w = std::make_unique<adstest::FakeWrapper>(c);
            fake = w.get();
            return w;
        });
        // Readiness is set before StartAd so that the manager finds a ready SDK and can leave
        // Initializing.
        fake->sdkReady = fake->interstitialReady = fake->rewardedReady = true;
        policy->StartAd();
        // Drops the calls made while starting, so that Count sees only what the test itself
        // causes.
        fake->calls.clear();
        return *fake;
    }
    // With the default step, 30 frames are half a second and 60 are about one. Tests that must get
    // past a full second run 61, since the summed steps may round to just below it.
    void Frames(int count, double dt = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i)
            engine.RunFrame(dt);
    }
    // Counts exact matches of the recorded name. It reads through fake, so a wrapper must have
    // been installed first.
    int Count(const std::string& call) const {
        return static_cast<int>(std::count(fake->calls.begin(), fake->calls.end(), call));
    }

    // Declared first and therefore destroyed last, after the SDK pointers below.
    eng::Engine engine;
    std::string savedIdentifier;
    std::shared_ptr<eng::sdk::LocalAdMediationSdk> sdk = std::make_shared<eng::sdk::LocalAdMediationSdk>();
    std::shared_ptr<eng::sdk::LocalAttributionSdk> attribution =
        std::make_shared<eng::sdk::LocalAttributionSdk>();
    // Owned by its scene object, not by the fixture; it must not be used once that object is
    // destroyed.
    GameAdManager* policy = nullptr;
    adstest::FakeWrapper* fake = nullptr;
};

TEST_F(GameAdManagerTest, DevelopmentBuildsUseTheSimulatedSdkDrawingUnderTheService) {
    eng::Application::SetIdentifier("com.example.runner.dev");
    policy->Initialize(true);
    Velto::AdManager& inner = GameAccess::Inner(*policy);
    auto* dummy = dynamic_cast<Velto::AdSdkWrapperDummy*>(Velto::AdManagerTestAccess::Wrapper(inner));
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(inner.State(), S::Initializing);
    // The installed mediation SDK must stay untouched when the simulated one is chosen.
    EXPECT_TRUE(sdk->Calls().Empty());
    // Sets the flag directly instead of running frames until the simulated SDK reports ready.
    Velto::AdSdkWrapperDummyTestAccess::SetSdkReady(*dummy);
    policy->StartAd();
    EXPECT_EQ(inner.State(), S::Idle);
    // An assertion that stops the test, because the next line reads child 0.
    ASSERT_EQ(policy->GetTransform().ChildCount(), 1u);
    EXPECT_EQ(policy->GetTransform().GetChild(0).Object().Name(), "dummyAdCanvas");
}

TEST_F(GameAdManagerTest, ReleaseBuildsDriveTheSdkWithTheConfigurationAndLogNoneOfIt) {
    eng::Application::SetIdentifier("com.example.runner");
    // Must come before Initialize, which passes the key on at once, as the recorded calls below
    // show.
    GameAccess::SetConfig(*policy, std::make_unique<ConfiguredForTest>());
    // Opened before Initialize and checked on the last line, so the search covers the whole run:
    // start, consent, show, banner, debugger and resume.
    eng::LogCapture log;
    policy->Initialize(true);
    EXPECT_NE(
        dynamic_cast<Velto::AdSdkWrapper*>(Velto::AdManagerTestAccess::Wrapper(GameAccess::Inner(*policy))),
        nullptr);
    // Compares the complete list, so it fixes the order too: the key is set before the SDK is
    // initialized, and nothing else is called yet.
    EXPECT_EQ(sdk->Calls().All(), (Strings{"SetSdkKey(SECRET-KEY)", "InitializeSdk()"}));

    auto host = eng::SceneObject::Create("Host")->AddComponent<RoutineHost>();
    eng::RoutineHandle routine = host->StartRoutine(policy->StartAdWhenReady());
    Frames(3);
    EXPECT_TRUE(routine.IsRunning());
    // The SDK reports itself ready here; the waiting routine notices on the next frame and starts
    // the ads.
    sdk->RaiseSdkInitialized(eng::sdk::ConsentDialogState::Applies);
    Frames(1);
    EXPECT_TRUE(routine.IsDone());
    EXPECT_EQ(GameAccess::Inner(*policy).State(), S::Idle);
    // Attribution is contacted only after the SDK is ready, and consent is passed on before the
    // connection is made.
    EXPECT_EQ(attribution->Calls().All(),
              (Strings{"Instance(SECRET-A)", "OptIn(SECRET-A)", "Connect(SECRET-A)"}));
    // Readiness is kept per ad unit, so the id must be the one from the configuration. No level
    // has changed yet, so the frequency rule lets the request through.
    sdk->SetInterstitialReady("SECRET-I", true);
    policy->ShowInterstitial(nullptr, nullptr);
    sdk->Interstitial().RaiseDisplayed("SECRET-I");
    sdk->Interstitial().RaiseHidden("SECRET-I");
    policy->TryStartBanner();
    policy->ShowMediationDebugger();
    // Pausing and resuming adds one Connect to the one made at the start, which gives the 2
    // expected below.
    engine.SetPaused(true);
    engine.SetPaused(false);
    EXPECT_EQ(attribution->Calls().CountOf("Connect"), 2u) << "a resume reconnects attribution";
    EXPECT_EQ(sdk->Calls().CountOf("ShowMediationDebugger"), 1u);
    EXPECT_FALSE(log.Contains("SECRET")) << "a configuration value was logged";
}

TEST_F(GameAdManagerTest, TheDefaultConfigurationOfThisMachineNeverBecomesReady) {
    // The test is about a build without a key; where one was supplied it is skipped rather than
    // failed.
    if (!Velto::ZuAd::SecretConfig().sdkKey().empty()) GTEST_SKIP() << "this build was given an SDK key";
    eng::Application::SetIdentifier("com.example.runner");
    policy->Initialize(true);
    auto host = eng::SceneObject::Create("Host")->AddComponent<RoutineHost>();
    eng::RoutineHandle routine = host->StartRoutine(policy->StartAdWhenReady());
    // Two seconds of frames, far more than the single frame a ready SDK needs.
    Frames(120);
    EXPECT_TRUE(routine.IsRunning()) << "the wait never ends, and nothing else depends on it";
    EXPECT_TRUE(sdk->Calls().Empty());
}

TEST_F(GameAdManagerTest, StartAdWhenReadyChecksAtOnceThenOncePerFrame) {
    Velto::AdManagerTestAccess::UseWrapper(GameAccess::Inner(*policy), [this](const auto& c) {
        auto w = std::make_unique<adstest::FakeWrapper>(c);
        fake = w.get();
        return w;
    });
    auto host = eng::SceneObject::Create("Host")->AddComponent<RoutineHost>();
    // Set before the routine starts. No frame is run in this test, so a routine that waited before
    // its first check would still be running at the next expectation.
    fake->sdkReady = true;
    eng::RoutineHandle atOnce = host->StartRoutine(policy->StartAdWhenReady());
    EXPECT_TRUE(atOnce.IsDone()) << "a ready SDK starts the ads before the first wait";
    EXPECT_EQ(GameAccess::Inner(*policy).State(), S::Idle);

    // The manager is already Idle, so the second routine finishes without calling Start on the
    // wrapper again.
    eng::RoutineHandle again = host->StartRoutine(policy->StartAdWhenReady());
    EXPECT_TRUE(again.IsDone());
    EXPECT_EQ(Count("Start"), 1) << "starting twice starts the manager once";
}

TEST_F(GameAdManagerTest, StartAdWhenReadyEndsQuietlyWhenTheServiceIsDestroyed) {
    Velto::AdManagerTestAccess::UseWrapper(GameAccess::Inner(*policy), [this](const auto& c) {
        auto w = std::make_unique<adstest::FakeWrapper>(c);
        fake = w.get();
        return w;
    });
    // The routine runs on a separate object, so it outlives the service and has to notice by
    // itself that the service is gone.
    auto host = eng::SceneObject::Create("Host")->AddComponent<RoutineHost>();
    eng::RoutineHandle routine = host->StartRoutine(policy->StartAdWhenReady());
    Frames(2);
    // From here on neither policy nor fake may be touched, as both can go with the service. Only
    // the routine handle is checked.
    eng::Engine::Destroy(&policy->Object());
    Frames(2);
    EXPECT_TRUE(routine.IsDone());
}

// The required interval is 0 until a level change sets it, so a timer that has never run already
// satisfies the rule.
TEST_F(GameAdManagerTest, BeforeAnyLevelChangeEveryInterstitialPassesTheRule) {
    Started();
    std::vector<bool> ends;
    policy->ShowInterstitial(nullptr, [&](bool ok) { ends.push_back(ok); });
    EXPECT_EQ(Count("ShowInterstitial"), 1);
    // ShowInterstitial takes no placement name, so the policy records this fixed one;
    // ShowRewardedAd records the name it is given.
    EXPECT_EQ(GameAccess::Placement(*policy), "Interstitial");
    fake->Events().OnInterstitialDisplayed();
    fake->Events().OnInterstitialHidden();
    EXPECT_EQ(ends, std::vector<bool>{true});
}

// Follows the timer through both streams. The end of a run switches it on, the start of a run
// switches it off but keeps its value, and it counts scaled time. Here it gets 30 frames and then
// 31, together 61/60 or about 1.02 seconds, which passes the 1 second set by the level change.
TEST_F(GameAdManagerTest, AfterALevelChangeOneSecondOfOffRunTimeIsNeeded) {
    Started();
    eng::rx::Subject<eng::rx::Unit> start, end;
    eng::rx::Subject<int> level;
    policy->InitializeStream(start.AsObservable(), end.AsObservable(), level.AsObservable());
    level.OnNext(4);
    EXPECT_EQ(GameAccess::Frequency(*policy), 1.0f);

    std::vector<bool> ends;
    // A refused request calls its end callback with false before returning, so ends can be checked
    // straight after the call.
    auto request = [&] { policy->ShowInterstitial(nullptr, [&](bool ok) { ends.push_back(ok); }); };
    request();
    EXPECT_EQ(ends, std::vector<bool>{false}) << "refused at once";
    EXPECT_EQ(Count("ShowInterstitial"), 0) << "without asking the ad manager";

    Frames(90); // running: the timer is off
    EXPECT_EQ(GameAccess::Timer(*policy), 0.0f);
    end.OnNext();
    eng::Time::SetTimeScale(0.0f);
    Frames(120);
    EXPECT_EQ(GameAccess::Timer(*policy), 0.0f) << "scaled time stands still";
    // Time has to move again before the timer can grow; the next 30 frames bring it to about 0.5,
    // still too little.
    eng::Time::SetTimeScale(1.0f);
    Frames(30);
    request();
    EXPECT_EQ(Count("ShowInterstitial"), 0);
    Frames(31);
    start.OnNext(); // the timer keeps its value while running
    Frames(10);
    request();
    EXPECT_EQ(Count("ShowInterstitial"), 1);
    // Only the two refusals have ended. The third request is still being shown, as no hidden event
    // was raised for it.
    EXPECT_EQ(ends, (std::vector<bool>{false, false}));
}

TEST_F(GameAdManagerTest, ARewardedAdEndsTrueOnlyWithItsRewardAndThenResetsTheTimer) {
    adstest::FakeWrapper& w = Started();
    eng::rx::Subject<eng::rx::Unit> start, end;
    eng::rx::Subject<int> level;
    policy->InitializeStream(start.AsObservable(), end.AsObservable(), level.AsObservable());
    end.OnNext();
    Frames(30);
    const float timer = GameAccess::Timer(*policy);
    // Half a second has passed; the margin allows for rounding. The test stops here if the timer
    // never ran, since the later check for 0 would then prove nothing.
    ASSERT_GT(timer, 0.4f);

    std::vector<bool> ends;
    int begins = 0;
    eng::LogCapture log;
    policy->ShowRewardedAd(
        "Continue", [&] { ++begins; }, [&](bool ok) { ends.push_back(ok); });
    EXPECT_EQ(GameAccess::Placement(*policy), "Continue");
    w.Events().OnRewardedDisplayed();
    // Hidden without a reward event in between, so the end callback gets false although the ad was
    // displayed.
    w.Events().OnRewardedHidden();
    EXPECT_EQ(ends, std::vector<bool>{false});
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "AdManager.OnEnd : Skipped"));
    EXPECT_GE(GameAccess::Timer(*policy), timer) << "a skipped ad leaves the timer alone";

    policy->ShowRewardedAd(
        "Continue", [&] { ++begins; }, [&](bool ok) { ends.push_back(ok); });
    w.Events().OnRewardedDisplayed();
    // The reward has to arrive before the hidden event, because the result is decided when the ad
    // closes.
    w.Events().OnRewardedReceivedReward();
    w.Events().OnRewardedHidden();
    EXPECT_EQ(ends, (std::vector<bool>{false, true}));
    // The begin callback runs for each displayed ad, whether or not a reward follows.
    EXPECT_EQ(begins, 2);
    EXPECT_EQ(GameAccess::Timer(*policy), 0.0f);
}

TEST_F(GameAdManagerTest, DisableAdRefusesInterstitialsUntilTheTimerIsReset) {
    adstest::FakeWrapper& w = Started();
    eng::rx::Subject<eng::rx::Unit> start, end;
    eng::rx::Subject<int> level;
    policy->InitializeStream(start.AsObservable(), end.AsObservable(), level.AsObservable());
    end.OnNext();
    policy->disableAd();
    // Ten seconds off the run. The interval is still 0 here, so only disableAd can be the reason
    // for the refusal that follows.
    Frames(600);
    std::vector<bool> ends;
    policy->ShowInterstitial(nullptr, [&](bool ok) { ends.push_back(ok); });
    EXPECT_EQ(ends, std::vector<bool>{false});

    // Rewarded ads are not held back by disableAd, and both callbacks may be null.
    policy->ShowRewardedAd("x", nullptr, nullptr); // a normal end resets the timer
    w.Events().OnRewardedDisplayed();
    w.Events().OnRewardedReceivedReward();
    w.Events().OnRewardedHidden();
    EXPECT_EQ(GameAccess::Timer(*policy), 0.0f);

    policy->disableAd();
    policy->ResetInterstitialTimer();
    // The timer and the interval are both 0 now and the request passes, so a timer equal to the
    // interval is enough.
    policy->ShowInterstitial(nullptr, [&](bool ok) { ends.push_back(ok); });
    EXPECT_EQ(Count("ShowInterstitial"), 1) << "interval 0 before any level change";
}

TEST_F(GameAdManagerTest, ASecondRequestCannotTakeOverTheCallbacksOfTheShowInFlight) {
    adstest::FakeWrapper& w = Started();
    Strings seen;
    policy->ShowInterstitial(
        [&] { seen.push_back("first begin"); },
        [&](bool ok) { seen.push_back(std::string("first end ") + (ok ? "true" : "false")); });
    // Requested while the interstitial is in flight. It must be refused without replacing the
    // stored callbacks, or the events below would reach the second caller.
    policy->ShowRewardedAd(
        "x", [&] { seen.push_back("second begin"); },
        [&](bool ok) { seen.push_back(std::string("second end ") + (ok ? "true" : "false")); });
    w.Events().OnInterstitialDisplayed();
    w.Events().OnInterstitialHidden();
    // The refusal ends at once and so comes first. The second begin never runs, and the first
    // request still gets both of its callbacks.
    EXPECT_EQ(seen, (Strings{"second end false", "first begin", "first end true"}));
}

TEST_F(GameAdManagerTest, RewardedReadinessIsPublishedOncePerChange) {
    adstest::FakeWrapper& w = Started();
    // Changed before any frame runs, so the stream has not published the ready state that Started
    // set up.
    w.rewardedReady = false;
    std::vector<bool> values;
    auto subscription =
        policy->RewardedAdReadyStream().Subscribe([&](bool ready) { values.push_back(ready); });
    EXPECT_EQ(values, std::vector<bool>{false}) << "the current value first";
    Frames(10);
    w.rewardedReady = true;
    // 40 frames so far, about 0.67 seconds, and the change is not published yet. The 40 that
    // follow bring the total to about 1.33 seconds and pass the next check.
    Frames(30);
    EXPECT_EQ(values, (std::vector<bool>{false}));
    Frames(40);
    EXPECT_EQ(values, (std::vector<bool>{false, true})) << "within a second of the change";

    policy->ShowInterstitial(nullptr, nullptr);
    // A single frame is enough here: showing an ad withdraws readiness without waiting for the
    // one-second check, even though the wrapper still reports a rewarded ad ready.
    Frames(1);
    EXPECT_EQ(values, (std::vector<bool>{false, true, false})) << "false while any full-screen ad is shown";
    w.Events().OnInterstitialDisplayed();
    w.Events().OnInterstitialHidden();
    Frames(61);
    EXPECT_EQ(values, (std::vector<bool>{false, true, false, true}));
    // The callback writes to a local vector, so it is removed before that vector goes out of
    // scope; the policy lives on until the fixture is destroyed.
    subscription.Dispose();
}

TEST_F(GameAdManagerTest, TheBannerIsAskedForOnceTheSdkIsReadyAndOnlyOnce) {
    // Installed by hand because Started would make the SDK ready at once, and the first level
    // change has to come before that.
    Velto::AdManagerTestAccess::UseWrapper(GameAccess::Inner(*policy), [this](const auto& c) {
        auto w = std::make_unique<adstest::FakeWrapper>(c);
        fake = w.get();
        return w;
    });
    eng::rx::Subject<eng::rx::Unit> start, end;
    eng::rx::Subject<int> level;
    policy->InitializeStream(start.AsObservable(), end.AsObservable(), level.AsObservable());
    // A level change makes the policy try the banner, but the SDK is not ready, so the wrapper is
    // not asked.
    level.OnNext(0);
    fake->sdkReady = true;
    policy->StartAd();
    EXPECT_EQ(Count("StartBanner"), 0) << "the first try came too early and is not remembered";
    level.OnNext(1);
    level.OnNext(2);
    // The third try after the SDK became ready. Only level 1 reached the wrapper, and its
    // StartBanner returned false, so one request counts as done whatever the answer.
    policy->TryStartBanner();
    EXPECT_EQ(Count("StartBanner"), 1);
    EXPECT_EQ(policy->AdSkipLevelCount(), -1);
}

TEST_F(GameAdManagerTest, TheDebuggerBeforeTheStartIsRefusedWithItsLogLine) {
    eng::Application::SetIdentifier("com.example.runner.dev");
    // Initialize without StartAd leaves the manager in Initializing, which is too early for the
    // debugger.
    policy->Initialize(true);
    // Capturing starts after Initialize, so the line found can only come from the debugger call.
    // The text is compared as it is logged, spelling included.
    eng::LogCapture log;
    policy->ShowMediationDebugger();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "AdManager.ShowMediationDebugger: NotInitiailized"));
}

} // namespace
