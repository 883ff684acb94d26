/*
 * Plays an ad SDK with timers and random draws in place of a network. Start builds the overlay and
 * requests one ad of each kind; Update then steps both loads and the current show, but does
 * nothing until a SdkReady query has succeeded. A show call merely records a request: StepShow
 * takes it up, waits out the appear delay, shows the rectangle and later hides it, reporting
 * through the callbacks on the way. Showing uses the ad up and nothing here loads the next one, so
 * the owner has to call LoadInterstitial or LoadRewarded again.
 */
#include "ads/AdSdkWrapperDummy.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

#include <utility>

namespace Velto {
namespace {

constexpr float ReadyChancePerQuery = 0.01f;
// Bounds of the random load time. It runs down in Update, so it stands still while the SDK is not
// ready.
constexpr float MinLoadSeconds = 0.5f;
constexpr float MaxLoadSeconds = 3.0f;
constexpr float InterstitialAppearSeconds = 0.5f;
constexpr float RewardedAppearSeconds = 1.0f;
constexpr float VisibleSeconds = 2.0f;
// The largest 16-bit signed value: above every canvas of the game.
constexpr int OverlaySortingOrder = 32767;
const eng::Color AdColor{1.0f, 0.0f, 0.0f, 0.5f};

// The anchors are fractions of the parent's area: {0.1, 0.1} to {0.9, 0.9} leaves a 10 % margin on
// each side, {0, 0} to {1, 0.1} is a strip along the bottom. The image starts disabled, so
// building the overlay shows nothing yet.
eng::UiImage* CreateRectangle(const char* name, eng::Transform& parent, glm::vec2 anchorMin,
                              glm::vec2 anchorMax, glm::vec2 pivot) {
    eng::SceneObject* object = eng::SceneObject::Create(name, &parent);
    auto* rect = object->AddComponent<eng::RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->pivot = pivot;
    rect->SetOffsets({0.0f, 0.0f}, {0.0f, 0.0f});
    rect->sizeDelta = {0.0f, 0.0f};
    auto* rectangle = object->AddComponent<eng::UiImage>();
    rectangle->color = AdColor;
    rectangle->SetEnabled(false);
    return rectangle;
}

// Does nothing once the rectangle is gone, so timers and callbacks run on even when there is
// nothing left to draw.
void SetImageEnabled(const eng::Ref<eng::UiImage>& target, bool enabled) {
    if (eng::UiImage* rectangle = target.Get()) rectangle->SetEnabled(enabled);
}

} // namespace

AdSdkWrapperDummy::AdSdkWrapperDummy(Callbacks callbacksIn, eng::Transform* parent, bool needsConsent)
    : AdSdkWrapperBase(std::move(callbacksIn)) {
    // The object is kept in a Ref because it may be destroyed before Start. hasParent remembers
    // that one was given, which lets Start tell a lost parent from none at all.
    if (parent != nullptr) {
        parentTransform = &parent->Object();
        hasParent = true;
    }
    // Reachability is read once, here; a connection that comes up later does not fill in the
    // value.
    if (eng::Application::InternetReachability() != eng::Reachability::NotReachable)
        needsGdprConsent = needsConsent;
}

void AdSdkWrapperDummy::Start() {
    eng::Transform* parent = parentTransform ? &parentTransform->GetTransform() : nullptr;
    if (hasParent && parent == nullptr) {
        eng::Log::Warning(
            "AdSdkWrapperDummy: the parent of the ad overlay is gone; drawing at the top of the scene");
    }
    eng::SceneObject* canvasObject = eng::SceneObject::Create("dummyAdCanvas", parent);
    auto* overlay = canvasObject->AddComponent<eng::Canvas>();
    overlay->sortingOrder = OverlaySortingOrder;
    canvas = overlay;
    image = CreateRectangle("dummyAdImage", canvasObject->GetTransform(), {0.1f, 0.1f}, {0.9f, 0.9f},
                            {0.5f, 0.5f});
    bannerImage = CreateRectangle("dummyBannerImage", canvasObject->GetTransform(), {0.0f, 0.0f},
                                  {1.0f, 0.1f}, {0.5f, 0.0f});
    // These calls only set the state and the delay. The loads advance in Update, after the canvas
    // and both images exist.
    LoadInterstitial();
    LoadRewarded();
}

bool AdSdkWrapperDummy::StartBanner() {
    SetImageEnabled(bannerImage, true);
    return true;
}

void AdSdkWrapperDummy::HideBanner() {
    eng::Log::Info("Disable banner");
    SetImageEnabled(bannerImage, false);
}

// The queries themselves bring readiness about: at 1 % each it takes 100 on average, and without
// them Update stays idle. Once true, the answer stays true and no more numbers are drawn.
bool AdSdkWrapperDummy::SdkReady() {
    if (sdkReady) return true;
    if (eng::Random::Value() < ReadyChancePerQuery) sdkReady = true;
    return sdkReady;
}

void AdSdkWrapperDummy::LoadInterstitial() {
    // The delay is drawn before the state check, so a call that is then ignored still takes a
    // number from the random source. A load in progress or an ad already loaded is left as it is.
    const float delay = eng::Random::Range(MinLoadSeconds, MaxLoadSeconds);
    if (interstitialLoadState != LoadState::None) return;
    interstitialLoadState = LoadState::Loading;
    interstitialLoadTimer = delay;
}

void AdSdkWrapperDummy::LoadRewarded() {
    const float delay = eng::Random::Range(MinLoadSeconds, MaxLoadSeconds);
    if (rewardedLoadState != LoadState::None) return;
    rewardedLoadState = LoadState::Loading;
    rewardedLoadTimer = delay;
}

void AdSdkWrapperDummy::ShowInterstitial() {
    // A call without a loaded ad is dropped with no callback; it is not kept for later.
    if (InterstitialReady()) interstitialRequested = true;
}

void AdSdkWrapperDummy::ShowRewarded() {
    if (RewardedReady()) rewardedRequested = true;
}

void AdSdkWrapperDummy::Update() {
    if (!sdkReady) return;
    // Unscaled time lets loads and ads run on while the game's own clock is stopped.
    const float dt = eng::Time::UnscaledDeltaTime();
    StepLoad(interstitialLoadState, interstitialLoadTimer, dt, callbacks.OnInterstitialLoadFailed,
             "Dummy Interstitial Loaded.");
    StepLoad(rewardedLoadState, rewardedLoadTimer, dt, callbacks.OnRewardedLoadFailed,
             "Dummy Rewarded Loaded.");
    StepShow(dt);
}

void AdSdkWrapperDummy::StepLoad(LoadState& state, float& timer, float dt,
                                 const std::function<void()>& onFailed, const char* loadedLine) const {
    if (state != LoadState::Loading) return;
    // With a delay of 0.5 s and frames of 0.125 s the load ends on the fourth step, when the timer
    // reaches 0.
    timer -= dt;
    if (timer > 0.0f) return;
    if (eng::Random::Value() < loadFailureProbability) {
        // The state goes back to None before the callback runs, because a load call made inside it
        // is accepted only in that state.
        state = LoadState::None;
        Invoke(onFailed);
        return;
    }
    eng::Log::Info(loadedLine);
    state = LoadState::Ready;
}

// Runs one phase per frame: appearing, on screen, or looking for a request. With frames of 0.25 s,
// an interstitial's 0.5 s delay goes to 0.25, 0 and -0.25, so it appears on the third frame after
// the take-up; its 2.0 s on screen then end eight frames later.
void AdSdkWrapperDummy::StepShow(float dt) {
    if (appearing) {
        // An ad is about to appear. A flag rather than `startTimer > 0`
        // marks this phase: a timer that lands exactly on 0 must still
        // bring the ad on screen in the next frame.
        startTimer -= dt;
        if (startTimer >= 0.0f) return;
        appearing = false;
        const bool interstitial = interstitialRequested;
        SetImageEnabled(image, true);
        Invoke(interstitial ? callbacks.OnInterstitialDisplayed : callbacks.OnRewardedDisplayed);
        return;
    }
    if (endTimer > 0.0f) {
        // An ad is on screen.
        endTimer -= dt;
        if (endTimer > 0.0f) return;
        SetImageEnabled(image, false);
        // The request ends before its callbacks run, so a show requested
        // from inside them is a new request and is kept.
        const bool interstitial = std::exchange(interstitialRequested, false);
        const bool rewarded = std::exchange(rewardedRequested, false);
        if (interstitial) {
            Invoke(callbacks.OnInterstitialHidden);
        } else if (rewarded) {
            // The reward is reported before the hidden event, so a listener already knows the
            // outcome when the ad closes.
            if (eng::Random::Value() < rewardAcceptProbability) Invoke(callbacks.OnRewardedReceivedReward);
            Invoke(callbacks.OnRewardedHidden);
        }
        return;
    }
    // When both kinds are requested, the interstitial goes first.
    if (interstitialRequested) {
        TakeUpRequest(interstitialLoadState, interstitialRequested, callbacks.OnInterstitialFailedToDisplay,
                      InterstitialAppearSeconds);
    } else if (rewardedRequested) {
        TakeUpRequest(rewardedLoadState, rewardedRequested, callbacks.OnRewardedFailedToDisplay,
                      RewardedAppearSeconds);
    }
}

void AdSdkWrapperDummy::TakeUpRequest(LoadState& state, bool& requested,
                                      const std::function<void()>& onFailedToDisplay, float appearDelay) {
    // A request for an ad that is not Ready waits.
    if (state != LoadState::Ready) return;
    state = LoadState::None; // the ad is used up
    if (eng::Random::Value() < displayFailureProbability) {
        // Without clearing the request, the next ad to finish loading would be shown for this
        // failed one.
        requested = false;
        Invoke(onFailedToDisplay);
        return;
    }
    startTimer = appearDelay;
    // Set together with the start timer but not counted down while appearing is true, so the ad
    // gets its full time on screen.
    endTimer = VisibleSeconds;
    appearing = true;
}

} // namespace Velto
