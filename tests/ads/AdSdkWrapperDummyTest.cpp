// The simulated SDK: readiness by chance, random load delays, the overlay
// it draws, and the timings of a simulated show on the unscaled frame clock.

#include "AdsTestAccess.h"
#include "AdsTestSupport.h"

#include "ads/AdSdkWrapperDummy.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Dummy = Velto::AdSdkWrapperDummy;
using DummyAccess = Velto::AdSdkWrapperDummyTestAccess;
using LoadState = Dummy::LoadState;
using Strings = std::vector<std::string>;

// Each callback appends its own name, without the "On" prefix, to the given list. The lambdas hold
// a reference to that list, so it has to outlive every call the simulation can make.
Velto::AdSdkWrapperBase::Callbacks RecordingDummy(Strings& out) {
    Velto::AdSdkWrapperBase::Callbacks c;
    c.OnInterstitialLoadFailed = [&out] { out.push_back("InterstitialLoadFailed"); };
    c.OnInterstitialFailedToDisplay = [&out] { out.push_back("InterstitialFailedToDisplay"); };
    c.OnInterstitialDisplayed = [&out] { out.push_back("InterstitialDisplayed"); };
    c.OnInterstitialHidden = [&out] { out.push_back("InterstitialHidden"); };
    c.OnRewardedLoadFailed = [&out] { out.push_back("RewardedLoadFailed"); };
    c.OnRewardedFailedToDisplay = [&out] { out.push_back("RewardedFailedToDisplay"); };
    c.OnRewardedDisplayed = [&out] { out.push_back("RewardedDisplayed"); };
    c.OnRewardedReceivedReward = [&out] { out.push_back("RewardedReceivedReward"); };
    c.OnRewardedHidden = [&out] { out.push_back("RewardedHidden"); };
    return c;
}

// Drives the simulation by hand: a test builds a Dummy, forces states through DummyAccess and
// steps time with Frame, then reads the recorded events. The engine is declared first, so it
// exists before the parent object is created in SetUp and is destroyed after the dummy.
class DummyTest : public ::testing::Test {
protected:
    void SetUp() override { parent = eng::SceneObject::Create("Ad Service"); }
    // Reachability is set on the application and not on the fixture, so the value the consent test
    // leaves behind would otherwise carry over into later tests.
    void TearDown() override { eng::Application::SetInternetReachability(eng::Reachability::NotReachable); }

    // A started simulation whose ads are both Ready.
    Dummy& StartedWithAdsReady() {
        dummy = std::make_unique<Dummy>(RecordingDummy(events), &parent->GetTransform(), true);
        // Forcing readiness skips the chance roll. The two states are set after Start because
        // Start puts both ads into Loading and would overwrite them.
        DummyAccess::SetSdkReady(*dummy);
        dummy->Start();
        DummyAccess::SetInterstitialState(*dummy, LoadState::Ready);
        DummyAccess::SetRewardedState(*dummy, LoadState::Ready);
        return *dummy;
    }
    // Sets the unscaled delta and updates the dummy without running an engine frame. The steps
    // used, 0.125 and 0.25, are exact in binary, so sums such as 4 x 0.125 = 0.5 carry no rounding
    // and the frame counts below can be compared exactly.
    void Frame(float unscaledDt) {
        engine.Clock().unscaledDeltaTime = unscaledDt;
        dummy->Update();
    }
    bool ImageShown() const { return DummyAccess::Image(*dummy)->Enabled(); }

    eng::Engine engine;
    eng::SceneObject* parent = nullptr;
    std::unique_ptr<Dummy> dummy;
    Strings events;
};

TEST_F(DummyTest, ConsentIsReportedOnlyWithInternet) {
    Strings unused;
    eng::Application::SetInternetReachability(eng::Reachability::NotReachable);
    // Built with true, yet without internet the answer is "not known" and not true. Once a network
    // is reachable, the constructor's last argument comes back unchanged.
    EXPECT_EQ(Dummy(RecordingDummy(unused), nullptr, true).NeedsGdprConsent(), std::nullopt);
    eng::Application::SetInternetReachability(eng::Reachability::ViaCarrier);
    EXPECT_EQ(Dummy(RecordingDummy(unused), nullptr, true).NeedsGdprConsent(), std::optional<bool>(true));
    EXPECT_EQ(Dummy(RecordingDummy(unused), nullptr, false).NeedsGdprConsent(), std::optional<bool>(false));
}

