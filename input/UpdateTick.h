#pragma once
// The per-frame tick of a scene object as a stream: publishes once in each
// frame's update phase of its object, for as long as the component lives.
// It updates before ordinary components, so that input read in a frame
// reaches its subscribers before the game's own updates of that frame.

#include "engine/core/Component.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"

namespace eng {
class SceneObject;
}

namespace Zu::Reactive::Input {

class UpdateTick : public eng::Component {
public:
    static constexpr int TickUpdateOrder = -1000;

    UpdateTick() { SetUpdateOrder(TickUpdateOrder); }

    // The tick component of `object`, added on first use.
    static UpdateTick& Of(eng::SceneObject& object);

    void Update() override { m_tickSubject.OnNext(); }

    [[nodiscard]] const eng::rx::Observable<eng::rx::Unit>& TickStream() const {
        return m_tickSubject.AsObservable();
    }

private:
    eng::rx::Subject<eng::rx::Unit> m_tickSubject;
};

} // namespace Zu::Reactive::Input
