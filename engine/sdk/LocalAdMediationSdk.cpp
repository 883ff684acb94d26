/*
 * Writes each SDK call into the call record and does nothing more with it, apart from the
 * readiness queries, which also look the ad unit up in a set. Loading does not make an ad ready
 * and showing does not use it up: the two sets change through SetInterstitialReady and
 * SetRewardedAdReady alone. No method here raises an event; the owner does that through the
 * header's Raise and event accessors.
 */
#include "engine/sdk/LocalAdMediationSdk.h"

#include "engine/core/Format.h"

namespace eng::sdk {
namespace {
// Any value other than TopCenter reads as "BottomCenter".
const char* PositionName(BannerPosition position) {
    return position == BannerPosition::TopCenter ? "TopCenter" : "BottomCenter";
}
// Separates the channels with spaces, so the colour stays one argument in a record whose arguments
// are separated by commas.
std::string ColorText(const Color& c) {
    return Format("{0} {1} {2} {3}", c.r, c.g, c.b, c.a);
}
// Setting the same state twice is harmless: inserting a present key or erasing an absent one
// leaves the set as it was.
void SetMember(std::set<std::string>& set, const std::string& key, bool member) {
    if (member)
        set.insert(key);
    else
        set.erase(key);
}
} // namespace

void LocalAdMediationSdk::SetSdkKey(const std::string& sdkKey) {
    m_calls.Add("SetSdkKey", {sdkKey});
}
void LocalAdMediationSdk::InitializeSdk() {
    m_calls.Add("InitializeSdk");
}
void LocalAdMediationSdk::SetHasUserConsent(bool consent) {
    m_calls.Add("SetHasUserConsent", {consent ? "true" : "false"});
}

void LocalAdMediationSdk::LoadInterstitial(const std::string& adUnitId) {
    m_calls.Add("LoadInterstitial", {adUnitId});
}
// The query itself is recorded too, so polling for readiness adds an entry to the record each
// time.
bool LocalAdMediationSdk::IsInterstitialReady(const std::string& adUnitId) {
    m_calls.Add("IsInterstitialReady", {adUnitId});
    return m_readyInterstitials.count(adUnitId) > 0;
}
void LocalAdMediationSdk::ShowInterstitial(const std::string& adUnitId) {
    m_calls.Add("ShowInterstitial", {adUnitId});
}

void LocalAdMediationSdk::LoadRewardedAd(const std::string& adUnitId) {
    m_calls.Add("LoadRewardedAd", {adUnitId});
}
bool LocalAdMediationSdk::IsRewardedAdReady(const std::string& adUnitId) {
    m_calls.Add("IsRewardedAdReady", {adUnitId});
    return m_readyRewardedAds.count(adUnitId) > 0;
}
void LocalAdMediationSdk::ShowRewardedAd(const std::string& adUnitId) {
    m_calls.Add("ShowRewardedAd", {adUnitId});
}

void LocalAdMediationSdk::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    m_calls.Add("CreateBanner", {adUnitId, PositionName(position)});
}
void LocalAdMediationSdk::SetBannerBackgroundColor(const std::string& adUnitId, const Color& color) {
    m_calls.Add("SetBannerBackgroundColor", {adUnitId, ColorText(color)});
}
void LocalAdMediationSdk::ShowBanner(const std::string& adUnitId) {
    m_calls.Add("ShowBanner", {adUnitId});
}
void LocalAdMediationSdk::HideBanner(const std::string& adUnitId) {
    m_calls.Add("HideBanner", {adUnitId});
}

void LocalAdMediationSdk::ShowMediationDebugger() {
    m_calls.Add("ShowMediationDebugger");
}

void LocalAdMediationSdk::SetInterstitialReady(const std::string& adUnitId, bool ready) {
    SetMember(m_readyInterstitials, adUnitId, ready);
}
void LocalAdMediationSdk::SetRewardedAdReady(const std::string& adUnitId, bool ready) {
    SetMember(m_readyRewardedAds, adUnitId, ready);
}

} // namespace eng::sdk
