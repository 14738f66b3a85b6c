/*
 * Searches sectors for a byte pattern, chunk by chunk. search_range checks its input, has the
 * class table prepared, then reads up to 128 sectors at a time and hands them to scan_buffer. The
 * last sector of a chunk is carried to the front of the next, so a match across the seam is found.
 * result doubles as the running position and so shows where an unfinished search stopped.
 */
#include "diskeditor/sve_search.h"

#include <cstring>
#include <vector>

#include "diskeditor/sve_cache.h"
#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_messages.h"
#include "diskeditor/sve_services.h"
#include "diskmodel/disks/disk.h"

namespace {
constexpr uint32_t msg_search_title = 1267;  // progress title of a search
constexpr uint32_t chunk_sectors = 128;
constexpr uint64_t progress_threshold = 100;
constexpr uint64_t progress_steps = 100;
constexpr uint64_t message_interval = 1000;

uint32_t unit16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
}  // namespace

const uint8_t* scan_buffer(const uint8_t* data, uint64_t data_length, const uint8_t* pattern, uint32_t length,
                           const uint8_t* table, bool wide) {
    if (!data || !pattern || !table || length == 0) return nullptr;
    if (wide && length % 2 != 0) return nullptr;
    // Data shorter than the pattern fails the loop test at once, so nothing beyond it is read.
    uint64_t k = length - 1;  // last byte of the candidate window
    while (k < data_length) {
        bool match = true;
        if (!wide) {
            for (uint32_t j = 0; j < length; ++j) {
                const uint8_t b = data[k - j];
                if (table[b] != table[pattern[length - 1 - j]]) {
                    // The data byte lines up with the last pattern position
                    // it could match, never going back.
                    const uint64_t aligned = k - j + table[b];
                    // For the pattern abc the entries are 2, 1, 0, and 3 for other bytes. In xxabc
                    // the first window ends on a, so 2 is added and the next window matches. A
                    // jump that would not lead forward becomes one byte.
                    k = aligned > k ? aligned : k + 1;
                    match = false;
                    break;
                }
            }
        } else {
            for (uint32_t j = 1; j < length; j += 2) {
                if (table[unit16(data + k - j)] != table[unit16(pattern + length - 1 - j)]) {
                    // One byte, not one unit, so windows at odd positions are tried too.
                    ++k;
                    match = false;
                    break;
                }
            }
        }
        if (match) return data + k - (length - 1);
    }
    return nullptr;
}

bool search_range(sve_editor& editor, sve_position& result, const sve_position& start, uint32_t last,
                  sve_pattern& pattern, bool utf16, const icu::Collator* collator) {
    result.sector = start.sector;
    result.offset = start.offset;
    stddisk* disk = start.disk;
    const uint32_t length = pattern.length;
    const bool wide = pattern.wideUnits(utf16);
    if (!disk || !pattern.bytes || length == 0 || length > sve_pattern::max_length) return false;
    if (wide && length % 2 != 0) return false;
    const uint32_t size = disk->sector_size;
    // A sector size of 0 is refused here as well, since no offset is below it; the divisions
    // further down rely on this.
    if (start.sector > last || start.offset >= size || (pattern.atOffset && pattern.offset >= size)) return false;

    // An existing table is used as it is, so it must have been dropped after a change to the
    // pattern.
    pattern.prepare(editor.codepages, utf16, collator);
    std::vector<uint8_t> buffer(uint64_t(chunk_sectors) * size);
    uint8_t* const base = buffer.data();
    uint64_t remaining = uint64_t(last) - start.sector + 1;
    bool found = false;

    FXuchar cancel = 0;
    const bool progress = remaining >= progress_threshold;
    const uint64_t step = remaining / progress_steps;
    uint64_t stepped = 0, since_message = 0;
    if (progress) {
        progress_start(editor, FXWString(sve_text(msg_search_title)), &cancel);
        progress_message(FXlong(remaining));
    }

    for (bool first = true; remaining != 0; first = false) {
        // After the first chunk the carried sector takes one of the 128 places, and remaining
        // still counts it.
        const bool last_chunk = remaining <= (first ? chunk_sectors : chunk_sectors - 1);
        // The extra length - 1 bytes complete windows that start in the first 127 sectors; those
        // starting in the last sector wait until it has been carried over.
        uint64_t data_length = last_chunk ? remaining * size : uint64_t(chunk_sectors - 1) * size + length - 1;

        // The sector kept from the chunk before comes first; new sectors
        // follow it.
        uint32_t read;
        uint8_t* into = base;
        if (first) {
            read = last_chunk ? uint32_t(remaining) : chunk_sectors;
        } else {
            std::memmove(base, base + uint64_t(chunk_sectors - 1) * size, size);
            read = last_chunk ? uint32_t(remaining - 1) : chunk_sectors - 1;
            into = base + size;
        }
        if (read != 0 && !cache_read(editor, disk, result.sector, into, read)) break;

        data_length -= result.offset;
        const uint8_t* match = nullptr;
        if (!pattern.atOffset) {
            match = scan_buffer(base + result.offset, data_length, pattern.bytes.get(), length, pattern.table.get(),
                                wide);
        } else {
            // If the start place is already past the offset, the first try is in the following
            // sector.
            uint64_t o = pattern.offset + (pattern.offset < result.offset ? size : 0);
            for (; o + length <= result.offset + data_length && !match; o += size)
                match = scan_buffer(base + o, length, pattern.bytes.get(), length, pattern.table.get(), wide);
        }
        if (match) {
            const uint64_t at = uint64_t(match - base);
            // result.sector is the first sector just read, which on later rounds lies behind the
            // carried one.
            result.sector += uint32_t(at / size) - (first ? 0 : 1);
            result.offset = uint32_t(at % size);
            found = true;
            break;
        }

        if (progress) {
            // For 1000 sectors step is 10: the first 128 give 12 steps and leave 8 for the next
            // round.
            for (stepped += read; step != 0 && stepped >= step; stepped -= step) progress_step();
            if (cancel) break;
            for (since_message += read; since_message >= message_interval; since_message -= message_interval)
                progress_message(FXlong(remaining));
        }

        if (last_chunk) {
            remaining = 0;
            result.sector = last;
            result.offset = size - 1;
        } else {
            remaining -= chunk_sectors - 1;
            result.sector += first ? chunk_sectors : chunk_sectors - 1;
            result.offset = 0;
        }
    }

    if (progress) progress_end();
    return found;
}
