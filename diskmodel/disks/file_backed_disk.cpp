/*
 * Presents an image's whole-disk item as a disk of its own: sector runs go through to the source
 * object, and the wrapper is built on first request and cached in the image disk.
 */
#include "diskmodel/disks/file_backed_disk.h"

#include "diskmodel/images/archive_object.h"
#include "diskmodel/images/image_computer.h"
#include "diskmodel/tables/table_walker.h"

arc_pln_disk::arc_pln_disk(std::unique_ptr<simpledisk> source) : source_(std::move(source)) {
    if (!source_) return;
    last_sector = source_->last_sector;
    geometry = source_->geometry;
    // Every buffer handed through holds sectors of the source's size.
    set_sector_size(source_->sector_size);
}

bool arc_pln_disk::io(uint32_t op, uint32_t lba, void* buffer, uint32_t count, uint32_t& done) {
    done = count;
    if (!source_) return false;
    return source_->transfer(op, lba, buffer, count, done);
}

arc_pln_disk* archive_file_disk(stddisk* disk) {
    auto* d = dynamic_cast<archive_disk*>(disk);
    if (!d) return nullptr;
    if (d->file_disk) return d->file_disk.get();
    archive_object* archive = archive_object_of_computer(d->computer);
    if (!d->disk_item || !archive) return nullptr;
    std::unique_ptr<simpledisk> source(archive->open_disk_item(d->item));
    // Nothing is cached on failure, so a later call tries to open the item again.
    if (!source) return nullptr;
    d->file_disk = std::make_unique<arc_pln_disk>(std::move(source));
    // The image disk already owns the new disk while its tables are read.
    walk_disk_tables(*d->file_disk, walk_quiet | walk_no_ids);
    return d->file_disk.get();
}
