// The ad manager's state machine as tables: each request and each SDK event
// in the states that matter, with the state after, the result, LastError,
// the callbacks that ran, what the wrapper was asked and the messages.

#include "AdsTestAccess.h"
#include "AdsTestSupport.h"

#include "ads/AdManager.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Velto::AdManager;
using Access = Velto::AdManagerTestAccess;
using S = AdManager::StateType;
using E = AdManager::ErrorType;
using Strings = std::vector<std::string>;

// LastError before each case; expecting it means "unchanged".
constexpr E Unchanged = E::Unknown;

// Sets up a manager on a fake wrapper without calling Start; the tests then write the state they
// need directly. Stored callbacks are planted as if a show were in flight, whatever the state, so
// each row can tell whether the manager ran them. LastError is seeded with a value that no row
// expects as a real error.
class ManagerWithFake {
public:
    ManagerWithFake() {
        Access::UseWrapper(manager, [this](const Velto::AdSdkWrapperBase::Callbacks& c) {
            auto w = std::make_unique<adstest::FakeWrapper>(c);
            fake = w.get();
            return w;
        });
        manager.SubscribeError([this](const std::string& m) { messages.push_back(m); });
        Access::SetLastError(manager, Unchanged);
        Access::SetStoredCallbacks(
            manager, [this] { ++storedBegins; }, [this](E e) { storedEnds.push_back(e); });
    }

    // Comes before the manager so that it outlives it.
    eng::Engine engine;
    AdManager manager;
    // Borrowed from the manager, which owns the wrapper; filled in when the factory above runs.
    adstest::FakeWrapper* fake = nullptr;
    Strings messages;
    int storedBegins = 0;
    std::vector<E> storedEnds;
};

// Turns an expected result into a list of zero or one entries. Compared with the recorded list, it
// catches a callback that never ran as well as one that ran twice.
std::vector<E> Optional(std::optional<E> e) {
    return e ? std::vector<E>{*e} : std::vector<E>{};
}

// Leaves out lines of other levels, so a row has to list errors only.
Strings ErrorLines(const eng::LogCapture& log) {
    Strings out;
    for (const auto& line : log.Lines())
        if (line.level == eng::LogLevel::Error) out.push_back(line.text);
    return out;
}

// Sets reachability for one test and resets it when the scope ends, also after a failed assertion.
// Tests declare it before the manager, so the manager is destroyed while the setting still holds.
struct Network {
    explicit Network(bool online) {
        eng::Application::SetInternetReachability(online ? eng::Reachability::ViaLocalArea
                                                         : eng::Reachability::NotReachable);
    }
    ~Network() { eng::Application::SetInternetReachability(eng::Reachability::NotReachable); }
};

// ---- Requests ----------------------------------------------------------------

enum class Op {
    // Has an effect only from Initializing with a ready SDK, where it leads to Idle and loads both
    // ads. In the later states tried here it returns None and asks the wrapper for nothing.
    Start,
    // Accepted from Idle with a loaded ad, which leads to WaitingInterstitial. During another show
    // it is refused as AlreadyPlaying, with a message. When not loaded, it raises a message only
    // while offline.
    ShowInterstitial,
    ShowRewarded,
    // Errors of this call are logged under the name ShowBanner, which the expected lines below
    // reflect. A show in flight does not block it.
    StartBanner,
    // Returns None without asking the wrapper when no banner is visible.
    HideBanner,
    ShowMediationDebugger,
    // Ends a show in flight and reloads that show's ad type; in Idle and Initializing it does
    // nothing.
    OnTimeout
};

// One row of the request table: the situation before the call, then all that may be observed after
// it. An empty optional or list is an expectation too, namely that nothing happened.
struct RequestCase {
    const char* name;
    S from;
    Op op;
    bool ready; // the wrapper's readiness (SDK, and the ad of the request)
    bool online;
    S state;
    E result;
    // Equals the result when a request is refused. Success leaves it unchanged, and so does a
    // timeout, even though the stored end callback then receives Timeout.
    E lastError;
    // Filled for every refused show, since the caller is told through its callback as well as by
    // the return value. Empty for a show that was accepted, whose end comes later.
    std::optional<E> argumentEnd; // the onEnd passed to a show
    // Set in the timeout rows that interrupt a show. A refused request must leave it empty,
    // because the running show goes on.
    std::optional<E> storedEnd;   // the onEnd of the show in flight
    Strings wrapperCalls;
    Strings messages;
    Strings errorLog; // every error line, messages included
};

