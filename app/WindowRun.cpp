#include "app/WindowRun.h"

#include "app/GameStart.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StopSignals.h"
#include "engine/core/Time.h"
#include "engine/input/RecordingFile.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/platform/WindowHost.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace app {
namespace {

// A frame longer than this (a breakpoint, a stall) counts as this long.
constexpr double kMaxFrameTime = 0.1;

// Pauses the engine while the window has no focus (the phone app in the background).
int SDLCALL WatchFocus(void* userdata, SDL_Event* event) {
    auto* engine = static_cast<eng::Engine*>(userdata);
    if (event->type != SDL_WINDOWEVENT) return 1;
    if (event->window.event == SDL_WINDOWEVENT_FOCUS_LOST || event->window.event == SDL_WINDOWEVENT_MINIMIZED)
        engine->SetPaused(true);
    else if (event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED || event->window.event == SDL_WINDOWEVENT_RESTORED)
        engine->SetPaused(false);
    return 1;
}

} // namespace

int RunWindow(const RunnerOptions& options) {
    if (options.seed)
        eng::Random::Seed(*options.seed);
    else
        eng::Random::SeedFromEntropy();
    eng::Application::ClearQuit();

    std::string error;
    eng::WindowDesc desc;
    desc.title = "Bone Runner";
    if (options.sizeGiven) {
        desc.width = options.width;
        desc.height = options.height;
    }
    auto host = eng::WindowHost::Create(desc, &error);
    if (!host) {
        std::fprintf(stderr, "runner: cannot open a window (%s). Is a display available? "
                             "`runner --headless` runs without one.\n", error.c_str());
        return 1;
    }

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
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    while (!eng::Application::QuitRequested() && !eng::StopSignalReceived()) {
        host->PrepareFrame();
        const Uint64 now = SDL_GetPerformanceCounter();
        double dt = static_cast<double>(now - last) / frequency;
        last = now;
        if (engine.IsPaused()) {
            SDL_Delay(50);
            continue;
        }
        dt = std::clamp(dt, 0.0, kMaxFrameTime);
        engine.RunFrame(dt);
        if (recording.IsOpen())
            if (auto* input = engine.FindSystem<eng::InputSystem>())
                if (!recording.Capture(engine.FrameCount(), input->State(), eng::Screen::Size(),
                                       eng::Time::UnscaledNow(), error)) {
                    std::fprintf(stderr, "runner: the recording is lost: %s\n", error.c_str());
                    status = 1;
                    break;
                }
        host->PresentFrame();
        if (!host->GetWindow().VsyncActive()) {
            // No vsync: hold the target frame rate ourselves.
            const int fps = std::max(1, eng::Application::TargetFrameRate() > 0 ? eng::Application::TargetFrameRate() : 60);
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
            const double wait = 1.0 / fps - spent;
            if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
    }
    SDL_DelEventWatch(WatchFocus, &engine);
    if (recording.IsOpen() && !recording.Close(error)) {
        std::fprintf(stderr, "runner: the recording is lost: %s\n", error.c_str());
        status = 1;
    }
    if (eng::StopSignalReceived()) return eng::StopSignalExitStatus();
    return status;
}

} // namespace app
