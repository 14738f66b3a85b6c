// Layout arithmetic of ext2 volumes: where superblock copies sit and how many
// blocks a file occupies with its indirect blocks.
#pragma once

#include <cstdint>

namespace resizer::ext2 {

// With sparse superblocks only groups 0, 1 and the powers of 3, 5 and 7 keep
// a copy of the superblock and the descriptor table; otherwise every group.
bool HasSuperblockCopy(uint32_t group, bool sparse);
uint32_t CountSuperblockCopies(uint32_t groups, bool sparse);

// Blocks a file of n data blocks occupies, its indirect blocks included, with
// p block numbers per indirect block. Throws an internal error beyond the
// triple-indirect reach.
uint32_t BlocksWithIndirect(uint32_t n, uint32_t p);

}  // namespace resizer::ext2
