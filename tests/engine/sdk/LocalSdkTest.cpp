// The local SDK stand-ins: every call is recorded in order, readiness comes
// from what the owner set per ad unit, and every event reaches subscribers.

#include "engine/sdk/LocalAdMediationSdk.h"
#include "engine/sdk/LocalAttributionSdk.h"
#include "engine/sdk/SdkRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::sdk::LocalAdMediationSdk;

// The log is compared as a whole, so a missing, extra or swapped entry fails. Readiness queries
// are recorded like commands, which is why their results are dropped here but their entries are
// expected.
TEST(LocalAdMediationSdk, RecordsEveryCallInOrder) {
    LocalAdMediationSdk sdk;
    sdk.SetSdkKey("k");
    sdk.InitializeSdk();
    sdk.SetHasUserConsent(true);
    sdk.LoadInterstitial("i");
    (void)sdk.IsInterstitialReady("i");
    sdk.ShowInterstitial("i");
    sdk.LoadRewardedAd("r");
    (void)sdk.IsRewardedAdReady("r");
    sdk.ShowRewardedAd("r");
    // Arguments become part of the entry's text: the position is written by its name, and the
    // colour as its four components with spaces between them.
    sdk.CreateBanner("b", eng::sdk::BannerPosition::BottomCenter);
    sdk.SetBannerBackgroundColor("b", eng::Color(1, 1, 1, 1));
    sdk.ShowBanner("b");
    sdk.HideBanner("b");
    sdk.ShowMediationDebugger();
    const std::vector<std::string> expected{"SetSdkKey(k)",
                                            "InitializeSdk()",
                                            "SetHasUserConsent(true)",
                                            "LoadInterstitial(i)",
                                            "IsInterstitialReady(i)",
                                            "ShowInterstitial(i)",
                                            "LoadRewardedAd(r)",
                                            "IsRewardedAdReady(r)",
                                            "ShowRewardedAd(r)",
                                            "CreateBanner(b, BottomCenter)",
                                            "SetBannerBackgroundColor(b, 1 1 1 1)",
                                            "ShowBanner(b)",
                                            "HideBanner(b)",
                                            "ShowMediationDebugger()"};
    EXPECT_EQ(sdk.Calls().All(), expected);
    // CountOf looks at the name in front of the bracket and leaves the arguments out. "Show"
    // begins four of the recorded names, ShowInterstitial, ShowRewardedAd, ShowBanner and
    // ShowMediationDebugger, and still counts 0.
    EXPECT_EQ(sdk.Calls().CountOf("ShowBanner"), 1u);
    EXPECT_EQ(sdk.Calls().CountOf("Show"), 0u) << "a name matches whole names only";
}

// A unit nobody has set is not ready. Setting "a" for interstitials must change neither "b" nor
// the rewarded ad that shares the id "a", so the state is kept by kind and by unit id.
TEST(LocalAdMediationSdk, ReadinessIsPerAdUnitAndKind) {
    LocalAdMediationSdk sdk;
    EXPECT_FALSE(sdk.IsInterstitialReady("a"));
    sdk.SetInterstitialReady("a", true);
    EXPECT_TRUE(sdk.IsInterstitialReady("a"));
    EXPECT_FALSE(sdk.IsInterstitialReady("b"));
    EXPECT_FALSE(sdk.IsRewardedAdReady("a"));
    sdk.SetInterstitialReady("a", false);
    EXPECT_FALSE(sdk.IsInterstitialReady("a"));
}

