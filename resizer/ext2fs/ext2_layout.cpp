/*
 * Works out superblock copy positions and indirect block counts by arithmetic alone, reading no
 * volume and keeping no state.
 */
#include "resizer/ext2fs/ext2_layout.h"

#include "resizer/ext2fs/ext2_messages.h"
#include "resizer/ext2fs/ext2_records.h"
#include "resizer/library/error.h"

namespace resizer::ext2 {

namespace {
bool IsPowerOf(uint32_t n, uint32_t base) {
    // Turns away 0, which would be divided forever below, and 1, the zeroth power.
    if (n < base) return false;
    while (n % base == 0) n /= base;
    return n == 1;
}

uint32_t PowersBelow(uint32_t base, uint32_t limit) {
    uint32_t count = 0;
    // The power is 64-bit so that it can pass a limit near 2^32 without wrapping, which ends the
    // loop.
    for (uint64_t p = base; p < limit; p *= base) ++count;
    return count;
}
}  // namespace

bool HasSuperblockCopy(uint32_t group, bool sparse) {
    if (!sparse || group <= 1) return true;
    return IsPowerOf(group, 3) || IsPowerOf(group, 5) || IsPowerOf(group, 7);
}

uint32_t CountSuperblockCopies(uint32_t groups, bool sparse) {
    if (!sparse || groups <= 2) return groups;
    // The 2 stands for groups 0 and 1; 10 groups give 2 + 2 + 1 + 1 = 6 copies.
    return 2 + PowersBelow(3, groups) + PowersBelow(5, groups) + PowersBelow(7, groups);
}

uint32_t BlocksWithIndirect(uint32_t n, uint32_t p) {
    if (n <= kDirectPointers) return n;
    // Single-indirect blocks, then the double-indirect level's own blocks, then
    // the triple-indirect root; each level counts the ones beyond the first.
    const uint64_t a = (uint64_t(n) - 13) / p + 1;
    if (a < 2) return uint32_t(n + a);
    // With n = 1024 and p = 256, a is 4 and b is 1, so the file takes 1029 blocks.
    const uint64_t b = (a - 2) / p + 1;
    if (b < 2) return uint32_t(n + a + b);
    const uint64_t c = (b - 2) / p + 1;
    if (c > 1) Throw(msg::TooManyIndirectBlocks);
    return uint32_t(n + a + b + c);
}

}  // namespace resizer::ext2
