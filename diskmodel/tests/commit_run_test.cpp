// The commit: the replay in execute mode, where it stops, what it leaves
// written and how the model reads afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "diskmodel/api/api.h"
#include "diskmodel/linux/bios_map.h"
#include "diskmodel/api/command_history.h"
#include "diskmodel/api/commit_run.h"
#include "diskmodel/disks/computer.h"
#include "diskmodel/linux/device_discovery.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/disks/local_computer.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/api/pending_operations.h"
#include "diskmodel/tests/api_fixture.h"
#include "diskmodel/tests/local_fixture.h"
#include "diskmodel/tests/table_fixture.h"
#include "resizer/library/error.h"
#include "resizer/library/messages.h"
#include "resizer/testsupport/fake_disk_work.h"
#include "resizer/testsupport/fake_planning.h"
#include "resizer/testsupport/fake_processors.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/hook_recorder.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace commit_run_test {

namespace {

// The fixture of the API tests (MBR: 219 at 2048, 221 at 22528; EMBRs at
// 43008 with 223 and at 53248 with 225) on images that the model reaches
// through fault disks, so that each raw call is logged and can be failed.
struct fault_rig {
    testsupport::temp_dir dir;
    std::vector<std::string> images;
    std::vector<std::unique_ptr<testsupport::image_disk>> inner;
    std::vector<testsupport::fault_disk*> disks;

    explicit fault_rig(size_t count = 1) {
        for (size_t i = 0; i < count; ++i) {
            std::string image = dir.file("disk" + std::to_string(i) + ".img");
            testsupport::image_disk::create(image, api_test::fixture_sectors);
            EXPECT_TRUE(tables_test::sfdisk_apply(image, api_test::fixture));
            images.push_back(image);
        }
        bios_map_testing::reset();
        set_device_discovery(local_fixture::fault_setting(images, inner, disks));
        da_init();
        da_start(start_record);
    }
    ~fault_rig() {
        // The fault disks go with the computer, before the images they use.
        da_stop();
        operation_context().no_sync = 0;
    }

