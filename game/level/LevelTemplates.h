#pragma once
// Which level template a level number plays. The templates are
// "Levels/Level0" to "Levels/Level{count - 1}", and level N loads the one of
// N modulo count. Level 0 is the hand-made level: built from its text and
// saved with its road and objects. Every other level is generated onto an
// empty template; when the modulo rule lands a generated level (1 or more)
// on a template that already holds a road (level count, 2 x count, ... come
// back to Level0), that template is passed over for the next one in order,
// so that no generated road is ever laid over an authored one.

#include <string>

namespace eng {
class SceneObject;
class Transform;
} // namespace eng

namespace Game {

class Level;

// "Levels/Level{index}".
[[nodiscard]] std::string LevelTemplatePath(int index);

struct LevelTemplateInstance {
    eng::SceneObject* root = nullptr;
    Level* level = nullptr;
    std::string path;
};

// Instantiates the template level `number` plays (of `count` templates)
// under `parent`. Throws eng::EngineError when `count` is below 1, when a
// template has no Game::Level (nothing is left behind then), or when every
// template holds a road and `number` is a generated level.
[[nodiscard]] LevelTemplateInstance InstantiateLevelTemplate(int number, int count, eng::Transform* parent);

} // namespace Game
