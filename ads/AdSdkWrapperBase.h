#pragma once
// The contract between the ad manager and an SDK wrapper: the manager
// calls the operations below, and the wrapper reports SDK events only by
// invoking the callbacks of the record it was built with. Plain class:
// Start and Update are called by the ad manager, not by the engine.

#include <functional>
#include <optional>

namespace Velto {

class AdSdkWrapperBase {
public:
    // The nine SDK events. Any may be empty; a wrapper invokes only set ones.
    struct Callbacks {
        std::function<void()> OnInterstitialLoadFailed;
        std::function<void()> OnInterstitialFailedToDisplay;
        std::function<void()> OnInterstitialDisplayed;
        std::function<void()> OnInterstitialHidden;
        std::function<void()> OnRewardedLoadFailed;
        std::function<void()> OnRewardedFailedToDisplay;
        std::function<void()> OnRewardedDisplayed;
        std::function<void()> OnRewardedReceivedReward;
        std::function<void()> OnRewardedHidden;
    };

    explicit AdSdkWrapperBase(Callbacks eventCallbacks) : callbacks(std::move(eventCallbacks)) {}
    virtual ~AdSdkWrapperBase() = default;
    AdSdkWrapperBase(const AdSdkWrapperBase&) = delete;
    AdSdkWrapperBase& operator=(const AdSdkWrapperBase&) = delete;

    virtual void Start() = 0;
    virtual bool StartBanner() = 0;
    virtual void HideBanner() = 0;
    [[nodiscard]] virtual bool SdkReady() = 0;
    // True, false, or no value while the SDK has not said.
    [[nodiscard]] virtual std::optional<bool> NeedsGdprConsent() = 0;
    [[nodiscard]] virtual bool InterstitialReady() = 0;
    [[nodiscard]] virtual bool RewardedReady() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void LoadRewarded() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void ShowRewarded() = 0;
    virtual void Update() {}
    virtual void ShowMediationDebugger() {}

protected:
    // Invokes one callback of the record when it is set.
    static void Invoke(const std::function<void()>& callback) {
        if (callback) callback();
    }

    Callbacks callbacks;
};

} // namespace Velto
