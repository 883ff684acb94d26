/*
 * Lets a test put the ad classes into a chosen state, or look into them, without going through the
 * steps that normally lead there. The structs hold no data: each function takes the object it
 * works on and touches its private fields directly, so a setter changes those fields and triggers
 * no callback or state change. A test of the game policy usually starts at
 * GameAdManagerTestAccess, gets the inner manager from it, and passes that to AdManagerTestAccess
 * to install or inspect a wrapper.
 */
#pragma once
// Reaches into the ad package's state for tests (the classes name these
// structs as friends).

#include "ads/AdManager.h"
#include "ads/AdSdkWrapperDummy.h"
#include "ads/GameAdManager.h"
#include "ads/ZuAd/AdManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"

#include <functional>
#include <memory>

namespace Velto {

struct AdManagerTestAccess {
    using Factory = std::function<std::unique_ptr<AdSdkWrapperBase>(const AdSdkWrapperBase::Callbacks&)>;

    // Gives the manager a wrapper built on its callbacks, as Initialize does.
    static void UseWrapper(AdManager& m, const Factory& make, const std::string& attributionApiKey = "") {
        // The wrapper is built from the manager's own callback record, so events raised through it
        // arrive at this manager. The manager owns the result; a test that needs the wrapper later
        // must keep a raw pointer from inside the factory.
        m.sdkWrapper = make(m.callbacks);
        m.attributionApiKey = attributionApiKey;
        // The state Initialize leaves behind; StartAd can then take the manager on to Idle.
        m.state = AdManager::StateType::Initializing;
    }
    static void SetState(AdManager& m, AdManager::StateType s) { m.state = s; }
    static void SetLastError(AdManager& m, AdManager::ErrorType e) { m.lastError = e; }
    static void SetStoredCallbacks(AdManager& m, AdManager::BeginCallback b, AdManager::EndCallback e) {
        m.onBegin = std::move(b);
        m.onEnd = std::move(e);
    }
    // An empty std::function converts to false, so this tells whether a callback is still held
    // without calling it.
    static bool HasStoredBegin(const AdManager& m) { return static_cast<bool>(m.onBegin); }
    static bool HasStoredEnd(const AdManager& m) { return static_cast<bool>(m.onEnd); }
    static void SetRewardReceived(AdManager& m, bool received) { m.lastRewardedReceived = received; }
    static void SetBannerVisible(AdManager& m, bool visible) { m.bannerVisible = visible; }
    static float InterstitialTimer(const AdManager& m) { return m.interstitialDelayedLoadTimer; }
    static float RewardedTimer(const AdManager& m) { return m.rewardedDelayedLoadTimer; }
    static std::int32_t LoadFailCount(const AdManager& m) { return m.loadFailCount; }
    static void SetLoadFailCount(AdManager& m, std::int32_t n) { m.loadFailCount = n; }
    static std::int32_t TimeoutCount(const AdManager& m) { return m.timeoutCount; }
    static void SetTimeoutCount(AdManager& m, std::int32_t n) { m.timeoutCount = n; }
    // Borrowed pointer, null when there is no wrapper. A dynamic_cast on it shows which kind was
    // chosen.
    static AdSdkWrapperBase* Wrapper(const AdManager& m) { return m.sdkWrapper.get(); }
};

struct AdSdkWrapperDummyTestAccess {
    using LoadState = AdSdkWrapperDummy::LoadState;
    static LoadState InterstitialState(const AdSdkWrapperDummy& w) { return w.interstitialLoadState; }
    static LoadState RewardedState(const AdSdkWrapperDummy& w) { return w.rewardedLoadState; }
    static float InterstitialTimer(const AdSdkWrapperDummy& w) { return w.interstitialLoadTimer; }
    static void SetInterstitialState(AdSdkWrapperDummy& w, LoadState s) { w.interstitialLoadState = s; }
    static void SetRewardedState(AdSdkWrapperDummy& w, LoadState s) { w.rewardedLoadState = s; }
    static void SetSdkReady(AdSdkWrapperDummy& w) { w.sdkReady = true; }
    static void SetChances(AdSdkWrapperDummy& w, float loadFailure, float displayFailure,
                           float rewardAccept) {
        w.loadFailureProbability = loadFailure;
        w.displayFailureProbability = displayFailure;
        w.rewardAcceptProbability = rewardAccept;
    }
    static eng::UiImage* Image(const AdSdkWrapperDummy& w) { return w.image.Get(); }
    static eng::UiImage* Banner(const AdSdkWrapperDummy& w) { return w.bannerImage.Get(); }
    static eng::Canvas* Canvas(const AdSdkWrapperDummy& w) { return w.canvas.Get(); }
};

namespace ZuAd {

struct GameAdManagerTestAccess {
    // Takes ownership of the configuration. Call it before Initialize, which hands the key to the
    // SDK.
    static void SetConfig(GameAdManager& g, std::unique_ptr<Secret::SecretConfig> c) {
        g._config = std::move(c);
    }
    // Returns a reference, not a copy, so changes made through it act on the policy's own manager.
    static Velto::AdManager& Inner(GameAdManager& g) { return g._inner; }
    static float Timer(const GameAdManager& g) { return g._interstitialTimer; }
    static float Frequency(const GameAdManager& g) { return g._interstitialFrequency; }
    static const std::string& Placement(const GameAdManager& g) { return g._placement; }
};

struct SimpleAdManagerTestAccess {
    // Unqualified AdManager is looked up in ZuAd before Velto, which is why Inner above spells out
    // Velto::AdManager.
    static void SetConfig(AdManager& m, std::unique_ptr<Secret::SecretConfig> c) { m._config = std::move(c); }
};

} // namespace ZuAd
} // namespace Velto
