#include "engine/core/BlockPool.h"

#include "engine/base/Assert.h"

#include <cstdint>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define RUNNER_POOL_FORWARDS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUNNER_POOL_FORWARDS 1
#endif
#endif

namespace eng {
namespace {

bool Pooled(std::size_t bytes, std::size_t alignment) {
    return bytes > 0 && bytes <= BlockPool::kMaxBlock && alignment <= BlockPool::kGranule;
}

std::size_t ClassOf(std::size_t bytes) {
    return (bytes + BlockPool::kGranule - 1) / BlockPool::kGranule - 1;
}

void* NewBlock(std::size_t bytes, std::size_t alignment) {
    if (alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__) return ::operator new(bytes);
    return ::operator new (bytes, std::align_val_t{alignment});
}

void DeleteBlock(void* block, std::size_t alignment) noexcept {
    if (alignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        ::operator delete(block);
    else
        ::operator delete (block, std::align_val_t{alignment});
}

} // namespace

BlockPool::~BlockPool() {
    for (void* chunk : m_chunks)
        DeleteBlock(chunk, kGranule);
}

void* BlockPool::Allocate(std::size_t bytes, std::size_t alignment) {
    if (!Pooled(bytes, alignment)) return NewBlock(bytes, alignment);
    const std::size_t c = ClassOf(bytes);
    std::lock_guard lock(m_lock);
    if (FreeBlock* block = m_free[c]) {
        m_free[c] = block->next;
        // Freed blocks are cold by the time they are reused (a level change
        // frees thousands, then builds as many): fetch the next one of this
        // size while the caller constructs in this one.
        if (block->next) __builtin_prefetch(block->next, 1);
        return block;
    }
    return Carve((c + 1) * kGranule);
}

void BlockPool::Free(void* block, std::size_t bytes, std::size_t alignment) noexcept {
    if (!block) return;
    if (!Pooled(bytes, alignment)) {
        DeleteBlock(block, alignment);
        return;
    }
    ENG_ASSERT(reinterpret_cast<std::uintptr_t>(block) % kGranule == 0, "a pooled block starts on a granule");
    const std::size_t c = ClassOf(bytes);
    std::lock_guard lock(m_lock);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = m_free[c];
    m_free[c] = freed;
}

void* BlockPool::Carve(std::size_t blockBytes) {
    if (m_left < blockBytes) {
        // What is left of the old chunk stays unused: under one block.
        m_chunks.reserve(m_chunks.size() + 1);
        m_cursor = static_cast<char*>(NewBlock(kChunkBytes, kGranule));
        m_chunks.push_back(m_cursor);
        m_left = kChunkBytes;
    }
    ENG_ASSERT(blockBytes % kGranule == 0 && blockBytes <= m_left, "a block is carved whole from its chunk");
    void* block = m_cursor;
    m_cursor += blockBytes;
    m_left -= blockBytes;
    return block;
}

std::size_t BlockPool::ChunkBytes() const {
    std::lock_guard lock(m_lock);
    return m_chunks.size() * kChunkBytes;
}

BlockPool& BlockPool::Shared() {
    // Never destroyed: objects may be released by other statics' destructors
    // at exit, after a function-local pool would be gone.
    static BlockPool* pool = new BlockPool;
    return *pool;
}

void* PoolAllocate(std::size_t bytes, std::size_t alignment) {
#ifdef RUNNER_POOL_FORWARDS
    return NewBlock(bytes, alignment);
#else
    return BlockPool::Shared().Allocate(bytes, alignment);
#endif
}

void PoolFree(void* block, std::size_t bytes, std::size_t alignment) noexcept {
#ifdef RUNNER_POOL_FORWARDS
    (void)bytes;
    if (block) DeleteBlock(block, alignment);
#else
    BlockPool::Shared().Free(block, bytes, alignment);
#endif
}

} // namespace eng
