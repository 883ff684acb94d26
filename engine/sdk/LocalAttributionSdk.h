#pragma once
// The stand-in for the install-attribution SDK: records every call (in one
// record for all instances) and does nothing else.

#include "engine/sdk/AttributionSdk.h"
#include "engine/sdk/CallRecord.h"

#include <map>
#include <memory>
#include <string>

namespace eng::sdk {

class LocalAttributionSdk : public AttributionSdk {
public:
    [[nodiscard]] AttributionInstance& Instance(const std::string& apiKey) override;

    // "Instance(key)", "OptIn(key)", "Connect(key)", in order.
    [[nodiscard]] CallRecord& Calls() { return m_calls; }

private:
    class LocalInstance : public AttributionInstance {
    public:
        LocalInstance(CallRecord& calls, std::string apiKey) : m_calls(calls), m_apiKey(std::move(apiKey)) {}
        void OptIn() override { m_calls.Add("OptIn", {m_apiKey}); }
        void Connect() override { m_calls.Add("Connect", {m_apiKey}); }

    private:
        CallRecord& m_calls;
        std::string m_apiKey;
    };

    CallRecord m_calls;
    std::map<std::string, std::unique_ptr<LocalInstance>> m_instances;
};

} // namespace eng::sdk
