/*
 * Plays an archive from a list of scripted items and logs what it is asked. Calls that carry an
 * item number are counted first, then the number and kind of item are checked where they matter,
 * then the scripted answer is given, and only when that is none is real work done. Restores copy
 * sectors from the item's image file to the target in runs. The log is shared with the disk
 * objects handed out, so they can still count their release after the archive is gone.
 */
#include "tools/testsupport/fake_archive.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "diskmodel/tables/partition_record.h"
#include "resizer/library/messages.h"
#include "tools/testsupport/image_disk.h"

namespace testsupport {

namespace {

// Null means success; the other answers point at messages that outlive the archive, so a caller
// may keep them.
const resizer::EngineMessage* answer(fake_answer a) {
    switch (a) {
    case fake_answer::none: return nullptr;
    case fake_answer::cancel: return &resizer::msg::Canceled;
    default: return &fake_archive_failure();
    }
}

// The disk object of a whole-disk item: an image disk, whose transfer
// counts and asks about failing sectors itself. Its deletion is the
// release the log counts.
class item_disk : public simpledisk {
public:
    item_disk(std::unique_ptr<image_disk> image, std::shared_ptr<fake_archive_log> log)
        : image_(std::move(image)), log_(std::move(log)) {
        // These are plain fields of the base, read without a call, so they must be copied from the
        // image; transfers are forwarded.
        sector_size = image_->sector_size;
        last_sector = image_->last_sector;
        geometry = image_->geometry;
        ++log_->disk_objects_alive;
    }
    ~item_disk() override {
        --log_->disk_objects_alive;
        ++log_->disk_objects_released;
    }
    bool transfer(uint32_t op, uint32_t lba, void* buffer, uint32_t count, uint32_t& done) override {
        return image_->transfer(op, lba, buffer, count, done);
    }

private:
    std::unique_ptr<image_disk> image_;
    std::shared_ptr<fake_archive_log> log_;
};

// Copies count sectors from the image file at `from` onto the target at
// `to`, in runs, reporting progress.
bool copy_sectors(const std::string& path, uint32_t from, simpledisk& target, uint32_t to, uint32_t count,
                  void (*report)(uint32_t, uint32_t)) {
    // The file is opened with the target's sector size, so that both sides count in the same
    // units.
    auto source = image_disk::open(path, target.sector_size, true);
    if (!source) return false;
    constexpr uint32_t run = 256;
    std::vector<uint8_t> buffer(size_t(run) * target.sector_size);
    // Progress starts with 0 and then follows each run: 600 sectors report 0, 256, 512 and 600. A
    // count of 0 gives the single report 0 of 0 and succeeds.
    if (report) report(0, count);
    for (uint32_t done = 0; done < count;) {
        uint32_t n = std::min(run, count - done);
        uint32_t got = 0;
        // A failure on either side ends the copy at once; runs already written stay on the target.
        if (!source->transfer(disk_read, from + done, buffer.data(), n, got)) return false;
        if (!target.transfer(disk_write, to + done, buffer.data(), n, got)) return false;
        done += n;
        if (report) report(done, count);
    }
    return true;
}

}  // namespace

const resizer::EngineMessage& fake_archive_failure() { return resizer::msg::ImageCorrupted; }

// The object must come from new, because its release deletes it; the private constructor and
// destructor keep it off the stack.
fake_archive* fake_archive::create(std::vector<fake_item> items, std::shared_ptr<fake_archive_log> log) {
    return new fake_archive(std::move(items), std::move(log));
}

fake_archive::fake_archive(std::vector<fake_item> items, std::shared_ptr<fake_archive_log> log)
    : items_(std::move(items)), log_(std::move(log)) {}

void fake_archive::on_release() {
    // The log is reached through a member, so it must be written before the delete.
    ++log_->releases;
    delete this;
}

const resizer::EngineMessage* fake_archive::item_info(uint32_t item, AnalysisRecord& record,
                                                      PartitionInfo& info) {
    ++log_->item_info_calls;
    if (item >= items_.size()) return &fake_archive_failure();
    const fake_item& it = items_[item];
    // A scripted message returns before the record and info are filled, so both stay as the caller
    // passed them.
    if (it.info_answer != fake_answer::none) return answer(it.info_answer);
    record.descriptor.begin = it.begin;
    record.descriptor.size = it.size;
    record.descriptor.fs = it.fs;
    record.descriptor.fs_size = it.size;
    write_partition_info(info, it.info);
    return nullptr;
}

const resizer::EngineMessage* fake_archive::disk_info(uint32_t item, DiskInfo& info) {
    ++log_->disk_info_calls;
    if (item >= items_.size()) return &fake_archive_failure();
    const fake_item& it = items_[item];
    if (it.info_answer != fake_answer::none) return answer(it.info_answer);
    write_disk_info(info, it.disk_info);
    // This runs after write_disk_info in order to overwrite the whole field, last byte included;
    // characters beyond the field are dropped.
    if (it.disk_info.model.size() >= sizeof info.model)
        std::memcpy(info.model, it.disk_info.model.data(), sizeof info.model);
    return nullptr;
}

const resizer::EngineMessage* fake_archive::check_item(uint32_t item, AnalysisRecord& record) {
    ++log_->check_calls;
    log_->checked_item = item;
    // An item number out of range answers like a scripted failure. The record is marked as checked
    // only on success.
    fake_answer a = item < items_.size() ? items_[item].check_answer : fake_answer::fail;
    if (a == fake_answer::none) record.descriptor.check = 1;
    return answer(a);
}

simpledisk* fake_archive::open_disk_item(uint32_t item) {
    ++log_->open_calls;
    if (item >= items_.size() || !items_[item].disk || !items_[item].can_open) return nullptr;
    // Each call opens the image anew, so several disk objects of one item can be alive at once,
    // and the log counts each.
    auto image = image_disk::open(items_[item].image, 512, true);
    if (!image) return nullptr;
    return new item_disk(std::move(image), log_);
}

const resizer::EngineMessage* fake_archive::restore_disk_item(uint32_t item, stddisk& target,
                                                              uint32_t reserved, progress_fn progress) {
    // The arguments are logged before any check, so a refused call shows them too. The reserved
    // value is only logged and plays no part in the copy.
    ++log_->restore_disk_calls;
    log_->restore_disk_item = item;
    log_->restore_disk_target = &target;
    log_->restore_disk_reserved = reserved;
    log_->restore_disk_progress = progress;
    if (item >= items_.size() || !items_[item].disk) return &fake_archive_failure();
    const fake_item& it = items_[item];
    if (it.restore_answer != fake_answer::none) return answer(it.restore_answer);
    auto source = image_disk::open(it.image, target.sector_size, true);
    if (!source) return &fake_archive_failure();
    // The smaller of image and target decides: an image of 2048 sectors and a target whose last
    // sector is 999 give 1000 sectors.
    uint64_t sectors = std::min<uint64_t>(source->sectors(), uint64_t(target.last_sector) + 1);
    // The source was opened only for its size; copy_sectors opens the file itself.
    source.reset();
    if (!copy_sectors(it.image, 0, target, 0, uint32_t(sectors), progress)) return &resizer::msg::WriteError;
    return nullptr;
}

const resizer::EngineMessage* fake_archive::restore_item(uint32_t item, AnalysisRecord& run,
                                                         const resizer::FormatParameters& params) {
    ++log_->restore_calls;
    log_->restored_item = item;
    log_->restore_drive = run.descriptor.drive;
    log_->restore_begin = run.descriptor.begin;
    log_->restore_size = run.descriptor.size;
    log_->restore_progress = params.progress;
    if (item >= items_.size() || items_[item].disk) return &fake_archive_failure();
    const fake_item& it = items_[item];
    if (it.restore_answer != fake_answer::none) return answer(it.restore_answer);
    // The target may be larger than the item, not smaller. An item of 1000 sectors restored into
    // 1500 copies 1000 and sets fs_size to 1000, while the descriptor's size stays 1500.
    if (!run.descriptor.drive || run.descriptor.size < it.size) return &resizer::msg::InvalidPartitionSize;
    if (!copy_sectors(it.image, it.begin, *run.descriptor.drive, run.descriptor.begin, it.size,
                      params.progress))
        return &resizer::msg::WriteError;
    run.descriptor.fs = it.fs;
    run.descriptor.fs_size = it.size;
    run.descriptor.check = 1;
    return nullptr;
}

const resizer::EngineMessage* fake_archive::verify(resizer::CancelFlag* cancel, progress_fn progress) {
    ++log_->verify_calls;
    log_->verify_cancel = cancel;
    log_->verify_progress = progress;
    uint32_t total = uint32_t(items_.size());
    // Progress counts items, not sectors: three items report 0 of 3, then 3 of 3, even when a
    // failure is scripted. The cancel flag is logged but not read.
    if (progress) {
        progress(0, total);
        progress(total, total);
    }
    return answer(verify_answer);
}

}  // namespace testsupport
