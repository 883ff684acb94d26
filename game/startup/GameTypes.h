#pragma once
// Registers every component and data-asset type the game's data files may
// name: the engine's, then the game's. Call once before loading anything.

namespace Game {

void RegisterGameTypes();

} // namespace Game
