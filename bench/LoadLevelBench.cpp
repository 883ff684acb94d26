// Level changes: GameManager::LoadLevel of a generated 200-row level with the
// shipped templates and parameters. LoadLevel marks the previous player and
// level for destruction, instantiates the player and the level template and
// generates the road and about 190 objects. Goal: under 2 ms median, so that
// a level change never drops a frame.
//
//   BM_LoadLevel            LoadLevel alone, as the frame that changes level calls it
//   BM_LevelChangeFrame     that whole frame: LoadLevel, then the engine frame that
//                           destroys the previous level and steps physics with the new one
//   BM_SteadyFrame          a frame of the running level, for comparison

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "game/flow/GameFlowTypes.h"
#include "game/flow/GameManager.h"
#include "game/level/GameLevelTypes.h"
#include "game/level/Level.h"
#include "game/player/GamePlayerTypes.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr double kFrame = 1.0 / 60.0;
// Level number 1 on a count of 2 loads "Levels/Level1", the empty template, and generates it.
constexpr int kGeneratedLevel = 1;

class LevelScene {
public:
    LevelScene() {
        eng::RegisterRenderTypes();
        eng::RegisterPhysicsTypes();
        Game::RegisterGameFlowTypes();
        Game::RegisterGameLevelTypes();
        Game::RegisterGamePlayerTypes();
        eng::Random::Seed(7);
        eng::SceneObject* root = eng::SceneObject::Create("LevelRoot");
        manager = eng::SceneObject::Create("GameManager")->AddComponent<Game::GameManager>();
        manager->levelRoot = root;
        manager->playerTemplate = eng::TemplateRef("Prefabs/Player");
        manager->totalLevelCount = 2;
        manager->currentLevelNumber = kGeneratedLevel;
        // The first frame loads the level; a few more load every template once.
        for (int i = 0; i < 3; ++i) engine.RunFrame(kFrame);
        manager->LoadLevel(kGeneratedLevel);
        engine.RunFrame(kFrame);
    }

    [[nodiscard]] double ObjectCount() const {
        Game::Level* level = manager->currentLevel.Get();
        return level ? static_cast<double>(level->objectRoot->GetTransform().ChildCount()) : 0.0;
    }

    eng::Engine engine;
    Game::GameManager* manager = nullptr;
};

void BM_LoadLevel(benchmark::State& state) {
    LevelScene scene;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scene.manager->LoadLevel(kGeneratedLevel);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        scene.engine.RunFrame(kFrame); // destroys the previous level; not timed here
    }
    state.counters["objects"] = scene.ObjectCount();
}
BENCHMARK(BM_LoadLevel)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LevelChangeFrame(benchmark::State& state) {
    LevelScene scene;
    for (auto _ : state) {
        scene.manager->LoadLevel(kGeneratedLevel);
        scene.engine.RunFrame(kFrame);
    }
    state.counters["objects"] = scene.ObjectCount();
}
BENCHMARK(BM_LevelChangeFrame)->Unit(benchmark::kMillisecond);

void BM_SteadyFrame(benchmark::State& state) {
    LevelScene scene;
    for (auto _ : state) scene.engine.RunFrame(kFrame);
    state.counters["objects"] = scene.ObjectCount();
}
BENCHMARK(BM_SteadyFrame)->Unit(benchmark::kMillisecond);

} // namespace