    // A copy of every image as it is now.
    void keep_copies() {
        for (const std::string& i : images)
            ASSERT_EQ(testsupport::run_command({"cp", "--sparse=always", i, i + ".copy"}).status, 0);
    }
    bool unchanged(size_t i) const {
        return testsupport::run_command({"cmp", images[i], images[i] + ".copy"}).status == 0;
    }
};

struct part {
    uint32_t start, size, type;
    friend bool operator==(const part&, const part&) = default;
};

void PrintTo(const part& p, std::ostream* os) {
    *os << "{" << p.start << "," << p.size << ",0x" << std::hex << p.type << "}";
}

// The partitions of the model's first disk, and whether each has been
// analysed.
std::vector<part> model_partitions(bool* all_analysed = nullptr) {
    std::vector<part> v;
    if (all_analysed) *all_analysed = true;
    stddisk* d = local_computer::instance()->first_disk;
    for (holder* h = d ? d->first_holder : nullptr; h; h = h->next) {
        if (!h->is_partition()) continue;
        v.push_back({h->start, h->size, h->partition_type()});
        PartitionRecord* r = holder_descriptor(h);
        if (all_analysed && (!r || !r->analysis)) *all_analysed = false;
    }
    return v;
}

// What sfdisk finds on the image, extended containers left out.
std::vector<part> disk_partitions(const std::string& image) {
    std::vector<part> v;
    for (const auto& p : tables_test::sfdisk_dump(image).parts)
        if (p.type != 0x05 && p.type != 0x0f && p.type != 0x85) v.push_back({p.start, p.size, p.type});
    return v;
}

// Selects a partition by identifier and records the command.
void on(uint32_t id, uint32_t code, uint64_t value = 0) {
    da_set(api_id, id);
    da_set(code, value);
}

size_t count_ops(const testsupport::fault_disk& d, uint32_t op) {
    size_t n = 0;
    for (const auto& c : d.log()) n += c.op == op;
    return n;
}

std::vector<uint32_t> args_of(const testsupport::hook_recorder& r, const std::string& hook) {
    std::vector<uint32_t> v;
    for (const auto& c : r.calls_of(hook)) v.insert(v.end(), c.args.begin(), c.args.end());
    return v;
}

// An empty history writes nothing; unless no_sync is set the end is
// announced once and every disk is asked to flush and re-read its tables.
TEST(Commit, EmptyHistory) {
    for (bool no_sync : {false, true}) {
        SCOPED_TRACE(no_sync);
        fault_rig rig(2);
        rig.keep_copies();
        da_set(api_no_sync, no_sync);
        testsupport::hook_recorder hooks;
        for (auto* d : rig.disks) d->clear_log();
        da_commit();
        EXPECT_EQ(da_get(api_error), 0u);
        EXPECT_TRUE(rig.unchanged(0));
        EXPECT_TRUE(rig.unchanged(1));
        EXPECT_EQ(args_of(hooks, "unmount"), std::vector<uint32_t>{0});
        EXPECT_EQ(hooks.calls_of("volumes_changed").size(), 1u);
        EXPECT_EQ(args_of(hooks, "operation_notice"),
                  no_sync ? std::vector<uint32_t>{} : std::vector<uint32_t>{232});
        for (auto* d : rig.disks) {
            EXPECT_EQ(count_ops(*d, disk_write), 0u);
            EXPECT_EQ(count_ops(*d, disk_flush), no_sync ? 0u : 1u);
            EXPECT_EQ(count_ops(*d, disk_sync), 0u) << "nothing written, nothing to sync";
        }
        bool analysed = false;
        EXPECT_EQ(model_partitions(&analysed).size(), 4u);
        EXPECT_TRUE(analysed);
        EXPECT_EQ(history_length(), 0u);
    }
}

// Everything undone back to the first mark: the commit changes nothing, and
// the undone records go.
TEST(Commit, UndoneToFirstMark) {
    fault_rig rig;
    rig.keep_copies();
    da_set(api_op_mark, 255);
    on(219, api_delete);
    da_set(api_op_mark, 255);
    on(221, api_delete);
    da_undo_redo(false, false, 1);
    EXPECT_EQ(model_partitions().size(), 4u);
    da_commit();
    EXPECT_EQ(da_get(api_error), 0u);
    EXPECT_TRUE(rig.unchanged(0));
    EXPECT_EQ(history_length(), 0u);
    EXPECT_EQ(history_redo_position(), nullptr);
}

// With a redo position only the active records run; every user-property
// record, replayed or dropped, is released through H7.
TEST(Commit, OnlyActiveRecordsRun) {
    fault_rig rig;
    on(225, api_delete);
    uint32_t active_property = uint32_t(da_set(api_user_property, 5));
    da_set(api_op_mark, 1);
    on(221, api_delete);
    uint32_t undone_property = uint32_t(da_set(api_user_property, 6));
    da_undo_redo(false, false, 0);
    testsupport::hook_recorder hooks;
    da_commit();
    EXPECT_EQ(disk_partitions(rig.images[0]),
              (std::vector<part>{{2048, 20480, 0x04}, {22528, 20480, 0x83}, {45056, 8192, 0x0b}}));
    EXPECT_TRUE(tables_test::sfdisk_clean(rig.images[0]));
    EXPECT_EQ(args_of(hooks, "user_property_release"),
              (std::vector<uint32_t>{active_property, undone_property}));
    EXPECT_EQ(history_length(), 0u);
    EXPECT_EQ(first_pending_operation(), nullptr);
    // The model reads as the disk does, and a rebuild starts from it.
    EXPECT_EQ(model_partitions(), disk_partitions(rig.images[0]));
    da_set(api_discard_redo, 1);
    EXPECT_EQ(model_partitions(), disk_partitions(rig.images[0]));
    // The context is reset and tmp is back to its default.
    EXPECT_EQ(da_get(api_holder), 0u);
    EXPECT_EQ(operation_context().tmp, operation_context().default_tmp);
    EXPECT_EQ(operation_context().execute, 0);
}

// The position of the last raw call of op in a disk's log, from the end
// (0: the last call); npos when there is none.
size_t from_end(const testsupport::fault_disk& d, uint32_t op) {
    const auto& log = d.log();
    for (size_t i = 0; i < log.size(); ++i)
        if (log[log.size() - 1 - i].op == op) return i;
    return std::string::npos;
}

// What a commit wrote is made durable once, after its last write and before
// the end is announced and the tables re-read; a disk nothing was written
// to is left alone.
TEST(Commit, WritesAreDurableBeforeTheEnd) {
    fault_rig rig(2);
    on(225, api_delete);
    for (auto* d : rig.disks) d->clear_log();
    testsupport::hook_recorder hooks;
    da_commit();
    EXPECT_EQ(da_get(api_error), 0u);
    const testsupport::fault_disk& written = *rig.disks[0];
    ASSERT_NE(from_end(written, disk_write), std::string::npos);
    EXPECT_LT(from_end(written, disk_sync), from_end(written, disk_write)) << "no sync after the last write";
    EXPECT_GT(from_end(written, disk_sync), from_end(written, disk_flush))
        << "the tables were re-read before the sync";
    EXPECT_EQ(count_ops(written, disk_sync), 1u);
    EXPECT_EQ(count_ops(*rig.disks[1], disk_sync), 0u);
    const std::vector<uint32_t> seen = args_of(hooks, "operation_notice");
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 232u);
}

