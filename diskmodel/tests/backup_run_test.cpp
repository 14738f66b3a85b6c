// The backup run: marked disks and partitions handed to an archive writer,
// the backup schedule and the backup codes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "diskmodel/api/api.h"
#include "diskmodel/api/api_codes.h"
#include "diskmodel/api/live_objects.h"
#include "diskmodel/operations/backup_run.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder.h"
#include "base/little_endian.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/letters/path_resolver.h"
#include "diskmodel/api/pending_operations.h"
#include "diskmodel/tests/disk_rig.h"
#include "diskmodel/tests/sync_fixture.h"
#include "diskmodel/tables/used_sectors.h"
#include "diskmodel/letters/vol_handler.h"
#include "tools/testsupport/fake_archive_writer.h"
#include "tools/testsupport/hook_recorder.h"

namespace {

using namespace disk_rig_test;
using testsupport::fake_archive_writer;

// The holder the path resolver names for "T:".
uint32_t g_target_id = 0;
// Only the first character is compared, so "T:\\" gives the target's id. A null path or another
// letter gives 0.
uint32_t resolve_target(const wchar_t* path) { return path && path[0] == L'T' ? g_target_id : 0; }

// Follows the holder list through next and leaves out holders that are not partitions, so index 0
// is the first partition in list order. The pointers still belong to the disk and hold only as
// long as its list does.
std::vector<holder*> partitions_of(stddisk& d) {
    std::vector<holder*> out;
    for (holder* h = d.first_holder; h; h = h->next)
        if (h->is_partition()) out.push_back(h);
    return out;
}

// Keeps just the first argument of each operation_notice, in the order of the calls, so a test can
// compare the whole sequence of codes at once.
std::vector<uint32_t> notices(const testsupport::hook_recorder& hooks) {
    std::vector<uint32_t> out;
    for (const auto& c : hooks.calls_of("operation_notice")) out.push_back(c.args[0]);
    return out;
}

// The defaulted comparison covers all four fields, so one EXPECT_EQ checks a complete schedule
// entry.
struct row {
    uint32_t code, weight, a, b;
    friend bool operator==(const row&, const row&) = default;
};

// Two disks of four partitions; a writer whose journal the test keeps.
struct backup_rig {
    // Members are built in the order they are declared: the rig has to exist before its disk
    // objects are looked up, and the journal before the writer that gets it.
    rig r{{four_partitions, four_partitions}};
    stddisk* first = rig::disk_object(1);
    stddisk* second = rig::disk_object(2);
    std::shared_ptr<fake_archive_writer::journal> journal = std::make_shared<fake_archive_writer::journal>();
    // A raw pointer because a started run releases the writer itself. The shared journal outlives
    // it and tells whether that happened.
    fake_archive_writer* writer = new fake_archive_writer(journal);