TEST_F(DummyTest, EachReadinessQueryIsOneOnePercentChanceAndReadinessStays) {
    // Three queries use up the script: 0.5 and 0.01 miss, 0.0099 hits. The comparison is therefore
    // strict, and building the Dummy draws nothing, as the count of 3 below confirms.
    adstest::ScriptedRandom random({0.5f, 0.01f, 0.0099f});
    Dummy d(RecordingDummy(events), nullptr, false);
    EXPECT_FALSE(d.SdkReady());
    EXPECT_FALSE(d.SdkReady()) << "0.01 is not below 0.01";
    EXPECT_TRUE(d.SdkReady());
    // A further draw would now give 0.9 and miss, so the next true can come only from the
    // remembered readiness.
    random.SetDefault(0.9f);
    EXPECT_TRUE(d.SdkReady());
    EXPECT_EQ(random.Draws(), 3) << "no draw once ready";
}

TEST_F(DummyTest, StartBuildsTheOverlayUnderTheParent) {
    Dummy& d = StartedWithAdsReady();
    eng::Canvas* canvas = DummyAccess::Canvas(d);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->Object().Name(), "dummyAdCanvas");
    EXPECT_EQ(canvas->Object().GetTransform().Parent(), &parent->GetTransform());
    EXPECT_EQ(canvas->sortingOrder, 32767);

    // Anchors are fractions of the canvas. The ad image from 0.1 to 0.9 leaves a margin of a tenth
    // on each side; the banner from 0 to 0.1 is a full-width strip, 96 units high on a canvas of
    // 960.
    struct Expected {
        eng::UiImage* image;
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot;
    };
    for (const Expected& e :
         {Expected{DummyAccess::Image(d), "dummyAdImage", {0.1f, 0.1f}, {0.9f, 0.9f}, {0.5f, 0.5f}},
          Expected{DummyAccess::Banner(d), "dummyBannerImage", {0, 0}, {1, 0.1f}, {0.5f, 0}}}) {
        ASSERT_NE(e.image, nullptr);
        EXPECT_EQ(e.image->Object().Name(), e.name);
        EXPECT_EQ(e.image->Object().GetTransform().Parent(), &canvas->Object().GetTransform());
        EXPECT_EQ(e.image->color, eng::Color(1, 0, 0, 0.5f));
        EXPECT_EQ(e.image->sprite, nullptr);
        // Start creates both images hidden; showing an ad or the banner just enables them.
        EXPECT_FALSE(e.image->Enabled());
        auto* rect = e.image->Object().GetComponent<eng::RectTransform>();
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->anchorMin, e.anchorMin);
        EXPECT_EQ(rect->anchorMax, e.anchorMax);
        EXPECT_EQ(rect->pivot, e.pivot);
        // A zero size delta and zero offsets mean the rectangle matches its anchor area exactly,
        // whatever the canvas size.
        EXPECT_EQ(rect->sizeDelta, glm::vec2(0));
        EXPECT_EQ(rect->OffsetMin(), glm::vec2(0));
        EXPECT_EQ(rect->OffsetMax(), glm::vec2(0));
    }
}

TEST_F(DummyTest, LoadsTakeTheirDrawnDelayAndIgnoreRequestsWhileBusy) {
    adstest::ScriptedRandom random({0.0f, 1.0f}); // delays 0.5 s and 3.0 s
    dummy = std::make_unique<Dummy>(RecordingDummy(events), nullptr, false);
    dummy->Start();
    EXPECT_EQ(DummyAccess::InterstitialState(*dummy), LoadState::Loading);
    // The interstitial draws first, so it gets the 0.5 s delay and the rewarded ad gets the 3.0 s
    // one. Swapping the two loads in Start would swap the delays.
    EXPECT_EQ(DummyAccess::InterstitialTimer(*dummy), 0.5f);

    // 2.5 s pass here, five times the interstitial's delay.
    for (int i = 0; i < 10; ++i)
        Frame(0.25f);
    EXPECT_EQ(DummyAccess::InterstitialState(*dummy), LoadState::Loading)
        << "nothing moves before the SDK is ready";

    DummyAccess::SetSdkReady(*dummy);
    eng::LogCapture log;
    // Pushed before the timer runs out, because the roll is drawn in the frame that ends the load.
    // 0.5 misses the default failure chance, so the ad becomes Ready.
    random.Push(0.5f); // the load-failure roll
    // Two frames of 0.25 s use up the 0.5 s delay, while the 3.0 s rewarded load is still running.
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_EQ(DummyAccess::InterstitialState(*dummy), LoadState::Ready);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Dummy Interstitial Loaded."));
    EXPECT_EQ(DummyAccess::RewardedState(*dummy), LoadState::Loading);

    random.Push(0.0f);
    dummy->LoadInterstitial();
    EXPECT_EQ(DummyAccess::InterstitialState(*dummy), LoadState::Ready)
        << "a load of a Ready ad changes nothing";
    // The four draws are two start delays, one failure roll and this discarded delay. Update draws
    // no readiness chance of its own while it waits for the SDK.
    EXPECT_EQ(random.Draws(), 4) << "the delay is drawn and discarded";
    EXPECT_TRUE(events.empty());
}