// no_sync spares the re-read of the tables, not the sync; a sync that fails
// is the commit's error when the replay had none (the tables stay written).
TEST(Commit, FailedSyncIsAnErrorEvenWithoutTableReread) {
    fault_rig rig;
    da_set(api_no_sync, 1);
    on(225, api_delete);
    rig.disks[0]->clear_log();
    rig.disks[0]->fail(disk_sync, 0);
    da_commit();
    EXPECT_EQ(da_get(api_error), uint64_t(api_not_writable));
    EXPECT_LT(from_end(*rig.disks[0], disk_sync), from_end(*rig.disks[0], disk_write));
    EXPECT_EQ(count_ops(*rig.disks[0], disk_flush), 0u);
    EXPECT_EQ(disk_partitions(rig.images[0]).size(), 3u);
}

// A consistency mismatch is no reason to stop: the operation after it runs.
TEST(Commit, MismatchDoesNotStop) {
    fault_rig rig;
    da_set(api_id, 225);
    history_append(api_error, api_mismatch);
    da_set(api_delete, 0);
    da_commit();
    EXPECT_EQ(da_get(api_error), 0u);
    EXPECT_EQ(disk_partitions(rig.images[0]).size(), 3u);
}

// A call the model refused was answered when it was made: the commit that
// replays it after a successful delete answers no error.
TEST(Commit, ARefusedLastCallLeavesNoError) {
    fault_rig rig;
    on(225, api_delete);
    // A refused call enters no history: the record is put there directly.
    history_append(api_unknown, 0);
    da_commit();
    EXPECT_EQ(da_get(api_error), 0u);
    EXPECT_EQ(disk_partitions(rig.images[0]).size(), 3u);
    // The command code of the script's closing keyword means nothing to
    // da_set.
    da_set(api_commit, 0);
    EXPECT_EQ(da_get(api_error), uint64_t(api_unknown_code));
}

// A cancel pressed while an operation works stops the commit before the
// next one, and the request stays readable: the replay does not clear it as
// a front end's call would.
uint32_t notices = 0;
void cancel_on_first_notice(uint32_t code) {
    if (code != api_commit && notices++ == 0) operation_context().cancel_flag = 1;
}

