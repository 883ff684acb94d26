// Level changes in the real game scene (see GameScene.h):
// GameManager::LoadLevel of generated level 1 (200 rows) with the shipped
// templates and parameters. LoadLevel marks the previous player and level
// for destruction, instantiates the player and the level template and
// generates the road and about 190 objects. Goals: LoadLevel 0.5 ms median
// and the whole level-change frame 2 ms, so that a level change never drops
// a frame.
//
//   BM_LoadLevel          LoadLevel alone, as the frame that changes level calls it
//   BM_LevelChangeFrame   that whole frame: LoadLevel, then the engine frame that
//                         destroys the previous level and starts the new one
//
// Counter "medianMs": the median of the iterations; "allocs/load": operator
// new calls of one LoadLevel.

#include "bench/AllocationCounter.h"
#include "bench/FrameTimes.h"
#include "bench/GameScene.h"
#include "game/flow/GameManager.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

void BM_LoadLevel(benchmark::State& state) {
    bench::GameScene scene;
    if (!scene.Error().empty()) {
        state.SkipWithError(scene.Error().c_str());
        return;
    }
    bench::FrameTimes times(1 << 16);
    bench::AllocationCounts allocations;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        {
            bench::AllocationScope counting;
            scene.Manager().LoadLevel(bench::GameScene::GeneratedLevel);
            allocations += counting.Counted();
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.Add(seconds);
        // Destroys the previous level and starts the new one; not timed here.
        scene.engine.RunFrame(bench::GameScene::FrameTime);
    }
    state.counters["medianMs"] = times.MedianSeconds() * 1e3;
    state.counters["objects"] = scene.LevelObjectCount();
    if (bench::Counting())
        state.counters["allocs/load"] =
            static_cast<double>(allocations.cxx) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LoadLevel)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_LevelChangeFrame(benchmark::State& state) {
    bench::GameScene scene;
    if (!scene.Error().empty()) {
        state.SkipWithError(scene.Error().c_str());
        return;
    }
    bench::FrameTimes times(1 << 16);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        scene.Manager().LoadLevel(bench::GameScene::GeneratedLevel);
        scene.engine.RunFrame(bench::GameScene::FrameTime);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.Add(seconds);
    }
    state.counters["medianMs"] = times.MedianSeconds() * 1e3;
}
BENCHMARK(BM_LevelChangeFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
