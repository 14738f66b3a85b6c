/*
 * Presents the items of an archive object as a computer with disks and partition holders.
 * archive_computer_create walks the items once, in order, and hands each partition item to the
 * disk made most recently; the constructors then fetch the item's details from the archive. The
 * computer owns the archive, so its disks must be gone before it is released. The queries at the
 * end recognise image objects by dynamic_cast and answer null, 0 or false for other objects.
 */
#include "diskmodel/images/image_computer.h"

#include <cstring>

#include "diskmodel/images/archive_object.h"
#include "diskmodel/disks/file_backed_disk.h"
#include "base/little_endian.h"
#include "diskmodel/tables/partition_record.h"

// ---- archive_computer ----

archive_computer::archive_computer(archive_object* a) : archive(a) {}

archive_computer::~archive_computer() {
    // The disks go first: a file-backed disk still holds a disk object of
    // the archive, which may depend on the archive object being alive.
    list_delete_all(*this);
    if (archive) archive->release();
}

// ---- archive_disk ----

archive_disk::archive_disk(archive_object& archive, uint32_t i) : disk_item(true), item(i) {
    DiskInfo raw{};
    // A failed query leaves position 0 and the default figures, but the disk still counts as a
    // whole-disk item with its index.
    if (archive.disk_info(i, raw)) return;
    disk_info_fields f = read_disk_info(raw);
    position = f.position;
    last_sector = f.last_sector;
    geometry.sector = f.sectors_per_track;
    geometry.head = f.last_head;
    geometry.cylinder = f.last_cylinder;
    set_sector_size(f.sector_size);
    if (f.has_bios_number) {
        has_bios_number = true;
        bios_number = f.bios_number;
    }
    set_interface(f.iface_kind, f.iface_host, f.iface_bus, f.iface_target);
    if (!f.model.empty()) model_text = f.model;
    copied = f.used_sectors != 0;
}

archive_disk::~archive_disk() {
    // The holders must go while file_disk is still there; the unique_ptr frees the disk itself
    // only after this body has run.
    if (file_disk) file_disk->destroy_holders();
}

bool archive_disk::io(uint32_t op, uint32_t, void*, uint32_t, uint32_t& done) {
    done = 0;
    // Nothing is ever written here, so nothing waits to be made durable.
    return op == disk_flush || op == disk_sync;
}

// ---- archive_holder ----

archive_holder::archive_holder(stddisk* d, archive_object* archive, uint32_t i, resizer::CancelFlag* cancel)
    : partition_holder(d, 0, 0, 4, nullptr, next_read_partition_id()), item(i) {
    if (!archive) return;
    PartitionRecord* record = new_partition_record();
    analysis = new AnalysisRecord;
    analysis_record_init(*analysis);
    analysis->image_holder = this;
    // The image disk stands as the drive: nothing but the archive object
    // reads the item, and that disk's io refuses every sector.
    analysis_record_set_range(*analysis, d, 0, 0);
    analysis_record_link(analysis);
    record->analysis = analysis;
    // The raw information stays in info because the type, active and hidden answers read it
    // directly; a failure is kept in item_message.
    item_message = archive->item_info(i, *analysis, info);
    analysis->descriptor.cancel = cancel;
    // After a failure start and size stay 0, yet the record is still refreshed and attached below,
    // so the holder exists for every partition item.
    if (!item_message) {
        start = analysis->descriptor.begin;
        size = analysis->descriptor.size;
        partition_info_fields f = read_partition_info(info);
        for (uint32_t m = 0; m < letter_modes; ++m) letters[m] = f.letters[m];
        for (uint32_t m = 0; m < numbering_modes; ++m) numbers[m] = f.numbers[m];
    }
    partition_record_refresh(*record);
    holder_set_descriptor(this, record);
}

