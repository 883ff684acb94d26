// Publishing on reactive streams: time per value and heap allocations per value.
// operator new is replaced below to count allocations; the counts are
// reported as the "allocs/emit" counter (expected: 0 for a subject).

#include "engine/rx/Rx.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::uint64_t g_allocations = 0;
}

// GCC pairs the inlined malloc/free below with new/delete and warns; they do match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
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

namespace {

using namespace eng::rx;

void ReportAllocations(benchmark::State& state, std::uint64_t before) {
    const auto emits = static_cast<double>(state.iterations());
    state.counters["allocs/emit"] = emits > 0 ? static_cast<double>(g_allocations - before) / emits : 0.0;
}

void BM_SubjectEmitFourSubscribers(benchmark::State& state) {
    Subject<int> subject;
    std::int64_t sum = 0;
    CompositeDisposable bag;
    const std::uint64_t beforeSubscribing = g_allocations;
    for (int i = 0; i < 4; ++i)
        bag.Add(subject.Subscribe([&sum, i](int v) { sum += v + i; }));
    // Shows the counter works: subscribing does allocate.
    state.counters["allocs/subscribe"] = static_cast<double>(g_allocations - beforeSubscribing) / 4.0;
    const std::uint64_t before = g_allocations;
    int value = 0;
    for (auto _ : state) {
        subject.OnNext(++value);
        benchmark::DoNotOptimize(sum);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_SubjectEmitFourSubscribers);

void BM_OperatorChainEmit(benchmark::State& state) {
    Subject<int> subject;
    std::int64_t sum = 0;
    CompositeDisposable bag;
    Observable<int> shared = subject.AsObservable()
                                 .Where([](int v) { return v % 2 == 0; })
                                 .Select([](int v) { return v * 3; })
                                 .Share();
    for (int i = 0; i < 4; ++i)
        bag.Add(shared.Subscribe([&sum](int v) { sum += v; }));
    const std::uint64_t before = g_allocations;
    int value = 0;
    for (auto _ : state) {
        subject.OnNext(++value);
        benchmark::DoNotOptimize(sum);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_OperatorChainEmit);

void BM_ReactivePropertySet(benchmark::State& state) {
    ReactiveProperty<float> property(0.0f);
    float last = 0.0f;
    CompositeDisposable bag;
    for (int i = 0; i < 4; ++i)
        bag.Add(property.Subscribe([&last](float v) { last = v; }));
    const std::uint64_t before = g_allocations;
    float value = 0.0f;
    for (auto _ : state) {
        value += 1.0f;
        property.SetValue(value);
        benchmark::DoNotOptimize(last);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_ReactivePropertySet);

} // namespace
