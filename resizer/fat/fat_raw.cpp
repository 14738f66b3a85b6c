// Raw services of a FAT volume: a sector copy of what holds data, the
// repair after a volume was copied sector by sector, and the used-cluster
// map a snapshot drive works from.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/little_endian.h"
#include "resizer/fat/boot_sector.h"
#include "resizer/fat/fat_messages.h"
#include "resizer/fat/fs_fat.h"

namespace resizer {

// Sectors keep their volume-relative numbers on the target. Of the FAT copies just the active one
// is written; Fixup fills in the others.
void FATProcessor::Backup(FSProcessor& target) {
    // The used clusters come from the FAT sectors as they pass, so the raw
    // copy needs no walk of the tree.
    used.Resize(blocks);
    const uint64_t cluster_bytes = uint64_t{block} * 512;
    // At least 3 clusters, because even with 512-byte clusters the buffer then holds 1536 bytes
    // and chunk below cannot become 0, which would keep copy_area looping forever. Example:
    // 4096-byte clusters and a 1 MiB copy buffer give 1048576 / 4100 = 255 clusters, and a chunk
    // of 2040 sectors.
    const uint32_t batch =
        static_cast<uint32_t>(std::max<uint64_t>(3, GetCopyBufferSize() / (cluster_bytes + 4)));
    std::vector<uint8_t> buffer(static_cast<size_t>(batch * cluster_bytes));
    // A multiple of 3 sectors, so that no 12-bit entry is split.
    const uint32_t chunk = static_cast<uint32_t>(buffer.size() / 1536 * 3);

    const uint32_t fats_end = reserved_sectors + fat_count * fat_sectors;
    // The system area counted with a single FAT copy, plus the used clusters. With data at sector
    // 100 and two FATs of 20 sectors, the system part is 80.
    target.progress_total =
        first_data_sector - (fat_count - 1) * fat_sectors + (blocks - blocks_free) * block;
    target.ReportProgress(0, target.progress_total);
    auto copy_area = [&](uint32_t from, uint32_t count, bool fat_sectors_of_active) {
        for (uint32_t done = 0; done < count;) {
            const uint32_t n = std::min(chunk, count - done);
            ReadSectors(from + done, n, buffer.data());
            // UpdateBlockBitmap wants sectors counted from the start of the FAT copy, so it gets
            // done and not from + done.
            if (fat_sectors_of_active) UpdateBlockBitmap(done, n, buffer.data());
            target.WriteSectors(from + done, n, buffer.data());
            target.ReportProgress(target.sectors_written, target.progress_total);
            done += n;
        }
    };
    copy_area(0, reserved_sectors, false);
    // Has to run before the cluster loop, which reads the bits this call sets in used.
    copy_area(reserved_sectors + active_fat * fat_sectors, fat_sectors, true);
    // What lies between the last FAT and the data, such as a fixed root directory; the count is 0
    // when the data follows the FATs directly.
    copy_area(fats_end, first_data_sector - fats_end, false);

    // Used clusters in ascending order, consecutive ones in one request.
    uint32_t next = 0;
    for (;;) {
        // Clusters 5, 6, 7 and 10 become the runs {5, 3} and {10, 1}. The runs lie back to back in
        // the buffer, so the second one starts 3 clusters in; filled stops at batch, which keeps
        // them within it.
        std::vector<std::pair<uint32_t, uint32_t>> runs;  // first cluster, count
        uint32_t filled = 0;
        while (filled < batch) {
            uint32_t c = select_from(used.data(), used.count(), next, 0, blocks);
            if (c == RankIndex::kNone) break;
            if (!runs.empty() && runs.back().first + runs.back().second == c)
                ++runs.back().second;
            else
                runs.push_back({c, 1});
            ++filled;
            next = c + 1;
        }
        if (runs.empty()) break;
        uint32_t at = 0;
        for (auto [first, count] : runs) {
            ReadSectors(first_data_sector + first * block, count * block, buffer.data() + at * cluster_bytes);
            at += count;
        }
        // The writes go through the runs again from the buffer's start, so each run finds the data
        // its read left there.
        at = 0;
        for (auto [first, count] : runs) {
            target.WriteSectors(first_data_sector + first * block, count * block,
                                buffer.data() + at * cluster_bytes);
            at += count;
        }
        target.ReportProgress(target.sectors_written, target.progress_total);
    }
}

// Bits are set here and not cleared, so successive pieces of one table add up in used.
void FATProcessor::UpdateBlockBitmap(uint32_t sector, uint32_t count, const uint8_t* buffer) {
    const fat::FatWidth width = TableWidth();
    uint64_t first, entries;
    if (width == fat::FatWidth::Fat12) {
        const uint64_t end = fat::FatSectorsFor(width, blocks);
        if (sector % 3 != 0) Throw(msg::Fat16SectorNotTriple);
        if (count % 3 != 0 && sector + count < end) Throw(msg::Fat16SizeNotTriple);
        // Three sectors are 1536 bytes, or 1024 entries of 12 bits, so sector 6 starts at entry
        // 2048. The entry count rounds down: a closing piece of 2 sectors yields 682 whole
        // entries.
        first = uint64_t{sector} / 3 * 1024;
        entries = uint64_t{count} * 1024 / 3;
    } else {
        const uint32_t per_sector = width == fat::FatWidth::Fat16 ? 256 : 128;
        first = uint64_t{sector} * per_sector;
        entries = uint64_t{count} * per_sector;
    }
    // The last FAT sector may have room for more entries than the volume has clusters; those extra
    // entries must not reach used.
    const uint64_t last = std::min(first + entries, uint64_t{blocks} + 2);
    for (uint64_t e = std::max<uint64_t>(first, 2); e < last; ++e) {
        const uint32_t value = fat::GetFatEntry(width, buffer, static_cast<uint32_t>(e - first));
        if (value != 0 && value != fat::kBadCluster) used.Set(static_cast<uint32_t>(e - 2));
    }
}

// Unless the boot sector is to be kept, its geometry and hidden-sector fields are adapted to the
// new place; boot code and the remaining fields are written back as read.
void FATProcessor::Fixup(const FormatParameters& params, const PartitionDescriptor&) {
    if (!params.keep_boot) {
        uint8_t sector[512];
        ReadSectors(0, 1, sector);
        fat::BiosParameterBlock bpb;
        std::memcpy(&bpb, sector, sizeof bpb);
        uint16_t heads = 0, sectors_per_track = 0;
        GetGeometry(heads, sectors_per_track);
        put_le16(bpb.sectors_per_track, sectors_per_track);
        put_le16(bpb.heads, heads);
        // Start of the volume relative to the base the caller chose: start 2048 with base 63 gives
        // 1985.
        put_le32(bpb.hidden_sectors, start - params.hidden_base);
        std::memcpy(sector, &bpb, sizeof bpb);
        WriteSectors(0, 1, sector);
        WriteBackupBootSector(sector);
    }
    if (fat_count < 2) return;
    // The active copy goes onto every other copy: read once, written to each.
    const uint32_t chunk = std::min(fat_sectors, GetCopyBufferSize() / 512);
    std::vector<uint8_t> buffer(size_t{chunk} * 512);
    const uint32_t active = reserved_sectors + active_fat * fat_sectors;
    for (uint32_t done = 0; done < fat_sectors; done += chunk) {
        const uint32_t n = std::min(chunk, fat_sectors - done);
        ReadSectors(active + done, n, buffer.data());
        for (uint32_t copy = 0; copy < fat_count; ++copy)
            if (copy != active_fat)
                WriteSectors(reserved_sectors + copy * fat_sectors + done, n, buffer.data());
    }
}

// Hands the cluster map over and gives up this object's own: used is empty afterwards, so what
// depends on it needs a fresh load.
void FATProcessor::GetUsedBitmap(PackedArray& regions, Bitmap& bitmap) {
    // The index ranks the bits of used, so it goes before used is emptied.
    used_index.reset();
    bitmap.Resize(blocks);
    for (uint32_t c = 0; c < blocks; ++c)
        if (used.Test(c)) bitmap.Set(c);
    used.Resize(0);

    // Regions of the system area, alternating between data and no data.
    const uint32_t active = reserved_sectors + active_fat * fat_sectors;
    const uint32_t fats_end = reserved_sectors + fat_count * fat_sectors;
    const struct {
        uint32_t start, end;
        bool data;
    } parts[] = {
        {0, reserved_sectors, true},          {reserved_sectors, active, false},
        {active, active + fat_sectors, true}, {active + fat_sectors, fats_end, false},
        {fats_end, first_data_sector, true},
    };
    // Neighbouring parts of the same kind merge and empty ones drop out. With 32 reserved sectors,
    // two FATs of 100, copy 0 active and data at 232, the starts are 0, 132, 232; with copy 1
    // active they are 0, 32, 132, 232. The first region holds data, and the kinds alternate from
    // there.
    std::vector<uint32_t> starts;
    bool last_data = false;
    for (const auto& part : parts) {
        if (part.start >= part.end) continue;
        if (!starts.empty() && part.data == last_data) continue;
        starts.push_back(part.start);
        last_data = part.data;
    }
    // The closing value ends the last region, and is also the largest value the packed array has
    // to hold.
    starts.push_back(first_data_sector);
    regions.Resize(static_cast<uint32_t>(starts.size()), first_data_sector);
    for (uint32_t i = 0; i < starts.size(); ++i) regions.Set(i, starts[i]);
    StartSnapshotMap(first_data_sector, block, bitmap);
}

}  // namespace resizer