// Found by GoogleTest through argument-dependent lookup. A failure then prints the row's name
// instead of the raw bytes of the struct.
void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.name;
}

class Requests : public ::testing::TestWithParam<RequestCase> {};

TEST_P(Requests, Table) {
    const RequestCase& c = GetParam();
    Network network(c.online);
    ManagerWithFake m;
    // Jumps straight to the state under test, including ones that the shown requests do not lead
    // to, such as NotStarted.
    Access::SetState(m.manager, c.from);
    // One flag drives all three, so a row that is not ready has neither the SDK nor an ad.
    m.fake->sdkReady = m.fake->interstitialReady = m.fake->rewardedReady = c.ready;
    // Capturing starts after the setup, so the expected error lines are just those of the
    // operation below.
    eng::LogCapture log;

    std::vector<E> argumentEnds;
    int argumentBegins = 0;
    auto begin = [&] { ++argumentBegins; };
    auto end = [&](E e) { argumentEnds.push_back(e); };
    // OnTimeout returns nothing, so its rows list None as the result and this initial value
    // satisfies them.
    E result = E::None;
    switch (c.op) {
    case Op::Start:
        result = m.manager.Start();
        break;
    case Op::ShowInterstitial:
        result = m.manager.ShowInterstitial(begin, end);
        break;
    case Op::ShowRewarded:
        result = m.manager.ShowRewarded(begin, end);
        break;
    case Op::StartBanner:
        result = m.manager.StartBanner();
        break;
    case Op::HideBanner:
        result = m.manager.HideBanner();
        break;
    case Op::ShowMediationDebugger:
        result = m.manager.ShowMediationDebugger();
        break;
    case Op::OnTimeout:
        m.manager.OnTimeout();
        break;
    }

    EXPECT_EQ(m.manager.State(), c.state);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(m.manager.LastError(), c.lastError);
    EXPECT_EQ(argumentEnds, Optional(c.argumentEnd));
    // The begin callback belongs to the displayed event, so even an accepted show must not have
    // run it by now.
    EXPECT_EQ(argumentBegins, 0) << "no show begins inside the request";
    EXPECT_EQ(m.storedEnds, Optional(c.storedEnd));
    EXPECT_EQ(m.fake->calls, c.wrapperCalls);
    EXPECT_EQ(m.messages, c.messages);
    // A message raised to subscribers is logged as an error too, ahead of the line that names the
    // refused call. A busy request thus gives two lines, while a request before initialization
    // gives one.
    EXPECT_EQ(ErrorLines(log), c.errorLog);
}

