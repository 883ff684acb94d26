#pragma once
// Direct access to the ad SDK for testers (the mediation debugger button).

namespace Game {

class IAdSdkService {
public:
    virtual ~IAdSdkService() = default;
    // Opens the ad SDK's mediation debugger.
    virtual void ShowMediationDebugger() = 0;
};

} // namespace Game
