#include "diskmodel/operations/block_grid.h"

#include <cstdint>
#include <optional>

#include "diskmodel/api/operation_context.h"
#include "diskmodel/operations/context_operation.h"
#include "resizer/generic/descriptor.h"

namespace {

bool ext2_family(resizer::FileSystemKind kind) { return kind == resizer::kKindExt2 || kind == resizer::kKindExt3; }

// Whether a move from one kind to the other keeps blocks on the source's
// grid, and whether the engine, told not to fit, keeps the planned start
// instead (NTFS and ReiserFS then copy every block to the start as given).
struct grid_rule {
    bool keeps_grid = false;
    bool nofit_keeps_start = false;
};

grid_rule rule_for(resizer::FileSystemKind from, resizer::FileSystemKind to) {
    if (ext2_family(from) && ext2_family(to)) return {true, false};
    if (from == to && (from == resizer::kKindNTFS || from == resizer::kKindReiserFS)) return {true, true};
    return {};
}

}  // namespace

bool place_on_source_grid(OperationContext& c) {
    ContextOperation& o = c.op;
    const std::optional<resizer::PartitionDescriptor> planned_from = context_source_volume(c);
    if (!planned_from) return true;
    const resizer::PartitionDescriptor& source = *planned_from;
    const grid_rule rule = rule_for(source.fs, c.params.kind);
    if (!rule.keeps_grid || source.block <= 1) return true;
    const simpledisk* target = o.target_disk;
    if (!source.drive || source.drive != target) return true;
    const uint64_t source_end = uint64_t(source.begin) + source.fs_size;
    const uint64_t target_end = uint64_t(o.place_begin) + o.place_size;
    if (!(source.begin < target_end && o.place_begin < source_end)) return true;
    const uint32_t block = source.block;
    const uint32_t shift = (source.begin % block + block - o.place_begin % block) % block;
    if (shift == 0 || (c.params.nofit && rule.nofit_keeps_start)) return true;
    if (c.params.nofit || o.place_size <= shift) return false;
    o.place_begin += shift;
    o.place_size -= shift;
    o.table_gap += shift;
    return true;
}
