// Restores from an image computer onto a disk of the local computer: the
// restore flag of a copied image item, failing restores, a whole-disk item
// through copy_disk and its boot code through copy_mbr, with their disk
// work done in execute mode as the commit does it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "diskmodel/api/api.h"
#include "diskmodel/api/commit_run.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/images/image_computer.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/api/pending_operations.h"
#include "diskmodel/tests/api_fixture.h"
#include "diskmodel/tests/disk_rig.h"
#include "diskmodel/tests/table_fixture.h"
#include "tools/testsupport/fake_archive.h"
#include "tools/testsupport/hook_recorder.h"

namespace image_restore_test {

namespace {

using disk_rig_test::bytes_of;
using testsupport::fake_answer;
using testsupport::fake_archive;
using testsupport::fake_archive_log;
using testsupport::fake_item;

uint64_t address(const void* p) { return uint64_t(uintptr_t(p)); }
uint32_t get(uint32_t code) { return uint32_t(da_get(code)); }

// Fills sectors of a file with a pattern that differs from sector to sector.
void put_pattern(const std::string& path, uint64_t sector, uint64_t count) {
    int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    std::vector<uint8_t> s(512);
    for (uint64_t i = 0; i < count; ++i) {
        for (size_t b = 0; b < s.size(); ++b) s[b] = uint8_t((sector + i) * 7 + b);
        ASSERT_EQ(::pwrite(fd, s.data(), 512, off_t((sector + i) * 512)), 512);
    }
    ::close(fd);
}

// The local disk (empty, 64 MiB) and an image whose one partition item of
// 4096 sectors lies at 2048 of the file `item.img`.
struct partition_restore {
    api_test::rig rig{{""}};
    std::shared_ptr<fake_archive_log> log = std::make_shared<fake_archive_log>();
    std::string item_file = rig.dir.file("item.img");
    fake_archive* archive = nullptr;
    uint32_t local_disk = 0;

    explicit partition_restore(fake_answer restore = fake_answer::none, uint8_t flag = 0, uint8_t type = 0x83) {
        testsupport::image_disk::create(item_file, 2048 + 4096);
        put_pattern(item_file, 2048, 4096);
        da_start(start_record);
        da_set(api_tmp, 0);
        da_set(api_disk_num, 1);
        local_disk = get(api_cur_disk);
        fake_item it;
        it.image = item_file;
        it.begin = 2048;
        it.size = 4096;
        it.info.type = type;
        it.info.flag = flag;
        it.restore_answer = restore;
        archive = fake_archive::create({it}, log);
        da_set(api_open_archive, address(archive));
        EXPECT_EQ(get(api_error), 0u);
    }

    // A copy of the image holder onto the local disk, flushed.
    void copy() {
        da_set(api_disk_num, 1);
        da_set(api_holder, address(operation_context().selection.disk->first_holder));
        da_set(api_copy, 0);
        da_set(api_disk, local_disk);
        da_set(api_flush, 0);
    }
};

TEST(ImageRestore, ReplayQueuesTheRestoreFlag) {
    for (uint8_t flag : {0, 1}) {
        SCOPED_TRACE(int(flag));
        partition_restore r(fake_answer::none, flag);
        context_reset(false, 1, true);
        r.copy();
        EXPECT_EQ(get(api_error), 0u);
        PendingOperation* op = first_pending_operation();
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->parameter, flag == 1 ? 0u : 1u);
        EXPECT_EQ(r.log->restore_calls, 0);
        context_reset(false, 0, true);
    }
}

TEST(ImageRestore, ARestoreThatAnswersAMessageFailsTheOperation) {
    // A cancel ends the operation with error 8 too, without a message.
    for (fake_answer a : {fake_answer::fail, fake_answer::cancel}) {
        SCOPED_TRACE(int(a));
        partition_restore r(a);
        context_reset(true, 0, true);
        r.copy();
        EXPECT_EQ(get(api_error), 8u);
        EXPECT_EQ(r.log->restore_calls, 1);
        EXPECT_EQ(operation_context().last_message,
                  a == fake_answer::fail ? &testsupport::fake_archive_failure() : nullptr);
        context_reset(false, 0, true);
    }
}

// An item of a GUID-partitioned disk's protective entry would take that
// type into the local disk's table, which then reads as a GUID table that is
// not there: no copy of it is opened, and the commit writes nothing.
TEST(ImageRestore, AProtectiveItemIsNotCopied) {
    for (uint32_t kind : {api_copy, api_copy_create}) {
        SCOPED_TRACE(kind);
        partition_restore r(fake_answer::none, 0, 0xEE);
        da_set(api_disk_num, 1);
        da_set(api_holder, address(operation_context().selection.disk->first_holder));
        da_set(kind, 0);
        EXPECT_EQ(get(api_error), 22u);
        EXPECT_EQ(operation_context().op.record, nullptr);
        da_set(api_disk, r.local_disk);
        da_set(api_flush, 0);
        da_commit();
        EXPECT_EQ(get(api_error), 0u);
        EXPECT_EQ(r.log->restore_calls, 0);
        EXPECT_TRUE(tables_test::sfdisk_dump(r.rig.images[0]).parts.empty());
    }
}

// A whole-disk item over the sfdisk image F and a local disk as large.
struct disk_restore {
    api_test::rig rig{{""}, tables_test::image_sectors};
    std::shared_ptr<fake_archive_log> log = std::make_shared<fake_archive_log>();
    std::string f = rig.dir.file("f.img");
    uint32_t local_disk = 0;
    uint32_t image_disk = 0;

