#pragma once
// Constants shared by the game's parts.

namespace Game::Constants {

inline constexpr int BlockStep = 2;

} // namespace Game::Constants
