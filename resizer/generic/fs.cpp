/*
 * Supplies what the file-system processors share: the factory table, a replaceable clock and
 * serial source, defaults for optional operations, and bounded sector I/O. Init ties an object to
 * a drive and a sector range and has to precede transfers, as RunInBounds fails while drive is
 * null. Sector numbers are relative to start until the drive is called, and failures and cancel
 * requests are reported through Throw.
 */
#include "resizer/generic/fs.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "resizer/generic/drive.h"
#include "resizer/generic/snapshot_source.h"
#include "resizer/generic/system_sources.h"
#include "resizer/library/bitmap.h"

namespace resizer {

namespace {

// Polled in place of a cancel flag by processors that must not be cancelled.
const CancelFlag kNeverSet{0};

void NoProgress(std::uint32_t, std::uint32_t) {}

TimestampClock g_clock = &SystemSeconds;
SerialSource g_serial_source = &SystemRandomBytes;
std::uint32_t g_read_through_gap = 64 * 1024;

ProcessorFactory g_factories[kKindCount] = {};

}  // namespace

// Null brings back the system clock. The previous clock is returned, so a caller can restore it
// later.
TimestampClock SetTimestampClock(TimestampClock clock) {
    TimestampClock old = g_clock;
    g_clock = clock ? clock : &SystemSeconds;
    return old;
}

SerialSource SetSerialSource(SerialSource source) {
    SerialSource old = g_serial_source;
    g_serial_source = source ? source : &SystemRandomBytes;
    return old;
}

// A gap smaller than one block, 0 included, turns reading through gaps off in ReadBlockList.
std::uint32_t SetReadThroughGap(std::uint32_t bytes) {
    const std::uint32_t old = g_read_through_gap;
    g_read_through_gap = bytes;
    return old;
}

// Null means either an empty slot or a kind outside the table; in the second case nothing is
// stored.
ProcessorFactory SetProcessorFactory(FileSystemKind kind, ProcessorFactory factory) {
    if (kind < 0 || kind >= kKindCount) return nullptr;
    ProcessorFactory old = g_factories[kind];
    g_factories[kind] = factory;
    return old;
}

ProcessorFactory GetProcessorFactory(FileSystemKind kind) {
    if (kind < 0 || kind >= kKindCount) return nullptr;
    return g_factories[kind];
}

FSProcessor::FSProcessor() : cancel(&kNeverSet), progress(&NoProgress) {
    g_serial_source(serial, sizeof serial);
}

FSProcessor::~FSProcessor() = default;

void FSProcessor::Snapshot() { Throw(msg::SnapshotFailed); }

void FSProcessor::Fixup(const FormatParameters&, const PartitionDescriptor&) {}

void FSProcessor::Fill(PartitionDescriptor& out) const {
    std::memset(static_cast<void*>(&out), 0, sizeof out);
    out.drive = drive;
    out.sector_size = sector_size;
    out.begin = start;
    out.size = partition_size;
    out.fs_size = fs_size;
    out.fs = GetKind();
    out.blocks_free = blocks_free;
    out.blocks_bad = blocks_bad;
    out.block = block;
    out.blocks = blocks;
    out.files = files;
    out.dirs = dirs;
    out.useful = useful;
    std::memcpy(out.boot_copies, boot_copies, sizeof boot_copies);
    out.fs_warnings = warnings;
    // The caller's own pointer, null included, not the internal flag that Init or DisableCancel
    // may have put in place.
    out.cancel = cancel_given;
    std::memcpy(out.sernum, serial, sizeof serial);
    std::memcpy(out.label, label, sizeof label);
}

void FSProcessor::LoadDescriptor(const PartitionDescriptor& in) {
    fs_size = in.fs_size;
    sector_size = in.sector_size;
    blocks_free = in.blocks_free;
    blocks_bad = in.blocks_bad;
    block = in.block;
    blocks = in.blocks;
    files = in.files;
    dirs = in.dirs;
    useful = in.useful;
    warnings = in.fs_warnings;
    std::memcpy(serial, in.sernum, sizeof serial);
    std::memcpy(label, in.label, sizeof label);
    // The order matters: blocks_bad > blocks is ruled out before the unsigned subtraction. With
    // 100 blocks and 10 bad ones, up to 90 may be free.
    if (sector_size == 0 || fs_size == 0 || blocks == 0 || blocks_bad > blocks ||
        blocks_free > blocks - blocks_bad)
        Throw(msg::InvalidPartitionInfo);
}

void FSProcessor::SetLabel(const FormatParameters&) { Throw(msg::UnableToSetLabel); }

void FSProcessor::GetUsedBitmap(PackedArray&, Bitmap&) { Throw(msg::SnapshotNotSupported); }

// A sector size of 0 takes the drive's; any other must equal it when a drive is given. fs_size
// starts as the whole partition, so all of it is reachable until a processor narrows the bound.
void FSProcessor::Init(simpledisk* drive_, std::uint32_t sector_size_, std::uint32_t start_,
                       std::uint32_t size, CancelFlag* cancel_, ProgressFn progress_,
                       const std::uint32_t* boot_copies_) {
    if (sector_size_ != 0) {
        if (drive_ && DriveSectorSize(*drive_) != sector_size_) Throw(msg::SectorSizeMismatch);
    } else {
        if (!drive_) Throw(msg::SectorSizeNotSpecified);
        sector_size_ = DriveSectorSize(*drive_);
    }
    sector_size = sector_size_;
    cancel_given = cancel_;
    partition_size = size;
    fs_size = size;
    drive = drive_;
    start = start_;
    cancel = cancel_ ? cancel_ : &kNeverSet;
    progress = progress_ ? progress_ : &NoProgress;
    if (boot_copies_) std::memcpy(boot_copies, boot_copies_, sizeof boot_copies);
}

// With fs_size 100, a run of 10 may start at 90 but not at 91. Testing count first keeps fs_size -
// count from wrapping. The 64-bit sum lets a run end exactly at sector 0xFFFFFFFF.
bool FSProcessor::RunInBounds(std::uint32_t first, std::uint32_t count) const {
    // Never first + count in 32 bits: a wrapped sum would pass the bound.
    // The run must also stay addressable on the drive.
    return count <= fs_size && first <= fs_size - count &&
           std::uint64_t{start} + first + count <= 0x100000000ull && drive;
}

bool FSProcessor::ReadSectorsQuietly(std::uint32_t first, std::uint32_t count, void* buffer) {
    if (!RunInBounds(first, count)) Throw(msg::ReadOutsidePartition);
    const bool ok = DriveReadQuietly(*drive, start + first, buffer, count);
    if (CancelRequested(*cancel)) Throw(msg::Canceled);
    return ok;
}

// The cancel flag is polled after the transfer, so a cancelled write has already reached the drive
// and is counted in sectors_written.
void FSProcessor::Transfer(std::uint32_t op, std::uint32_t first, std::uint32_t count, void* buffer) {
    const bool write = op == kDriveWrite;
    if (!RunInBounds(first, count)) Throw(write ? msg::WriteOutsidePartition : msg::ReadOutsidePartition);
    std::uint32_t done = 0;
    if (!DriveTransfer(*drive, op, start + first, buffer, count, done))
        Throw(write ? msg::WriteError : msg::ReadError);
    if (write) sectors_written += count;
    if (CancelRequested(*cancel)) Throw(msg::Canceled);
}

void FSProcessor::ReadSectors(std::uint32_t first, std::uint32_t count, void* buffer) {
    Transfer(kDriveRead, first, count, buffer);
}

void FSProcessor::WriteSectors(std::uint32_t first, std::uint32_t count, const void* buffer) {
    // The drive's transfer takes one buffer type for both directions; a
    // write only reads from it.
    Transfer(kDriveWrite, first, count, const_cast<void*>(buffer));
}

void FSProcessor::ZeroSectors(std::uint32_t first, std::uint32_t count) {
    if (!RunInBounds(first, count)) Throw(msg::WriteOutsidePartition);
    if (!DriveZero(*drive, start + first, count)) Throw(msg::WriteError);
    sectors_written += count;
    if (CancelRequested(*cancel)) Throw(msg::Canceled);
}

// Being only a hint, a run that is empty or out of bounds is ignored here instead of thrown.
void FSProcessor::PrefetchSectors(std::uint32_t first, std::uint32_t count) {
    if (count != 0 && RunInBounds(first, count)) DrivePrefetch(*drive, start + first, count);
}

// Reads the listed blocks through object into buffer, entry i landing at i * block_bytes whatever
// its block number. The block size is this object's, while the bounds are those of object.
// Duplicates and descending numbers simply end a run.
void FSProcessor::ReadBlockList(FSProcessor& object, const std::uint32_t* blocks, std::uint32_t count,
                                std::uint8_t* buffer) {
    const std::size_t block_bytes = std::size_t{block} * sector_size;
    const bool quiet =
        object.drive && !DriveSnapshotSource(*object.drive) && DriveReadsQuietly(*object.drive);
    // The gap counts in blocks: 64 KiB with 4096-byte blocks allows 16. It stays 0 where a failed
    // sector cannot be read quietly, since an unneeded one would then be reported.
    const std::uint64_t gap = !quiet || block_bytes == 0 ? 0 : g_read_through_gap / block_bytes;
    const std::uint64_t span_limit =
        std::max<std::uint64_t>(1, GetCopyBufferSize() / std::max<std::size_t>(block_bytes, 1));
    std::uint32_t i = 0;
    while (i < count) {
        // The exact run of consecutive blocks from i, whatever its length.
        std::uint32_t run = 1;
        while (i + run < count && blocks[i + run] == blocks[i] + run) ++run;
        // Then, within one span, further ascending blocks after gaps small
        // enough to read through.
        std::uint32_t j = i + run;
        std::uint64_t span_end = std::uint64_t{blocks[j - 1]} + 1;
        // A run that already exceeds the limit is not extended, but is still read whole. For
        // blocks 10, 11, 14 the run ends at 12, the gap of 2 is accepted, and one span of 5 blocks
        // covers all three.
        if (gap > 0 && span_end - blocks[i] <= span_limit) {
            while (j < count && blocks[j] >= span_end && blocks[j] - span_end <= gap &&
                   std::uint64_t{blocks[j]} + 1 - blocks[i] <= span_limit) {
                span_end = std::uint64_t{blocks[j]} + 1;
                ++j;
            }
        }
        const std::uint64_t span = j > i + run ? span_end - blocks[i] : run;
        // A block number from a damaged volume must not wrap onto a valid sector.
        const std::uint64_t first = std::uint64_t{blocks[i]} * block;
        const std::uint64_t sectors = span * block;
        if (first > 0xFFFFFFFFu || sectors > 0xFFFFFFFFu) Throw(msg::InvalidBlockList);
        if (j == i + run) {
            object.ReadSectors(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(sectors),
                               buffer + std::size_t{i} * block_bytes);
            i += run;
            continue;
        }
        std::uint8_t* const span_buffer = SpanBuffer(static_cast<std::size_t>(span) * block_bytes);
        if (!object.ReadSectorsQuietly(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(sectors),
                                       span_buffer)) {
            // The failing sector may lie in a gap nobody needs: the listed
            // blocks alone are read again, and only a failure among them is
            // put to the user.
            while (i < j) {
                // Runs are formed again without gaps: blocks 10, 11, 14 are now read as 10-11 and
                // 14.
                run = 1;
                while (i + run < j && blocks[i + run] == blocks[i] + run) ++run;
                object.ReadSectors(blocks[i] * block, run * block, buffer + std::size_t{i} * block_bytes);
                i += run;
            }
            continue;
        }
        // Picks the wanted blocks out of the span: for 10, 11, 14 they lie at block offsets 0, 1
        // and 4.
        for (std::uint32_t k = i; k < j; ++k)
            std::memcpy(buffer + std::size_t{k} * block_bytes,
                        span_buffer + std::size_t{blocks[k] - blocks[i]} * block_bytes, block_bytes);
        i = j;
    }
}

// The buffer only grows and is kept for later spans. Growing discards its contents and invalidates
// earlier pointers. The capacity is updated after the allocation, so a failed one leaves both
// members consistent.
std::uint8_t* FSProcessor::SpanBuffer(std::size_t bytes) {
    if (bytes > span_capacity_) {
        span_buffer_.reset(new std::uint8_t[bytes]);
        span_capacity_ = bytes;
    }
    return span_buffer_.get();
}

// The clock's first nonzero answer is kept, so all uses within one object agree on the time.
std::uint32_t FSProcessor::GetTimestamp() {
    if (timestamp == 0) timestamp = g_clock();
    return timestamp;
}

// Both values are 0 without a drive. The 16-bit results have room for 256 heads, which a byte
// would not.
void FSProcessor::GetGeometry(std::uint16_t& heads, std::uint16_t& sectors_per_track) const {
    std::uint32_t h = 0, s = 0;
    if (drive) DriveGeometry(*drive, h, s);
    heads = static_cast<std::uint16_t>(h);
    sectors_per_track = static_cast<std::uint16_t>(s);
}

// Later transfers run to their end; cancel_given stays, so Fill still passes on the caller's flag.
void FSProcessor::DisableCancel() { cancel = &kNeverSet; }

SnapshotSource& FSProcessor::RequireSnapshotSource() const {
    SnapshotSource* source = drive ? DriveSnapshotSource(*drive) : nullptr;
    if (!source) Throw(msg::NotSnapshotSource);
    return *source;
}

void FSProcessor::StartSnapshotMap(std::uint32_t first_unit, std::uint32_t sectors_per_unit,
                                   const Bitmap& units) {
    RequireSnapshotSource().StartSnapshot(first_unit, sectors_per_unit, units.count(), units.data());
}

// Passes null in place of a bitmap, for a range whose units all belong to the snapshot.
void FSProcessor::StartSnapshotRange(std::uint32_t first_unit, std::uint32_t sectors_per_unit,
                                     std::uint32_t unit_count) {
    RequireSnapshotSource().StartSnapshot(first_unit, sectors_per_unit, unit_count, nullptr);
}

std::uint32_t FSProcessor::SnapshotDriveLimit() { return RequireSnapshotSource().NextChangedSector(); }

}  // namespace resizer
