#pragma once
// What level authoring builds on: a level text built into the empty level
// template, the template saved from it, the dump of what was built, and the
// template a level number plays. The `runner author` command
// (game/designer/AuthorCommand.h) is a thin command over these.

#include "engine/core/Fields.h"

#include <iosfwd>
#include <string>
#include <string_view>

namespace eng {
class SceneObject;
class Transform;
} // namespace eng

namespace Game {

class Level;

// Instantiates the empty level template `baseTemplate` under `parent`, gives
// its road root the road's scale from the level's parameters and builds the
// level text into it. On failure (reported in the log) nothing is left
// behind and null is returned.
Level* BuildLevelFromText(std::string_view text, const std::string& fileName, eng::Transform* parent,
                          const std::string& baseTemplate = "Prefabs/Level");

// One line per object under the level's road root, then its object root:
// "<kind> position <x> <y> <z> scale <x> <y> <z>".
void DumpLevel(const Level& level, std::ostream& out);

// The level as a level template named `name`, as the editor saves one: the
// level switched on and, when `textFile` lies in the assets folder, its
// text asset referenced.
[[nodiscard]] eng::Json AuthoredTemplate(Level& level, const std::string& name, const std::string& textFile);

// The template that level number `number` loads by the game scene's
// totalLevelCount (LevelTemplates.h: the number modulo the count, passing
// over a template that holds a road for a generated level). Needs a running
// engine: the templates are instantiated to see what they hold.
[[nodiscard]] std::string TemplateForLevelNumber(int number);

} // namespace Game
