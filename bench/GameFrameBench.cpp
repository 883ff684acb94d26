// Frames of the real game (see GameScene.h): generated level 1 running,
// the character with long legs on the run-in, the bystanders idling.
//
//   BM_GameFrameHeadless   a logic frame with no render output (the whole
//                          frame loop: input, physics, updates, animation,
//                          tweens, UI layout). Goal: 0.1 ms, no allocation.
//   BM_LongLegsFrame/N     the headless frame with N segments per leg.
//   BM_GameFrameRendered   the same frame drawn at 720 x 1280 offscreen
//                          (Mesa's software renderer when headless), GPU
//                          work included (glFinish). Goal: 16.7 ms.
//
// Each timed iteration is one frame; the frame after the character is put
// back on the run-in is not timed (its camera jump is no steady frame).
// Counters: "medianMs" (the median frame, robust against a busy machine),
// "allocs/frame" (operator new calls of the frame), "cAllocs/frame"
// (malloc calls: the GL driver), draw calls and triangles per frame (means).
// Under `valgrind --tool=callgrind --collect-atstart=no` only the timed
// frames are profiled (instructions per frame: the total / iterations).

#include "bench/AllocationCounter.h"
#include "bench/FrameTimes.h"
#include "bench/GameScene.h"
#include "engine/render/GlFunctions.h"
#include "engine/render/RenderSystem.h"

#include <benchmark/benchmark.h>

#include <valgrind/callgrind.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Frames run before anything is measured, so that the start-up events
// (the level start, the ads loading) are over and every list has grown to
// its steady size: logic frames, then a few drawn ones (shaders compiled;
// software rendering is slow).
constexpr int kWarmUpFrames = 600;
constexpr int kWarmUpFramesDrawn = 20;

void RunUntimed(bench::GameScene& scene, bool render) {
    scene.KeepRunning();
    scene.engine.RunFrame(bench::GameScene::FrameTime);
    if (render) glFinish();
}

void MeasureGameFrames(benchmark::State& state, bench::GameScene& scene, bool render,
                       int segments = bench::GameScene::LongLegSegments) {
    if (!scene.Error().empty()) {
        state.SkipWithError(scene.Error().c_str());
        return;
    }
    scene.PrepareSteadyRun(segments);
    scene.SetDrawing(false);
    for (int i = 0; i < kWarmUpFrames; ++i)
        RunUntimed(scene, false);
    scene.SetDrawing(true);
    for (int i = 0; render && i < kWarmUpFramesDrawn; ++i)
        RunUntimed(scene, render);

    bench::FrameTimes times;
    bench::AllocationCounts allocations;
    // Sums over the timed frames.
    struct {
        double drawCalls = 0, shadowDrawCalls = 0, uiDrawCalls = 0, triangles = 0, meshInstances = 0,
               culledInstances = 0;
    } drawn;
    auto* renderSystem = scene.engine.FindSystem<eng::RenderSystem>();
    for (auto _ : state) {
        if (scene.KeepRunning()) RunUntimed(scene, render);
        const Clock::time_point start = Clock::now();
        {
            bench::AllocationScope counting;
            CALLGRIND_TOGGLE_COLLECT;
            scene.engine.RunFrame(bench::GameScene::FrameTime);
            CALLGRIND_TOGGLE_COLLECT;
            allocations += counting.Counted();
        }
        if (render) glFinish();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.Add(seconds);
        if (render && renderSystem) {
            const eng::FrameStats& stats = renderSystem->Stats();
            drawn.drawCalls += stats.drawCalls;
            drawn.shadowDrawCalls += stats.shadowDrawCalls;
            drawn.uiDrawCalls += stats.uiDrawCalls;
            drawn.triangles += stats.triangles;
            drawn.meshInstances += stats.meshInstances;
            drawn.culledInstances += stats.culledInstances;
        }
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["medianMs"] = times.MedianSeconds() * 1e3;
    if (bench::Counting()) {
        state.counters["allocs/frame"] = static_cast<double>(allocations.cxx) / frames;
        state.counters["cAllocs/frame"] = static_cast<double>(allocations.c) / frames;
    }
    state.counters["objects"] = scene.LevelObjectCount();
    if (renderSystem) {
        state.counters["renderers"] = renderSystem->RendererCount();
        if (render) {
            state.counters["drawCalls"] = drawn.drawCalls / frames;
            state.counters["shadowCalls"] = drawn.shadowDrawCalls / frames;
            state.counters["uiCalls"] = drawn.uiDrawCalls / frames;
            state.counters["triangles"] = drawn.triangles / frames;
            state.counters["instances"] = drawn.meshInstances / frames;
            state.counters["culled"] = drawn.culledInstances / frames;
        }
    }
}

void BM_GameFrameHeadless(benchmark::State& state) {
    bench::GameScene scene;
    MeasureGameFrames(state, scene, false);
}
BENCHMARK(BM_GameFrameHeadless)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_GameFrameRendered(benchmark::State& state) {
    bench::GameScene scene({720, 1280});
    MeasureGameFrames(state, scene, true);
}
BENCHMARK(BM_GameFrameRendered)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The headless frame with SEGMENTS segments per leg: what each segment
// adds. Goal: 640 segments under 0.1 ms.
void BM_LongLegsFrame(benchmark::State& state) {
    bench::GameScene scene;
    MeasureGameFrames(state, scene, false, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_LongLegsFrame)
    ->Arg(40)
    ->Arg(160)
    ->Arg(640)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5);

} // namespace