TEST(LocalAdMediationSdk, RaisesEveryEventToSubscribers) {
    LocalAdMediationSdk sdk;
    std::vector<std::string> seen;
    // Keeps the subscriptions so that they can be disposed of together at the end, while seen,
    // which the handlers write to, is still in scope.
    std::vector<eng::rx::Disposable> subscriptions;
    subscriptions.push_back(sdk.InitializedStream().Subscribe([&](const eng::sdk::SdkConfiguration& c) {
        seen.push_back(std::string("init ") + eng::sdk::ToString(c.consentDialogState));
    }));
    // Puts the same six handlers on either event source. kind is captured by value because the
    // handlers run after watch has returned, when a reference to its argument, a temporary string,
    // would dangle. seen belongs to the test and is captured by reference.
    auto watch = [&](const eng::sdk::FullScreenAdEvents& events, const std::string& kind) {
        subscriptions.push_back(events.LoadedStream().Subscribe(
            [&, kind](const eng::sdk::AdUnitEvent& e) { seen.push_back(kind + " loaded " + e.adUnitId); }));
        subscriptions.push_back(
            events.LoadFailedStream().Subscribe([&, kind](const eng::sdk::AdErrorEvent& e) {
                seen.push_back(kind + " loadFailed " + e.adUnitId + " " + std::to_string(e.errorCode));
            }));
        subscriptions.push_back(
            events.DisplayFailedStream().Subscribe([&, kind](const eng::sdk::AdErrorEvent& e) {
                seen.push_back(kind + " displayFailed " + e.adUnitId + " " + std::to_string(e.errorCode));
            }));
        subscriptions.push_back(events.DisplayedStream().Subscribe([&, kind](const eng::sdk::AdUnitEvent& e) {
            seen.push_back(kind + " displayed " + e.adUnitId);
        }));
        subscriptions.push_back(events.HiddenStream().Subscribe(
            [&, kind](const eng::sdk::AdUnitEvent& e) { seen.push_back(kind + " hidden " + e.adUnitId); }));
        subscriptions.push_back(
            events.ReceivedRewardStream().Subscribe([&, kind](const eng::sdk::AdRewardEvent& e) {
                seen.push_back(kind + " reward " + e.adUnitId + " " + e.reward.label + " " +
                               std::to_string(e.reward.amount));
            }));
    };
    watch(sdk.InterstitialEvents(), "i");
    watch(sdk.RewardedEvents(), "r");

    // Both kinds write to one list, so the order between them is checked as well as the order
    // within each. The error codes -5 and 7 must arrive with their signs, and the reward with both
    // label and amount.
    sdk.RaiseSdkInitialized(eng::sdk::ConsentDialogState::Applies);
    sdk.Interstitial().RaiseLoaded("u1");
    sdk.Interstitial().RaiseLoadFailed("u1", -5);
    sdk.Interstitial().RaiseDisplayFailed("u1", 7);
    sdk.Interstitial().RaiseDisplayed("u1");
    sdk.Interstitial().RaiseHidden("u1");
    sdk.Rewarded().RaiseDisplayed("u2");
    sdk.Rewarded().RaiseReceivedReward("u2", {"coins", 3});
    sdk.Rewarded().RaiseHidden("u2");
    const std::vector<std::string> expected{
        "init Applies", "i loaded u1",    "i loadFailed u1 -5",  "i displayFailed u1 7", "i displayed u1",
        "i hidden u1",  "r displayed u2", "r reward u2 coins 3", "r hidden u2"};
    EXPECT_EQ(seen, expected);
    // Fetching the streams and subscribing to them, done above, must leave no entry either.
    EXPECT_TRUE(sdk.Calls().Empty()) << "raising events is not a call";
    for (auto& s : subscriptions)
        s.Dispose();
}

// Instance returns the existing object for a known key and a separate one for a new key. The
// instances write to the log of the SDK that made them, each entry carrying its key, so calls on A
// and B can be compared in one sequence.
TEST(LocalAttributionSdk, OneInstancePerKeyRecordsItsCalls) {
    eng::sdk::LocalAttributionSdk sdk;
    eng::sdk::AttributionInstance& a = sdk.Instance("A");
    a.OptIn();
    a.Connect();
    // This lookup is recorded too, although it creates nothing. It is the second Instance(A) in
    // the expected list.
    EXPECT_EQ(&sdk.Instance("A"), &a);
    sdk.Instance("B").Connect();
    const std::vector<std::string> expected{"Instance(A)", "OptIn(A)",    "Connect(A)",
                                            "Instance(A)", "Instance(B)", "Connect(B)"};
    EXPECT_EQ(sdk.Calls().All(), expected);
}

TEST(SdkRegistry, LocalStandInsUntilOthersAreInstalled) {
    auto installed = std::make_shared<LocalAdMediationSdk>();
    eng::sdk::InstallAdMediation(installed);
    EXPECT_EQ(eng::sdk::AdMediation(), installed);
    eng::sdk::InstallAdMediation(nullptr);
    auto fresh = eng::sdk::AdMediation();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, installed);
    EXPECT_NE(dynamic_cast<LocalAdMediationSdk*>(fresh.get()), nullptr);
    EXPECT_EQ(eng::sdk::AdMediation(), fresh) << "the stand-in is kept once made";

    // Nothing is installed for attribution here, so this expects the default. It holds as long as
    // no earlier test in the same process has installed another one.
    EXPECT_NE(dynamic_cast<eng::sdk::LocalAttributionSdk*>(eng::sdk::Attribution().get()), nullptr);
}

} // namespace
