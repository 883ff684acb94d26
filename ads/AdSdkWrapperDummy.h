#pragma once
// A simulated ad SDK for development builds, without any network: it
// becomes ready after a random number of readiness queries, pretends to
// load ads with random delays and shows a full-screen ad or the banner as
// translucent red rectangles on an overlay canvas of its own. Timings run
// on the unscaled frame clock: an interstitial appears 0.5 s after the
// frame that takes up the request, a rewarded ad after 1.0 s; both stay
// 2.0 s.

#include "ads/AdSdkWrapperBase.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace eng {
class Canvas;
class SceneObject;
class Transform;
class UiImage;
} // namespace eng

namespace Velto {

class AdSdkWrapperDummy : public AdSdkWrapperBase {
public:
    enum class LoadState : std::int32_t { None = 0, Loading = 1, Ready = 2 };

    // Draws under `parentTransform` (null: the top of the scene). Without
    // internet the simulation reports no consent value at all.
    AdSdkWrapperDummy(Callbacks callbacks, eng::Transform* parentTransform, bool needsGdprConsent);

    void Start() override;
    bool StartBanner() override;
    void HideBanner() override;
    // While not ready, each query is one 1 % chance of becoming ready.
    [[nodiscard]] bool SdkReady() override;
    [[nodiscard]] std::optional<bool> NeedsGdprConsent() override { return needsGdprConsent; }
    [[nodiscard]] bool InterstitialReady() override { return interstitialLoadState == LoadState::Ready; }
    [[nodiscard]] bool RewardedReady() override { return rewardedLoadState == LoadState::Ready; }
    void LoadInterstitial() override;
    void LoadRewarded() override;
    void ShowInterstitial() override;
    void ShowRewarded() override;
    void Update() override;

private:
    friend struct AdSdkWrapperDummyTestAccess;

    // One frame of a simulated load of one kind.
    void StepLoad(LoadState& state, float& timer, float dt, const std::function<void()>& onFailed,
                  const char* loadedLine) const;
    void StepShow(float dt);
    // Takes up a requested show of an ad that is Ready.
    void TakeUpRequest(LoadState& state, bool& requested, const std::function<void()>& onFailedToDisplay,
                       float appearDelay);

    eng::Ref<eng::Canvas> canvas;
    eng::Ref<eng::UiImage> image;
    eng::Ref<eng::UiImage> bannerImage;
    std::optional<bool> needsGdprConsent;
    eng::Ref<eng::SceneObject> parentTransform; // the object of the parent transform
    bool hasParent = false;
    LoadState interstitialLoadState = LoadState::None;
    LoadState rewardedLoadState = LoadState::None;
    float interstitialLoadTimer = 0.0f;
    float rewardedLoadTimer = 0.0f;
    bool interstitialRequested = false;
    bool rewardedRequested = false;
    float startTimer = 0.0f;
    float endTimer = 0.0f;
    bool appearing = false; // taken up, not yet on screen
    bool sdkReady = false;
    // Chances of the simulation; with these values nothing ever fails.
    float loadFailureProbability = 0.0f;
    float displayFailureProbability = 0.0f;
    float rewardAcceptProbability = 1.0f;
};

} // namespace Velto
