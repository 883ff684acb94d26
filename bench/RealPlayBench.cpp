// Frames of real play: the game's bot plays generated levels from level 1
// on (steering, eating, bumping bystanders, finishing and changing levels),
// as `runner --headless --bot` does.
//
//   BM_RealPlayHeadless   logic frames without render output. Goals: median
//                         0.05 ms, p99 0.1 ms, no allocation in a frame that
//                         changes no level; the level-change frame 2 ms.
//   BM_RealPlayRendered   every frame drawn at 720 x 1280 offscreen the way
//                         the window draws (no multisampling), GPU work
//                         included (glFinish). Goals: median 16.7 ms and at
//                         most 2.5 times the render floor (RenderFloor.h),
//                         measured in the same run.
//   BM_RealPlayPasses     the rendered frames with each pass waiting for the
//                         GPU before and after it: the median time of each
//                         pass ("shadowMs", "clearMs", "skyMs",
//                         "opaqueMs", "shadowedMs", "particlesMs", "uiMs";
//                         the waits add to the frame).
//
// Counters: "medianMs", "p90Ms", "p99Ms", "maxMs" of the frames that change
// no level; "over0.1ms" (share of those over 0.1 ms); "changeMs" (the
// slowest level-change frame) and "changes"; "allocs/frame" (operator new
// calls per frame that changes no level); "floorMs" and "xFloor" (rendered).

#include "bench/AllocationCounter.h"
#include "bench/FrameTimes.h"
#include "bench/GameScene.h"
#include "bench/RenderFloor.h"
#include "engine/render/GlFunctions.h"
#include "engine/render/RenderSystem.h"
#include "game/flow/GameManager.h"
#include "game/level/Level.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Untimed frames first: the start-up events (the ads loading) pass and the
// lists grow to their size; a few drawn ones compile the driver's shaders.
constexpr int kWarmUpFrames = 120;
constexpr int kFloorFrames = 60;

enum class Drawn { No, Yes, PassByPass };

// The counter of each eng::RenderPass.
constexpr std::array<const char*, static_cast<int>(eng::RenderPass::Count)> kPassCounters = {
    "shadowMs", "clearMs", "skyMs", "opaqueMs", "shadowedMs", "particlesMs", "uiMs"};

void PlayFrames(benchmark::State& state, bench::GameScene& scene, Drawn drawn) {
    const bool render = drawn != Drawn::No;
    if (!scene.Error().empty()) {
        state.SkipWithError(scene.Error().c_str());
        return;
    }
    bench::RenderFloor floor;
    if (render) {
        std::string error;
        if (!floor.Init(720, 1280, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    scene.PlayWithBot();
    for (int i = 0; i < kWarmUpFrames; ++i) {
        scene.engine.RunFrame(bench::GameScene::FrameTime);
        if (render) glFinish();
    }

    auto* renderSystem = scene.engine.FindSystem<eng::RenderSystem>();
    const bool timePasses = drawn == Drawn::PassByPass && renderSystem != nullptr;
    if (timePasses) renderSystem->SetPassTiming(true);
    std::array<bench::FrameTimes, kPassCounters.size()> passes;
    for (bench::FrameTimes& pass : passes)
        pass = bench::FrameTimes(4096);

    bench::FrameTimes steady;
    bench::FrameTimes changes(1024);
    bench::AllocationCounts allocations;
    Game::GameManager& manager = scene.Manager();
    for (auto _ : state) {
        const Game::Level* before = manager.currentLevel.Get();
        const std::size_t traceMark = bench::TraceMark();
        const Clock::time_point start = Clock::now();
        bench::AllocationCounts counted;
        {
            bench::AllocationScope counting;
            scene.engine.RunFrame(bench::GameScene::FrameTime);
            counted = counting.Counted();
        }
        if (render) glFinish();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (manager.currentLevel.Get() != before) {
            changes.Add(seconds);
            bench::DropTraceSince(traceMark);
        } else {
            steady.Add(seconds);
            allocations += counted;
            for (std::size_t i = 0; timePasses && i < passes.size(); ++i)
                passes[i].Add(renderSystem->Stats().passMs[i] * 1e-3);
        }
    }
    state.counters["medianMs"] = steady.MedianSeconds() * 1e3;
    state.counters["p90Ms"] = steady.QuantileSeconds(0.9) * 1e3;
    state.counters["p99Ms"] = steady.QuantileSeconds(0.99) * 1e3;
    state.counters["maxMs"] = steady.MaxSeconds() * 1e3;
    state.counters["over0.1ms"] = steady.ShareAbove(1e-4);
    state.counters["changes"] = static_cast<double>(changes.Count());
    state.counters["changeMs"] = changes.MaxSeconds() * 1e3;
    state.counters["levels"] = manager.currentLevelNumber;
    if (bench::Counting() && steady.Count() > 0)
        state.counters["allocs/frame"] =
            static_cast<double>(allocations.cxx) / static_cast<double>(steady.Count());
    for (std::size_t i = 0; timePasses && i < passes.size(); ++i)
        state.counters[kPassCounters[i]] = passes[i].MedianSeconds() * 1e3;
    if (timePasses) renderSystem->SetPassTiming(false);
    if (render) {
        const double floorMs = floor.MedianMs(kFloorFrames);
        state.counters["floorMs"] = floorMs;
        state.counters["xFloor"] = floorMs > 0.0 ? steady.MedianSeconds() * 1e3 / floorMs : 0.0;
    }
}

void BM_RealPlayHeadless(benchmark::State& state) {
    bench::GameScene scene;
    PlayFrames(state, scene, Drawn::No);
}
// Two and a half minutes of play: several levels, each with its change.
BENCHMARK(BM_RealPlayHeadless)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(9000);

void BM_RealPlayRendered(benchmark::State& state) {
    bench::GameScene scene({720, 1280});
    PlayFrames(state, scene, Drawn::Yes);
}
// Six seconds of play drawn: the legs grow, bystanders are hit.
BENCHMARK(BM_RealPlayRendered)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(360);

void BM_RealPlayPasses(benchmark::State& state) {
    bench::GameScene scene({720, 1280});
    PlayFrames(state, scene, Drawn::PassByPass);
}
// The same six seconds.
BENCHMARK(BM_RealPlayPasses)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(360);

} // namespace
