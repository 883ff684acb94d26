#pragma once

namespace Game {

// Registers the component types of the game screens (Game::GameUI,
// Game::UiParticles, Game::UiSpin) for templates and scenes.
void RegisterGameUiTypes();

} // namespace Game
