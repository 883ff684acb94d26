/*
 * Binds two classes to the names data files use: the manager as a component, the parameters as an
 * asset.
 */
#include "game/flow/GameFlowTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/common/GameParameter.h"
#include "game/flow/GameManager.h"

namespace Game {

void RegisterGameFlowTypes() {
    eng::TypeRegistry::RegisterComponent<GameManager>("Game::GameManager");
    eng::TypeRegistry::RegisterDataAsset<GameParameter>("Game::GameParameter");
}

} // namespace Game