    explicit disk_restore(fake_answer restore = fake_answer::none) {
        testsupport::image_disk::create(f, tables_test::image_sectors);
        EXPECT_TRUE(tables_test::sfdisk_apply(f, tables_test::fixture_f));
        put_pattern(f, 2048, 64);
        put_pattern(f, 133120, 64);
        da_start(start_record);
        da_set(api_tmp, 0);
        da_set(api_disk_num, 1);
        local_disk = get(api_cur_disk);
        fake_item disk;
        disk.disk = true;
        disk.image = f;
        disk.disk_info.position = 1;
        disk.disk_info.last_sector = uint32_t(tables_test::image_sectors - 1);
        disk.disk_info.sectors_per_track = 63;
        disk.disk_info.last_head = 15;
        disk.disk_info.last_cylinder = uint32_t(tables_test::image_sectors / (16 * 63) - 1);
        disk.disk_info.sector_size = 512;
        disk.disk_info.used_sectors = 2048;
        disk.restore_answer = restore;
        // Partition items of the disk, as its tables place them.
        fake_item p1;
        p1.image = f;
        p1.begin = 2048;
        p1.size = 64;
        p1.info.type = 6;
        fake_item p2 = p1;
        p2.begin = 133120;
        p2.info.type = 0x83;
        da_set(api_open_archive, address(fake_archive::create({disk, p1, p2}, log)));
        EXPECT_EQ(get(api_error), 0u);
        da_set(api_disk_num, 1);
        image_disk = get(api_cur_disk);
        da_set(api_computer_local, 0);
        da_set(api_disk_num, 1);
    }
};

TEST(ImageRestore, CopyDiskRestoresTheWholeItem) {
    disk_restore r;
    testsupport::hook_recorder hooks;
    context_reset(true, 0, true);
    da_set(api_copy_disk, r.image_disk);
    context_reset(false, 0, true);
    EXPECT_EQ(get(api_error), 0u);
    EXPECT_EQ(r.log->restore_disk_calls, 1);
    EXPECT_EQ(r.log->restore_disk_item, 0u);
    EXPECT_EQ(r.log->restore_disk_target, find_disk_by_number(r.local_disk));
    EXPECT_EQ(r.log->restore_disk_reserved, 0u);
    EXPECT_EQ(r.log->restore_disk_progress, progress_hook_get());
    // Each partition item went to its copy.
    EXPECT_EQ(r.log->restore_calls, 2);
    EXPECT_EQ(tables_test::sfdisk_dump(r.rig.images[0]), tables_test::sfdisk_dump(r.f));
    EXPECT_EQ(bytes_of(r.rig.images[0], 133120, 64), bytes_of(r.f, 133120, 64));
    // The image's file-backed disk was opened once, for its tables.
    EXPECT_EQ(r.log->open_calls, 1);
    EXPECT_EQ(r.log->disk_objects_released, 0);
}

TEST(ImageRestore, CopyDiskFailureAndCancel) {
    struct Row {
        fake_answer answer;
        uint32_t error;
    };
    for (Row row : {Row{fake_answer::fail, 8}, Row{fake_answer::cancel, 0}}) {
        SCOPED_TRACE(int(row.answer));
        disk_restore r(row.answer);
        operation_context().last_message = nullptr;
        context_reset(true, 0, true);
        da_set(api_copy_disk, r.image_disk);
        context_reset(false, 0, true);
        EXPECT_EQ(get(api_error), row.error);
        EXPECT_EQ(r.log->restore_disk_calls, 1);
        EXPECT_EQ(operation_context().last_message,
                  row.answer == fake_answer::fail ? &testsupport::fake_archive_failure() : nullptr);
        // The target is left empty either way.
        EXPECT_TRUE(tables_test::sfdisk_dump(r.rig.images[0]).parts.size() <= 1);
    }
}

TEST(ImageRestore, CopyMbrReadsThroughTheFileBackedDisk) {
    disk_restore r;
    context_reset(true, 0, true);
    da_set(api_copy_mbr, r.image_disk);
    context_reset(false, 0, true);
    EXPECT_EQ(get(api_error), 0u);
    EXPECT_EQ(r.log->open_calls, 1);
    EXPECT_EQ(bytes_of(r.rig.images[0], 0, 1).substr(0, 446), bytes_of(r.f, 0, 1).substr(0, 446));
}

// Recorded restores do their disk work when the plan is committed.
TEST(ImageRestore, CommittedRestores) {
    {
        partition_restore r;
        r.copy();
        ASSERT_EQ(get(api_error), 0u);
        EXPECT_EQ(r.log->restore_calls, 0);  // the live call plans only
        da_commit();
        EXPECT_EQ(get(api_error), 0u);
        ASSERT_EQ(r.log->restore_calls, 1);
        EXPECT_EQ(r.log->restore_drive, find_disk_by_number(r.local_disk));
        EXPECT_EQ(bytes_of(r.rig.images[0], r.log->restore_begin, 4096), bytes_of(r.item_file, 2048, 4096));
        EXPECT_TRUE(tables_test::sfdisk_clean(r.rig.images[0]));
    }
    disk_restore r;
    da_set(api_copy_disk, r.image_disk);
    ASSERT_EQ(get(api_error), 0u);
    EXPECT_EQ(r.log->restore_disk_calls, 0);
    da_commit();
    EXPECT_EQ(get(api_error), 0u);
    EXPECT_EQ(r.log->restore_disk_calls, 1);
    EXPECT_EQ(r.log->restore_calls, 2);
    EXPECT_EQ(tables_test::sfdisk_dump(r.rig.images[0]), tables_test::sfdisk_dump(r.f));
    EXPECT_EQ(bytes_of(r.rig.images[0], 2048, 64), bytes_of(r.f, 2048, 64));
}

}  // namespace

}  // namespace image_restore_test
