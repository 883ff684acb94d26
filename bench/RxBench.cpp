// Publishing on reactive streams: time per value and heap allocations per value.
// The allocations (operator new calls, see AllocationCounter.h) are reported
// as the "allocs/emit" counter (expected: 0 for a subject).

#include "bench/AllocationCounter.h"
#include "engine/rx/Rx.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using namespace eng::rx;

// operator new calls of this thread so far (counted while `counting` lives).
std::uint64_t Allocations() {
    return bench::ThreadAllocations().cxx;
}

// Must run after the timing loop, when the iteration count is final. `before` has to be taken on
// the same thread, since the counter is per thread. For example, 8 allocations over 4 iterations
// report 2.0, and zero iterations report 0 instead of dividing by zero.
void ReportAllocations(benchmark::State& state, std::uint64_t before) {
    const auto emits = static_cast<double>(state.iterations());
    state.counters["allocs/emit"] = emits > 0 ? static_cast<double>(Allocations() - before) / emits : 0.0;
}

void BM_SubjectEmitFourSubscribers(benchmark::State& state) {
    bench::AllocationScope counting;
    Subject<int> subject;
    std::int64_t sum = 0;
    CompositeDisposable bag;
    // The difference covers the four Subscribe calls and whatever the bag allocates to store them,
    // averaged over four.
    const std::uint64_t beforeSubscribing = Allocations();
    for (int i = 0; i < 4; ++i)
        bag.Add(subject.Subscribe([&sum, i](int v) { sum += v + i; }));
    // Shows the counter works: subscribing does allocate.
    state.counters["allocs/subscribe"] = static_cast<double>(Allocations() - beforeSubscribing) / 4.0;
    // Sampled after subscribing, so setup allocations stay out of the per-emit figure.
    const std::uint64_t before = Allocations();
    int value = 0;
    for (auto _ : state) {
        // The four lambdas together add 4 * v + 6 to the sum, so the first value, 1, adds 10.
        subject.OnNext(++value);
        benchmark::DoNotOptimize(sum);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_SubjectEmitFourSubscribers);

void BM_OperatorChainEmit(benchmark::State& state) {
    bench::AllocationScope counting;
    Subject<int> subject;
    std::int64_t sum = 0;
    CompositeDisposable bag;
    // Odd values stop at Where, so only every second OnNext reaches the subscribers: 2 becomes 6
    // and adds 24 over the four. The reported averages mix both cases.
    Observable<int> shared = subject.AsObservable()
                                 .Where([](int v) { return v % 2 == 0; })
                                 .Select([](int v) { return v * 3; })
                                 .Share();
    for (int i = 0; i < 4; ++i)
        bag.Add(shared.Subscribe([&sum](int v) { sum += v; }));
    const std::uint64_t before = Allocations();
    int value = 0;
    for (auto _ : state) {
        subject.OnNext(++value);
        benchmark::DoNotOptimize(sum);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_OperatorChainEmit);

void BM_ReactivePropertySet(benchmark::State& state) {
    bench::AllocationScope counting;
    ReactiveProperty<float> property(0.0f);
    float last = 0.0f;
    CompositeDisposable bag;
    for (int i = 0; i < 4; ++i)
        bag.Add(property.Subscribe([&last](float v) { last = v; }));
    const std::uint64_t before = Allocations();
    float value = 0.0f;
    for (auto _ : state) {
        // Raised before each set, so the first value written is 1 and not the initial 0.
        value += 1.0f;
        property.SetValue(value);
        benchmark::DoNotOptimize(last);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_ReactivePropertySet);

} // namespace
