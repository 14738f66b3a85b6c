/*
 * Carries long sector-by-sector operations: it reports their progress, cuts a byte run into
 * per-sector parts and writes single sectors. A caller of sector_walk loops while more() holds,
 * handles part() bytes at offset(), then calls advance(), which also drives the progress. The
 * cancel flag lives inside bulk_progress and its address goes to the dialog, so the object must
 * stay in place until end() has closed it.
 */
#include "diskeditor/sve_bulk.h"

#include <algorithm>

#include "diskeditor/fx_sve_hex.h"
#include "diskeditor/sve_cache.h"
#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_messages.h"
#include "diskeditor/sve_position.h"
#include "diskeditor/sve_services.h"
#include "diskmodel/disks/disk.h"

namespace {
constexpr uint64_t progress_steps = 100;
}

bulk_progress::bulk_progress(const sve_editor& editor, uint32_t title_message, uint64_t sectors)
    : step_(sectors / progress_steps) {
    if (step_ == 0) return;
    progress_start(editor, FXWString(sve_text(title_message)), &cancel_);
    open_ = true;
}

bulk_progress::~bulk_progress() { end(); }

void bulk_progress::sectorDone(uint64_t left) {
    if (!open_) return;
    // With 1000 sectors step_ is 10, so sectors 10, 20 and so on move the bar. A zero step_ never
    // gets here, since the dialog was not opened.
    if (++done_ % step_ != 0) return;
    progress_step();
    progress_message(FXlong(left));
}

void bulk_progress::show(uint64_t left) {
    if (open_) progress_message(FXlong(left));
}

void bulk_progress::end() {
    if (!open_) return;
    open_ = false;
    progress_end();
}

sector_walk::sector_walk(const sve_editor& editor, const sve_position& start, uint64_t length,
                         uint32_t title_message)
    : size_(start.sectorSize()),
      sector_(start.sector),
      offset_(start.offset),
      left_(length),
      sectors_left_(length ? start.lastSectorOf(length) - start.sector + 1 : 0),
      progress_(editor, title_message, size_ ? length / size_ : 0) {
    measure();
}

// With 512-byte sectors, a run of 30 bytes from offset 500 has parts of 12 and 18. Once nothing is
// left the part is 0.
void sector_walk::measure() { part_ = uint32_t(std::min<uint64_t>(size_ - offset_, left_)); }

void sector_walk::advance() {
    left_ -= part_;
    ++sector_;
    offset_ = 0;
    measure();
    progress_.sectorDone(--sectors_left_);
}

bool write_sector(sve_editor& editor, stddisk* disk, uint32_t sector, const uint8_t* buffer) {
    uint32_t done = 0;
    // The transfer does not change the buffer on a write.
    if (!disk->transfer(disk_write, sector, const_cast<uint8_t*>(buffer), 1, done)) return false;
    // Only after a successful write, as releasing earlier would lose the cached changes if the
    // transfer failed.
    if (sve_sector* cached = cache_find_sector(editor, disk, sector)) cached->release();
    hex_views_forget(editor, disk, sector);
    return true;
}

bool run_fits_disk(const sve_position& start, uint64_t count) {
    if (!start.disk || start.disk->sector_size == 0 || count == 0) return false;
    return start.offset < start.disk->sector_size && start.lastSectorOf(count) <= start.disk->last_sector;
}
