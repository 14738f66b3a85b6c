/*
 * Walks the partition tables of a disk through a caller's read function and lists the data
 * partitions it finds. The four primary entries are taken in order, and an extended entry is
 * replaced by the logical partitions of its chain. Unreadable or unmarked sectors end the walk of
 * that table without an error, so the caller gets what was found so far.
 */
#include "platform/kortvel/partition_scan.h"

#include <set>

namespace kortvel {

namespace {

#pragma pack(push, 1)
struct table_entry {
    UCHAR boot;
    UCHAR chs_first[3];
    UCHAR type;
    UCHAR chs_last[3];
    unsigned char start[4];
    unsigned char size[4];
};
#pragma pack(pop)
static_assert(sizeof(table_entry) == 16);

constexpr ULONG entries_at = 446;
constexpr ULONG signature_at = 440;
// A chain longer than this is a loop.
constexpr int max_logical = 256;

// Builds the little-endian value byte by byte, so the pointer needs no alignment.
ULONG u32_at(const unsigned char* p) {
    return ULONG(p[0]) | ULONG(p[1]) << 8 | ULONG(p[2]) << 16 | ULONG(p[3]) << 24;
}

bool is_extended(UCHAR type) { return type == 0x05 || type == 0x0F || type == 0x85; }

bool has_boot_mark(const std::vector<unsigned char>& s) { return s[510] == 0x55 && s[511] == 0xAA; }

const table_entry* entry(const std::vector<unsigned char>& s, int i) {
    return reinterpret_cast<const table_entry*>(s.data() + entries_at + 16 * i);
}

}  // namespace

bool is_volume_type(UCHAR type) {
    switch (type) {
    case 0x01:
    case 0x04:
    case 0x06:
    case 0x07:
    case 0x0B:
    case 0x0C:
    case 0x0E: return true;
    default: return false;
    }
}

std::vector<scanned_partition> scan_partitions(const sector_reader& read, ULONG sector_size, ULONGLONG total,
                                               ULONG& signature) {
    std::vector<scanned_partition> found;
    signature = 0;
    std::vector<unsigned char> mbr(sector_size);
    if (total == 0 || !read(0, mbr.data())) return found;
    signature = u32_at(mbr.data() + signature_at);
    // The signature is already set here, so a disk without a boot mark still reports it.
    if (!has_boot_mark(mbr)) return found;
    for (int i = 0; i < 4; ++i) {
        const table_entry* e = entry(mbr, i);
        const ULONGLONG start = u32_at(e->start), size = u32_at(e->size);
        if (e->type == 0 || size == 0) continue;
        if (!is_extended(e->type)) {
            found.push_back({start, size, e->type});
            continue;
        }
        const ULONGLONG extended = start;
        ULONGLONG ebr = extended;
        std::set<ULONGLONG> seen;
        std::vector<unsigned char> s(sector_size);
        // The chain ends at the disk's end, at a sector visited before, or at the length limit, so
        // a damaged chain cannot loop forever.
        for (int n = 0; n < max_logical && ebr < total && seen.insert(ebr).second; ++n) {
            if (!read(ebr, s.data()) || !has_boot_mark(s)) break;
            const table_entry* l = entry(s, 0);
            if (l->type && u32_at(l->size) && !is_extended(l->type))
                found.push_back({ebr + u32_at(l->start), u32_at(l->size), l->type});
            const table_entry* next = entry(s, 1);
            if (!is_extended(next->type) || u32_at(next->size) == 0) break;
            // Links count from the extended partition, while a logical start counts from its own
            // table sector. With the extended partition at 2048, a link of 1000 leads to sector
            // 3048, and a logical start of 63 there gives 3111.
            ebr = extended + u32_at(next->start);
        }
    }
    return found;
}

}  // namespace kortvel
