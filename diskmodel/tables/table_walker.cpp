/*
 * Walks a partition tree depth first and keeps the links between its tables in step with what lies
 * below them. load() fills in the holder at the current position and next() moves on, descending
 * through links and climbing back when a table is finished. On the climb a table is written first
 * and its parent's link corrected afterwards, so one walk carries changes from the innermost table
 * up to the MBR. Two flags on a table steer this: changed means it differs from the disk, edited
 * means a real edit caused that.
 */
#include "diskmodel/tables/table_walker.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "diskmodel/disks/chs.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder_finders.h"
#include "base/little_endian.h"
#include "diskmodel/tables/mbr_sector.h"
#include "diskmodel/tables/written_flags.h"
#include "diskio/mbr_template.h"
#include "base/partition_types.h"

namespace {

// Computed in 64 bits and clamped: start 2048 with count 1048576 gives 1050623. A count of 0 has
// no last sector, and at start 0 it would clamp to the maximum, so callers check the count first.
uint32_t last_sector_of(uint32_t start, uint32_t count) {
    uint64_t end = uint64_t(start) + count - 1;
    return end > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(end);
}

bool tree_edited(const table_holder* t) {
    if (!t) return false;
    if (t->edited) return true;
    for (const table_entry& e : t->entries)
        if (e.child && e.child->is_table() && tree_edited(static_cast<const table_holder*>(e.child))) return true;
    return false;
}

}  // namespace

// The walk starts above the tree, with no table, type 5 and sector 0, so that the first load()
// creates or finds the MBR's holder just as it would that of an EMBR.
table_walker::table_walker(stddisk& d, uint32_t m, table_holder** slot)
    : disk(d), mode(m), root_slot(slot ? slot : d.root_table_ref()) {
    cur_size = 1;
}

holder* table_walker::current() const {
    if (!root_slot) return nullptr;
    if (!table) return *root_slot;
    return table->entries[index].child;
}

void table_walker::set_current(holder* h) {
    if (!table)
        *root_slot = static_cast<table_holder*>(h);
    else
        table->entries[index].child = h;
}

bool table_walker::load() {
    if (!root_slot) return true;
    // Goes round again only when repair() has replaced the table at this position, since h is then
    // deleted and its successor needs the same treatment.
    for (;;) {
        if (cur_type == 0 || finished) return false;
        bool link = !table || is_extended_type(cur_type);
        holder* h = current();
        bool fresh = false;
        if (!h) {
            if (link)
                h = new table_holder(&disk, cur_start, index, table);
            else
                h = new partition_holder(&disk, cur_start, cur_size, index, table,
                                         (mode & walk_no_ids) ? 0 : next_read_partition_id());
            set_current(h);
            fresh = true;
        }

        h->flags &= ~holder_overlaps_flag;
        bool may_read = true;
        for (holder* o = disk.first_holder; o; o = o->next) {
            if (o == h || !ranges_overlap(o->start, o->size, cur_start, cur_size)) continue;
            if (!(mode & walk_quiet)) {
                o->flags |= holder_overlaps_flag;
                h->flags |= holder_overlaps_flag;
            }
            // Applies to quiet walks too: a new table that overlaps a listed table is not read, so
            // its entries stay blank and the walk goes no deeper there.
            if (o->is_table()) may_read = false;
        }

        table_holder* t = link && h->is_table() ? static_cast<table_holder*>(h) : nullptr;
        if (t) {
            // A chain that links back to one of its own tables would be
            // walked for ever, also when nothing is listed to reveal it.
            if (!tables_seen.insert(t->start).second) {
                t->flags |= holder_overlaps_flag;
                may_read = false;
            }
            // Only a holder created just now is read; one already in memory may carry edits that a
            // read would overwrite.
            if (fresh && may_read) read_table(*t);
            // A table that could not be read has blank entries as well, so valid is checked before
            // it can be taken for an empty one. The MBR has no parent link to hand over.
            if ((mode & walk_repair) && t->valid && !t->is_mbr() && repair(*t)) continue;
        }

        // Listing comes last, so that a table dropped by repair() is not listed and the overlap
        // scan sees just the holders visited before.
        if ((mode & walk_list_all) || (!(mode & walk_quiet) && h->removed == 0))
            holder_list_insert_sorted(disk, h);
        return false;
    }
}

