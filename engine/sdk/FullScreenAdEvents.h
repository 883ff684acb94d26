/*
 * Gives each event kind a subject of its own, with a const stream to subscribe to and a non-const
 * Raise method that wraps its arguments in an event struct and passes it to OnNext. A holder of a
 * const reference can therefore subscribe but not raise, which is how AdMediationSdk separates its
 * public getters from its protected ones. One object serves every ad unit of its kind, so a
 * subscriber that cares about one unit has to compare adUnitId. Nothing here checks the order in
 * which events are raised.
 */
#pragma once
// The events the ad mediation SDK reports about one kind of full-screen ad
// (interstitial or rewarded). Subscribers read the streams; the SDK
// implementation raises them, always on the main thread.

#include "engine/rx/Subject.h"
#include "engine/sdk/AdSdkTypes.h"

namespace eng::sdk {

class FullScreenAdEvents {
public:
    [[nodiscard]] const rx::Observable<AdUnitEvent>& LoadedStream() const { return m_loaded.AsObservable(); }
    [[nodiscard]] const rx::Observable<AdErrorEvent>& LoadFailedStream() const {
        return m_loadFailed.AsObservable();
    }
    [[nodiscard]] const rx::Observable<AdErrorEvent>& DisplayFailedStream() const {
        return m_displayFailed.AsObservable();
    }
    [[nodiscard]] const rx::Observable<AdUnitEvent>& DisplayedStream() const {
        return m_displayed.AsObservable();
    }
    [[nodiscard]] const rx::Observable<AdUnitEvent>& HiddenStream() const { return m_hidden.AsObservable(); }
    // Only rewarded ads grant rewards.
    [[nodiscard]] const rx::Observable<AdRewardEvent>& ReceivedRewardStream() const {
        return m_receivedReward.AsObservable();
    }

    void RaiseLoaded(const std::string& adUnitId) { m_loaded.OnNext(AdUnitEvent{adUnitId}); }
    void RaiseLoadFailed(const std::string& adUnitId, int errorCode) {
        m_loadFailed.OnNext(AdErrorEvent{adUnitId, errorCode});
    }
    void RaiseDisplayFailed(const std::string& adUnitId, int errorCode) {
        m_displayFailed.OnNext(AdErrorEvent{adUnitId, errorCode});
    }
    void RaiseDisplayed(const std::string& adUnitId) { m_displayed.OnNext(AdUnitEvent{adUnitId}); }
    void RaiseHidden(const std::string& adUnitId) { m_hidden.OnNext(AdUnitEvent{adUnitId}); }
    // Takes the reward by value so that its label can be moved into the event instead of copied.
    void RaiseReceivedReward(const std::string& adUnitId, AdReward reward) {
        m_receivedReward.OnNext(AdRewardEvent{adUnitId, std::move(reward)});
    }

private:
    rx::Subject<AdUnitEvent> m_loaded;
    rx::Subject<AdErrorEvent> m_loadFailed;
    rx::Subject<AdErrorEvent> m_displayFailed;
    rx::Subject<AdUnitEvent> m_displayed;
    rx::Subject<AdUnitEvent> m_hidden;
    rx::Subject<AdRewardEvent> m_receivedReward;
};

} // namespace eng::sdk
