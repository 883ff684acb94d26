/*
 * Ties the player's component classes to the names that data files use for them.
 */
#include "game/player/GamePlayerTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/player/BezierBoneAdjuster.h"
#include "game/player/BodyCrashEffect.h"
#include "game/player/CharacterSpline.h"
#include "game/player/DebugLine.h"
#include "game/player/Player.h"
#include "game/player/PlayerFollower.h"

namespace Game {

void RegisterGamePlayerTypes() {
    // The string is the link to the data, so changing one means changing the files that use it,
    // while a class can be renamed in C++ if its string stays the same.
    eng::TypeRegistry::RegisterComponent<Player>("Game::Player");
    eng::TypeRegistry::RegisterComponent<CharacterSpline>("Game::CharacterSpline");
    eng::TypeRegistry::RegisterComponent<PlayerFollower>("Game::PlayerFollower");
    eng::TypeRegistry::RegisterComponent<BodyCrashEffect>("Game::BodyCrashEffect");
    eng::TypeRegistry::RegisterComponent<BezierBoneAdjuster>("Game::BezierBoneAdjuster");
    eng::TypeRegistry::RegisterComponent<DebugLine>("Game::DebugLine");
}

} // namespace Game
