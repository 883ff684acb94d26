#pragma once
// What the player pays and how fast it can change lanes, from the tuning data.
//
// Costs, as the player reacts to contacts: food adds one leg segment; a
// bystander costs EnemySegment segments and crashes the character when it
// has EnemySegment segments or fewer; a step to a stretch higher than the
// character's height costs BoneSegmentPerBlock per block of rise and crashes
// it when it has that many or fewer. The character starts with 0 segments.
//
// Steering model. The character runs RunSpeed x PlayerAnimRunBaseSpeed world
// units a frame at 60 frames a second, so one row (BlockSize long) takes
// BlockSize / (that x 60) seconds: 0.67 s with the defaults. Steering puts the
// character where the finger is, InputMultiplier world units per screen
// width, with no smoothing, so the game itself sets no speed limit. The
// tools assume a player who moves one lane at a time with a deliberate drag
// of DeliberateDragSpeed screen widths a second (one lane is BlockSize /
// InputMultiplier screen widths: 0.107 with the defaults, 0.21 s), between
// two rows, and passes a row at a lane's centre, or on the road's axis
// where it starts (see Winnability.h; what it meets there comes from the
// measured contact boxes, `contact`). A lane change takes
// ceil(change time / row time) rows, and at least one.

#include "game/common/GameParameter.h"
#include "game/designer/ContactGeometry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Game {

struct PlayerRules {
    // Screen widths per second of a drag the player can steer with reliably.
    static constexpr double DeliberateDragSpeed = 0.5;
    static constexpr double FramesPerSecond = 60.0;

    std::int64_t enemySegment = 3;
    std::int64_t boneSegmentPerBlock = 5;
    // Rows from one lane change to the next; 0 when the character cannot steer at all.
    int rowsPerLaneChange = 1;
    // Why the character never reaches the end of a level, or nothing when it runs.
    std::optional<std::string> notRunning;
    // For the report: seconds a row takes, and seconds one lane change takes.
    double rowSeconds = 0.0;
    double laneChangeSeconds = 0.0;
    // The rows per lane change were given, not worked out from the tuning.
    bool laneChangeGiven = false;
    // Lane width in world units, and the measured contact boxes; without
    // them a place meets the objects of the cells it overlaps.
    double blockSize = 1.0;
    std::optional<ContactGeometry> contact;
    // World units the character runs on after completing a level, until the
    // level ends and it stops (the game's end delay at the forward step).
    double runAfterFinish = 0.0;

    // Segments a step of `rise` blocks costs (saturating, as the player computes it).
    [[nodiscard]] std::int64_t StepCost(std::int64_t rise) const;
    // One line saying how lane changes are modelled.
    [[nodiscard]] std::string SteeringSummary() const;
};

// The rules for these tuning values; `laneChangeRows` replaces the steering
// model's rows per lane change when given (0 = no steering).
[[nodiscard]] PlayerRules PlayerRulesFrom(const GameParameter& parameters,
                                          std::optional<int> laneChangeRows = {});

} // namespace Game
