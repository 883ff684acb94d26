#pragma once
// Findings on a level text: the places where the text is read differently
// from how it probably was meant. Each finding is worked out from the game's
// own reading (ReadLevelText and its steps), and where a finding says that a
// detail changes the level, the text is read a second time without that
// detail and the two results are compared.

#include "game/designer/LevelPlan.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game {

enum class FindingSeverity { Note, Warning, Error };

struct Finding {
    FindingSeverity severity = FindingSeverity::Warning;
    // File line and character column, both from 1.
    int line = 1;
    int column = 1;
    std::string message;
};

struct LevelTextCheck {
    // Empty when the text does not build a level (an error finding says why).
    std::optional<LevelPlan> plan;
    // By line, then column.
    std::vector<Finding> findings;

    [[nodiscard]] int CountOf(FindingSeverity severity) const;
};

[[nodiscard]] LevelTextCheck CheckLevelText(std::string_view text, float blockSize, int lanes);

// A character as a message names it: 'x', a space, a carriage return, U+00E9 'é'.
[[nodiscard]] std::string CharacterName(char32_t c);

} // namespace Game
