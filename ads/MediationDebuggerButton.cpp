/*
 * Buffers taps until Update finds a long enough pause, then checks the size of the group. Taps at
 * 0, 0.3, 0.6, 0.9 and 1.2 s close at about 1.7 s and open the debugger; a sixth at 1.6 s joins
 * the group and nothing opens.
 */
#include "ads/MediationDebuggerButton.h"

#include "engine/core/EngineError.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "game/common/IAdSdkService.h"
#include "game/common/ServiceLocator.h"

#include <vector>

namespace Game {

void MediationDebuggerButton::OnCreate() {
    eng::Button* button = Object().GetComponent<eng::Button>();
    if (button == nullptr)
        throw eng::EngineError("MediationDebuggerButton needs a Button on the same object");
    const eng::rx::Observable<eng::rx::Unit>& taps = button->OnClick();
    Own(taps.Subscribe([this] {
        m_lastTapAt = eng::Time::UnscaledNow();
        m_groupOpen = true;
    }));
    Own(taps.Buffer(m_groupEnded.AsObservable())
            .Where([](const std::vector<eng::rx::Unit>& group) { return group.size() == TapsToOpen; })
            .Subscribe([] { OpenDebugger(); }));
}

void MediationDebuggerButton::Update() {
    if (!m_groupOpen || eng::Time::UnscaledNow() - m_lastTapAt < GroupGapSeconds) return;
    // Cleared before publishing, so each group ends once.
    m_groupOpen = false;
    m_groupEnded.OnNext();
}

void MediationDebuggerButton::OpenDebugger() {
    // Without a registered SDK service the taps have no effect.
    if (std::shared_ptr<IAdSdkService> sdk = ServiceLocator::Resolve<IAdSdkService>())
        sdk->ShowMediationDebugger();
}

} // namespace Game
