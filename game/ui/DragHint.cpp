/*
 * Sways the hand picture along a sine around the x it had at creation, restarting from the middle
 * at each show.
 */
#include "game/ui/DragHint.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <numbers>

namespace Game {

void DragHint::DeclareFields(eng::FieldList<DragHint>& f) {
    f.Add("hand", &DragHint::hand);
    f.Add("swayDistance", &DragHint::swayDistance);
    f.Add("swayPeriod", &DragHint::swayPeriod);
}

void DragHint::OnCreate() {
    if (eng::RectTransform* rect = hand.Get()) m_restX = rect->anchoredPosition.x;
}

void DragHint::Show() {
    m_time = 0.0f;
    Object().SetActive(true);
}

void DragHint::Hide() {
    Object().SetActive(false);
}

bool DragHint::IsShown() const {
    return Object().ActiveSelf();
}

void DragHint::Update() {
    eng::RectTransform* rect = hand.Get();
    // Written as a negated comparison so that a NaN period is refused along with zero and negative
    // ones.
    if (!rect || !(swayPeriod > 0.0f)) return;
    // Kept within one sway so that the phase never loses precision.
    m_time = std::fmod(m_time + eng::Time::DeltaTime(), swayPeriod);
    const float phase = 2.0f * std::numbers::pi_v<float> * m_time / swayPeriod;
    // With the defaults, 0.4 s is a quarter period, so the hand stands 220 units right of rest.
    rect->anchoredPosition.x = m_restX + swayDistance * std::sin(phase);
}

} // namespace Game
