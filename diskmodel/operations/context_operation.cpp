#include "diskmodel/operations/context_operation.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "base/partition_types.h"
#include "diskmodel/api/api_codes.h"
#include "diskmodel/disks/computer.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/chain_layout.h"
#include "diskmodel/tables/free_areas.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/holder_edits.h"
#include "diskmodel/tables/holder_finders.h"
#include "diskmodel/images/image_computer.h"
#include "diskmodel/disks/intrusive_list.h"
#include "diskmodel/operations/block_grid.h"
#include "diskmodel/operations/operation_apply.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/operations/partition_commands.h"
#include "diskmodel/operations/partition_create.h"
#include "diskmodel/operations/undelete_placement.h"
#include "diskmodel/operations/pending_writes.h"
#include "diskmodel/operations/planned_run.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/api/pending_operations.h"
#include "diskmodel/tables/table_holder.h"
#include "diskmodel/tables/table_sync.h"
#include "diskmodel/tables/written_flags.h"
#include "diskmodel/letters/vol_handler.h"
#include "resizer/generic/iface.h"
#include "resizer/generic/kinds.h"
#include "resizer/library/messages.h"

namespace {

// The whole range of a partition: a logical one begins with the track of
// its extended boot record.
struct full_range {
    uint32_t begin, size;
};
full_range range_of(const holder& h) {
    if (!h.in_primary_table() && h.parent && h.parent->start < h.start)
        return {h.parent->start, h.size + (h.start - h.parent->start)};
    return {h.start, h.size};
}

void holder_range(ContextOperation& o, const holder& h) {
    full_range r = range_of(h);
    o.begin = r.begin;
    o.size = r.size;
}

// A context that leaves the edited partition's begin where it is keeps it
// to the sector, also off a cylinder boundary: a new begin would move every
// byte of the volume although nobody asked for a move. Kept when the
// requested begin is the partition's own and it stays in its kind of table.
struct kept_begin {
    bool kept = false;
    uint32_t begin = 0;      // of the whole range
    uint32_t table_gap = 0;  // from the extended boot record to the data
};

kept_begin begin_kept(const ContextOperation& o) {
    if (!o.edited_disk || o.edited_disk != o.target_disk || o.undelete || o.begin != o.edited_begin ||
        o.primary != o.edited_primary)
        return {};
    return {true, o.edited_begin, o.edited_data_begin - o.edited_begin};
}

// The unused sectors the edited partition leaves, neither end rounded, so
// that its own range always fits again and a grow reaches the next
// partition or the disk's end. Read while the partition is removed.
std::optional<sector_span> edited_span(const ContextOperation& o, const stddisk& d) {
    if (o.edited_disk != &d) return std::nullopt;
    return unused_span_around(d, o.edited_data_begin,
                              o.edited_data_begin + std::max<uint32_t>(o.edited_data_size, 1) - 1);
}

// Notes the partition a `context` opens on, as it is now.
void note_edited(ContextOperation& o, const holder* h) {
    o.edited_disk = h ? h->disk : nullptr;
    full_range r = h ? range_of(*h) : full_range{0, 0};
    o.edited_begin = r.begin;
    o.edited_data_begin = h ? h->start : 0;
    o.edited_data_size = h ? h->size : 0;
    o.edited_primary = h && h->in_primary_table();
}

// The kind is read from the disk without the partition the operation edits:
// a live call shows it where the operation placed it, a commit still has it
// where it was or not at all, and both must take the same kind.
void default_primary(OperationContext& c) {
    ContextOperation& o = c.op;
    stddisk* d = o.target_disk;
    if (!d) return;
    holder* edited = c.context_holder;
    const bool removed_here = edited && !edited->removed;
    if (removed_here) edited->set_removed(true);
    o.primary = !d->logical_creatable();
    if (d->has_bios_number && d->bios_number == 0x80) o.primary = !d->fat_or_full();
    if (removed_here) edited->set_removed(false);
}

// The size from the placement begin to the end (down: the last whole) of
// the cylinder the size reaches.
uint32_t round_size(const ContextOperation& o, uint32_t size, bool down) {
    uint32_t end = o.place_begin + size - 1;
    lba_align(down ? step_round_down_cylinder_end : step_cylinder_end, end, o.geometry);
    return end - o.place_begin + 1;
}

// A partition holding no file system has no kind to change; only a format
// gives it one. The engine refuses such a change where it finds nothing,
// also where a pending operation leaves nothing (a format to no kind, a
// creation without one, a wipe): it is refused alike when planned.
const resizer::EngineMessage* conversion_of_nothing(const OperationContext& c) {
    if (c.params.kind == resizer::kKindNone) return nullptr;
    const std::optional<resizer::PartitionDescriptor> source = context_source_volume(c);
    if (!source || source->fs != resizer::kKindNone) return nullptr;
    return &resizer::msg::ResizeImpossible;
}

// The engine's plan of a new volume, or of the source volume resized or
// converted.
const resizer::EngineMessage* plan_volume(OperationContext& c) {
    ContextOperation& o = c.op;
    resizer::FormatParameters& p = c.params;
    const std::optional<resizer::PartitionDescriptor> source = context_source_volume(c);
    if (!source) return resizer::PlanFormat(&o.descriptor, &p);
    uint8_t block = p.block;
    p.block = context_engine_block(p, *source);
    const resizer::EngineMessage* m = resizer::PlanResize(&o.descriptor, &*source, &p);
    p.block = block;
    return m;
}

// Plans the file system at the placement; false when the engine cannot.
bool context_plan(OperationContext& c) {
    ContextOperation& o = c.op;
    resizer::FormatParameters& p = c.params;
    o.descriptor.drive = o.target_disk;
    o.descriptor.sector_size = o.target_disk->sector_size;
    o.descriptor.begin = o.place_begin;
    o.descriptor.size = o.place_size;
    o.descriptor.cancel = &c.cancel_flag;
    uint8_t block128 = p.block128;
    if (!(p.kind == resizer::kKindFAT16 && p.block == 0)) p.block128 = 1;
    const resizer::EngineMessage* m = conversion_of_nothing(c);
    if (!m) m = plan_volume(c);
    p.block128 = block128;
    c.last_message = m;
    if (m) o.descriptor.fs_size = p.minimal ? 1 : o.place_size;
    return !m;
}

// The smallest file system from the placement begin, and when asked the
// largest (a cylinder end) and the largest the engine plans.
bool plan_limits(OperationContext& c, uint32_t area_end, uint32_t* minimum, uint32_t* maximum,
                 uint32_t* largest) {
    ContextOperation& o = c.op;
    c.params.minimal = 1;
    const uint32_t room = area_end - o.place_begin + 1;
    o.place_size = room;
    bool ok = context_plan(c);
    c.params.minimal = 0;
    if (!ok) return false;
    // Rounded up to a cylinder end, but never past an area that ends
    // between cylinder ends.
    *minimum = std::min(round_size(o, o.descriptor.fs_size, false), room);
    if (!maximum) return true;
    if (!context_plan(c)) return false;
    uint32_t m = o.descriptor.fs_size;
    uint32_t x = std::min(round_size(o, m, false), room);
    // A FAT16 volume cannot grow past its largest size: rounding up by a
    // whole block would leave space it can never use.
    if (c.params.kind == resizer::kKindFAT16 && !o.bigend && uint64_t(m) + o.descriptor.block - 1 < x) {
        x = round_size(o, m, true);
        if (x < m) m = x;
    }
    *maximum = x;
    *largest = m;
    return true;
}

// Whether the operation's kind of partition may lie in the area beside the
// extended chains.
bool kind_fits(const ContextOperation& o, const stddisk& d, sector_span a) {
    return o.primary ? primary_fits(d, a.first, a.last) : logical_fits(d, a.first, a.last);
}

// Searches the free areas from the highest down. The span the edited
// partition leaves stands in for the free areas that lie inside it.
std::optional<sector_span> find_free_area(const ContextOperation& o, stddisk& d,
                                          const std::optional<sector_span>& own) {
    std::optional<sector_span> found;
    auto consider = [&](sector_span a) {
        uint64_t size = uint64_t(a.last) - a.first + 1;
        if (!o.undelete) {
            uint32_t s = a.first;
            bool cylinder_start = lba_align(step_round_up_cylinder, s, o.geometry) && s <= a.last;
            if (!cylinder_start && !o.primary) return;
            // Left to itself the operation takes the largest area its kind fits.
            if (o.begin == 0 && !kind_fits(o, d, a)) return;
        }
        if (o.begin == 0) {
            if (!found || size > uint64_t(found->last) - found->first + 1) found = a;
        } else if (o.begin >= a.first && uint64_t(o.begin) + (o.size ? o.size : 1) - 1 <= a.last) {
            found = a;  // walking down: the lowest wins
        }
    };
    bool own_done = !own;
    for (holder* h = d.last_holder; h; h = h->prev) {
        if (!h->is_free() || h->size == 0) continue;
        sector_span a{h->start, h->start + h->size - 1};
        bool inside_own = own && a.first >= own->first && a.last <= own->last;
        if (!own_done && (inside_own || a.last < own->first)) {
            consider(*own);
            own_done = true;
        }
        if (!inside_own) consider(a);
    }
    if (!own_done) consider(*own);
    return found;
}

void holder_figures_to_record(ContextOperation& o) {
    resizer::PartitionDescriptor& r = o.record->descriptor;
    resizer::PartitionDescriptor kept = r;
    r = o.descriptor;
    r.drive = kept.drive;
    r.begin = kept.begin;
    r.size = kept.size;
    r.boot_copies[0] = kept.boot_copies[0];
}

// An entry asked of an earlier placement shifted the others to make it
// free; with that placement gone they go back to where they were, so that
// the next entry asked (or none) shifts them as the commit will. Then the
// entries are noted for the next placement.
void restore_entries(OperationContext& c, stddisk& d) {
    ContextOperation& o = c.op;
    table_holder* t = d.root_table();
    if (!t) return;
    if (o.entries_table == t && !c.execute) {
        std::array<table_entry, 4> back{};
        size_t placed = 0, present = 0;
        for (const table_entry& e : t->entries) {
            if (e.empty()) continue;
            ++present;
            for (size_t i = 0; i < 4; ++i)
                if (e.child && o.entries_before[i] == e.child) {
                    back[i] = e;
                    ++placed;
                }
        }
        bool moved = false;
        for (size_t i = 0; i < 4 && placed == present; ++i)
            if (t->entries[i].child != back[i].child) moved = true;
        if (moved) {
            t->entries = back;
            for (uint8_t i = 0; i < 4; ++i)
                if (holder* child = t->entries[i].child) child->index = i;
            sync_disk_tables_mode(d.computer, false, nullptr, 0);
        }
    }
    o.entries_table = t;
    for (size_t i = 0; i < 4; ++i) o.entries_before[i] = t->entries[i].empty() ? nullptr : t->entries[i].child;
}

// The entry a partition holds in its table as the run finds it: the entry
// the partition shown for the operation asked for may have shifted it, and
// that shift is made again from the entries as they were before it.
uint8_t entry_before_placement(const ContextOperation& o, const holder& h) {
    if (o.entries_table && o.entries_table == h.parent)
        for (uint8_t i = 0; i < 4; ++i)
            if (o.entries_before[i] == &h) return i;
    return h.index;
}

// The flags of the target disk's primary table before the operation's
// first placement there: the edited partition's own apart, as each
// placement shows that partition anew.
void save_boot_flags(OperationContext& c, const table_holder* t) {
    ContextOperation& o = c.op;
    if (!t || o.boot_table == t) return;
    o.boot_table = t;
    o.boot_own = 0;
    o.boot_held_own = false;
    o.boot_rewritten = false;
    for (size_t i = 0; i < 4; ++i) {
        o.boot_raw[i] = t->entries[i].raw;
        o.boot_hidden[i] = t->entries[i].hidden;
    }
    o.boot_edited = t->edited;
    o.boot_changed = t->changed;
    for (size_t i = 0; i < 4; ++i) {
        const table_entry& e = t->entries[i];
        const bool own = !e.empty() && e.child && e.child == c.context_holder;
        if (own) {
            o.boot_own = e.boot();
            o.boot_held_own = true;
        }
        o.boot_before[i] = {e.empty() || own ? nullptr : e.child, e.empty() ? uint8_t(0) : e.boot()};
        o.boot_types[i] = e.type();
    }
}

// The commit deletes the partition whose place the operation takes before
// it performs the operation: the primary table written then settles its
// active entry from the disk's flags without that partition (and without
// an extended partition its deletion took along), and the operation starts
// from there. The view's own deletion happened with the operation's
// placement in the table; the saved flags are worked out without it.
void settle_saved_flags_without(OperationContext& c, const table_holder& t, const holder* gone,
                                const std::array<table_entry, 4>& before) {
    ContextOperation& o = c.op;
    bool written = false;
    for (size_t i = 0; i < 4; ++i) {
        auto& [child, boot] = o.boot_before[i];
        if (!child) continue;
        const bool present = std::any_of(t.entries.begin(), t.entries.end(),
                                         [&](const table_entry& e) { return !e.empty() && e.child == child; });
        if (child != gone && present) continue;
        child = nullptr;
        boot = 0;
        o.boot_types[i] = 0;
        written = true;
    }
    // An extended partition's link moved by the deletion rewrites the
    // primary table as well.
    for (const table_entry& e : t.entries) {
        if (e.empty() || !e.child || e.child == c.context_holder) continue;
        for (const table_entry& b : before)
            if (!b.empty() && b.child == e.child && (b.start() != e.start() || b.count() != e.count()))
                written = true;
    }
    if (!written) return;
    o.boot_rewritten = true;
    for (size_t i = 0; i < 4; ++i)
        if (o.boot_types[i] != 0 && !is_extended_type(o.boot_types[i]) && (o.boot_before[i].second & 0x80))
            return;
    const int chosen = mbr_active_choice(o.boot_types);
    for (size_t i = 0; i < 4; ++i) {
        if (o.boot_types[i] == 0) continue;
        const uint8_t flag = int(i) == chosen ? 0x80 : 0;
        o.boot_before[i].second = flag;
        if (o.boot_held_own && !o.boot_before[i].first) o.boot_own = flag;
    }
}

// The flag the saved flags give an entry of the primary table: the edited
// partition's own for the partition shown for the operation, none for an
// entry the operation made.
uint8_t saved_boot_flag(const OperationContext& c, const holder* child) {
    if (child && child == c.context_holder) return c.op.boot_own;
    for (const auto& [h, boot] : c.op.boot_before)
        if (h && h == child) return boot;
    return 0;
}

// Before a placement shown in the view moves the partition a `context`
// edits: the primary table takes its saved flags again, so that the old
// place's removal and the new one's creation settle the table as the
// commit's one placement does, from the disk's flags.
void start_from_boot_flags(OperationContext& c, stddisk& d) {
    table_holder* t = d.root_table();
    if (c.execute || !t || c.op.boot_table != t) return;
    bool changed = false;
    for (table_entry& e : t->entries) {
        if (e.empty()) continue;
        const uint8_t want = saved_boot_flag(c, e.child);
        if (e.boot() == want) continue;
        e.set_boot(want);
        changed = true;
    }
    if (changed) t->mark_edited(false);
}

// After a placement shown in the view of a partition the operation makes
// (nothing is removed from the disk at the commit): every other entry of the
// primary table takes its saved flag, unless the placed partition is the
// active one there; a table that changes so settles again.
void put_back_boot_flags(OperationContext& c, stddisk& d, const holder& placed) {
    table_holder* t = d.root_table();
    if (c.execute || !t || c.op.boot_table != t) return;
    const bool placed_active = placed.parent == t && (t->entries[placed.index].boot() & 0x80);
    bool changed = false;
    for (uint8_t i = 0; i < 4; ++i) {
        table_entry& e = t->entries[i];
        if (e.empty() || (placed.parent == t && i == placed.index)) continue;
        const uint8_t want = placed_active ? 0 : saved_boot_flag(c, e.child);
        if (e.boot() == want) continue;
        e.set_boot(want);
        changed = true;
    }
    if (!changed) return;
    t->mark_edited(false);
    sync_disk_tables_mode(d.computer, false, nullptr, 0);
}

// After a placement shown in the view of a partition the operation makes
// that leaves the primary table's entries as they were (a logical partition
// placed inside the extended one, shown before in a place that changed the
// table): the commit's one creation does not write that table, so it keeps
// its flags and is no more due for writing than before the operation. (A
// partition the operation moves leaves its place first, which may rewrite
// the table whatever the end; so does the deletion of a partition whose
// place it takes, whose settled flags the placement has put back.)
void leave_unwritten_table(OperationContext& c, stddisk& d, const holder& placed) {
    table_holder* t = d.root_table();
    const ContextOperation& o = c.op;
    if (c.execute || !t || o.boot_table != t || o.edited_disk || o.boot_rewritten || placed.parent == t) return;
    for (size_t i = 0; i < 4; ++i) {
        const table_entry& now = t->entries[i];
        if (now.hidden != o.boot_hidden[i] || !std::equal(now.raw.begin() + 1, now.raw.end(), o.boot_raw[i].begin() + 1))
            return;
    }
    for (size_t i = 0; i < 4; ++i) t->entries[i].set_boot(o.boot_raw[i][entry_boot]);
    t->edited = o.boot_edited;
    t->changed = o.boot_changed;
}

// A live call shows the planned partition at once: the old one goes, the
// new one takes its identifier and volume.
void apply_to_model(OperationContext& c) {
    ContextOperation& o = c.op;
    if (!c.execute && o.target_disk) {
        save_boot_flags(c, o.target_disk->root_table());
        if (o.edited_disk) start_from_boot_flags(c, *o.target_disk);
    }
    holder_figures_to_record(o);
    o.record->params = c.params;
    o.record->bigend = o.bigend;
    o.record->chosen_type = o.type;
    o.record->volume_letter = o.letter;
    o.record->letter_pending = o.letter_pending;

    PartitionHandover handover;
    holder* old = c.context_holder;
    bool was_current = c.selection.current_holder == old;
    // The table written between the removal and the creation lacks the
    // entry and may make another one active: the flags are put back after.
    const table_holder* old_table = nullptr;
    std::array<uint8_t, 4> old_boot{};
    if (old && old->is_partition() && holder_descriptor(old)) {
        old_table = old->parent;
        old_boot = boot_flags(*old);
        // The commit removes the partition as the disk holds it, not the
        // one an earlier placement in the view made: the flags put back are
        // the disk's, and only where that partition lay in the primary table.
        // A partition the operation makes has nothing removed at the commit.
        if (!c.execute && o.boot_table && o.boot_table == o.target_disk->root_table()) {
            old_table = o.edited_disk && o.boot_held_own ? o.boot_table : nullptr;
            for (size_t i = 0; i < 4; ++i) old_boot[i] = o.boot_before[i].second;
        }
        old->record_ref()->release();
        stddisk* disk = old->disk;
        if (c.locked_holder == old) c.locked_holder = nullptr;
        if (o.source == old) o.source = nullptr;
        if (c.selection.current_holder == old) c.selection.current_holder = nullptr;
        old->remove(c.execute, false, &handover);
        c.context_holder = nullptr;
        reapply_lba_types(c, disk);
    }
    stddisk* d = o.target_disk;
    restore_entries(c, *d);
    // Refused with the old partition already gone: the call is taken back
    // whole, never kept as it stands.
    if (!(o.primary ? d->primary_creatable() : d->logical_creatable())) {
        c.last_error = api_no_table_room;
        c.model_refused = 1;
        return;
    }
    partition_holder* p =
        create_partition(o.place_begin, o.primary ? o.place_begin : o.table_gap, o.place_size, o.primary, d,
                         context_default_type(c), &handover, c.execute, o.index);
    if (!p) {
        c.last_error = api_no_table_room;
        c.model_refused = 1;
        return;
    }
    c.context_holder = p;
    if (o.active)
        p->set_active(c.execute);
    else if (old_table && p->parent == old_table)
        restore_boot_flags(*p, old_boot, 0, c.execute);
    set_hidden_state(*p, o.hidden, c.execute);
    if (!o.edited_disk) put_back_boot_flags(c, *d, *p);
    holder_set_descriptor(p, o.record);
    reapply_lba_types(c, d);
    leave_unwritten_table(c, *d, *p);
    if (was_current) c.selection.current_holder = p;
}

// On the disk's free-area copies, the copy that holds the whole range gives
// way to the free areas that now lie inside it.
void replace_free_copy(stddisk& d, uint32_t begin, uint32_t size) {
    uint64_t end = uint64_t(begin) + size;
    for (holder* f = d.first_free; f; f = f->next) {
        if (begin < f->start || end > uint64_t(f->start) + f->size) continue;
        uint64_t f_end = uint64_t(f->start) + f->size;
        holder* after = f->prev;
        list_remove<&holder::next, &holder::prev>(d.first_free, d.last_free, f);
        uint32_t f_start = f->start;
        delete f;
        for (holder* h = d.first_holder; h; h = h->next) {
            if (!h->is_free() || h->start < f_start || uint64_t(h->start) + h->size > f_end) continue;
            holder* copy = new holder(*h);
            list_insert_after<&holder::next, &holder::prev>(d.first_free, d.last_free, after, copy);
            after = copy;
        }
        return;
    }
}

void context_place(OperationContext& c, const kept_begin& keep);
// Which kinds of partition the undelete's place takes, worked out while
// the edited partition's space counts as free.
struct undelete_kinds {
    bool logical = false, primary = false;
};
undelete_kinds undelete_kinds_at(const OperationContext& c, const stddisk& d);
void context_undelete(OperationContext& c, undelete_kinds kinds);

}  // namespace

