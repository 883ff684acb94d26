#pragma once
// The ad service as the game sees it (implemented by the ad policy,
// Velto::ZuAd::GameAdManager). The game itself calls StartAdWhenReady only.

#include "engine/core/Routine.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Unit.h"

#include <functional>
#include <string>

namespace Game {

class IAdService {
public:
    virtual ~IAdService() = default;

    // Levels to play between two interstitials.
    [[nodiscard]] virtual int AdSkipLevelCount() const = 0;
    // Whether a rewarded ad is ready, on each change.
    [[nodiscard]] virtual eng::rx::Observable<bool> RewardedAdReadyStream() const = 0;
    // `onEnd` receives true when an ad was shown and ended without error.
    virtual void ShowInterstitial(std::function<void()> onBegin, std::function<void(bool)> onEnd) = 0;
    virtual void ShowRewardedAd(const std::string& placement, std::function<void()> onBegin,
                                std::function<void(bool)> onEnd) = 0;
    virtual void InitializeStream(eng::rx::Observable<eng::rx::Unit> onGameStartStream,
                                  eng::rx::Observable<eng::rx::Unit> onGameEndStream,
                                  eng::rx::Observable<int> onLevelChangedStream) = 0;
    virtual void TryStartBanner() = 0;
    // A routine that waits until the ad SDK is ready, then starts the ads.
    [[nodiscard]] virtual eng::Routine StartAdWhenReady() = 0;
};

} // namespace Game
