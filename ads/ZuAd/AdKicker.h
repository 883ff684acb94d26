#pragma once
// Asks the simple ad manager for an interstitial on every `_interval`-th
// call of TryShowInterstitialAd (a scene binds it to a control or an
// animation event). The count starts at 1, so with the defaults the 2nd
// call asks, then every 3rd (5th, 8th, ...).

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

#include <cstdint>

namespace Velto::ZuAd {

class AdManager;

class AdKicker : public eng::Component {
public:
    void TryShowInterstitialAd();

    static void DeclareFields(eng::FieldList<AdKicker>& f) {
        f.Add("_interval", &AdKicker::_interval);
        f.Add("_tryCount", &AdKicker::_tryCount);
    }

    std::int32_t _interval = 3;
    std::int32_t _tryCount = 1;

private:
    eng::Ref<AdManager> _adManager;
};

} // namespace Velto::ZuAd
