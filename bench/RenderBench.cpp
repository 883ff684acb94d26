// A frame of the runner's size at 720 x 1280 on the offscreen context
// (Mesa's software renderer when headless): 1000 boxes of five materials,
// shadows, a particle burst and 50 UI elements (25 images, 25 texts).
// Reports time per frame (GPU work included: each frame ends with
// glFinish), draw calls, triangles, and heap allocations made on the main
// thread during a steady frame (see AllocationCounter.h): operator new calls
// ("engineAllocs/frame") and malloc calls, mostly the GL driver's
// ("driverAllocs/frame").

#include "bench/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/HeadlessScreen.h"
#include "engine/render/Camera.h"
#include "engine/render/GlFunctions.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "samples/SkinnedQuad.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

void BuildScene(int boxes, int uiElements) {
    auto* camera = eng::SceneObject::Create("Camera");
    camera->GetTransform().SetPosition({0, 9, -8});
    camera->GetTransform().SetEulerAngles({35, 0, 0});
    camera->AddComponent<eng::Camera>();
    auto* sun = eng::SceneObject::Create("Sun");
    sun->GetTransform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<eng::Light>();

    static std::shared_ptr<eng::Material> materials[5];
    const eng::Color colors[5] = {
        {1, 0.8f, 0.15f}, {1, 0.36f, 0.55f}, {0.2f, 0.8f, 0.95f}, {1, 0.5f, 0.15f}, {0.55f, 0.35f, 1}};
    for (int i = 0; i < 5; ++i) {
        materials[i] = std::make_shared<eng::Material>();
        materials[i]->baseColor = colors[i];
    }
    auto* road = eng::SceneObject::Create("Road");
    road->GetTransform().SetLocalPosition({0, -0.5f, 20});
    road->GetTransform().SetLocalScale({12, 1, 60});
    road->AddComponent<eng::MeshRenderer>();
    // 25 across, 40 deep: all of them within the view.
    for (int i = 0; i < boxes; ++i) {
        auto* box = eng::SceneObject::Create("Box");
        box->GetTransform().SetLocalPosition(
            {-6.0f + static_cast<float>(i % 25) * 0.5f, 0.2f, static_cast<float>(i / 25) * 0.9f});
        box->GetTransform().SetLocalScale({0.3f, 0.4f, 0.3f});
        box->AddComponent<eng::MeshRenderer>()->material = materials[i % 5];
    }
    auto* burst = eng::SceneObject::Create("Burst");
    burst->GetTransform().SetLocalPosition({0, 1, 5});
    auto* particles = burst->AddComponent<eng::ParticleSystem>();
    particles->settings.looping = true;
    particles->settings.rateOverTime = 100;
    particles->settings.bursts.push_back({0, 40});
    particles->playOnEnable = true;
    particles->OnCreate();
    particles->Play();

    auto* canvasObject = eng::SceneObject::Create("Canvas");
    canvasObject->AddComponent<eng::Canvas>();
    auto* scaler = canvasObject->AddComponent<eng::CanvasScaler>();
    scaler->uiScaleMode = eng::UiScaleMode::ScaleWithScreenSize;
    for (int i = 0; i < uiElements; ++i) {
        auto* element = eng::SceneObject::Create("Element", &canvasObject->GetTransform());
        auto* rect = element->AddComponent<eng::RectTransform>();
        rect->anchoredPosition = {-400.0f + static_cast<float>(i % 5) * 200.0f,
                                  700.0f - static_cast<float>(i / 5) * 150.0f};
        rect->sizeDelta = {180, 120};
        if (i % 2 == 0) {
            element->AddComponent<eng::UiImage>()->color = eng::Color(0, 0, 0, 0.3f);
        } else {
            auto* text = element->AddComponent<eng::UiText>();
            text->text = "Score " + std::to_string(i);
            text->fontSize = 40;
            text->outline = true;
        }
    }
}