TEST(Commit, CancelStopsBeforeTheNextOperation) {
    fault_rig rig;
    on(225, api_delete);
    on(221, api_delete);
    testsupport::hook_recorder hooks;
    notices = 0;
    operation_notice_hook_set(cancel_on_first_notice);
    da_commit();
    EXPECT_EQ(notices, 1u);
    EXPECT_EQ(da_get(api_cancel_flag), 1u);
    EXPECT_EQ(da_get(api_error), 0u);
    EXPECT_EQ(disk_partitions(rig.images[0]),
              (std::vector<part>{{2048, 20480, 0x04}, {22528, 20480, 0x83}, {45056, 8192, 0x0b}}));
    EXPECT_EQ(history_length(), 0u);
    // The analysis after the replay was not cut short by the request.
    bool analysed = false;
    EXPECT_EQ(model_partitions(&analysed), disk_partitions(rig.images[0]));
    EXPECT_TRUE(analysed);
    // A new front-end call clears it.
    da_set(api_tmp, 0);
    EXPECT_EQ(da_get(api_cancel_flag), 0u);
}

// A table write that fails stops the commit with error 8. What was written
// before stays; the disk is read again, so that the model shows what it
// holds instead of the plan it could not write.
TEST(Commit, FailedTableWriteStopsAndRereads) {
    fault_rig rig;
    on(225, api_delete);  // writes the EMBR at 43008
    on(219, api_delete);  // writes the MBR: fails
    on(221, api_delete);
    testsupport::hook_recorder hooks;
    rig.disks[0]->fail(disk_write, 0, testsupport::fault_disk::always);
    da_commit();
    EXPECT_EQ(da_get(api_error), uint64_t(api_engine_failed));
    std::vector<part> on_disk = disk_partitions(rig.images[0]);
    EXPECT_EQ(on_disk, (std::vector<part>{{2048, 20480, 0x06}, {22528, 20480, 0x83}, {45056, 8192, 0x0b}}));
    EXPECT_TRUE(tables_test::sfdisk_clean(rig.images[0]));
    bool analysed = false;
    EXPECT_EQ(model_partitions(&analysed), on_disk);
    EXPECT_TRUE(analysed);
    EXPECT_FALSE(disk_has_unwritten_table(*rig.disks[0]));
    EXPECT_EQ(history_length(), 0u);
    // The next rebuild starts from what was read.
    rig.disks[0]->clear_faults();
    da_set(api_discard_redo, 1);
    EXPECT_EQ(model_partitions(), on_disk);
}

// A user property that the front end refuses in execute mode stops the
// commit with 23.
TEST(Commit, RefusedUserPropertyStops) {
    fault_rig rig;
    da_set(api_id, 225);
    uint32_t property = uint32_t(da_set(api_user_property, 7));
    on(221, api_delete);
    testsupport::hook_recorder hooks;
    hooks.script("user_property_apply", {0});
    da_commit();
    EXPECT_EQ(da_get(api_error), uint64_t(api_property_refused));
    EXPECT_EQ(disk_partitions(rig.images[0]).size(), 4u);
    // The front end is asked about the property it registered.
    ASSERT_EQ(hooks.calls_of("user_property_apply").size(), 1u);
    EXPECT_EQ(hooks.calls_of("user_property_apply")[0].args.at(0), property);
    EXPECT_EQ(hooks.calls_of("user_property_release").size(), 1u);
}

// Scripted file systems of kinds 4 and 5 that plan any size from 1000
// sectors and whose formats write their first sectors.
struct engine_rig {
    resizer::testing::FakeProcessors fakes{1, 2, 3, 4, 5, 6, 7};
    resizer::testing::FakePlanning planning;
    resizer::testing::FakeDiskWork work{fakes};
    engine_rig() {
        planning.minimum = 1000;
        for (resizer::FileSystemKind kind : {4, 5}) {
            resizer::testing::ScriptPlanning(fakes, kind, planning);
            work.Format(kind);
        }
    }
};

// Three operations: a partition of kind 4 and one of kind 5 after the
// first partition, then the first partition deleted.
void plan_three_operations() {
    da_set(api_disk_num, 1);
    for (uint32_t kind : {4u, 5u}) {
        da_set(api_create, 0);
        da_set(api_primary, 1);
        da_set(api_fs, kind);
        da_set(api_size, 10000);
        da_set(api_flush, 0);
    }
    da_set(api_current, 1);
    da_set(api_delete, 0);
}

