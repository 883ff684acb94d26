// runner_author: builds level templates from level texts and dumps levels.
// See game/level/LevelAuthoring.h for the commands.

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/level/LevelAuthoring.h"
#include "game/startup/GameTypes.h"

int main(int argc, char** argv) {
    eng::Resources::SetRootFromExecutable(argc > 0 ? argv[0] : nullptr);
    // Only problems on stderr; the dump goes to stdout.
    eng::Log::SetMinimumEchoLevel(eng::LogLevel::Warning);
    Game::RegisterGameTypes();
    return Game::RunAuthorCommand(argc, argv);
}
