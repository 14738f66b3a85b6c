/*
 * Adds a partition to a disk's tables in memory and then has the tables synchronised. The range
 * and the availability of an entry are checked before anything is changed, so a refusal leaves the
 * tables as they were. A primary uses an entry of the root table, while a logical partition first
 * gets an EMBR of its own, spliced into the chain by insert_embr.
 */
#include "diskmodel/operations/partition_create.h"

#include "diskmodel/disks/chs.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder.h"
#include "base/partition_types.h"
#include "diskmodel/tables/chain_layout.h"
#include "diskmodel/tables/table_holder.h"
#include "diskmodel/tables/table_sync.h"

namespace {

int first_empty_entry(const table_holder& t) {
    for (int i = 0; i < 4; ++i)
        if (t.entries[i].empty()) return i;
    return -1;
}

// The start of the first EMBR of the chain that t belongs to.
uint32_t chain_start(const table_holder& t) {
    // Climbs until the parent is the MBR; for the MBR itself, which has no parent, the loop does
    // not run.
    const table_holder* first = &t;
    while (first->parent && !first->parent->is_mbr()) first = first->parent;
    return first->start;
}

table_holder* insert_embr(stddisk& disk, uint32_t sector, table_holder& linking, int entry) {
    auto* embr = new table_holder(&disk, sector, uint8_t(entry), &linking);
    embr->mark_table_valid();
    table_entry& link = linking.entries[entry];
    if (!link.empty()) {
        // The new EMBR goes into the chain: the old link moves below it.
        table_entry& moved = embr->entries[1];
        // The child table must learn its new place as well: it now hangs from entry 1 of the new
        // EMBR.
        moved = link;
        moved.set_type(ptype::extended);
        if (moved.child) {
            moved.child->index = 1;
            moved.child->parent = embr;
        }
    }
    link.clear();
    link.set_type(ptype::extended);
    link.child = embr;
    // The MBR's link holds an absolute sector, a link inside the chain one relative to the first
    // EMBR. With the chain starting at 1000, a new EMBR at 5000 is stored as 5000 in the MBR but
    // as 4000 in another EMBR.
    link.set_start(sector - (linking.is_mbr() ? 0 : chain_start(linking)));
    link.set_count(1);
    linking.mark_edited(true);
    return embr;
}

}  // namespace

partition_holder* create_partition(uint32_t start, uint32_t offset, uint32_t size, bool primary,
                                   stddisk* disk, uint8_t type, PartitionHandover* handover, bool write,
                                   uint8_t index) {
    if (!disk) return nullptr;
    // Neither kind may leave a primary partition inside an extended one.
    const uint32_t last = start + (size ? size - 1 : 0);
    // A logical partition is checked from its EMBR's sector onwards, not just from its own start.
    // The test of offset comes first because start - offset would otherwise wrap around.
    const bool fits = primary ? primary_fits(*disk, start, last)
                              : offset <= start && logical_fits(*disk, start - offset, last);
    if (!fits) return nullptr;
    table_holder* table = nullptr;
    int entry = -1;
    if (primary) {
        table = disk->root_table();
        if (!table) return nullptr;
        entry = first_empty_entry(*table);
        if (entry < 0) return nullptr;
    } else {
        table_holder* linking = nullptr;
        int link_entry = -1;
        if (offset > start || !find_linking_entry(*disk, start, linking, link_entry)) return nullptr;
        table = insert_embr(*disk, start - offset, *linking, link_entry);
        entry = 0;
    }
    // An index of 4 or more keeps the entry chosen above.
    if (index < 4) {
        make_entry_free(*table, index);
        entry = index;
    }

    uint32_t id = handover && handover->id ? handover->id : next_created_partition_id();
    auto* p = new partition_holder(disk, start, size, uint8_t(entry), table, id);
    table_entry& e = table->entries[entry];
    e.clear();
    entry_set_chs(e.chs_first_field(), start, *disk);
    entry_set_chs(e.chs_last_field(), size ? start + size - 1 : start, *disk);
    e.set_type(type);
    e.child = p;
    e.set_start(offset);
    e.set_count(size);
    table->mark_edited(write);

    sync_disk_tables_mode(disk->computer, write, disk, 1);
    if (handover) {
        p->attach_volume(write, handover->handler, handover->letter);
        // The handler now belongs to the new partition, so the handover lets go of it.
        handover->handler = nullptr;
    }
    return p;
}
