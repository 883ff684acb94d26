/*
 * Keeps one interstitial and one rewarded ad loaded through the mediation SDK. OnCreate subscribes
 * to the initialized event, OnFirstFrame starts the SDK, and the event then hooks up the ad
 * events, requests the first loads and creates the banner. From there the events keep the cycle
 * going: an ad that was closed or failed to display is replaced at once, a failed load is tried
 * again after a delay. Loading, showing and banner calls all depend on _isInit and on a non-empty
 * ad unit.
 */
#include "ads/ZuAd/AdManager.h"

#include "ads/SecretConfig.h"
#include "engine/sdk/AdMediationSdk.h"
#include "engine/sdk/AttributionSdk.h"
#include "engine/sdk/SdkRegistry.h"

namespace Velto::ZuAd {

AdManager::AdManager() : _config(std::make_unique<SecretConfig>()) {}

AdManager::~AdManager() = default;

void AdManager::OnCreate() {
    // Subscribing here, before OnFirstFrame starts the SDK, makes sure the initialized event is
    // not missed.
    m_sdk = eng::sdk::AdMediation();
    // The configuration the event delivers is not needed here.
    Own(m_sdk->InitializedStream().Subscribe([this] {
        InitSdkInterstitialAds();
        InitSdkRewardedAds();
        InitSdkBannerAds();
    }));
}

void AdManager::OnFirstFrame() {
    const std::string sdkKey = _config->sdkKey();
    // Without a key the SDK is not started and _isInit stays false, which turns the load, show and
    // banner methods into no-ops.
    if (sdkKey.empty()) return;
    // The key has to be set before initialization starts.
    m_sdk->SetSdkKey(sdkKey);
    m_sdk->InitializeSdk();
    ConnectAttribution();
    _isInit = true;
}

void AdManager::OnApplicationPause(bool paused) {
    // Connects again on each return to the foreground, whether or not the ad SDK was started.
    if (!paused) ConnectAttribution();
}

void AdManager::ConnectAttribution() const {
    const std::string key = _config->attributionApiKey();
    if (!key.empty()) eng::sdk::Attribution()->Instance(key).Connect();
}

void AdManager::InitSdkInterstitialAds() {
    const eng::sdk::FullScreenAdEvents& events = m_sdk->InterstitialEvents();
    Own(events.LoadedStream().Subscribe(
        [this](const eng::sdk::AdUnitEvent& e) { OnSdkInterstitialLoadedEvent(e.adUnitId); }));
    Own(events.LoadFailedStream().Subscribe(
        [this](const eng::sdk::AdErrorEvent& e) { OnSdkInterstitialFailedEvent(e.adUnitId, e.errorCode); }));
    Own(events.DisplayFailedStream().Subscribe([this](const eng::sdk::AdErrorEvent& e) {
        OnSdkInterstitialFailedToDisplayEvent(e.adUnitId, e.errorCode);
    }));
    Own(events.HiddenStream().Subscribe(
        [this](const eng::sdk::AdUnitEvent& e) { OnSdkInterstitialDismissedEvent(e.adUnitId); }));
    // Requested last, when the handlers are in place to receive its result.
    LoadSdkInterstitial();
}

void AdManager::InitSdkRewardedAds() {
    const eng::sdk::FullScreenAdEvents& events = m_sdk->RewardedEvents();
    Own(events.LoadedStream().Subscribe(
        [this](const eng::sdk::AdUnitEvent& e) { OnSdkRewardedAdLoadedEvent(e.adUnitId); }));
    Own(events.HiddenStream().Subscribe(
        [this](const eng::sdk::AdUnitEvent& e) { OnSdkRewardedAdDismissedEvent(e.adUnitId); }));
    Own(events.LoadFailedStream().Subscribe(
        [this](const eng::sdk::AdErrorEvent& e) { OnSdkRewardedAdFailedEvent(e.adUnitId, e.errorCode); }));
    Own(events.DisplayFailedStream().Subscribe([this](const eng::sdk::AdErrorEvent& e) {
        OnSdkRewardedAdFailedToDisplayEvent(e.adUnitId, e.errorCode);
    }));
    LoadRewardedAd();
}

// Creates the banner at the bottom centre; ShowBanner is the separate step that shows it.
void AdManager::InitSdkBannerAds() {
    const std::string unit = _config->bannerAdUnitId();
    if (_isInit && !unit.empty()) m_sdk->CreateBanner(unit, eng::sdk::BannerPosition::BottomCenter);
}

void AdManager::LoadSdkInterstitial() {
    const std::string unit = _config->interstitialAdUnitId();
    if (_isInit && !unit.empty()) m_sdk->LoadInterstitial(unit);
}

void AdManager::LoadRewardedAd() {
    const std::string unit = _config->rewardedAdUnitId();
    if (_isInit && !unit.empty()) m_sdk->LoadRewardedAd(unit);
}

// True means the SDK was asked to show the ad, not that it appeared: a display failure arrives
// later as an event. False starts no load, since the event handlers take care of that.
bool AdManager::TryShowSdkInterstitial() {
    const std::string unit = _config->interstitialAdUnitId();
    if (!_isInit || unit.empty() || !m_sdk->IsInterstitialReady(unit)) return false;
    m_sdk->ShowInterstitial(unit);
    return true;
}

bool AdManager::TryShowSdkRewardedAd() {
    const std::string unit = _config->rewardedAdUnitId();
    if (!_isInit || unit.empty() || !m_sdk->IsRewardedAdReady(unit)) return false;
    m_sdk->ShowRewardedAd(unit);
    return true;
}

void AdManager::ShowBanner() {
    const std::string unit = _config->bannerAdUnitId();
    if (_isInit && !unit.empty()) m_sdk->ShowBanner(unit);
}

// Nothing to record, because TryShowSdkInterstitial asks the SDK itself whether an ad is ready.
void AdManager::OnSdkInterstitialLoadedEvent(const std::string& /*adUnitId*/) {}

void AdManager::OnSdkInterstitialFailedEvent(const std::string& /*adUnitId*/, int /*errorCode*/) {
    // The delay keeps a lasting failure, such as a lost connection, from turning into a rapid
    // series of requests.
    Invoke([this] { LoadSdkInterstitial(); }, RetrySeconds);
}

void AdManager::OnSdkInterstitialFailedToDisplayEvent(const std::string& /*adUnitId*/, int /*errorCode*/) {
    LoadSdkInterstitial();
}

// The ad just closed is used up, so the next one is requested now to be ready in time.
void AdManager::OnSdkInterstitialDismissedEvent(const std::string& /*adUnitId*/) {
    LoadSdkInterstitial();
}

void AdManager::OnSdkRewardedAdLoadedEvent(const std::string& /*adUnitId*/) {}

// Only reloads; no reward is granted in this handler.
void AdManager::OnSdkRewardedAdDismissedEvent(const std::string& /*adUnitId*/) {
    LoadRewardedAd();
}

void AdManager::OnSdkRewardedAdFailedEvent(const std::string& /*adUnitId*/, int /*errorCode*/) {
    // Same delayed retry as for interstitials; LoadRewardedAd checks its conditions again when it
    // runs.
    Invoke([this] { LoadRewardedAd(); }, RetrySeconds);
}

void AdManager::OnSdkRewardedAdFailedToDisplayEvent(const std::string& /*adUnitId*/, int /*errorCode*/) {
    LoadRewardedAd();
}

} // namespace Velto::ZuAd
