// The game in a browser page: the page's canvas is the window, the browser
// calls one frame per display refresh, and the game runs the 60 Hz steps due
// by then. The event lines of headless runs go to the console.
//
// The page passes its options as arguments: those of the runner (--seed,
// --level, --level-text), and --hold-at STEP, which stops the game after that
// step until the page calls runner_release() (the browser test takes its
// screenshot there).
//
// --frames N measures the frame time (scripts/bench-web.sh): one game step
// per display frame, each drawn, until N steps have run; each frame's work
// (the step and its drawing, waited for as `runner --headless --render`
// waits) and the time between display frames are timed, and the summary line
// gives their median, p90, p99 and maximum ("frame_ms_*" and "raf_ms_*"), and
// "issue_ms_median", the frame's work before the wait. --bot (with --frames
// only) lets the game's bot play, as in headless runs.

#include "app/BotInput.h"
#include "app/FrameTimeStats.h"
#include "app/GameEventLog.h"
#include "app/GameStart.h"
#include "app/RunnerOptions.h"
#include "app/SteppedFrame.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/StepClock.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/WindowHost.h"

#include <GLES3/gl3.h>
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
    // --frames: the steps to measure (0: play on the clock), and the times
    // of those run so far, in seconds.
    std::uint64_t measuredFrames = 0;
    std::shared_ptr<app::BotInput> bot;
    std::vector<double> frameSeconds; // the step, its drawing and the wait for it
    std::vector<double> issueSeconds; // the same before the wait: the step and its draw calls
    std::vector<double> rafSeconds;   // between the browser's frame callbacks (requestAnimationFrame)
};

WebGame* g_game = nullptr;

// The browser hands the draw calls to its GPU side and returns; reading a
// pixel back waits until they are drawn. (WebGL's finish() does not wait.)
void WaitForDrawing() {
    std::uint8_t pixel[4];
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

// One measured display frame of --frames: one step, drawn and timed; the
// summary line after the last one, and the page's loop ends there.
void RunMeasuredFrame(WebGame& game, double sinceLastFrameMs) {
    const double startMs = emscripten_get_now();
    if (!game.frameSeconds.empty()) game.rafSeconds.push_back(sinceLastFrameMs / 1e3);
    game.host->PrepareFrame();
    // PrepareFrame gives input back to the window; the bot plays instead.
    if (game.bot) game.engine->GetOrCreateSystem<eng::InputSystem>().SetSource(game.bot);
    game.engine->RunFrame(eng::StepClock::kStepSeconds);
    game.host->PresentFrame();
    const double issuedMs = emscripten_get_now();
    WaitForDrawing();
    const double endMs = emscripten_get_now();
    game.issueSeconds.push_back((issuedMs - startMs) / 1e3);
    game.frameSeconds.push_back((endMs - startMs) / 1e3);
    if (game.engine->FrameCount() < game.measuredFrames) return;

    char issued[64];
    std::snprintf(issued, sizeof issued, ",\"issue_ms_median\":%.3f",
                  app::SummariseFrameTimes(game.issueSeconds).medianMs);
    game.events->WriteSummary(game.engine->FrameCount(), game.frameSeconds.size(),
                              app::FrameTimeFieldsJson(app::SummariseFrameTimes(game.frameSeconds)) + "," +
                                  app::FrameTimeFieldsJson(app::SummariseFrameTimes(game.rafSeconds), "raf") +
                                  issued);
    emscripten_cancel_main_loop();
}

void RunFrame() {
    WebGame& game = *g_game;
    const double nowMs = emscripten_get_now();
    const double elapsedMs = nowMs - game.lastMs;
    game.lastMs = nowMs;
    if (game.engine->IsPaused()) { // the page went to the background
        game.clock.Reset();
        return;
    }
    if (game.measuredFrames > 0) {
        RunMeasuredFrame(game, elapsedMs);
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
                     parsed.ok ? "the page takes --seed, --level, --hold-at, --frames and --bot"
                               : parsed.error.c_str());
        return 2;
    }
    const app::RunnerOptions& options = parsed.options;
    if (options.bot && options.frames == 0) {
        std::fprintf(stderr, "runner: the page's --bot plays the measured run of --frames\n");
        return 2;
    }
    if (game->holdAt > 0 && options.frames > 0) {
        std::fprintf(stderr, "runner: --hold-at and --frames do not go together\n");
        return 2;
    }
    game->measuredFrames = options.frames;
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
    Game::GameManager* manager = app::FindGameManager();
    if (manager) game->events->Attach(*manager, app::FindGameUI());
    if (options.bot) game->bot = std::make_shared<app::BotInput>(manager);
    const auto measured = static_cast<std::size_t>(std::min<std::uint64_t>(options.frames, 1u << 20));
    game->frameSeconds.reserve(measured);
    game->issueSeconds.reserve(measured);
    game->rafSeconds.reserve(measured);

    g_game = game;
    game->lastMs = emscripten_get_now();
    // The browser calls RunFrame at its display rate; main returns to it here.
    emscripten_set_main_loop(RunFrame, 0, 1);
    return 0;
}