    ~backup_rig() {
        // Deletes the writer only if no run released it; a second delete would free it twice.
        if (!journal->released) delete writer;
        set_drive_letter_path_resolver(nullptr);
        // The marks, target, parameters and close flag live in a context outside the rig. A
        // discard keeps the operation mode, so that is set to 0 separately or it would carry over
        // into the next test.
        backup_discard(backup_context());
        da_set(api_backup_op_mode, 0);
    }
    void mark_partition(stddisk& d, size_t n, uint32_t mark) {
        // A partition mark goes to the holder selected last through api_id, so the id has to be
        // set first. With id 0 the mark is answered with error 7.
        da_set(api_id, partitions_of(d)[n]->holder_id());
        da_set(api_backup_part, mark);
    }
    void mark_disk(stddisk& d, uint32_t mark) {
        // The disk has to be selected first here too; with disk 0 selected the mark is answered
        // with error 3.
        da_set(api_cur_disk, d.number);
        da_set(api_backup_disk, mark);
    }
    uint64_t writer_value() const { return uint64_t(reinterpret_cast<uintptr_t>(writer)); }
    void target(holder* h) {
        g_target_id = h->holder_id();
        // The resolver and the id it returns must be in place before the path is set, because the
        // target reads back as a holder id and not as a path.
        set_drive_letter_path_resolver(resolve_target);
        da_set(api_backup_target, uint64_t(reinterpret_cast<uintptr_t>(L"T:\\")));
        // A failed ASSERT leaves only this function, not the test that called it.
        ASSERT_EQ(da_get(api_backup_target), h->holder_id());
    }
};

TEST(BackupRun, NoWriterOrAnUnregisteredOneCallsNothing) {
    backup_rig b;
    b.mark_disk(*b.first, 1);
    testsupport::hook_recorder hooks;
    da_set(api_backup_commit, 0);
    EXPECT_EQ(error(), 4u);
    // Takes the writer off the register while the object itself still exists. The run must refuse
    // it by its registration, with the same error 4 as for a value of 0.
    live_object_leave(b.writer);
    da_set(api_backup_commit, b.writer_value());
    EXPECT_EQ(error(), 4u);
    EXPECT_TRUE(b.journal->calls.empty());
    EXPECT_TRUE(hooks.calls().empty());
    // A refused run uses up nothing: the disk's mark is still there, so the query still answers 1.
    EXPECT_EQ(da_get(api_backup_commit), 1u);
}

TEST(BackupRun, TargetFirstThenItsDiskThenTheOthers) {
    backup_rig b;
    std::vector<holder*> one = partitions_of(*b.first);
    // The target is the third partition and is marked together with the first. That way the target
    // coming first cannot be mistaken for plain list order.
    b.target(one[2]);
    b.mark_partition(*b.first, 0, 1);
    b.mark_partition(*b.first, 2, 1);
    b.mark_disk(*b.second, 1);
    const char params[] = "level=3";
    da_set(api_backup_params, uint64_t(reinterpret_cast<uintptr_t>(params)));
    da_set(api_backup_close, 1);
    EXPECT_EQ(da_get(api_backup_commit), 1u);
    testsupport::hook_recorder hooks;
    da_set(api_backup_commit, b.writer_value());
    EXPECT_EQ(error(), 0u);
    // The first disk brings only its two marked partitions, while the mark on the second disk
    // brings all four of its own.
    EXPECT_EQ(b.journal->ops(),
              "set_parameters add_disk add_partition add_partition add_disk add_partition add_partition "
              "add_partition add_partition finish release");
    const auto& calls = b.journal->calls;
    EXPECT_EQ(calls[0].text, "level=3");
    EXPECT_EQ(calls[1].disk, b.first->number);
    EXPECT_TRUE(calls[1].is_target_disk);
    EXPECT_TRUE(calls[1].map.empty());  // the disk itself is not marked
    EXPECT_EQ(calls[2].record, holder_descriptor(one[2]));
    EXPECT_EQ(calls[3].record, holder_descriptor(one[0]));
    EXPECT_EQ(calls[4].disk, b.second->number);
    EXPECT_FALSE(calls[4].is_target_disk);
    // Disk mark 1 hands over the map made with false; mark 2, tested further down, the one made
    // with true.
    EXPECT_EQ(calls[4].map, used_sector_map(*b.second, false));
    // Compares addresses, not values: the writer has to watch the very flag of the operation
    // context to notice a cancel during the run.
    EXPECT_EQ(calls[4].cancel, &operation_context().cancel_flag);
    std::vector<holder*> two = partitions_of(*b.second);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(calls[5 + i].record, holder_descriptor(two[i])) << i;
        EXPECT_FALSE(calls[5 + i].is_target_disk);
    }
    // Code 84 comes once per partition, 81 for a marked disk and 79 for the close. The first disk
    // is added without a mark of its own and so gives no 81: 2 + 1 + 4 + 1 = 8 notices.
    EXPECT_EQ(notices(hooks), (std::vector<uint32_t>{84, 84, 81, 84, 84, 84, 84, 79}));
    EXPECT_EQ(hooks.calls_of("unmount").at(0).args, std::vector<uint32_t>{one[2]->holder_id()});
    // H0 comes after the close notice, before the writer finishes.
    std::vector<std::string> order;
    // Drops all other hook calls, so only the order of these two is compared.
    for (const auto& c : hooks.calls())
        if (c.hook == "backup_finish" || (c.hook == "operation_notice" && c.args[0] == 79))
            order.push_back(c.hook);
    EXPECT_EQ(order, (std::vector<std::string>{"operation_notice", "backup_finish"}));
    // Every mark handed over is cleared.
    EXPECT_EQ(da_get(api_backup_commit), 0u);
}

