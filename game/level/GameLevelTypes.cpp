/*
 * Makes the level component creatable from data under its registered name.
 */
#include "game/level/GameLevelTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/level/Level.h"

namespace Game {

void RegisterGameLevelTypes() {
    eng::TypeRegistry::RegisterComponent<Level>("Game::Level");
}

} // namespace Game
