#include "app/HeadlessRun.h"

#include "app/AudioOut.h"
#include "app/BotInput.h"
#include "app/DesignerLoop.h"
#include "app/DevOverlayHook.h"
#include "app/FrameTimeStats.h"
#include "app/GameEventLog.h"
#include "app/GameStart.h"
#include "app/PendingScreen.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/StepClock.h"
#include "engine/core/StopSignals.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/input/RecordingFile.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/HeadlessScreen.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace app {
namespace {

// Without --frames or --seconds: one minute, or the script's length plus
// four seconds to see how it ends.
constexpr std::uint64_t kDefaultFrames = 3600;
constexpr std::uint64_t kScriptTailFrames = 240;

int Fail(const std::string& message) {
    std::fprintf(stderr, "runner: %s\n", message.c_str());
    return 1;
}

int FailUsage(const std::string& message) {
    std::fprintf(stderr, "runner: %s\n", message.c_str());
    return 2;
}

} // namespace

int RunHeadless(const RunnerOptions& options) {
    // The event log owns stdout; log lines stay on stderr.
    if (options.seed)
        eng::Random::Seed(*options.seed);
    else
        eng::Random::SeedFromEntropy();
    // Headless runs keep game time exact; real sound would run on the wall
    // clock. The sound is silent, or mixed in game time into --audio-out.
    std::optional<AudioOut> audioOut;
    if (options.audioOutFile.empty())
        eng::AudioSystem::SetBackendOptions({true, "headless run", ""});
    else
        audioOut.emplace(options.audioOutFile);
    eng::Application::ClearQuit();

    std::vector<eng::PointerEvent> script;
    if (!options.inputFile.empty()) {
        std::string why;
        auto text = eng::Resources::ReadAbsoluteFile(options.inputFile, eng::InputFileKind::InputScript, why);
        if (!text) return Fail("cannot read the input script " + why);
        auto parsed = eng::ParseInputScript(*text, options.inputFile);
        if (!parsed.ok) return Fail(parsed.error);
        script = std::move(parsed.events);
    }

    eng::Engine engine;
    // The recording starts with the first frame, not with the first sound.
    if (audioOut) (void)engine.GetOrCreateSystem<eng::AudioSystem>();
    const glm::ivec2 size{options.width, options.height};
    eng::Screen::SetSize(size.x, size.y);
    // A drawing run's screen is made while the game loads (PendingScreen).
    // Screenshots alone are drawn smoothed; --render draws as the window does.
    PendingScreen* pending = nullptr;
    if (options.render || !options.screenshots.empty()) {
        (void)engine.GetOrCreateSystem<eng::RenderSystem>();
        pending = &engine.GetOrCreateSystem<PendingScreen>();
        pending->Start(size, options.render ? 0 : 4, options.render);
    }

    GameEventLog events(stdout);
    std::string error;
    if (!StartGame(options, &error)) return Fail(error);
    // Screenshots alone draw only the frames saved: their screen is waited for now.
    eng::HeadlessScreen* screen = nullptr;
    if (pending && (!options.render || options.devOverlay)) {
        screen = pending->Ready();
        if (!screen) return Fail(pending->Error());
    }
    // A scene other than the game's (a sample) may have no game manager: no game events then.
    Game::GameManager* manager = FindGameManager();
    if (manager) events.Attach(*manager, FindGameUI());

    std::optional<DevOverlayHook> devOverlay;
    if (options.devOverlay) devOverlay.emplace(nullptr, TuningAssetFile(*manager), true);
    auto& input = engine.GetOrCreateSystem<eng::InputSystem>();
    if (options.botLanes)
        input.SetSource(std::make_shared<BotInput>(manager, *options.botLanes));
    else if (options.bot)
        input.SetSource(std::make_shared<BotInput>(manager));
    else if (!script.empty())
        input.SetSource(std::make_shared<eng::ScriptedInput>(script, size));

    // --frames and --seconds were checked to give 1 to kMaxFrameNumber frames.
    std::uint64_t frames = options.frames;
    if (frames == 0 && options.seconds > 0)
        frames = static_cast<std::uint64_t>(std::llround(options.seconds * 60.0));
    if (frames == 0) frames = script.empty() ? kDefaultFrames : script.back().frame + kScriptTailFrames;
    for (const auto& shot : options.screenshots)
        if (shot.frame > frames)
            return FailUsage("--screenshot-at " + std::to_string(shot.frame) + ":" + shot.file +
                             " is past the end of the run (" + std::to_string(frames) + " frames)");

    eng::RecordingFile recording;
    if (!options.recordFile.empty() && !recording.Open(options.recordFile, error))
        return Fail("cannot record: " + error);
    // From here a stop signal ends the run after its frame, files closed.
    eng::InstallStopSignalHandlers();
    int status = 0;
    auto wantsShot = [&](std::uint64_t frame) {
        return std::any_of(options.screenshots.begin(), options.screenshots.end(),
                           [frame](const eng::ScreenshotRequest& r) { return r.frame == frame; });
    };
    // One game step with its screenshots and recording; false ends the run.
    std::vector<double> frameSeconds;
    if (options.render)
        frameSeconds.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(frames, 1u << 20)));
    bool screenLost = false;
    auto runStep = [&] {
        // Without --render, draw only the frames that are saved: software rendering is slow.
        if (screen && !options.render) {
            if (wantsShot(engine.FrameCount() + 1)) {
                if (!screen->Attach(&error)) eng::Log::Error("screenshot output lost: " + error);
            } else if (auto* render = engine.FindSystem<eng::RenderSystem>()) {
                render->ClearOutput();
            }
        }
        const auto frameStart = std::chrono::steady_clock::now();
        const bool attachesScreen = options.render && !screen;
        engine.RunFrame(eng::StepClock::kStepSeconds);
        if (attachesScreen) {
            // Attached by the first frame's draw, or failed.
            screen = pending->Screen();
            if (!screen) {
                screenLost = true;
                return false;
            }
        }
        if (options.render) {
            screen->Finish(); // the frame's drawing included, as a window's swap waits for it
            // Waiting for the screen within the first frame is start-up, not drawing.
            const double attach = attachesScreen ? pending->AttachSeconds() : 0.0;
            frameSeconds.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count() -
                attach);
        }
        const std::uint64_t frame = engine.FrameCount();
        if (options.reportFirstFrame && frame == 1) {
            if (screen) screen->Finish();
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::fprintf(
                stderr, "first_frame_ns %lld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        }
        if (devOverlay) devOverlay->AfterFrame(wantsShot(frame));
        if (recording.IsOpen() &&
            !recording.Capture(frame, input.State(), size,
                               static_cast<double>(frame) * eng::StepClock::kStepSeconds, error)) {
            std::fprintf(stderr, "runner: the recording is lost: %s\n", error.c_str());
            status = 1;
            return false;
        }
        for (const auto& shot : options.screenshots) {
            if (shot.frame != frame || !screen) continue;
            if (!screen->SavePng(shot.file, &error)) {
                eng::Log::Error("screenshot failed: " + error);
                status = 1;
            }
        }
        return !events.OutputFailed();
    };
    // Presented frames come displayRate times a second of game time, one
    // clock tick each; the clock says how many game steps each one holds.
    eng::StepClock clock(static_cast<std::uint64_t>(options.displayRate));
    std::uint64_t stepsRun = 0;
    std::uint64_t presented = 0;
    auto running = [&] {
        return stepsRun < frames && !eng::Application::QuitRequested() && !eng::StopSignalReceived();
    };
    for (bool go = true; go && running();) {
        const int steps = clock.Advance(1);
        for (int i = 0; i < steps && go && running(); ++i, ++stepsRun)
            go = runStep();
        ++presented;
    }
    if (screenLost) return Fail(pending->Error());
    if (recording.IsOpen() && !recording.Close(error)) {
        std::fprintf(stderr, "runner: the recording is lost: %s\n", error.c_str());
        status = 1;
    }
    if (audioOut && !audioOut->Write(&error)) {
        eng::Log::Error(error);
        status = 1;
    }
    events.WriteSummary(engine.FrameCount(), presented,
                        options.render ? FrameTimeFieldsJson(SummariseFrameTimes(frameSeconds))
                                       : std::string());
    if (events.OutputFailed()) {
        std::fprintf(stderr, "runner: the event log could not be written to standard output: %s\n",
                     events.OutputError().c_str());
        status = 1;
    }
    if (eng::StopSignalReceived()) return eng::StopSignalExitStatus();
    return status;
}

} // namespace app