ContextOperation::ContextOperation() { std::memset(static_cast<void*>(&descriptor), 0, sizeof descriptor); }
ContextOperation::~ContextOperation() = default;

bool context_needs_format(const OperationContext& c) {
    return !c.op.record || !c.op.record->analysis || c.op.format_requested;
}

std::optional<resizer::PartitionDescriptor> context_source_volume(const OperationContext& c) {
    const ContextOperation& o = c.op;
    if (!o.record || o.format_requested) return std::nullopt;
    // The run finds the volume as written by then. When planned, the
    // record's descriptor holds it as the pending operations on the
    // partition leave it (a plan's figures for a volume one of them makes,
    // where the partition has no analysis), at the partition's place as
    // they leave it.
    const bool pending = o.kind == context_kind_context && !c.execute &&
                         (!o.record->analysis ||
                          pending_writes_reach(o.edited_disk, o.edited_data_begin, o.edited_data_size));
    if (pending) {
        resizer::PartitionDescriptor left = o.record == o.opened_record ? o.opened_volume : o.record->descriptor;
        left.drive = o.edited_disk;
        left.begin = o.edited_data_begin;
        left.size = o.edited_data_size;
        return left;
    }
    if (!o.record->analysis) return std::nullopt;
    return o.record->analysis->descriptor;
}

