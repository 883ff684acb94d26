// How the level's length shows in its costs, in the real game scene (see
// GameScene.h). Goal: building a level and changing to one grow linearly
// with its rows (10,000 rows at most about 4 times 2,500), and a frame on a
// long level costs what is near the character and the camera, not the
// whole level.
//
//   BM_LevelTextBuild/ROWS   BuildLevelFromText of a text of ROWS lines (a
//                            bystander or food on most lines, a height
//                            change every 10 lines), then its destruction
//   BM_LevelChange/ROWS      GameManager::LoadLevel of generated level 1
//                            made ROWS rows long, and the frame after it
//                            (the previous level destroyed, the new one
//                            started)
//   BM_LongLevelFrame/ROWS   a steady frame of the run-in of that level (the
//                            character meets nothing; the level's objects idle)
//
// Counters: "medianMs" (or "medianUs"), and "perRowUs": the median over the rows.

#include "bench/FrameTimes.h"
#include "bench/GameScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "game/flow/GameManager.h"
#include "game/level/Level.h"
#include "game/level/LevelAuthoring.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A playable text of `rows` lines: objects in varying lanes, steps up and down.
std::string LevelText(int rows) {
    std::string text;
    text.reserve(static_cast<std::size_t>(rows) * 5);
    for (int i = 0; i < rows - 1; ++i) {
        if (i % 10 == 9) {
            text += (i / 10) % 2 ? "-1\n" : "1\n";
            continue;
        }
        std::string line = "....";
        line[static_cast<std::size_t>(i % 4)] = i % 3 == 0 ? 'T' : 'H';
        text += line + "\n";
    }
    return text + "0\n";
}

// Makes generated level 1 `rows` long: the same template with another totalDistance.
bool LengthenGeneratedLevel(int rows) {
    const std::string path = "Levels/Level" + std::to_string(bench::GameScene::GeneratedLevel);
    eng::Resources::Unload(path);
    auto shipped = eng::Resources::Load<eng::Template>(path);
    if (!shipped) return false;
    auto longer = std::make_shared<eng::Template>(*shipped);
    longer->plan.reset(); // made from the edited root
    for (auto& component : longer->root["components"])
        if (component.value("type", "") == "Game::Level") component["totalDistance"] = rows;
    eng::Resources::Put(path, longer);
    return true;
}

void BM_LevelTextBuild(benchmark::State& state) {
    bench::GameScene scene;
    if (!scene.Error().empty()) {
        state.SkipWithError(scene.Error().c_str());
        return;
    }
    const int rows = static_cast<int>(state.range(0));
    const std::string text = LevelText(rows);
    bench::FrameTimes times(1 << 12);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        Game::Level* level = Game::BuildLevelFromText(text, "bench.txt", nullptr);
        if (!level) {
            state.SkipWithError("the level text was refused");
            return;
        }
        eng::Engine::DestroyImmediate(&level->Object());
        scene.engine.ReleaseDestroyed();
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        times.Add(seconds);
    }
    const double median = times.MedianSeconds();
    state.counters["medianMs"] = median * 1e3;
    state.counters["perRowUs"] = median * 1e6 / rows;
}
BENCHMARK(BM_LevelTextBuild)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

void BM_LevelChange(benchmark::State& state) {
    bench::GameScene scene;
    const int rows = static_cast<int>(state.range(0));
    if (!scene.Error().empty() || !LengthenGeneratedLevel(rows)) {
        state.SkipWithError(scene.Error().empty() ? "no level template" : scene.Error().c_str());
        return;
    }
    bench::FrameTimes times(1 << 12);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        scene.Manager().LoadLevel(bench::GameScene::GeneratedLevel);
        scene.engine.RunFrame(bench::GameScene::FrameTime);
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        times.Add(seconds);
    }
    const double median = times.MedianSeconds();
    state.counters["medianMs"] = median * 1e3;
    state.counters["perRowUs"] = median * 1e6 / rows;
    state.counters["objects"] = scene.LevelObjectCount();
}
BENCHMARK(BM_LevelChange)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

void BM_LongLevelFrame(benchmark::State& state) {
    bench::GameScene scene;
    const int rows = static_cast<int>(state.range(0));
    if (!scene.Error().empty() || !LengthenGeneratedLevel(rows)) {
        state.SkipWithError(scene.Error().empty() ? "no level template" : scene.Error().c_str());
        return;
    }
    scene.Manager().LoadLevel(bench::GameScene::GeneratedLevel);
    for (int i = 0; i < 3; ++i)
        scene.engine.RunFrame(bench::GameScene::FrameTime);
    scene.PrepareSteadyRun();
    bench::FrameTimes times;
    for (auto _ : state) {
        const bool moved = scene.KeepRunning();
        const Clock::time_point start = Clock::now();
        scene.engine.RunFrame(bench::GameScene::FrameTime);
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        if (!moved) times.Add(seconds);
    }
    state.counters["medianUs"] = times.MedianSeconds() * 1e6;
    state.counters["objects"] = scene.LevelObjectCount();
}
BENCHMARK(BM_LongLevelFrame)
    ->Arg(200)
    ->Arg(2500)
    ->Arg(8000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5);

} // namespace
