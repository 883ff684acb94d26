#pragma once
// Plays a level text, or a generated level by its seed and number, through
// the real game for `runner level check --verify`: a child runner runs it
// headless, the bot taking the given lanes and recording its input; a second
// child replays that recording as an input script, and its run is the one
// reported. A run with no lanes is played with no input. Each run stops being
// read at the first level end or crash.

#include "game/designer/LevelPlay.h"

namespace app {

[[nodiscard]] Game::PlayedRun PlayLevelInGame(const Game::PlayRequest& request);

} // namespace app