TEST(BackupRun, RecordsByteByByte) {
    backup_rig b;
    stddisk& d = *b.second;
    // The values set here differ from each other, so a field written to the wrong offset shows up
    // in the comparison.
    d.has_bios_number = true;
    d.bios_number = 0x81;
    d.set_interface(stddisk::iface_scsi, 2, 3, 4);
    // Two spaces stand between the last words, and the record is expected with one: 16 characters
    // become 15. The length passed leaves out the closing null.
    const char model[] = "Test Disk  Model";
    d.set_model(reinterpret_cast<const uint8_t*>(model), sizeof model - 1);
    holder* p = partitions_of(d)[1];
    b.mark_partition(d, 1, 2);
    b.mark_disk(d, 2);
    da_set(api_backup_commit, b.writer_value());
    ASSERT_EQ(error(), 0u);
    ASSERT_EQ(b.journal->ops(),
              "add_disk add_partition add_partition add_partition add_partition finish release");
    const auto& calls = b.journal->calls;

    // Starts as zeros, so the comparison also requires zeros in the gaps and in everything after
    // the model text, from byte 55 on.
    std::vector<uint8_t> disk(108, 0);
    put_le32(&disk[0], d.disk_num());
    put_le32(&disk[4], uint32_t(rig_sectors - 1));
    disk[8] = 63;
    disk[9] = 15;
    // With 63 sectors and last head 15 a cylinder has 16 * 63 = 1008 sectors; dividing the last
    // sector by that gives the last cylinder.
    put_le32(&disk[12], uint32_t((rig_sectors - 1) / (16 * 63)));
    put_le32(&disk[16], 512);
    disk[20] = 1;
    disk[21] = 0x81;
    put_le32(&disk[24], 1);
    put_le32(&disk[28], 2);
    put_le32(&disk[32], 3);
    put_le32(&disk[36], 4);
    std::memcpy(&disk[40], "Test Disk Model", 15);
    EXPECT_EQ(calls[0].info, disk);
    // Mark 2: every area outside the partitions.
    EXPECT_EQ(calls[0].map, used_sector_map(d, true));
    // Stops the test before the two index reads below if the map is too short.
    ASSERT_GE(calls[0].map.size(), 2u);
    EXPECT_EQ(calls[0].map[0], 0u);
    EXPECT_EQ(calls[0].map[1], 2048u);

    std::vector<uint8_t> part(32, 0);
    part[0] = 1;  // every sector
    part[1] = 1;  // in the primary table
    part[2] = 0;
    put_le32(&part[4], 0);
    part[8] = 0x83;
    // Eight letters of one byte fill bytes 9 to 16. The three numbers of four bytes start at 20
    // and end with the record at 31, and bytes 17 to 19 stay zero.
    for (uint32_t m = 0; m < 8; ++m) part[9 + m] = p->drive_letter(m);
    for (uint32_t m = 0; m < 3; ++m) put_le32(&part[20 + 4 * m], p->partition_number(m));
    // Call 0 is the disk, so the partition at index 1 is call 2.
    EXPECT_EQ(calls[2].info, part);
    EXPECT_EQ(le32(&calls[2].info[20]), 2u);
    // Letters and numbers of none are 0x7F and 65535.
    EXPECT_EQ(calls[1].info[9 + 1], 0x7F);
}