uint8_t context_engine_block(const resizer::FormatParameters& p, const resizer::PartitionDescriptor& source) {
    if (source.fs == resizer::kKindNone) return p.block ? 2 : 0;
    if (p.kind == resizer::kKindNone) return (p.block == 0 || p.block == source.block) ? 0 : 2;
    return p.block;
}

bool context_is_open_here(const OperationContext& c) {
    return c.op.record && c.context_holder == c.selection.current_holder;
}

uint8_t context_default_type(const OperationContext& c) {
    const ContextOperation& o = c.op;
    if (o.type) return o.type;
    bool lba = false;
    if (o.lba_allowed && o.primary && o.target_disk)
        lba = uint64_t(o.place_begin) + o.place_size - 1 > o.target_disk->msdos_size1();
    return resizer::PartitionTypeForKind(c.op.descriptor.fs, lba, o.place_size, o.descriptor.options);
}

void context_set_record(OperationContext& c, PartitionRecord* record) {
    if (!c.context_holder && c.op.record != record) delete c.op.record;
    c.op.record = record;
    c.context_open = record != nullptr;
}

void context_let_go(OperationContext& c) {
    context_set_record(c, nullptr);
    c.context_holder = nullptr;
    // The target belongs to the operation: a later rebuild frees the holder.
    c.op.target = nullptr;
    c.op.edited_disk = nullptr;
}

