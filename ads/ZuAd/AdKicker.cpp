/*
 * Counts calls and passes every _interval-th one to the ad manager, which is looked up anew each
 * time. Without a manager the call is logged and not counted.
 */
#include "ads/ZuAd/AdKicker.h"

#include "ads/ZuAd/AdManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <limits>

namespace Velto::ZuAd {
namespace {

// The first simple ad manager on an active object of the loaded scene.
AdManager* FindActiveAdManager() {
    for (const auto& root : eng::Engine::Get().Roots())
        if (AdManager* manager = root->GetComponentInChildren<AdManager>()) return manager;
    return nullptr;
}

} // namespace

void AdKicker::TryShowInterstitialAd() {
    _adManager = FindActiveAdManager();
    AdManager* manager = _adManager.Get();
    if (manager == nullptr) {
        eng::Log::Error("AdManagerが見つかりません");
        return;
    }
    // Stops at the maximum, as going past it would overflow.
    if (_tryCount < std::numeric_limits<std::int32_t>::max()) ++_tryCount;
    if (_tryCount >= _interval) {
        // Starts over even when no ad could be shown.
        _tryCount = 0;
        (void)manager->TryShowSdkInterstitial();
    }
}

} // namespace Velto::ZuAd
