// A steady physics step allocates nothing: contacts beginning and ending,
// events delivered to components and streams, moving and sleeping bodies,
// static pieces, a body swinging on a joint. Counts operator new (replaced below for this executable) and
// Bullet's allocator.

#include "PhysicsTestKit.h"

#include "engine/physics/HingeJoint.h"

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace {
bool g_counting = false;
std::size_t g_allocations = 0;

void* CountedMalloc(std::size_t size) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* CountingBulletAlloc(std::size_t size) {
    if (g_counting) ++g_allocations;
    return std::malloc(size);
}
void BulletFree(void* p) {
    std::free(p);
}
} // namespace

// GCC pairs the inlined malloc/free below with new/delete and warns; they do match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Every form is replaced, so that each allocation and its release meet in
// malloc and free (the address sanitizer checks they match).
void* operator new(std::size_t size) {
    return CountedMalloc(size);
}
void* operator new[](std::size_t size) {
    return CountedMalloc(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (g_counting) ++g_allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (g_counting) ++g_allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    if (g_counting) ++g_allocations;
    const auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

using namespace eng;
using namespace physics_test;

TEST(SteadyPhysicsStep, AllocatesNothingWhileContactsComeAndGo) {
    Engine engine;
    std::vector<std::string> log;
    log.reserve(1000);
    for (int row = 0; row < 20; ++row) {
        MakeBox({.name = "Road", .position = {0, -0.5f, row * 1.6f}, .size = {4.8f, 1, 1.6f}});
        SceneObject* food = MakeBox({.name = "Food",
                                     .position = {0, 0.5f, row * 1.6f},
                                     .size = {0.5f, 0.5f, 0.5f},
                                     .trigger = true,
                                     .tag = "Food"});
        AttachLog(food, log);
    }
    SceneObject* resting = MakeBox(
        {.name = "Resting", .position = {1.5f, 0.25f, 3}, .size = {0.5f, 0.5f, 0.5f}, .body = Body::Dynamic});
    // A body that keeps moving writes its pose back every step.
    SceneObject* drifting = MakeBox({.name = "Drifting", .position = {0, 20, 0}, .body = Body::Dynamic});
    drifting->GetComponent<RigidBody>()->useGravity = false;
    drifting->GetComponent<RigidBody>()->SetVelocity({0, 0, 0.5f});
    // A bar swinging freely on a hinge at the end of a fixed post, away from the road.
    SceneObject* post = MakeBox(
        {.name = "Post", .position = {9.9f, 5, 0}, .size = {0.2f, 0.2f, 0.2f}, .body = Body::Kinematic});
    SceneObject* bar =
        MakeBox({.name = "Bar", .position = {10.5f, 5, 0}, .size = {1, 0.2f, 0.2f}, .body = Body::Dynamic});
    auto* hinge = bar->AddComponent<HingeJoint>();
    hinge->connectedBody.Reset(post->GetComponent<RigidBody>());
    hinge->anchor = {-0.5f, 0, 0};
    hinge->axis = {0, 0, 1};
    hinge->useLimits = false;
    SceneObject* runner =
        MakeBox({.name = "Runner", .position = {0, 0.5f, 0}, .trigger = true, .body = Body::Kinematic});
    int begun = 0;
    auto subscription =
        runner->GetComponent<Collider>()->TriggerBeginStream().Subscribe([&](Collider*) { ++begun; });
    auto& world = PhysicsWorld::Get();

    // One pass along the road warms every list up; the second is counted.
    const auto pass = [&](bool count) {
        for (int step = 0; step < 240; ++step) {
            runner->GetTransform().SetPosition({0, 0.5f, step * 0.125f});
            btAlignedAllocSetCustom(&CountingBulletAlloc, &BulletFree);
            g_counting = count;
            world.FixedStep(1.0f / 60);
            g_counting = false;
            btAlignedAllocSetCustom(nullptr, nullptr);
        }
    };
    pass(false);
    ASSERT_TRUE(resting->GetComponent<RigidBody>()->IsSleeping());
    const int begunInFirstPass = begun;
    log.clear();
    pass(true);
    EXPECT_EQ(begun, 2 * begunInFirstPass);
    EXPECT_EQ(begunInFirstPass, 40); // every piece of food and every road piece it rests on
    EXPECT_EQ(log.size(), 20u);
    EXPECT_FALSE(drifting->GetComponent<RigidBody>()->IsSleeping());
    EXPECT_NEAR(drifting->GetTransform().Position().z, 0.5f * 480 / 60, 1e-3f);
    EXPECT_TRUE(hinge->IsBuilt());
    EXPECT_FALSE(bar->GetComponent<RigidBody>()->IsSleeping());
    EXPECT_EQ(g_allocations, 0u);
    subscription.Dispose();
}
