#pragma once
// The level authoring command (`runner author ...`):
//
//   author LEVEL.txt -o assets/Levels/LevelN.json [--dump]
//       builds the level text into an empty level and saves it as a level template
//   author --dump LEVEL.txt
//       prints what the text builds, one object a line, in creation order:
//       its kind (road, step, finish, person, food), local position and local scale
//   author --generate [--seed S] [--template Levels/LevelK] --dump
//       the same for a generated level: by default the template that level
//       number 1 uses (by the totalLevelCount of the game scene), with the
//       shipped parameters
//
// Options: --base PATH names the empty level template to author into
// (default "Prefabs/Level"); --assets DIR sets the assets folder.
//
// RunAuthorCommand runs its own engine, so it is called with no engine
// running, after the component and data-asset types are registered (the
// app does both at start). argv[0] is the command's name and is skipped.
// Returns 0 on success, 1 when the level could not be built or written,
// 2 for a usage error.

#include <iosfwd>
#include <string>
#include <string_view>

namespace eng {
class SceneObject;
class Transform;
} // namespace eng

namespace Game {

class Level;

int RunAuthorCommand(int argc, char** argv);

// Instantiates the empty level template `baseTemplate` under `parent`, gives
// its road root the road's scale from the level's parameters and builds the
// level text into it. On failure (reported in the log) nothing is left
// behind and null is returned.
Level* BuildLevelFromText(std::string_view text, const std::string& fileName, eng::Transform* parent,
                          const std::string& baseTemplate = "Prefabs/Level");

// One line per object under the level's road root, then its object root:
// "<kind> position <x> <y> <z> scale <x> <y> <z>".
void DumpLevel(const Level& level, std::ostream& out);

// The template that level number `number` loads by the game scene's
// totalLevelCount (LevelTemplates.h: the number modulo the count, passing
// over a template that holds a road for a generated level). Needs a running
// engine: the templates are instantiated to see what they hold.
[[nodiscard]] std::string TemplateForLevelNumber(int number);

} // namespace Game
