#include "game/player/GamePlayerTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/player/Player.h"

namespace Game {

void RegisterGamePlayerTypes() { eng::TypeRegistry::RegisterComponent<Player>("Game::Player"); }

} // namespace Game
