#pragma once
// Where the designer commands get their levels and tuning from. All of
// these need a running engine (they instantiate templates).

#include "game/common/GameParameter.h"
#include "game/designer/ContactGeometry.h"
#include "game/designer/LevelPlan.h"
#include "game/designer/PlayerRules.h"
#include "game/level/LevelAuthoring.h" // TemplateForLevelNumber

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Game {

// The tuning asset of a level template; null with `error` set when the
// template cannot be instantiated or has none.
[[nodiscard]] std::shared_ptr<GameParameter> ParametersOfTemplate(const std::string& templatePath,
                                                                  std::string& error);

// The character template the game builds each player from.
inline constexpr const char* kCharacterTemplate = "Prefabs/Player";

// The contact boxes of the character and of the food and bystander templates
// of a level template, measured as instantiated; nothing with `error` set
// when one cannot be built or has no box.
[[nodiscard]] std::optional<ContactGeometry> ContactOfTemplate(const std::string& templatePath,
                                                               std::string& error);

// The player's rules for `parameters` with the contact boxes of
// `templatePath` (ContactOfTemplate): what every check of a level uses.
// Without the boxes (reported in `error`) the rules have no contact model.
[[nodiscard]] PlayerRules PlayerRulesOfTemplate(const GameParameter& parameters,
                                                const std::string& templatePath,
                                                std::optional<int> laneChangeRows, std::string& error);

// A copy of `parameters` with one field set from "Name=value": the value is
// JSON ("0.5", "{\"x\": 3, \"y\": 8}"), and "3,8" stands for an integer pair.
// Returns false with `error` for an unknown field or a value that does not fit.
[[nodiscard]] bool SetParameter(GameParameter& parameters, std::string_view assignment, std::string& error);

// Seeds the shared random generator with `seed`, instantiates the level
// template, generates it as level `levelNumber` of the difficulty curve
// (with `parameters` instead of the template's own when given) and reads
// back the plan; the level is destroyed again. The same seed and template
// give the level `runner author --generate` dumps for level 1, and the game
// builds with --seed for the first level it generates.
[[nodiscard]] LevelPlanResult GenerateLevelPlan(std::uint64_t seed, const std::string& templatePath,
                                                const std::shared_ptr<GameParameter>& parameters,
                                                int levelNumber = 1);

} // namespace Game
