#pragma once
// Turns its object steadily about the screen normal (the rays behind the
// level-complete text).

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace Game {

class UiSpin : public eng::Component {
public:
    // Counter-clockwise degrees per second of game time.
    float degreesPerSecond = 20.0f;

    void Update() override;

    static void DeclareFields(eng::FieldList<UiSpin>& f) {
        f.Add("degreesPerSecond", &UiSpin::degreesPerSecond);
    }

private:
    float m_angle = 0.0f;
};

} // namespace Game
