// The runner: plays the game in a window or headless, and runs the
// designer commands (author, level). The one front door of them all.

#include "app/HeadlessRun.h"
#include "app/LevelPlayer.h"
#include "app/RunnerOptions.h"
#include "app/WindowRun.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/StandardOutput.h"
#include "game/designer/AuthorCommand.h"
#include "game/designer/LevelCommand.h"
#include "game/startup/GameTypes.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

namespace {

int Run(int argc, char** argv) {
    eng::Resources::SetRootFromExecutable(argc > 0 ? argv[0] : nullptr);
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "author" || command == "level") {
        // Only problems on stderr; reports and dumps go to stdout.
        eng::Log::SetMinimumEchoLevel(eng::LogLevel::Warning);
        Game::RegisterGameTypes();
        return command == "author" ? Game::RunAuthorCommand(argc - 1, argv + 1)
                                   : Game::RunLevelCommand(argc - 1, argv + 1, app::PlayLevelInGame);
    }

    std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::ParseRunnerOptions(args);
    if (parsed.version) {
        std::printf("%s\n", app::RunnerVersion());
        return 0;
    }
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

} // namespace

int main(int argc, char** argv) {
    int status = 1;
    // Anything that escapes a command is reported, never an abort.
    try {
        status = Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("runner: out of memory\n", stderr);
        status = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "runner: %s\n", e.what());
        status = 1;
    } catch (...) {
        std::fputs("runner: stopped by an unknown error\n", stderr);
        status = 1;
    }
    return eng::FinishStandardOutput(status);
}
