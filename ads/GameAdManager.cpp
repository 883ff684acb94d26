/*
 * Passes the game's ad requests to the inner ad manager and decides when an interstitial may run.
 * The game streams switch a timer on and off, Update advances it, ShowInterstitial compares it
 * with the current frequency, and an ad that ends normally sets it back to zero. Initialize has to
 * come before the rest, as it selects the SDK; StartAdWhenReady then polls for readiness and
 * starts the ads.
 */
#include "ads/GameAdManager.h"

#include "ads/SecretConfig.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "game/common/Application.h"

#include <limits>

namespace Velto::ZuAd {

GameAdManager::GameAdManager() : _config(std::make_unique<SecretConfig>()) {}

GameAdManager::~GameAdManager() = default;

void GameAdManager::Initialize(bool emulateGdpr) {
    if (Game::Application::IsDevelopment()) {
        // The simulated SDK draws its overlay under this object.
        _inner.InitializeDummy(&GetTransform(), emulateGdpr);
        return;
    }
    // All five arguments are strings, so a swapped pair would still compile; keep the order in
    // step with the inner manager's parameters.
    _inner.Initialize(_config->sdkKey(), _config->interstitialAdUnitId(), _config->rewardedAdUnitId(),
                      _config->bannerAdUnitId(), _config->attributionApiKey());
}

eng::Routine GameAdManager::StartAdWhenReady() {
    // The routine may run on another component (the game manager); it
    // reaches this one only through a handle that reads null once it is gone.
    const eng::Ref<GameAdManager> self(this);
    // The pointer is fetched anew after each wait, since the component may be destroyed between
    // two frames.
    while (GameAdManager* manager = self.Get()) {
        if (manager->ready()) {
            manager->StartAd();
            co_return;
        }
        co_await eng::WaitFrame();
    }
}

void GameAdManager::StartAd() {
    (void)_inner.Start();
}

void GameAdManager::Update() {
    if (_isInterstitialTimerEnabled)
        _interstitialTimer += eng::Time::DeltaTime(); // scaled: stops with the game
    _inner.Update();
    // Publishes changes only. The subject and the remembered value both begin as false, so the
    // first change sent is to true.
    if (_inner.RewardedReady() != lastFrameRewardedAdReady)
        rewardedAdReadySubject.OnNext(_inner.RewardedReady());
    lastFrameRewardedAdReady = _inner.RewardedReady();
}

void GameAdManager::OnApplicationPause(bool paused) {
    if (!paused) _inner.OnApplicationResume();
}

void GameAdManager::InitializeStream(eng::rx::Observable<eng::rx::Unit> onGameStartStream,
                                     eng::rx::Observable<eng::rx::Unit> onGameEndStream,
                                     eng::rx::Observable<int> onLevelChangedStream) {
    // The handlers reach this component, so the subscriptions end with it.
    Own(onGameEndStream.Subscribe([this] { _isInterstitialTimerEnabled = true; }));
    Own(onGameStartStream.Subscribe([this] { _isInterstitialTimerEnabled = false; }));
    Own(onLevelChangedStream.Subscribe([this](const int& level) {
        // Replaces a value set with SetInterstitialInterval, which therefore lasts until the next
        // level change.
        _interstitialFrequency = GetNextInterstitial(level);
        TryStartBanner();
    }));
}

void GameAdManager::ShowInterstitial(std::function<void()> onBegin, std::function<void(bool)> onEnd) {
    eng::Log::Info("GameAdManager.ShowInterstitial timer=" + std::to_string(_interstitialTimer) +
                   " frequency=" + std::to_string(_interstitialFrequency));
    // With a frequency of 1.0, a timer at 0.6 refuses and one at 1.2 goes on. A refusal reports
    // onEnd(false) without onBegin.
    if (!(_interstitialTimer >= _interstitialFrequency)) {
        if (onEnd) onEnd(false);
        return;
    }
    _placement = "Interstitial";
    _inner.ShowInterstitial(
        [begin = std::move(onBegin)] { OnBegin(begin); },
        [this, end = std::move(onEnd)](Velto::AdManager::ErrorType error) { OnEnd(error, end); });
}

void GameAdManager::ShowRewardedAd(const std::string& placement, std::function<void()> onBegin,
                                   std::function<void(bool)> onEnd) {
    _placement = placement;
    _inner.ShowRewarded(
        [begin = std::move(onBegin)] { OnBegin(begin); },
        [this, end = std::move(onEnd)](Velto::AdManager::ErrorType error) { OnEnd(error, end); });
}

void GameAdManager::TryStartBanner() {
    // If the SDK is not ready, the flag stays clear and the next level change tries again; once
    // set, it keeps the banner from being started twice.
    if (!ready() || _isBannerStarted) return;
    _isBannerStarted = true;
    (void)_inner.StartBanner();
}

void GameAdManager::ShowMediationDebugger() {
    (void)_inner.ShowMediationDebugger();
}

void GameAdManager::disableAd() {
    // Floats of this size lie so far apart that adding a frame's time changes nothing, so the
    // timer stays here until it is set anew.
    _interstitialTimer = std::numeric_limits<float>::lowest();
}

void GameAdManager::OnBegin(const std::function<void()>& onBegin) {
    if (onBegin) onBegin();
}

void GameAdManager::OnEnd(Velto::AdManager::ErrorType error, const std::function<void(bool)>& onEnd) {
    eng::Log::Info(std::string("AdManager.OnEnd : ") + ToString(error));
    const bool endedNormally = error == Velto::AdManager::ErrorType::None;
    // Rewarded ads end here too, so watching one also restarts the wait for an interstitial. After
    // an error the timer is kept, and the next request need not wait again.
    if (endedNormally) _interstitialTimer = 0.0f;
    if (onEnd) onEnd(endedNormally);
}

float GameAdManager::GetNextInterstitial(std::int32_t /*level*/) {
    return 1.0f;
}

} // namespace Velto::ZuAd
