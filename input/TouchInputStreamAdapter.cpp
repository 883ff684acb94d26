/*
 * Splits one per-frame tick into three position streams by the phase of touch 0. The touch count
 * is tested before the touch is read, so a frame without a finger goes no further. The phases
 * picked for the three streams do not overlap, and a phase that none of them names gives nothing.
 */
#include "input/TouchInputStreamAdapter.h"

#include "engine/input/Input.h"

namespace Zu::Reactive::Input {

namespace {
glm::vec2 PositionOf(const eng::Touch& touch) {
    return touch.position;
}
} // namespace

TouchInputStreamAdapter::TouchInputStreamAdapter(const eng::rx::Observable<eng::rx::Unit>& updateStream) {
    // Not shared: each branch polls the first touch on its own tick.
    const eng::rx::Observable<eng::Touch> touchSource =
        updateStream.Where([](const eng::rx::Unit&) { return eng::Input::TouchCount() > 0; })
            .Select([](const eng::rx::Unit&) { return eng::Input::GetTouch(0); });

    // Share() lets several subscribers of this stream use one polling chain.
    m_inputStartStream =
        touchSource.Where([](const eng::Touch& touch) { return touch.phase == eng::TouchPhase::Began; })
            .Select(PositionOf)
            .Share();
    m_inputPositionStream =
        touchSource
            .Where([](const eng::Touch& touch) {
                return touch.phase == eng::TouchPhase::Stationary || touch.phase == eng::TouchPhase::Moved;
            })
            .Select(PositionOf)
            .Share();
    m_inputEndStream =
        touchSource.Where([](const eng::Touch& touch) { return touch.phase == eng::TouchPhase::Ended; })
            .Select(PositionOf)
            .Share();
}

} // namespace Zu::Reactive::Input
