// One physics step of a level-sized scene: 200 static colliders (160 road
// pieces and 40 trigger pickups above them), 50 dynamic boxes thrown onto
// the road with the throw helper, and one kinematic trigger box moved by
// code along the road, as the runner is.
//
// Counters: Bullet's own allocations per step (through its allocator hook;
// near 0: its broadphase takes a tree node when a body falls asleep or
// wakes), trigger contacts begun per step, and the share of bodies awake.
// That the engine side of a steady step allocates nothing is checked by
// tests/engine/physics/SteadyStepAllocationTest.cpp. The "Resting" case drops the boxes instead and measures
// the scene once they have come to rest (the cost floor of a level nobody touches).

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ThrowOff.h"

#include <LinearMath/btAlignedAllocator.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

std::uint64_t g_bulletAllocations = 0;

void* CountingBulletAlloc(std::size_t size) {
    ++g_bulletAllocations;
    return std::malloc(size);
}
void BulletFree(void* p) {
    std::free(p);
}

constexpr float kStep = 1.0f / 60.0f;
constexpr float kBlock = 1.6f;
constexpr int kLanes = 4;
constexpr int kRoadRows = 40; // 4 x 40 = 160 road pieces
constexpr int kPickups = 40;  // static triggers above the road
constexpr int kThrownBoxes = 50;
constexpr float kRunnerSpeed = 8.0f;

struct Scene {
    std::vector<eng::SceneObject*> thrown;
    eng::SceneObject* runner = nullptr;
    int contacts = 0;
    eng::rx::Disposable subscription;

    Scene() {
        eng::Random::Seed(7);
        for (int row = 0; row < kRoadRows; ++row)
            for (int lane = 0; lane < kLanes; ++lane) {
                auto* piece = eng::SceneObject::Create("Road");
                piece->GetTransform().SetPosition({(lane - 1.5f) * kBlock, -0.5f, row * kBlock});
                piece->AddComponent<eng::BoxCollider>()->size = {kBlock, 1.0f, kBlock};
            }
        for (int i = 0; i < kPickups; ++i) {
            auto* food = eng::SceneObject::Create("Food");
            food->SetTag("Food");
            food->GetTransform().SetPosition(
                {((i % kLanes) - 1.5f) * kBlock, 0.5f, (i * 1.5f + 2.0f) * kBlock});
            auto* collider = food->AddComponent<eng::BoxCollider>();
            collider->size = {0.6f, 0.6f, 0.6f};
            collider->isTrigger = true;
        }
        for (int i = 0; i < kThrownBoxes; ++i) {
            auto* box = eng::SceneObject::Create("Thrown");
            box->AddComponent<eng::BoxCollider>()->size = {0.4f, 0.4f, 0.4f};
            box->GetComponent<eng::BoxCollider>()->bounciness = 0.3f;
            box->AddComponent<eng::RigidBody>();
            thrown.push_back(box);
        }
        runner = eng::SceneObject::Create("Runner");
        auto* trigger = runner->AddComponent<eng::BoxCollider>();
        trigger->size = {0.8f, 2.0f, 0.8f};
        trigger->isTrigger = true;
        runner->AddComponent<eng::RigidBody>()->isKinematic = true;
        subscription = trigger->TriggerBeginStream().Subscribe([this](eng::Collider*) { ++contacts; });
        ThrowAll(0.0f);
    }
    ~Scene() { subscription.Dispose(); }

    // Puts every box back above the road near `z` and throws it again
    // (or just drops it, for the resting case).
    void ThrowAll(float z, bool throwOff = true) {
        for (std::size_t i = 0; i < thrown.size(); ++i) {
            const float x = (static_cast<float>(i % 5) - 2.0f) * 0.8f;
            thrown[i]->GetTransform().SetPosition({x, 2.0f + static_cast<float>(i / 5) * 0.5f, z + 12.0f});
            auto* body = thrown[i]->GetComponent<eng::RigidBody>();
            if (throwOff)
                eng::ThrowOff(*body);
            else
                body->SetVelocity({0.0f, 0.0f, 0.0f});
        }
    }

    void MoveRunner(std::uint64_t step) {
        const float length = kRoadRows * kBlock;
        float z = static_cast<float>(step) * kStep * kRunnerSpeed;
        z -= length * static_cast<float>(static_cast<int>(z / length));
        runner->GetTransform().SetPosition({0.0f, 1.0f, z});
    }

    [[nodiscard]] int Awake() const {
        int awake = 0;
        for (auto* box : thrown)
            awake += box->GetComponent<eng::RigidBody>()->IsSleeping() ? 0 : 1;
        return awake;
    }
};

void RunPhysicsStep(benchmark::State& state, bool keepThrowing) {
    eng::Engine engine;
    Scene scene;
    auto& world = eng::PhysicsWorld::Get();
    std::uint64_t step = 0;
    // Two throw cycles (or a long rest) fill Bullet's pools before anything is counted.
    if (!keepThrowing) scene.ThrowAll(0.0f, false);
    for (int i = 0; i < (keepThrowing ? 400 : 900); ++i) {
        if (keepThrowing && step % 180 == 0) scene.ThrowAll(scene.runner->GetTransform().Position().z);
        scene.MoveRunner(step++);
        world.FixedStep(kStep);
    }
    btAlignedAllocSetCustom(&CountingBulletAlloc, &BulletFree);
    const std::uint64_t allocationsBefore = g_bulletAllocations;
    const int contactsBefore = scene.contacts;
    std::int64_t awake = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Rethrow every 3 s so that bodies keep flying, landing and tumbling.
        if (keepThrowing && step % 180 == 0) scene.ThrowAll(scene.runner->GetTransform().Position().z);
        scene.MoveRunner(step++);
        state.ResumeTiming();
        world.FixedStep(kStep);
        state.PauseTiming();
        awake += scene.Awake();
        state.ResumeTiming();
    }
    btAlignedAllocSetCustom(nullptr, nullptr);
    const auto steps = static_cast<double>(state.iterations());
    state.counters["bulletAllocs/step"] =
        static_cast<double>(g_bulletAllocations - allocationsBefore) / steps;
    state.counters["contacts/step"] = static_cast<double>(scene.contacts - contactsBefore) / steps;
    state.counters["awake"] = static_cast<double>(awake) / steps / kThrownBoxes;
    state.counters["colliders"] = static_cast<double>(world.ColliderCount());
}

void BM_PhysicsStep_Thrown(benchmark::State& state) {
    RunPhysicsStep(state, true);
}
void BM_PhysicsStep_Resting(benchmark::State& state) {
    RunPhysicsStep(state, false);
}

BENCHMARK(BM_PhysicsStep_Thrown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStep_Resting)->Unit(benchmark::kMicrosecond);

} // namespace
