#pragma once
// Drives the ad mediation SDK for one interstitial, one rewarded and one
// banner ad unit and forwards the SDK's events to the callbacks. With an
// empty SDK key it does nothing at all and never becomes ready; with an
// empty ad unit identifier that kind of ad stays off.

#include "ads/AdSdkWrapperBase.h"
#include "engine/rx/Disposable.h"
#include "engine/sdk/AdSdkTypes.h"

#include <memory>
#include <optional>
#include <string>

namespace eng::sdk {
class AdMediationSdk;
}

namespace Velto {

class AdSdkWrapper : public AdSdkWrapperBase {
public:
    // `sdk` is the installed ad mediation SDK unless a caller names another.
    AdSdkWrapper(Callbacks callbacks, const std::string& sdkKey, const std::string& interstitialUnitId,
                 const std::string& rewardedUnitId, const std::string& bannerUnitId,
                 std::shared_ptr<eng::sdk::AdMediationSdk> sdk = nullptr);
    ~AdSdkWrapper() override;

    void Start() override;
    bool StartBanner() override;
    void HideBanner() override;
    [[nodiscard]] bool SdkReady() override { return sdkInitialized; }
    [[nodiscard]] std::optional<bool> NeedsGdprConsent() override { return needsGdprConsent; }
    [[nodiscard]] bool InterstitialReady() override;
    [[nodiscard]] bool RewardedReady() override;
    void LoadInterstitial() override;
    void LoadRewarded() override;
    void ShowInterstitial() override;
    void ShowRewarded() override;
    void ShowMediationDebugger() override;

private:
    void OnSdkInitialized(const eng::sdk::SdkConfiguration& config);
    void InitializeInterstitial();
    void InitializeRewarded();

    // The SDK's event handlers; each forwards to one callback and drops the
    // event's details (ad unit, error code, reward).
    void OnInterstitialLoadFailedEvent(const eng::sdk::AdErrorEvent& e);
    void OnInterstitialAdFailedToDisplayEvent(const eng::sdk::AdErrorEvent& e);
    void OnInterstitialDisplayedEvent(const eng::sdk::AdUnitEvent& e);
    void OnInterstitialHiddenEvent(const eng::sdk::AdUnitEvent& e);
    void OnRewardedAdLoadFailedEvent(const eng::sdk::AdErrorEvent& e);
    void OnRewardedAdFailedToDisplayEvent(const eng::sdk::AdErrorEvent& e);
    void OnRewardedAdDisplayedEvent(const eng::sdk::AdUnitEvent& e);
    void OnRewardedAdReceivedRewardEvent(const eng::sdk::AdRewardEvent& e);
    void OnRewardedAdHiddenEvent(const eng::sdk::AdUnitEvent& e);

    bool sdkInitialized = false;
    bool interstitialInitialized = false;
    bool rewardedInitialized = false;
    std::string interstitialUnitId;
    std::string rewardedUnitId;
    std::string bannerUnitId;
    std::optional<bool> needsGdprConsent;

    std::shared_ptr<eng::sdk::AdMediationSdk> m_sdk;
    // The SDK subscriptions; they end with the wrapper.
    eng::rx::CompositeDisposable m_subscriptions;
};

} // namespace Velto