void context_give_up(OperationContext& c) {
    ContextOperation& o = c.op;
    if (o.record && o.record == o.opened_record) {
        o.record->analysis = o.opened_analysis;
        o.record->boot_pointer = o.opened_boot_pointer;
        o.record->restore_from_image = o.opened_restore_from_image;
    }
    o.before.reset();
    context_let_go(c);
}

uint32_t context_begin(OperationContext& c, uint32_t kind) {
    ContextOperation& o = c.op;
    if (kind == context_kind_context && context_is_open_here(c) && o.kind != 0) return context_kind_context;
    context_flush(c);
    if (c.last_error) return kind;
    holder* h = c.selection.current_holder;
    if (kind != context_kind_create && (!h || !h->is_partition() || !h->disk)) {
        c.last_error = api_no_holder;
        return kind;
    }
    // Nothing is moved, copied or made of a GUID-partitioned disk's
    // protective entry, nor of an entry of its type elsewhere (an image's
    // item of such a disk): a copy would carry the type into a table of a
    // disk without the GUID table it claims.
    if (kind != context_kind_create && (h->disk->gpt || is_gpt_protective_type(h->partition_type()))) {
        c.last_error = api_not_writable;
        return kind;
    }
    // A copy of a file system is planned from its source as the disk holds
    // it now; a source that a planned operation writes holds something else
    // by then. A copy made by formatting reads nothing of it.
    const PartitionRecord* source_record = kind == context_kind_copy ? holder_descriptor(h) : nullptr;
    if (source_record && source_record->analysis && pending_writes_reach(h->disk, h->start, h->size)) {
        c.last_error = api_pending_write;
        return kind;
    }
    o.kind = kind;
    // Sizes and room worked out for an operation given before belong to it:
    // this one finds its own.
    o.free_valid = o.limits_valid = o.full_valid = o.filled = 0;
    o.refused_smallest = 0;
    o.entries_table = nullptr;
    o.boot_table = nullptr;
    o.opened_record = nullptr;
    note_edited(o, kind == context_kind_context ? h : nullptr);
    c.params.label_given = 0;
    o.restore = 0;
    if (kind == context_kind_create) {
        o.type = 0;
        o.lba_allowed = 1;
        o.hidden = 0;
    } else {
        if (!c.tmp) h->lock_volume(2);
        holder_range(o, *h);
        if (kind != context_kind_context) o.begin = 0;
        o.type = h->partition_type();
        o.lba_allowed = !(h->in_primary_table() && is_fat_type(o.type) && !is_lba_type(o.type) &&
                          uint64_t(h->start) + h->size - 1 > h->disk->msdos_size1());
        if (c.replay_mode) o.before = std::make_unique<HolderSnapshot>(*h);
        o.hidden = uint8_t(h->hidden_state());
    }
    o.source = nullptr;
    vol_handler* handler = (kind != context_kind_create && h) ? h->volume_handler() : nullptr;
    o.volume_letter = handler ? handler->volume_letter() : 0;
    c.locked_holder = nullptr;
    if (kind == context_kind_context) {
        o.index = h->index;
        c.context_holder = h;
        context_set_record(c, holder_descriptor(h));
        o.opened_record = o.record;
        o.opened_volume = o.record->descriptor;
        o.opened_analysis = o.record->analysis;
        o.opened_boot_pointer = o.record->boot_pointer;
        o.opened_restore_from_image = o.record->restore_from_image;
        o.restore = o.record->restore_from_image;
        o.changed = 0;
        o.target_disk = h->disk;
        o.volume_letter_computer = h->disk->computer ? h->disk->computer->number : 0;
        if (c.tmp) {
            c.locked_holder = h;
            h->set_removed(true);
        }
    } else {
        o.index = 4;
        c.context_holder = nullptr;
        PartitionRecord* r = new_partition_record();
        if (kind != context_kind_create) {
            PartitionRecord* s = holder_descriptor(h);
            if (s) {
                *r = *s;
                if (kind == context_kind_copy_create || !s->analysis) {
                    o.kind = context_kind_copy_create;
                    r->analysis = nullptr;
                } else {
                    // A copy from an image is a restore of its item.
                    o.restore = is_archive_disk(h->disk) ? 1 : 0;
                    r->restore_from_image = o.restore;
                }
            }
            if (!s) o.kind = context_kind_copy_create;
            o.source = h;
            bool keeps_letter = handler && !is_drive_letter(o.volume_letter);
            r->volume_letter = 0;
            r->letter_pending = keeps_letter ? 1 : 0;
        }
        context_set_record(c, r);
        r->boot_pointer = 0;
        c.selection.current_holder = nullptr;
        o.changed = 1;
        o.target_disk = c.selection.disk;
        o.volume_letter = 0;
        o.volume_letter_computer = 0;
    }
    o.letter = o.record->volume_letter;
    o.letter_pending = o.record->letter_pending;
    o.format_requested = 0;
    c.params = o.record->params;
    std::memset(static_cast<void*>(&o.descriptor), 0, sizeof o.descriptor);
    o.descriptor = o.record->descriptor;
    if (o.kind == context_kind_create) {
        o.begin = 0;
        o.size = 0;
        c.params.kind = resizer::kKindFAT16;
    } else {
        c.params.kind = o.restore ? resizer::kKindNone : o.record->descriptor.fs;
    }
    o.active = 0;
    if (o.kind == context_kind_context) {
        o.primary = h->in_primary_table();
        o.active = h->is_active();
    } else {
        default_primary(c);
    }
    o.bigend = o.record->bigend;
    if (resizer::TypeMatchesKind(o.record->descriptor.fs, o.type)) o.type = o.record->chosen_type;
    o.clone = 0;
    o.undelete = 0;
    o.target = nullptr;
    if (o.kind != context_kind_context) context_recompute(c);
    // Opened without a place: a later parameter may give it one.
    if (c.last_error) c.error_kept = 1;
    return o.kind;
}

