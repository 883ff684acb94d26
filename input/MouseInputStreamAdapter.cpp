#include "input/MouseInputStreamAdapter.h"

#include "engine/input/Input.h"

namespace Zu::Reactive::Input {

namespace {
constexpr int PrimaryButton = 0;

glm::vec2 CurrentMousePosition() {
    const glm::vec3 position = eng::Input::MousePosition();
    return {position.x, position.y};
}
} // namespace

MouseInputStreamAdapter::MouseInputStreamAdapter(const eng::rx::Observable<eng::rx::Unit>& updateStream) {
    // Not shared: every branch subscribes to the tick on its own and reads
    // the position itself, so the branches run in subscription order.
    const eng::rx::Observable<glm::vec2> positionSource =
        updateStream.Select([](const eng::rx::Unit&) { return CurrentMousePosition(); });

    m_inputStartStream =
        positionSource.Where([](const glm::vec2&) { return eng::Input::GetMouseButtonDown(PrimaryButton); })
            .Share();
    m_startSubscription = m_inputStartStream.Subscribe([started = isInputStarted] { *started = true; });

    // Subscribed only by consumers: it joins the tick after the start and
    // end tests, so the down frame's position follows its start event.
    m_inputPositionStream = positionSource
                                .Where([started = isInputStarted](const glm::vec2&) {
                                    return *started && eng::Input::GetMouseButton(PrimaryButton);
                                })
                                .Share();

    m_inputEndStream =
        positionSource.Where([](const glm::vec2&) { return eng::Input::GetMouseButtonUp(PrimaryButton); })
            .Share();
    m_endSubscription = m_inputEndStream.Subscribe([started = isInputStarted] { *started = false; });
}

MouseInputStreamAdapter::~MouseInputStreamAdapter() {
    m_startSubscription.Dispose();
    m_endSubscription.Dispose();
}

} // namespace Zu::Reactive::Input
