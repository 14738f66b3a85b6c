#pragma once
#include <cstdint>
#include <memory>

#include "resizer/generic/descriptor.h"
#include "resizer/generic/fs.h"

class simpledisk;

namespace resizer {

class PackedArray;
class Bitmap;

// The steps Process runs, as flag bits.
using ProcessFlags = std::uint32_t;
enum : ProcessFlags {
    kOpenSource = 0x1,  // open the source by reading its file system
    kCheck = 0x2,       // run the source's check
    kFullCheck = 0x4,   // ...in full; a described source gets check = 1
    kFastCheck = 0x8,
    kUseRecorded = 0x10,  // make the source from its recorded figures
    kSetLabel = 0x20,
    kCreate = 0x40,  // make and plan a destination of params.kind
    kFormat = 0x80,
    kCopy = 0x100,
    kBackup = 0x200,
    kFixup = 0x400,
    kUsedMap = 0x800,
    kSnapshot = 0x1000,
};

// A new processor of the kind; InvalidFileSystem when there is none.
std::unique_ptr<FSProcessor> CreateProcessor(FileSystemKind kind);
// A processor of the kind bound to the descriptor's range and opened.
std::unique_ptr<FSProcessor> OpenProcessor(const PartitionDescriptor& descriptor, FileSystemKind kind);
// The given kind first, then 1-8; with nothing recognised, the raw
// processor for kind 0 and InvalidFileSystem otherwise.
std::unique_ptr<FSProcessor> DetectProcessor(const PartitionDescriptor& descriptor, FileSystemKind kind);

// The one entry: runs the steps the flags name, throws on failure. source
// and out may be the same record.
void Process(ProcessFlags flags, const FormatParameters* params, const PartitionDescriptor* source,
             PartitionDescriptor* out, std::uint8_t* source_changed, simpledisk* backup_drive,
             PackedArray* used_map, Bitmap* block_bitmap);

// Process under the out-of-memory guard; the failure's message, or null.
const EngineMessage* process_guarded(ProcessFlags flags, const FormatParameters* params,
                                     const PartitionDescriptor* source, PartitionDescriptor* out,
                                     std::uint8_t* source_changed);

// Analyses a descriptor in place; a cancelled analysis leaves it as it was.
const EngineMessage* analyse_with_mode(ProcessFlags flags, PartitionDescriptor* descriptor);

// The entries the model calls.
const EngineMessage* OpenPartition(PartitionDescriptor* descriptor);
const EngineMessage* CheckPartition(PartitionDescriptor* descriptor);
const EngineMessage* RepairPartition(PartitionDescriptor* descriptor);
const EngineMessage* PlanFormat(PartitionDescriptor* out, const FormatParameters* params);
const EngineMessage* PlanResize(PartitionDescriptor* out, const PartitionDescriptor* source,
                                const FormatParameters* params);
const EngineMessage* FormatPartition(PartitionDescriptor* out, const FormatParameters* params);
const EngineMessage* CopyPartition(PartitionDescriptor* out, const PartitionDescriptor* source,
                                   const FormatParameters* params, std::uint8_t* changed);
const EngineMessage* SetPartitionLabel(PartitionDescriptor* descriptor, const FormatParameters* params,
                                       std::uint8_t* changed);
// These throw.
void BackupPartition(const PartitionDescriptor* descriptor, simpledisk* backup_drive, ProgressFn progress);
void FixupPartition(const PartitionDescriptor* source, const FormatParameters* params);
void CheckPartitionFast(PartitionDescriptor* descriptor);
void CopyPartitionFast(PartitionDescriptor* out, const PartitionDescriptor* source,
                       const FormatParameters* params, std::uint8_t* changed);
void GetUsedBlocks(PartitionDescriptor* descriptor, PackedArray* used_map, Bitmap* block_bitmap);

}  // namespace resizer
