#pragma once
// Registers the game flow's types for data files: the Game::GameManager
// component and the Game::GameParameter data asset.

namespace Game {

void RegisterGameFlowTypes();

} // namespace Game
