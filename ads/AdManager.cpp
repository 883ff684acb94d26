/*
 * Takes a full-screen ad from Idle through Waiting and Playing back to Idle. Requests go down
 * through Show, which stores the caller's callbacks and hands over to sdkWrapper; the wrapper
 * answers through the callbacks bound in the constructor, whose handlers move the state and end
 * the show through EndShow. Initialize or InitializeDummy must come first, then Start once
 * SdkReady is true; after that Update drives the retry timers. Refusals are only logged, while
 * unexpected events go through OnError, which also reaches the subscribers.
 */
#include "ads/AdManager.h"

#include "ads/AdCounters.h"
#include "ads/AdSdkWrapper.h"
#include "ads/AdSdkWrapperDummy.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/sdk/AttributionSdk.h"
#include "engine/sdk/SdkRegistry.h"

#include <utility>

namespace Velto {

using StateType = AdManager::StateType;
using ErrorType = AdManager::ErrorType;

// The lambdas capture this, which stays valid because the class can be neither copied nor moved.
// They must be in place before an Initialize call hands them to a wrapper.
AdManager::AdManager() {
    callbacks.OnInterstitialLoadFailed = [this] { OnInterstitialLoadFailed(); };
    callbacks.OnInterstitialFailedToDisplay = [this] { OnInterstitialFailedToDisplay(); };
    callbacks.OnInterstitialDisplayed = [this] { OnInterstitialDisplayed(); };
    callbacks.OnInterstitialHidden = [this] { OnInterstitialHidden(); };
    callbacks.OnRewardedLoadFailed = [this] { OnRewardedLoadFailed(); };
    callbacks.OnRewardedFailedToDisplay = [this] { OnRewardedFailedToDisplay(); };
    callbacks.OnRewardedDisplayed = [this] { OnRewardedDisplayed(); };
    callbacks.OnRewardedReceivedReward = [this] { OnRewardedReceivedReward(); };
    callbacks.OnRewardedHidden = [this] { OnRewardedHidden(); };
}

AdManager::~AdManager() = default;

void AdManager::Initialize(const std::string& sdkKey, const std::string& interstitialUnitId,
                           const std::string& rewardedUnitId, const std::string& bannerUnitId,
                           const std::string& attributionKey) {
    sdkWrapper =
        std::make_unique<AdSdkWrapper>(callbacks, sdkKey, interstitialUnitId, rewardedUnitId, bannerUnitId);
    // Kept for ConnectAttribution, which does nothing while the key is empty.
    attributionApiKey = attributionKey;
    state = StateType::Initializing;
}

void AdManager::InitializeDummy(eng::Transform* parentTransform, bool needsGdprConsent) {
    sdkWrapper = std::make_unique<AdSdkWrapperDummy>(callbacks, parentTransform, needsGdprConsent);
    state = StateType::Initializing;
}

// ---- Requests --------------------------------------------------------------

ErrorType AdManager::Start() {
    switch (state) {
    case StateType::NotInitialized:
        return Refuse("AdManager.Start: ", ErrorType::NotInitiailized, nullptr);
    case StateType::Initializing:
        // The state stays Initializing here, so the owner can simply call Start again later. Once
        // started, further calls return None and do nothing.
        if (!sdkWrapper->SdkReady()) return Refuse("AdManager.Start: ", ErrorType::SdkNotReady, nullptr);
        ConnectAttribution();
        // Must precede the loads: AdSdkWrapper drops a load request until its Start has set up
        // that kind of ad.
        sdkWrapper->Start();
        LoadInterstitial();
        LoadRewarded();
        state = StateType::Idle;
        return ErrorType::None;
    default:
        return ErrorType::None;
    }
}

ErrorType AdManager::ShowInterstitial(BeginCallback begin, EndCallback end) {
    return Show(AdKind::Interstitial, std::move(begin), std::move(end));
}

ErrorType AdManager::ShowRewarded(BeginCallback begin, EndCallback end) {
    return Show(AdKind::Rewarded, std::move(begin), std::move(end));
}

ErrorType AdManager::Show(AdKind kind, BeginCallback begin, EndCallback end) {
    const bool interstitial = kind == AdKind::Interstitial;
    const std::string request = interstitial ? "ShowInterstitial" : "ShowRewarded";
    const std::string prefix = "AdManager." + request + ": ";
    switch (state) {
    case StateType::NotInitialized:
    case StateType::Initializing:
        return Refuse(prefix.c_str(), ErrorType::NotInitiailized, end);
    case StateType::NotStarted:
        return Refuse(prefix.c_str(), ErrorType::NotStarted, end);
    case StateType::Idle:
        // Asks the wrapper directly, not the cache behind RewardedReady, so a show can be refused
        // as NotLoaded although RewardedReady has just returned true.
        if (interstitial ? sdkWrapper->InterstitialReady() : sdkWrapper->RewardedReady()) {
            // State and callbacks are set before the wrapper is called, because it may report a
            // display failure inside the call. In that case the end callback has already run with
            // the failure when this method returns None.
            state = interstitial ? StateType::WaitingInterstitial : StateType::WaitingRewarded;
            // Cleared for each rewarded show, so a reward from an earlier ad cannot turn a skip
            // into a success.
            if (!interstitial) lastRewardedReceived = false;
            onBegin = std::move(begin);
            onEnd = std::move(end);
            loadFailCount = 0;
            if (interstitial)
                sdkWrapper->ShowInterstitial();
            else
                sdkWrapper->ShowRewarded();
            return ErrorType::None;
        }
        // Subscribers hear of a missing ad only when the device is offline. The count is rounded
        // up to a power of ten: 37 failed loads since the last accepted show print as "failCount
        // <100".
        if (IsDisconnected())
            OnError(request + " notLoaded failCount <" + std::to_string(CeilToLog10(loadFailCount)));
        return Refuse(prefix.c_str(), ErrorType::NotLoaded, end);
    case StateType::WaitingInterstitial:
    case StateType::PlayingInterstitial:
    case StateType::WaitingRewarded:
    case StateType::PlayingRewarded:
        // Refuse is given the new caller's end callback; the stored callbacks of the show in
        // flight stay untouched.
        OnError(request + " busy. state=" + ToString(state));
        return Refuse(prefix.c_str(), ErrorType::AlreadyPlaying, end);
    }
    return ErrorType::Unknown;
}

void AdManager::OnApplicationResume() {
    ConnectAttribution();
}

void AdManager::OnTimeout() {
    AdKind kind = AdKind::Interstitial;
    switch (state) {
    case StateType::WaitingInterstitial:
    case StateType::PlayingInterstitial:
        kind = AdKind::Interstitial;
        break;
    case StateType::WaitingRewarded:
    case StateType::PlayingRewarded:
        kind = AdKind::Rewarded;
        break;
    // No show is in flight, so a timeout that arrives late changes nothing and is not counted.
    default:
        return;
    }
    Finish(ErrorType::Timeout, kind);
    // Names the state after the end callback returned; the count shown is
    // the one before this timeout.
    OnError(std::string("OnTimeout state=") + ToString(state));
    // Raised after the message, so the first timeout prints no "timeout=" part and the second
    // prints "timeout=1".
    SaturatingIncrement(timeoutCount);
}

void AdManager::Update() {
    // Also guarantees a wrapper for the calls below: a started state is reached only through
    // Start, which needs one.
    if (!IsStarted()) return;
    const float dt = eng::Time::UnscaledDeltaTime();
    // A disarmed timer (the largest float) stays where it is: frame times
    // are far below its precision.
    interstitialDelayedLoadTimer -= dt;
    rewardedDelayedLoadTimer -= dt;
    rewardedReadyFetchTimer -= dt;
    // LoadInterstitial disarms the timer again, so an expired delay causes one load, not one per
    // frame.
    if (interstitialDelayedLoadTimer <= 0.0f) LoadInterstitial();
    if (rewardedDelayedLoadTimer <= 0.0f) LoadRewarded();
    sdkWrapper->Update();
}

bool AdManager::RewardedReady() {
    if (state != StateType::Idle) return false;
    // The answer can be up to one second old, measured by Update in unscaled time. Outside Idle
    // the result is false and the cache is left as it was.
    if (rewardedReadyFetchTimer > 0.0f) return rewardedReadyCached;
    rewardedReadyCached = sdkWrapper->RewardedReady();
    rewardedReadyFetchTimer = rewardedReadyFetchInterval;
    return rewardedReadyCached;
}

bool AdManager::SdkReady() {
    return sdkWrapper != nullptr && sdkWrapper->SdkReady();
}

bool AdManager::InterstitialReady() {
    // Idle implies that a wrapper exists, so no null check is needed here, unlike in SdkReady,
    // which may be called before Initialize.
    return state == StateType::Idle && sdkWrapper->InterstitialReady();
}

std::optional<bool> AdManager::NeedsGdprConsent() {
    // Empty means not known yet; callers must keep it apart from false.
    if (sdkWrapper == nullptr || !sdkWrapper->SdkReady()) return std::nullopt;
    return sdkWrapper->NeedsGdprConsent();
}

ErrorType AdManager::StartBanner() {
    if (!IsStarted()) return RefuseBeforeStart("AdManager.ShowBanner: ");
    // Repeated calls reach the wrapper once; only HideBanner makes the next StartBanner act again.
    if (!bannerVisible) {
        bannerVisible = true;
        (void)sdkWrapper->StartBanner();
    }
    return ErrorType::None;
}

ErrorType AdManager::HideBanner() {
    if (!IsStarted()) return RefuseBeforeStart("AdManager.HideBanner: ");
    if (bannerVisible) {
        bannerVisible = false;
        sdkWrapper->HideBanner();
    }
    return ErrorType::None;
}

ErrorType AdManager::ShowMediationDebugger() {
    if (!IsStarted()) return RefuseBeforeStart("AdManager.ShowMediationDebugger: ");
    sdkWrapper->ShowMediationDebugger();
    return ErrorType::None;
}

// ---- SDK events --------------------------------------------------------------

void AdManager::OnInterstitialLoadFailed() {
    lastError = ErrorType::InterstitialLoadFailed;
    // One count serves both kinds of ad, and an accepted show resets it. The state is left alone,
    // since a load can fail while the other kind is playing.
    SaturatingIncrement(loadFailCount);
    DelayLoadInterstitial(DelayedLoadSeconds);
}

void AdManager::OnInterstitialFailedToDisplay() {
    // Read before OnError, whose subscribers may call back into the manager and change the state.
    const StateType arrivedIn = state;
    OnError("OnInterstitialFailedToDisplay");
    if (arrivedIn != StateType::WaitingInterstitial)
        OnError(std::string("OnInterstitialFailedToDisplay state=") + ToString(arrivedIn));
    state = StateType::Idle;
    LoadInterstitial();
    // Set after the load, so a load failure reported inside that call does not hide the display
    // failure.
    lastError = ErrorType::InterstitialDisplayFailed;
    EndShow(ErrorType::InterstitialDisplayFailed);
}

void AdManager::OnInterstitialDisplayed() {
    if (state != StateType::WaitingInterstitial)
        OnError(std::string("OnInterstitialDisplayed state=") + ToString(state));
    state = StateType::PlayingInterstitial;
    // Emptied before the call, so a repeated displayed event cannot run the begin callback twice.
    if (BeginCallback begin = std::exchange(onBegin, nullptr)) begin();
}

void AdManager::OnInterstitialHidden() {
    if (state == StateType::PlayingInterstitial) {
        Finish(ErrorType::None, AdKind::Interstitial);
        return;
    }
    // A close that arrives after a timeout, with no newer show, lands here in Idle. The end
    // callback is already gone, so the event is only reported, recorded as Skipped and followed by
    // a reload.
    OnError(std::string("OnInterstitialHidden state=") + ToString(state));
    lastError = ErrorType::Skipped;
    Finish(ErrorType::Skipped, AdKind::Interstitial);
}

void AdManager::OnRewardedLoadFailed() {
    lastError = ErrorType::RewardedLoadFailed;
    SaturatingIncrement(loadFailCount);
    DelayLoadRewarded(DelayedLoadSeconds);
}

void AdManager::OnRewardedFailedToDisplay() {
    const StateType arrivedIn = state;
    OnError("OnRewardedFailedToDisplay");
    if (arrivedIn != StateType::WaitingRewarded)
        OnError(std::string("OnRewardedFailedToDisplay state=") + ToString(arrivedIn));
    LoadRewarded();
    state = StateType::Idle;
    lastError = ErrorType::RewardedDisplayFailed;
    EndShow(ErrorType::RewardedDisplayFailed);
}

void AdManager::OnRewardedDisplayed() {
    if (state != StateType::WaitingRewarded)
        OnError(std::string("OnRewardedDisplayed state=") + ToString(state));
    state = StateType::PlayingRewarded;
    if (BeginCallback begin = std::exchange(onBegin, nullptr)) begin();
}

void AdManager::OnRewardedReceivedReward() {
    if (state != StateType::PlayingRewarded)
        OnError(std::string("OnRewardedReceivedReward state=") + ToString(state));
    // Only remembered here; the result is given when the ad closes. Displayed, reward, hidden ends
    // with None, while displayed, hidden ends with Skipped.
    lastRewardedReceived = true;
}

void AdManager::OnRewardedHidden() {
    if (state == StateType::PlayingRewarded) {
        // A close without the reward is a skip; LastError keeps its value.
        Finish(lastRewardedReceived ? ErrorType::None : ErrorType::Skipped, AdKind::Rewarded);
        return;
    }
    OnError(std::string("OnRewardedHidden state=") + ToString(state));
    lastError = ErrorType::Skipped;
    Finish(ErrorType::Skipped, AdKind::Rewarded);
}

// ---- Helpers -----------------------------------------------------------------

bool AdManager::IsDisconnected() {
    return eng::Application::InternetReachability() == eng::Reachability::NotReachable;
}

// Leaves lastError alone; callers set it where it applies. A full text reads "AdManager: OnTimeout
// state=Idle timeout=2 disconnected".
void AdManager::OnError(const std::string& message) {
    std::string text = "AdManager: " + message;
    if (timeoutCount > 0) text += " timeout=" + std::to_string(timeoutCount);
    if (IsDisconnected()) text += " disconnected";
    if (onError.HasSubscribers()) onError.Raise(text);
    eng::Log::Error(text);
}

// The end callback runs inside the refused call, before the caller sees the return value. Neither
// the state nor the stored callbacks change.
ErrorType AdManager::Refuse(const char* prefix, ErrorType error, const EndCallback& onEndArgument) {
    lastError = error;
    eng::Log::Error(std::string(prefix) + ToString(error));
    if (onEndArgument) onEndArgument(error);
    return error;
}

ErrorType AdManager::RefuseBeforeStart(const char* prefix) {
    switch (state) {
    case StateType::NotInitialized:
    case StateType::Initializing:
        return Refuse(prefix, ErrorType::NotInitiailized, nullptr);
    case StateType::NotStarted:
        return Refuse(prefix, ErrorType::NotStarted, nullptr);
    // Not reached from the callers here: they test IsStarted first, and it accepts the remaining
    // states.
    default:
        return ErrorType::Unknown;
    }
}

bool AdManager::IsStarted() const {
    switch (state) {
    case StateType::Idle:
    case StateType::WaitingInterstitial:
    case StateType::PlayingInterstitial:
    case StateType::WaitingRewarded:
    case StateType::PlayingRewarded:
        return true;
    // A state added to the enum counts as not started until it is listed above.
    default:
        return false;
    }
}

void AdManager::Finish(ErrorType error, AdKind kind) {
    state = StateType::Idle;
    if (kind == AdKind::Interstitial)
        LoadInterstitial();
    else
        LoadRewarded();
    // Last, because the end callback may request a new show at once. That needs Idle, and any step
    // after it could overwrite the new show's state.
    EndShow(error);
}

void AdManager::EndShow(ErrorType error) {
    // A show that ended before it was displayed still holds its begin callback; dropping it keeps
    // a late displayed event from running it.
    onBegin = nullptr;
    if (EndCallback end = std::exchange(onEnd, nullptr)) end(error);
}

void AdManager::ConnectAttribution() {
    // Every resume comes through here, including one before Initialize, hence the null check.
    if (sdkWrapper == nullptr || !sdkWrapper->SdkReady() || attributionApiKey.empty()) return;
    // An undecided consent counts as false: no opt-in is sent, but the connection is still made.
    const bool consent = sdkWrapper->NeedsGdprConsent().value_or(false);
    eng::sdk::AttributionInstance& attribution = eng::sdk::Attribution()->Instance(attributionApiKey);
    if (consent) attribution.OptIn();
    attribution.Connect();
}

void AdManager::LoadInterstitial() {
    // Disarm before asking, so a failure reported inside the call re-arms it.
    interstitialDelayedLoadTimer = DisarmedTimer;
    sdkWrapper->LoadInterstitial();
}

void AdManager::LoadRewarded() {
    // Disarmed first for the same reason as in LoadInterstitial.
    rewardedDelayedLoadTimer = DisarmedTimer;
    sdkWrapper->LoadRewarded();
}

// Without a default branch, compilers can warn when a new state has no name here; the last return
// covers values outside the enum.
const char* ToString(StateType state) {
    switch (state) {
    case StateType::NotInitialized:
        return "NotInitialized";
    case StateType::Initializing:
        return "Initializing";
    case StateType::NotStarted:
        return "NotStarted";
    case StateType::Idle:
        return "Idle";
    case StateType::WaitingInterstitial:
        return "WaitingInterstitial";
    case StateType::PlayingInterstitial:
        return "PlayingInterstitial";
    case StateType::WaitingRewarded:
        return "WaitingRewarded";
    case StateType::PlayingRewarded:
        return "PlayingRewarded";
    }
    return "Unknown";
}

const char* ToString(ErrorType error) {
    switch (error) {
    case ErrorType::None:
        return "None";
    case ErrorType::NotInitiailized:
        return "NotInitiailized";
    case ErrorType::SdkNotReady:
        return "SdkNotReady";
    case ErrorType::NotStarted:
        return "NotStarted";
    case ErrorType::AlreadyPlaying:
        return "AlreadyPlaying";
    case ErrorType::NotLoaded:
        return "NotLoaded";
    case ErrorType::InterstitialLoadFailed:
        return "InterstitialLoadFailed";
    case ErrorType::RewardedLoadFailed:
        return "RewardedLoadFailed";
    case ErrorType::InterstitialDisplayFailed:
        return "InterstitialDisplayFailed";
    case ErrorType::RewardedDisplayFailed:
        return "RewardedDisplayFailed";
    case ErrorType::Skipped:
        return "Skipped";
    case ErrorType::Timeout:
        return "Timeout";
    case ErrorType::Unknown:
        return "Unknown";
    }
    return "Unknown";
}

} // namespace Velto
