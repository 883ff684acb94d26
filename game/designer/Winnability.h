#pragma once
// Whether a level can be won, worked out exactly over every row and lane:
// a dynamic programme over (row, lane, rows left before the next lane change)
// that keeps, for each state, the most leg segments any run can have there.
// More segments never hurt (every cost only crashes a character with too
// few), so the best run through a state continues from its best count, and
// the level can be won exactly when some run survives every row.
//
// The character passes each row at a lane's centre or, until it is first
// steered, on the road's axis (x = 0) where it starts; there it meets what
// lies within its box's reach on both middle lanes (PlayerRules::contact).
//
// Objects the character may not touch are counted the safe way: food that
// stands at another height than the character runs at (food on the first
// row after a rise, food below a character that never steps down) counts as
// missed, and a bystander counts as hit wherever it stands on the road.
// Objects beside the road are never reached.
//
// Besides the best run, a backward pass finds for each state the fewest
// segments with which the level can still be won from there; the rows where
// stepping off the best run into another reachable lane can no longer win
// are reported as dangers.

#include "game/designer/LevelPlan.h"
#include "game/designer/PlayerRules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Game {

enum class PathEventKind { Food, MissedFood, Bystander, Step };

// In a run's lanes: on the road's axis, between the two middle lanes of an
// even lane count, where the character starts and stays until steered.
constexpr int kOnAxis = -1;

// One contact on a run, in the order it happens.
struct PathEvent {
    PathEventKind kind = PathEventKind::Food;
    int row = 0;
    int lane = 0;
    // Leg segments before and after the contact, and what it cost (0 for food).
    std::int64_t before = 0;
    std::int64_t cost = 0;
    std::int64_t after = 0;
    // Blocks climbed, for a step.
    std::int64_t rise = 0;
    bool crashed = false;

    [[nodiscard]] bool Pays() const {
        return kind == PathEventKind::Bystander || kind == PathEventKind::Step;
    }
    // Segments that could be missing and the contact would still be survived; negative when it crashes.
    [[nodiscard]] std::int64_t Margin() const { return before - cost - 1; }
};

// A lane next to the best run on some row that loses the level when taken.
struct LaneDanger {
    int lane = 0;
    // The contact in that lane crashes the character at once (otherwise the
    // level just cannot be won from there).
    bool crashesHere = false;
    // The fewest segments to enter the row in that lane with and still win.
    std::int64_t needed = 0;
};

struct DangerRow {
    int row = 0;
    // Segments the best run enters the row with.
    std::int64_t segments = 0;
    std::vector<LaneDanger> lanes;
};

// For a level that cannot be won: the row where the last run crashes, and
// per lane that a run can still reach there the most segments it has and
// what stops it.
struct DeadEndLane {
    int lane = 0;
    std::int64_t bestSegments = 0;
    PathEventKind stoppedBy = PathEventKind::Bystander;
    std::int64_t cost = 0;
};

struct Winnability {
    bool winnable = false;
    // Why nothing could be worked out, when the level is not winnable for a
    // reason outside the road (the character does not run, the road is too large).
    std::optional<std::string> notAnalysed;
    // The lane of the best run on each row (to the crash row when the level
    // cannot be won), and the contacts along it.
    std::vector<int> lanes;
    std::vector<PathEvent> events;
    std::int64_t finalSegments = 0;
    int foodEaten = 0;
    int foodMissed = 0;
    int bystandersHit = 0;
    int stepsClimbed = 0;
    int laneChanges = 0;
    // Over the paying contacts of the best run; empty when it pays nothing.
    std::optional<std::int64_t> tightestMargin;
    int tightestRow = 0;
    std::vector<DangerRow> dangers;
    // When not winnable.
    int deadRow = -1;
    std::vector<DeadEndLane> deadEnd;
};

[[nodiscard]] Winnability AnalyseWinnability(const LevelPlan& plan, const PlayerRules& rules);

// A level judged twice: the best run, and the run with no input at all (the
// character never steered, on the road's axis or in the middle lane).
struct LevelVerdict {
    Winnability best;
    Winnability noInput;

    // Won with no input at all.
    [[nodiscard]] bool PlaysItself() const { return noInput.winnable; }
};

[[nodiscard]] LevelVerdict JudgeLevel(const LevelPlan& plan, const PlayerRules& rules);

// The contacts of a run that takes lane `lanes[r]` on row r (as far as the
// list goes), stopping at a crash. For tests and for replaying a run.
[[nodiscard]] std::vector<PathEvent> SimulateRun(const LevelPlan& plan, const PlayerRules& rules,
                                                 const std::vector<int>& lanes);

// Where the character starts: the middle lane, or kOnAxis (between the two
// middle lanes) for an even lane count; it starts on the road's axis.
[[nodiscard]] std::vector<int> StartLanes(int laneCount);

} // namespace Game
