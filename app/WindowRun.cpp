/*
 * Plays the game in a desktop window until it is asked to stop, and turns the outcome into the
 * exit status. RunWindow goes in a fixed order: random seed, window, engine, game, recording, then
 * the loop. There, measured time goes into the StepClock, the steps it returns go through
 * RunSteppedFrame, and the last one is presented. WatchFocus works beside the loop and meets it
 * only in the engine's paused flag. It holds a pointer to the local engine, so each return after
 * it is added first removes it.
 */
#include "app/WindowRun.h"

#include "app/DesignerLoop.h"
#include "app/DevOverlayHook.h"
#include "app/GameStart.h"
#include "app/SteppedFrame.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StepClock.h"
#include "engine/core/StopSignals.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/RecordingFile.h"
#include "engine/platform/Screen.h"
#include "engine/platform/WindowHost.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace app {
namespace {

// Pauses the engine while the window has no focus (the phone app in the background).
int SDLCALL WatchFocus(void* userdata, SDL_Event* event) {
    auto* engine = static_cast<eng::Engine*>(userdata);
    if (event->type != SDL_WINDOWEVENT) return 1;
    if (event->window.event == SDL_WINDOWEVENT_FOCUS_LOST || event->window.event == SDL_WINDOWEVENT_MINIMIZED)
        engine->SetPaused(true);
    else if (event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
             event->window.event == SDL_WINDOWEVENT_RESTORED)
        engine->SetPaused(false);
    // SDL ignores what an event watch returns, so this value holds no event back from the loop.
    return 1;
}

} // namespace

int RunWindow(const RunnerOptions& options) {
    if (options.seed)
        eng::Random::Seed(*options.seed);
    else
        eng::Random::SeedFromEntropy();
    // The loop tests for a quit request before its first pass, so one left from earlier in the
    // process would end the run at once.
    eng::Application::ClearQuit();

    std::string error;
    eng::WindowDesc desc;
    desc.title = "Bone Runner";
    // Without a given size WindowDesc's own defaults stand; the 1080 by 1920 of RunnerOptions is
    // not used here.
    if (options.sizeGiven) {
        desc.width = options.width;
        desc.height = options.height;
    }
    auto host = eng::WindowHost::Create(desc, &error);
    if (!host) {
        std::fprintf(stderr,
                     "runner: cannot open a window (%s). Is a display available? "
                     "`runner --headless` runs without one.\n",
                     error.c_str());
        return 1;
    }

    // Declared after the host and so destroyed before it.
    eng::Engine engine;
    SDL_AddEventWatch(WatchFocus, &engine);
    host->PrepareFrame();
    if (!StartGame(options, &error)) {
        SDL_DelEventWatch(WatchFocus, &engine);
        std::fprintf(stderr, "runner: %s\n", error.c_str());
        return 1;
    }

    eng::RecordingFile recording;
    if (!options.recordFile.empty() && !recording.Open(options.recordFile, error)) {
        SDL_DelEventWatch(WatchFocus, &engine);
        std::fprintf(stderr, "runner: cannot record: %s\n", error.c_str());
        return 1;
    }
    // After the window: SDL turns these signals into a quit event of its own.
    eng::InstallStopSignalHandlers();
    int status = 0;
    // Fixed game steps on the wall clock; each pass of the loop draws and
    // presents the last of the steps that fell due.
    DesignerLoop designerLoop(*FindGameManager(), DesignerLoopFiles{options.levelTextFile, ""});
    DevOverlayHook devOverlay(host->GetWindow().Handle(), designerLoop.TuningFile(), options.devOverlay);
    eng::StepClock clock(SDL_GetPerformanceFrequency());
    // Read after the window and the game are up, so that loading time does not fall due as game
    // steps.
    Uint64 last = SDL_GetPerformanceCounter();
    while (!eng::Application::QuitRequested() && !eng::StopSignalReceived()) {
        host->PrepareFrame();
        const Uint64 now = SDL_GetPerformanceCounter();
        const Uint64 elapsed = now - last;
        last = now;
        // `last` has already moved on, so time spent paused never reaches Advance and is not
        // caught up later. The sleep keeps the loop from spinning meanwhile.
        if (engine.IsPaused()) {
            clock.Reset();
            SDL_Delay(50);
            continue;
        }
        const int steps = clock.Advance(elapsed);
        if (steps == 0) {
            // Faster display than game: nothing new to draw until the next step.
            const double wait = static_cast<double>(clock.TicksToNextStep()) /
                                static_cast<double>(SDL_GetPerformanceFrequency());
            // With 5.7 ms left this sleeps 5 ms: the cast drops the fraction, and the next pass
            // measures again. The cap stays just under one step of 16.7 ms.
            SDL_Delay(static_cast<Uint32>(std::clamp(wait * 1000.0, 0.0, 16.0)));
            continue;
        }
        // The capture runs after each step, drawn or not: three steps due give three captures.
        // Without an open recording or an input system it reports success, so the frame goes on.
        const bool recorded = RunSteppedFrame(engine, *host, steps, [&] {
            if (!recording.IsOpen()) return true;
            auto* input = engine.FindSystem<eng::InputSystem>();
            return !input || recording.Capture(engine.FrameCount(), input->State(), eng::Screen::Size(),
                                               eng::Time::UnscaledNow(), error);
        });
        if (!recorded) {
            std::fprintf(stderr, "runner: the recording is lost: %s\n", error.c_str());
            status = 1;
            break;
        }
        designerLoop.Poll(static_cast<double>(now) / static_cast<double>(SDL_GetPerformanceFrequency()));
        if (eng::Input::GetKeyDown(eng::Key::R) && !devOverlay.TakesTyping()) designerLoop.RestartLevel();
        devOverlay.AfterFrame(true);
        host->PresentFrame();
    }
    SDL_DelEventWatch(WatchFocus, &engine);
    if (recording.IsOpen() && !recording.Close(error)) {
        std::fprintf(stderr, "runner: the recording is lost: %s\n", error.c_str());
        status = 1;
    }
    // A stop signal decides the exit status even when the recording has failed.
    if (eng::StopSignalReceived()) return eng::StopSignalExitStatus();
    return status;
}

} // namespace app
