#pragma once

namespace Game {

// Registers the component types of the game screens (Game::GameUI,
// Game::UiParticles) for templates and scenes.
void RegisterGameUiTypes();

} // namespace Game
