#pragma once
// Turns the per-frame polling of the first touch (index 0) into press
// start, held position and press end streams. The frame a touch begins
// gives a start event only; each later frame while it rests or moves gives
// one position event; the frame it lifts gives an end event. A cancelled
// touch gives no end event. Other fingers are ignored.
//
// Interchangeable with MouseInputStreamAdapter, for platforms that do not
// report the first touch as the mouse; the factory does not select it.

#include "input/IInputStreamService.h"

#include "engine/rx/Unit.h"

namespace Zu::Reactive::Input {

class TouchInputStreamAdapter : public IInputStreamService {
public:
    // `updateStream` fires once per frame. Subscribes to nothing itself.
    explicit TouchInputStreamAdapter(const eng::rx::Observable<eng::rx::Unit>& updateStream);

    [[nodiscard]] const eng::rx::Observable<glm::vec2>& InputStartStream() const override {
        return m_inputStartStream;
    }
    [[nodiscard]] const eng::rx::Observable<glm::vec2>& InputEndStream() const override {
        return m_inputEndStream;
    }
    [[nodiscard]] const eng::rx::Observable<glm::vec2>& InputPositionStream() const override {
        return m_inputPositionStream;
    }

private:
    eng::rx::Observable<glm::vec2> m_inputStartStream;
    eng::rx::Observable<glm::vec2> m_inputEndStream;
    eng::rx::Observable<glm::vec2> m_inputPositionStream;
};

} // namespace Zu::Reactive::Input