void table_walker::read_table(table_holder& t) {
    if (t.start == 0 && examine_unsupported_type(disk)) return;
    std::vector<uint8_t> buf(std::max<uint32_t>(disk.sector_size, sizeof(partition_table_sector)));
    uint32_t done = 0;
    if (!disk.transfer(disk_read, t.start, buf.data(), 1, done)) {
        t.flags |= holder_unreadable_flag;
        error = true;
        return;
    }
    // Set before the signature check: a sector that was read but has no signature has known
    // contents, which lets write_table() put a new table there.
    t.mark_table_valid();
    if (!sector_has_table_signature(buf.data())) {
        t.flags |= holder_no_signature_flag;
        return;
    }
    extension_record rec = parse_extension_record(buf.data(), disk);
    if (t.is_mbr()) {
        disk.set_mbr_ext(rec.found);
        // Without a pointer in the record, the disk's pointer is reset, so no stale one is written
        // back later.
        if (boot_pointer_record* p = disk.boot_pointer())
            *p = rec.has_pointer ? rec.pointer : boot_pointer_record{};
    }
    for (int i = 0; i < 4; ++i) {
        table_entry& e = t.entries[i];
        std::memcpy(e.raw.data(), buf.data() + 0x1BE + 16 * i, 16);
        e.hidden = 0;
        e.child = nullptr;
        uint8_t type = e.type();
        // The real type comes from the record if it has one for this entry. Without it, only the
        // hidden bit can show a hidden entry: 0x16 becomes 0x06 with hidden 1, if 0x06 is
        // hideable. With it, 0xBB gives hidden 1 and a zero type with a non-empty range gives
        // hidden 2; any other type stands as read. write_table() reverses this mapping.
        uint8_t mapped = rec.found ? rec.types[i] : 0;
        if (mapped == 0) {
            if ((type & ptype::hidden_bit) && is_hideable_type(type & ~ptype::hidden_bit)) {
                e.hidden = 1;
                e.set_type(type & ~ptype::hidden_bit);
            }
        } else if (type == 0xBB) {
            e.set_type(mapped);
            e.hidden = 1;
        } else if (type == 0 && e.start() != 0 && e.count() != 0) {
            e.set_type(mapped);
            e.hidden = 2;
        }
    }
    if (t.is_mbr()) {
        disk.set_nt_serial(le32(buf.data() + 0x1B8));
        // Any edit of the MBR would leave the GUID table behind it out of
        // step, or hide it from the tools that read it.
        for (const table_entry& e : t.entries)
            if (is_gpt_protective_type(e.type())) disk.gpt = true;
        if (disk.gpt) disk.writable = false;
    }
}

// Drops an EMBR that holds no data entry and at most one link. Returns true when t has been
// deleted; the caller must then fetch the current holder again.
bool table_walker::repair(table_holder& t) {
    table_entry* only_link = nullptr;
    int used = 0;
    for (table_entry& e : t.entries) {
        if (e.empty()) continue;
        if (!is_extended_type(e.type())) return false;
        ++used;
        only_link = &e;
    }
    if (used > 1) return false;

    // The parent's link takes over the EMBR's only link, or goes.
    table_entry& link = table->entries[index];
    // Copies the entry by value, because only_link points into t, which is deleted below.
    link = only_link ? *only_link : table_entry{};
    if (link.child) {
        link.child->parent = table;
        link.child->index = index;
    }
    table->changed = true;
    // An edit that emptied the table is one of the parent, which the commit
    // writes in its place.
    if (t.edited) table->edited = true;
    holder_list_remove(disk, &t);
    delete &t;

    cur_type = link.type();
    if (cur_type != 0) {
        // With the chain based at 2048, an empty first EMBR whose link says 100000 gives way to
        // the table at 102048. chain_base becomes 102048, while a further link of 300000 still
        // means sector 302048, counted from ext_base.
        cur_start = link.child ? link.child->start : link.start() + ext_base;
        cur_size = 1;
        // The outermost extended partition now starts at the new table;
        // ext_base keeps the old start, against which the links still on
        // disk are counted.
        if (table->is_mbr()) chain_base = cur_start;
    }
    return true;
}

// Gives what this link adds to the three depths; next() adds it on the way down and takes it off
// on the way up. Only lower entries of the same table count as before: a visible 05 link after
// another visible 05 link gives 1, 1, 0, but after a visible 0F link 0, 1, 0.
table_walker::depth_step table_walker::depth_for_link() const {
    const table_entry& e = table->entries[index];
    if (e.hidden != 0) return {1, 1, 1};
    bool visible_05_before = false;
    bool visible_extended_before = false;
    for (uint8_t j = 0; j < index; ++j) {
        const table_entry& p = table->entries[j];
        if (p.hidden != 0 || !is_extended_type(p.type())) continue;
        visible_extended_before = true;
        if (p.type() == ptype::extended) visible_05_before = true;
    }
    bool is_0f = e.type() == ptype::extended_lba;
    return {(is_0f || visible_05_before) ? 1 : 0, visible_extended_before ? 1 : 0, is_0f ? 1 : 0};
}

