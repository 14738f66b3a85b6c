// Overwriting a partition or a free area with patterns.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "diskmodel/api_codes.h"
#include "diskmodel/context_operation.h"
#include "diskmodel/disk.h"
#include "diskmodel/holder.h"
#include "diskmodel/hooks.h"
#include "diskmodel/operation_context.h"
#include "diskmodel/partition_commands.h"
#include "diskmodel/partition_edit.h"
#include "diskmodel/partition_record.h"
#include "diskmodel/pending_operations.h"
#include "resizer/generic/iface.h"

namespace {

constexpr uint32_t wipe_buffer_bytes = 262144;

// After a whole wipe the range holds an empty partition. After a wipe that
// stopped part-way nobody knows what is left: the range stays, with no file
// system and no figures, so that nothing claims the space is free.
void describe_wiped(resizer::PartitionDescriptor& d, const holder& h, bool whole) {
    uint8_t* cancel = d.cancel;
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

bool wipe_sectors(stddisk* disk, uint32_t first, uint64_t count, uint32_t passes) {
    if (!disk)
        return false;
    if (count == 0 || passes == 0)
        return true;
    const uint8_t& cancel = operation_context().cancel_flag;
    uint32_t half = uint32_t(count / 2);
    progress(0, half);
    uint32_t block = std::max<uint32_t>(1, wipe_buffer_bytes / disk->sector_size);
    std::vector<uint8_t> buffer(size_t(block) * disk->sector_size);
    // The last pass always writes zeros.
    uint8_t pattern = (passes & 1) ? 0x00 : 0xFF;
    for (uint32_t pass = 0; pass < passes; ++pass) {
        std::memset(buffer.data(), pattern, buffer.size());
        for (uint64_t done = 0; done < count;) {
            uint32_t n = uint32_t(std::min<uint64_t>(block, count - done));
            // A cancelled wipe has left the data half-overwritten: it is a
            // failure, never a finished wipe.
            if (cancel)
                return false;
            uint32_t written = 0;
            if (!disk->transfer(disk_write, uint32_t(first + done), buffer.data(), n, written))
                return false;
            done += n;
            unsigned __int128 total = (unsigned __int128)count * pass + done;
            progress(uint32_t(total / passes / 2), half);
        }
        pattern = uint8_t(~pattern);
    }
    return true;
}

void partition_wipe(OperationContext& c, uint32_t passes) {
    if (passes == 0)
        return;
    context_flush(c);
    if (c.last_error)
        return;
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
    if (c.replay_mode)
        queue_operation(api_wipe, std::make_unique<HolderSnapshot>(*h), nullptr, 0, passes);
    PartitionRecord* r = h->is_partition() ? holder_descriptor(h) : nullptr;
    bool whole = true;
    if (c.execute) {
        operation_notice(api_wipe);
        whole = wipe_sectors(h->disk, h->start, h->size, passes);
        if (!whole)
            c.last_error = error_wipe_failed;
        if (r && r->analysis)
            describe_wiped(r->analysis->descriptor, *h, whole);
    }
    if (r)
        describe_wiped(r->descriptor, *h, whole);
}
