#pragma once
// A level as the designer tools see it: the road's stretches, and every
// object as a cell (row, lane) with the height it stands at. A plan is made
// from what the game itself builds (the level text reading, or a generated
// level in the scene), so the tools judge exactly what the player meets.

#include "game/level/LevelText.h"
#include "game/level/RoadSegment.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game {

class Level;

struct PlanObject {
    LevelObjectKind kind = LevelObjectKind::Food;
    int row = 0;
    // 0 is the leftmost lane; a lane at or past the lane count is beside the road.
    int lane = 0;
    // Height of the object's base in blocks (food floats 0.1 above it).
    int height = 0;
};

struct LevelPlan {
    int lanes = 0;
    // Rows that can carry objects: the lines of a text, the length of a generated level.
    int rows = 0;
    // The level is complete once the player has run this many rows.
    int totalDistance = 0;
    std::vector<RoadSegment> segments;
    // In the order the game creates them.
    std::vector<PlanObject> objects;
    // For a level text: the file line (1-based) of row 0; 0 for a generated level.
    int firstLine = 0;

    [[nodiscard]] bool FromText() const { return firstLine > 0; }
    [[nodiscard]] bool OnRoad(const PlanObject& object) const { return object.lane < lanes; }
    // Where the finish line stands: the end of the last stretch.
    [[nodiscard]] int FinishRow() const { return segments.empty() ? 0 : segments.back().EndDistance; }
    // Height of the road surface under `row`; past the last stretch the run-out keeps its height.
    [[nodiscard]] int RoadHeightAt(int row) const;
    // Index of the stretch holding `row`, or the last one past the end.
    [[nodiscard]] std::size_t SegmentIndexAt(int row) const;
    // "line 12" for a level text, "row 11" for a generated level.
    [[nodiscard]] std::string RowName(int row) const;
    // The same for a range of rows, both included.
    [[nodiscard]] std::string RowRangeName(int first, int last) const;
};

// The height the character runs at on each row, on a run that climbs every
// step: it starts at 0 and rises at each step to a higher stretch, but never
// steps down, so it is the highest stretch reached so far.
[[nodiscard]] std::vector<int> CharacterHeights(const LevelPlan& plan);

struct LevelPlanResult {
    std::optional<LevelPlan> plan;
    // Why there is no plan; `errorLine` is the file line (1-based) it is about, 0 for the whole text.
    std::string error;
    int errorLine = 0;
};

// Reads a level text with the game's reading (ReadLevelText) for a road of
// `lanes` lanes and blocks of `blockSize`, and turns the placed objects back
// into cells.
[[nodiscard]] LevelPlanResult PlanFromText(std::string_view text, float blockSize, int lanes);

// The plan of a level built in the scene (a generated one): its Segments and
// the objects under its object root.
[[nodiscard]] LevelPlanResult PlanFromLevel(const Level& level);

} // namespace Game
