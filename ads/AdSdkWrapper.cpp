/*
 * Translates the ad manager's calls into mediation SDK calls and the SDK's events into callbacks.
 * It comes up in two stages: the constructor starts the SDK, and OnSdkInitialized records the
 * consent answer and sets sdkInitialized; then Start passes on consent, subscribes to the events
 * of each kind of ad and asks for the first loads. The flag of each kind gates its ready, load and
 * show methods, so before Start none of these reaches the SDK.
 */
#include "ads/AdSdkWrapper.h"

#include "engine/core/Log.h"
#include "engine/sdk/AdMediationSdk.h"
#include "engine/sdk/SdkRegistry.h"

// Log lines here name what happens, never a key or an ad unit identifier.

namespace Velto {

AdSdkWrapper::AdSdkWrapper(Callbacks callbacksIn, const std::string& sdkKey,
                           const std::string& interstitialUnit, const std::string& rewardedUnit,
                           const std::string& bannerUnit, std::shared_ptr<eng::sdk::AdMediationSdk> sdk)
    : AdSdkWrapperBase(std::move(callbacksIn)) {
    // m_sdk stays null from here on. The flags then never become true, and they are what keeps the
    // other methods from using it.
    if (sdkKey.empty()) return;
    interstitialUnitId = interstitialUnit;
    rewardedUnitId = rewardedUnit;
    bannerUnitId = bannerUnit;
    m_sdk = sdk ? std::move(sdk) : eng::sdk::AdMediation();
    // Subscribed before InitializeSdk, so an initialisation reported inside that call is not
    // missed.
    m_subscriptions.Add(m_sdk->InitializedStream().Subscribe(
        [this](const eng::sdk::SdkConfiguration& config) { OnSdkInitialized(config); }));
    m_sdk->SetSdkKey(sdkKey);
    m_sdk->InitializeSdk();
}

AdSdkWrapper::~AdSdkWrapper() {
    // The handlers capture this, so they are cut off while the members they use still exist.
    m_subscriptions.Dispose();
}

void AdSdkWrapper::OnSdkInitialized(const eng::sdk::SdkConfiguration& config) {
    eng::Log::Info(std::string("AdSdkWrapper: SDK initialised, consent dialog state ") +
                   eng::sdk::ToString(config.consentDialogState));
    switch (config.consentDialogState) {
    case eng::sdk::ConsentDialogState::Unknown:
        // Empty, not false: Start and the ad manager's attribution both treat it as no consent to
        // pass on.
        needsGdprConsent.reset();
        break;
    case eng::sdk::ConsentDialogState::Applies:
        needsGdprConsent = true;
        break;
    case eng::sdk::ConsentDialogState::DoesNotApply:
        needsGdprConsent = false;
        break;
    default:
        break; // a state this build does not know: keep what we had
    }
    // Set for each consent state, Unknown included, so a missing answer does not hold up the ad
    // manager's Start.
    sdkInitialized = true;
}

void AdSdkWrapper::Start() {
    // The game shows no consent dialog of its own: where consent applies it
    // tells the SDK that the user consents.
    if (needsGdprConsent.value_or(false)) {
        // Sent before the two calls below, because they already request ads.
        eng::Log::Info("AdSdkWrapper: user consent set to true");
        m_sdk->SetHasUserConsent(true);
    }
    InitializeInterstitial();
    InitializeRewarded();
}

void AdSdkWrapper::InitializeInterstitial() {
    // Must pass only once per wrapper: a second run would subscribe again and deliver each event
    // twice. The ad manager ensures this by leaving Initializing after Start.
    if (!sdkInitialized || interstitialUnitId.empty()) return;
    const eng::sdk::FullScreenAdEvents& events = m_sdk->InterstitialEvents();
    m_subscriptions.Add(events.LoadFailedStream().Subscribe(
        [this](const eng::sdk::AdErrorEvent& e) { OnInterstitialLoadFailedEvent(e); }));
    m_subscriptions.Add(events.DisplayFailedStream().Subscribe(
        [this](const eng::sdk::AdErrorEvent& e) { OnInterstitialAdFailedToDisplayEvent(e); }));
    m_subscriptions.Add(events.DisplayedStream().Subscribe(
        [this](const eng::sdk::AdUnitEvent& e) { OnInterstitialDisplayedEvent(e); }));
    m_subscriptions.Add(events.HiddenStream().Subscribe(
        [this](const eng::sdk::AdUnitEvent& e) { OnInterstitialHiddenEvent(e); }));
    // Set before the next line, since both InterstitialReady and LoadInterstitial test it, and
    // after the subscriptions, so a failure of this first load is heard.
    interstitialInitialized = true;
    if (!InterstitialReady()) LoadInterstitial();
}

void AdSdkWrapper::InitializeRewarded() {
    if (!sdkInitialized || rewardedUnitId.empty()) return;
    const eng::sdk::FullScreenAdEvents& events = m_sdk->RewardedEvents();
    m_subscriptions.Add(events.LoadFailedStream().Subscribe(
        [this](const eng::sdk::AdErrorEvent& e) { OnRewardedAdLoadFailedEvent(e); }));
    m_subscriptions.Add(events.DisplayFailedStream().Subscribe(
        [this](const eng::sdk::AdErrorEvent& e) { OnRewardedAdFailedToDisplayEvent(e); }));
    m_subscriptions.Add(events.DisplayedStream().Subscribe(
        [this](const eng::sdk::AdUnitEvent& e) { OnRewardedAdDisplayedEvent(e); }));
    // The reward is an event of its own, apart from the close; interstitials have no counterpart.
    m_subscriptions.Add(events.ReceivedRewardStream().Subscribe(
        [this](const eng::sdk::AdRewardEvent& e) { OnRewardedAdReceivedRewardEvent(e); }));
    m_subscriptions.Add(events.HiddenStream().Subscribe(
        [this](const eng::sdk::AdUnitEvent& e) { OnRewardedAdHiddenEvent(e); }));
    rewardedInitialized = true;
    if (!RewardedReady()) LoadRewarded();
}

bool AdSdkWrapper::InterstitialReady() {
    // The flag is tested first, which also keeps a null m_sdk from being used.
    return interstitialInitialized && m_sdk->IsInterstitialReady(interstitialUnitId);
}

bool AdSdkWrapper::RewardedReady() {
    return rewardedInitialized && m_sdk->IsRewardedAdReady(rewardedUnitId);
}

void AdSdkWrapper::LoadInterstitial() {
    // Dropped without a failure callback, so the ad manager arms no retry: a kind without an ad
    // unit is not asked for every 3 seconds.
    if (!interstitialInitialized) return;
    eng::Log::Info("AdSdkWrapper: load interstitial");
    m_sdk->LoadInterstitial(interstitialUnitId);
}

void AdSdkWrapper::LoadRewarded() {
    if (!rewardedInitialized) return;
    eng::Log::Info("AdSdkWrapper: load rewarded ad");
    m_sdk->LoadRewardedAd(rewardedUnitId);
}

// Without a ready ad the show cannot reach the screen: that is a display
// failure of the kind, which ends the show in the ad manager.
void AdSdkWrapper::ShowInterstitial() {
    if (!InterstitialReady()) {
        Invoke(callbacks.OnInterstitialFailedToDisplay);
        return;
    }
    eng::Log::Info("AdSdkWrapper: show interstitial");
    m_sdk->ShowInterstitial(interstitialUnitId);
}

void AdSdkWrapper::ShowRewarded() {
    if (!RewardedReady()) {
        // Runs inside the ad manager's Show, which is why Show stores its state and callbacks
        // before calling here.
        Invoke(callbacks.OnRewardedFailedToDisplay);
        return;
    }
    eng::Log::Info("AdSdkWrapper: show rewarded ad");
    m_sdk->ShowRewardedAd(rewardedUnitId);
}

bool AdSdkWrapper::StartBanner() {
    // Tests the SDK flag itself, as the banner has no event subscriptions and so no flag of its
    // own.
    if (sdkInitialized && !bannerUnitId.empty()) {
        m_sdk->CreateBanner(bannerUnitId, eng::sdk::BannerPosition::BottomCenter);
        m_sdk->SetBannerBackgroundColor(bannerUnitId, eng::Color(1.0f, 1.0f, 1.0f, 1.0f));
        m_sdk->ShowBanner(bannerUnitId);
    }
    return false;
}

void AdSdkWrapper::HideBanner() {
    if (sdkInitialized && !bannerUnitId.empty()) m_sdk->HideBanner(bannerUnitId);
}

void AdSdkWrapper::ShowMediationDebugger() {
    // Needs only an initialised SDK, not Start; the ad manager is stricter and refuses before its
    // own start.
    if (sdkInitialized) m_sdk->ShowMediationDebugger();
}

void AdSdkWrapper::OnInterstitialLoadFailedEvent(const eng::sdk::AdErrorEvent&) {
    // In the ad manager this arms the 3 second delay before the next load.
    Invoke(callbacks.OnInterstitialLoadFailed);
}
void AdSdkWrapper::OnInterstitialAdFailedToDisplayEvent(const eng::sdk::AdErrorEvent&) {
    Invoke(callbacks.OnInterstitialFailedToDisplay);
}
void AdSdkWrapper::OnInterstitialDisplayedEvent(const eng::sdk::AdUnitEvent&) {
    Invoke(callbacks.OnInterstitialDisplayed);
}
void AdSdkWrapper::OnInterstitialHiddenEvent(const eng::sdk::AdUnitEvent&) {
    eng::Log::Info("OnInterstitialHiddenEvent");
    // Ends the show in the ad manager and makes it load the next interstitial.
    Invoke(callbacks.OnInterstitialHidden);
}
void AdSdkWrapper::OnRewardedAdLoadFailedEvent(const eng::sdk::AdErrorEvent&) {
    Invoke(callbacks.OnRewardedLoadFailed);
}
void AdSdkWrapper::OnRewardedAdFailedToDisplayEvent(const eng::sdk::AdErrorEvent&) {
    Invoke(callbacks.OnRewardedFailedToDisplay);
}
void AdSdkWrapper::OnRewardedAdDisplayedEvent(const eng::sdk::AdUnitEvent&) {
    Invoke(callbacks.OnRewardedDisplayed);
}
void AdSdkWrapper::OnRewardedAdReceivedRewardEvent(const eng::sdk::AdRewardEvent&) {
    // Does not end the show; the ad manager waits for the hidden event.
    Invoke(callbacks.OnRewardedReceivedReward);
}
void AdSdkWrapper::OnRewardedAdHiddenEvent(const eng::sdk::AdUnitEvent&) {
    Invoke(callbacks.OnRewardedHidden);
}

} // namespace Velto
