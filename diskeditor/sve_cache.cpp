/*
 * Keeps the editor's sectors in one unsorted list and lets readers see unsaved changes in place of
 * the disk's contents. Views take a sector with cache_sector_for and give it back with
 * cache_release, so the two calls must be paired. The list owns no lookup index: each search walks
 * it from the head. cache_read merges the list with disk transfers for runs of sectors.
 */
#include "diskeditor/sve_cache.h"

#include <cstring>

#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_position.h"
#include "diskeditor/sve_services.h"
#include "diskmodel/disks/disk.h"

sve_sector* cache_find(sve_editor& editor, const sve_position& place) {
    return cache_find_sector(editor, place.disk, place.sector);
}

sve_sector* cache_find_sector(sve_editor& editor, const stddisk* disk, uint32_t number) {
    sve_list* cache = editor.cache;
    if (!cache) return nullptr;
    for (sve_list::node* n = cache->head(); n; n = n->next) {
        auto* s = static_cast<sve_sector*>(n->element);
        if (s->disk == disk && s->number == number) return s;
    }
    return nullptr;
}

sve_sector* cache_create(sve_editor& editor, const sve_position& place, bool add_reference) {
    sve_list* cache = editor.cache;
    if (!cache) return nullptr;
    auto* s = new sve_sector(editor, place.disk, place.sector);
    if (add_reference) s->refs = 1;
    // No check for a duplicate is made here. A second entry for the same sector would stay hidden
    // behind the first, because lookups stop at the first match.
    cache->append(s);
    return s;
}

sve_sector* cache_sector_for(sve_editor& editor, const sve_position& place) {
    sve_sector* s = cache_find(editor, place);
    return s ? s : cache_create(editor, place, true);
}

void cache_release(sve_editor& editor, const sve_position& place, bool drop_reference) {
    sve_sector* s = cache_find(editor, place);
    if (!s) return;
    // A sector made without a reference has none to drop: it goes now
    // rather than wrapping its count.
    if (drop_reference && s->refs > 1) {
        --s->refs;
        return;
    }
    if (drop_reference) s->refs = 0;
    // Reached with the last reference, or at once without drop_reference, whatever the count.
    // Pointers to the sector held elsewhere are dead afterwards.
    if (editor.cache->remove(s)) delete s;
}

std::vector<sve_sector*> cache_changed_sectors(sve_editor& editor, const stddisk* disk) {
    std::vector<sve_sector*> out;
    sve_list* cache = editor.cache;
    for (sve_list::node* n = cache ? cache->head() : nullptr; n; n = n->next) {
        auto* s = static_cast<sve_sector*>(n->element);
        if (s->hasChanges() && (!disk || s->disk == disk)) out.push_back(s);
    }
    return out;
}

bool cache_read(sve_editor& editor, stddisk* disk, uint32_t first, uint8_t* buffer, uint32_t count) {
    // Without a disk or buffer only an empty read succeeds.
    if (!disk || !buffer) return count == 0;
    const uint32_t size = disk->sector_size;
    sve_list* cache = editor.cache;
    while (count != 0) {
        // The cached sector of this disk with the lowest number in the run.
        sve_sector* cached = nullptr;
        if (cache)
            for (sve_list::node* n = cache->head(); n; n = n->next) {
                auto* s = static_cast<sve_sector*>(n->element);
                // The end is computed in 64 bits, since first + count can pass the 32-bit range at
                // the top of a disk.
                if (s->disk != disk || s->number < first || uint64_t(s->number) >= uint64_t(first) + count)
                    continue;
                if (!cached || s->number < cached->number) cached = s;
            }
        // Each round reads the gap before the nearest cached sector, then copies that sector. For
        // 5 sectors from 10 with 12 cached, it transfers 10 and 11, copies 12, and the next round
        // transfers 13 and 14. On failure the buffer may already be partly filled.
        const uint32_t n = cached ? cached->number - first : count;
        if (n != 0) {
            uint32_t done = 0;
            if (!disk->transfer(disk_read, first, buffer, n, done)) {
                // The sectors before the failed one were transferred.
                read_error_box(editor.progress_owner, first + (done < n ? done : 0));
                return false;
            }
            first += n;
            buffer += uint64_t(n) * size;
            count -= n;
        }
        if (cached) {
            const uint8_t* bytes = cached->data();
            if (!cached->readable) {
                read_error_box(editor.progress_owner, cached->number);
                return false;
            }
            std::memcpy(buffer, bytes, size);
            first += 1;
            buffer += size;
            count -= 1;
        }
    }
    return true;
}
