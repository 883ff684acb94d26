/*
 * Records each request for an instance, creates the instance on a key's first request and returns
 * that same object afterwards.
 */
#include "engine/sdk/LocalAttributionSdk.h"

namespace eng::sdk {

AttributionInstance& LocalAttributionSdk::Instance(const std::string& apiKey) {
    m_calls.Add("Instance", {apiKey});
    auto& slot = m_instances[apiKey];
    if (!slot) slot = std::make_unique<LocalInstance>(m_calls, apiKey);
    return *slot;
}

} // namespace eng::sdk
