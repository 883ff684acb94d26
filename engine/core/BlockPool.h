#pragma once
// Blocks for the objects a level makes by the thousand (scene objects and
// their components). Freed blocks wait on a free list of their size and are
// handed out again, so that the level change that destroys one level and
// builds the next reuses the same memory instead of going through malloc's
// slow paths (its free chunks, just merged by the previous level's frees,
// are split again for every new object). Chunks are never given back: the
// pool keeps the largest level's worth, which also keeps memory flat.
//
// Sanitized builds hand every block to operator new instead, so that
// AddressSanitizer keeps its red zones and its quarantine for these objects.

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace eng {

class BlockPool {
public:
    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kMaxBlock = 1024;
    static constexpr std::size_t kChunkBytes = 64 * 1024;

    BlockPool() = default;
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // `bytes` above kMaxBlock, or alignment above kGranule, go to operator new.
    [[nodiscard]] void* Allocate(std::size_t bytes, std::size_t alignment = alignof(std::max_align_t));
    // `bytes` and `alignment` as given to Allocate.
    void Free(void* block, std::size_t bytes, std::size_t alignment = alignof(std::max_align_t)) noexcept;

    // Bytes held in chunks (handed out or waiting on a free list).
    [[nodiscard]] std::size_t ChunkBytes() const;

    // The pool the engine's objects come from (lives until the process ends).
    static BlockPool& Shared();

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    // Guards the lists. Held for a few instructions, and almost only ever
    // taken by the main thread: a spin on one flag costs a fraction of a
    // mutex's lock and unlock calls, which were a tenth of a level change.
    class SpinLock {
    public:
        void lock() noexcept {
            while (m_flag.test_and_set(std::memory_order_acquire))
                while (m_flag.test(std::memory_order_relaxed)) {
                }
        }
        void unlock() noexcept { m_flag.clear(std::memory_order_release); }

    private:
        std::atomic_flag m_flag;
    };
    static constexpr std::size_t kClasses = kMaxBlock / kGranule;

    void* Carve(std::size_t blockBytes);

    mutable SpinLock m_lock;
    FreeBlock* m_free[kClasses] = {};
    std::vector<void*> m_chunks;
    char* m_cursor = nullptr;
    std::size_t m_left = 0;
};

// Allocates from BlockPool::Shared() (operator new in sanitized builds).
[[nodiscard]] void* PoolAllocate(std::size_t bytes, std::size_t alignment);
void PoolFree(void* block, std::size_t bytes, std::size_t alignment) noexcept;

// A standard allocator over the shared pool, for std::allocate_shared.
template <class T> struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U> PoolAllocator(const PoolAllocator<U>&) noexcept {}
    [[nodiscard]] T* allocate(std::size_t n) {
        return static_cast<T*>(PoolAllocate(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { PoolFree(p, n * sizeof(T), alignof(T)); }
    template <class U> bool operator==(const PoolAllocator<U>&) const noexcept { return true; }
};

// std::make_shared with the block and its reference counts from the pool.
template <class T, class... Args> std::shared_ptr<T> MakePooled(Args&&... args) {
    return std::allocate_shared<T>(PoolAllocator<T>{}, std::forward<Args>(args)...);
}

} // namespace eng
