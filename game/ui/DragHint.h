#pragma once
// The "hold and drag" hint: the cursor overlay's pressed hand sways from
// side to side under a caption while it is shown. The screens show it on
// the first level and hide it at the first drag.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace Game {

class DragHint : public eng::Component {
public:
    // The hand picture that sways; its resting place is the middle of the sway.
    eng::Ref<eng::RectTransform> hand;
    // Half the width of the sway, in canvas units, and the seconds of one
    // sway there and back.
    float swayDistance = 220.0f;
    float swayPeriod = 1.6f;

    void Show();
    void Hide();
    [[nodiscard]] bool IsShown() const;

    void OnCreate() override;
    void Update() override;

    static void DeclareFields(eng::FieldList<DragHint>& f);

private:
    float m_time = 0.0f;
    float m_restX = 0.0f;
};

} // namespace Game
