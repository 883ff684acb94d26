#pragma once
// The core of the ad package: owns one SDK wrapper and turns its loose SDK
// events into a strict state machine. At most one full-screen ad
// (interstitial or rewarded) is in flight; every show request ends with
// exactly one result code given to its end callback (at once when refused,
// otherwise when the ad closes, fails or is declared timed out); failed
// loads are retried 3 seconds later; everything unexpected becomes one
// formatted error message. A plain class: its owner calls Update every
// frame and Start once the SDK is ready. Main thread only, except that
// subscribing to and unsubscribing from the error messages is thread-safe.

#include "ads/AdErrorEvent.h"
#include "ads/AdSdkWrapperBase.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace eng {
class Transform;
}

namespace Velto {

class AdManager {
public:
    enum class StateType : std::int32_t {
        NotInitialized = 0,
        Initializing = 1,
        NotStarted = 2, // no operation enters it
        Idle = 3,
        WaitingInterstitial = 4,
        PlayingInterstitial = 5,
        WaitingRewarded = 6,
        PlayingRewarded = 7,
    };

    // The result of operations and the argument of end callbacks. The
    // member `NotInitiailized` is spelt so on purpose: messages print it so.
    enum class ErrorType : std::int32_t {
        None = 0,
        NotInitiailized = 1,
        SdkNotReady = 2,
        NotStarted = 3,
        AlreadyPlaying = 4,
        NotLoaded = 5,
        InterstitialLoadFailed = 6,
        RewardedLoadFailed = 7,
        InterstitialDisplayFailed = 8,
        RewardedDisplayFailed = 9,
        Skipped = 10,
        Timeout = 11,
        Unknown = 12,
    };

    using BeginCallback = std::function<void()>;
    using EndCallback = std::function<void(ErrorType)>;

    // No delayed load pending.
    static constexpr float DisarmedTimer = std::numeric_limits<float>::max();
    static constexpr float DelayedLoadSeconds = 3.0f;

    AdManager();
    ~AdManager();
    AdManager(const AdManager&) = delete;
    AdManager& operator=(const AdManager&) = delete;

    [[nodiscard]] StateType State() const { return state; }
    // The most recent error; successful operations never reset it.
    [[nodiscard]] ErrorType LastError() const { return lastError; }

    // Formatted error messages ("AdManager: ..."). Safe from any thread.
    int SubscribeError(AdErrorEvent::Handler handler) { return onError.Subscribe(std::move(handler)); }
    void UnsubscribeError(int id) { onError.Unsubscribe(id); }

    // The real SDK wrapper (release builds).
    void Initialize(const std::string& sdkKey, const std::string& interstitialUnitId,
                    const std::string& rewardedUnitId, const std::string& bannerUnitId,
                    const std::string& attributionApiKey);
    // The simulated SDK, drawing under `parentTransform` (development builds).
    void InitializeDummy(eng::Transform* parentTransform, bool needsGdprConsent);

    ErrorType Start();
    ErrorType ShowInterstitial(BeginCallback onBegin, EndCallback onEnd);
    ErrorType ShowRewarded(BeginCallback onBegin, EndCallback onEnd);
    void OnApplicationResume();
    // Declares the full-screen ad in flight timed out.
    void OnTimeout();
    // Advances the delayed loads and the readiness cache in unscaled time.
    void Update();

    // Cached: asks the wrapper at most once per rewardedReadyFetchInterval.
    [[nodiscard]] bool RewardedReady();
    [[nodiscard]] bool SdkReady();
    [[nodiscard]] bool InterstitialReady();
    [[nodiscard]] std::optional<bool> NeedsGdprConsent();

    ErrorType StartBanner();
    ErrorType HideBanner();
    ErrorType ShowMediationDebugger();

private:
    friend struct AdManagerTestAccess;
    enum class AdKind { Interstitial, Rewarded };

    // ShowInterstitial and ShowRewarded: the same request on the ad of `kind`.
    ErrorType Show(AdKind kind, BeginCallback begin, EndCallback end);
    [[nodiscard]] static bool IsDisconnected();
    void OnError(const std::string& message);
    ErrorType Refuse(const char* prefix, ErrorType error, const EndCallback& onEndArgument);
    ErrorType RefuseBeforeStart(const char* prefix);
    [[nodiscard]] bool IsStarted() const;
    // Back to Idle, reload of `kind`, then the stored end callback with `error`.
    void Finish(ErrorType error, AdKind kind);
    // Takes the stored callbacks (so a show requested from inside the end
    // callback keeps its own) and invokes the end callback.
    void EndShow(ErrorType error);

    void OnInterstitialLoadFailed();
    void OnInterstitialFailedToDisplay();
    void OnInterstitialDisplayed();
    void OnInterstitialHidden();
    void OnRewardedLoadFailed();
    void OnRewardedFailedToDisplay();
    void OnRewardedDisplayed();
    void OnRewardedReceivedReward();
    void OnRewardedHidden();

    void ConnectAttribution();
    void LoadInterstitial();
    void LoadRewarded();
    void DelayLoadInterstitial(float seconds) { interstitialDelayedLoadTimer = seconds; }
    void DelayLoadRewarded(float seconds) { rewardedDelayedLoadTimer = seconds; }

    StateType state = StateType::NotInitialized;
    ErrorType lastError = ErrorType::None;
    AdErrorEvent onError;
    AdSdkWrapperBase::Callbacks callbacks;
    std::unique_ptr<AdSdkWrapperBase> sdkWrapper;
    std::string attributionApiKey;
    float interstitialDelayedLoadTimer = DisarmedTimer;
    float rewardedDelayedLoadTimer = DisarmedTimer;
    bool rewardedReadyCached = false;
    float rewardedReadyFetchTimer = 0.0f;
    static constexpr float rewardedReadyFetchInterval = 1.0f;
    BeginCallback onBegin;
    EndCallback onEnd;
    bool bannerVisible = false;
    bool lastRewardedReceived = false;
    std::int32_t timeoutCount = 0;
    std::int32_t loadFailCount = 0;
};

// Member names, as messages print them.
[[nodiscard]] const char* ToString(AdManager::StateType state);
[[nodiscard]] const char* ToString(AdManager::ErrorType error);

} // namespace Velto
