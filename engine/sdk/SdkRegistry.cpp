#include "engine/sdk/SdkRegistry.h"

#include "engine/sdk/LocalAdMediationSdk.h"
#include "engine/sdk/LocalAttributionSdk.h"

namespace eng::sdk {
namespace {
// Returns a reference so that lookup and install work on the same pointer.
std::shared_ptr<AdMediationSdk>& AdMediationSlot() {
    static std::shared_ptr<AdMediationSdk> slot;
    return slot;
}
std::shared_ptr<AttributionSdk>& AttributionSlot() {
    static std::shared_ptr<AttributionSdk> slot;
    return slot;
}
} // namespace

std::shared_ptr<AdMediationSdk> AdMediation() {
    auto& slot = AdMediationSlot();
    if (!slot) slot = std::make_shared<LocalAdMediationSdk>();
    return slot;
}

void InstallAdMediation(std::shared_ptr<AdMediationSdk> sdk) {
    AdMediationSlot() = std::move(sdk);
}

std::shared_ptr<AttributionSdk> Attribution() {
    auto& slot = AttributionSlot();
    if (!slot) slot = std::make_shared<LocalAttributionSdk>();
    return slot;
}

void InstallAttribution(std::shared_ptr<AttributionSdk> sdk) {
    AttributionSlot() = std::move(sdk);
}

} // namespace eng::sdk
