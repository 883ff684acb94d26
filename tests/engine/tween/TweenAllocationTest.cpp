// Stepping tweens must not allocate once running. operator new is replaced
// in this test program to count allocations.

#include "TweenFixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
// Counts for the whole program, test framework included, so only differences between two readings
// mean anything.
std::uint64_t g_allocations = 0;
}

// GCC pairs the inlined malloc/free below with new/delete and warns; they do match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    ++g_allocations;
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++g_allocations;
    // The nothrow form reports failure by returning null instead of throwing.
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(size == 0 ? 1 : size);
}
// The delete forms here release with free because the new forms above allocate with malloc.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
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

namespace {

using namespace eng;

class TweenAllocationTest : public TweenFixture {};

TEST_F(TweenAllocationTest, SteppingRunningTweensAndSequencesAllocatesNothing) {
    // Sized once and never grown, so the element pointers captured below stay valid.
    std::vector<float> values(200, 0.0f);
    for (std::size_t i = 0; i < 100; ++i) {
        float* v = &values[i];
        auto t = TweenFloat([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5f);
        // Endless loops keep these tweens running through the measured frames, and the update
        // callback puts its call into the measurement too.
        t->SetLoops(-1, LoopType::Yoyo).OnUpdate([v] { *v += 0.0f; });
    }
    // Each sequence takes two neighbouring values, which makes 50 sequences.
    for (std::size_t i = 100; i < 200; i += 2) {
        float* a = &values[i];
        float* b = &values[i + 1];
        auto seq = MakeSequence();
        seq->Append(TweenFloat([a] { return *a; }, [a](float x) { *a = x; }, 1.0f, 0.25f))
            .AppendCallback([a] { *a += 1.0f; })
            .Join(TweenFloat([b] { return *b; }, [b](float x) { *b = x; }, 1.0f, 0.25f))
            .AppendInterval(0.1f)
            .SetLoops(-1);
    }
    TweenSystem& system = TweenSystem::Get();
    system.StepTweens(1.0f / 60, 1.0f / 60); // takes the new tweens in
    // Read after setup and the first step, so building the tweens is not counted.
    const std::uint64_t before = g_allocations;
    // If the replaced operators were not in use, the final difference would be 0 and prove
    // nothing.
    ASSERT_GT(before, 0u); // the counter counts
    // Two seconds of frames, enough for the loops to wrap several times.
    for (int frame = 0; frame < 120; ++frame)
        system.StepTweens(1.0f / 60, 1.0f / 60);
    EXPECT_EQ(g_allocations - before, 0u);
    // 100 tweens plus 50 sequences: the tweens inside a sequence are not counted on their own, and
    // nothing stopped early.
    EXPECT_EQ(system.RunningCount(), 150u);
}

} // namespace
