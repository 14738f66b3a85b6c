/*
 * Writes one byte value over a run of the disk in one of two ways. A run within one sector becomes
 * a paste into the cached copy, and a new undo record is the sign that it took effect. A longer
 * run goes through a sector_walk that writes each sector to the disk. The edit permission and the
 * run's bounds are checked before either.
 */
#include "diskeditor/sve_fill.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "diskeditor/sve_bulk.h"
#include "diskeditor/sve_cache.h"
#include "diskeditor/sve_messages.h"
#include "diskeditor/sve_specimen.h"
#include "diskmodel/disks/disk.h"

bool fill_range(sve_editor& editor, const sve_range& run, uint8_t value) {
    stddisk* disk = run.disk;
    if (!sve_edit_allowed(editor, disk)) return false;
    const uint64_t length = run.runLength();
    const sve_position start = run.first();
    if (!run_fits_disk(start, length)) return false;
    const uint32_t size = disk->sector_size;

    if (run.prevSector == run.sector) {
        sve_sector* cached = cache_find(editor, start);
        if (!cached) return false;
        const std::vector<uint8_t> bytes(length, value);
        const uint32_t records = cached->undoCount();
        cached->paste(bytes.data(), uint32_t(length), start, start.offset, true);
        return cached->undoCount() != records;
    }

    std::vector<uint8_t> buffer(size, value);
    sector_walk walk(editor, start, length, msg_fill_title);
    for (; walk.more(); walk.advance()) {
        if (!walk.whole()) {
            if (!cache_read(editor, disk, walk.sector(), buffer.data(), 1)) return false;
            std::memset(buffer.data() + walk.offset(), value, walk.part());
        }
        if (!write_sector(editor, disk, walk.sector(), buffer.data())) return false;
        // A partial sector left its old bytes in the buffer; refilling it makes the next whole
        // sector, which is written without a read, carry only the fill value.
        if (!walk.whole()) std::fill(buffer.begin(), buffer.end(), value);
    }
    return walk.finished();
}
