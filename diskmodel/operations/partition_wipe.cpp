// Overwriting a partition or a free area with patterns.
#include <memory>

#include "diskmodel/api/api_codes.h"
#include "diskmodel/operations/context_operation.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/operations/partition_commands.h"
#include "diskmodel/operations/partition_edit.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/api/pending_operations.h"
#include "diskmodel/operations/pending_writes.h"
#include "diskmodel/operations/sector_wipe.h"
#include "resizer/generic/iface.h"

namespace {

// After a whole wipe the range holds an empty partition. After a wipe that
// stopped part-way nobody knows what is left: the range stays, with no file
// system and no figures, so that nothing claims the space is free.
void describe_wiped(resizer::PartitionDescriptor& d, const holder& h, bool whole) {
    resizer::CancelFlag* cancel = d.cancel;
    d.size = h.size;
    d.sector_size = h.disk->sector_size;
    if (whole) {
        resizer::FormatParameters none;
        resizer::PlanFormat(&d, &none);
    } else {
        d = resizer::PartitionDescriptor();
    }
    // A plan describes a file system nowhere in particular: the range is
    // the partition's.
    d.drive = h.disk;
    d.sector_size = h.disk->sector_size;
    d.begin = h.start;
    d.size = h.size;
    d.cancel = cancel;
}

}  // namespace

void partition_wipe(OperationContext& c, uint32_t passes) {
    if (passes == 0) return;
    context_flush(c);
    if (c.last_error) return;
    holder* h = c.selection.current_holder;
    if (!h || !(h->is_partition() || h->is_free())) {
        c.last_error = api_no_holder;
        return;
    }
    if (!h->disk || !h->disk->writable) {
        c.last_error = api_not_writable;
        return;
    }
    h->lock_volume(2);
    if (!c.tmp) pending_writes_note_sectors(h->disk, h->start, h->size);
    if (c.replay_mode) queue_operation(api_wipe, std::make_unique<HolderSnapshot>(*h), nullptr, 0, passes);
    PartitionRecord* r = h->is_partition() ? holder_descriptor(h) : nullptr;
    bool whole = true;
    if (c.execute) {
        operation_notice(api_wipe);
        whole = wipe_sectors(h->disk, h->start, h->size, passes);
        if (!whole) c.last_error = api_wipe_failed;
        if (r && r->analysis) describe_wiped(r->analysis->descriptor, *h, whole);
    }
    if (r) describe_wiped(r->descriptor, *h, whole);
}
