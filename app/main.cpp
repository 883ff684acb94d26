// The runner: plays the game in a window or headless, and runs the
// designer commands (author, level).

#include "app/HeadlessRun.h"
#include "app/LevelPlayer.h"
#include "app/RunnerOptions.h"
#include "app/WindowRun.h"
#include "engine/core/Resources.h"
#include "game/designer/LevelCommand.h"
#include "game/level/LevelAuthoring.h"
#include "game/startup/GameTypes.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    eng::Resources::SetRootFromExecutable(argc > 0 ? argv[0] : nullptr);
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "author") {
        Game::RegisterGameTypes();
        return Game::RunAuthorCommand(argc - 1, argv + 1);
    }
    if (command == "level") {
        Game::RegisterGameTypes();
        return Game::RunLevelCommand(argc - 1, argv + 1, app::PlayLevelInGame);
    }

    std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::ParseRunnerOptions(args);
    if (parsed.help) {
        std::fputs(app::RunnerUsage(), stdout);
        return 0;
    }
    if (!parsed.ok) {
        std::fprintf(stderr, "runner: %s\n%s", parsed.error.c_str(), app::RunnerUsage());
        return 2;
    }
    return parsed.options.headless ? app::RunHeadless(parsed.options) : app::RunWindow(parsed.options);
}
