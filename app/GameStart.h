#pragma once
// Brings the game up inside a running engine: the start-up hook, the game
// scene, and the command line's level choices.

#include "app/RunnerOptions.h"

#include <string>

namespace Game {
class GameManager;
class GameUI;
} // namespace Game

namespace app {

// The game scene every run plays.
inline constexpr const char* kGameScene = "Scenes/Game";

// Registers the data types (once per process), runs CoreServices::Initialize,
// loads the game scene (or the --scene one), then applies --level-text and
// --level. A scene without a game manager (a sample) is opened as it is,
// unless an option needs the game. False with `error` when it cannot start.
[[nodiscard]] bool StartGame(const RunnerOptions& options, std::string* error);

// Authors the level text `text` (read from `file`) into a template held in
// memory as "Levels/Level0", the template level 0 plays from then on.
// False with `error` when the text does not build (the old template stays).
[[nodiscard]] bool UseLevelText(const std::string& file, const std::string& text, std::string* error);

// The scene's game manager and screens (null when absent).
[[nodiscard]] Game::GameManager* FindGameManager();
[[nodiscard]] Game::GameUI* FindGameUI();

} // namespace app
