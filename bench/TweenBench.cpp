// Stepping tweens: the cost of one tween phase for many running tweens.

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Float tweens through a getter and setter (glows, fades), looping forever.
void BM_StepFloatTweens(benchmark::State& state) {
    eng::Engine engine;
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<float> values(count, 0.0f);
    for (float& v : values) {
        auto tween = eng::TweenFloat([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 0.5f);
        tween->SetLoops(-1, eng::LoopType::Yoyo).SetEase(eng::Ease::OutBack);
    }
    eng::TweenSystem& system = eng::TweenSystem::Get();
    for (auto _ : state) {
        system.StepTweens(1.0f / 60, 1.0f / 60);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StepFloatTweens)->Arg(100)->Arg(1000);

// Scale tweens and shakes on scene objects (every step writes a transform).
void BM_StepTransformTweens(benchmark::State& state) {
    eng::Engine engine;
    const auto count = state.range(0);
    for (std::int64_t i = 0; i < count; ++i) {
        auto* object = eng::SceneObject::Create("Piece");
        eng::TweenScale(object->GetTransform(), eng::Vec3(2.0f), 0.5f)->SetLoops(-1, eng::LoopType::Yoyo);
        eng::ShakePosition(object->GetTransform(), 0.5f, 1.0f, 8)->SetLoops(-1);
    }
    eng::TweenSystem& system = eng::TweenSystem::Get();
    for (auto _ : state)
        system.StepTweens(1.0f / 60, 1.0f / 60);
    state.SetItemsProcessed(state.iterations() * count * 2);
}
BENCHMARK(BM_StepTransformTweens)->Arg(100);

} // namespace
