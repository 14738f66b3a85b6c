#pragma once
#include <cstdint>
#include <memory>

#include "diskmodel/images/archive_records.h"
#include "diskmodel/disks/computer.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder.h"
#include "resizer/generic/cancel_flag.h"

class archive_object;
class arc_pln_disk;
struct AnalysisRecord;
namespace resizer {
struct EngineMessage;
}

// The contents of a disk image shown as a computer of its own. The archive
// object handed in from outside describes the items; the computer owns the
// object from its construction on and releases it once, when it is
// destroyed. Nothing of an image computer is ever written.
class archive_computer : public da_computer {
public:
    explicit archive_computer(archive_object* archive);
    ~archive_computer() override;

    bool is_writable() const override { return false; }

    archive_object* archive = nullptr;
};

// A disk of an image computer: a whole-disk item, or the container of the
// image's loose partition items. It is not present (no synchronisation,
// commit, revert or analysis touches it) and its io reads and writes
// nothing; a whole-disk item is read through its file-backed disk.
class archive_disk : public stddisk {
public:
    // The container of loose partition items: no item, default geometry.
    archive_disk() = default;
    // A whole-disk item: its figures from the archive object's disk
    // information; the stddisk defaults when that fails.
    archive_disk(archive_object& archive, uint32_t item);
    ~archive_disk() override;

    bool io(uint32_t op, uint32_t lba, void* buffer, uint32_t count, uint32_t& done) override;
    uint32_t disk_num() const override { return position; }
    bool is_copied() const override { return copied; }

    std::unique_ptr<arc_pln_disk> file_disk;  // created on first need
    bool copied = false;                      // the item holds sectors outside its partitions
    bool disk_item = false;
    uint32_t item = 0;
    uint32_t position = 0;
};

// A partition item. It has no parent table (entry edits reach nothing), is
// listed in item order and carries its partition record and analysis record
// from the start; type, active, hidden and primary-table answers come from
// the item information.
class archive_holder : public partition_holder {
public:
    // Without an archive object the holder stays empty and has no records.
    archive_holder(stddisk* disk, archive_object* archive, uint32_t item, resizer::CancelFlag* cancel);
    ~archive_holder() override;

    uint8_t partition_type() const override { return info.type; }
    bool is_active() const override { return info.active != 0; }
    uint32_t hidden_state() const override;
    bool in_primary_table() const override { return info.in_primary_table != 0; }

    uint32_t item = 0;
    PartitionInfo info{};
    const resizer::EngineMessage* item_message = nullptr;
    AnalysisRecord* analysis = nullptr;  // the record this holder made
};

// Builds an image computer from the archive object (none: an empty one):
// an image disk per whole-disk item, ordered by position with equal ones in
// item order, a container disk for partition items that come before any
// disk item; each partition item goes into the disk before it. The caller
// runs the analysis pass and makes it current.
archive_computer* archive_computer_create(archive_object* archive, resizer::CancelFlag* cancel);

bool is_archive_computer(const da_computer* c);
archive_object* archive_object_of_computer(const da_computer* c);
// Some image computer owns the object.
bool archive_object_owned(const archive_object* archive);

bool is_archive_holder(const holder* h);
archive_object* archive_object_of_holder(const holder* h);
uint32_t archive_item_index(const holder* h);  // 0 for other holders
// 1 for an image holder whose item-information flag byte is not 1.
uint8_t archive_restore_flag(const holder* h);

bool is_archive_disk(const stddisk* d);
uint32_t archive_disk_item_index(const stddisk* d);
bool archive_disk_is_item(const stddisk* d);

// The check of a partition record whose analysis came from an image item:
// its archive object checks the item. False (message untouched) when the
// record is not an image item's.
bool archive_check_item(AnalysisRecord& record, const resizer::EngineMessage*& message);
