// The wrapper of the ad mediation SDK against the recording stand-in: what
// it asks of the SDK, the consent states, empty identifiers, and how SDK
// events reach the callbacks. No key or identifier reaches the log.

#include "AdsTestSupport.h"

#include "ads/AdManager.h"
#include "ads/AdSdkWrapper.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/sdk/LocalAdMediationSdk.h"
#include "engine/sdk/SdkRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using eng::sdk::ConsentDialogState;
using Strings = std::vector<std::string>;
using Callbacks = Velto::AdSdkWrapperBase::Callbacks;

// Callbacks that write their own names.
Callbacks Recording(Strings& out) {
    // The names keep their "On" prefix here, and the list is held by reference, so it must outlive
    // the wrapper's calls.
    Callbacks c;
    c.OnInterstitialLoadFailed = [&out] { out.push_back("OnInterstitialLoadFailed"); };
    c.OnInterstitialFailedToDisplay = [&out] { out.push_back("OnInterstitialFailedToDisplay"); };
    c.OnInterstitialDisplayed = [&out] { out.push_back("OnInterstitialDisplayed"); };
    c.OnInterstitialHidden = [&out] { out.push_back("OnInterstitialHidden"); };
    c.OnRewardedLoadFailed = [&out] { out.push_back("OnRewardedLoadFailed"); };
    c.OnRewardedFailedToDisplay = [&out] { out.push_back("OnRewardedFailedToDisplay"); };
    c.OnRewardedDisplayed = [&out] { out.push_back("OnRewardedDisplayed"); };
    c.OnRewardedReceivedReward = [&out] { out.push_back("OnRewardedReceivedReward"); };
    c.OnRewardedHidden = [&out] { out.push_back("OnRewardedHidden"); };
    return c;
}

// One recording SDK and one event list per test. Make builds a wrapper on them, and a test may
// build several, which then all hear the same SDK events. The SDK's call log also contains what
// the constructor asks for, so tests clear it before checking a later step.
class AdSdkWrapperTest : public ::testing::Test {
protected:
    // The default identifiers let a test blank one ad kind and leave the others working.
    std::unique_ptr<Velto::AdSdkWrapper> Make(const std::string& key,
                                              const std::string& interstitial = "unit-i",
                                              const std::string& rewarded = "unit-r",
                                              const std::string& banner = "unit-b") {
        return std::make_unique<Velto::AdSdkWrapper>(Recording(events), key, interstitial, rewarded, banner,
                                                     sdk);
    }

    std::shared_ptr<eng::sdk::LocalAdMediationSdk> sdk = std::make_shared<eng::sdk::LocalAdMediationSdk>();
    Strings events;
};

TEST_F(AdSdkWrapperTest, AnEmptyKeyMakesNoCallAtAll) {
    auto wrapper = Make("");
    wrapper->Start();
    wrapper->LoadInterstitial();
    wrapper->LoadRewarded();
    (void)wrapper->StartBanner();
    wrapper->HideBanner();
    wrapper->ShowMediationDebugger();
    sdk->RaiseSdkInitialized(ConsentDialogState::Applies); // not subscribed
    EXPECT_FALSE(wrapper->SdkReady());
    EXPECT_FALSE(wrapper->InterstitialReady());
    EXPECT_FALSE(wrapper->RewardedReady());
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(sdk->Calls().Empty()) << sdk->Calls().All().front();
}

TEST_F(AdSdkWrapperTest, AKeyInitialisesTheSdkAndReadinessFollowsItsEvent) {
    auto wrapper = Make("KEY");
    // The constructor alone makes both calls, and the key has to be set before the SDK is
    // initialised.
    EXPECT_EQ(sdk->Calls().All(), (Strings{"SetSdkKey(KEY)", "InitializeSdk()"}));
    EXPECT_FALSE(wrapper->SdkReady());
    sdk->RaiseSdkInitialized(ConsentDialogState::DoesNotApply);
    EXPECT_TRUE(wrapper->SdkReady());
}

// An undetermined state is an empty optional, distinct from false, so a caller can tell "not
// known" from "no consent needed".
struct ConsentCase {
    const char* name;
    ConsentDialogState reported;
    std::optional<bool> needsConsent;
    bool toldConsent;
};

// Lets GoogleTest print the case name when a consent case fails.
void PrintTo(const ConsentCase& c, std::ostream* os) {
    *os << c.name;
}