TEST(BackupRun, CancelAnswerLeavesNoErrorAndNoFinish) {
    backup_rig b;
    b.mark_disk(*b.first, 1);
    // The third value, true, makes this answer a cancel. It has a code and a text like a failure,
    // yet the run ends with error 0 and no report, and the writer is still released.
    b.writer->script("add_partition", {34, "Operation canceled by user", true});
    testsupport::hook_recorder hooks;
    da_set(api_backup_commit, b.writer_value());
    EXPECT_EQ(error(), 0u);
    EXPECT_EQ(b.journal->ops(), "add_disk add_partition release");
    EXPECT_TRUE(hooks.calls_of("error_report").empty());
    EXPECT_TRUE(hooks.calls_of("backup_finish").empty());
}

TEST(BackupRun, WriterFailureIsReportedAfterTheWriterWent) {
    struct {
        const char* op;
        // Only a failed add_disk is expected to report the disk's number; the other two report 0
        // in its place.
        bool names_disk;
    } const cases[] = {{"add_disk", true}, {"add_partition", false}, {"finish", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        // A fresh rig for each case, because a run uses up its writer.
        backup_rig b;
        b.mark_partition(*b.first, 1, 1);
        uint32_t id = partitions_of(*b.first)[1]->holder_id();
        b.writer->script(c.op, {9, "The archive is full"});
        testsupport::hook_recorder hooks;
        da_set(api_backup_commit, b.writer_value());
        // All three failures give the same error 21. The writer's own code, 9, is read through
        // api_resizer_error.
        EXPECT_EQ(error(), 21u);
        EXPECT_TRUE(b.journal->released);
        // The message stays readable although its writer is gone.
        EXPECT_EQ(da_get(api_resizer_error), 9u);
        EXPECT_STREQ(reinterpret_cast<const char*>(uintptr_t(da_get(api_resizer_error_text))),
                     "The archive is full");
        auto reports = hooks.calls_of("error_report");
        ASSERT_EQ(reports.size(), 1u);
        uint32_t disk = c.names_disk ? b.first->number : 0;
        uint32_t holder_id = std::string(c.op) == "add_partition" ? id : 0;
        // The holder's id is filled in only when add_partition failed. A failed finish therefore
        // reports 0 for both disk and holder.
        EXPECT_EQ(reports[0].args, (std::vector<uint32_t>{disk, holder_id, 80, 9, 0}));
        EXPECT_EQ(reports[0].text, "The archive is full");
        // After a failed add the run goes straight to the release, so finish is in the journal
        // only when it is the failing call itself.
        EXPECT_EQ(b.journal->ops().find("finish") != std::string::npos, std::string(c.op) == "finish");
    }
}

TEST(BackupRun, NoMarksOnlyFinishes) {
    backup_rig b;
    // The close alone, with nothing marked, is no error: the writer is still finished and
    // released, and 79 is the only notice.
    da_set(api_backup_close, 1);
    testsupport::hook_recorder hooks;
    da_set(api_backup_commit, b.writer_value());
    EXPECT_EQ(error(), 0u);
    EXPECT_EQ(b.journal->ops(), "finish release");
    EXPECT_EQ(notices(hooks), std::vector<uint32_t>{79});
}

TEST(BackupRun, MarkedVolumesAreLockedAndReleased) {
    backup_rig b;
    auto* handler = new sync_test::fake_handler;
    holder* p = partitions_of(*b.first)[0];
    p->attach_volume_handler(handler);
    // State 0 before and after the run would also hold if nothing had been locked. The
    // lock_progress check shows that the locking took place.
    ASSERT_EQ(p->volume_state(), 0u);
    b.mark_partition(*b.first, 0, 1);
    testsupport::hook_recorder hooks;
    da_set(api_backup_commit, b.writer_value());
    EXPECT_EQ(error(), 0u);
    EXPECT_EQ(hooks.calls_of("lock_progress").back().args, (std::vector<uint32_t>{0, 1, 1}));
    EXPECT_EQ(handler->state, 0u);
}

TEST(BackupSchedule, ListsDisksPartitionsAndTheClose) {
    backup_rig b;
    stddisk& d = *b.second;
    b.mark_disk(d, 1);
    b.mark_partition(d, 1, 2);
    // The 5 is chosen to be recognized again: the close flag's value comes back as the weight of
    // the last row.
    da_set(api_backup_close, 5);
    da_set(api_backup_op_mode, 1);
    EXPECT_EQ(da_get(api_backup_op_mode), 1u);
    std::vector<holder*> parts = partitions_of(d);
    std::vector<row> rows;
    for (PendingOperation* op = first_pending_operation(); op; op = op->next)
        rows.push_back({op->code, op->weight, op->value_a, op->value_b});
    // One disk, its four partitions and the close make six. The rows are indexed up to 5 below, so
    // a wrong count must stop the test here.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], (row{81, uint32_t(used_sector_count(d, false)), 1, 1}));
    // The partition keeps its own mark 2 although its disk has mark 1; the unmarked partition
    // before it shows 1. A partition weighs its full size, the disk row only its used sectors.
    EXPECT_EQ(rows[2], (row{84, parts[1]->size, 2, 2}));
    EXPECT_EQ(rows[1].code, 84u);
    EXPECT_EQ(rows[1].a, 1u);
    EXPECT_EQ(rows[5], (row{79, 5, 0, 0}));
    // da_get answers from the schedule, like the operation list.
    da_set(api_op_next, 0);
    EXPECT_EQ(da_get(api_op_code), 81u);
    // Value 0 went to the first row and each 1 moves one row on, so two steps reach row 2, the
    // partition with mark 2.
    da_set(api_op_next, 1);
    da_set(api_op_next, 1);
    EXPECT_EQ(da_get(api_begin), parts[1]->start);
    EXPECT_EQ(da_get(api_user_property), 2u);
    da_set(api_backup_op_mode, 0);
    EXPECT_EQ(da_get(api_op_len), 0u);
    EXPECT_EQ(da_get(api_backup_op_mode), 0u);
}

TEST(BackupCodes, DiscardKeepsSpeedAndMode) {
    backup_rig b;
    EXPECT_EQ(da_get(api_backup_commit), 0u);
    b.mark_partition(*b.first, 0, 1);
    EXPECT_EQ(da_get(api_backup_commit), 1u);
    b.mark_disk(*b.second, 2);
    b.target(partitions_of(*b.first)[1]);
    // Taken after the marks and the target, so the later comparison covers only the codes set from
    // here to the discard.
    const uint64_t recorded = da_get(api_history_len);
    const char params[] = "x";
    da_set(api_backup_params, uint64_t(reinterpret_cast<uintptr_t>(params)));
    EXPECT_STREQ(reinterpret_cast<const char*>(uintptr_t(da_get(api_backup_params))), "x");
    da_set(api_backup_close, 1);
    da_set(api_backup_speed, 4000000);
    da_set(api_backup_op_mode, 1);
    // None of the backup codes is recorded.
    da_set(api_backup_discard, 0);
    EXPECT_EQ(da_get(api_history_len), recorded);
    EXPECT_EQ(da_get(api_backup_commit), 0u);
    EXPECT_EQ(da_get(api_backup_target), 0u);
    EXPECT_EQ(da_get(api_backup_params), 0u);
    EXPECT_EQ(backup_context().close_flag, 0u);
    EXPECT_EQ(da_get(api_backup_speed), 4000000u);
    EXPECT_EQ(da_get(api_backup_op_mode), 1u);
    // Neither the discard nor the rig's destructor touches the speed, so the test itself takes it
    // off 4000000 before later tests run.
    da_set(api_backup_speed, 1);
    // Marks need their object.
    da_set(api_cur_disk, 0);
    da_set(api_backup_disk, 1);
    EXPECT_EQ(error(), 3u);
    da_set(api_id, 0);
    da_set(api_backup_part, 1);
    EXPECT_EQ(error(), 7u);
}

}  // namespace
