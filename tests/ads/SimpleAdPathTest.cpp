// The simple ad path: the component that drives the SDK directly, its
// reloads (3 s after a load failure, at once after a close or a display
// failure), and the kicker that asks for an interstitial every N-th call.

#include "AdsTestAccess.h"

#include "ads/ZuAd/AdKicker.h"
#include "ads/ZuAd/AdManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/sdk/LocalAdMediationSdk.h"
#include "engine/sdk/LocalAttributionSdk.h"
#include "engine/sdk/SdkRegistry.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
using SimpleAdManager = Velto::ZuAd::AdManager;

// Supplies the keys and ad unit ids that the ad manager asks for. The unit ids are fixed so that
// tests can match recorded calls such as LoadInterstitial(unit-i) word for word, while the two
// keys vary because an empty SDK key changes what the first frame does.
class Config : public Velto::ZuAd::Secret::SecretConfig {
public:
    Config(std::string key, std::string attribution)
        : m_key(std::move(key)), m_attribution(std::move(attribution)) {}
    std::string sdkKey() const override { return m_key; }
    std::string interstitialAdUnitId() const override { return "unit-i"; }
    std::string rewardedAdUnitId() const override { return "unit-r"; }
    std::string bannerAdUnitId() const override { return "unit-b"; }
    std::string attributionApiKey() const override { return m_attribution; }

private:
    std::string m_key;
    std::string m_attribution;
};

// Each test gets its own engine and its own recording SDK doubles, installed in the global
// registry for the length of that test.
class SimpleAdPath : public ::testing::Test {
protected:
    void SetUp() override {
        eng::sdk::InstallAdMediation(sdk);
        eng::sdk::InstallAttribution(attribution);
    }
    // Runs before the fixture's members are destroyed, so the registry gives up the doubles while
    // the engine still exists, and the next test does not start with them.
    void TearDown() override {
        eng::sdk::InstallAdMediation(nullptr);
        eng::sdk::InstallAttribution(nullptr);
    }
    SimpleAdManager* Add(const std::string& key = "KEY", const std::string& attributionKey = "ATTR") {
        auto* m = eng::SceneObject::Create("Ads")->AddComponent<SimpleAdManager>();
        // The config has to be in place before the first frame runs, because that frame reads the
        // key and starts the SDK.
        Velto::ZuAd::SimpleAdManagerTestAccess::SetConfig(*m, std::make_unique<Config>(key, attributionKey));
        return m;
    }
    // Added, first frame run, SDK initialised; the call record cleared.
    SimpleAdManager* Running() {
        SimpleAdManager* m = Add();
        engine.RunFrame(1.0 / 60.0);
        // Must follow the frame above: an initialisation raised before the first frame loads
        // nothing, and every test built on this helper would then start without its ads requested.
        sdk->RaiseSdkInitialized(eng::sdk::ConsentDialogState::DoesNotApply);
        sdk->Calls().Clear();
        return m;
    }
    // Steps of 1/64 s are exact in binary, so no rounding error builds up. The frame count is cut
    // down to a whole number: 2.9 s gives 185 frames, or about 2.89 s.
    void Seconds(double s) {
        for (int i = 0, n = static_cast<int>(s * 64.0); i < n; ++i)
            engine.RunFrame(1.0 / 64.0);
    }

    eng::Engine engine;
    std::shared_ptr<eng::sdk::LocalAdMediationSdk> sdk = std::make_shared<eng::sdk::LocalAdMediationSdk>();
    std::shared_ptr<eng::sdk::LocalAttributionSdk> attribution =
        std::make_shared<eng::sdk::LocalAttributionSdk>();
};

