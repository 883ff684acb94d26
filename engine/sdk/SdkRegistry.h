#pragma once
// The SDK implementations in use. Until something installs a real one, each
// is a local stand-in (LocalAdMediationSdk, LocalAttributionSdk), created on
// first use. Tests install fresh stand-ins to read what was called.
// Main thread only.

#include <memory>

namespace eng::sdk {

class AdMediationSdk;
class AttributionSdk;

[[nodiscard]] std::shared_ptr<AdMediationSdk> AdMediation();
// Null puts a new local stand-in in place on next use.
void InstallAdMediation(std::shared_ptr<AdMediationSdk> sdk);

[[nodiscard]] std::shared_ptr<AttributionSdk> Attribution();
void InstallAttribution(std::shared_ptr<AttributionSdk> sdk);

} // namespace eng::sdk
