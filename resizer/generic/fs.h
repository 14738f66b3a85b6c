#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

#include "resizer/generic/descriptor.h"
#include "resizer/library/error.h"

class simpledisk;

namespace resizer {

class PackedArray;
class Bitmap;
class SnapshotSource;

// The byte budget of every copy buffer; processors divide it by their
// sector or block size (and copy at least 64 sectors at a time).
constexpr std::uint32_t GetCopyBufferSize() { return 0x400000; }

// The base of every file-system processor: the placement of one file system
// on its drive, the figures every kind has, and the only road to its sectors.
class FSProcessor {
public:
    FSProcessor();
    virtual ~FSProcessor();
    FSProcessor(const FSProcessor&) = delete;
    FSProcessor& operator=(const FSProcessor&) = delete;

    virtual FileSystemKind GetKind() const = 0;
    // Reads and validates the superblock of the bound range; throws
    // InvalidFileSystem when it is not this kind, ErrorInSuperblock when it
    // is but cannot be used.
    virtual void Open() = 0;
    virtual void Check(bool quick, bool fast, const PartitionDescriptor* previous) = 0;
    virtual void Snapshot();
    // Lays out this processor's file system on its range: a new one, or the
    // destination of source.
    virtual void Plan(const FormatParameters& params, FSProcessor* source) = 0;
    virtual void Copy(FSProcessor& source) = 0;
    virtual void Format() = 0;
    virtual void Backup(FSProcessor& backup) = 0;
    // Adjusts the file system after its sectors were copied raw to a new place.
    virtual void Fixup(const FormatParameters& params, const PartitionDescriptor& source);
    virtual void Fill(PartitionDescriptor& out) const;
    virtual void LoadDescriptor(const PartitionDescriptor& in);
    virtual void SetLabel(const FormatParameters& params);
    virtual void GetUsedBitmap(PackedArray& used_map, Bitmap& block_bitmap);

    // Binds the processor to its range. sector_size 0 takes the drive's.
    void Init(simpledisk* drive, std::uint32_t sector_size, std::uint32_t start, std::uint32_t size,
              CancelFlag* cancel, ProgressFn progress, const std::uint32_t* boot_copies);

    // Sectors relative to the file system's first sector, bounded by fs_size.
    // The cancel request is tested after each transfer.
    void ReadSectors(std::uint32_t first, std::uint32_t count, void* buffer);
    void WriteSectors(std::uint32_t first, std::uint32_t count, const void* buffer);
    // Makes the sectors read as zeros, counted as written; the drive zeroes
    // them itself where it can, so a long run costs no transfer of zeros.
    void ZeroSectors(std::uint32_t first, std::uint32_t count);
    // A hint that the sectors are read soon: the drive may fetch them while
    // the caller works. Nothing is read or counted; a run outside the file
    // system is ignored.
    void PrefetchSectors(std::uint32_t first, std::uint32_t count);

    // Seconds since 1970, taken on the first call and kept.
    std::uint32_t GetTimestamp();
    // Heads (the drive's last head + 1) and sectors per track, for boot sectors.
    void GetGeometry(std::uint16_t& heads, std::uint16_t& sectors_per_track) const;
    // The processor can no longer be cancelled (in-place copies, label writes).
    void DisableCancel();

    // Calls (object.*op)(first sector, sectors, buffer part) once for every
    // run of consecutive block numbers, in blocks of this processor. A plain
    // ReadSectors also reads through gaps of up to the read-through gap
    // between listed blocks in ascending order (see SetReadThroughGap), in
    // spans of at most one copy buffer: a volume whose used blocks
    // alternate with free ones is then read in few large requests, not one
    // per block. A span that fails is read again in its exact runs, so a bad
    // sector in a gap never reaches the I/O-error question.
    template <class Object, class Member, class Buffer>
    void TransferBlockList(Object& object, void (Member::*op)(std::uint32_t, std::uint32_t, Buffer*),
                           const std::uint32_t* blocks, std::uint32_t count, Buffer* buffer);

    // Reads a block list in its exact runs, never through a gap: for
    // metadata scattered among data, where the bytes of a gap are mostly
    // ones nobody needs.
    void ReadBlockRuns(const std::uint32_t* blocks, std::uint32_t count, void* buffer) {
        TransferRuns(*this, &FSProcessor::ReadSectors, blocks, count, buffer);
    }

    // Pass-throughs to a snapshot source drive (see snapshot_source.h).
    void StartSnapshotMap(std::uint32_t first_unit, std::uint32_t sectors_per_unit, const Bitmap& units);
    void StartSnapshotRange(std::uint32_t first_unit, std::uint32_t sectors_per_unit,
                            std::uint32_t unit_count);
    std::uint32_t SnapshotDriveLimit();

    void ReportProgress(std::uint32_t done, std::uint32_t total) const { progress(done, total); }

