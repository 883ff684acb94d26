/*
 * Stands in for the process's operator new, malloc, calloc and realloc, passing each call on to
 * glibc and counting it while the calling thread is inside an AllocationScope. A scope raises
 * t_depth; the operators then add to t_cxx and the C functions to t_c, and a scope gets its own
 * share by subtracting the totals it started with. The operators call __libc_malloc directly, not
 * malloc, so one allocation never lands under both heads. The counters belong to a thread, while
 * the trace table is one for the process. Under the address sanitizer the stubs at the end are
 * built instead.
 */
#include "bench/AllocationCounter.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#if !defined(__SANITIZE_ADDRESS__)

#include <dlfcn.h>
#include <execinfo.h>

// glibc's allocator under its own names, so that the replacements below can
// pass every call on (free is not replaced: every block comes from glibc).
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void* __libc_memalign(std::size_t, std::size_t);
extern "C" void __libc_free(void*);

namespace {

// Plain zero-initialised thread locals: safe to touch from inside malloc,
// even while a thread is being set up.
thread_local int t_depth = 0;
// Running totals that are never set back; only the difference between two readings belongs to a
// scope.
thread_local std::uint64_t t_cxx = 0;
thread_local std::uint64_t t_c = 0;

// The trace (BENCH_ALLOC_TRACE=FILE): the call stack of every counted
// operator new, kept in a fixed table (nothing allocated while recording)
// and written to FILE at exit, most frequent stack first.
constexpr int kTraceDepth = 28;
// 262,144 entries; once they are full, allocations are still counted but no longer traced. With
// 8-byte pointers an entry takes 232 bytes, so the table spans 58 MiB, zero-initialised and
// therefore not stored in the executable.
constexpr std::size_t kTraceCapacity = 1u << 18;
struct TracedCall {
    void* frames[kTraceDepth];
    int depth;
};
TracedCall g_traced[kTraceCapacity];
std::size_t g_tracedCount = 0;
const char* g_traceFile = nullptr;
bool g_traceChecked = false;
thread_local bool t_tracing = false;

// Looks the environment variable up once, at the first counted operator new, so setting it later
// in the run has no effect. The t_tracing flag turns away an operator new made from within the
// recording itself, which would otherwise recurse.
void TraceCall() {
    if (!g_traceChecked) {
        g_traceChecked = true;
        g_traceFile = std::getenv("BENCH_ALLOC_TRACE");
    }
    if (!g_traceFile || t_tracing || g_tracedCount >= kTraceCapacity) return;
    t_tracing = true; // backtrace may allocate the first time
    TracedCall& call = g_traced[g_tracedCount];
    call.depth = backtrace(call.frames, kTraceDepth);
    ++g_tracedCount;
    t_tracing = false;
}

void CountNew() {
    if (t_depth <= 0) return;
    ++t_cxx;
    TraceCall();
}

void* NewBlock(std::size_t size) {
    CountNew();
    // A request for 0 bytes asks for 1, because operator new must give a non-null pointer even
    // then.
    return __libc_malloc(size == 0 ? 1 : size);
}

void* NewAlignedBlock(std::size_t size, std::align_val_t alignment) {
    CountNew();
    return __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size);
}

// Depth is compared first: entries past it were not filled by this call and may be left from a
// dropped one.
bool SameStack(const TracedCall& a, const TracedCall& b) {
    if (a.depth != b.depth) return false;
    for (int i = 0; i < a.depth; ++i)
        if (a.frames[i] != b.frames[i]) return false;
    return true;
}

