/*
 * Binds seven UI component classes to the string names the type registry knows them by, in one
 * function that keeps no state.
 */
#include "game/ui/GameUiTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/ui/BonePop.h"
#include "game/ui/DragHint.h"
#include "game/ui/GameUI.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/SoundToggle.h"
#include "game/ui/UiParticles.h"
#include "game/ui/UiSpin.h"

namespace Game {

void RegisterGameUiTypes() {
    // Each name is a literal kept apart from the class, so renaming a class in C++ leaves its
    // registered name as it was.
    eng::TypeRegistry::RegisterComponent<GameUI>("Game::GameUI");
    eng::TypeRegistry::RegisterComponent<BonePop>("Game::BonePop");
    eng::TypeRegistry::RegisterComponent<DragHint>("Game::DragHint");
    eng::TypeRegistry::RegisterComponent<ProgressBar>("Game::ProgressBar");
    eng::TypeRegistry::RegisterComponent<SoundToggle>("Game::SoundToggle");
    eng::TypeRegistry::RegisterComponent<UiParticles>("Game::UiParticles");
    eng::TypeRegistry::RegisterComponent<UiSpin>("Game::UiSpin");
}

} // namespace Game
