#include "bench/AllocationCounter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#if !defined(__SANITIZE_ADDRESS__)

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
thread_local std::uint64_t t_cxx = 0;
thread_local std::uint64_t t_c = 0;

void* NewBlock(std::size_t size) {
    if (t_depth > 0) ++t_cxx;
    return __libc_malloc(size == 0 ? 1 : size);
}

void* NewAlignedBlock(std::size_t size, std::align_val_t alignment) {
    if (t_depth > 0) ++t_cxx;
    return __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size);
}

} // namespace

extern "C" void* malloc(std::size_t size) {
    if (t_depth > 0) ++t_c;
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t n, std::size_t size) {
    if (t_depth > 0) ++t_c;
    return __libc_calloc(n, size);
}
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
AllocationCounts ThreadAllocations() {
    return {t_cxx, t_c};
}
AllocationScope::AllocationScope() : m_start(ThreadAllocations()) {
    ++t_depth;
}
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
AllocationScope::AllocationScope() = default;
AllocationScope::~AllocationScope() = default;

} // namespace bench

#endif
