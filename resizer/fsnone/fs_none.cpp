/*
 * Handles a partition as a plain run of sectors. Plan settles the size, the hidden-sector count
 * and whether sector 0 is patched as a Windows boot sector; Copy builds on those results, so Plan
 * comes first. Copy picks a direction that survives overlap, patches the boot sector while its
 * chunk is in memory, then rewrites the backups that equalled it beforehand. Sector I/O goes
 * through the base class, which bounds it by fs_size and counts sectors_written for the progress
 * calls.
 */
#include "resizer/fsnone/fs_none.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/little_endian.h"
#include "resizer/library/array.h"
#include "resizer/library/bitmap.h"

namespace resizer {

namespace {

// Standard boot-sector layout: sectors per track, heads, hidden sectors.
constexpr std::size_t kSectorsPerTrackAt = 24;
constexpr std::size_t kHeadsAt = 26;
constexpr std::size_t kHiddenAt = 28;
// NTFS: the volume's sector count, whose end holds the boot sector's copy.
constexpr std::size_t kNtfsSectorCountAt = 0x28;
// FAT32: the backup boot sector.
constexpr std::uint32_t kFat32BackupSector = 6;

// Needs 512 readable bytes. The jump opcode (E9 or EB) is required as well, so the 55 AA signature
// alone does not pass.
bool IsBootSector(const std::uint8_t* s) {
    return s[510] == 0x55 && s[511] == 0xAA && (s[0] == 0xE9 || s[0] == 0xEB);
}

bool IsWindowsBootKind(FileSystemKind kind) {
    return kind == kKindNTFS || kind == kKindFAT16 || kind == kKindFAT32;
}

// Sectors of the given size per copy chunk: the copy budget, at least 64.
std::uint32_t ChunkSectors(std::uint32_t sector_size) {
    return std::max<std::uint32_t>(64, GetCopyBufferSize() / sector_size);
}

}  // namespace

NoFSProcessor::NoFSProcessor() { dirs = 0; }

void NoFSProcessor::Open() { blocks = fs_size; }

void NoFSProcessor::LoadDescriptor(const PartitionDescriptor& in) {
    // The partition, not a recorded file-system size: raw data fills it.
    fs_size = in.size;
    sector_size = in.sector_size;
    if (fs_size == 0 || sector_size == 0) Throw(msg::NoFsInvalidPartitionInfo);
    if (IsWindowsBootKind(in.fs)) patch_boot = 1;
    backup_kind = std::uint8_t(in.fs);
    blocks = fs_size;
}

// Sets up a raw target for source, or a fresh raw area when source is null. With a source, fs_size
// arrives as the room available and leaves as the sectors the data needs.
void NoFSProcessor::Plan(const FormatParameters& params, FSProcessor* source) {
    if (params.block > 1) Throw(msg::FormatImpossible);
    if (source) {
        const std::uint32_t d = sector_size;
        const std::uint32_t s = source->sector_size;
        if (d == 0 || s == 0) Throw(msg::ResizeImpossible);
        if (d < s) {
            // Each source sector becomes r smaller ones: from 4096 to 512 bytes r is 8, so 1000
            // sectors need 8000. Dividing the room by r avoids a 32-bit overflow in the test and
            // guarantees that the product below fits.
            const std::uint32_t r = s / d;
            if (s % d != 0 || fs_size / r < source->fs_size) Throw(msg::ResizeImpossible);
            fs_size = source->fs_size * r;
        } else {
            const std::uint32_t r = d / s;
            if (d % s != 0) Throw(msg::ResizeImpossible);
            // Rounded up so that a partly filled last sector counts: 1001 sectors of 512 bytes
            // need 1000 / 8 + 1 = 126 of 4096.
            const std::uint32_t n = (source->fs_size - 1) / r + 1;
            if (fs_size < n) Throw(msg::ResizeImpossible);
            fs_size = n;
        }
        // Raw data has no kind that tells what it holds, so the source's own flag is inherited.
        // The cast relies on only NoFSProcessor objects reporting kKindNone.
        if (source->GetKind() == kKindNone)
            patch_boot = static_cast<NoFSProcessor*>(source)->patch_boot;
        else
            patch_boot = IsWindowsBootKind(source->GetKind()) ? 1 : 0;
        // Backups are found by sector number and compared as whole sectors; neither carries over
        // to another sector size, so none are looked for then.
        if (d != s)
            backup_kind = kKindNone;
        else if (source->GetKind() == kKindNone)
            backup_kind = static_cast<NoFSProcessor*>(source)->backup_kind;
        else
            backup_kind = std::uint8_t(source->GetKind());
    } else {
        if (params.minimal) fs_size = 1;
        blocks_free = fs_size;
    }
    blocks = fs_size;
    hidden = start - params.hidden_base;
}

void NoFSProcessor::PatchBootRecord(std::uint8_t* sector) const {
    if (!patch_boot) return;
    std::uint16_t heads = 0, sectors_per_track = 0;
    GetGeometry(heads, sectors_per_track);
    put_le16(sector + kSectorsPerTrackAt, sectors_per_track);
    put_le16(sector + kHeadsAt, heads);
    put_le32(sector + kHiddenAt, hidden);
}

std::vector<std::uint32_t> NoFSProcessor::AlikeBootBackups(FSProcessor& on,
                                                           const std::vector<std::uint8_t>& boot) const {
    std::vector<std::uint32_t> places;
    if (backup_kind == kKindNTFS) {
        // Clamping the 64-bit count to fs_size before narrowing keeps a huge value from wrapping
        // onto a valid sector; fs_size itself is skipped below. In a range of 1000, a count of 899
        // gives places 899 and 999, a count of 999 gives 999 once.
        places.push_back(std::uint32_t(std::min<std::uint64_t>(le64(boot.data() + kNtfsSectorCountAt), fs_size)));
        if (fs_size > 1 && places[0] != fs_size - 1) places.push_back(fs_size - 1);
    } else if (backup_kind == kKindFAT32) {
        places.push_back(kFat32BackupSector);
    }
    // A copy that differs from the boot sector is not ours to change.
    std::vector<std::uint32_t> alike;
    std::vector<std::uint8_t> backup(boot.size());
    for (const std::uint32_t at : places) {
        if (at == 0 || at >= fs_size) continue;
        on.ReadSectors(at, 1, backup.data());
        if (backup == boot) alike.push_back(at);
    }
    return alike;
}

void NoFSProcessor::WriteBootBackups(const std::vector<std::uint32_t>& backups, const std::uint8_t* boot) {
    if (backups.empty()) return;
    for (const std::uint32_t at : backups) WriteSectors(at, 1, boot);
    WriteNtfsEndCopy(boot);
}

void NoFSProcessor::WriteNtfsEndCopy(const std::uint8_t* boot) {
    if (backup_kind != kKindNTFS || partition_size == 0 || partition_size - 1 < fs_size) return;
    // The one sector past the volume's bound that is written.
    struct bound_restore {
        std::uint32_t& bound;
        std::uint32_t kept;
        ~bound_restore() { bound = kept; }
    } restore{fs_size, fs_size};
    // WriteSectors refuses anything at or past fs_size, so the bound is widened for this write;
    // the destructor restores it even when the write throws. With 1000 sectors in a partition of
    // 1200, sector 1199 is written.
    fs_size = partition_size;
    WriteSectors(partition_size - 1, 1, boot);
}

void NoFSProcessor::PatchBootSector() {
    if (!patch_boot) return;
    std::vector<std::uint8_t> sector(sector_size);
    ReadSectors(0, 1, sector.data());
    // Compared before patching, because a backup is recognised by its equality with the old boot
    // sector.
    const std::vector<std::uint32_t> backups = AlikeBootBackups(*this, sector);
    PatchBootRecord(sector.data());
    WriteSectors(0, 1, sector.data());
    WriteBootBackups(backups, sector.data());
}

void NoFSProcessor::Copy(FSProcessor& source) {
    if (source.drive == drive && source.start == start) {
        PatchBootSector();  // the data is already in place
    } else {
        // The boot sector's copy goes over as it is: where it equalled the
        // boot sector, it takes the patched one too.
        std::vector<std::uint8_t> boot(source.sector_size);
        std::vector<std::uint32_t> backups;
        // Read before the copy starts, since an overlapping destination may overwrite the source's
        // boot sector or its backup.
        if (patch_boot) {
            source.ReadSectors(0, 1, boot.data());
            backups = AlikeBootBackups(source, boot);
        }
        const std::uint32_t chunk = ChunkSectors(std::max(sector_size, source.sector_size));
        progress_total = fs_size;
        progress(0, progress_total);
        const std::uint64_t source_end = std::uint64_t{source.start} + fs_size;
        // Moving 5000 sectors from 1000 to 1200 forwards in chunks of 64 would overwrite source
        // sector 1200 before it is read; going from the end reads it first.
        if (source.drive == drive && start > source.start && start < source_end)
            CopyBackwards(source, chunk);  // the destination overlaps the source from behind
        else
            CopyForwards(source, chunk);
        if (!backups.empty()) {
            PatchBootRecord(boot.data());
            WriteBootBackups(backups, boot.data());
        }
    }
    FollowBootCopies(source);
}

// Relies on both sides having the same sector size. The chunk with sector 0 comes last and may be
// short: 150 sectors in chunks of 64 go as 86-149, 22-85, 0-21.
void NoFSProcessor::CopyBackwards(FSProcessor& source, std::uint32_t chunk) {
    std::vector<std::uint8_t> buffer(std::size_t{chunk} * sector_size);
    std::uint32_t remaining = fs_size;
    while (remaining != 0) {
        const std::uint32_t n = std::min(chunk, remaining);
        remaining -= n;
        source.ReadSectors(remaining, n, buffer.data());
        if (remaining == 0) PatchBootRecord(buffer.data());
        WriteSectors(remaining, n, buffer.data());
        progress(sectors_written, progress_total);
    }
}

void NoFSProcessor::CopyForwards(FSProcessor& source, std::uint32_t chunk) {
    const std::uint32_t d = sector_size;
    const std::uint32_t s = source.sector_size;
    const std::uint32_t total = source.fs_size;
    std::vector<std::uint8_t> buffer(std::size_t{chunk} * std::max(d, s));
    if (d > s) {
        // Several source sectors make one destination sector; the last one
        // is completed with zeros.
        const std::uint32_t r = d / s;
        const std::uint32_t step = chunk * r;
        for (std::uint32_t pos = 0; pos < total;) {
            const std::uint32_t len = std::min(step, total - pos);
            source.ReadSectors(pos, len, buffer.data());
            // With r = 8 and a chunk of 64, step is 512: of 1001 sectors the second pass reads
            // 489, pads to 496 and writes 62 sectors at 64. As step is a multiple of r, only the
            // last pass can need padding.
            const std::uint32_t padded = (len + r - 1) / r * r;
            std::memset(buffer.data() + std::size_t{len} * s, 0, std::size_t{padded - len} * s);
            if (pos == 0) PatchBootRecord(buffer.data());
            WriteSectors(pos / r, padded / r, buffer.data());
            progress(sectors_written, progress_total);
            pos += len;
        }
    } else {
        const std::uint32_t r = s / d;
        for (std::uint32_t pos = 0; pos < total;) {
            const std::uint32_t len = std::min(chunk, total - pos);
            source.ReadSectors(pos, len, buffer.data());
            if (pos == 0) PatchBootRecord(buffer.data());
            WriteSectors(pos * r, len * r, buffer.data());
            progress(sectors_written, progress_total);
            pos += len;
        }
    }
}

// Moves recorded sectors along with the data: 1050 in a source at 1000 becomes 5050 for a start of
// 5000. Entry 0 is then checked and patched on the destination, so the copy must be finished.
void NoFSProcessor::FollowBootCopies(const FSProcessor& source) {
    if (sector_size != 512 || source.sector_size != 512) return;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t at = source.boot_copies[i];
        if (at >= source.start && at - source.start < fs_size) boot_copies[i] = at - source.start + start;
    }
    if (boot_copies[0] <= start) return;
    std::vector<std::uint8_t> sector(sector_size);
    ReadSectors(boot_copies[0] - start, 1, sector.data());
    if (!IsBootSector(sector.data())) {
        boot_copies[0] = 0;
        return;
    }
    if (!patch_boot) return;
    std::uint16_t heads = 0, sectors_per_track = 0;
    GetGeometry(heads, sectors_per_track);
    put_le16(sector.data() + kSectorsPerTrackAt, sectors_per_track);
    put_le16(sector.data() + kHeadsAt, heads);
    put_le32(sector.data() + kHiddenAt, start);  // an absolute count
    WriteSectors(boot_copies[0] - start, 1, sector.data());
}

