#pragma once
#include <cstdint>

#include "diskmodel/archive_records.h"
#include "resizer/generic/descriptor.h"

class stddisk;
struct PartitionRecord;

// What the backup run hands marked disks and partitions to: an object of a
// front end, passed as the value of backup_commit after it was registered
// (archive_registry.h, role writer). The archive format is its own. Each
// call answers an engine message or null; a message of code 34 is a cancel.
class archive_writer {
public:
    virtual ~archive_writer() = default;

    // Deletes the writer; the model does not use it afterwards.
    virtual void release() = 0;
    virtual void set_parameters(const char* text) = 0;
    // A disk, before its first partition. map holds `pairs` {start, length}
    // pairs of sectors to keep besides the partitions (null for none); the
    // writer polls *cancel and reports through progress.
    virtual const resizer::EngineMessage* add_disk(const DiskInfo* info, stddisk* disk, const uint32_t* map,
                                                   uint32_t pairs, const uint8_t* cancel,
                                                   resizer::ProgressFn progress, bool is_target_disk) = 0;
    virtual const resizer::EngineMessage* add_partition(PartitionRecord* record, const PartitionInfo* info,
                                                        resizer::ProgressFn progress, bool is_target_disk) = 0;
    virtual const resizer::EngineMessage* finish() = 0;
};
