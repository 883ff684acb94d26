#pragma once
// Registers the component types of the objects on the road and of the leg
// pieces (Game::Person, Game::Segment, Game::BoundingBox) for data files.

namespace Game {

void RegisterGameLevelArtTypes();

} // namespace Game
