#pragma once
// The simple ad path: a scene component that initialises the ad mediation
// SDK itself, keeps one interstitial and one rewarded ad loaded, creates
// the banner, and shows an ad on request when one is ready. No states, no
// simulation, no consent handling, no callbacks to the caller. Load
// failures are retried 3 s later by a delayed call that ends with this
// component.

#include "ads/Secret/SecretConfig.h"
#include "engine/core/Component.h"
#include "engine/sdk/AdSdkTypes.h"

#include <memory>
#include <string>

namespace eng::sdk {
class AdMediationSdk;
}

namespace Velto::ZuAd {

class AdManager : public eng::Component {
public:
    static constexpr double RetrySeconds = 3.0;

    AdManager();
    ~AdManager() override;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnApplicationPause(bool paused) override;

    [[nodiscard]] bool TryShowSdkInterstitial();
    [[nodiscard]] bool TryShowSdkRewardedAd();
    void ShowBanner();
    void InitSdkRewardedAds();

private:
    friend struct SimpleAdManagerTestAccess;

    void InitSdkInterstitialAds();
    void LoadSdkInterstitial();
    void LoadRewardedAd();
    void InitSdkBannerAds();
    void ConnectAttribution() const;

    void OnSdkInterstitialLoadedEvent(const std::string& adUnitId);
    void OnSdkInterstitialFailedEvent(const std::string& adUnitId, int errorCode);
    void OnSdkInterstitialFailedToDisplayEvent(const std::string& adUnitId, int errorCode);
    void OnSdkInterstitialDismissedEvent(const std::string& adUnitId);
    void OnSdkRewardedAdLoadedEvent(const std::string& adUnitId);
    void OnSdkRewardedAdDismissedEvent(const std::string& adUnitId);
    void OnSdkRewardedAdFailedEvent(const std::string& adUnitId, int errorCode);
    void OnSdkRewardedAdFailedToDisplayEvent(const std::string& adUnitId, int errorCode);

    std::unique_ptr<Secret::SecretConfig> _config;
    bool _isInit = false;
    std::shared_ptr<eng::sdk::AdMediationSdk> m_sdk;
};

} // namespace Velto::ZuAd
