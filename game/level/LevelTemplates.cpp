/*
 * Maps a level number to a template path and builds that template under a parent, trying up to
 * count templates in cyclic order until one suits the level.
 */
#include "game/level/LevelTemplates.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineError.h"
#include "engine/core/Format.h"
#include "engine/core/Template.h"
#include "game/level/Level.h"

namespace Game {

std::string LevelTemplatePath(int index) {
    return eng::Format("Levels/Level{0}", index);
}

LevelTemplateInstance InstantiateLevelTemplate(int number, int count, eng::Transform* parent) {
    if (count < 1)
        throw eng::EngineError(eng::Format("totalLevelCount is {0}; it must be at least 1", count));
    // With count 5, level 7 starts at Level2; level 10 starts at Level0 and, if that holds a road,
    // goes on to Level1.
    const int first = number % count;
    for (int tried = 0; tried < count; ++tried) {
        LevelTemplateInstance instance;
        instance.path = LevelTemplatePath((first + tried) % count);
        instance.root = eng::Instantiate(instance.path, parent);
        instance.level = instance.root->GetComponent<Level>();
        if (!instance.level) {
            eng::Engine::DestroyImmediate(instance.root);
            throw eng::EngineError("the level template \"" + instance.path + "\" has no Game::Level");
        }
        // Levels below 1 take the first template as it is. A rejected one is destroyed before the
        // next is built.
        if (number < 1 || !instance.level->HoldsAuthoredContent()) return instance;
        eng::Engine::DestroyImmediate(instance.root);
    }
    throw eng::EngineError(eng::Format(
        "level {0} cannot be generated: every one of the {1} level templates already holds a road", number,
        count));
}

} // namespace Game
