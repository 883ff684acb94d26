/*
 * Works out from the tuning values what a step costs and how many rows lie between lane changes,
 * for the report and the win search. PlayerRulesFrom needs the forward step first, because the row
 * time and the lane-change time rest on it, and returns early when the character does not run.
 * Zero rows per lane change means no steering.
 */
#include "game/designer/PlayerRules.h"

#include "engine/core/Format.h"
#include "game/common/Constants.h"

#include <cmath>
#include <limits>
#include <sstream>

namespace Game {
namespace {

std::string Seconds(double seconds) {
    std::ostringstream out;
    out.precision(seconds < 10.0 ? 2 : 4);
    out << seconds << " s";
    return out.str();
}

} // namespace

std::int64_t PlayerRules::StepCost(std::int64_t rise) const {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t cost = 0;
    // On overflow the product is unusable, so the sign comes from the operands: unlike signs
    // saturate to the minimum, like signs to the maximum. A zero operand cannot overflow.
    if (__builtin_mul_overflow(boneSegmentPerBlock, rise, &cost))
        return (boneSegmentPerBlock < 0) != (rise < 0) ? kMin : kMax;
    return cost;
}

std::string PlayerRules::SteeringSummary() const {
    // Must come first: a character that does not run also has 0 rows per lane change and would be
    // described as merely unable to steer.
    if (notRunning) return *notRunning;
    if (rowsPerLaneChange == 0) return "the character cannot steer: it stays in its starting lane";
    if (laneChangeGiven)
        return eng::Format("a row takes {0}; the player moves at most one lane {1} (as asked for)",
                           Seconds(rowSeconds),
                           rowsPerLaneChange == 1 ? std::string("between two rows")
                                                  : eng::Format("every {0} rows", rowsPerLaneChange));
    std::string text =
        eng::Format("a row takes {0}; one lane change (a drag at {1} screen widths a second) takes {2}, "
                    "so the player moves at most one lane ",
                    Seconds(rowSeconds), DeliberateDragSpeed, Seconds(laneChangeSeconds));
    text += rowsPerLaneChange == 1 ? std::string("between two rows")
                                   : eng::Format("every {0} rows", rowsPerLaneChange);
    return text;
}

PlayerRules PlayerRulesFrom(const GameParameter& p, std::optional<int> laneChangeRows) {
    PlayerRules rules;
    rules.enemySegment = p.EnemySegment;
    rules.boneSegmentPerBlock = p.BoneSegmentPerBlock;
    rules.blockSize = p.BlockSize;

    const double step = ForwardStepPerFrame(p);
    const double blockSize = p.BlockSize;
    // The negated comparison also catches NaN, which would pass a plain step <= 0 test.
    if (!(step > 0.0) || !std::isfinite(step)) {
        rules.notRunning =
            eng::Format("the character does not run forward (RunSpeed {0} x PlayerAnimRunBaseSpeed {1} "
                        "is not a positive step), so no level can be finished",
                        p.RunSpeed, p.PlayerAnimRunBaseSpeed);
        rules.rowsPerLaneChange = 0;
        return rules;
    }
    rules.rowSeconds = blockSize / (step * PlayerRules::FramesPerSecond);
    rules.runAfterFinish = step * std::round(Constants::LevelEndDelay * PlayerRules::FramesPerSecond);

    const double reach = std::fabs(static_cast<double>(p.InputMultiplier));
    if (laneChangeRows) {
        rules.rowsPerLaneChange = *laneChangeRows;
        rules.laneChangeGiven = true;
        rules.laneChangeSeconds = rules.rowSeconds * *laneChangeRows;
    } else if (!(reach > 0.0) || !std::isfinite(reach) || !(rules.rowSeconds > 0.0) ||
               !std::isfinite(rules.rowSeconds)) {
        rules.rowsPerLaneChange = 0;
    } else {
        rules.laneChangeSeconds = (blockSize / reach) / PlayerRules::DeliberateDragSpeed;
        const double rows = std::ceil(rules.laneChangeSeconds / rules.rowSeconds);
        // Part of a row counts as a whole one, so 2.5 rows become 3, and a change that takes no
        // time still takes one row. Beyond a million rows the character counts as unable to steer,
        // which also keeps the cast within int.
        rules.rowsPerLaneChange = rows < 1.0 ? 1 : (rows > 1e6 ? 0 : static_cast<int>(rows));
    }
    return rules;
}

} // namespace Game
