// Commands on a whole disk: clearing, copying a disk or its boot code, and
// checking every partition, in the live model, in a replay and with their
// disk work.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "diskmodel/api/api.h"
#include "diskmodel/api/api_codes.h"
#include "diskmodel/api/command_history.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/holder_finders.h"
#include "base/little_endian.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/api/pending_operations.h"
#include "diskmodel/tables/table_sector.h"
#include "diskmodel/tests/disk_rig.h"
#include "diskmodel/tables/used_sectors.h"
#include "resizer/library/error.h"
#include "resizer/library/messages.h"
#include "resizer/testsupport/fake_processors.h"
#include "tools/testsupport/hook_recorder.h"

namespace disk_commands_test {

namespace {

using namespace disk_rig_test;
using resizer::testing::FakeProcessor;
using resizer::testing::FakeProcessors;

// The first argument of each recorded operation_notice, in call order. The tests compare the whole
// list with api codes, so a missing, extra or misplaced operation shows up.
std::vector<uint32_t> notices(const testsupport::hook_recorder& hooks) {
    std::vector<uint32_t> out;
    for (const auto& c : hooks.calls_of("operation_notice")) out.push_back(c.args[0]);
    return out;
}

// The codes in list order. The callers set api_op_mode to 1 before they walk the list, and set it
// back to 0 before they undo anything.
std::vector<uint32_t> pending_codes() {
    std::vector<uint32_t> out;
    for (PendingOperation* op = first_pending_operation(); op; op = op->next) out.push_back(op->code);
    return out;
}

// The table sectors of a disk as the backup and the copy see them.
std::vector<uint32_t> table_sectors(const stddisk& d) {
    // The map is a flat list of start and count pairs: {0, 1, 63, 2} gives the sectors 0, 63 and
    // 64.
    std::vector<uint32_t> map = used_sector_map(d, false);
    std::vector<uint32_t> out;
    for (size_t i = 0; i + 1 < map.size(); i += 2)
        for (uint32_t s = map[i]; s < map[i] + map[i + 1]; ++s) out.push_back(s);
    return out;
}

// Two layouts are cleared: one with primaries only, where the changed bytes are pinned down
// exactly, and one with logical partitions, where the changed sectors are.
TEST(ClearDisk, WithoutPassesOnlyTheTablesChange) {
    // Primaries only: the entries of sector 0 and nothing else.
    {
        rig r(
            {"label: dos\nlabel-id: 0x1234abcd\nstart=63,size=20097,type=6,bootable\nsize=20160,type=83\n"});
        std::string before = bytes_of(r.images[0], 0, rig_sectors);
        testsupport::hook_recorder hooks;
        rig::execute(api_clear_disk, 0);
        EXPECT_EQ(error(), 0u);
        EXPECT_TRUE(partitions(*rig::disk_object(1)).empty());
        EXPECT_EQ(notices(hooks), std::vector<uint32_t>{api_clear_disk});
        std::string after = bytes_of(r.images[0], 0, rig_sectors);
        for (size_t i = 0; i < after.size(); ++i)
            if (after[i] != before[i]) {
                // The four entries of 16 bytes fill bytes 446 to 509. The boot code and disk id
                // before them and the signature at 510 must come through unchanged.
                ASSERT_TRUE(i >= 446 && i < 510) << "byte " << i;
            }
        // The empty MBR's entries are all zero: none is marked active.
        tables_test::dump d = tables_test::sfdisk_dump(r.images[0]);
        EXPECT_EQ(d.label_id, "0x1234abcd");
        EXPECT_TRUE(d.parts.empty());
        EXPECT_EQ(after.substr(446, 64), std::string(64, '\0'));
    }
    // With logical partitions the extended tables go too; only table
    // sectors are written.
    rig r({four_partitions});
    // Collected before the clear, because the extended tables are gone from the model afterwards
    // and their sectors could no longer be listed.
    std::vector<uint32_t> tables = table_sectors(*rig::disk_object(1));
    std::string before = bytes_of(r.images[0], 0, rig_sectors);
    rig::execute(api_clear_disk, 0);
    EXPECT_EQ(error(), 0u);
    // What may remain is free space and the one table without a parent, the MBR. A partition or an
    // extended table left in the list fails here.
    for (holder* h = rig::disk_object(1)->first_holder; h; h = h->next)
        EXPECT_TRUE(h->is_free() || (h->is_table() && !h->parent)) << h->start;
    std::string after = bytes_of(r.images[0], 0, rig_sectors);
    // Compared sector by sector: a changed sector must be one that held a table before the clear,
    // so partition contents may not be touched.
    for (size_t i = 0; i < after.size(); i += 512)
        if (after.compare(i, 512, before, i, 512) != 0) {
            EXPECT_NE(std::find(tables.begin(), tables.end(), uint32_t(i / 512)), tables.end()) << i / 512;
        }
    EXPECT_TRUE(tables_test::sfdisk_dump(r.images[0]).parts.empty());
}

// The rig is built with fault disks here for their write log, not to make anything fail.
TEST(ClearDisk, PassesOverwriteEverySectorWithZerosLast) {
    for (uint32_t passes : {1u, 2u}) {
        SCOPED_TRACE(passes);
        rig r({four_partitions}, true);
        testsupport::hook_recorder hooks;
        pattern_log_disk& log = *r.faults[0];
        // Drops what was logged before the command, so that the counts below cover the clear
        // alone.
        log.writes.clear();
        rig::execute(api_clear_disk, passes);
        EXPECT_EQ(error(), 0u);
        EXPECT_EQ(bytes_of(r.images[0], 0, rig_sectors), std::string(rig_sectors * 512, '\0'));
        // Whole blocks of the wipe, pass by pass: 0xFF before 0x00.
        std::vector<uint8_t> blocks;
        // Writes of a single sector are left out, which keeps table writes from being counted as
        // part of the wipe.
        for (const auto& w : log.writes)
            if (w.count > 1) blocks.push_back(w.first_byte);
        // The wipe goes in blocks of 512 sectors, so one pass over the disk is rig_sectors / 512
        // writes, and two passes are twice that.
        const size_t per_pass = rig_sectors / 512;
        ASSERT_EQ(blocks.size(), per_pass * passes);
        EXPECT_EQ(std::count(blocks.begin(), blocks.end(), 0x00), ptrdiff_t(per_pass));
        // Sorted when read backwards means the bytes never rise in write order. FF FF 00 00
        // passes, while FF 00 FF 00, with the passes mixed, fails. Together with the count above,
        // exactly the last pass writes zeros.
        EXPECT_TRUE(std::is_sorted(blocks.rbegin(), blocks.rend()));
        auto reports = hooks.calls_of("progress");
        ASSERT_FALSE(reports.empty());
        // The arguments are the amount done and the total, in units of two sectors. The total is
        // rig_sectors / 2 for one pass and for two, so it does not grow with the number of passes.
        EXPECT_EQ(reports.front().args, (std::vector<uint32_t>{0, rig_sectors / 2}));
        EXPECT_EQ(reports.back().args, (std::vector<uint32_t>{rig_sectors / 2, rig_sectors / 2}));
    }
}

TEST(ClearDisk, RefusesPassesOnADiskBeyondReach) {
    rig r({four_partitions});
    stddisk* d = rig::disk_object(1);
    // Set straight in the model; the image behind it stays an ordinary one, so its bytes can be
    // compared below.
    d->size_beyond_reach = true;
    std::string before = bytes_of(r.images[0], 0, rig_sectors);
    // In every mode, so that no plan holds it.
    da_set(api_clear_disk, 1);
    EXPECT_EQ(error(), 24u);
    EXPECT_EQ(partitions(*d).size(), 4u);
    // The same refusal when the command is executed rather than only made in the model: the error
    // is again 24 and the image keeps every byte.
    rig::execute(api_clear_disk, 2);
    EXPECT_EQ(error(), 24u);
    EXPECT_EQ(bytes_of(r.images[0], 0, rig_sectors), before);
    // Without passes only the table is written: allowed.
    da_set(api_clear_disk, 0);
    EXPECT_EQ(error(), 0u);
    EXPECT_TRUE(partitions(*d).empty());
}

TEST(ClearDisk, FailedTableWriteFailsTheOperation) {
    rig r({four_partitions}, true);
    // Sector 0 holds the partition table, and the fault is permanent, so repeating the write
    // cannot get past it.
    r.faults[0]->fail(disk_write, 0, testsupport::fault_disk::always);
    rig::execute(api_clear_disk, 1);
    EXPECT_EQ(error(), 8u);
    // Nothing was wiped after the table could not be written.
    for (const auto& w : r.faults[0]->writes) EXPECT_EQ(w.count, 1u);
}

// Follows one clear through three stages: the change in the model alone, the operation a replay
// queues for it, and the undo.
TEST(ClearDisk, LiveChangeAndReplay) {
    rig r({four_partitions});
    stddisk* d = rig::disk_object(1);
    std::string before = bytes_of(r.images[0], 0, rig_sectors);
    // Marks the state that the undo at the end returns to, so it has to come before the clear.
    da_set(api_op_mark, 1);
    da_set(api_clear_disk, 2);
    EXPECT_EQ(error(), 0u);
    EXPECT_TRUE(partitions(*d).empty());
    // The partitions are gone from the model, but nothing has been written to the image yet.
    EXPECT_EQ(bytes_of(r.images[0], 0, rig_sectors), before);
    da_set(api_op_mode, 1);
    ASSERT_EQ(pending_codes(), std::vector<uint32_t>{api_clear_disk});
    PendingOperation* op = first_pending_operation();
    EXPECT_EQ(op->parameter, 2u);
    ASSERT_TRUE(op->first && op->second);
    EXPECT_EQ(op->first->copy.disk, d);
    // Two passes over the disk plus one sector for the table. The weight is the bytes times
    // 1000000 over the disk's speed, capped at 0xFFFFFFFF: at a speed of 1000000 it would be the
    // plain byte count. The sum is done in 64 bits because the product outgrows 32.
    uint64_t sectors = 2ull * rig_sectors + 1;
    EXPECT_EQ(op->weight, uint32_t(std::min<uint64_t>(sectors * 512 * 1000000 / d->speed, 0xFFFFFFFFu)));
    da_set(api_op_mode, 0);
    // The undo brings the partitions back.
    da_undo_redo(false, false, 0);
    EXPECT_EQ(partitions(*d).size(), 4u);
}

// A disk laid out like the source on a disk of another pattern.
struct copy_rig : rig {
    // Disk 2 is left as the current disk, since the copy commands write to the current disk and
    // take the number of the source as their value.
    explicit copy_rig(bool faulty = false)
        : rig({four_partitions, "label: dos\nlabel-id: 0x0badcafe\nstart=2048,size=4096,type=83\n"}, faulty) {
        source = rig::disk_object(1);
        target = rig::disk_object(2);
        rig::disk(2);
    }
    // Both point into the running model. After da_stop and da_start they have to be looked up
    // again, as the boot code test below does.
    stddisk* source = nullptr;
    stddisk* target = nullptr;
};

TEST(CopyDisk, TablesAndPartitionsLandAtTheSamePlaces) {
    copy_rig r;
    testsupport::hook_recorder hooks;
    rig::execute(api_copy_disk, r.source->number);
    ASSERT_EQ(error(), 0u);
    // Each of the four partitions is cloned as an operation of its own, and the notice for the
    // whole disk comes last.
    EXPECT_EQ(notices(hooks),
              (std::vector<uint32_t>{api_clone, api_clone, api_clone, api_clone, api_copy_disk}));
    tables_test::dump src = tables_test::sfdisk_dump(r.images[0]);
    tables_test::dump dst = tables_test::sfdisk_dump(r.images[1]);
    EXPECT_EQ(dst, src);
    EXPECT_TRUE(tables_test::sfdisk_clean(r.images[1]));
    // Type 5 is the extended partition, a container that also spans the gaps between its logical
    // partitions. Its contents are not compared as a whole; the tables inside it are checked one
    // by one below.
    for (const auto& p : src.parts)
        if (p.type != 5) {
            EXPECT_TRUE(bytes_of(r.images[0], p.start, p.size) == bytes_of(r.images[1], p.start, p.size))
                << "partition " << p.number;
        }
    for (uint32_t s : table_sectors(*r.source))
        EXPECT_EQ(tables_test::read_sector(r.images[1], s), tables_test::read_sector(r.images[0], s)) << s;
    // The model: the same starts, each copy with its own analysis on the
    // target.
    EXPECT_EQ(partitions(*r.target), partitions(*r.source));
    for (holder* q = r.target->first_holder; q; q = q->next) {
        if (!q->is_partition()) continue;
        PartitionRecord* rec = holder_descriptor(q);
        ASSERT_TRUE(rec && rec->analysis);
        // The analysis must name the target as its drive. One still shared with the source would
        // name the source disk here.
        EXPECT_EQ(rec->analysis->descriptor.drive, r.target);
        EXPECT_EQ(rec->descriptor.drive, r.target);
    }
    EXPECT_EQ(r.target->nt_serial(), r.source->nt_serial());
}

// Until the copy is carried out the target's data is not there to analyse, so the model lets both
// partitions refer to one analysis. The executed copy in the test before ends with separate ones.
TEST(CopyDisk, LiveCopySharesTheSourceAnalysisAndQueues) {
    copy_rig r;
    std::string before = bytes_of(r.images[1], 0, rig_sectors);
    da_set(api_op_mark, 1);
    da_set(api_copy_disk, r.source->number);
    ASSERT_EQ(error(), 0u);
    EXPECT_EQ(partitions(*r.target), partitions(*r.source));
    for (holder* p = r.source->first_holder; p; p = p->next) {
        if (!p->is_partition()) continue;
        holder* q = r.target->first_holder;
        while (q && !(q->is_partition() && q->start == p->start)) q = q->next;
        ASSERT_TRUE(q);
        // Compares pointers, so it has to be the same object and not merely an equal one.
        EXPECT_EQ(holder_descriptor(q)->analysis, holder_descriptor(p)->analysis);
    }
    EXPECT_EQ(bytes_of(r.images[1], 0, rig_sectors), before);
    // A clear of the copy and rebuilds free every analysis once (ASan).
    da_set(api_clear_disk, 0);
    da_set(api_op_mode, 1);
    // The clear is queued after the copy and does not cancel it: both stay in the list in the
    // order they were given.
    EXPECT_EQ(pending_codes(), (std::vector<uint32_t>{api_clone, api_clone, api_clone, api_clone,
                                                      api_copy_disk, api_clear_disk}));
    da_set(api_op_mode, 0);
    // A single undo goes back over the clear and the copy together, because the mark was set
    // before both. The target has its own partition at 2048 again.
    da_undo_redo(false, false, 0);
    EXPECT_EQ(partitions(*r.target), (std::vector<std::pair<uint32_t, uint32_t>>{{2048, 4096}}));
}

// The copy of a GUID-partitioned disk is one in the model at once; an undo
// of the copy gives the target back as it was, writable.
TEST(CopyDisk, CopyOfAGptDiskIsOneUntilUndone) {
    rig r({"label: gpt\nstart=2048,size=20480,type=0FC63DAF-8483-4772-8E79-3D69D8477DE4\n",
           "label: dos\nstart=2048,size=4096,type=83\n"});
    stddisk* source = rig::disk_object(1);
    stddisk* target = rig::disk_object(2);
    // Without this the checks on the target below would say nothing about copying a
    // GUID-partitioned disk.
    ASSERT_TRUE(source->gpt);
    rig::disk(2);
    da_set(api_op_mark, 1);
    da_set(api_copy_disk, source->number);
    ASSERT_EQ(error(), 0u);
    EXPECT_TRUE(target->gpt);
    // Answers for the current disk, which is the target. It turns read-only with the copy in the
    // model, before anything is written.
    EXPECT_EQ(da_get(api_disk_is_read_write), 0u);
    da_set(api_clear_disk, 0);
    EXPECT_EQ(error(), uint32_t(api_not_writable));
    da_undo_redo(false, false, 0);
    EXPECT_FALSE(target->gpt);
    EXPECT_TRUE(target->writable);
    EXPECT_EQ(partitions(*target), (std::vector<std::pair<uint32_t, uint32_t>>{{2048, 4096}}));
}

// Both copy commands must turn down the same bad sources, and the target must come through with
// its partition in place.
TEST(CopyDisk, RefusedSources) {
    copy_rig r;
    struct {
        const char* what;
        uint32_t source;
        uint32_t error;
    } const cases[] = {
        {"itself", r.target->number, 11},
        {"no such disk", 999, 11},
        {"none", 0, 11},
    };
    for (const auto& c : cases) {
        da_set(api_copy_disk, c.source);
        EXPECT_EQ(error(), c.error) << c.what;
        da_set(api_copy_mbr, c.source);
        EXPECT_EQ(error(), c.error) << c.what;
    }
    EXPECT_EQ(partitions(*r.target), (std::vector<std::pair<uint32_t, uint32_t>>{{2048, 4096}}));
    // The source is a valid one this time, so the missing current disk is the only reason left to
    // refuse, and it has its own error, 3 instead of 11.
    da_set(api_cur_disk, 0);
    da_set(api_copy_disk, r.source->number);
    EXPECT_EQ(error(), 3u);
}

TEST(CopyDisk, SourceLargerThanTheTargetIsRefused) {
    rig r({"", four_partitions}, false);
    // The first disk is the small one: give it a shorter last sector.
    stddisk* small = rig::disk_object(1);
    stddisk* large = rig::disk_object(2);
    // Shortens the disk in the model only. The disk with the partitions now ends beyond it, which
    // is enough for the refusal.
    small->last_sector = 40000;
    rig::disk(1);
    da_set(api_copy_disk, large->number);
    EXPECT_EQ(error(), 11u);
}

// A failed transfer ends the copy: the target is left with an empty table,
// the failure reported with the engine's text.
TEST(CopyDisk, FailedTransferLeavesAnEmptyTarget) {
    struct {
        const char* what;
        bool on_source;
        uint32_t op;
        bool table;  // a table sector, else a sector of the second partition
        const resizer::EngineMessage* message;
        bool names_holder;
    } const cases[] = {
        {"table read", true, disk_read, true, &resizer::msg::ReadError, false},
        {"table write", false, disk_write, true, &resizer::msg::WriteError, false},
        {"partition write", false, disk_write, false, &resizer::msg::WriteError, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        copy_rig r(true);
        std::vector<uint32_t> tables = table_sectors(*r.source);
        // Either the last table sector in the source's map or 22528 + 100 = 22628, which lies 100
        // sectors inside the second partition, so the first one has been copied by then.
        uint32_t sector = c.table ? tables.back() : 22528 + 100;
        r.faults[c.on_source ? 0 : 1]->fail(c.op, sector, testsupport::fault_disk::always);
        // Looked up by its start before the copy runs. Only the fault inside a partition is
        // reported with a holder id; the table faults carry 0.
        uint32_t second = 0;
        for (holder* p = r.source->first_holder; p; p = p->next)
            if (p->is_partition() && p->start == 22528) second = p->holder_id();
        testsupport::hook_recorder hooks;
        rig::execute(api_copy_disk, r.source->number);
        EXPECT_EQ(error(), 8u);
        EXPECT_EQ(da_get(api_resizer_error), c.message->code);
        auto reports = hooks.calls_of("error_report");
        ASSERT_EQ(reports.size(), 1u);
        // The report names the source disk even where the target's write failed.
        EXPECT_EQ(reports[0].args, (std::vector<uint32_t>{r.source->number, c.names_holder ? second : 0u,
                                                          api_copy_disk, c.message->code, 0}));
        EXPECT_EQ(reports[0].text, c.message->text);
        EXPECT_TRUE(partitions(*r.target).empty());
        r.faults[1]->clear_faults();
        // An empty table: no entry, not even an active empty one.
        EXPECT_TRUE(tables_test::sfdisk_dump(r.images[1]).parts.empty());
    }
}

TEST(CopyDisk, CancelLeavesAnEmptyTargetAndNoError) {
    copy_rig r(true);
    // Raises the cancel flag when the target reaches sector 22528 + 100 = 22628, in the middle of
    // the second partition.
    r.faults[1]->cancel_at_sector(&operation_context().cancel_flag, 22528 + 100);
    testsupport::hook_recorder hooks;
    rig::execute(api_copy_disk, r.source->number);
    EXPECT_EQ(error(), 0u);
    EXPECT_TRUE(hooks.calls_of("error_report").empty());
    EXPECT_TRUE(partitions(*r.target).empty());
    // The copy stopped in the second partition: the third was not copied.
    EXPECT_EQ(notices(hooks), (std::vector<uint32_t>{api_clone, api_clone}));
    EXPECT_TRUE(tables_test::sfdisk_dump(r.images[1]).parts.empty());
}

// Run once with a plain source and once with a boot manager record in the source's sector 0, which
// shortens the part that is copied.
TEST(CopyMbr, BootCodeOverTheTargetsSectorZero) {
    for (bool extension : {false, true}) {
        SCOPED_TRACE(extension);
        copy_rig r;
        if (extension) {
            // The source's boot manager record, written before the model
            // reads the disk again.
            da_stop();
            std::vector<uint8_t> s = tables_test::read_sector(r.images[0], 0);
            boot_pointer_record pointer;
            write_extension_record(s.data(), {0, 0, 0, 0}, pointer);
            tables_test::write_sector(r.images[0], 0, s);
            da_start(start_record);
            da_set(api_tmp, 0);
            r.source = rig::disk_object(1);
            // The restart built the model anew, so the pointers the rig took at its start are
            // stale, and the current disk has to be chosen again.
            r.target = rig::disk_object(2);
            rig::disk(2);
            ASSERT_TRUE(r.source->is_mbr_ext());
        }
        std::vector<uint8_t> src = tables_test::read_sector(r.images[0], 0);
        std::vector<uint8_t> dst = tables_test::read_sector(r.images[1], 0);
        testsupport::hook_recorder hooks;
        rig::execute(api_copy_mbr, r.source->number);
        EXPECT_EQ(error(), 0u);
        EXPECT_EQ(notices(hooks), std::vector<uint32_t>{api_copy_mbr});
        std::vector<uint8_t> out = tables_test::read_sector(r.images[1], 0);
        // Up to the partition entries at 446 normally, but only up to 426 with the record, so
        // bytes 426 to 445 of the target then stay its own.
        size_t code = extension ? 426 : 446;
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + code, src.begin()));
        EXPECT_TRUE(std::equal(out.begin() + code, out.end(), dst.begin() + code));
        // The serial lies at 0x1B8 = 440. A copy of 446 bytes brings the source's serial along,
        // one of 426 bytes leaves the target's. In both cases the model must agree with the sector
        // on disk.
        EXPECT_EQ(r.target->nt_serial(), le32(out.data() + 0x1B8));
        // The target's partitions stay.
        EXPECT_EQ(partitions(*r.target), (std::vector<std::pair<uint32_t, uint32_t>>{{2048, 4096}}));
    }
}

TEST(CopyMbr, ReadFailureIsReported) {
    copy_rig r(true);
    r.faults[0]->fail(disk_read, 0, testsupport::fault_disk::always);
    std::vector<uint8_t> dst = tables_test::read_sector(r.images[1], 0);
    testsupport::hook_recorder hooks;
    rig::execute(api_copy_mbr, r.source->number);
    EXPECT_EQ(error(), 8u);
    auto reports = hooks.calls_of("error_report");
    ASSERT_EQ(reports.size(), 1u);
    // The second argument, the holder id, is 0 because no partition is involved.
    EXPECT_EQ(reports[0].args,
              (std::vector<uint32_t>{r.source->number, 0, api_copy_mbr, resizer::msg::ReadError.code, 0}));
    EXPECT_EQ(reports[0].text, "Read error");
    // The source is read before anything is written, so a failed read leaves the target's sector 0
    // as it was.
    EXPECT_EQ(tables_test::read_sector(r.images[1], 0), dst);
}

TEST(CopyMbr, QueuedInAReplay) {
    copy_rig r;
    da_set(api_copy_mbr, r.source->number);
    EXPECT_EQ(error(), 0u);
    da_set(api_op_mode, 1);
    ASSERT_EQ(pending_codes(), std::vector<uint32_t>{api_copy_mbr});
    PendingOperation* op = first_pending_operation();
    ASSERT_TRUE(op->first && op->second);
    // For a copy the first holder belongs to the source and the second to the target; swapped, the
    // replay would describe a copy the wrong way round.
    EXPECT_EQ(op->first->copy.disk, r.source);
    EXPECT_EQ(op->second->copy.disk, r.target);
    EXPECT_TRUE(op->second->copy.is_table() || op->second->copy.start == 0);
}

// Three FAT16 partitions whose checks a scripted processor runs: the model
// is started again once the processor stands in for the real one.
struct check_rig {
    // The sizes follow on from the first start, so the partitions begin at 2048, 10240 and 18432.
    // The failure test below picks the second one by its start.
    check_rig() : r({"label: dos\nstart=2048,size=8192,type=6\nsize=8192,type=6\nsize=8192,type=6\n"}) {
        fakes = std::make_unique<FakeProcessors>(
            std::initializer_list<resizer::FileSystemKind>{resizer::kKindFAT16});
        da_stop();
        da_start(start_record);
        da_set(api_tmp, 0);
        rig::disk(1);
    }
    rig r;
    std::unique_ptr<FakeProcessors> fakes;
    // The ids in disk order. It also makes disk 1 current again, so that an api_disk_check set
    // afterwards acts on this disk.
    std::vector<uint32_t> ids() const {
        std::vector<uint32_t> out;
        for (holder* h = rig::disk_object(1)->first_holder; h; h = h->next)
            if (h->is_partition()) out.push_back(h->holder_id());
        rig::disk(1);
        return out;
    }
};

// Counts over all the fake processors together; the tests call Clear first to drop the events from
// the start of the model.
size_t count_of(const FakeProcessors& f, const std::string& op) {
    return size_t(std::count_if(f.events.begin(), f.events.end(), [&](const auto& e) { return e.op == op; }));
}

TEST(DiskCheck, ChecksEachPartitionOnce) {
    check_rig k;
    rig::disk(1);
    std::vector<uint32_t> ids = k.ids();
    ASSERT_EQ(ids.size(), 3u);
    // Reads 0 while there are partitions not yet checked, and 1 once all three have passed, as
    // seen further down.
    EXPECT_EQ(da_get(api_disk_check), 0u);
    testsupport::hook_recorder hooks;
    k.fakes->Clear();
    const uint64_t recorded = da_get(api_history_len);
    EXPECT_EQ(da_set(api_disk_check, 0), 1u);
    EXPECT_EQ(error(), 0u);
    EXPECT_EQ(count_of(*k.fakes, "Check"), 3u);
    std::vector<std::vector<uint32_t>> reports;
    for (const auto& c : hooks.calls_of("phase_progress")) reports.push_back(c.args);
    // Each report carries the holder id, a 0, the number already done and the total. It is sent
    // before the partition's check, so the first says 0 of 3, and a closing one without a holder
    // says 3 of 3.
    EXPECT_EQ(reports, (std::vector<std::vector<uint32_t>>{
                           {ids[0], 0, 0, 3}, {ids[1], 0, 1, 3}, {ids[2], 0, 2, 3}, {0, 0, 3, 3}}));
    EXPECT_EQ(da_get(api_disk_check), 1u);
    // A second call has nothing to check and reports no progress.
    hooks.clear();
    k.fakes->Clear();
    // The results of the first run are kept, so the call succeeds at once without running a check.
    EXPECT_EQ(da_set(api_disk_check, 0), 1u);
    EXPECT_TRUE(hooks.calls_of("phase_progress").empty());
    EXPECT_EQ(count_of(*k.fakes, "Check"), 0u);
    // Not recorded.
    EXPECT_EQ(da_get(api_history_len), recorded);
    da_set(api_cur_disk, 0);
    da_set(api_disk_check, 0);
    EXPECT_EQ(error(), 3u);
}

TEST(DiskCheck, FailureIsReportedAndTheOthersStillRun) {
    check_rig k;
    k.fakes->On(resizer::kKindFAT16, "Check", [](FakeProcessor& p) {
        // 2048 + 8192 = 10240 is the start of the second partition; the first and third pass.
        if (p.start == 10240) throw resizer::Error(&resizer::msg::FatCorrupted);
    });
    std::vector<uint32_t> ids = k.ids();
    testsupport::hook_recorder hooks;
    k.fakes->Clear();
    // The failure shows in the return value and in the report. error() stays 0, because the
    // command itself was accepted and ran to its end.
    EXPECT_EQ(da_set(api_disk_check, 0), 0u);
    EXPECT_EQ(error(), 0u);
    EXPECT_EQ(count_of(*k.fakes, "Check"), 3u);
    auto errors = hooks.calls_of("error_report");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].args, (std::vector<uint32_t>{0, ids[1], 17, resizer::msg::FatCorrupted.code, 1}));
}

TEST(DiskCheck, CancelStopsAfterThePartitionBeingChecked) {
    check_rig k;
    // The flag is raised from inside the first check. That check still finishes, the other two
    // never start, and the return value of 0 tells that not everything was checked.
    k.fakes->On(resizer::kKindFAT16, "Check", [](FakeProcessor&) { operation_context().cancel_flag = 1; });
    k.fakes->Clear();
    EXPECT_EQ(da_set(api_disk_check, 0), 0u);
    EXPECT_EQ(count_of(*k.fakes, "Check"), 1u);
    EXPECT_EQ(error(), 0u);
}

}  // namespace

}  // namespace disk_commands_test
