/*
 * Keeps the list of operations waiting for the commit and estimates how long each will take.
 * queue_operation weighs an operation, moves the two snapshots into it and appends it to a doubly
 * linked list held by g_head and g_tail. The list owns its nodes until take_pending_operations
 * detaches them, after which the taker has to free them. pending_operation_query answers object
 * codes from a snapshot of the context's current operation, so that pointer must refer to a live
 * node or be null.
 */
#include "diskmodel/api/pending_operations.h"

#include <algorithm>

#include "diskmodel/api/api_codes.h"
#include "diskmodel/api/api_internal.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder_sort.h"
#include "diskmodel/disks/intrusive_list.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/tables/partition_record.h"
#include "resizer/generic/kinds.h"

namespace {

PendingOperation* g_head = nullptr;
PendingOperation* g_tail = nullptr;

// Largest value the 32-bit weight can hold; as microseconds it is about 71 minutes, and longer
// estimates all read the same.
constexpr uint64_t saturated = 0xFFFFFFFFu;
constexpr uint32_t whole_copy_extra = 137;  // sectors of a raw copy's own tables and boot area

// A null disk has no tables, so operation_weight can pass the disk of an absent snapshot straight
// in.
uint32_t table_count(const stddisk* d) {
    uint32_t n = 0;
    for (const holder* h = d ? d->first_holder : nullptr; h; h = h->next) n += h->is_table();
    return n;
}

// Sectors a file system uses: all of it under a whole copy.
uint64_t used_sectors(const HolderSnapshot* s, bool whole) {
    if (!s) return 0;
    const resizer::PartitionDescriptor& d = s->descriptor;
    if (whole) return d.fs_size;
    // The cast comes before the multiplication so that the product is formed in 64 bits.
    uint64_t free = uint64_t(d.block) * d.blocks_free;
    // A descriptor that claims more free space than its size would wrap the subtraction, so it
    // counts as zero used sectors.
    return d.fs_size > free ? d.fs_size - free : 0;
}

// Turns a sector count into microseconds: bytes times 1,000,000 over speed. For example, 2048
// sectors of 512 bytes at speed 1,048,576 give 1,000,000, one second.
uint64_t term(uint64_t count, uint32_t sector_size, uint32_t speed) {
    uint64_t product = count * sector_size;
    // count * sector size * 1,000,000 in 64 bits; held where it would not fit.
    if (product > UINT64_MAX / 1000000) return saturated;
    product *= 1000000;
    // A speed of zero skips the division instead of trapping on it; the undivided product is then
    // held at the ceiling.
    uint64_t q = speed ? product / speed : product;
    return std::min(q, saturated);
}

}  // namespace

// The flags are read while the source still exists, because the snapshot has to answer queries
// after the source has been changed or replaced.
HolderSnapshot::HolderSnapshot(const holder& source) : copy(source) {
    active_primary = source.in_primary_table() && source.is_active();
    hidden_state = source.hidden_state();
    type = source.partition_type();
    if (source.is_partition())
        if (PartitionRecord* r = holder_descriptor(const_cast<holder*>(&source))) descriptor = r->descriptor;
}

// Each code sets sector counts: ra and wa are reads and writes on the first snapshot's disk, rb
// and wb those on the second's, and bk the backup side. The sum at the end prices each count with
// its own disk's speed. Counts a case leaves alone stay zero and cost nothing.
uint32_t operation_weight(uint32_t code, const HolderSnapshot* a, const HolderSnapshot* b,
                          uint32_t parameter1, uint32_t parameter2, uint32_t backup_speed) {
    const stddisk* disk_a = a ? a->copy.disk : nullptr;
    const stddisk* disk_b = b ? b->copy.disk : nullptr;
    // Each table counts as two sectors.
    uint64_t ta = 2ull * table_count(disk_a);
    uint64_t tb = 2ull * table_count(disk_b);
    // The whole flag changes both sides: used_sectors then returns the full file-system size for
    // the first snapshot as well as the second.
    bool whole = b && b->descriptor.fs == resizer::kKindNone && parameter2 == 0;
    uint64_t ua = used_sectors(a, whole);
    uint64_t ub = used_sectors(b, whole);
    uint64_t fb = whole ? tb + whole_copy_extra : tb + ub;
    uint32_t sa = disk_a ? disk_a->speed : 1;
    uint32_t sb = disk_b ? disk_b->speed : 1;
    uint32_t sector_size = disk_a ? disk_a->sector_size : 512;
    uint64_t ra = 0, wa = 0, rb = 0, wb = 0, bk = 0;
    switch (code) {
    case api_active:
        rb = 1;
        wb = 1;
        break;
    case api_context: {
        ra = ta + ua;
        wa = ta;
        rb = tb;
        wb = tb + ub;
        if (!whole && a && b && disk_a == disk_b) {
            int64_t fs_a = a->descriptor.fs_size;
            // Signed arithmetic lets an empty file system at sector 0 end at -1 instead of
            // wrapping to a huge sector.
            int64_t start_a = a->copy.start, start_b = b->copy.start;
            int64_t end_a = start_a + fs_a - 1, end_b = start_b + int64_t(b->descriptor.fs_size) - 1;
            if (start_a <= end_b && start_b <= end_a) {
                // The distance is the part of the first file system outside the overlap. With 1000
                // sectors at 1000 moving to 1000 sectors at 1200, the overlap is 1200 to 1999, and
                // 1200 - 1 + 1000 - 1999 gives 200.
                int64_t d = std::max(start_a, start_b) - 1 + fs_a - std::min(end_a, end_b);
                uint64_t du = d > 0 ? uint64_t(d) : 0;
                // Reading is capped at that distance but never falls below a tenth of the used
                // sectors: with 900 used, a distance of 200 gives 200, and a distance of 0 gives
                // 90.
                uint64_t new_ua = std::max(std::min(ua, du), ua / 10);
                uint64_t new_ub = std::max(std::max(std::min(ub, du), ub / 10), fb);
                ra = ta + new_ua;
                wb = tb + new_ub;
            }
        }
        break;
    }
    case api_copy:
        ra = ua;
        rb = tb;
        wb = tb + ub;
        break;
    case api_create:
        rb = tb;
        wb = fb;
        break;
    case api_delete:
        ra = ta;
        wa = ta;
        break;
    // Widening parameter1 before adding 1 keeps 0xFFFFFFFF from wrapping to 0. Parameters 3 and 10
    // give 10 * 4 + 1 = 41 sectors.
    case api_clear_disk: wb = uint64_t(parameter2) * (uint64_t(parameter1) + 1) + 1; break;
    // A nonzero parameter1 is the sector count itself; zero falls back to the used sectors.
    case api_copy_disk: ra = parameter1 ? parameter1 : ua; break;
    case api_copy_mbr:
        ra = 1;
        rb = 1;
        wb = 1;
        break;
    case api_hidden:
    case api_lba_flag:
    case api_type:
    case api_index:
        ra = ta;
        wa = ta;
        break;
    case api_label: wb = 1; break;
    case api_wipe: wa = uint64_t(a ? a->copy.size : 0) * parameter2; break;
    case api_clone:
        ra = ua;
        wb = ub;
        break;
    case api_format:
        ra = ta;
        wa = ta;
        rb = tb;
        wb = fb;
        break;
    case api_undelete:
        rb = tb + 1;
        wb = tb + 1;
        break;
    case api_backup_disk:
    case api_backup_part: {
        // The same count is charged twice, once as a read at the disk's speed and once at the
        // backup speed.
        uint64_t n = parameter1 ? parameter1 : ua;
        ra = n;
        bk = n;
        break;
    }
    // An unlisted code leaves every count at zero and so gets the minimum weight of 1.
    default: break;
    }
    uint64_t sum = term(ra, sector_size, sa) + term(wa, sector_size, sa) + term(rb, sector_size, sb) +
                   term(wb, sector_size, sb);
    if (backup_speed)
        sum += term(bk, sector_size, backup_speed);
    else
        sum += std::min(term(bk, sector_size, 0), saturated);
    sum = std::min(sum, saturated);
    return sum ? uint32_t(sum) : 1;
}