TEST_F(DummyTest, AnInterstitialAppearsAfterHalfASecondAndStaysTwo) {
    Dummy& d = StartedWithAdsReady();
    d.ShowInterstitial();
    Frame(0.125f); // takes the request up
    // Lists, not single numbers, so that an ad displayed or hidden twice would fail the
    // comparison.
    std::vector<int> displayedAt, hiddenAt;
    for (int frame = 1; frame <= 40; ++frame) {
        // The size before the update tells whether this frame added an event; back() alone would
        // report the same old event again in later frames.
        const std::size_t before = events.size();
        Frame(0.125f);
        if (events.size() > before && events.back() == "InterstitialDisplayed") displayedAt.push_back(frame);
        if (events.size() > before && events.back() == "InterstitialHidden") hiddenAt.push_back(frame);
        const bool between = !displayedAt.empty() && hiddenAt.empty();
        EXPECT_EQ(ImageShown(), between) << "frame " << frame;
    }
    // 4 frames of 0.125 s are exactly 0.5 s: the ad comes on the first frame past it.
    EXPECT_EQ(displayedAt, std::vector<int>{5});
    // 16 frames of 0.125 s are exactly 2 s. Closing happens on the frame that reaches its time,
    // whereas the start delay has to be exceeded, so the image is visible from frame 5 through
    // frame 20.
    EXPECT_EQ(hiddenAt, std::vector<int>{5 + 16});
    EXPECT_EQ(events, (Strings{"InterstitialDisplayed", "InterstitialHidden"}));
    EXPECT_EQ(DummyAccess::InterstitialState(d), LoadState::None)
        << "the ad was used up; the manager reloads";
}

TEST_F(DummyTest, ARewardedAdAppearsAfterOneSecondAndRewardsJustBeforeItCloses) {
    Dummy& d = StartedWithAdsReady();
    d.ShowRewarded();
    Frame(0.125f);
    int displayedAt = 0;
    int hiddenAt = 0;
    for (int frame = 1; frame <= 40; ++frame) {
        Frame(0.125f);
        // Frames count from 1, so 0 can mean "not seen yet". The third event is the close, which
        // is why a size of 3 marks the hiding frame.
        if (displayedAt == 0 && !events.empty()) displayedAt = frame;
        if (hiddenAt == 0 && events.size() == 3) hiddenAt = frame;
    }
    // Eight frames make exactly 1 s and the ad comes on the next one, the same rule as the
    // interstitial's fifth frame.
    EXPECT_EQ(displayedAt, 9);
    EXPECT_EQ(hiddenAt, 9 + 16);
    EXPECT_EQ(events, (Strings{"RewardedDisplayed", "RewardedReceivedReward", "RewardedHidden"}));
}

TEST_F(DummyTest, TimingsFollowTheEngineFramesInUnscaledTime) {
    Dummy& d = StartedWithAdsReady();
    // A time scale of zero freezes scaled time, as in a paused game; a show timed on the scaled
    // clock would not finish.
    engine.Clock().timeScale = 0.0f;
    d.ShowInterstitial();
    double takenUpAt = 0;
    double displayedAt = 0;
    double hiddenAt = 0;
    // 200 frames are about 3.3 s, enough for the 0.5 s delay plus 2 s on screen, and they bound
    // the loop if the ad does not close.
    for (int frame = 0; frame < 200 && hiddenAt == 0; ++frame) {
        engine.RunFrame(1.0 / 60.0);
        const std::size_t before = events.size();
        // The dummy is updated by the test after the engine frame, so it reads the delta that
        // frame has just set.
        dummy->Update();
        if (frame == 0) takenUpAt = eng::Time::UnscaledNow();
        if (events.size() > before && events.back() == "InterstitialDisplayed")
            displayedAt = eng::Time::UnscaledNow();
        if (events.size() > before && events.back() == "InterstitialHidden")
            hiddenAt = eng::Time::UnscaledNow();
    }
    const double frame = 1.0 / 60.0;
    // Events fall on whole frames, so each span may miss its nominal time by up to one frame,
    // about 0.017 s. The 1e-6 absorbs rounding in the summed clock.
    EXPECT_GT(displayedAt - takenUpAt, 0.5 - 1e-6);
    EXPECT_LE(displayedAt - takenUpAt, 0.5 + frame + 1e-6);
    EXPECT_GT(hiddenAt - displayedAt, 2.0 - frame);
    EXPECT_LE(hiddenAt - displayedAt, 2.0 + frame + 1e-6);
}