void NoFSProcessor::Format() {
    // Every file system keeps its signature within the first 68 KiB or in
    // the last 512 bytes of its partition.
    const std::uint32_t head = std::min(fs_size, 0x10FFF / sector_size + 1);
    // Dividing the last byte's offset and adding 1 rounds up: 512-byte sectors give 136 for the
    // head and 1 for the tail. The tail gets only what the head leaves, so it is 0 for fs_size
    // 100.
    const std::uint32_t tail = std::min(fs_size - head, 0x1FF / sector_size + 1);
    std::vector<std::uint8_t> zeros(std::size_t{std::max(head, tail)} * sector_size);
    WriteSectors(0, head, zeros.data());
    if (tail != 0) WriteSectors(fs_size - tail, tail, zeros.data());
}

void NoFSProcessor::Backup(FSProcessor& backup) {
    const std::uint32_t chunk = ChunkSectors(sector_size);
    std::vector<std::uint8_t> buffer(std::size_t{chunk} * sector_size);
    backup.ReportProgress(0, fs_size);
    for (std::uint32_t pos = 0; pos < fs_size;) {
        const std::uint32_t n = std::min(chunk, fs_size - pos);
        ReadSectors(pos, n, buffer.data());
        backup.WriteSectors(pos, n, buffer.data());
        backup.ReportProgress(backup.sectors_written, fs_size);
        pos += n;
    }
}

// Computes hidden afresh, so the patch uses the current start; keep_boot suppresses only the
// write.
void NoFSProcessor::Fixup(const FormatParameters& params, const PartitionDescriptor&) {
    hidden = start - params.hidden_base;
    if (!params.keep_boot) PatchBootSector();
}

// Raw data carries no record of free space, so each sector counts as used. Throws when the drive
// is not a snapshot source.
void NoFSProcessor::GetUsedBitmap(PackedArray& used_map, Bitmap& block_bitmap) {
    used_map.Resize(1, 0);  // one region, starting at 0
    block_bitmap.Resize(fs_size);
    block_bitmap.SetRange(0, fs_size, true);
    StartSnapshotRange(0, 1, fs_size);
}

namespace {
std::unique_ptr<FSProcessor> MakeNoFSProcessor() { return std::make_unique<NoFSProcessor>(); }
}  // namespace

void RegisterNoFSProcessor() { SetProcessorFactory(kKindNone, &MakeNoFSProcessor); }

}  // namespace resizer