archive_holder::~archive_holder() {
    if (disk) holder_list_remove(*disk, this);
    // The model's stop frees every analysis record before the computers go.
    if (analysis && analysis_record_listed(analysis)) analysis_record_unlink_free(analysis);
    // Cuts the link so that the partition record does not keep pointing at the analysis record
    // freed above.
    if (PartitionRecord* r = holder_descriptor(this)) r->analysis = nullptr;
}

uint32_t archive_holder::hidden_state() const { return le32(info.hidden_state); }

// ---- creation ----

archive_computer* archive_computer_create(archive_object* archive, resizer::CancelFlag* cancel) {
    // Ownership passes here: from now on destroying the computer releases the archive.
    auto* computer = new archive_computer(archive);
    if (!archive) return computer;
    uint32_t n = archive->item_count();
    stddisk* container = nullptr;
    for (uint32_t i = 0; i < n; ++i) {
        if (!archive->item_is_disk(i)) {
            // A container is made only when no disk exists yet, so it is the first in the list.
            // Its position is 0 and positions are unsigned, so later disks sort behind it.
            if (!container) {
                container = new archive_disk;
                disk_list_push_back(*computer, container);
            }
            holder_list_push_back(*container, new archive_holder(container, archive, i, cancel));
            continue;
        }
        auto* d = new archive_disk(*archive, i);
        // Searching from the back and passing only strictly greater positions keeps equal ones in
        // item order. With disks at 0, 1 and 3, a new disk at 1 lands between 1 and 3.
        stddisk* after = computer->last_disk;
        while (after && after->disk_num() > d->position) after = after->prev;
        disk_list_insert_after(*computer, after, d);
        // Later partition items belong to this disk because of item order, wherever sorting placed
        // it in the list.
        container = d;
    }
    return computer;
}

// ---- queries ----

bool is_archive_computer(const da_computer* c) { return dynamic_cast<const archive_computer*>(c) != nullptr; }

archive_object* archive_object_of_computer(const da_computer* c) {
    auto* k = dynamic_cast<const archive_computer*>(c);
    return k ? k->archive : nullptr;
}

// A null archive is never owned, although an image computer built without an archive holds a null
// pointer too.
bool archive_object_owned(const archive_object* archive) {
    for (da_computer* c = first_computer(); c; c = c->next)
        if (archive && archive_object_of_computer(c) == archive) return true;
    return false;
}

bool is_archive_holder(const holder* h) { return dynamic_cast<const archive_holder*>(h) != nullptr; }

archive_object* archive_object_of_holder(const holder* h) {
    if (!is_archive_holder(h) || !h->disk) return nullptr;
    return archive_object_of_computer(h->disk->computer);
}

// Since 0 is also the index of a real first item, ask is_archive_holder before relying on the
// answer.
uint32_t archive_item_index(const holder* h) {
    auto* a = dynamic_cast<const archive_holder*>(h);
    return a ? a->item : 0;
}

uint8_t archive_restore_flag(const holder* h) {
    auto* a = dynamic_cast<const archive_holder*>(h);
    return a && a->info.flag != 1 ? 1 : 0;
}

bool is_archive_disk(const stddisk* d) { return dynamic_cast<const archive_disk*>(d) != nullptr; }

// The container of loose partitions also answers 0; archive_disk_is_item tells it from a
// whole-disk item.
uint32_t archive_disk_item_index(const stddisk* d) {
    auto* a = dynamic_cast<const archive_disk*>(d);
    return a ? a->item : 0;
}

bool archive_disk_is_item(const stddisk* d) {
    auto* a = dynamic_cast<const archive_disk*>(d);
    return a && a->disk_item;
}

// True means only that the archive was asked; the outcome of the check is in message. A holder
// without a disk has no way to its archive and gives false.
bool archive_check_item(AnalysisRecord& record, const resizer::EngineMessage*& message) {
    archive_object* archive = archive_object_of_holder(record.image_holder);
    if (!archive) return false;
    message = archive->check_item(archive_item_index(record.image_holder), record);
    return true;
}
