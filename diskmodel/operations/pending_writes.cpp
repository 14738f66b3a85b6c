/*
 * Keeps one process-wide list of half-open sector ranges: the note calls append, the reach query
 * scans it and the clear empties it. Overlapping ranges stay separate, since one hit settles a
 * query.
 */
#include "diskmodel/operations/pending_writes.h"

#include <vector>

#include "diskmodel/api/operation_context.h"
#include "diskmodel/operations/context_operation.h"

namespace {

struct written_range {
    const stddisk* disk;
    uint64_t begin, end;  // end excluded
};

std::vector<written_range>& ranges() {
    static std::vector<written_range> r;
    return r;
}

void note(const stddisk* disk, uint64_t begin, uint64_t count) {
    // An empty range must stay out: with begin equal to end it would still pass the overlap test
    // inside a wider query.
    if (disk && count) ranges().push_back({disk, begin, begin + count});
}

}  // namespace

void pending_writes_note(const OperationContext& c) {
    const ContextOperation& o = c.op;
    // An undelete writes its table entry only.
    if (o.undelete || !o.target_disk) return;
    note(o.target_disk, o.place_begin, o.place_size);
    if (o.kind == context_kind_context) note(o.edited_disk, o.edited_data_begin, o.edited_data_size);
}

void pending_writes_note_sectors(const stddisk* disk, uint32_t begin, uint64_t count) { note(disk, begin, count); }

bool pending_writes_reach(const stddisk* disk, uint32_t begin, uint64_t count) {
    // Widened before adding, so a range ending past the 32-bit limit does not wrap.
    const uint64_t end = uint64_t(begin) + count;
    for (const written_range& r : ranges())
        if (r.disk == disk && r.begin < end && begin < r.end) return true;
    return false;
}

void pending_writes_clear() { ranges().clear(); }