TEST_F(SimpleAdPath, TheFirstFrameStartsTheSdkAndItsInitialisationLoadsEverything) {
    SimpleAdManager* m = Add();
    // With the ad marked ready, the refusal below can only come from the manager not having
    // started yet.
    sdk->SetRewardedAdReady("unit-r", true);
    EXPECT_FALSE(m->TryShowSdkRewardedAd()) << "nothing before the first frame";
    EXPECT_TRUE(sdk->Calls().Empty());
    engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(sdk->Calls().All(), (Strings{"SetSdkKey(KEY)", "InitializeSdk()"}));
    EXPECT_EQ(attribution->Calls().All(), (Strings{"Instance(ATTR)", "Connect(ATTR)"}))
        << "no opt-in on this path";
    // Running() raises DoesNotApply and this test Applies, so the loads are expected whatever the
    // consent state.
    sdk->RaiseSdkInitialized(eng::sdk::ConsentDialogState::Applies);
    EXPECT_EQ(sdk->Calls().All(), (Strings{"SetSdkKey(KEY)", "InitializeSdk()", "LoadInterstitial(unit-i)",
                                           "LoadRewardedAd(unit-r)", "CreateBanner(unit-b, BottomCenter)"}));
    EXPECT_TRUE(m->TryShowSdkRewardedAd());
    // The interstitial was never marked ready, so the call returns false and no ShowInterstitial
    // is recorded.
    EXPECT_FALSE(m->TryShowSdkInterstitial());
    m->ShowBanner();
    EXPECT_EQ(sdk->Calls().Named("ShowRewardedAd"), Strings{"ShowRewardedAd(unit-r)"});
    EXPECT_EQ(sdk->Calls().Named("ShowInterstitial"), Strings{});
    EXPECT_EQ(sdk->Calls().Named("ShowBanner"), Strings{"ShowBanner(unit-b)"});
}

TEST_F(SimpleAdPath, AnInitialisationBeforeTheFirstFrameLoadsNothingAndIsNotRetried) {
    Add();
    sdk->RaiseSdkInitialized(eng::sdk::ConsentDialogState::Applies);
    engine.RunFrame(1.0 / 60.0);
    // Longer than the 3 s reload delay, so a retry on that timer would show up in the record.
    Seconds(5);
    EXPECT_EQ(sdk->Calls().All(), (Strings{"SetSdkKey(KEY)", "InitializeSdk()"}));
}

TEST_F(SimpleAdPath, ALoadFailureReloadsOnceThreeSecondsLater) {
    Running();
    sdk->Interstitial().RaiseLoadFailed("unit-i", 204);
    sdk->Rewarded().RaiseLoadFailed("unit-r", 204);
    Seconds(2.9);
    EXPECT_TRUE(sdk->Calls().Empty());
    // Adds 12 frames to the 185 before, 197 in all or about 3.08 s, which is just past the 3 s
    // delay.
    Seconds(0.2);
    EXPECT_EQ(sdk->Calls().All(), (Strings{"LoadInterstitial(unit-i)", "LoadRewardedAd(unit-r)"}));
    // The two reloads get no answer from the SDK double, so a third call here would mean that the
    // timer repeats.
    Seconds(10);
    EXPECT_EQ(sdk->Calls().All().size(), 2u);
}

TEST_F(SimpleAdPath, ACloseOrADisplayFailureReloadsAtOnce) {
    Running();
    // No frame runs in this test, so each reload must happen inside the event's own callback. The
    // two loaded events at the end add no call.
    sdk->Interstitial().RaiseHidden("unit-i");
    sdk->Interstitial().RaiseDisplayFailed("unit-i", 1);
    sdk->Rewarded().RaiseHidden("unit-r");
    sdk->Rewarded().RaiseDisplayFailed("unit-r", 1);
    sdk->Interstitial().RaiseLoaded("unit-i");
    sdk->Rewarded().RaiseLoaded("unit-r");
    EXPECT_EQ(sdk->Calls().All(), (Strings{"LoadInterstitial(unit-i)", "LoadInterstitial(unit-i)",
                                           "LoadRewardedAd(unit-r)", "LoadRewardedAd(unit-r)"}));
}