// state.range(0): 1 with shadows, 0 without.
void BM_Frame1000BoxesAnd50UiElements(benchmark::State& state) {
    eng::Engine engine;
    std::string error;
    auto screen = eng::HeadlessScreen::Create({720, 1280}, 0, &error);
    if (screen == nullptr || !screen->Attach(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    BuildScene(1000, 50);
    for (eng::SceneObject* sun = engine.FindObject("Sun"); sun != nullptr; sun = nullptr) {
        sun->GetComponent<eng::Light>()->shadows = state.range(0) != 0;
    }
    // Warm up: shaders compiled, lists grown to their steady size.
    for (int i = 0; i < 30; ++i)
        engine.RunFrame(1.0 / 60.0);
    glFinish();

    bench::AllocationCounts allocations;
    for (auto _ : state) {
        {
            bench::AllocationScope counting;
            engine.RunFrame(1.0 / 60.0);
            allocations += counting.Counted();
        }
        glFinish();
    }
    const eng::FrameStats& stats = engine.GetOrCreateSystem<eng::RenderSystem>().Stats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["shadowCalls"] = stats.shadowDrawCalls;
    state.counters["uiCalls"] = stats.uiDrawCalls;
    state.counters["triangles"] = stats.triangles;
    state.counters["instances"] = stats.meshInstances;
    state.counters["particles"] = stats.particles;
    if (bench::Counting()) {
        const auto frames = static_cast<double>(state.iterations());
        state.counters["engineAllocs/frame"] = static_cast<double>(allocations.cxx) / frames;
        state.counters["driverAllocs/frame"] = static_cast<double>(allocations.c) / frames;
    }
}
BENCHMARK(BM_Frame1000BoxesAnd50UiElements)
    ->ArgName("shadows")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The same boxes drawn one call each, the cost instancing saves: every box
// gets its own material, so no two share a batch.
void BM_Frame1000BoxesOneCallEach(benchmark::State& state) {
    eng::Engine engine;
    std::string error;
    auto screen = eng::HeadlessScreen::Create({720, 1280}, 0, &error);
    if (screen == nullptr || !screen->Attach(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    BuildScene(1000, 50);
    std::vector<std::shared_ptr<eng::Material>> own;
    for (const auto& root : engine.Roots()) {
        if (auto* r = root->GetComponent<eng::MeshRenderer>(); r != nullptr && root->Name() == "Box") {
            auto m = std::make_shared<eng::Material>(*r->material);
            r->material = m;
            own.push_back(m);
        }
    }
    for (int i = 0; i < 30; ++i)
        engine.RunFrame(1.0 / 60.0);
    glFinish();
    for (auto _ : state) {
        engine.RunFrame(1.0 / 60.0);
        glFinish();
    }
    state.counters["drawCalls"] = engine.GetOrCreateSystem<eng::RenderSystem>().Stats().drawCalls;
}
BENCHMARK(BM_Frame1000BoxesOneCallEach)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The boxes scene with state.range(0) skinned strips (the sample's quad of
// 13 rows, two bones, the upper one bent) standing in front of it, shadows
// on: what each skinned mesh adds (its own draw call and palette in both
// passes, its bounds from its bones), and that a steady frame still does
// not allocate.
void BM_FrameWithSkinnedStrips(benchmark::State& state) {
    eng::Engine engine;
    std::string error;
    auto screen = eng::HeadlessScreen::Create({720, 1280}, 0, &error);
    if (screen == nullptr || !screen->Attach(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    BuildScene(1000, 50);
    const auto mesh = eng::SkinnedMesh::Create(Samples::MakeSkinnedQuadData(13, 0.4f, 1.0f),
                                               eng::WeightSums::Refuse, &error);
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto* strip = eng::SceneObject::Create("Strip");
        strip->GetTransform().SetLocalPosition(
            {-5.0f + static_cast<float>(i % 16) * 0.65f, 0.5f, -2.0f + static_cast<float>(i / 16)});
        auto* lower = eng::SceneObject::Create("Lower", &strip->GetTransform());
        auto* upper = eng::SceneObject::Create("Upper", &lower->GetTransform());
        upper->GetTransform().SetLocalPosition({0, 0.5f, 0});
        upper->GetTransform().SetLocalEulerAngles({0, 0, 40});
        auto* renderer = strip->AddComponent<eng::SkinnedMeshRenderer>();
        renderer->SetSharedMesh(mesh);
        renderer->bones = {lower, upper};
    }
    for (int i = 0; i < 30; ++i)
        engine.RunFrame(1.0 / 60.0);
    glFinish();

    bench::AllocationCounts allocations;
    for (auto _ : state) {
        {
            bench::AllocationScope counting;
            engine.RunFrame(1.0 / 60.0);
            allocations += counting.Counted();
        }
        glFinish();
    }
    const eng::FrameStats& stats = engine.GetOrCreateSystem<eng::RenderSystem>().Stats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["shadowCalls"] = stats.shadowDrawCalls;
    if (bench::Counting()) {
        state.counters["engineAllocs/frame"] =
            static_cast<double>(allocations.cxx) / static_cast<double>(state.iterations());
    }
}
BENCHMARK(BM_FrameWithSkinnedStrips)
    ->ArgName("strips")
    ->Arg(0)
    ->Arg(1)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// The same scene with no render output (a logic-only headless run): the
// frame's own cost and its allocations, none expected.
void BM_FrameWithoutRenderOutput(benchmark::State& state) {
    eng::Engine engine;
    BuildScene(1000, 50);
    for (int i = 0; i < 30; ++i)
        engine.RunFrame(1.0 / 60.0);
    bench::AllocationCounts allocations;
    for (auto _ : state) {
        bench::AllocationScope counting;
        engine.RunFrame(1.0 / 60.0);
        allocations += counting.Counted();
    }
    if (bench::Counting()) {
        state.counters["allocs/frame"] =
            static_cast<double>(allocations.Total()) / static_cast<double>(state.iterations());
    }
}
BENCHMARK(BM_FrameWithoutRenderOutput)->Unit(benchmark::kMicrosecond);

} // namespace
