#pragma once
// The benchmarks' one heap allocation counter. AllocationCounter.cpp
// replaces the global operator new (every form) and malloc, calloc and
// realloc for the whole bench_runner process; a thread counts its own
// allocations while an AllocationScope of it is alive.
//
// Each allocation is counted once, under one of two heads:
//   cxx  through operator new: the engine, the game and the standard
//        library they use (and LLVM while the software renderer compiles
//        shaders);
//   c    through malloc, calloc or realloc: C libraries, above all the GL
//        driver (Mesa) and SDL.
// Under the address sanitizer, which owns the allocator itself, nothing is
// replaced and Counting() is false: the counts then stay 0.
//
// Where they come from: with BENCH_ALLOC_TRACE=FILE in the environment the
// call stack of every counted operator new is kept and written to FILE at
// exit, each distinct stack once with its count, as "module 0xOFFSET"
// lines (`addr2line -Cfpie MODULE OFFSET` names them).

#include <cstddef>
#include <cstdint>

namespace bench {

struct AllocationCounts {
    std::uint64_t cxx = 0;
    std::uint64_t c = 0;

    [[nodiscard]] std::uint64_t Total() const { return cxx + c; }
    AllocationCounts operator-(const AllocationCounts& earlier) const {
        return {cxx - earlier.cxx, c - earlier.c};
    }
    AllocationCounts& operator+=(const AllocationCounts& more) {
        cxx += more.cxx;
        c += more.c;
        return *this;
    }
};

// Whether allocations are counted in this build.
[[nodiscard]] bool Counting();

// The trace's length now, and dropping what was traced after such a mark
// (a benchmark keeps only the frames it counts). No-ops without a trace.
[[nodiscard]] std::size_t TraceMark();
void DropTraceSince(std::size_t mark);

// What the calling thread's scopes have counted so far.
[[nodiscard]] AllocationCounts ThreadAllocations();

// Counts the calling thread's allocations from construction to destruction
// (scopes nest; only the outermost switches counting).
class AllocationScope {
public:
    AllocationScope();
    ~AllocationScope();
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;

    // Counted since this scope began.
    [[nodiscard]] AllocationCounts Counted() const { return ThreadAllocations() - m_start; }

private:
    AllocationCounts m_start;
};

} // namespace bench
