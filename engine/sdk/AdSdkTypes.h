#pragma once
// Values exchanged with the ad mediation SDK.

#include "engine/core/MathUtil.h"

#include <string>

namespace eng::sdk {

// Whether the user has to be asked for consent, as the SDK reports it once
// its initialisation has finished.
enum class ConsentDialogState { Unknown, Applies, DoesNotApply };

[[nodiscard]] const char* ToString(ConsentDialogState state);

// What the SDK's initialised event delivers.
struct SdkConfiguration {
    ConsentDialogState consentDialogState = ConsentDialogState::Unknown;
};

enum class BannerPosition { TopCenter, BottomCenter };

// An event about one ad unit (loaded, displayed, hidden).
struct AdUnitEvent {
    std::string adUnitId;
};

// A load or display failure of one ad unit, with the SDK's error code.
struct AdErrorEvent {
    std::string adUnitId;
    int errorCode = 0;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

// The reward of a rewarded ad that was watched to its end.
struct AdRewardEvent {
    std::string adUnitId;
    AdReward reward;
};

} // namespace eng::sdk
