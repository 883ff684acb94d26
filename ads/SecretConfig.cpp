/*
 * Answers each configuration query with a string built from a preprocessor macro; the fallbacks
 * below let the code compile when the build leaves a macro undefined.
 */
#include "ads/SecretConfig.h"

// The build passes the values to this file alone (see ads/CMakeLists.txt).
#ifndef RUNNER_AD_SDK_KEY
#define RUNNER_AD_SDK_KEY ""
#endif
#ifndef RUNNER_AD_INTERSTITIAL_UNIT
#define RUNNER_AD_INTERSTITIAL_UNIT ""
#endif
#ifndef RUNNER_AD_REWARDED_UNIT
#define RUNNER_AD_REWARDED_UNIT ""
#endif
#ifndef RUNNER_AD_BANNER_UNIT
#define RUNNER_AD_BANNER_UNIT ""
#endif
#ifndef RUNNER_ATTRIBUTION_API_KEY
#define RUNNER_ATTRIBUTION_API_KEY ""
#endif

namespace Velto::ZuAd {

std::string SecretConfig::sdkKey() const {
    // The macro has to expand to a string literal, so the build must pass the value with its
    // quotes.
    return RUNNER_AD_SDK_KEY;
}
std::string SecretConfig::interstitialAdUnitId() const {
    return RUNNER_AD_INTERSTITIAL_UNIT;
}
std::string SecretConfig::rewardedAdUnitId() const {
    return RUNNER_AD_REWARDED_UNIT;
}
std::string SecretConfig::bannerAdUnitId() const {
    return RUNNER_AD_BANNER_UNIT;
}
std::string SecretConfig::attributionApiKey() const {
    return RUNNER_ATTRIBUTION_API_KEY;
}

} // namespace Velto::ZuAd