TEST_F(DummyTest, TheBannerShowsAtOnceAndHidesWithALogLine) {
    Dummy& d = StartedWithAdsReady();
    // The simulation returns true here, while the SDK wrapper's StartBanner returns false even
    // when it shows a banner. No Frame call is needed before the image appears.
    EXPECT_TRUE(d.StartBanner());
    EXPECT_TRUE(DummyAccess::Banner(d)->Enabled());
    eng::LogCapture log;
    d.HideBanner();
    EXPECT_FALSE(DummyAccess::Banner(d)->Enabled());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Disable banner"));
}

TEST_F(DummyTest, RequestsForAdsThatAreNotReadyAreIgnored) {
    Dummy& d = StartedWithAdsReady();
    DummyAccess::SetInterstitialState(d, LoadState::Loading);
    d.ShowInterstitial();
    // 40 frames are 5 s, longer than the longest load delay of 3.0 s. The load can finish inside
    // the loop, so a request that was remembered instead of dropped would show up as an event.
    for (int i = 0; i < 40; ++i)
        Frame(0.125f);
    EXPECT_TRUE(events.empty());
}

// One set of chances with the events it must produce. The random source gives 0.5 throughout, so a
// chance of 1 hits and a chance of 0 misses.
struct FailureCase {
    const char* name;
    float loadFailure, displayFailure, rewardAccept;
    bool rewarded;
    Strings events;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class DummyFailures : public DummyTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DummyFailures, OtherChancesTakeTheFailurePaths) {
    const FailureCase& c = GetParam();
    adstest::ScriptedRandom random;
    random.SetDefault(0.5f);
    dummy = std::make_unique<Dummy>(RecordingDummy(events), nullptr, false);
    DummyAccess::SetSdkReady(*dummy);
    DummyAccess::SetChances(*dummy, c.loadFailure, c.displayFailure, c.rewardAccept);
    dummy->Start();
    // 30 frames are 3.75 s, past the longest delay of 3.0 s, so both loads have ended before the
    // show is requested.
    for (int i = 0; i < 30; ++i)
        Frame(0.125f); // the loads finish or fail
    // In the load_fails case the ad is not Ready here, so the request is ignored and the two load
    // failures stay the only events.
    if (c.rewarded)
        dummy->ShowRewarded();
    else
        dummy->ShowInterstitial();
    for (int i = 0; i < 40; ++i)
        Frame(0.125f);
    EXPECT_EQ(events, c.events);
    EXPECT_FALSE(DummyAccess::Image(*dummy)->Enabled());
}

// Both kinds share the load-failure chance, so load_fails expects two entries, interstitial first.
// A refused reward drops just the reward event; the ad still opens and closes. The names become
// part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Dummy, DummyFailures,
    ::testing::Values(
        FailureCase{"load_fails", 1.0f, 0.0f, 1.0f, false, {"InterstitialLoadFailed", "RewardedLoadFailed"}},
        FailureCase{"interstitial_display_fails", 0.0f, 1.0f, 1.0f, false, {"InterstitialFailedToDisplay"}},
        FailureCase{"rewarded_display_fails", 0.0f, 1.0f, 1.0f, true, {"RewardedFailedToDisplay"}},
        FailureCase{"reward_refused", 0.0f, 0.0f, 0.0f, true, {"RewardedDisplayed", "RewardedHidden"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(DummyTest, AShowRequestedFromTheCloseCallbackIsKept) {
    // A game that shows a rewarded ad as soon as an interstitial closed.
    Strings seen;
    Velto::AdSdkWrapperBase::Callbacks c = RecordingDummy(seen);
    // The callback needs the dummy, which cannot exist before its callbacks do. It captures this
    // pointer by reference, and the pointer is filled in before the first update can call it.
    Dummy* self = nullptr;
    c.OnInterstitialHidden = [&] {
        seen.push_back("InterstitialHidden");
        // This request arrives while the dummy is still finishing the interstitial. If it cleared
        // its pending request after the callback, the rewarded ad would be lost.
        self->ShowRewarded();
    };
    dummy = std::make_unique<Dummy>(c, nullptr, false);
    self = dummy.get();
    DummyAccess::SetSdkReady(*dummy);
    dummy->Start();
    DummyAccess::SetInterstitialState(*dummy, LoadState::Ready);
    DummyAccess::SetRewardedState(*dummy, LoadState::Ready);
    dummy->ShowInterstitial();
    // 7.5 s cover both shows: 0.5 + 2 s for the interstitial and 1 + 2 s for the rewarded ad, plus
    // the frames that take the requests up.
    for (int i = 0; i < 60; ++i)
        Frame(0.125f);
    EXPECT_EQ(seen, (Strings{"InterstitialDisplayed", "InterstitialHidden", "RewardedDisplayed",
                             "RewardedReceivedReward", "RewardedHidden"}));
}

} // namespace