void context_recompute(OperationContext& c) {
    ContextOperation& o = c.op;
    o.refused_smallest = 0;
    o.free_begin = o.free_size = o.minimum = o.maximum = o.full_begin = o.full_size = 0;
    o.free_valid = o.limits_valid = o.full_valid = o.filled = 0;
    o.primary_locked = 1;
    if (c.last_error) return;
    if (!o.record) {
        c.last_error = api_no_context;
        return;
    }
    stddisk* d = o.target_disk;
    if (!d) {
        c.last_error = api_no_room;
        return;
    }
    o.geometry = d->geometry;
    holder* ch = c.context_holder;
    const kept_begin keep = begin_kept(o);
    bool removed_here = ch && !ch->removed;
    if (removed_here) ch->set_removed(true);
    std::optional<sector_span> area =
        o.undelete ? undelete_room(*d, o.begin, o.size) : find_free_area(o, *d, edited_span(o, *d));
    if (d->gpt) {
        // Its MBR only protects the real table: no partition goes there.
        c.last_error = api_not_writable;
    } else if (!area || !d->writable) {
        c.last_error = api_no_room;
    } else {
        uint32_t start = area->first;
        if (!o.undelete) lba_align(step_round_up_track, start, o.geometry);
        // A kept begin off the track grid still lies in its own area.
        if (keep.kept && keep.begin >= area->first && keep.begin < start) start = keep.begin;
        o.free_begin = start;
        o.free_size = start <= area->last ? area->last - start + 1 : 0;
        o.maximum = o.free_size;
        uint32_t s = area->first;
        bool cylinder_start = lba_align(step_round_up_cylinder, s, o.geometry) && s <= area->last;
        bool logical = d->logical_creatable() && cylinder_start && logical_fits(*d, area->first, area->last);
        bool primary = d->primary_creatable() && primary_fits(*d, area->first, area->last);
        o.primary_locked = logical != primary;
        if (!c.context_holder && !logical && !primary) c.last_error = api_no_table_room;
        // No primary partition inside an extended one, and no extended
        // partition grown over a primary one.
        if (!o.undelete && !kind_fits(o, *d, *area)) c.last_error = api_no_table_room;
    }
    undelete_kinds kinds;
    if (o.undelete && !c.last_error) kinds = undelete_kinds_at(c, *d);
    if (removed_here) ch->set_removed(false);
    if (c.last_error) return;
    o.free_valid = 1;
    if (o.undelete)
        context_undelete(c, kinds);
    else
        context_place(c, keep);
}

