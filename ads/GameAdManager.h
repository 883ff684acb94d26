#pragma once
// The game-facing ad service, on the persistent "Ad Service" object. It
// owns the ad manager, picks the simulated SDK in development builds and
// the real one otherwise, starts the ads once the SDK is ready, applies the
// interstitial frequency rule, turns result codes into a success flag,
// drives the ad manager every frame and publishes rewarded readiness.

#include "ads/AdManager.h"
#include "ads/Secret/SecretConfig.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/rx/BehaviorSubject.h"
#include "game/common/IAdSdkService.h"
#include "game/common/IAdService.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Velto::ZuAd {

class GameAdManager : public eng::Component, public Game::IAdService, public Game::IAdSdkService {
public:
    GameAdManager();
    ~GameAdManager() override;

    // Game::IAdService
    [[nodiscard]] int AdSkipLevelCount() const override { return adSkipLevelCount; }
    [[nodiscard]] eng::rx::Observable<bool> RewardedAdReadyStream() const override {
        return rewardedAdReadySubject.AsObservable();
    }
    void ShowInterstitial(std::function<void()> onBegin, std::function<void(bool)> onEnd) override;
    void ShowRewardedAd(const std::string& placement, std::function<void()> onBegin,
                        std::function<void(bool)> onEnd) override;
    void InitializeStream(eng::rx::Observable<eng::rx::Unit> onGameStartStream,
                          eng::rx::Observable<eng::rx::Unit> onGameEndStream,
                          eng::rx::Observable<int> onLevelChangedStream) override;
    void TryStartBanner() override;
    // Checks at once, then once per frame; starts the ads when the SDK is
    // ready. Ends without starting anything if this component is destroyed.
    [[nodiscard]] eng::Routine StartAdWhenReady() override;

    // Game::IAdSdkService
    void ShowMediationDebugger() override;

    // Called once, right after the component was added.
    void Initialize(bool emulateGdpr);
    void SetInterstitialInterval(float second) { _interstitialFrequency = second; }
    void ResetInterstitialTimer() { _interstitialTimer = 0.0f; }
    void StartAd();
    void OnTimeout() { _inner.OnTimeout(); }
    // Refuses interstitials until the timer is reset (by a normal ad end too).
    void disableAd();
    [[nodiscard]] bool rewardedReady() { return _inner.RewardedReady(); }
    [[nodiscard]] std::optional<bool> needsGdprConsent() { return _inner.NeedsGdprConsent(); }
    [[nodiscard]] bool ready() { return _inner.SdkReady(); }

    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    friend struct GameAdManagerTestAccess;

    // Each request carries its own game callbacks, so a second request
    // cannot take over the callbacks of the one in flight.
    static void OnBegin(const std::function<void()>& onBegin);
    void OnEnd(Velto::AdManager::ErrorType error, const std::function<void(bool)>& onEnd);
    [[nodiscard]] static float GetNextInterstitial(std::int32_t level);

    std::unique_ptr<Secret::SecretConfig> _config;
    Velto::AdManager _inner;
    std::string _placement;
    float _interstitialFrequency = 0.0f;
    float _interstitialTimer = 0.0f;
    bool _isInterstitialTimerEnabled = false;
    bool _isBannerStarted = false;
    eng::rx::BehaviorSubject<bool> rewardedAdReadySubject{false};
    bool lastFrameRewardedAdReady = false;
    std::int32_t adSkipLevelCount = -1;
};

} // namespace Velto::ZuAd