void table_walker::position() {
    table_entry& e = table->entries[index];
    uint8_t type = e.type();
    bool ext = is_extended_type(type);
    // An entry that belongs to the other pass is visited as type 0, so callers see each used entry
    // once. cur_start and cur_size then keep their old values and must not be used.
    if ((pass == 0 && ext) || (pass == 1 && !ext)) type = 0;
    cur_type = type;
    if (type == 0) return;
    if (pass == 0) {
        // Data entries count from their own table, links from the outermost extended partition. In
        // an EMBR at 102048 of a chain based at 2048, data start 63 is sector 102111. A holder in
        // memory overrides the entry, as it may have moved.
        cur_start = e.child ? e.child->start : e.start() + (table->is_mbr() ? 0 : table->start);
        cur_size = e.count();
        if (cur_size != 0) max_end = std::max(max_end, last_sector_of(cur_start, cur_size));
        return;
    }
    uint32_t s = table->is_mbr() ? e.start() : e.start() + ext_base;
    if (e.child) s = e.child->start;
    cur_start = s;
    cur_size = 1;
    if (table->is_mbr()) {
        // Each link in the MBR begins a new chain, so both bases restart here and max_end forgets
        // the MBR's own partitions and any earlier chain.
        ext_base = chain_base = s;
        max_end = 0;
    }
}

bool table_walker::next(leave_callback callback, void* argument) {
    if (!root_slot || finished) return false;
    holder* h = current();
    // The root is entered like a link although pass is still 0 there.
    bool at_link = !table || (pass == 1 && cur_type != 0);
    if (at_link && cur_type != 0 && h && h->is_table()) {
        depth_step s = table ? depth_for_link() : depth_step{0, 0, 0};
        depth_stack.push_back(s);
        depth_a += s.a;
        depth_b += s.b;
        depth_c += s.c;
        first_logical = true;
        pass = 0;
        table = static_cast<table_holder*>(h);
        index = 0;
        position();
        return true;
    }
    if (!table) {
        finished = true;
        return false;
    }
    for (;;) {
        if (index < 3) {
            ++index;
            position();
            return true;
        }
        if (pass == 0) {
            pass = 1;
            index = 0;
            position();
            return true;
        }
        // Both passes of this table are done.
        table_holder& t = *table;
        // The outermost link spans the whole chain, so it takes max_end; a deeper link spans only
        // its own table and data. An EMBR at 102048 with 1000 sectors at 102111 ends at 103110,
        // which makes its link count 1063.
        uint32_t end = max_end;
        if (!t.is_mbr() && !t.parent->is_mbr()) {
            end = t.start;
            for (const table_entry& e : t.entries) {
                if (e.empty() || is_extended_type(e.type()) || e.count() == 0) continue;
                uint32_t s = e.child ? e.child->start : e.start() + t.start;
                end = std::max(end, last_sector_of(s, e.count()));
            }
        }
        // A table without partitions still covers its own sector, which gives a count of 1.
        end = std::max(end, t.start);
        // A table whose contents are unknown keeps the extent its link
        // gives it: shrinking the link would cut off whatever lies below.
        bool unknown = !t.valid || (t.flags & (holder_unreadable_flag | holder_no_signature_flag));
        if (unknown && t.parent && t.parent->entries[t.index].count() != 0) {
            end = std::max(end, last_sector_of(t.start, t.parent->entries[t.index].count()));
            // The outermost link is built from max_end, so that has to cover this extent too.
            max_end = std::max(max_end, end);
        }
        if ((mode & walk_write) && t.changed)
            write_table(t);
        else if (due_for_writing(t))
            settle_active_entry(t);

        index = t.index;
        table = t.parent;
        pass = 1;
        // Called when the walker already stands at the parent, or at no table after the MBR, but
        // before the depths are taken back and the link is corrected.
        if (callback) callback(argument);
        if (!table) {
            finished = true;
            return false;
        }
        depth_step s = depth_stack.back();
        depth_stack.pop_back();
        depth_a -= s.a;
        depth_b -= s.b;
        depth_c -= s.c;

        // The link to the finished table spans it and what lies below it.
        table_entry& link = table->entries[index];
        bool changed = false;
        // Counted from chain_base and not ext_base, so that links written after a repair fit the
        // new start of the chain.
        uint32_t rel = t.start - (table->is_mbr() ? 0 : chain_base);
        if (link.start() != rel) {
            link.set_start(rel);
            changed = true;
        }
        changed |= entry_set_chs(link.chs_first_field(), t.start, disk);
        changed |= entry_set_chs(link.chs_last_field(), end, disk);
        uint32_t count = end - t.start + 1;
        if (link.count() != count) {
            link.set_count(count);
            changed = true;
        }
        // Marks changed but not edited: a corrected link alone does not make the tree due for
        // writing outside a write walk.
        if (changed) table->changed = true;
    }
}

