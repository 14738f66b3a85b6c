#include "bootexec/loader/letter_record.h"

#include <cstring>
#include <vector>

#include "diskmodel/diskmodel.h"

void forget_trace_sector();

namespace {

// The trace sector as read when it was accepted. Only its first 196 bytes
// are ever changed: the rest belongs to the file system that holds the
// ".let" file. It is not the model's shared sector buffer, which a caller
// of the volumes-changed hook may still be using.
std::vector<uint8_t> g_trace_copy;
stddisk* g_trace_disk = nullptr;

void put_le32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(v >> (8 * i));
}

void refuse_trace() {
    forget_trace_setting();
    forget_trace_sector();
}

// The trace setting, read without touching the last error.
stddisk* trace_disk() { return reinterpret_cast<stddisk*>(uintptr_t(da_peek(api_trace_disk))); }
uint32_t trace_sector() { return uint32_t(da_peek(api_trace_sector)); }

}  // namespace

letter_state_record build_letter_record(uint8_t state) {
    letter_state_record r;
    std::memset(&r, 0, sizeof r);
    r.state = state;
    if (state != letters_reapply) return r;
    for (stddisk* d = next_disk(nullptr); d; d = next_disk(d)) {
        for (holder* h = d->first_holder; h; h = h->next) {
            holder_volume v;
            if (!holder_volume_of(*h, v)) continue;
            uint8_t letter = v.letter;
            if (letter < 'C' || letter > 'Z') continue;
            letter_entry& e = r.entries[letter - 'C'];
            put_le32(e.signature, d->nt_serial());
            put_le32(e.start, h->start);
        }
    }
    return r;
}

void take_trace_sector(const uint8_t* expected) {
    stddisk* d = trace_disk();
    uint32_t sector = trace_sector();
    if (!expected || !d || !sector || !d->present || sector > d->last_sector ||
        d->sector_size < sizeof(letter_state_record)) {
        refuse_trace();
        return;
    }
    std::vector<uint8_t> copy(d->sector_size);
    uint32_t done = 0;
    if (!d->transfer(disk_read, sector, copy.data(), 1, done) || done != 1 ||
        std::memcmp(copy.data(), expected, sizeof(letter_state_record)) != 0) {
        refuse_trace();
        return;
    }
    g_trace_copy = std::move(copy);
    g_trace_disk = d;
}

void forget_trace_sector() {
    g_trace_copy.clear();
    g_trace_disk = nullptr;
}

void write_letter_record(uint8_t state) {
    stddisk* d = trace_disk();
    uint32_t sector = trace_sector();
    if (!d || !sector) return;
    // Only the sector taken above, on the disk it was read from.
    if (d != g_trace_disk || g_trace_copy.size() != d->sector_size || sector > d->last_sector) return;
    letter_state_record r = build_letter_record(state);
    std::memcpy(g_trace_copy.data(), &r, sizeof r);
    uint32_t done = 0;
    d->transfer(disk_write, sector, g_trace_copy.data(), 1, done);
}

void letter_record_hook() { write_letter_record(letters_reapply); }
