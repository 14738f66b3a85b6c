#pragma once
// An archive object over image files that the test made: whole-disk items
// backed by image files (opened as test-support image disks), partition
// items with a descriptor and a PartitionInfo whose bytes lie in an image
// file. Every operation answers as the test scripts it and is logged; the
// log outlives the object, which deletes itself when released.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "diskmodel/images/archive_object.h"
#include "diskmodel/images/archive_records.h"
#include "resizer/generic/descriptor.h"

namespace testsupport {

enum class fake_answer { none, cancel, fail };

struct fake_item {
    bool disk = false;
    // The file that holds the item's sectors: the whole disk, or the file
    // in which a partition item's bytes start at `begin`.
    std::string image;
    // Whole-disk item: what disk_info answers. A model of 64 characters or
    // more fills the field without a terminator.
    disk_info_fields disk_info;
    // Partition item: what item_info answers.
    uint32_t begin = 0;
    uint32_t size = 0;
    resizer::FileSystemKind fs = 0;
    partition_info_fields info;
    fake_answer info_answer = fake_answer::none;  // item_info or disk_info
    fake_answer check_answer = fake_answer::none;
    fake_answer restore_answer = fake_answer::none;
    bool can_open = true;  // open_disk_item gives a disk object
};

// What the object was asked, kept by the test.
struct fake_archive_log {
    int releases = 0;
    int item_info_calls = 0;
    int disk_info_calls = 0;
    int check_calls = 0;
    uint32_t checked_item = 0;
    int open_calls = 0;
    int disk_objects_alive = 0;
    int disk_objects_released = 0;
    int restore_disk_calls = 0;
    uint32_t restore_disk_item = 0;
    stddisk* restore_disk_target = nullptr;
    uint32_t restore_disk_reserved = 0xFFFFFFFF;
    progress_fn restore_disk_progress = nullptr;
    int restore_calls = 0;
    uint32_t restored_item = 0;
    simpledisk* restore_drive = nullptr;
    uint32_t restore_begin = 0;
    uint32_t restore_size = 0;
    resizer::ProgressFn restore_progress = nullptr;
    int verify_calls = 0;
    resizer::CancelFlag* verify_cancel = nullptr;
    progress_fn verify_progress = nullptr;
};

// The "another message" of scripted failures.
const resizer::EngineMessage& fake_archive_failure();

class fake_archive : public archive_object {
public:
    // The object lives until it is released.
    static fake_archive* create(std::vector<fake_item> items, std::shared_ptr<fake_archive_log> log);

    fake_answer verify_answer = fake_answer::none;

    const resizer::EngineMessage* item_info(uint32_t item, AnalysisRecord& record,
                                            PartitionInfo& info) override;
    uint32_t item_count() override { return uint32_t(items_.size()); }
    bool item_is_disk(uint32_t item) override { return item < items_.size() && items_[item].disk; }
    const resizer::EngineMessage* disk_info(uint32_t item, DiskInfo& info) override;
    const resizer::EngineMessage* check_item(uint32_t item, AnalysisRecord& record) override;
    simpledisk* open_disk_item(uint32_t item) override;
    const resizer::EngineMessage* restore_disk_item(uint32_t item, stddisk& target, uint32_t reserved,
                                                    progress_fn progress) override;
    const resizer::EngineMessage* restore_item(uint32_t item, AnalysisRecord& run,
                                               const resizer::FormatParameters& params) override;
    const resizer::EngineMessage* verify(resizer::CancelFlag* cancel, progress_fn progress) override;

protected:
    void on_release() override;

private:
    fake_archive(std::vector<fake_item> items, std::shared_ptr<fake_archive_log> log);
    ~fake_archive() override = default;

    std::vector<fake_item> items_;
    std::shared_ptr<fake_archive_log> log_;
};

}  // namespace testsupport
