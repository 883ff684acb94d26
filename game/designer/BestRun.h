#pragma once
// The best run of a level as a player follows it: the sideways position to
// pass each row at, and where along the road it may change lanes.

#include "game/designer/ContactGeometry.h"
#include "game/designer/LevelPlan.h"
#include "game/designer/PlayerRules.h"
#include "game/designer/Winnability.h"

#include <optional>
#include <vector>

namespace eng {
class SceneObject;
} // namespace eng

namespace Game {

class Level;

struct RunPlan {
    // World x on each row of the best run (to the crash row when the level cannot be won).
    std::vector<float> rowX;
    float blockSize = 1.0f;
    // With its contact box's centre past row r's z plus this, the character
    // has left row r's objects and not yet reached row r + 1's: the middle
    // of the gap between their contact windows.
    float switchOffset = 0.5f;

    // The row whose position the character should hold, with its contact box's centre at `z`.
    [[nodiscard]] int RowAt(float z) const;
};

// World x of the character on each row of a run.
[[nodiscard]] std::vector<float> LanePositions(const LevelPlan& plan, const std::vector<int>& lanes,
                                               float blockSize);

[[nodiscard]] RunPlan MakeRunPlan(const LevelPlan& plan, const Winnability& run, float blockSize,
                                  const std::optional<ContactGeometry>& contact);

// The contact geometry of a running level: the character's box and the
// boxes of its first food and bystander (a kind the level lacks takes the
// other's). Nothing when the level has neither or a box is missing.
[[nodiscard]] std::optional<ContactGeometry> ContactGeometryOf(const Level& level,
                                                               const eng::SceneObject& character);

// Plans a level built in the scene from its objects, tuning and contact boxes.
[[nodiscard]] RunPlan PlanRunOf(const Level& level, const eng::SceneObject& character);

// A run through a level built in the scene that takes the given lanes
// (kOnAxis for the road's axis), with the level's contact boxes.
[[nodiscard]] RunPlan FollowLanesOf(const Level& level, const eng::SceneObject& character,
                                    const std::vector<int>& lanes);

} // namespace Game
