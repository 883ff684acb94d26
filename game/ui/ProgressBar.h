#pragma once
// A horizontal bar that fills from the left with the level's completion
// ratio: the fill element's right anchor sits at the ratio (0 to 1) of the
// track it lies in.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace Game {

class ProgressBar : public eng::Component {
public:
    // The fill inside the track; its left anchor stays where it is.
    eng::Ref<eng::RectTransform> fill;

    // Clamped to [0, 1]; a ratio that is not a number reads as 0.
    void SetRatio(float ratio);
    [[nodiscard]] float Ratio() const { return m_ratio; }

    static void DeclareFields(eng::FieldList<ProgressBar>& f) { f.Add("fill", &ProgressBar::fill); }

private:
    float m_ratio = 0.0f;
};

} // namespace Game
