#pragma once
#include <cstdint>

#include "diskmodel/images/archive_records.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/api/live_objects.h"
#include "resizer/generic/cancel_flag.h"

class stddisk;
struct PartitionRecord;
namespace resizer {
struct EngineMessage;
}  // namespace resizer

// What the backup run hands marked disks and partitions to: an object of a
// front end, passed as the value of backup_commit. The archive format is
// its own. Every answer that is a message follows the engine's convention:
// null for success, code 34 for a cancel, any other message for a failure.
class archive_writer {
public:
    archive_writer(const archive_writer&) = delete;
    archive_writer& operator=(const archive_writer&) = delete;

    // The backup is done with the writer: it leaves the registry of live
    // objects, then goes its own way (usually deleting itself). Nothing uses
    // it afterwards.
    void release();

    virtual void set_parameters(const char* text) = 0;
    // A disk, before its first partition. map holds `pairs` {start, length}
    // pairs of sectors to keep besides the partitions (null for none); the
    // writer polls *cancel and reports through progress.
    virtual const resizer::EngineMessage* add_disk(const DiskInfo& info, stddisk& disk, const uint32_t* map,
                                                   uint32_t pairs, const resizer::CancelFlag* cancel,
                                                   progress_fn progress, bool is_target_disk) = 0;
    virtual const resizer::EngineMessage* add_partition(PartitionRecord& record, const PartitionInfo& info,
                                                        progress_fn progress, bool is_target_disk) = 0;
    virtual const resizer::EngineMessage* finish() = 0;

protected:
    archive_writer();
    virtual ~archive_writer();
    // What release does after the writer has left the registry.
    virtual void on_release() = 0;
};

// The value names a live archive writer.
bool is_live_archive_writer(const void* value);
