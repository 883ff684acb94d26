/*
 * Checks the block pool through its public calls: freed blocks come back for requests of the same
 * size class, live blocks never overlap, and requests too large or too strictly aligned bypass the
 * chunks. ChunkBytes serves as the measure of memory taken, so reuse shows as a figure that stays
 * put. Blocks are filled with known bytes and read back to reveal sharing, first on one thread and
 * then on several. The last test covers shared objects made by MakePooled.
 */
#include "engine/core/BlockPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

bool Aligned(const void* p, std::size_t alignment) {
    return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

TEST(BlockPoolTest, FreedBlocksAreHandedOutAgainForTheSameSizeClass) {
    eng::BlockPool pool;
    void* a = pool.Allocate(40);
    void* b = pool.Allocate(48); // same 16-byte class as 40
    ASSERT_NE(a, b);
    pool.Free(a, 40);
    // Only a has been freed in this class, since b is still held, so a is the block expected back.
    EXPECT_EQ(pool.Allocate(33), a); // 33..48 share a class
    void* c = pool.Allocate(64);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    pool.Free(b, 48);
    pool.Free(c, 64);
    // A level's worth of objects freed and made again takes no new chunk.
    std::vector<void*> blocks;
    for (int i = 0; i < 5000; ++i)
        blocks.push_back(pool.Allocate(200));
    // Taken while all 5000 blocks are live, so this is the peak. The second round needs just as
    // many, and any growth would mean freed blocks were not reused.
    const std::size_t held = pool.ChunkBytes();
    for (void* p : blocks)
        pool.Free(p, 200);
    blocks.clear();
    for (int i = 0; i < 5000; ++i)
        blocks.push_back(pool.Allocate(200));
    EXPECT_EQ(pool.ChunkBytes(), held);
    for (void* p : blocks)
        pool.Free(p, 200);
}

TEST(BlockPoolTest, BlocksAreAlignedDistinctAndWholeAcrossChunks) {
    eng::BlockPool pool;
    std::set<void*> seen;
    std::vector<std::pair<void*, std::size_t>> blocks;
    // Sizes from 1 to the largest pooled one, enough to fill several chunks.
    for (std::size_t i = 0; i < 3000; ++i) {
        // The remainder is at most kMaxBlock - 1, so sizes stay within 1..kMaxBlock; i = 0 asks
        // for 1 byte.
        const std::size_t bytes = 1 + (i * 37) % eng::BlockPool::kMaxBlock;
        void* p = pool.Allocate(bytes);
        ASSERT_TRUE(Aligned(p, eng::BlockPool::kGranule)) << bytes;
        // Nothing is freed in this loop, so an address seen twice is a block handed out while
        // still in use.
        ASSERT_TRUE(seen.insert(p).second);
        std::memset(p, static_cast<int>(i & 0xff), bytes);
        blocks.emplace_back(p, bytes);
    }
    // Without a second chunk the test would not cover the step from one chunk to the next.
    EXPECT_GT(pool.ChunkBytes(), eng::BlockPool::kChunkBytes);
    // No block overlaps another: each still holds its own byte pattern.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto* bytes = static_cast<const unsigned char*>(blocks[i].first);
        for (std::size_t k = 0; k < blocks[i].second; ++k)
            ASSERT_EQ(bytes[k], i & 0xff);
    }
    for (auto& [p, bytes] : blocks)
        pool.Free(p, bytes);
}

TEST(BlockPoolTest, ThreadsSharingAPoolNeverGetTheSameBlock) {
    eng::BlockPool pool;
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::atomic<int> overwritten{0};
    auto work = [&](int id) {
        std::vector<unsigned char*> held;
        for (int round = 0; round < kRounds; ++round) {
            auto* p = static_cast<unsigned char*>(pool.Allocate(48));
            std::memset(p, id, 48);
            held.push_back(p);
            // Holding 16 blocks before checking gives other threads time to be handed one of them
            // by mistake. The check comes before Free, as afterwards another thread may rightly
            // own the block.
            if (held.size() == 16) {
                // Each block still holds this thread's mark: nobody else had it.
                for (unsigned char* b : held) {
                    for (int k = 0; k < 48; ++k)
                        if (b[k] != id) ++overwritten;
                    pool.Free(b, 48);
                }
                held.clear();
            }
        }
        // 2000 rounds divide evenly into batches of 16, so this frees nothing now; it matters if
        // either number changes.
        for (unsigned char* b : held)
            pool.Free(b, 48);
    };
    std::vector<std::thread> threads;
    for (int t = 1; t <= kThreads; ++t)
        threads.emplace_back(work, t);
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(overwritten.load(), 0);
}

TEST(BlockPoolTest, LargeOrOverAlignedRequestsGoToOperatorNew) {
    eng::BlockPool pool;
    void* big = pool.Allocate(eng::BlockPool::kMaxBlock + 1);
    // The size would fit the pool, but the alignment is beyond what its blocks promise.
    void* wide = pool.Allocate(64, 64);
    EXPECT_TRUE(Aligned(wide, 64));
    EXPECT_EQ(pool.ChunkBytes(), 0u);
    // Free is told the same size and alignment as Allocate, since the block itself is passed as a
    // bare pointer.
    pool.Free(big, eng::BlockPool::kMaxBlock + 1);
    pool.Free(wide, 64, 64);
    pool.Free(nullptr, 16);
}

struct alignas(16) Counted {
    static inline int alive = 0;
    int value;
    explicit Counted(int v) : value(v) { ++alive; }
    ~Counted() { --alive; }
};

TEST(BlockPoolTest, PooledSharedObjectsLiveAndDieAsWithMakeShared) {
    {
        auto a = eng::MakePooled<Counted>(7);
        std::weak_ptr<Counted> watch = a;
        EXPECT_EQ(a->value, 7);
        EXPECT_EQ(Counted::alive, 1);
        // The weak pointer is still there, yet the object must die with its last owner.
        a.reset();
        EXPECT_EQ(Counted::alive, 0);
        EXPECT_TRUE(watch.expired());
    }
    EXPECT_EQ(Counted::alive, 0);
}

} // namespace
