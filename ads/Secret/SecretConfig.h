#pragma once
// The ad configuration as an interface: the SDK key, the three ad unit
// identifiers and the attribution API key. This base answers the empty
// string for each; Velto::ZuAd::SecretConfig answers the build's values.
// None of them is ever written to a log.

#include <string>

namespace Velto::ZuAd::Secret {

class SecretConfig {
public:
    SecretConfig() = default;
    virtual ~SecretConfig() = default;
    SecretConfig(const SecretConfig&) = default;
    SecretConfig& operator=(const SecretConfig&) = default;

    [[nodiscard]] virtual std::string sdkKey() const { return {}; }
    [[nodiscard]] virtual std::string interstitialAdUnitId() const { return {}; }
    [[nodiscard]] virtual std::string rewardedAdUnitId() const { return {}; }
    [[nodiscard]] virtual std::string bannerAdUnitId() const { return {}; }
    [[nodiscard]] virtual std::string attributionApiKey() const { return {}; }
};

} // namespace Velto::ZuAd::Secret
