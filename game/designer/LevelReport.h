#pragma once
// The plain-text report of `runner level check`: the findings as
// "FILE:LINE:COLUMN: warning: ..." lines, then a summary of the road and of
// whether (and how) the level can be won.

#include "game/designer/LevelTextCheck.h"
#include "game/designer/PlayerRules.h"
#include "game/designer/Winnability.h"

#include <iosfwd>
#include <string>

namespace Game {

void PrintFindings(const LevelTextCheck& check, const std::string& fileName, std::ostream& out);

// Rows, stretches with their heights and steps, food and bystanders.
void PrintRoadSummary(const LevelPlan& plan, const PlayerRules& rules, std::ostream& out);

// Whether the level can be won; the best run lane by row, its paying
// contacts with their margins, and the rows where leaving it loses.
void PrintWinnability(const LevelPlan& plan, const Winnability& result, std::ostream& out);

// Whether the level is won with no input at all, and how it ends.
void PrintNoInput(const LevelPlan& plan, const Winnability& noInput, std::ostream& out);

// "lane 2", counting lanes from 1 at the left edge as the text's columns do.
[[nodiscard]] std::string LaneName(int lane);

} // namespace Game
