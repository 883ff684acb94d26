// The game in a browser page: the page's canvas is the window, the browser
// calls one frame per display refresh, and the game runs the 60 Hz steps due
// by then. The event lines of headless runs go to the console.
//
// The page passes its options as arguments: those of the runner (--seed,
// --level, --level-text), and --hold-at STEP, which stops the game after that
// step until the page calls runner_release() (the browser test takes its
// screenshot there).

#include "app/GameEventLog.h"
#include "app/GameStart.h"
#include "app/RunnerOptions.h"
#include "app/SteppedFrame.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/StepClock.h"
#include "engine/platform/WindowHost.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Everything the frame callback needs; lives until the page is closed.
struct WebGame {
    std::unique_ptr<eng::WindowHost> host;
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<app::GameEventLog> events;
    eng::StepClock clock{1'000'000}; // microseconds
    double lastMs = 0;
    std::uint64_t holdAt = 0; // 0: never hold
};

WebGame* g_game = nullptr;

void RunFrame() {
    WebGame& game = *g_game;
    const double nowMs = emscripten_get_now();
    const double elapsedMs = nowMs - game.lastMs;
    game.lastMs = nowMs;
    if (game.engine->IsPaused()) { // the page went to the background
        game.clock.Reset();
        return;
    }
    int steps = game.clock.Advance(static_cast<std::uint64_t>(std::max(0.0, std::floor(elapsedMs * 1000.0))));
    if (game.holdAt > 0) {
        const std::uint64_t done = game.engine->FrameCount();
        steps = static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(steps),
                                                         game.holdAt > done ? game.holdAt - done : 0));
    }
    // No step due: the canvas keeps showing the last one.
    if (steps == 0) return;
    (void)app::RunSteppedFrame(*game.engine, *game.host, steps, {});
    game.host->PresentFrame();
}

// Takes --hold-at STEP out of `args`; false when its value is not a step number.
bool TakeHoldAt(std::vector<std::string>& args, std::uint64_t& holdAt) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--hold-at") continue;
        if (i + 1 >= args.size()) return false;
        const std::string& v = args[i + 1];
        const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), holdAt);
        if (ec != std::errc() || ptr != v.data() + v.size()) return false;
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        return true;
    }
    return true;
}

} // namespace

extern "C" {
// Lets a game held by --hold-at run on.
EMSCRIPTEN_KEEPALIVE void runner_release() {
    if (g_game) g_game->holdAt = 0;
}
// The game steps run so far.
EMSCRIPTEN_KEEPALIVE double runner_steps() {
    return g_game ? static_cast<double>(g_game->engine->FrameCount()) : 0.0;
}
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto* game = new WebGame();
    if (!TakeHoldAt(args, game->holdAt)) {
        std::fprintf(stderr, "runner: --hold-at needs a step number\n");
        return 2;
    }
    const app::ParseResult parsed = app::ParseRunnerOptions(args);
    if (!parsed.ok || parsed.help) {
        std::fprintf(stderr, "runner: %s\n",
                     parsed.ok ? "the page takes --seed, --level and --hold-at" : parsed.error.c_str());
        return 2;
    }
    const app::RunnerOptions& options = parsed.options;
    if (options.seed)
        eng::Random::Seed(*options.seed);
    else
        eng::Random::SeedFromEntropy();
    eng::Resources::SetRoot("/assets"); // the packaged data's folder

    std::string error;
    eng::WindowDesc desc;
    desc.title = "Bone Runner";
    // The page's style sizes the canvas to the screen; SDL follows it.
    desc.resizable = true;
    game->host = eng::WindowHost::Create(desc, &error);
    if (!game->host) {
        std::fprintf(stderr, "runner: no WebGL 2 (%s)\n", error.c_str());
        return 1;
    }
    game->engine = std::make_unique<eng::Engine>();
    game->host->PrepareFrame();
    game->events = std::make_unique<app::GameEventLog>(stdout);
    if (!app::StartGame(options, &error)) {
        std::fprintf(stderr, "runner: %s\n", error.c_str());
        return 1;
    }
    if (Game::GameManager* manager = app::FindGameManager())
        game->events->Attach(*manager, app::FindGameUI());

    g_game = game;
    game->lastMs = emscripten_get_now();
    // The browser calls RunFrame at its display rate; main returns to it here.
    emscripten_set_main_loop(RunFrame, 0, 1);
    return 0;
}