namespace {

// Either kind must fit where the partition lies, not just somewhere on the
// disk: a logical one with its table's track below it inside the room, and
// neither with a primary partition inside an extended one.
undelete_kinds undelete_kinds_at(const OperationContext& c, const stddisk& d) {
    const ContextOperation& o = c.op;
    const uint64_t room = uint64_t(o.free_begin) + o.free_size;
    if (!o.begin || o.begin < o.free_begin || o.begin >= room || o.size > room - o.begin) return {};
    const uint32_t last = uint32_t(uint64_t(o.begin) + (o.size ? o.size : room - o.begin) - 1);
    uint32_t range_start = o.begin;
    const bool has_table_room =
        lba_align(step_cylinder_start_below, range_start, o.geometry) && range_start >= o.free_begin;
    return {has_table_room && d.logical_creatable() && logical_fits(d, range_start, last),
            d.primary_creatable() && primary_fits(d, o.begin, last)};
}

void context_undelete(OperationContext& c, undelete_kinds kinds) {
    ContextOperation& o = c.op;
    stddisk* d = o.target_disk;
    uint64_t room = uint64_t(o.free_begin) + o.free_size;
    // A restore needs a record without analysis. A move or resize of a
    // partition has its analysis by the time the commit runs it, also where
    // a planned operation made the partition and the plan has none yet: it
    // takes no restore in the plan either. A format starts from none.
    const bool analysed = o.record->analysis || o.kind == context_kind_context;
    if (!o.begin || o.begin < o.free_begin || analysed || o.begin >= room || o.size > room - o.begin) {
        c.last_error = api_no_room;
        return;
    }
    o.place_begin = o.begin;
    o.place_size = o.size ? o.size : uint32_t(room - o.begin);
    uint32_t range_start = o.place_begin;
    lba_align(step_cylinder_start_below, range_start, o.geometry);
    const bool logical_possible = kinds.logical;
    if (!kinds.logical && !kinds.primary) {
        c.last_error = api_no_table_room;
        return;
    }
    if (kinds.logical != kinds.primary) o.primary_locked = 1;
    if (c.tmp || o.primary_locked) o.primary = !logical_possible;
    o.table_gap = o.primary ? 0 : o.place_begin - range_start;
    if (c.tmp && o.undelete == 2) return;
    // The probe reads the disk as it is now: where a planned operation
    // writes, the commit would find something else.
    if (pending_writes_reach(d, o.place_begin, 1)) {
        c.last_error = api_pending_write;
        return;
    }
    AnalysisRecord* a =
        analysis_record_for_holder(nullptr, false, &c.cancel_flag, d, o.place_begin, o.place_size);
    if (!a) return;
    if (a->descriptor.fs != resizer::kKindNone && pending_writes_reach(d, o.place_begin, a->descriptor.fs_size)) {
        analysis_record_unlink_free(a);
        c.last_error = api_pending_write;
        return;
    }
    // A place the engine could not read or make sense of holds no file
    // system to restore.
    const resizer::EngineMessage* m = a->descriptor.message;
    if (m && m->code >= 1 && m->code <= 6) a->descriptor.fs = resizer::kKindNone;
    // A file system the engine recognised but cannot open (a version or
    // features it does not take) comes without a size: there is nothing of a
    // known extent to restore, so it counts as none rather than as a
    // partition of no sectors.
    if (a->descriptor.fs != resizer::kKindNone && a->descriptor.fs_size == 0)
        a->descriptor.fs = resizer::kKindNone;
    o.record->analysis = a;
    partition_record_refresh(*o.record);
    o.descriptor = a->descriptor;
    bool found = a->descriptor.fs != resizer::kKindNone;
    if (found || !o.size) o.place_size = undelete_size(o, *d, a->descriptor, uint32_t(room - 1));
    // What the run restores: the found volume, or, where none was found,
    // the sectors of the place as they are (never more than the place).
    a->descriptor.size = o.place_size;
    o.descriptor.drive = d;
    o.descriptor.begin = o.place_begin;
    o.descriptor.size = o.place_size;
    o.full_begin = o.place_begin - o.table_gap;
    o.full_size = o.table_gap + o.place_size;
    o.full_valid = o.filled = 1;
    o.type = 0;
    c.params.kind = a->descriptor.fs;
    if (c.tmp) {
        o.type = context_default_type(c);
        o.record->analysis = nullptr;
        if (!found) analysis_record_unlink_free(a);
        return;
    }
    context_take_letter(c);
    if (!c.execute) apply_to_model(c);
    context_flush(c);
}

// The limits with the data starting at free begin (a logical partition's
// after its table track), then the requested place moved to a cylinder
// start, its size within the limits, pulled back into the area.
void place_by_cylinders(OperationContext& c, uint32_t area_end) {
    ContextOperation& o = c.op;
    uint32_t minimum = 0, maximum = 0, largest = 0, aligned_minimum = 0;
    uint32_t aligned = o.free_begin, fallback = o.free_begin;
    bool bumped = false;
    o.place_begin = o.free_begin;
    if (o.primary) {
        o.table_gap = 0;
        if (!plan_limits(c, area_end, &minimum, &maximum, &largest)) {
            c.last_error = api_cannot_plan;
            return;
        }
        lba_align(step_round_up_cylinder, aligned, o.geometry);
        o.place_begin = aligned;
        if (aligned > area_end || !plan_limits(c, area_end, &aligned_minimum, nullptr, nullptr)) {
            // Too small from the aligned start: it starts at free begin.
            bumped = true;
            c.last_message = nullptr;
        }
    } else {
        lba_align(step_round_up_cylinder, aligned, o.geometry);
        o.place_begin = aligned;
        lba_align(step_next_track, o.place_begin, o.geometry);
        o.table_gap = o.place_begin - aligned;
        if (o.place_begin > area_end || !plan_limits(c, area_end, &minimum, &maximum, &largest)) {
            c.last_error = api_cannot_plan;
            return;
        }
        minimum += o.table_gap;
        maximum += o.table_gap;
        largest += o.table_gap;
        aligned_minimum = minimum;
        fallback = aligned;
    }
    o.minimum = minimum;
    o.maximum = maximum;
    o.limits_valid = 1;
    o.place_begin = o.begin ? o.begin : o.free_begin;
    o.place_size = o.size ? o.size : o.free_size;
    for (;;) {
        lba_align(step_cylinder_start, o.place_begin, o.geometry);
        if (bumped || o.place_begin < aligned) {
            o.place_begin = fallback;
            bumped = true;
        }
        if (o.place_size > largest) o.place_size = largest;
        uint32_t lowest = bumped ? minimum : aligned_minimum;
        if (o.place_size < lowest) o.place_size = lowest;
        if (!bumped && uint64_t(o.place_begin) + o.place_size - 1 > area_end) {
            o.place_begin = area_end + 1 - o.place_size;
            continue;
        }
        break;
    }
}

// The limits with the data starting where it is now; the begin stays, the
// size is kept within them.
void place_at_kept_begin(OperationContext& c, const kept_begin& keep, uint32_t area_end) {
    ContextOperation& o = c.op;
    uint32_t minimum = 0, maximum = 0, largest = 0;
    o.table_gap = keep.table_gap;
    o.place_begin = keep.begin + keep.table_gap;
    if (o.place_begin > area_end || !plan_limits(c, area_end, &minimum, &maximum, &largest)) {
        c.last_error = api_cannot_plan;
        return;
    }
    o.minimum = minimum + o.table_gap;
    o.maximum = maximum + o.table_gap;
    o.limits_valid = 1;
    o.place_begin = keep.begin;
    o.place_size = o.size ? o.size : area_end - keep.begin + 1;
    o.place_size = std::max(std::min(o.place_size, largest + o.table_gap), o.minimum);
}

void context_place(OperationContext& c, const kept_begin& keep) {
    ContextOperation& o = c.op;
    if (!context_hidden_state_carried(c)) return;
    // Judged before the check, which reads the volume as the disk holds it
    // now, not as the pending operations leave it.
    if (const resizer::EngineMessage* m = conversion_of_nothing(c)) {
        c.last_message = m;
        c.last_error = api_cannot_plan;
        return;
    }
    if (o.record->analysis && !context_needs_format(c) && c.params.kind != resizer::kKindNone) {
        holder* h = o.source ? o.source : c.context_holder;
        const resizer::EngineMessage* m = check_partition(*o.record, h, false, false);
        if (m || c.cancel_flag) {
            c.last_message = m;
            c.last_error = api_check_failed;
            return;
        }
    }
    uint32_t area_end = o.free_begin + o.free_size - 1;
    if (keep.kept)
        place_at_kept_begin(c, keep, area_end);
    else
        place_by_cylinders(c, area_end);
    if (c.last_error) return;
    o.place_size = round_size(o, o.place_size, false);
    // The area the edited partition leaves may end off a cylinder end: the
    // partition reaches that end exactly instead of passing it.
    if (uint64_t(o.place_begin) + o.place_size - 1 > area_end) o.place_size = area_end - o.place_begin + 1;
    o.full_begin = o.place_begin;
    o.full_size = o.place_size;
    o.full_valid = 1;
    o.place_begin += o.table_gap;
    o.place_size -= o.table_gap;
    if (!place_on_source_grid(c) || !context_plan(c)) {
        c.last_error = api_cannot_place;
        return;
    }
    const std::optional<resizer::PartitionDescriptor> source = context_source_volume(c);
    if (source && c.params.kind == resizer::kKindNone && source->fs != resizer::kKindNone) {
        resizer::PartitionDescriptor kept = o.descriptor;
        o.descriptor = *source;
        o.descriptor.drive = kept.drive;
        o.descriptor.begin = kept.begin;
        o.descriptor.size = kept.size;
        o.descriptor.boot_copies[0] = kept.boot_copies[0];
    }
    o.descriptor.drive = o.target_disk;
    o.descriptor.begin = o.place_begin;
    o.descriptor.size = o.place_size;
    o.filled = 1;
    context_take_letter(c);
    // A context nothing was asked of yet shows the partition as it is: it
    // plans nothing, and the commit leaves the partition where it is.
    if (!c.tmp && !c.execute && o.changed) apply_to_model(c);
}

// Whether the operation has a place to go: the figures of its last
// recompute. A recompute that failed, or that an earlier failure in the same
// call skipped, left none; the placement is computed once more from what was
// asked, so that the reason of a refusal is the recompute's own error. An
// undelete finishes inside its own recompute and is not computed again.
bool context_placed(OperationContext& c) {
    ContextOperation& o = c.op;
    if (o.filled && o.target_disk) return true;
    if (!c.last_error && !o.undelete) context_recompute(c);
    if (o.filled && o.target_disk) return true;
    if (!c.last_error) c.last_error = api_no_room;
    return false;
}

void take_back_new_partition(OperationContext& c) {
    holder* h = c.context_holder;
    // A context or a format works on a partition that was there before:
    // it stays, as it is on the disk.
    const bool existing = c.op.kind == context_kind_context || c.op.kind == context_kind_format;
    if (c.execute || existing || !h || !h->is_partition()) return;
    stddisk* disk = h->disk;
    if (holder_descriptor(h) == c.op.record) h->record_ref()->release();
    if (c.selection.current_holder == h) c.selection.current_holder = nullptr;
    if (c.locked_holder == h) c.locked_holder = nullptr;
    h->remove(false, false, nullptr);
    c.context_holder = nullptr;
    if (disk) reapply_lba_types(c, disk);
    context_release_letter(c);
}

// Queues the operation with the partition before it (the snapshot taken
// when it opened, which it gives up) and the one it makes.
void queue_context_operation(OperationContext& c) {
    ContextOperation& o = c.op;
    std::unique_ptr<HolderSnapshot> after;
    if (c.context_holder) {
        after = std::make_unique<HolderSnapshot>(*c.context_holder);
        after->descriptor.fs = c.params.kind;
    }
    queue_operation(o.kind, std::move(o.before), std::move(after), 0, archive_restore_flag(o.source));
}

}  // namespace

bool context_apply(OperationContext& c) {
    ContextOperation& o = c.op;
    if (!o.record) return true;
    if (c.tmp) {
        context_release_letter(c);
        holder* h = c.context_holder;
        vol_handler* handler = h ? h->volume_handler() : nullptr;
        da_computer* k = h && h->disk ? h->disk->computer : nullptr;
        if (handler && k && is_drive_letter(handler->volume_letter()))
            k->free_letters &= ~(1u << (handler->volume_letter() - 'C'));
    }
    if (!o.changed) {
        o.before.reset();
        return true;
    }
    if (o.undelete) o.kind = context_kind_undelete;
    // An operation without a place cannot be queued, and closing it would
    // lose what it was given: the flush is refused, and the call that
    // flushes is taken back whole.
    if (!c.tmp && !c.execute && !context_placed(c)) {
        c.model_refused = 1;
        return false;
    }
    if (!c.tmp && !c.execute) pending_writes_note(c);
    if (c.replay_mode) {
        queue_context_operation(c);
        return true;
    }
    if (c.execute) {
        const PendingOperation* planned = nullptr;
        if (!context_claim_planned(c, planned)) return true;
        context_placed(c);
        if (planned) context_hold_to_plan(c, *planned);
        operation_apply_execute(c);
        // What the plan refused after this operation, the run refuses too.
        if (c.last_error == 0) pending_writes_note(c);
    }
    return true;
}

