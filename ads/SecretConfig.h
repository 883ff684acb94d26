#pragma once
// The ad configuration built into this build. The values are build
// settings (CMake cache variables RUNNER_AD_SDK_KEY, RUNNER_AD_INTERSTITIAL_UNIT,
// RUNNER_AD_REWARDED_UNIT, RUNNER_AD_BANNER_UNIT, RUNNER_ATTRIBUTION_API_KEY),
// empty unless a build sets them; they are never committed and never logged.

#include "ads/Secret/SecretConfig.h"

namespace Velto::ZuAd {

class SecretConfig : public Secret::SecretConfig {
public:
    [[nodiscard]] std::string sdkKey() const override;
    [[nodiscard]] std::string interstitialAdUnitId() const override;
    [[nodiscard]] std::string rewardedAdUnitId() const override;
    [[nodiscard]] std::string bannerAdUnitId() const override;
    [[nodiscard]] std::string attributionApiKey() const override;
};

} // namespace Velto::ZuAd