class Consent : public AdSdkWrapperTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(Consent, StartTellsTheSdkOnlyWhenConsentApplies) {
    const ConsentCase& c = GetParam();
    auto wrapper = Make("KEY");
    // The consent state arrives with the initialised event, so it has to be raised before Start,
    // which decides from it whether to tell the SDK.
    sdk->RaiseSdkInitialized(c.reported);
    EXPECT_EQ(wrapper->NeedsGdprConsent(), c.needsConsent);
    // Drops the key and initialise calls, leaving just what Start does in the comparison.
    sdk->Calls().Clear();
    wrapper->Start();
    Strings expected;
    if (c.toldConsent) expected.push_back("SetHasUserConsent(true)");
    // Start enables the interstitial first and then the rewarded ad, with a readiness query before
    // each load. The list is compared whole, so a changed order or an extra call fails too.
    for (const char* call : {"IsInterstitialReady(unit-i)", "LoadInterstitial(unit-i)",
                             "IsRewardedAdReady(unit-r)", "LoadRewardedAd(unit-r)"})
        expected.push_back(call);
    EXPECT_EQ(sdk->Calls().All(), expected) << "consent comes before the ad kinds are enabled";
}

INSTANTIATE_TEST_SUITE_P(
    AdSdkWrapper, Consent,
    ::testing::Values(ConsentCase{"applies", ConsentDialogState::Applies, true, true},
                      ConsentCase{"does_not_apply", ConsentDialogState::DoesNotApply, false, false},
                      ConsentCase{"undetermined", ConsentDialogState::Unknown, std::nullopt, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(AdSdkWrapperTest, AnUnknownConsentStateKeepsTheValueItHad) {
    auto wrapper = Make("KEY");
    sdk->RaiseSdkInitialized(ConsentDialogState::Applies);
    // No known state has this value here. The earlier Applies answer must survive it, and not fall
    // back to "not known" or false.
    sdk->RaiseSdkInitialized(static_cast<ConsentDialogState>(42));
    EXPECT_EQ(wrapper->NeedsGdprConsent(), std::optional<bool>(true));
}

TEST_F(AdSdkWrapperTest, AnEmptyInterstitialIdentifierTurnsOnlyThatKindOff) {
    auto wrapper = Make("KEY", "");
    sdk->RaiseSdkInitialized(ConsentDialogState::DoesNotApply);
    wrapper->Start();
    // The SDK would answer "ready" for the empty identifier, so the false below is the wrapper's
    // own decision.
    sdk->SetInterstitialReady("", true);
    sdk->SetRewardedAdReady("unit-r", true);
    sdk->Calls().Clear();
    wrapper->LoadInterstitial();
    EXPECT_FALSE(wrapper->InterstitialReady());
    EXPECT_TRUE(sdk->Calls().Empty()) << "no SDK call for the interstitial kind";
    wrapper->LoadRewarded();
    EXPECT_TRUE(wrapper->RewardedReady());
    wrapper->ShowRewarded();
    // The first readiness query comes from RewardedReady, the second from ShowRewarded, which
    // checks again itself before it shows.
    EXPECT_EQ(sdk->Calls().All(), (Strings{"LoadRewardedAd(unit-r)", "IsRewardedAdReady(unit-r)",
                                           "IsRewardedAdReady(unit-r)", "ShowRewardedAd(unit-r)"}));
    sdk->Interstitial().RaiseHidden("");
    EXPECT_TRUE(events.empty()) << "interstitial events are not subscribed";
}

TEST_F(AdSdkWrapperTest, ShowingAnAdThatIsNotReadyIsADisplayFailureOfItsKind) {
    auto wrapper = Make("KEY");
    sdk->RaiseSdkInitialized(ConsentDialogState::DoesNotApply);
    wrapper->Start();
    // Neither unit has been marked ready, so both shows below fail the wrapper's own check.
    sdk->Calls().Clear();
    wrapper->ShowInterstitial();
    wrapper->ShowRewarded();
    // The failures are reported during the Show calls themselves. A caller waiting for an outcome
    // gets one even though the SDK was not asked to show anything.
    EXPECT_EQ(events, (Strings{"OnInterstitialFailedToDisplay", "OnRewardedFailedToDisplay"}));
    EXPECT_EQ(sdk->Calls().CountOf("ShowInterstitial") + sdk->Calls().CountOf("ShowRewardedAd"), 0u);
}

TEST_F(AdSdkWrapperTest, EverySdkEventReachesExactlyItsCallback) {
    auto wrapper = Make("KEY");
    sdk->RaiseSdkInitialized(ConsentDialogState::DoesNotApply);
    wrapper->Start();
    // A null callback name means the event must reach nobody.
    struct Row {
        std::function<void()> raise;
        const char* callback;
    };
    // The first row uses a unit the wrapper was not given and still expects the callback, so
    // events are not filtered by identifier.
    const Row rows[] = {
        {[&] { sdk->Interstitial().RaiseLoadFailed("other-unit", 204); }, "OnInterstitialLoadFailed"},
        {[&] { sdk->Interstitial().RaiseDisplayFailed("unit-i", -1); }, "OnInterstitialFailedToDisplay"},
        {[&] { sdk->Interstitial().RaiseDisplayed("unit-i"); }, "OnInterstitialDisplayed"},
        {[&] { sdk->Interstitial().RaiseHidden("unit-i"); }, "OnInterstitialHidden"},
        {[&] { sdk->Rewarded().RaiseLoadFailed("unit-r", 2); }, "OnRewardedLoadFailed"},
        {[&] { sdk->Rewarded().RaiseDisplayFailed("unit-r", 3); }, "OnRewardedFailedToDisplay"},
        {[&] { sdk->Rewarded().RaiseDisplayed("unit-r"); }, "OnRewardedDisplayed"},
        {[&] {
             // The reward's label and amount do not travel further: the callback takes no
             // arguments.
             sdk->Rewarded().RaiseReceivedReward("unit-r", {"coin", 1});
         },
         "OnRewardedReceivedReward"},
        {[&] { sdk->Rewarded().RaiseHidden("unit-r"); }, "OnRewardedHidden"},
        {[&] { sdk->Interstitial().RaiseLoaded("unit-i"); }, nullptr}, // loaded events are not subscribed
        {[&] { sdk->Rewarded().RaiseLoaded("unit-r"); }, nullptr},
    };
    for (const Row& row : rows) {
        // Cleared per row, so the comparison also catches an event that reaches a second callback.
        events.clear();
        row.raise();
        EXPECT_EQ(events, row.callback ? Strings{row.callback} : Strings{});
    }
}

TEST_F(AdSdkWrapperTest, TheBannerIsCreatedAgainOnEachStartAndNeedsItsIdentifier) {
    auto wrapper = Make("KEY");
    EXPECT_FALSE(wrapper->StartBanner());
    EXPECT_EQ(sdk->Calls().CountOf("CreateBanner"), 0u) << "nothing before the SDK is initialised";
    sdk->RaiseSdkInitialized(ConsentDialogState::DoesNotApply);
    sdk->Calls().Clear();
    // False comes back although the three banner calls are made, so the result does not tell
    // whether a banner was requested. The recorded calls do.
    EXPECT_FALSE(wrapper->StartBanner());
    wrapper->HideBanner();
    EXPECT_FALSE(wrapper->StartBanner());
    const Strings once{"CreateBanner(unit-b, BottomCenter)", "SetBannerBackgroundColor(unit-b, 1 1 1 1)",
                       "ShowBanner(unit-b)"};
    // Start, hide, start again: the second start repeats all three calls instead of just showing
    // the hidden banner.
    Strings expected = once;
    expected.push_back("HideBanner(unit-b)");
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(sdk->Calls().All(), expected);

    // The first wrapper is still alive and subscribed to the same SDK, so the initialised event
    // reaches both. Clearing the calls afterwards leaves just those of the wrapper without a
    // banner identifier.
    auto noBanner = Make("KEY", "unit-i", "unit-r", "");
    sdk->RaiseSdkInitialized(ConsentDialogState::DoesNotApply);
    sdk->Calls().Clear();
    (void)noBanner->StartBanner();
    noBanner->HideBanner();
    EXPECT_EQ(sdk->Calls().Named("CreateBanner").size() + sdk->Calls().Named("HideBanner").size(), 0u);
}

TEST_F(AdSdkWrapperTest, TheDebuggerOpensOnceTheSdkIsInitialised) {
    auto wrapper = Make("KEY");
    wrapper->ShowMediationDebugger();
    EXPECT_EQ(sdk->Calls().CountOf("ShowMediationDebugger"), 0u);
    sdk->RaiseSdkInitialized(ConsentDialogState::DoesNotApply);
    wrapper->ShowMediationDebugger();
    // A count of 1 and not 2 shows that the request made before initialisation was dropped and not
    // kept for later.
    EXPECT_EQ(sdk->Calls().CountOf("ShowMediationDebugger"), 1u);
}

TEST_F(AdSdkWrapperTest, NoKeyOrIdentifierReachesTheLog) {
    // Capturing starts before the wrapper is built, so the log lines of its constructor are
    // searched too.
    eng::LogCapture log;
    // All four values share the prefix SECRET, so one search covers the key and every identifier.
    auto wrapper = Make("SECRET-KEY", "SECRET-I", "SECRET-R", "SECRET-B");
    sdk->RaiseSdkInitialized(ConsentDialogState::Applies);
    wrapper->Start();
    // With both ads ready, the shows go through to the SDK instead of stopping at the readiness
    // check, and the log lines along that path are covered.
    sdk->SetInterstitialReady("SECRET-I", true);
    sdk->SetRewardedAdReady("SECRET-R", true);
    wrapper->ShowInterstitial();
    wrapper->ShowRewarded();
    sdk->Interstitial().RaiseHidden("SECRET-I");
    sdk->Rewarded().RaiseHidden("SECRET-R");
    (void)wrapper->StartBanner();
    // These two lines prove that the capture works and that the wrapper did log. Without them an
    // empty log would pass the check for SECRET.
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "OnInterstitialHiddenEvent"));
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Applies"));
    EXPECT_FALSE(log.Contains("SECRET")) << "a configuration value was logged";
}

TEST_F(AdSdkWrapperTest, DestroyedWrapperHearsNoMoreEvents) {
    auto wrapper = Make("KEY");
    sdk->RaiseSdkInitialized(ConsentDialogState::DoesNotApply);
    wrapper->Start();
    // The fixture still owns the SDK, so it can go on raising events. The destructor has to
    // unsubscribe, or a handler would run on a destroyed wrapper.
    wrapper.reset();
    sdk->Interstitial().RaiseHidden("unit-i");
    sdk->RaiseSdkInitialized(ConsentDialogState::Applies);
    EXPECT_TRUE(events.empty());
}

// The ad manager over the real wrapper and the recording SDK, end to end.
TEST(AdManagerOverTheSdk, AnInterstitialFromRequestToCloseAndReload) {
    eng::Engine engine;
    auto sdk = std::make_shared<eng::sdk::LocalAdMediationSdk>();
    // Initialize is not handed an SDK, so the manager takes the installed one; it has to be in
    // place before that call.
    eng::sdk::InstallAdMediation(sdk);
    Velto::AdManager manager;
    manager.Initialize("KEY", "unit-i", "unit-r", "", "");
    // Start may be called too early: it returns SdkNotReady, and the same call succeeds once the
    // initialised event has arrived.
    EXPECT_EQ(manager.Start(), Velto::AdManager::ErrorType::SdkNotReady);
    sdk->RaiseSdkInitialized(ConsentDialogState::DoesNotApply);
    EXPECT_EQ(manager.Start(), Velto::AdManager::ErrorType::None);
    sdk->SetInterstitialReady("unit-i", true);
    std::vector<Velto::AdManager::ErrorType> ends;
    // A null "began" callback is allowed; the displayed event raised below has to cope with it.
    manager.ShowInterstitial(nullptr, [&](Velto::AdManager::ErrorType e) { ends.push_back(e); });
    EXPECT_EQ(sdk->Calls().CountOf("ShowInterstitial"), 1u);
    sdk->Interstitial().RaiseDisplayed("unit-i");
    // Cleared so that the list checked after the close holds exactly what the close causes: a
    // single reload and nothing for the rewarded ad.
    sdk->Calls().Clear();
    sdk->Interstitial().RaiseHidden("unit-i");
    EXPECT_EQ(ends, std::vector<Velto::AdManager::ErrorType>{Velto::AdManager::ErrorType::None});
    EXPECT_EQ(sdk->Calls().All(), Strings{"LoadInterstitial(unit-i)"});
    EXPECT_EQ(manager.State(), Velto::AdManager::StateType::Idle);
    // The installed SDK is shared by the whole process, so it is removed again to keep it out of
    // later tests.
    eng::sdk::InstallAdMediation(nullptr);
}

TEST(AdManagerOverTheSdk, WithoutAKeyTheManagerNeverStarts) {
    eng::Engine engine;
    auto sdk = std::make_shared<eng::sdk::LocalAdMediationSdk>();
    eng::sdk::InstallAdMediation(sdk);
    Velto::AdManager manager;
    manager.Initialize("", "", "", "", "");
    // Ten rounds of frame, Update and Start show that the answer stays SdkNotReady and does not
    // turn into another error. The manager remains in Initializing, and the SDK receives no call.
    for (int i = 0; i < 10; ++i) {
        engine.RunFrame(1.0 / 60.0);
        manager.Update();
        EXPECT_EQ(manager.Start(), Velto::AdManager::ErrorType::SdkNotReady);
    }
    EXPECT_EQ(manager.State(), Velto::AdManager::StateType::Initializing);
    EXPECT_TRUE(sdk->Calls().Empty());
    eng::sdk::InstallAdMediation(nullptr);
}

} // namespace