void context_queue_open(OperationContext& c) {
    ContextOperation& o = c.op;
    // What its flush would queue now: an unchanged operation runs nothing,
    // and one without a place is not queued by its flush either.
    if (!c.replay_mode || !o.record || !o.changed || o.undelete || !o.filled || !o.target_disk) return;
    queue_context_operation(c);
}

void context_apply_to_model(OperationContext& c) { apply_to_model(c); }

void context_flush(OperationContext& c) {
    ContextOperation& o = c.op;
    if (!context_apply(c)) return;
    if (o.record && o.changed && o.full_valid && o.target_disk)
        replace_free_copy(*o.target_disk, o.full_begin, o.full_size);
    holder* target = o.target;
    context_let_go(c);
    if (c.tmp) {
        if (c.locked_holder) c.locked_holder->set_removed(false);
        if (target) target->set_removed(false);
        c.locked_holder = nullptr;
    }
}

void context_set_target(OperationContext& c, holder* h) {
    ContextOperation& o = c.op;
    if (h && (!h->is_partition() || !h->disk || !h->disk->writable)) {
        c.last_error = api_not_writable;
        return;
    }
    if (h == o.target) return;
    if (o.target) {
        o.target->set_removed(false);
        if (c.locked_holder) c.locked_holder->set_removed(true);
    }
    o.target = h;
    if (!h) {
        o.target_disk = o.saved_disk;
        o.begin = o.saved_begin;
        o.size = o.saved_size;
        o.primary = o.saved_primary;
        o.active = o.saved_active;
        o.index = o.saved_index;
        return;
    }
    o.saved_disk = o.target_disk;
    o.saved_begin = o.begin;
    o.saved_size = o.size;
    o.saved_primary = o.primary;
    o.saved_active = o.active;
    o.saved_index = o.index;
    holder* current = c.selection.current_holder;
    // A run makes a new partition only when it performs its operation: where
    // the plan had that partition selected, the run has none, and the
    // operation's place stands for it.
    const bool unmade_selected = c.execute && !current && !c.context_holder && o.filled && o.target_disk;
    if ((!current && !o.source && !unmade_selected) || h == current || h == c.locked_holder || h == o.source) {
        o.target_disk = nullptr;
        return;
    }
    o.target_disk = h->disk;
    holder_range(o, *h);
    o.primary = h->in_primary_table();
    o.active = h->is_active();
    // The view's primary table may show an active entry a placement of this
    // operation settled on: the target's own flag is the one before it.
    if (!c.execute && o.boot_table && o.boot_table == h->parent && o.boot_table == h->disk->root_table())
        o.active = (saved_boot_flag(c, h) & 0x80) != 0;
    o.index = entry_before_placement(o, *h);
    if (c.tmp) {
        h->set_removed(true);
        return;
    }
    // The partition whose place the result takes goes at once.
    holder* keep = c.selection.current_holder;
    c.selection.current_holder = h;
    o.target = nullptr;
    holder* ctx = c.context_holder;
    table_holder* root = h->disk->root_table();
    const bool flags_saved = !c.execute && root && o.boot_table == root;
    const std::array<table_entry, 4> entries_before = root ? root->entries : std::array<table_entry, 4>{};
    c.context_holder = nullptr;  // not open on it: a plain delete
    PartitionRecord* r = o.record;
    o.record = nullptr;
    partition_delete(c, false);
    o.record = r;
    c.context_holder = ctx;
    c.selection.current_holder = keep;
    if (flags_saved) settle_saved_flags_without(c, *root, h, entries_before);
}

namespace {

// What a parameter may change of an operation that has a place, kept so
// that a refused one given outside the history (tmp: the trial placements
// of a search, which change no holder) leaves the operation as it was,
// placed where it was. A recorded call is instead taken back whole by a
// rebuild from the history it does not enter. The
// figures a front end reads (the free area, the limits and the full range)
// stay those of the refused recompute, with its engine message and the
// smallest volume it would have needed, so that the refusal shows and can
// be explained.
struct operation_request {
    explicit operation_request(OperationContext& c)
        : o(c.op), placed(o.filled && o.target_disk), params(c.params), descriptor(o.descriptor),
          geometry(o.geometry), place_begin(o.place_begin), place_size(o.place_size), table_gap(o.table_gap),
          changed(o.changed), clone(o.clone), active(o.active), index(o.index),
          primary(o.primary), bigend(o.bigend), letter(o.letter), letter_pending(o.letter_pending),
          format_requested(o.format_requested), kind(o.kind), undelete(o.undelete), begin(o.begin),
          size(o.size), target_disk(o.target_disk), target(o.target), saved_disk(o.saved_disk),
          saved_begin(o.saved_begin), saved_size(o.saved_size), saved_primary(o.saved_primary),
          saved_active(o.saved_active), saved_index(o.saved_index), analysis(o.record->analysis),
          boot_pointer(o.record->boot_pointer), restore_from_image(o.record->restore_from_image),
          disk(c.selection.disk), computer(c.selection.computer) {}

    void restore(OperationContext& c) {
        o.refused_smallest = c.last_error == api_cannot_plan ? context_smallest_volume(c) : 0;
        c.params = params;
        o.descriptor = descriptor;
        o.geometry = geometry;
        o.place_begin = place_begin;
        o.place_size = place_size;
        o.table_gap = table_gap;
        o.filled = 1;
        o.changed = changed;
        o.clone = clone;
        o.active = active;
        o.index = index;
        o.primary = primary;
        o.bigend = bigend;
        o.letter = letter;
        o.letter_pending = letter_pending;
        o.format_requested = format_requested;
        o.kind = kind;
        o.undelete = undelete;
        o.begin = begin;
        o.size = size;
        o.target_disk = target_disk;
        if (o.target != target) {
            // Only marked removed: outside `tmp` a target that does not fit
            // is never taken.
            if (o.target) o.target->set_removed(false);
            if (target) target->set_removed(true);
            o.target = target;
        }
        o.saved_disk = saved_disk;
        o.saved_begin = saved_begin;
        o.saved_size = saved_size;
        o.saved_primary = saved_primary;
        o.saved_active = saved_active;
        o.saved_index = saved_index;
        o.record->analysis = analysis;
        o.record->boot_pointer = boot_pointer;
        o.record->restore_from_image = restore_from_image;
        if (dropped_before) o.before = std::move(dropped_before);
        c.selection.disk = disk;
        c.selection.computer = computer;
    }

    ContextOperation& o;
    bool placed;
    resizer::FormatParameters params;
    resizer::PartitionDescriptor descriptor;
    chs_address geometry;
    uint32_t place_begin, place_size, table_gap;
    uint8_t changed, clone, active, index, primary, bigend, letter, letter_pending, format_requested;
    uint32_t kind, undelete, begin, size;
    stddisk* target_disk;
    holder* target;
    stddisk* saved_disk;
    uint32_t saved_begin, saved_size;
    uint8_t saved_primary, saved_active, saved_index;
    AnalysisRecord* analysis;
    uint8_t boot_pointer, restore_from_image;
    stddisk* disk;
    da_computer* computer;
    // The before snapshot a copy gives up when `format` makes it a creation.
    std::unique_ptr<HolderSnapshot> dropped_before;
};

// A target is deleted at once outside `tmp`: whether the operation has a
// place with it is asked first with the target only marked removed, so
// that a target the operation cannot take deletes nothing.
bool target_fits(OperationContext& c, holder* h) {
    if (c.tmp || !h) return true;
    c.tmp = 1;
    context_set_target(c, h);
    if (!c.last_error) context_recompute(c);
    const bool fits = !c.last_error && c.op.filled;
    const uint32_t error = c.last_error;
    c.last_error = 0;
    context_set_target(c, nullptr);
    c.tmp = 0;
    c.last_error = error;
    return fits;
}

}  // namespace

