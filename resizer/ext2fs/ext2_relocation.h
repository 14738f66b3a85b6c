// The working set of one relocation of an ext2 volume: block sets over the
// common numbering of source and destination, and the internal numbering of
// inode-table blocks that carries inodes to their new places.
#pragma once

#include <cstdint>
#include <vector>

#include "resizer/ext2fs/ext2_block_set.h"

namespace resizer {
class Ext2fsProcessor;
}

namespace resizer::ext2 {

struct Relocation {
    explicit Relocation(uint32_t positions)
        : SU(positions),
          ST(positions),
          DD(positions),
          DT(positions),
          DI(positions),
          DU(positions),
          TT(positions),
          TD(positions),
          TO(positions),
          FD(positions),
          FT(positions) {}

    Ext2fsProcessor* dst = nullptr;
    uint32_t src_shift = 0, dst_shift = 0;

    BlockSet SU;  // source blocks used by files
    BlockSet ST;  // source inode-table blocks (beyond the reserved ones) with used inodes
    BlockSet DD;  // destination data positions
    BlockSet DT;  // destination inode-table positions beyond the reserved ones
    // The sets derived from those four (BuildRelocationSets):
    BlockSet DI;     // file blocks on destination table positions: in the way of the new tables
    BlockSet DU;     // file blocks on no destination position at all: beyond the new layout
    BlockSet TT;     // used table blocks already on destination table positions
    BlockSet TD;     // used table blocks on destination data positions
    BlockSet TO;     // used table blocks on no destination position
    BlockSet FD;     // destination data positions that hold neither a file nor a used table block
    BlockSet FT;     // destination table positions that hold neither
    uint32_t m = 0;  // min(|DI|, |FD|)
    // The positions of FD and of TD before these take a block that moves
    // (kNone: all of them).
    uint32_t fd_taken_end = 0, td_taken_end = 0;

    // Internal blocks: source table ordinals in internal order (reserved blocks,
    // then TT, TD, TO), and back.
    std::vector<uint32_t> int_to_src_ord, src_ord_to_int;
    // Destination table ordinals of internal blocks below the destination's
    // table count, and back.
    std::vector<uint32_t> int_to_dst_ord, dst_ord_to_int;
    // Internal numbers of inodes beyond the destination, and the free slots
    // they take, both ascending.
    std::vector<uint32_t> moved_from, moved_to;
    uint32_t first_unfilled_slot = 0;  // L

    // File type of every source inode (directory-entry codes), when entries
    // gain the type byte.
    std::vector<uint8_t> types;
    bool types_on = false;
    bool types_off = false;
};

}  // namespace resizer::ext2
