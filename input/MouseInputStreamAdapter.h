#pragma once
// Turns the per-frame polling of mouse button 0 (on phones: the first
// touch) into press start, held position and press end streams.
//
// Per press: the down frame gives a start event and then, if anything
// listens to positions, a position event at the same point; each later
// held frame gives one position event; the release frame gives an end
// event and no position event. A press already under way when the adapter
// was made gives no positions, but its release still gives an end event.

#include "input/IInputStreamService.h"

#include "engine/rx/Disposable.h"
#include "engine/rx/Unit.h"

#include <memory>

namespace Zu::Reactive::Input {

class MouseInputStreamAdapter : public IInputStreamService {
public:
    // `updateStream` fires once per frame.
    explicit MouseInputStreamAdapter(const eng::rx::Observable<eng::rx::Unit>& updateStream);
    ~MouseInputStreamAdapter() override;
    MouseInputStreamAdapter(const MouseInputStreamAdapter&) = delete;
    MouseInputStreamAdapter& operator=(const MouseInputStreamAdapter&) = delete;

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
    // True from the start event of a press until its end event. Shared with
    // the position filter, so a stream kept past the adapter reads no freed memory.
    std::shared_ptr<bool> isInputStarted = std::make_shared<bool>(false);
    // The adapter's own subscriptions to its start and end streams.
    eng::rx::Disposable m_startSubscription;
    eng::rx::Disposable m_endSubscription;
};

} // namespace Zu::Reactive::Input
