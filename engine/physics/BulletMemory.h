#pragma once
#include <cstddef>

namespace engine {

// Bullet's blocks are kept for reuse once freed, by size (powers of two up to 64 KiB, larger
// ones go back at once): the collision algorithms, manifold lists and pair caches that each
// new touching pair makes come from the blocks the pairs that stopped touching gave back, so a
// steady match takes nothing new from the heap. Installed before main runs, ahead of any
// block of Bullet's.
void InstallBulletMemory();

// Where new blocks come from (std::malloc unless set): a benchmark counts them here.
using BulletBlockSource = void* (*)(std::size_t);
void SetBulletBlockSource(BulletBlockSource source);

}  // namespace engine