// clang-format off
const RequestCase kRequests[] = {
    // Start
    {"start_before_initialize", S::NotInitialized, Op::Start, true, true, S::NotInitialized, E::NotInitiailized,
     E::NotInitiailized, {}, {}, {}, {}, {"AdManager.Start: NotInitiailized"}},
    {"start_sdk_not_ready", S::Initializing, Op::Start, false, true, S::Initializing, E::SdkNotReady, E::SdkNotReady,
     {}, {}, {}, {}, {"AdManager.Start: SdkNotReady"}},
    {"start_sdk_ready", S::Initializing, Op::Start, true, true, S::Idle, E::None, Unchanged, {}, {},
     {"Start", "LoadInterstitial", "LoadRewarded"}, {}, {}},
    {"start_again_in_idle", S::Idle, Op::Start, true, true, S::Idle, E::None, Unchanged, {}, {}, {}, {}, {}},
    {"start_in_not_started", S::NotStarted, Op::Start, true, true, S::NotStarted, E::None, Unchanged, {}, {}, {}, {},
     {}},
    {"start_while_rewarded_plays", S::PlayingRewarded, Op::Start, true, true, S::PlayingRewarded, E::None, Unchanged,
     {}, {}, {}, {}, {}},
    // ShowInterstitial
    {"interstitial_not_initialized", S::NotInitialized, Op::ShowInterstitial, true, true, S::NotInitialized,
     E::NotInitiailized, E::NotInitiailized, E::NotInitiailized, {}, {}, {},
     {"AdManager.ShowInterstitial: NotInitiailized"}},
    {"interstitial_initializing", S::Initializing, Op::ShowInterstitial, true, true, S::Initializing,
     E::NotInitiailized, E::NotInitiailized, E::NotInitiailized, {}, {}, {},
     {"AdManager.ShowInterstitial: NotInitiailized"}},
    {"interstitial_not_started", S::NotStarted, Op::ShowInterstitial, true, true, S::NotStarted, E::NotStarted,
     E::NotStarted, E::NotStarted, {}, {}, {}, {"AdManager.ShowInterstitial: NotStarted"}},
    {"interstitial_idle_ready", S::Idle, Op::ShowInterstitial, true, true, S::WaitingInterstitial, E::None, Unchanged,
     {}, {}, {"ShowInterstitial"}, {}, {}},
    {"interstitial_idle_not_loaded_online", S::Idle, Op::ShowInterstitial, false, true, S::Idle, E::NotLoaded,
     E::NotLoaded, E::NotLoaded, {}, {}, {}, {"AdManager.ShowInterstitial: NotLoaded"}},
    {"interstitial_idle_not_loaded_offline", S::Idle, Op::ShowInterstitial, false, false, S::Idle, E::NotLoaded,
     E::NotLoaded, E::NotLoaded, {}, {}, {"AdManager: ShowInterstitial notLoaded failCount <0 disconnected"},
     {"AdManager: ShowInterstitial notLoaded failCount <0 disconnected", "AdManager.ShowInterstitial: NotLoaded"}},
    {"interstitial_busy_waiting", S::WaitingInterstitial, Op::ShowInterstitial, true, true, S::WaitingInterstitial,
     E::AlreadyPlaying, E::AlreadyPlaying, E::AlreadyPlaying, {}, {},
     {"AdManager: ShowInterstitial busy. state=WaitingInterstitial"},
     {"AdManager: ShowInterstitial busy. state=WaitingInterstitial", "AdManager.ShowInterstitial: AlreadyPlaying"}},
    {"interstitial_busy_rewarded_offline", S::PlayingRewarded, Op::ShowInterstitial, true, false, S::PlayingRewarded,
     E::AlreadyPlaying, E::AlreadyPlaying, E::AlreadyPlaying, {}, {},
     {"AdManager: ShowInterstitial busy. state=PlayingRewarded disconnected"},
     {"AdManager: ShowInterstitial busy. state=PlayingRewarded disconnected",
      "AdManager.ShowInterstitial: AlreadyPlaying"}},
    // ShowRewarded
    {"rewarded_initializing", S::Initializing, Op::ShowRewarded, true, true, S::Initializing, E::NotInitiailized,
     E::NotInitiailized, E::NotInitiailized, {}, {}, {}, {"AdManager.ShowRewarded: NotInitiailized"}},
    {"rewarded_not_started", S::NotStarted, Op::ShowRewarded, true, true, S::NotStarted, E::NotStarted, E::NotStarted,
     E::NotStarted, {}, {}, {}, {"AdManager.ShowRewarded: NotStarted"}},
    {"rewarded_idle_ready", S::Idle, Op::ShowRewarded, true, true, S::WaitingRewarded, E::None, Unchanged, {}, {},
     {"ShowRewarded"}, {}, {}},
    {"rewarded_idle_not_loaded_online", S::Idle, Op::ShowRewarded, false, true, S::Idle, E::NotLoaded, E::NotLoaded,
     E::NotLoaded, {}, {}, {}, {"AdManager.ShowRewarded: NotLoaded"}},
    {"rewarded_busy_interstitial_offline", S::WaitingInterstitial, Op::ShowRewarded, true, false,
     S::WaitingInterstitial, E::AlreadyPlaying, E::AlreadyPlaying, E::AlreadyPlaying, {}, {},
     {"AdManager: ShowRewarded busy. state=WaitingInterstitial disconnected"},
     {"AdManager: ShowRewarded busy. state=WaitingInterstitial disconnected",
      "AdManager.ShowRewarded: AlreadyPlaying"}},
    // Banner and debugger
    {"banner_initializing", S::Initializing, Op::StartBanner, true, true, S::Initializing, E::NotInitiailized,
     E::NotInitiailized, {}, {}, {}, {}, {"AdManager.ShowBanner: NotInitiailized"}},
    {"banner_not_started", S::NotStarted, Op::StartBanner, true, true, S::NotStarted, E::NotStarted, E::NotStarted,
     {}, {}, {}, {}, {"AdManager.ShowBanner: NotStarted"}},
    {"banner_idle", S::Idle, Op::StartBanner, true, true, S::Idle, E::None, Unchanged, {}, {}, {"StartBanner"}, {},
     {}},
    {"banner_during_interstitial", S::PlayingInterstitial, Op::StartBanner, true, true, S::PlayingInterstitial,
     E::None, Unchanged, {}, {}, {"StartBanner"}, {}, {}},
    {"hide_banner_not_initialized", S::NotInitialized, Op::HideBanner, true, true, S::NotInitialized,
     E::NotInitiailized, E::NotInitiailized, {}, {}, {}, {}, {"AdManager.HideBanner: NotInitiailized"}},
    {"hide_banner_not_visible", S::Idle, Op::HideBanner, true, true, S::Idle, E::None, Unchanged, {}, {}, {}, {}, {}},
    {"debugger_initializing", S::Initializing, Op::ShowMediationDebugger, true, true, S::Initializing,
     E::NotInitiailized, E::NotInitiailized, {}, {}, {}, {}, {"AdManager.ShowMediationDebugger: NotInitiailized"}},
    {"debugger_not_started", S::NotStarted, Op::ShowMediationDebugger, true, true, S::NotStarted, E::NotStarted,
     E::NotStarted, {}, {}, {}, {}, {"AdManager.ShowMediationDebugger: NotStarted"}},
    {"debugger_while_rewarded_waits", S::WaitingRewarded, Op::ShowMediationDebugger, true, true, S::WaitingRewarded,
     E::None, Unchanged, {}, {}, {"ShowMediationDebugger"}, {}, {}},
    // OnTimeout
    {"timeout_idle", S::Idle, Op::OnTimeout, true, true, S::Idle, E::None, Unchanged, {}, {}, {}, {}, {}},
    {"timeout_initializing", S::Initializing, Op::OnTimeout, true, true, S::Initializing, E::None, Unchanged, {}, {},
     {}, {}, {}},
    {"timeout_waiting_interstitial", S::WaitingInterstitial, Op::OnTimeout, true, true, S::Idle, E::None, Unchanged,
     {}, E::Timeout, {"LoadInterstitial"}, {"AdManager: OnTimeout state=Idle"}, {"AdManager: OnTimeout state=Idle"}},
    {"timeout_playing_rewarded_offline", S::PlayingRewarded, Op::OnTimeout, true, false, S::Idle, E::None, Unchanged,
     {}, E::Timeout, {"LoadRewarded"}, {"AdManager: OnTimeout state=Idle disconnected"},
     {"AdManager: OnTimeout state=Idle disconnected"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(AdManager, Requests, ::testing::ValuesIn(kRequests),
                         [](const ::testing::TestParamInfo<RequestCase>& p) {
                             // The row's name becomes the end of the test's name, as in
                             // AdManager/Requests.Table/start_again_in_idle. GoogleTest accepts
                             // letters, digits and underscores here and needs each name to be
                             // unique, so new rows must keep to that.
                             return std::string(p.param.name);
                         });

// ---- SDK events ------------------------------------------------------------

enum class Ev {
    // Only sets LastError: the state, the stored callbacks and the wrapper stay untouched, even
    // during a rewarded show. No load appears in the row because the retry is delayed.
    InterstitialLoadFailed,
    // Raises a message even when expected, and a second one with the state when it comes outside
    // WaitingInterstitial. It ends whatever show is stored, including a rewarded one, and reloads
    // the interstitial.
    InterstitialFailedToDisplay,
    // Moves to PlayingInterstitial and runs the begin callback even from Idle; there the surprise
    // is reported in a message.
    InterstitialDisplayed,
    // Ends with None from PlayingInterstitial. From another state the show ends as Skipped,
    // LastError is set to the same value, and a message names the state.
    InterstitialHidden,
    RewardedLoadFailed,
    RewardedFailedToDisplay,
    // The SDK's word wins over the manager's state: arriving while an interstitial waits, it still
    // leads to PlayingRewarded, with a message.
    RewardedDisplayed,
    // Does not end the show. The reward is remembered and decides the result when the ad is
    // hidden; in Idle the event only raises a message.
    RewardedReceivedReward,
    // From PlayingRewarded the result depends on the reward: None with it, Skipped without it, and
    // LastError is unchanged both ways. From another state it is Skipped even if the reward came,
    // and LastError is set.
    RewardedHidden,
};

// One row of the event table. There is no result field, as the events return nothing, and no
// network field, as every row runs online.
struct EventCase {
    const char* name;
    S from;
    Ev event;
    bool rewardReceived; // the reward event came earlier in this show
    S state;
    E lastError;
    // What the planted end callback receives; empty when the event must not end the show.
    std::optional<E> storedEnd;
    // How often the planted begin callback runs: 1 for the displayed events, otherwise 0.
    int begins;
    Strings wrapperCalls;
    Strings messages;
};

// Calls the callbacks that the manager handed to its wrapper, so an event takes the same way in as
// one reported by a real wrapper. An event added to the enum needs a case here, or its rows would
// raise nothing.
void Raise(const Velto::AdSdkWrapperBase::Callbacks& c, Ev event) {
    switch (event) {
    case Ev::InterstitialLoadFailed:
        c.OnInterstitialLoadFailed();
        break;
    case Ev::InterstitialFailedToDisplay:
        c.OnInterstitialFailedToDisplay();
        break;
    case Ev::InterstitialDisplayed:
        c.OnInterstitialDisplayed();
        break;
    case Ev::InterstitialHidden:
        c.OnInterstitialHidden();
        break;
    case Ev::RewardedLoadFailed:
        c.OnRewardedLoadFailed();
        break;
    case Ev::RewardedFailedToDisplay:
        c.OnRewardedFailedToDisplay();
        break;
    case Ev::RewardedDisplayed:
        c.OnRewardedDisplayed();
        break;
    case Ev::RewardedReceivedReward:
        c.OnRewardedReceivedReward();
        break;
    case Ev::RewardedHidden:
        c.OnRewardedHidden();
        break;
    }
}

void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.name;
}

class Events : public ::testing::TestWithParam<EventCase> {};

TEST_P(Events, Table) {
    const EventCase& c = GetParam();
    // Online throughout, so no expected message carries the disconnected suffix.
    Network network(true);
    ManagerWithFake m;
    Access::SetState(m.manager, c.from);
    // Set directly instead of by raising the reward event first, which would add a message of its
    // own in states where it is unexpected.
    Access::SetRewardReceived(m.manager, c.rewardReceived);

    Raise(m.fake->Events(), c.event);

    EXPECT_EQ(m.manager.State(), c.state);
    EXPECT_EQ(m.manager.LastError(), c.lastError);
    EXPECT_EQ(m.storedEnds, Optional(c.storedEnd));
    EXPECT_EQ(m.storedBegins, c.begins);
    // The event that ends a show reloads the ad type the event belongs to, not that of the show it
    // ended. An interstitial hidden during a rewarded show therefore asks for LoadInterstitial.
    EXPECT_EQ(m.fake->calls, c.wrapperCalls);
    EXPECT_EQ(m.messages, c.messages);
    // Once a show has ended, both callbacks must be gone, also a begin callback that never ran.
    // Left in storage, it could run for a later show.
    if (c.storedEnd) {
        EXPECT_FALSE(Access::HasStoredBegin(m.manager));
        EXPECT_FALSE(Access::HasStoredEnd(m.manager));
    }
    // The end callback must survive the display, since the show still has to report how it ended.
    // No row has both a begin and an end, so this check and the one above do not contradict each
    // other.
    if (c.begins > 0) {
        EXPECT_FALSE(Access::HasStoredBegin(m.manager)) << "a begin callback runs once";
        EXPECT_TRUE(Access::HasStoredEnd(m.manager));
    }
}

// clang-format off
const EventCase kEvents[] = {
    {"interstitial_load_failed_idle", S::Idle, Ev::InterstitialLoadFailed, false, S::Idle, E::InterstitialLoadFailed,
     {}, 0, {}, {}},
    {"interstitial_load_failed_during_rewarded", S::PlayingRewarded, Ev::InterstitialLoadFailed, false,
     S::PlayingRewarded, E::InterstitialLoadFailed, {}, 0, {}, {}},
    {"interstitial_display_failed_waiting", S::WaitingInterstitial, Ev::InterstitialFailedToDisplay, false, S::Idle,
     E::InterstitialDisplayFailed, E::InterstitialDisplayFailed, 0, {"LoadInterstitial"},
     {"AdManager: OnInterstitialFailedToDisplay"}},
    {"interstitial_display_failed_idle", S::Idle, Ev::InterstitialFailedToDisplay, false, S::Idle,
     E::InterstitialDisplayFailed, E::InterstitialDisplayFailed, 0, {"LoadInterstitial"},
     {"AdManager: OnInterstitialFailedToDisplay", "AdManager: OnInterstitialFailedToDisplay state=Idle"}},
    {"interstitial_display_failed_ends_rewarded_show", S::WaitingRewarded, Ev::InterstitialFailedToDisplay, false,
     S::Idle, E::InterstitialDisplayFailed, E::InterstitialDisplayFailed, 0, {"LoadInterstitial"},
     {"AdManager: OnInterstitialFailedToDisplay", "AdManager: OnInterstitialFailedToDisplay state=WaitingRewarded"}},
    {"interstitial_displayed_waiting", S::WaitingInterstitial, Ev::InterstitialDisplayed, false,
     S::PlayingInterstitial, Unchanged, {}, 1, {}, {}},
    {"interstitial_displayed_idle", S::Idle, Ev::InterstitialDisplayed, false, S::PlayingInterstitial, Unchanged, {},
     1, {}, {"AdManager: OnInterstitialDisplayed state=Idle"}},
    {"interstitial_hidden_playing", S::PlayingInterstitial, Ev::InterstitialHidden, false, S::Idle, Unchanged,
     E::None, 0, {"LoadInterstitial"}, {}},
    {"interstitial_hidden_before_displayed", S::WaitingInterstitial, Ev::InterstitialHidden, false, S::Idle,
     E::Skipped, E::Skipped, 0, {"LoadInterstitial"}, {"AdManager: OnInterstitialHidden state=WaitingInterstitial"}},
    {"interstitial_hidden_ends_rewarded_show", S::PlayingRewarded, Ev::InterstitialHidden, true, S::Idle, E::Skipped,
     E::Skipped, 0, {"LoadInterstitial"}, {"AdManager: OnInterstitialHidden state=PlayingRewarded"}},
    {"rewarded_load_failed_during_interstitial", S::WaitingInterstitial, Ev::RewardedLoadFailed, false,
     S::WaitingInterstitial, E::RewardedLoadFailed, {}, 0, {}, {}},
    {"rewarded_display_failed_waiting", S::WaitingRewarded, Ev::RewardedFailedToDisplay, false, S::Idle,
     E::RewardedDisplayFailed, E::RewardedDisplayFailed, 0, {"LoadRewarded"}, {"AdManager: OnRewardedFailedToDisplay"}},
    {"rewarded_display_failed_ends_interstitial_show", S::PlayingInterstitial, Ev::RewardedFailedToDisplay, false,
     S::Idle, E::RewardedDisplayFailed, E::RewardedDisplayFailed, 0, {"LoadRewarded"},
     {"AdManager: OnRewardedFailedToDisplay", "AdManager: OnRewardedFailedToDisplay state=PlayingInterstitial"}},
    {"rewarded_displayed_waiting", S::WaitingRewarded, Ev::RewardedDisplayed, false, S::PlayingRewarded, Unchanged, {},
     1, {}, {}},
    {"rewarded_displayed_while_interstitial_waits", S::WaitingInterstitial, Ev::RewardedDisplayed, false,
     S::PlayingRewarded, Unchanged, {}, 1, {}, {"AdManager: OnRewardedDisplayed state=WaitingInterstitial"}},
    {"rewarded_reward_playing", S::PlayingRewarded, Ev::RewardedReceivedReward, false, S::PlayingRewarded, Unchanged,
     {}, 0, {}, {}},
    {"rewarded_reward_idle", S::Idle, Ev::RewardedReceivedReward, false, S::Idle, Unchanged, {}, 0, {},
     {"AdManager: OnRewardedReceivedReward state=Idle"}},
    {"rewarded_hidden_after_reward", S::PlayingRewarded, Ev::RewardedHidden, true, S::Idle, Unchanged, E::None, 0,
     {"LoadRewarded"}, {}},
    {"rewarded_hidden_without_reward", S::PlayingRewarded, Ev::RewardedHidden, false, S::Idle, Unchanged, E::Skipped,
     0, {"LoadRewarded"}, {}},
    {"rewarded_hidden_before_displayed", S::WaitingRewarded, Ev::RewardedHidden, true, S::Idle, E::Skipped,
     E::Skipped, 0, {"LoadRewarded"}, {"AdManager: OnRewardedHidden state=WaitingRewarded"}},
    {"rewarded_hidden_idle", S::Idle, Ev::RewardedHidden, false, S::Idle, E::Skipped, E::Skipped, 0, {"LoadRewarded"},
     {"AdManager: OnRewardedHidden state=Idle"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(AdManager, Events, ::testing::ValuesIn(kEvents),
                         [](const ::testing::TestParamInfo<EventCase>& p) {
                             // The same naming rule as for the request rows: unique, with letters,
                             // digits and underscores.
                             return std::string(p.param.name);
                         });

} // namespace
