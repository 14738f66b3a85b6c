// Directory rewriting and the volume label of a FAT volume.
#include <cstring>

#include "base/little_endian.h"
#include "resizer/fat/directory_entry.h"
#include "resizer/fat/fat_messages.h"
#include "resizer/fat/fs_fat.h"
#include "resizer/generic/system_sources.h"

namespace resizer {

using namespace fat;

namespace {

// A label of 11 spaces counts as none, and the root then gets no label entry.
bool IsBlank(const uint8_t* label) {
    for (int i = 0; i < 11; ++i)
        if (label[i] != ' ') return false;
    return true;
}

}  // namespace

// Does nothing unless a label was given. The volume is checked before the label is replaced, and
// cancelling is disabled before the first write.
void FATProcessor::SetLabel(const FormatParameters& params) {
    if (!params.label_given) return;
    Check(true, false, nullptr);
    CopyLabelText(label, params.label);
    DisableCancel();
    RewriteRootInPlace();
}

// Rewrites the volume's first sector with only the label changed; the caller's buffer is left
// holding the patched sector.
void FATProcessor::WriteBootLabel(uint32_t offset, uint8_t (&sector)[512]) {
    ReadSectors(0, 1, sector);
    PutBootLabel(sector + offset);
    WriteSectors(0, 1, sector);
}

// Packs year since 1980, month and day as 7, 4 and 5 bits, and the time in two-second steps. 15
// March 2024, 13:45:30 gives 44 * 512 + 3 * 32 + 15 = 22639 and 13 * 2048 + 45 * 32 + 15 = 28079.
void FATProcessor::FatDateTime(uint16_t& date, uint16_t& time) {
    const LocalTime local = LocalTimeOf(GetTimestamp());
    date = static_cast<uint16_t>((local.year - 1980) * 512 + local.month * 32 + local.day);
    time = static_cast<uint16_t>(local.hour * 2048 + local.minute * 32 + local.second / 2);
}

// Compacts a directory of `count` entries into `dst` and renumbers first clusters. A null map
// keeps the cluster numbers. Except for the root, the source must begin with its two dot entries.
void FATProcessor::ConvertDirectory(const uint8_t* src, uint32_t count, uint8_t* dst, uint32_t dst_count,
                                    const PackedArray* map, bool is_root) {
    if (!is_root && (count < 2 || !IsDotEntry(src, false) || !IsDotEntry(src + kEntrySize, true)))
        Throw(msg::FatCopyNonDirectory);
    const bool source_fat32 = GetKind() == kKindFAT32;
    const bool dest_fat32 = peer_kind ? peer_kind == static_cast<uint32_t>(kKindFAT32) : source_fat32;
    uint32_t out = 0;

    // Copying onto itself is allowed: entries only ever move towards the start.
    auto place = [&](const uint8_t* e, uint32_t n) {
        if (out + n > dst_count) Throw(msg::FatNoSpaceToConvert);
        std::memmove(dst + size_t{out} * kEntrySize, e, size_t{n} * kEntrySize);
        out += n;
        return dst + size_t{out - 1} * kEntrySize;
    };
    // The first cluster of a copied short entry, in the new volume's numbers.
    auto renumber = [&](uint8_t* e) {
        uint32_t value = 0;
        bool is_file = !(e[kOffsetAttribute] & kAttrDirectory);
        // An empty file holds no cluster; a directory entry has size 0 too
        // and keeps its cluster.
        if (!(is_file && le32(e + kOffsetSize) == 0)) {
            int32_t c = EntryFirstCluster(e);
            // No cluster and the root are both written as 0, so a ".." entry pointing at the root
            // stays valid wherever the root ends up.
            if (c != kNoCluster && !IsRoot(c)) {
                if (c < 0 || static_cast<uint32_t>(c) >= blocks || !used.Test(static_cast<uint32_t>(c)))
                    Throw(msg::FatDirectoryBecameCorrupted);
                uint32_t index = static_cast<uint32_t>(c);
                if (map) {
                    // An unplaced block has a value below 3, so the unsigned subtraction wraps to
                    // a huge index and the check below throws.
                    index = map->Get(FirstBlockOf(used_index->rank(index))) - 3;
                    if (index > (dest_fat32 ? kMaxFat32Clusters : kMaxFat16Clusters))
                        Throw(msg::FatInvalidBlockMapValue);
                }
                // On disk, clusters are numbered from 2, so index 0 is written as 2.
                value = index + 2;
            }
        }
        put_le16(e + kOffsetClusterLow, static_cast<uint16_t>(value));
        // Between FAT12/16 volumes the high half is left as copied. Coming from FAT32 it must be
        // rewritten, or old high bits would remain.
        if (source_fat32 || dest_fat32) put_le16(e + kOffsetClusterHigh, static_cast<uint16_t>(value >> 16));
    };

    ForEachEntry(src, count, 0, source_fat32, [&](EntryKind kind, const uint8_t* e, uint32_t n) {
        switch (kind) {
        case EntryKind::LongNameSet: place(e, n); return;
        // A broken set is dropped; its short entry follows on its own.
        case EntryKind::BrokenLongName: return;
        // The root's label entry is made anew below.
        case EntryKind::Label:
            if (!is_root) place(e, 1);
            return;
        case EntryKind::Item: renumber(place(e, 1)); return;
        }
    });

    if (is_root && !IsBlank(label)) {
        if (out >= dst_count) Throw(msg::FatNoSpaceForLabel);
        DirectoryEntry entry{};
        std::memcpy(entry.name, label, 11);
        entry.attribute = kAttrLabel;
        uint16_t date, time;
        FatDateTime(date, time);
        put_le16(entry.create_time, time);
        put_le16(entry.create_date, date);
        put_le16(entry.access_date, date);
        put_le16(entry.modify_time, time);
        put_le16(entry.modify_date, date);
        std::memcpy(dst + size_t{out} * kEntrySize, &entry, kEntrySize);
        ++out;
    }
    // Zeroed entries mark the end of the directory and, when converting in place, wipe the old
    // entries behind it.
    std::memset(dst + size_t{out} * kEntrySize, 0, size_t{dst_count - out} * kEntrySize);
}

}  // namespace resizer