bool table_walker::writable(const table_holder& t) const {
    // A table that was never read stands for a sector whose contents are
    // unknown; writing it would put an empty table over whatever is there.
    // The protective MBR of a GUID-partitioned disk is never rewritten.
    return t.valid && !disk.gpt;
}

bool table_walker::due_for_writing(const table_holder& t) const {
    // An edit writes its disk, and with it every table changed by then, the
    // links this walk sets included.
    if (!writable(t)) return false;
    return t.edited || (t.changed && tree_edited(root_slot ? *root_slot : nullptr));
}

void table_walker::write_table(table_holder& t) {
    if (!writable(t)) {
        unwritten = true;
        return;
    }
    std::vector<uint8_t> buf(std::max<uint32_t>(disk.sector_size, sizeof(partition_table_sector)), 0);
    uint8_t* sector = buf.data();
    uint32_t done = 0;
    boot_pointer_record* pointer = disk.boot_pointer();
    bool with_record = table_carries_record(disk, t.is_mbr());
    if (t.is_mbr()) {
        // The MBR keeps its boot code and signature unless the model has to
        // supply them.
        if (!disk.transfer(disk_read, 0, sector, 1, done)) {
            t.flags |= holder_unreadable_flag;
            error = true;
            unwritten = true;
            return;
        }
        if (!sector_has_table_signature(sector)) {
            std::fill(buf.begin(), buf.end(), 0);
            std::memcpy(sector, mbr_template().data(), table_code_size);
        } else if (disk.is_mbr_ext() && pointer && pointer->written_back) {
            std::memcpy(sector, mbr_template().data(), table_code_size);
        }
    }
    set_table_signature(sector);

    // Has to precede the copy below, which takes the boot flags along with the raw entries.
    settle_active_entry(t);

    std::array<uint8_t, 4> map{};
    for (int i = 0; i < 4; ++i) {
        const table_entry& e = t.entries[i];
        uint8_t* out = sector + 0x1BE + 16 * i;
        std::memcpy(out, e.raw.data(), 16);
        uint8_t type = e.type();
        // The hidden bit is preferred, as it needs no record. For example, hideable type 0x06 with
        // hidden 1 goes out as 0x16, while type 0x83 with hidden 2 goes out as 0 with 0x83 kept in
        // the map.
        if (e.hidden == 1 && is_hideable_type(type)) {
            out[entry_type] = type | ptype::hidden_bit;
        } else if (e.hidden != 0 && type != 0 && with_record) {
            map[i] = type;
            out[entry_type] = e.hidden == 2 ? 0x00 : 0xBB;
        }
    }
    if (with_record) {
        boot_pointer_record p;
        if (t.is_mbr() && pointer) p = *pointer;
        write_extension_record(sector, map, p);
    }

    if (!disk.transfer(disk_write, t.start, sector, 1, done)) {
        // The table stays changed, so that a later write walk can try again.
        t.flags |= holder_write_failed_flag;
        error = true;
        unwritten = true;
        return;
    }
    t.flags &= ~(holder_no_signature_flag | holder_write_failed_flag);
    t.changed = false;
    t.edited = false;
}

bool walk_disk_tables(stddisk& disk, uint32_t mode, table_holder** root_slot) {
    table_walker w(disk, mode, root_slot);
    while (!w.load() && w.next()) {
    }
    // Read errors do not show in the result; they stay in the holders' flags.
    return !w.unwritten;
}

void delete_holder_tree(table_holder* table) {
    if (!table) return;
    for (table_entry& e : table->entries) {
        holder* child = e.child;
        e.child = nullptr;
        if (!child) continue;
        if (child->is_table())
            delete_holder_tree(static_cast<table_holder*>(child));
        else
            delete child;
    }
    delete table;
}

void destroy_holders(stddisk& disk) {
    // Unlinks the holders first, as the disk's list would otherwise point at deleted ones.
    detach_holders(disk);
    table_holder** root = disk.root_table_ref();
    if (!root) return;
    delete_holder_tree(*root);
    *root = nullptr;
}