// Writes each distinct stack once with its count, as module+offset lines
// for addr2line (scripts outside the process symbolise them).
struct TraceWriter {
    // Runs when static objects are destroyed at exit, and does nothing if no trace was asked for
    // or recorded.
    ~TraceWriter() {
        if (!g_traceFile || g_tracedCount == 0) return;
        // Stays set, so that this thread's allocations below cannot add to the table while it is
        // being read.
        t_tracing = true;
        FILE* out = std::fopen(g_traceFile, "w");
        if (!out) return;
        std::vector<std::pair<std::size_t, std::size_t>> stacks; // count, first index
        // Each stack is compared with the first example of every distinct one so far: the calls A,
        // B, A become (2, 0) and (1, 1).
        for (std::size_t i = 0; i < g_tracedCount; ++i) {
            bool found = false;
            for (auto& [count, first] : stacks)
                if (SameStack(g_traced[first], g_traced[i])) {
                    ++count;
                    found = true;
                    break;
                }
            if (!found) stacks.emplace_back(1, i);
        }
        std::sort(stacks.begin(), stacks.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        std::fprintf(out, "%zu traced allocations, %zu stacks\n", g_tracedCount, stacks.size());
        for (const auto& [count, first] : stacks) {
            std::fprintf(out, "== %zu\n", count);
            const TracedCall& call = g_traced[first];
            for (int f = 2; f < call.depth; ++f) {
                Dl_info info{};
                // A frame holds a return address, the instruction after the call. One less falls
                // inside the call, so addr2line names the calling line: 0x5240 in a module loaded
                // at 0x5000 is written as 0x23f. Frames that dladdr cannot place are left out.
                if (dladdr(call.frames[f], &info) && info.dli_fname)
                    std::fprintf(out, "  %s 0x%zx\n", info.dli_fname,
                                 static_cast<std::size_t>(static_cast<char*>(call.frames[f]) -
                                                          static_cast<char*>(info.dli_fbase)) -
                                     1);
            }
        }
        std::fclose(out);
    }
} g_traceWriter;

} // namespace

// Counts the call, not its outcome, so a failed request counts too.
extern "C" void* malloc(std::size_t size) {
    if (t_depth > 0) ++t_c;
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t n, std::size_t size) {
    if (t_depth > 0) ++t_c;
    return __libc_calloc(n, size);
}
// Each call counts as one allocation, even when the block shrinks or stays in place.
extern "C" void* realloc(void* p, std::size_t size) {
    if (t_depth > 0) ++t_c;
    return __libc_realloc(p, size);
}

void* operator new(std::size_t size) {
    if (void* p = NewBlock(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = NewBlock(size)) return p;
    throw std::bad_alloc();
}
// The nothrow forms hand a null block to the caller instead of throwing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return NewBlock(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return NewBlock(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* p = NewAlignedBlock(size, alignment)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    if (void* p = NewAlignedBlock(size, alignment)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return NewAlignedBlock(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return NewAlignedBlock(size, alignment);
}

// Every form of delete ends in __libc_free, which takes blocks from __libc_malloc and
// __libc_memalign alike and ignores null, so size and alignment are not needed. Frees are not
// counted: the totals are allocations made, not memory in use.
void operator delete(void* p) noexcept {
    __libc_free(p);
}
void operator delete[](void* p) noexcept {
    __libc_free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    __libc_free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    __libc_free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    __libc_free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    __libc_free(p);
}

namespace bench {

bool Counting() {
    return true;
}
std::size_t TraceMark() {
    return g_tracedCount;
}
// Lowering the count is enough, as later calls overwrite the entries. With a mark of 100 and 140
// traced, the next call goes into entry 100; a mark at or past the end changes nothing.
void DropTraceSince(std::size_t mark) {
    if (mark < g_tracedCount) g_tracedCount = mark;
}
AllocationCounts ThreadAllocations() {
    return {t_cxx, t_c};
}
AllocationScope::AllocationScope() : m_start(ThreadAllocations()) {
    ++t_depth;
}
// Leaving an inner scope takes the depth from 2 to 1, and counting goes on for the outer one.
AllocationScope::~AllocationScope() {
    --t_depth;
}

} // namespace bench

#else

namespace bench {

bool Counting() {
    return false;
}
AllocationCounts ThreadAllocations() {
    return {};
}
std::size_t TraceMark() {
    return 0;
}
void DropTraceSince(std::size_t) {}
// m_start keeps its zeros here, so Counted() gives 0 minus 0.
AllocationScope::AllocationScope() = default;
AllocationScope::~AllocationScope() = default;

} // namespace bench

#endif