TEST_F(SimpleAdPath, APendingReloadEndsWithItsComponent) {
    SimpleAdManager* m = Running();
    sdk->Interstitial().RaiseLoadFailed("unit-i", 204);
    eng::Engine::Destroy(&m->Object());
    // Outlasts the 3 s delay, so a reload that survived its component would have fired by now.
    Seconds(4);
    sdk->Interstitial().RaiseLoadFailed("unit-i", 204); // no longer subscribed
    Seconds(4);
    EXPECT_TRUE(sdk->Calls().Empty());
}

TEST_F(SimpleAdPath, WithoutAKeyOnlyResumesConnectAttribution) {
    SimpleAdManager* m = Add("", "ATTR");
    engine.RunFrame(1.0 / 60.0);
    EXPECT_TRUE(sdk->Calls().Empty());
    EXPECT_TRUE(attribution->Calls().Empty());
    EXPECT_FALSE(m->TryShowSdkInterstitial());
    // Two full pause and resume rounds give two connects, so only one half of each round connects.
    engine.SetPaused(true);
    engine.SetPaused(false);
    engine.SetPaused(true);
    engine.SetPaused(false);
    EXPECT_EQ(attribution->Calls().CountOf("Connect"), 2u);
}

// ---- The kicker ----------------------------------------------------------------

struct KickerCase {
    const char* name;
    int interval;
    int calls;
    std::vector<int> asksOn; // the calls that ask the ad manager
};

void PrintTo(const KickerCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class Kicker : public SimpleAdPath, public ::testing::WithParamInterface<KickerCase> {};

TEST_P(Kicker, AsksOnEveryIntervalthCall) {
    const KickerCase& c = GetParam();
    Running();
    auto* kicker = eng::SceneObject::Create("Kicker")->AddComponent<Velto::ZuAd::AdKicker>();
    kicker->_interval = c.interval;
    std::vector<int> asked;
    for (int call = 1; call <= c.calls; ++call) {
        // An ask is recognised by a rise in the readiness queries. Counting shown ads would not
        // work, since no ad is ever ready here.
        const std::size_t before = sdk->Calls().CountOf("IsInterstitialReady");
        kicker->TryShowInterstitialAd();
        if (sdk->Calls().CountOf("IsInterstitialReady") > before) asked.push_back(call);
    }
    EXPECT_EQ(asked, c.asksOn);
    EXPECT_EQ(sdk->Calls().CountOf("ShowInterstitial"), 0u) << "an ad that is not ready is simply missed";
}

// The kicker's count starts at 1, so with interval 3 the second call already reaches 3 and asks,
// followed by calls 5 and 8. Interval 0 acts like interval 1.
INSTANTIATE_TEST_SUITE_P(AdKicker, Kicker,
                         ::testing::Values(KickerCase{"defaults", 3, 8, {2, 5, 8}},
                                           KickerCase{"every_call", 1, 4, {1, 2, 3, 4}},
                                           KickerCase{"interval_zero_asks_every_call", 0, 3, {1, 2, 3}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SimpleAdPath, TheKickerWithoutAnActiveAdManagerLogsAndKeepsItsCount) {
    SimpleAdManager* m = Running();
    // An inactive manager is not found by the kicker, so both calls below log an error and leave
    // the count at 1.
    m->Object().SetActive(false);
    auto* kicker = eng::SceneObject::Create("Kicker")->AddComponent<Velto::ZuAd::AdKicker>();
    eng::LogCapture log;
    kicker->TryShowInterstitialAd();
    kicker->TryShowInterstitialAd();
    EXPECT_EQ(log.CountOf(eng::LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "AdManagerが見つかりません"));
    EXPECT_EQ(kicker->_tryCount, 1);
    m->Object().SetActive(true);
    sdk->SetInterstitialReady("unit-i", true);
    kicker->TryShowInterstitialAd(); // the count goes on from 1: this is the kicker's first counted call
    EXPECT_TRUE(sdk->Calls().Named("ShowInterstitial").empty());
    // The second counted call brings the count from 2 to 3, as in the "defaults" case, and the ad
    // marked ready above is shown.
    kicker->TryShowInterstitialAd();
    EXPECT_EQ(sdk->Calls().Named("ShowInterstitial"), Strings{"ShowInterstitial(unit-i)"});
}

} // namespace
