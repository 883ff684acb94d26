#pragma once
// The stand-in for the ad mediation SDK on machines that have none (this
// desktop build, tests). It records every call, answers readiness queries
// from values set by its owner, and raises an event only when told to:
// on its own it never finishes initialising, so a release build here
// simply never has ads ready.

#include "engine/sdk/AdMediationSdk.h"
#include "engine/sdk/CallRecord.h"

#include <set>
#include <string>

namespace eng::sdk {

class LocalAdMediationSdk : public AdMediationSdk {
public:
    void SetSdkKey(const std::string& sdkKey) override;
    void InitializeSdk() override;
    void SetHasUserConsent(bool consent) override;

    void LoadInterstitial(const std::string& adUnitId) override;
    [[nodiscard]] bool IsInterstitialReady(const std::string& adUnitId) override;
    void ShowInterstitial(const std::string& adUnitId) override;

    void LoadRewardedAd(const std::string& adUnitId) override;
    [[nodiscard]] bool IsRewardedAdReady(const std::string& adUnitId) override;
    void ShowRewardedAd(const std::string& adUnitId) override;

    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, const Color& color) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;

    void ShowMediationDebugger() override;

    // What was called, in order.
    [[nodiscard]] CallRecord& Calls() { return m_calls; }

    // Answers of the readiness queries, per ad unit (false until set).
    void SetInterstitialReady(const std::string& adUnitId, bool ready);
    void SetRewardedAdReady(const std::string& adUnitId, bool ready);

    // Raising events, as the SDK would.
    void RaiseSdkInitialized(ConsentDialogState consent) { RaiseInitialized(SdkConfiguration{consent}); }
    [[nodiscard]] FullScreenAdEvents& Interstitial() { return MutableInterstitialEvents(); }
    [[nodiscard]] FullScreenAdEvents& Rewarded() { return MutableRewardedEvents(); }

private:
    CallRecord m_calls;
    std::set<std::string> m_readyInterstitials;
    std::set<std::string> m_readyRewardedAds;
};

} // namespace eng::sdk
