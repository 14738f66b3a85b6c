#include "diskeditor/sve_block.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "diskeditor/sve_bulk.h"
#include "diskeditor/sve_cache.h"
#include "diskeditor/sve_messages.h"
#include "diskeditor/sve_specimen.h"
#include "diskmodel/disks/disk.h"

namespace {

// Views whose copies go back by their own rule.
constexpr int32_t hex_view = 0;
constexpr int32_t partition_table_view = 1;
constexpr int32_t fat_directory_view = 6;
constexpr uint32_t table_entry_offsets[] = {446, 462, 478, 494};

// The source of a paste across sectors is read in chunks of at most this
// many bytes, whole sectors each.
constexpr uint32_t paste_chunk_bytes = 65536;

bool is_table_entry(uint32_t offset) {
    return std::find(std::begin(table_entry_offsets), std::end(table_entry_offsets), offset) !=
           std::end(table_entry_offsets);
}

// A window of whole source sectors that moves along the run, read through
// the cache so that unsaved changes of cached sectors are copied.
class source_window {
public:
    source_window(sve_editor& editor, stddisk* disk, uint32_t first, uint32_t last,
                  uint32_t destination_sector_size)
        : editor_(editor), disk_(disk), size_(disk->sector_size), first_(first), last_(last) {
        // Room for one destination sector's worth however it falls.
        const uint32_t least = destination_sector_size / size_ + 2;
        capacity_ = std::max(paste_chunk_bytes / size_, least);
        buffer_.resize(uint64_t(capacity_) * size_);
    }

    // The bytes at source addresses lo..hi (both included), reading when
    // they are not in the window: forwards the window starts at lo's
    // sector, backwards it ends at hi's.
    const uint8_t* bytes(uint64_t lo, uint64_t hi, bool backwards) {
        const uint64_t from = uint64_t(start_) * size_;
        if (count_ == 0 || lo < from || hi >= from + uint64_t(count_) * size_) {
            uint64_t start, end;
            if (backwards) {
                end = hi / size_;
                start = std::max<uint64_t>(first_, end + 1 - std::min<uint64_t>(capacity_, end + 1));
            } else {
                start = lo / size_;
                end = std::min<uint64_t>(last_, start + capacity_ - 1);
            }
            count_ = 0;
            if (!cache_read(editor_, disk_, uint32_t(start), buffer_.data(), uint32_t(end - start + 1)))
                return nullptr;
            start_ = uint32_t(start);
            count_ = uint32_t(end - start + 1);
        }
        return buffer_.data() + (lo - uint64_t(start_) * size_);
    }

    // Source sectors not read yet, in the direction of the copy.
    uint64_t unread(bool backwards) const {
        if (count_ == 0) return uint64_t(last_) - first_ + 1;
        return backwards ? uint64_t(start_) - first_ : uint64_t(last_) - (uint64_t(start_) + count_ - 1);
    }

private:
    sve_editor& editor_;
    stddisk* disk_;
    uint32_t size_;
    uint32_t first_, last_;
    uint32_t capacity_;
    std::vector<uint8_t> buffer_;
    uint32_t start_ = 0;
    uint32_t count_ = 0;
};

}  // namespace

void sve_block::capture(const sve_range& run, int32_t copied_in_view) {
    disk = run.disk;
    startSector = run.prevSector;
    startOffset = run.prevOffset;
    endSector = run.sector;
    endOffset = run.offset;
    length = run.runLength();
    view = copied_in_view;
    bytes.reset();
    if (startSector != endSector) return;
    sve_sector* cached = cache_find_sector(editor_, disk, startSector);
    if (!cached || uint64_t(startOffset) + length > cached->size()) return;
    const uint8_t* data = cached->data();
    // An unreadable sector has no bytes to keep: the paste reads it again
    // and reports it.
    if (!cached->readable) return;
    bytes = std::make_unique<uint8_t[]>(length);
    std::memcpy(bytes.get(), data + startOffset, length);
}