// A failing operation ends the commit: what went before stays written, what
// follows does not run; error 8 and the engine's message stay readable, the
// history is gone and the model is analysed again.
TEST(Commit, FailedOperationStopsTheRest) {
    api_test::rig rig({"start=2048,size=20480,type=6\n"});
    engine_rig engine;
    da_start(start_record);
    plan_three_operations();
    ASSERT_EQ(da_get(api_error), 0u);
    ASSERT_EQ(model_partitions().size(), 2u);
    engine.work.FailAfter(5, "Format", 1, resizer::msg::WriteError);
    da_commit();
    EXPECT_EQ(da_get(api_error), uint64_t(api_engine_failed));
    EXPECT_EQ(da_get(api_resizer_error), uint64_t(resizer::msg::WriteError.code));
    ASSERT_EQ(engine.work.runs.size(), 2u);
    EXPECT_EQ(engine.work.runs[0].outcome, "done");
    std::vector<part> on_disk = disk_partitions(rig.images[0]);
    ASSERT_EQ(on_disk.size(), 2u);
    EXPECT_EQ(on_disk[0].start, 2048u);
    EXPECT_EQ(on_disk[1].start, engine.work.runs[0].start);
    EXPECT_TRUE(tables_test::sfdisk_clean(rig.images[0]));
    EXPECT_EQ(history_length(), 0u);
    bool analysed = false;
    EXPECT_EQ(model_partitions(&analysed), on_disk);
    EXPECT_TRUE(analysed);
}

// A label that the commit cannot write is the commit's failure, with the
// engine's message and a report to the front end; the operations after it
// still run, as after any command that does not stop the commit.
TEST(Commit, AnUnwrittenLabelFailsTheCommit) {
    api_test::rig rig({"start=2048,size=20480,type=6\nstart=22528,size=20480,type=6\n"});
    resizer::testing::FakeProcessors fakes{resizer::kKindFAT16};
    fakes.On(resizer::kKindFAT16, "SetLabel",
             [](resizer::testing::FakeProcessor&) { throw resizer::Error(&resizer::msg::WriteError); });
    da_start(start_record);
    api_test::rig::select_partition(1);
    // The history owns the label it records.
    auto* label = new uint8_t[64]{'B', 'A', 'C', 'K', 'U', 'P'};
    da_set(api_label, reinterpret_cast<uintptr_t>(label));
    ASSERT_EQ(da_get(api_error), 0u);
    api_test::rig::select_partition(2);
    da_set(api_delete, 0);
    ASSERT_EQ(da_get(api_error), 0u);
    testsupport::hook_recorder hooks;
    da_commit();
    EXPECT_EQ(da_get(api_error), uint64_t(api_label_failed));
    EXPECT_EQ(da_get(api_resizer_error), uint64_t(resizer::msg::WriteError.code));
    EXPECT_EQ(hooks.calls_of("error_report").size(), 1u);
    ASSERT_EQ(disk_partitions(rig.images[0]).size(), 1u);
    EXPECT_EQ(disk_partitions(rig.images[0])[0].start, 2048u);
}

// The front end's cancel, pressed while an operation's engine run works
// (the run still succeeds), stops the commit before the next operation; the
// request stays set.
TEST(Commit, CancelDuringAnEngineRun) {
    api_test::rig rig({"start=2048,size=20480,type=6\n"});
    engine_rig engine;
    resizer::testing::FakeProcessors& fakes = engine.fakes;
    fakes.On(4, "Format", [](resizer::testing::FakeProcessor&) { operation_context().cancel_flag = 1; });
    da_start(start_record);
    plan_three_operations();
    ASSERT_EQ(da_get(api_error), 0u);
    fakes.Clear();
    da_commit();
    EXPECT_EQ(da_get(api_cancel_flag), 1u);
    EXPECT_EQ(da_get(api_error), 0u);
    size_t formats = 0;
    for (const auto& e : fakes.events) formats += e.op == "Format";
    EXPECT_EQ(formats, 1u);
    EXPECT_EQ(disk_partitions(rig.images[0]).size(), 2u);
    EXPECT_EQ(history_length(), 0u);
}

}  // namespace

}  // namespace commit_run_test
