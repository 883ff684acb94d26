#pragma once
// Constants shared by the game's parts.

namespace Game::Constants {

inline constexpr int BlockStep = 2;

// Seconds of game time between a level's completion and its end: the
// character runs on for these frames and still meets what it reaches.
inline constexpr double LevelEndDelay = 0.05;

} // namespace Game::Constants
