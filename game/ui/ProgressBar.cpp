/*
 * Clamps and stores a completion ratio, then moves the fill's right anchor to it.
 */
#include "game/ui/ProgressBar.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace Game {

void ProgressBar::SetRatio(float ratio) {
    m_ratio = ratio > 0.0f ? std::min(ratio, 1.0f) : 0.0f;
    // With a left anchor at 0.1, a ratio of 0.05 stops at 0.1, so the fill's width cannot turn
    // negative.
    if (eng::RectTransform* rect = fill.Get()) rect->anchorMax.x = std::max(rect->anchorMin.x, m_ratio);
}

} // namespace Game
