#pragma once
#include <cstdint>

#include "diskmodel/images/archive_records.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/api/live_objects.h"
#include "resizer/generic/cancel_flag.h"

class simpledisk;
class stddisk;
struct AnalysisRecord;
namespace resizer {
struct EngineMessage;
struct FormatParameters;
}  // namespace resizer

// An object from outside the system that knows a disk image: the model
// shows the image's items as an image computer, checks and restores them
// through it. The image format is the object's own. Every answer that is a
// message follows the engine's convention: null for success, code 34 for a
// cancel, any other message for a failure.
//
// Items are numbered from 0; an item is a whole disk or a partition.
class archive_object {
public:
    archive_object(const archive_object&) = delete;
    archive_object& operator=(const archive_object&) = delete;

    // The owner is done with the object: it leaves the registry of live
    // objects, then goes its own way (usually deleting itself). Nothing uses
    // it afterwards.
    void release();

    // On success the record's descriptor holds the partition item's begin,
    // size and file-system figures, and info its flags, type, letters and
    // numbers.
    virtual const resizer::EngineMessage* item_info(uint32_t item, AnalysisRecord& record,
                                                    PartitionInfo& info) = 0;
    virtual uint32_t item_count() = 0;
    virtual bool item_is_disk(uint32_t item) = 0;
    virtual const resizer::EngineMessage* disk_info(uint32_t item, DiskInfo& info) = 0;
    // Checks a partition item; the record's descriptor carries the cancel
    // pointer.
    virtual const resizer::EngineMessage* check_item(uint32_t item, AnalysisRecord& record) = 0;
    // A disk object over the whole-disk item's sectors, with its last
    // sector and geometry; the caller owns it. Null when it cannot be opened.
    virtual simpledisk* open_disk_item(uint32_t item) = 0;
    // Writes the whole-disk item onto the target through its transfer.
    virtual const resizer::EngineMessage* restore_disk_item(uint32_t item, stddisk& target, uint32_t reserved,
                                                            progress_fn progress) = 0;
    // Writes the partition item into the run record's range on its drive;
    // on success the run record's descriptor describes the restored file
    // system. The parameters carry the progress callback.
    virtual const resizer::EngineMessage* restore_item(uint32_t item, AnalysisRecord& run,
                                                       const resizer::FormatParameters& params) = 0;
    virtual const resizer::EngineMessage* verify(resizer::CancelFlag* cancel, progress_fn progress) = 0;

protected:
    archive_object();
    virtual ~archive_object();
    // What release does after the object has left the registry.
    virtual void on_release() = 0;
};

// The value names a live archive object.
bool is_live_archive_object(const void* value);