bool sve_block::crossesSector(const sve_position& place) const {
    return uint64_t(place.offset) + length > place.sectorSize();
}

uint64_t sve_block::lastSectorAt(const sve_position& place) const { return place.lastSectorOf(length); }

bool sve_block::compatible(const sve_position& place, int32_t in_view) const {
    if (view == hex_view || in_view == hex_view) return true;
    if (view == partition_table_view && in_view == partition_table_view)
        return is_table_entry(startOffset) && is_table_entry(place.offset);
    if (view == fat_directory_view && in_view == fat_directory_view) return true;
    return in_view == view && place.offset == startOffset;
}

void sve_block::clearBlock() {
    length = 0;
    bytes.reset();
}

bool sve_block::pasteAt(const sve_position& place) {
    if (length == 0 || !disk || !place.disk || !cache_find(editor_, place)) return false;
    return crossesSector(place) ? pasteAcross(place) : pasteInSector(place);
}

bool sve_block::pasteInSector(const sve_position& place) {
    sve_sector* destination = cache_find(editor_, place);
    if (!bytes) {
        // The run covers at most two sectors: those are read, no more.
        const sve_position start(disk, startSector, startOffset);
        const uint32_t sectors = uint32_t(start.lastSectorOf(length) - startSector + 1);
        std::vector<uint8_t> buffer(uint64_t(sectors) * disk->sector_size);
        if (!cache_read(editor_, disk, startSector, buffer.data(), sectors)) return false;
        bytes = std::make_unique<uint8_t[]>(length);
        std::memcpy(bytes.get(), buffer.data() + startOffset, length);
    }
    const uint32_t records = destination->undoCount();
    destination->paste(bytes.get(), uint32_t(length), place, place.offset, true);
    return destination->undoCount() != records;
}

bool sve_block::pasteAcross(const sve_position& place) {
    stddisk* target = place.disk;
    const sve_position source_start(disk, startSector, startOffset);
    if (!sve_edit_allowed(editor_, target) || !run_fits_disk(place, length) ||
        !run_fits_disk(source_start, length))
        return false;

    const uint64_t target_size = target->sector_size;
    const uint64_t source_size = disk->sector_size;
    const uint64_t to = uint64_t(place.sector) * target_size + place.offset;
    const uint64_t from = uint64_t(startSector) * source_size + startOffset;
    const uint32_t first_target = place.sector;
    const uint32_t last_target = uint32_t(lastSectorAt(place));
    // Moving up over itself, the copy runs from the end so that no source
    // byte is overwritten before it is read.
    const bool backwards = target == disk && to > from && to <= from + length - 1;

    source_window source(editor_, disk, startSector, uint32_t(source_start.lastSectorOf(length)),
                         uint32_t(target_size));
    std::vector<uint8_t> sector_bytes(target_size);
    bulk_progress progress(editor_, msg_paste_title, uint64_t(last_target) - first_target + 1);
    progress.show(source.unread(backwards));

    const uint64_t sectors = uint64_t(last_target) - first_target + 1;
    for (uint64_t i = 0; i < sectors; ++i) {
        if (progress.cancelled()) return false;
        const uint32_t sector = backwards ? uint32_t(last_target - i) : uint32_t(first_target + i);
        const uint64_t sector_from = uint64_t(sector) * target_size;
        const uint64_t lo = std::max(to, sector_from);
        const uint64_t hi = std::min(to + length - 1, sector_from + target_size - 1);
        if ((lo != sector_from || hi != sector_from + target_size - 1) &&
            !cache_read(editor_, target, sector, sector_bytes.data(), 1))
            return false;
        const uint8_t* run = source.bytes(from + (lo - to), from + (hi - to), backwards);
        if (!run) return false;
        std::memcpy(sector_bytes.data() + (lo - sector_from), run, hi - lo + 1);
        if (!write_sector(editor_, target, sector, sector_bytes.data())) return false;
        progress.sectorDone(source.unread(backwards));
    }
    return true;
}
