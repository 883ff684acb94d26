#pragma once
// Registers the level's component types (Game::Level) for data files.

namespace Game {

void RegisterGameLevelTypes();

} // namespace Game