void context_parameter(OperationContext& c, uint32_t code, uint64_t value) {
    const bool opens = !(context_is_open_here(c) && c.op.kind != 0);
    context_begin(c, context_kind_context);
    if (c.last_error) return;
    ContextOperation& o = c.op;
    resizer::FormatParameters& p = c.params;
    std::optional<operation_request> kept(std::in_place, c);
    const uint32_t v = uint32_t(value);
    const bool f = value != 0;
    const auto apply = [&] {
        o.changed = 1;
        switch (code) {
        case api_clone:
            o.clone = f;
            if (f && o.source) {
                if (o.source->is_active()) o.active = 1;
                o.index = entry_before_placement(o, *o.source);
                o.primary = o.source->in_primary_table();
            }
            o.letter = 0;
            o.letter_pending = 1;
            break;
        case api_format:
            // The commit frees the analysis once the format is accepted.
            if (!c.tmp) {
                o.record->analysis = nullptr;
                o.record->boot_pointer = 0;
            } else {
                o.format_requested = 1;
            }
            if (o.kind == context_kind_copy) {
                o.kind = context_kind_create;
                kept->dropped_before = std::move(o.before);
            } else if (o.kind == context_kind_context) {
                o.kind = context_kind_format;
            }
            p.kind = resizer::FileSystemKind(v);
            // A type that no volume of the new kind carries (the one of a
            // partition nothing was recognised in) gives way to the kind's own.
            if (o.type && !resizer::TypeMatchesKind(p.kind, o.type)) o.type = 0;
            break;
        case api_disk:
            o.target_disk = find_disk_by_number(v);
            c.selection.disk = o.target_disk;
            if (o.target_disk && o.target_disk->computer) c.selection.computer = o.target_disk->computer;
            default_primary(c);
            o.begin = 0;
            o.index = 4;
            break;
        case api_target: {
            holder* h = v ? find_holder_by_id(v) : nullptr;
            if (target_fits(c, h)) context_set_target(c, h);
            break;
        }
        case api_begin: o.begin = v; break;
        case api_size: o.size = v; break;
        case api_bigend: o.bigend = f; break;
        case api_block: p.block = uint8_t(v); break;
        case api_block128: p.block128 = f; break;
        case api_boot: p.boot = uint16_t(v); break;
        case api_fats: p.fats = uint8_t(v); break;
        case api_inode_bytes: p.inode_bytes = v; break;
        case api_nofit: p.nofit = f; break;
        case api_fs:
            p.kind = resizer::FileSystemKind(v);
            if (v) o.record->restore_from_image = 0;
            break;
        case api_opt_ext2_filetype:
        case api_opt_ext2_large_file:
        case api_opt_ext2_sparse_super: {
            uint32_t bit = code == api_opt_ext2_filetype ? 4 : code == api_opt_ext2_large_file ? 8 : 2;
            p.ext2_options_mask = v ? (p.ext2_options_mask | bit) : (p.ext2_options_mask & ~bit);
            p.ext2_options = v == 2 ? (p.ext2_options | bit) : (p.ext2_options & ~bit);
            break;
        }
        case api_primary:
            o.primary = f;
            o.index = 4;
            break;
        case api_root_entries: p.root_entries = uint16_t((uint64_t(v) + 15) / 16); break;
        case api_undelete: o.undelete = v; break;
        default: break;
        }
    };
    apply();
    if (!c.last_error) context_recompute(c);
    // A parameter that ended the operation (an undelete, placed, runs its
    // flush) leaves nothing of it to take back: a failure there is the
    // run's, and stops it.
    if (c.last_error && !o.record) return;
    // An undelete has a place only once its begin is given: one that awaits
    // it is being put together, whatever the parameter.
    const bool awaits_begin = (code == api_undelete || o.undelete) && !o.begin;
    // A context this parameter opened had not looked for its place yet:
    // whether it has one of its own is asked only now, so that a parameter
    // taken at once costs no placement of the partition as it was. With a
    // place the parameter is judged against it, and one refused there
    // changes nothing; without one the context keeps it, as being put
    // together, as is an undelete that awaits its begin. A volume that
    // failed its check (or whose check was cancelled) fails it as the
    // partition is, too: that context has no place either.
    if (c.last_error && opens && !kept->placed && !awaits_begin && c.last_error != api_check_failed &&
        !c.cancel_flag) {
        const uint32_t refused = c.last_error;
        const resizer::EngineMessage* message = c.last_message;
        kept->restore(c);
        c.last_error = 0;
        context_recompute(c);
        if (!c.last_error && o.filled) kept.emplace(c);
        c.last_error = 0;
        apply();
        if (!c.last_error) context_recompute(c);
        if (c.last_error && !o.record) return;
        if (c.last_error) {
            c.last_error = refused;
            c.last_message = message;
        }
    }
    if (c.last_error) {
        // An operation that had no place before keeps what it is given: it
        // is being put together, and a later parameter may mend it. So does
        // an undelete, which has a place only once its begin is given: the
        // mode itself, and a disk selected for it, which starts its place
        // afresh on that disk, are no refusal to take back.
        // An undelete whose begin is given already (a context's own, or one
        // given before the mode) awaits nothing: its failure is a refusal.
        // A begin where the undelete that awaits it cannot be placed is
        // refused: the undelete awaits another, as if it had not been given.
        if (code == api_begin && o.undelete && !kept->placed && !kept->begin) {
            if (c.tmp || c.replay_mode || c.execute) o.begin = kept->begin;
            return;
        }
        if (!kept->placed || awaits_begin) {
            c.error_kept = 1;
            // Without a place it is neither listed nor written, so the
            // partition it made while it had one is no longer shown.
            if (!c.tmp && !c.execute) take_back_new_partition(c);
        } else if (c.tmp || c.replay_mode || c.execute)
            kept->restore(c);
        // A recorded call is taken back whole by a rebuild from the history
        // it does not enter.
        return;
    }
    // The analysis a format replaces goes once the format is accepted; an
    // operation the parameter ended has let go of its record, and what it
    // held is no longer this call's to free. Only a partition's own record
    // owns its analysis: a copy's record shares its source's, which the
    // source keeps.
    if (c.execute && code == api_format && kept->kind == context_kind_context && o.record && kept->analysis &&
        kept->analysis != o.record->analysis)
        analysis_record_unlink_free(kept->analysis);
}

uint32_t context_smallest_volume(OperationContext& c) {
    ContextOperation& o = c.op;
    stddisk* d = o.target_disk;
    if (!c.context_open || !d) return 0;
    if (o.refused_smallest) return o.refused_smallest;
    if (!context_needs_format(c) && !o.record->analysis) return 0;
    // The plan writes into the operation; the operation is left as it was.
    const resizer::PartitionDescriptor descriptor = o.descriptor;
    const resizer::FormatParameters params = c.params;
    const uint32_t place_size = o.place_size;
    const resizer::EngineMessage* message = c.last_message;
    c.params.minimal = 1;
    // As much room as sector numbers allow: the smallest plan does not
    // depend on it, only whether there is one.
    o.place_size = UINT32_MAX - o.place_begin;
    uint32_t smallest = 0;
    if (context_plan(c)) smallest = round_size(o, o.descriptor.fs_size, false) + o.table_gap;
    o.descriptor = descriptor;
    c.params = params;
    o.place_size = place_size;
    c.last_message = message;
    return smallest;
}

uint32_t smallest_volume_needed() { return context_smallest_volume(operation_context()); }