PendingOperation* queue_operation(uint32_t code, std::unique_ptr<HolderSnapshot> first,
                                  std::unique_ptr<HolderSnapshot> second, uint32_t parameter1,
                                  uint32_t parameter2) {
    auto* op = new PendingOperation;
    op->code = code;
    // The weight has to be computed before the moves below, which leave first and second null.
    op->weight = operation_weight(code, first.get(), second.get(), parameter1, parameter2,
                                  operation_context().backup_speed);
    op->first = std::move(first);
    op->second = std::move(second);
    op->parameter = parameter2;
    op->serial = operation_context().user_property_id;
    list_push_back<&PendingOperation::next, &PendingOperation::prev>(g_head, g_tail, op);
    return op;
}

PendingOperation* first_pending_operation() { return g_head; }

uint32_t pending_operation_count() {
    uint32_t n = 0;
    for (PendingOperation* p = g_head; p; p = p->next) ++n;
    return n;
}

PendingOperation* take_pending_operations() {
    // The current operation points into the list being handed over, so it is cleared before the
    // new owner can free the node.
    operation_context().current_operation = nullptr;
    PendingOperation* head = g_head;
    g_head = g_tail = nullptr;
    return head;
}

void free_pending_operations(PendingOperation* head) {
    while (head) {
        PendingOperation* p = head;
        // The link is read before the node that holds it is deleted.
        head = p->next;
        delete p;
    }
}

void clear_pending_operations() { free_pending_operations(take_pending_operations()); }

uint64_t pending_operation_query(OperationContext& c, uint32_t code) {
    auto* op = static_cast<PendingOperation*>(c.current_operation);
    if (!op) {
        c.last_error = api_no_holder;
        return 0;
    }
    // These two codes belong to the operation itself, so they are answered even when it has no
    // snapshot.
    if (code == api_user_property) return c.op_part ? op->value_b : op->value_a;
    if (code == api_parameter) return op->parameter;
    const HolderSnapshot* s = c.op_part ? op->second.get() : op->first.get();
    // An operation with only one snapshot answers from it, whichever side op_part selects.
    if (!s) s = c.op_part ? op->first.get() : op->second.get();
    if (!s) return 0;
    const partition_holder& h = s->copy;
    const sort_parameters& p = sort_params();
    switch (code) {
    case api_begin: return h.start;
    case api_size: return h.size;
    case api_id: return h.id;
    case api_active: return s->active_primary;
    case api_hidden: return s->hidden_state;
    case api_type: return s->type;
    case api_index: return h.index;
    case api_disk: return h.disk ? h.disk->number : 0;
    case api_current: return h.partition_number(0);
    // The remainder keeps the stored mode within the range of numbering modes, as it does for the
    // letter modes below.
    case api_number: return h.partition_number(p.numbers % numbering_modes);
    case api_letter: return h.drive_letter(p.letters % letter_modes);
    case api_letter_flags: return h.drive_letter_flags(p.letters % letter_modes);
    // An MBR table has four entries, so a number below 5 counts as primary.
    case api_primary: return h.partition_number(0) < 5;
    // The snapshot holds a partition copy whatever its source was, so this answer and the three
    // after it are constants.
    case api_is_partition: return 1;
    case api_is_free:
    case api_is_mbr:
    case api_is_table: return 0;
    default: return api_descriptor_value(c, s->descriptor, code);
    }
}
