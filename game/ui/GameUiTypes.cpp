#include "game/ui/GameUiTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/ui/GameUI.h"
#include "game/ui/UiParticles.h"

namespace Game {

void RegisterGameUiTypes()
{
    eng::TypeRegistry::RegisterComponent<GameUI>("Game::GameUI");
    eng::TypeRegistry::RegisterComponent<UiParticles>("Game::UiParticles");
}

} // namespace Game
