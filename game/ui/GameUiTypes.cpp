#include "game/ui/GameUiTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/ui/GameUI.h"
#include "game/ui/UiParticles.h"
#include "game/ui/UiSpin.h"

namespace Game {

void RegisterGameUiTypes() {
    eng::TypeRegistry::RegisterComponent<GameUI>("Game::GameUI");
    eng::TypeRegistry::RegisterComponent<UiParticles>("Game::UiParticles");
    eng::TypeRegistry::RegisterComponent<UiSpin>("Game::UiSpin");
}

} // namespace Game
