#pragma once
// Easing curves: map the linear progress of a tween, 0 at its start and 1 at
// its end, onto the progress of the value. Every curve gives exactly 0 at 0
// and exactly 1 at 1; the Back and Elastic curves leave [0, 1] in between.
//
// The default, used when a tween sets none, is OutQuad: fast at the start,
// slowing into the end.

namespace eng {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased progress for a linear progress `t`; `t` is clamped to [0, 1]
// (NaN reads as 0).
[[nodiscard]] float EaseValue(Ease ease, float t);

// "OutBack", for messages and test names.
[[nodiscard]] const char* EaseName(Ease ease);

} // namespace eng