    simpledisk* drive = nullptr;
    std::uint32_t sector_size = 0;
    std::uint32_t start = 0;  // absolute first sector on the drive
    std::uint32_t partition_size = 1;
    std::uint32_t fs_size = 1;  // bound of every sector read and write
    std::uint32_t blocks_free = 0;
    std::uint32_t blocks_bad = 0;
    std::uint32_t block = 1;  // sectors per block
    std::uint32_t blocks = 0;
    std::uint32_t warnings = 0;
    std::uint32_t progress_total = 0;
    std::uint32_t sectors_written = 0;  // tells whether a failed step already wrote
    // Set before the check when this volume is copied next in the same run:
    // a processor may then keep what its check read for the copy. Without it
    // nothing the check read outlives the check.
    bool copy_follows = false;
    // Set with copy_follows when that copy writes where this volume lies (a
    // resize in place): it reads only the blocks that move, so the check
    // gains nothing by reading the data between the blocks it needs.
    bool copy_in_place = false;
    // Set with copy_in_place when the copy is no smaller than this volume:
    // no block has to move.
    bool copy_grows_in_place = false;
    std::uint8_t label[64] = {};
    std::uint8_t serial[16] = {};
    std::uint32_t files = 0;
    std::uint32_t dirs = 1;
    std::uint64_t useful = 0;
    std::uint32_t timestamp = 0;  // 0: not taken yet
    std::uint32_t boot_copies[4] = {};
    CancelFlag* cancel_given = nullptr;
    const CancelFlag* cancel;  // the request actually polled
    ProgressFn progress;

private:
    // The transfer of a block list in its exact runs.
    template <class Object, class Member, class Buffer>
    void TransferRuns(Object& object, void (Member::*op)(std::uint32_t, std::uint32_t, Buffer*),
                      const std::uint32_t* blocks, std::uint32_t count, Buffer* buffer);
    // The read of a block list through small gaps, into buffer as the
    // exact runs would have put it.
    void ReadBlockList(FSProcessor& object, const std::uint32_t* blocks, std::uint32_t count,
                       std::uint8_t* buffer);
    // Room for a span of that many bytes, kept from one block-list read to
    // the next; its bytes are not cleared (the span's read fills them).
    std::uint8_t* SpanBuffer(std::size_t bytes);
    // A read that takes sectors nobody asked for along: false, with no
    // question to the user, when a sector of it failed.
    bool ReadSectorsQuietly(std::uint32_t first, std::uint32_t count, void* buffer);
    void Transfer(std::uint32_t op, std::uint32_t first, std::uint32_t count, void* buffer);
    // The run lies inside the file system and is addressable on the drive.
    bool RunInBounds(std::uint32_t first, std::uint32_t count) const;
    SnapshotSource& RequireSnapshotSource() const;

    std::unique_ptr<std::uint8_t[]> span_buffer_;
    std::size_t span_capacity_ = 0;
};

template <class Object, class Member, class Buffer>
void FSProcessor::TransferBlockList(Object& object, void (Member::*op)(std::uint32_t, std::uint32_t, Buffer*),
                                    const std::uint32_t* blocks, std::uint32_t count, Buffer* buffer) {
    // Only a plain read may take sectors nobody asked for: other operations
    // see the exact runs.
    if constexpr (!std::is_const_v<Buffer> && std::is_same_v<Member, FSProcessor> &&
                  std::is_base_of_v<FSProcessor, Object>) {
        if (op == &FSProcessor::ReadSectors) {
            ReadBlockList(object, blocks, count, static_cast<std::uint8_t*>(buffer));
            return;
        }
    }
    TransferRuns(object, op, blocks, count, buffer);
}

template <class Object, class Member, class Buffer>
void FSProcessor::TransferRuns(Object& object, void (Member::*op)(std::uint32_t, std::uint32_t, Buffer*),
                               const std::uint32_t* blocks, std::uint32_t count, Buffer* buffer) {
    using Byte = std::conditional_t<std::is_const_v<Buffer>, const std::uint8_t, std::uint8_t>;
    const std::size_t block_bytes = std::size_t{block} * sector_size;
    std::uint32_t i = 0;
    while (i < count) {
        std::uint32_t run = 1;
        while (i + run < count && blocks[i + run] == blocks[i] + run) ++run;
        // A block number from a damaged volume must not wrap onto a valid sector.
        const std::uint64_t first = std::uint64_t{blocks[i]} * block;
        const std::uint64_t sectors = std::uint64_t{run} * block;
        if (first > 0xFFFFFFFFu || sectors > 0xFFFFFFFFu) Throw(msg::InvalidBlockList);
        (object.*op)(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(sectors),
                     static_cast<Byte*>(buffer) + i * block_bytes);
        i += run;
    }
}

// Factories of the processors by kind (0 to kKindCount - 1).
using ProcessorFactory = std::unique_ptr<FSProcessor> (*)();
// Stores the factory of a kind; returns the entry it replaced.
ProcessorFactory SetProcessorFactory(FileSystemKind kind, ProcessorFactory factory);
// The factory of a kind, or null for an empty entry or a kind outside the table.
ProcessorFactory GetProcessorFactory(FileSystemKind kind);

// Seams of the processor base, process-wide: the clock of GetTimestamp and
// the source of the serial numbers. Each setter returns the previous one;
// null restores the system's.
using TimestampClock = std::uint32_t (*)();
using SerialSource = void (*)(void* buffer, std::size_t count);
TimestampClock SetTimestampClock(TimestampClock clock);
SerialSource SetSerialSource(SerialSource source);

// The largest gap, in bytes, that a block-list read reads through and
// discards rather than splitting its request (64 KiB unless set; 0 reads
// exact runs only). Returns the previous value. A drive that is a snapshot
// source is always read in exact runs: its map may hold only the listed
// blocks; so is a drive that cannot read quietly (see DriveReadsQuietly).
std::uint32_t SetReadThroughGap(std::uint32_t bytes);

}  // namespace resizer
