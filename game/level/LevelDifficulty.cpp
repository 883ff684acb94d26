#include "game/level/LevelDifficulty.h"

#include <algorithm>
#include <cmath>

namespace Game {
namespace {

// `base` moved by `steps` times `step`, kept between `base` and `cap`. A step
// that is not a number moves nothing.
double Moved(double base, double step, double steps, double cap) {
    if (steps <= 0.0 || std::isnan(step) || step == 0.0) return base;
    return std::clamp(base + step * steps, std::min(base, cap), std::max(base, cap));
}

float MovedRate(float base, float step, double steps, float cap) {
    return static_cast<float>(Moved(base, step, steps, cap));
}

// Whole units only: the end has moved by 1 once the steps add up to 1 (with
// a little slack, so that ten steps of 0.1 make 1 although 0.1 is not exact).
int MovedEnd(int base, float step, double steps, int cap) {
    constexpr double kSlack = 1e-4;
    const double moved = Moved(base, step, steps, cap);
    const double whole = moved >= base ? std::floor(moved + kSlack) : std::ceil(moved - kSlack);
    // Kept within [base, cap], so the conversion stays in range.
    return static_cast<int>(std::clamp(whole, static_cast<double>(std::min(base, cap)),
                                       static_cast<double>(std::max(base, cap))));
}

IntPair MovedRange(IntPair base, float step, double steps, IntPair cap) {
    return IntPair{MovedEnd(base.x, step, steps, cap.x), MovedEnd(base.y, step, steps, cap.y)};
}

} // namespace

GameParameter ParametersForLevel(const GameParameter& p, int levelNumber) {
    GameParameter out = p;
    const double steps = levelNumber > 1 ? static_cast<double>(levelNumber) - 1.0 : 0.0;
    out.FoodRate = MovedRate(p.FoodRate, p.FoodRatePerLevel, steps, p.FoodRateCap);
    out.EnemyRate = MovedRate(p.EnemyRate, p.EnemyRatePerLevel, steps, p.EnemyRateCap);
    out.ElevatePercentage =
        MovedRate(p.ElevatePercentage, p.ElevatePercentagePerLevel, steps, p.ElevatePercentageCap);
    out.ElevationHeightRange =
        MovedRange(p.ElevationHeightRange, p.ElevationHeightRangePerLevel, steps, p.ElevationHeightRangeCap);
    out.SegmentLengthRange =
        MovedRange(p.SegmentLengthRange, p.SegmentLengthRangePerLevel, steps, p.SegmentLengthRangeCap);
    return out;
}

} // namespace Game
