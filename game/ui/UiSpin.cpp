#include "game/ui/UiSpin.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <cmath>

namespace Game {

void UiSpin::Update() {
    // Kept within one turn so that the angle never loses precision.
    m_angle = std::fmod(m_angle + degreesPerSecond * eng::Time::DeltaTime(), 360.0f);
    if (!std::isfinite(m_angle)) m_angle = 0.0f;
    GetTransform().SetLocalEulerAngles({0.0f, 0.0f, m_angle});
}

} // namespace Game
