/*
 * Ties three component classes to the type names data files use, so changing a string here breaks
 * files that carry it.
 */
#include "game/level/GameLevelArtTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/level/BoundingBox.h"
#include "game/level/Person.h"
#include "game/level/Segment.h"

namespace Game {

void RegisterGameLevelArtTypes() {
    eng::TypeRegistry::RegisterComponent<Person>("Game::Person");
    eng::TypeRegistry::RegisterComponent<Segment>("Game::Segment");
    eng::TypeRegistry::RegisterComponent<BoundingBox>("Game::BoundingBox");
}

} // namespace Game
