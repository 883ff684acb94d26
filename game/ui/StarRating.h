#pragma once
// The stars a completed level earns on its complete screen: one for
// finishing, two when the segments kept at the end reach `twoStarShare` of
// the food the level held, three from `threeStarShare`.

namespace Game {

class Level;

inline constexpr int MaxStars = 3;

// 1 to 3. A level without food gives all three; shares that are not
// numbers earn nothing beyond the first star.
[[nodiscard]] int StarsEarned(int segmentsKept, int foodInLevel, float twoStarShare, float threeStarShare);

// The food objects (tagged "Food") under the level's object root.
[[nodiscard]] int CountFood(const Level& level);

} // namespace Game
