/*
 * Gives Bullet an allocator that rounds small requests up to a power of two and keeps freed blocks
 * in one list per size. The header written at allocation tells the free function which list to
 * use, so the hooks must be in place before Bullet's first block. Kept blocks are not returned to
 * the heap.
 */
#include "engine/physics/BulletMemory.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include <LinearMath/btAlignedAllocator.h>

namespace engine {

namespace {

// Each block starts with a header that names its size class (-1: not kept), which keeps what
// follows as aligned as malloc's own blocks.
constexpr std::size_t kBulletBlockHeader = 16;
constexpr std::size_t kBulletSmallestBlock = 16;
constexpr int kBulletBlockClasses = 13;  // 16 B .. 64 KiB

// The link lies in the freed block's own body, so the lists need no extra memory.
struct FreeBulletBlock {
    FreeBulletBlock* next;
};

std::mutex gBulletBlockMutex;  // worlds in other threads share the lists
FreeBulletBlock* gFreeBulletBlocks[kBulletBlockClasses] = {};
std::atomic<BulletBlockSource> gBulletBlockSource{&std::malloc};

// A size of 100 passes 16, 32 and 64 and gives class 3, 128 bytes; 65537 gives 13, meaning not
// kept.
int BulletBlockClassOf(std::size_t size) {
    int k = 0;
    for (std::size_t s = kBulletSmallestBlock; s < size && k < kBulletBlockClasses; s <<= 1) ++k;
    return k;
}

void* AllocateBulletBlock(std::size_t size) {
    const int k = BulletBlockClassOf(size);
    if (k < kBulletBlockClasses) {
        std::lock_guard<std::mutex> lock(gBulletBlockMutex);
        if (FreeBulletBlock* b = gFreeBulletBlocks[k]) {
            gFreeBulletBlocks[k] = b->next;
            // The header in front still holds this class from the first allocation.
            return b;
        }
    }
    const std::size_t body = k < kBulletBlockClasses ? kBulletSmallestBlock << k : size;
    auto* raw = static_cast<unsigned char*>(gBulletBlockSource.load(std::memory_order_relaxed)(body + kBulletBlockHeader));
    if (!raw) return nullptr;
    *reinterpret_cast<std::int32_t*>(raw) = k < kBulletBlockClasses ? k : -1;
    return raw + kBulletBlockHeader;
}

void FreeBulletBlockMemory(void* p) {
    if (!p) return;
    unsigned char* raw = static_cast<unsigned char*>(p) - kBulletBlockHeader;
    const std::int32_t k = *reinterpret_cast<const std::int32_t*>(raw);
    if (k < 0) {
        std::free(raw);
        return;
    }
    std::lock_guard<std::mutex> lock(gBulletBlockMutex);
    auto* b = static_cast<FreeBulletBlock*>(p);
    b->next = gFreeBulletBlocks[k];
    gFreeBulletBlocks[k] = b;
}

}  // namespace

void InstallBulletMemory() { btAlignedAllocSetCustom(AllocateBulletBlock, FreeBulletBlockMemory); }

// Blocks too large to keep are released with std::free, so `source` must return memory that
// std::free accepts.
void SetBulletBlockSource(BulletBlockSource source) { gBulletBlockSource.store(source ? source : &std::malloc); }

}  // namespace engine
