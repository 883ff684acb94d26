#pragma once
// The install-attribution SDK: one instance per API key, which the game
// opts in (when the user consented) and connects.

#include <string>

namespace eng::sdk {

class AttributionInstance {
public:
    AttributionInstance() = default;
    virtual ~AttributionInstance() = default;
    AttributionInstance(const AttributionInstance&) = delete;
    AttributionInstance& operator=(const AttributionInstance&) = delete;

    virtual void OptIn() = 0;
    virtual void Connect() = 0;
};

class AttributionSdk {
public:
    AttributionSdk() = default;
    virtual ~AttributionSdk() = default;
    AttributionSdk(const AttributionSdk&) = delete;
    AttributionSdk& operator=(const AttributionSdk&) = delete;

    // The instance for `apiKey`; the same object for the same key. Owned by the SDK.
    [[nodiscard]] virtual AttributionInstance& Instance(const std::string& apiKey) = 0;
};

} // namespace eng::sdk
