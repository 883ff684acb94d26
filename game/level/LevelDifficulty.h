#pragma once
// The difficulty curve of generated levels: the generation values of the
// tuning as they stand on a given level number (the *PerLevel and *Cap
// fields of GameParameter).

#include "game/common/GameParameter.h"

namespace Game {

// A copy of `parameters` with FoodRate, EnemyRate, ElevatePercentage,
// ElevationHeightRange and SegmentLengthRange moved to level `levelNumber`:
// each is `levelNumber - 1` steps on from its own value (none for level 1 and
// below), kept between that value and its cap. Everything else is copied.
[[nodiscard]] GameParameter ParametersForLevel(const GameParameter& parameters, int levelNumber);

} // namespace Game
