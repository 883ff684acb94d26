#pragma once
// Registers the player's component types (Game::Player) for data files.

namespace Game {

void RegisterGamePlayerTypes();

} // namespace Game
