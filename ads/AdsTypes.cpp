/*
 * Ties each of the four ad components to the name string the engine's type registry holds it
 * under; the debugger button lives in the Game namespace, and its name says so too.
 */
#include "ads/AdsTypes.h"

#include "ads/GameAdManager.h"
#include "ads/MediationDebuggerButton.h"
#include "ads/ZuAd/AdKicker.h"
#include "ads/ZuAd/AdManager.h"
#include "engine/core/TypeRegistry.h"

namespace Velto {

void RegisterAdsTypes() {
    eng::TypeRegistry::RegisterComponent<ZuAd::GameAdManager>("Velto::ZuAd::GameAdManager");
    eng::TypeRegistry::RegisterComponent<ZuAd::AdManager>("Velto::ZuAd::AdManager");
    eng::TypeRegistry::RegisterComponent<ZuAd::AdKicker>("Velto::ZuAd::AdKicker");
    eng::TypeRegistry::RegisterComponent<Game::MediationDebuggerButton>("Game::MediationDebuggerButton");
}

} // namespace Velto
