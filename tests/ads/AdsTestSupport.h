#pragma once
// Test helpers of the ad package: a wrapper that records what the ad
// manager asks of it and raises SDK events on demand, scripted random
// draws, and an engine whose clock the test sets frame by frame.

#include "ads/AdSdkWrapperBase.h"
#include "engine/core/Random.h"

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace adstest {

class FakeWrapper : public Velto::AdSdkWrapperBase {
public:
    explicit FakeWrapper(Callbacks c) : AdSdkWrapperBase(std::move(c)) {}

    void Start() override { calls.push_back("Start"); }
    bool StartBanner() override {
        calls.push_back("StartBanner");
        return false;
    }
    void HideBanner() override { calls.push_back("HideBanner"); }
    bool SdkReady() override { return sdkReady; }
    std::optional<bool> NeedsGdprConsent() override { return needsGdprConsent; }
    bool InterstitialReady() override {
        ++interstitialQueries;
        return interstitialReady;
    }
    bool RewardedReady() override {
        ++rewardedQueries;
        return rewardedReady;
    }
    void LoadInterstitial() override { calls.push_back("LoadInterstitial"); }
    void LoadRewarded() override { calls.push_back("LoadRewarded"); }
    void ShowInterstitial() override { calls.push_back("ShowInterstitial"); }
    void ShowRewarded() override { calls.push_back("ShowRewarded"); }
    void Update() override { calls.push_back("Update"); }
    void ShowMediationDebugger() override { calls.push_back("ShowMediationDebugger"); }

    // The record the manager handed over: raising an SDK event.
    [[nodiscard]] const Callbacks& Events() const { return callbacks; }

    bool sdkReady = false;
    std::optional<bool> needsGdprConsent;
    bool interstitialReady = false;
    bool rewardedReady = false;
    int interstitialQueries = 0;
    int rewardedQueries = 0;
    std::vector<std::string> calls;
};

// Replaces the engine's random draws with a script while it lives.
class ScriptedRandom {
public:
    explicit ScriptedRandom(std::deque<float> values = {}) : m_values(std::move(values)) {
        eng::Random::SetSource(&ScriptedRandom::Next, this);
    }
    ~ScriptedRandom() { eng::Random::ClearSource(); }
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    void Push(float value) { m_values.push_back(value); }
    // Draws that come when the script is empty get this value.
    void SetDefault(float value) { m_default = value; }
    [[nodiscard]] int Draws() const { return m_draws; }

private:
    static float Next(void* context) {
        auto* self = static_cast<ScriptedRandom*>(context);
        ++self->m_draws;
        if (self->m_values.empty()) return self->m_default;
        const float v = self->m_values.front();
        self->m_values.pop_front();
        return v;
    }
    std::deque<float> m_values;
    float m_default = 0.5f;
    int m_draws = 0;
};

} // namespace adstest
