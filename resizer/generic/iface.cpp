/*
 * Carries out one request on a partition as a sequence of steps chosen by flags: open or rebuild
 * the source, check it, label it, plan and write a destination, back up, fix up. Process runs the
 * steps and throws on failure; they share one source processor, so a step that needs it must
 * follow one that creates it. The entry points at the end mostly just pick a flag set. Some go
 * through process_guarded, which turns exceptions into message pointers with null for success,
 * while the backup, fixup, fast and used-block calls let exceptions out.
 */
#include "resizer/generic/iface.h"

#include <cstring>
#include <new>

#include "base/little_endian.h"
#include "diskio/simpledisk.h"
#include "resizer/generic/drive.h"
#include "resizer/generic/kinds.h"
#include "resizer/generic/memory_guard.h"
#include "resizer/library/array.h"
#include "resizer/library/bitmap.h"

namespace resizer {

// A kind with no factory throws the same InvalidFileSystem as a volume of another kind, so the
// search in DetectProcessor simply steps over it.
std::unique_ptr<FSProcessor> CreateProcessor(FileSystemKind kind) {
    ProcessorFactory factory = GetProcessorFactory(kind);
    if (!factory) throw InvalidFileSystem();
    return factory();
}

std::unique_ptr<FSProcessor> OpenProcessor(const PartitionDescriptor& d, FileSystemKind kind) {
    if (d.size == 0) Throw(msg::InvalidPartitionSize);
    std::unique_ptr<FSProcessor> p = CreateProcessor(kind);
    p->Init(d.drive, d.sector_size, d.begin, d.size, d.cancel, nullptr, d.boot_copies);
    try {
        p->Open();
    } catch (ErrorInSuperblock& e) {
        // The processor is destroyed as the exception leaves, so the kind that recognised the
        // volume travels in the exception; Process stores it in the caller's descriptor.
        e.kind = p->GetKind();
        throw;  // as it is: a copy would slice it
    }
    return p;
}

// Tries the hinted kind first, then the others in ascending order, and the first that opens wins:
// a hint of 2 gives 2, 1, 3 and so on. Only InvalidFileSystem moves the search on; another error
// ends it.
std::unique_ptr<FSProcessor> DetectProcessor(const PartitionDescriptor& d, FileSystemKind kind) {
    if (kind != kKindNone) {
        try {
            return OpenProcessor(d, kind);
        } catch (const InvalidFileSystem&) {
        }
    }
    for (FileSystemKind k = 1; k < kKindCount; ++k) {
        if (k == kind) continue;
        try {
            return OpenProcessor(d, k);
        } catch (const InvalidFileSystem&) {
        }
    }
    // With a hint, a volume that nothing recognises is an error. Without one it is opened as
    // kKindNone, so unknown contents still yield a processor.
    if (kind != kKindNone) throw InvalidFileSystem();
    return OpenProcessor(d, kKindNone);
}

namespace {

// Compares half-open ranges, so neighbours do not overlap: a file system at 2048 with 1000 sectors
// ends at 3048, and one starting at 3048 is apart. The ends are 64-bit because start plus size may
// exceed 32 bits. Extents come from fs_size, the bound of sector transfers, not from the partition
// size.
bool Overlap(const FSProcessor& a, const FSProcessor& b) {
    if (a.drive != b.drive) return false;
    const std::uint64_t a_end = std::uint64_t{a.start} + a.fs_size;
    const std::uint64_t b_end = std::uint64_t{b.start} + b.fs_size;
    return a.start < b_end && b.start < a_end;
}

// The source is null unless kOpenSource or kUseRecorded ran earlier in the same call.
FSProcessor& Require(const std::unique_ptr<FSProcessor>& p) {
    if (!p) Throw(msg::SourceNotOpened);
    return *p;
}

const FormatParameters& Require(const FormatParameters* params) {
    if (!params) Throw(msg::MissingArgument);
    return *params;
}

// A label the kind cannot carry as given is refused before anything is
// planned or written. A volume made of no kind, or of one without labels,
// takes none: the label given is not written there.
void RequireLabelFits(const FormatParameters& p, FileSystemKind kind) {
    if (!p.label_given || LabelLength(kind) == 0) return;
    if (const EngineMessage* refusal = LabelRefusal(kind, p.label)) throw Error(refusal);
}

}  // namespace

// The order of the steps matters: a source opened from disk is replaced if kUseRecorded is also
// set, and the label is written before a destination is planned. source_changed is only ever set
// to 1 here, so the caller must clear it first.
void Process(ProcessFlags flags, const FormatParameters* params, const PartitionDescriptor* source_in,
             PartitionDescriptor* out, std::uint8_t* source_changed, simpledisk* backup_drive,
             PackedArray* used_map, Bitmap* block_bitmap) {
    // A copy of the source: out may be the same record and is written below.
    PartitionDescriptor source;
    if (source_in) std::memcpy(static_cast<void*>(&source), source_in, sizeof source);

    // kUseRecorded alone is not in this test: planning a resize works from the recorded figures
    // and needs no source drive.
    if ((flags & (kOpenSource | kBackup | kFixup)) && (!source_in || !source.drive))
        Throw(msg::SourceDriveNotSpecified);

    std::unique_ptr<FSProcessor> src;
    if (flags & kOpenSource) {
        // True for a pure analysis, whose result is the description in out. In the other runs out
        // is a destination, a record to relabel or absent, and must not be overwritten here.
        const bool describe = !(flags & (kSetLabel | kCreate | kBackup));
        if (describe && !out) Throw(msg::MissingArgument);
        try {
            // A destination of no kind takes the source as plain sectors, whatever kind is
            // recorded for it. Detection is also skipped for a backup, which must keep to the
            // recorded kind.
            if ((flags & kCreate) && Require(params).kind == kKindNone) {
                src = OpenProcessor(source, kKindNone);
                src->LoadDescriptor(source);
            } else if (source.detect && !(flags & kBackup)) {
                src = DetectProcessor(source, source.fs);
            } else {
                src = OpenProcessor(source, source.fs);
            }
        } catch (const ErrorInSuperblock& e) {
            if (describe) out->fs = e.kind;
            throw;
        }
        const bool kind_matches = src->GetKind() == source.fs;
        if (describe) {
            // Filled before the check, so that a check that throws still leaves out describing the
            // volume. When out is the source record itself it already holds these bytes, and
            // memcpy must not be given overlapping ranges.
            if (kind_matches) {
                if (out != source_in) std::memcpy(static_cast<void*>(out), &source, sizeof source);
            } else {
                src->Fill(*out);
            }
        }
        src->copy_follows = (flags & kCopy) != 0;
        // In place means the same drive and the same start. For a source at 2048 with 1000
        // sectors, a destination at 2048 with 1500 also counts as growing, one with 800 does not.
        // A destination at 2100 is not in place here, though Overlap may still find that the two
        // collide.
        src->copy_in_place =
            src->copy_follows && out && out->drive == source.drive && out->begin == source.begin;
        src->copy_grows_in_place = src->copy_in_place && out->size >= source.size;
        // The check is quick unless kFullCheck is set. The earlier descriptor is passed on only if
        // it records a check and describes the kind actually found.
        if (flags & kCheck)
            src->Check(!(flags & kFullCheck), (flags & kFastCheck) != 0,
                       kind_matches && source.check ? &source : nullptr);
        if (flags & kSnapshot) src->Snapshot();
        if (describe) {
            // Filled a second time to pick up what the check and the snapshot changed in the
            // processor. Only a full check sets the mark that a later backup asks for.
            src->Fill(*out);
            if (flags & kFullCheck) out->check = 1;
        }
        if (flags & kUsedMap) {
            if (!used_map || !block_bitmap || !out) Throw(msg::MissingArgument);
            src->GetUsedBitmap(*used_map, *block_bitmap);
            if (block_bitmap->count() != out->blocks) Throw(msg::InvalidBitmapSize);
            const std::uint32_t last = used_map->Get(used_map->count() - 1);
            // The last map entry plus the alignment must fall on a block boundary: with 8 sectors
            // per block and an alignment of 3, a last entry of 13 gives 16 and passes, while 14
            // gives 17 and throws. A block of 0 is caught first, since the remainder would divide
            // by it.
            if (out->block == 0 || (std::uint64_t{last} + out->align) % out->block != 0)
                Throw(msg::InconsistentAlignment);
        }
    }

    if (flags & kUseRecorded) {
        const FormatParameters& p = Require(params);
        if (!source_in) Throw(msg::SourceDriveNotSpecified);
        std::unique_ptr<FSProcessor> recorded;
        if (p.kind == kKindNone) {
            recorded = CreateProcessor(kKindNone);
        } else {
            // A message in the record is what analyse_with_mode leaves after a failed analysis, so
            // such a volume cannot be planned for a resize.
            if ((flags & kCreate) && source.message) Throw(msg::ResizeImpossible);
            if ((flags & kBackup) && !source.check) Throw(msg::BackupUnchecked);
            recorded = CreateProcessor(source.fs);
        }
        src = std::move(recorded);
        // Only backup and fixup bind the source to its drive; a plan uses just the loaded figures.
        if (flags & (kBackup | kFixup))
            src->Init(source.drive, source.sector_size, source.begin, source.size, source.cancel, nullptr,
                      nullptr);
        src->LoadDescriptor(source);
    }

    if (flags & kSetLabel) {
        FSProcessor& s = Require(src);
        const FormatParameters& p = Require(params);
        RequireLabelFits(p, s.GetKind());
        try {
            s.SetLabel(p);
        } catch (...) {
            // Written sectors separate a refusal, which leaves the volume as it was, from a
            // failure half way. The bare rethrow keeps the exception's type, which process_guarded
            // needs to recognise ResizeRequired.
            if (s.sectors_written > 0 && source_changed) *source_changed = 1;
            throw;
        }
        // Filled into a scratch descriptor so that only the label reaches out and its other fields
        // stay as they were.
        PartitionDescriptor labelled;
        s.Fill(labelled);
        if (out) std::memcpy(out->label, labelled.label, sizeof out->label);
    }

    if (flags & kCreate) {
        const FormatParameters& p = Require(params);
        if (!out) Throw(msg::DestinationDriveNotSpecified);
        RequireLabelFits(p, p.kind);
        std::unique_ptr<FSProcessor> dst = CreateProcessor(p.kind);
        if (flags & (kFormat | kCopy)) {
            if (!out->drive) Throw(msg::DestinationDriveNotSpecified);
            // A copy obeys the cancel request of the source, a format that of the destination.
            CancelFlag* cancel = (flags & kCopy) ? source.cancel : out->cancel;
            dst->Init(out->drive, out->sector_size, out->begin, out->size, cancel, p.progress, nullptr);
        } else {
            // Planning alone touches no disk: size and sector size are enough, with no drive,
            // cancel flag or progress callback.
            dst->Init(nullptr, out->sector_size, 0, out->size, nullptr, nullptr, nullptr);
        }
        // Without a source the pointer is null, and the plan is for a new file system.
        dst->Plan(p, src.get());
        if (flags & kFormat) dst->Format();
        if (flags & kCopy) {
            FSProcessor& s = Require(src);
            if (Overlap(s, *dst)) {
                // An in-place move cannot stop half way: the source is
                // already partly overwritten.
                s.DisableCancel();
                dst->DisableCancel();
                try {
                    dst->Copy(s);
                } catch (...) {
                    if (dst->sectors_written > 0 && source_changed) *source_changed = 1;
                    throw;
                }
            } else {
                dst->Copy(s);
            }
        }
        dst->Fill(*out);
        // A plan made from a record is only as well checked as that record; a new or copied file
        // system counts as checked.
        out->check = (flags & kUseRecorded) ? source.check : 1;
    }

    if (flags & kBackup) {
        FSProcessor& s = Require(src);
        if (!backup_drive) Throw(msg::DestinationDriveNotSpecified);
        std::unique_ptr<FSProcessor> backup = CreateProcessor(kKindNone);
        // The backup drive is addressed as one plain run from sector 0, as long as the source and
        // with its sector size.
        backup->Init(backup_drive, source.sector_size, 0, source.size, source.cancel,
                     Require(params).progress, nullptr);
        s.Backup(*backup);
    }

    if (flags & kFixup) Require(src).Fixup(Require(params), source);
}

namespace {

// The hidden-sector count already in the volume's boot sector, measured as
// the partition start minus that count (0 when it cannot be read).
std::uint32_t HiddenBaseOf(const PartitionDescriptor& source) {
    try {
        std::unique_ptr<FSProcessor> reader = CreateProcessor(kKindNone);
        reader->Init(source.drive, source.sector_size, source.begin, source.size, nullptr, nullptr, nullptr);
        std::unique_ptr<std::uint8_t[]> sector(new std::uint8_t[reader->sector_size]);
        reader->ReadSectors(0, 1, sector.get());
        // The count occupies bytes 28 to 31, so a shorter sector cannot hold it.
        if (reader->sector_size < 32) return 0;
        const std::uint32_t hidden = le32(sector.get() + 28);
        // With the partition at 2048, a stored count of 2048 gives 0 and a count of 63 gives 1985.
        // A count above the start would wrap below zero, so it gives 0.
        return hidden <= source.begin ? source.begin - hidden : 0;
    } catch (const Error&) {
        return 0;
    }
}

// A label that does not fit in place: the volume is rebuilt in place with
// its own kind, cluster size and hidden-sector base, carrying the label.
const EngineMessage* RetryLabel(const FormatParameters& params, const PartitionDescriptor* source,
                                PartitionDescriptor* out, std::uint8_t* source_changed) {
    if (source_changed) *source_changed = 0;
    if (!source || !out || source->fs == kKindNone || !source->drive) return &msg::UnableToSetLabel;
    FormatParameters retry;
    retry.kind = source->fs;
    // The parameter has 8 bits, and a bare cast would turn 264 into 8. Larger values are passed as
    // 0 instead.
    retry.block = source->block <= 0xFF ? static_cast<std::uint8_t>(source->block) : 0;
    retry.label_given = params.label_given;
    std::memcpy(retry.label, params.label, sizeof retry.label);
    retry.hidden_base = HiddenBaseOf(*source);
    retry.new_identity = 0;
    // A local flag, because the choice of message below needs the answer even when the caller
    // passed no source_changed.
    std::uint8_t changed = 0;
    const EngineMessage* failure = nullptr;
    // This runs inside a handler of process_guarded, whose sibling handlers do not see exceptions
    // thrown from there, so failures of the rebuild become messages here.
    try {
        Process(kOpenSource | kCheck | kFullCheck | kCreate | kCopy, &retry, source, out, &changed, nullptr,
                nullptr, nullptr);
    } catch (const Error& e) {
        failure = e.message();
    } catch (...) {
        failure = &msg::UnhandledException;
    }
    if (source_changed) *source_changed = changed;
    // If nothing was overwritten, the caller just learns that the label was not set; once the
    // volume was touched, the real cause is reported.
    if (failure) return changed ? failure : &msg::UnableToSetLabel;
    // The rebuild can succeed and still carry a different label, so the whole field is compared
    // with the request.
    if (params.label_given && std::memcmp(out->label, params.label, sizeof out->label) != 0)
        return &msg::UnableToSetLabel;
    return nullptr;
}

}  // namespace

const EngineMessage* process_guarded(ProcessFlags flags, const FormatParameters* params,
                                     const PartitionDescriptor* source, PartitionDescriptor* out,
                                     std::uint8_t* source_changed) {
    OutOfMemoryGuard guard;
    try {
        Process(flags, params, source, out, source_changed, nullptr, nullptr, nullptr);
        return nullptr;
    } catch (const ResizeRequired&) {
        // Only a label request can be answered by a rebuild; from other requests this exception is
        // unexpected.
        if (!(flags & kSetLabel) || !params) return &msg::UnexpectedResizeRequired;
        return RetryLabel(*params, source, out, source_changed);
    } catch (const Error& e) {
        return e.message();
    } catch (const std::bad_alloc&) {
        return &msg::NotEnoughMemory;
    } catch (...) {
        return &msg::UnhandledException;
    }
}

// Works on a separate result, so a cancelled analysis leaves the descriptor exactly as it was. Any
// other failure is written back with its message and with the detect and check marks cleared.
const EngineMessage* analyse_with_mode(ProcessFlags flags, PartitionDescriptor* descriptor) {
    PartitionDescriptor result;
    result.drive = descriptor->drive;
    result.begin = descriptor->begin;
    result.size = descriptor->size;
    result.cancel = descriptor->cancel;
    result.sector_size = descriptor->drive ? DriveSectorSize(*descriptor->drive) : 0;
    const EngineMessage* r = process_guarded(flags, nullptr, descriptor, &result, nullptr);
    if (r == &msg::Canceled) return r;
    if (r) {
        result.detect = 0;
        result.check = 0;
        result.message = r;
    }
    std::memcpy(static_cast<void*>(descriptor), &result, sizeof result);
    return r;
}

const EngineMessage* OpenPartition(PartitionDescriptor* d) { return analyse_with_mode(kOpenSource, d); }

// Without kFullCheck this does not set the check mark; RepairPartition does.
const EngineMessage* CheckPartition(PartitionDescriptor* d) {
    return analyse_with_mode(kOpenSource | kCheck, d);
}

const EngineMessage* RepairPartition(PartitionDescriptor* d) {
    return analyse_with_mode(kOpenSource | kCheck | kFullCheck, d);
}

const EngineMessage* PlanFormat(PartitionDescriptor* out, const FormatParameters* params) {
    return process_guarded(kCreate, params, nullptr, out, nullptr);
}

const EngineMessage* PlanResize(PartitionDescriptor* out, const PartitionDescriptor* source,
                                const FormatParameters* params) {
    return process_guarded(kUseRecorded | kCreate, params, source, out, nullptr);
}

const EngineMessage* FormatPartition(PartitionDescriptor* out, const FormatParameters* params) {
    return process_guarded(kCreate | kFormat, params, nullptr, out, nullptr);
}

// changed becomes 1 only when source and destination overlap and the copy failed after writing. A
// failed copy to a separate place leaves it 0.
const EngineMessage* CopyPartition(PartitionDescriptor* out, const PartitionDescriptor* source,
                                   const FormatParameters* params, std::uint8_t* changed) {
    if (changed) *changed = 0;
    return process_guarded(kOpenSource | kCheck | kFullCheck | kCreate | kCopy, params, source, out, changed);
}

// The same record is source and result, which works because Process first takes its own copy of
// the source.
const EngineMessage* SetPartitionLabel(PartitionDescriptor* d, const FormatParameters* params,
                                       std::uint8_t* changed) {
    if (changed) *changed = 0;
    return process_guarded(kOpenSource | kSetLabel, params, d, d, changed);
}

// Throws instead of returning a message. A volume of a known kind must carry the check mark; one
// of kKindNone need not.
void BackupPartition(const PartitionDescriptor* d, simpledisk* backup_drive, ProgressFn progress) {
    FormatParameters params;
    params.kind = d->fs;
    params.progress = progress;
    Process(kUseRecorded | kBackup, &params, d, nullptr, nullptr, backup_drive, nullptr, nullptr);
}

void FixupPartition(const PartitionDescriptor* source, const FormatParameters* params) {
    Process(kUseRecorded | kFixup, params, source, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void CheckPartitionFast(PartitionDescriptor* d) {
    Process(kOpenSource | kCheck | kFullCheck | kFastCheck, nullptr, d, d, nullptr, nullptr, nullptr,
            nullptr);
}

void CopyPartitionFast(PartitionDescriptor* out, const PartitionDescriptor* source,
                       const FormatParameters* params, std::uint8_t* changed) {
    if (changed) *changed = 0;
    Process(kOpenSource | kCheck | kFullCheck | kFastCheck | kCreate | kCopy, params, source, out, changed,
            nullptr, nullptr, nullptr);
}

void GetUsedBlocks(PartitionDescriptor* d, PackedArray* used_map, Bitmap* block_bitmap) {
    if (!d->drive) Throw(msg::SnapshotDriveNotSpecified);
    d->begin = 0;
    // The volume is taken to fill the whole drive: a last sector of 999 gives a size of 1000. The
    // range in d is overwritten even if the analysis then throws.
    d->size = DriveLastSector(*d->drive) + 1;
    Process(kOpenSource | kCheck | kUsedMap, nullptr, d, d, nullptr, nullptr, used_map, block_bitmap);
}

}  // namespace resizer
