#pragma once
// The ad mediation SDK as the engine offers it to the game: initialisation
// with a key, the user's consent, interstitial, rewarded and banner ads by
// ad unit identifier, and the mediation debugger. Load and show results
// arrive only as events, on the main thread.
//
// No such SDK ships with this engine: LocalAdMediationSdk stands in for it
// (see SdkRegistry.h), records every call and raises events only when told.

#include "engine/core/MathUtil.h"
#include "engine/rx/Subject.h"
#include "engine/sdk/AdSdkTypes.h"
#include "engine/sdk/FullScreenAdEvents.h"

#include <string>

namespace eng::sdk {

class AdMediationSdk {
public:
    AdMediationSdk() = default;
    virtual ~AdMediationSdk() = default;
    AdMediationSdk(const AdMediationSdk&) = delete;
    AdMediationSdk& operator=(const AdMediationSdk&) = delete;

    // Initialisation: set the key, then start; the initialised event follows once.
    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    virtual void InitializeSdk() = 0;
    // Tells the SDK whether the user consents to personalised ads.
    virtual void SetHasUserConsent(bool consent) = 0;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    [[nodiscard]] virtual bool IsInterstitialReady(const std::string& adUnitId) = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    [[nodiscard]] virtual bool IsRewardedAdReady(const std::string& adUnitId) = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, const Color& color) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;

    virtual void ShowMediationDebugger() = 0;

    // Events.
    [[nodiscard]] const rx::Observable<SdkConfiguration>& InitializedStream() const {
        return m_initialized.AsObservable();
    }
    [[nodiscard]] const FullScreenAdEvents& InterstitialEvents() const { return m_interstitial; }
    [[nodiscard]] const FullScreenAdEvents& RewardedEvents() const { return m_rewarded; }

protected:
    void RaiseInitialized(const SdkConfiguration& configuration) { m_initialized.OnNext(configuration); }
    FullScreenAdEvents& MutableInterstitialEvents() { return m_interstitial; }
    FullScreenAdEvents& MutableRewardedEvents() { return m_rewarded; }

private:
    rx::Subject<SdkConfiguration> m_initialized;
    FullScreenAdEvents m_interstitial;
    FullScreenAdEvents m_rewarded;
};

} // namespace eng::sdk
