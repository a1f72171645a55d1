#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include <btBulletCollisionCommon.h>

#include "engine/physics/BulletMemory.h"

namespace {

int gBulletMemoryTestBlocks = 0;

void* CountedBulletMemoryTestBlock(std::size_t size) {
    ++gBulletMemoryTestBlocks;
    return std::malloc(size);
}

// Pairs that start and stop touching make and free the same blocks over and over: once the
// first ones are freed, making them again takes nothing new from the heap; blocks too large
// to keep go back at once and are taken anew.
TEST(BulletMemoryTest, FreedBlocksAreMadeAgainWithoutTheHeap) {
    engine::SetBulletBlockSource(CountedBulletMemoryTestBlock);
    for (int round = 0; round < 3; ++round) {
        const int before = gBulletMemoryTestBlocks;
        btAlignedObjectArray<btVector3> points;
        points.resize(100);
        auto* shape = new btSphereShape(0.5f);
        delete shape;
        void* big = btAlignedAlloc(1 << 20, 16);
        btAlignedFree(big);
        if (round > 0) {
            EXPECT_EQ(gBulletMemoryTestBlocks - before, 1) << "round " << round;  // the large one only
        }
    }
    engine::SetBulletBlockSource(nullptr);
}

// Blocks stay aligned as Bullet asks, whichever size class they come from.
TEST(BulletMemoryTest, BlocksAreAlignedAsAsked) {
    for (std::size_t size : {1u, 15u, 16u, 17u, 100u, 4096u, 70000u}) {
        void* p = btAlignedAlloc(size, 16);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << size;
        btAlignedFree(p);
    }
}

}  // namespace
