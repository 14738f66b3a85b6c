// The partition commands as the commit runs them: each announces itself,
// then writes; failures stop with their errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "diskmodel/api/api.h"
#include "diskmodel/api/api_codes.h"
#include "diskmodel/linux/bios_map.h"
#include "diskmodel/linux/device_discovery.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/holder_finders.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/disks/local_computer.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/tables/table_holder.h"
#include "diskmodel/tests/api_fixture.h"
#include "diskmodel/tests/sync_fixture.h"
#include "diskmodel/tests/table_fixture.h"
#include "resizer/library/error.h"
#include "resizer/testsupport/fake_processors.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/hook_recorder.h"
#include "tools/testsupport/image_disk.h"

namespace partition_execute_test {

namespace {

using testsupport::hook_recorder;

uint32_t get(uint32_t code) { return uint32_t(da_get(code)); }

// A fault disk that also keeps the first byte of every run it writes.
struct pattern_disk : testsupport::fault_disk {
    using fault_disk::fault_disk;
    // Holds one entry for each write call, in call order, so it can be compared with the writes in
    // the log.
    std::vector<uint8_t> first_bytes;
    bool io(uint32_t op, uint32_t lba, void* buffer, uint32_t count, uint32_t& done) override {
        // Taken before the call is passed on, so a write that the fault disk then fails leaves its
        // byte here too.
        if (op == disk_write) first_bytes.push_back(*static_cast<uint8_t*>(buffer));
        return fault_disk::io(op, lba, buffer, count, done);
    }
};

// A volume handler that also logs its lock attempts.
struct logging_handler : sync_test::fake_handler {
    logging_handler() = default;
    logging_handler(logging_handler& source) : fake_handler(source) {}
    // Without this override a copy would be a plain fake_handler and its lock attempts would go
    // unlogged.
    vol_handler* clone() override { return new logging_handler(*this); }
    bool try_lock() override {
        // Logged before the base class answers, so a refused lock counts as an attempt as well.
        shared->log.push_back("lock");
        return fake_handler::try_lock();
    }
};

// The 64 MiB fixture on a fault disk of the local computer; p1 (type
// 06) is analysed by the scripted FAT16 processor.
struct execute_rig {
    // As the first member it is destroyed last: the directory with the image outlives the image
    // disks in inner.
    testsupport::temp_dir dir;
    std::string image;
    std::vector<std::unique_ptr<testsupport::image_disk>> inner;
    pattern_disk* disk = nullptr;
    std::optional<resizer::testing::FakeProcessors> fakes;

    // The image gets its partition table before discovery can open it, and the discovery is in
    // place before da_init.
    execute_rig() {
        image = dir.file("disk0.img");
        testsupport::image_disk::create(image, api_test::fixture_sectors);
        EXPECT_TRUE(tables_test::sfdisk_apply(image, api_test::fixture));
        bios_map_testing::reset();
        device_discovery s;
        s.disks = {image};
        s.open_disk = [this](const std::string& path) -> stddisk* {
            auto in = testsupport::image_disk::open(path);
            if (!in) return nullptr;
            disk = new pattern_disk(*in);
            // Moving the pointer leaves the image_disk at its address, so what the pattern disk
            // was built on stays alive as long as the rig.
            inner.push_back(std::move(in));
            disk->present = true;
            disk_list_push_back(*local_computer::instance(), disk);
            return disk;
        };
        set_device_discovery(s);
        da_init();
        fakes.emplace(std::initializer_list<resizer::FileSystemKind>{resizer::kKindFAT16});
        da_start(0x100);
        da_set(api_tmp, 0);
    }
    // The body runs before the members go, so the context is reset and the model stopped while the
    // image disks still exist.
    ~execute_rig() {
        context_reset(false, 0, true);
        da_stop();
    }

    // Selects the partition with this mode-0 number, then runs as the
    // commit does; answers its identifier.
    uint32_t execute(uint32_t number) {
        uint32_t id = select(number);
        context_reset(true, 0, true);
        // The log is emptied after the selection and the reset, so what a test finds there comes
        // from the command alone.
        disk->clear_log();
        disk->first_bytes.clear();
        return id;
    }
    static uint32_t select(uint32_t number) {
        api_test::rig::select_partition(number);
        return get(api_id);
    }
    size_t writes() const {
        return size_t(std::count_if(disk->log().begin(), disk->log().end(),
                                    [](const auto& call) { return call.op == disk_write; }));
    }
};

// The writes made before the announcement.
execute_rig* noticed_rig = nullptr;
std::vector<std::pair<uint32_t, size_t>> notices;
// A count of 0 shows that the command had written nothing when it announced itself. noticed_rig
// must point to a living rig whenever this is installed.
void on_notice(uint32_t code) { notices.push_back({code, noticed_rig->writes()}); }

TEST(PartitionExecute, EachCommandAnnouncesItselfThenWrites) {
    struct row {
        const char* name;
        uint32_t number, code, value;
        // Differs from number in the lba_flag row: the command is given to partition 2, but the
        // table it writes also carries partition 1, whose 06 becomes 04 because its 20,480 sectors
        // are below 65,536.
        uint32_t part;  // sfdisk's number of the partition to look at, 0 none
        uint32_t type;  // its type afterwards
        bool bootable;
        // The letter and user_property rows expect an announcement but no write.
        bool writes;
    } const rows[] = {
        {"active", 2, api_active, 0, 2, 0x83, true, true},
        // 06 below 65,536 sectors is 04; hidden by type it is written 14.
        {"hidden", 1, api_hidden, 1, 1, 0x14, true, true},
        {"type", 2, api_type, 0x07, 2, 0x07, false, true},
        {"lba_flag", 2, api_lba_flag, 1, 1, 0x04, true, true},
        {"letter", 2, api_letter, 'G', 2, 0x83, false, false},
        {"user_property", 2, api_user_property, 5, 2, 0x83, false, false},
        {"wipe", 5, api_wipe, 1, 5, 0x0b, false, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        execute_rig rig;
        noticed_rig = &rig;
        notices.clear();
        rig.execute(r.number);
        // Installed after execute and taken off straight after the command, so only the command's
        // own notice is caught and no call can reach a rig that is gone.
        operation_notice_hook_set(on_notice);
        da_set(r.code, r.value);
        operation_notice_hook_set(nullptr);
        EXPECT_EQ(get(api_error), 0u);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].first, r.code);
        EXPECT_EQ(notices[0].second, 0u);
        EXPECT_EQ(rig.writes() > 0, r.writes);
        // Read back from the image by sfdisk, so this checks what reached the disk rather than the
        // model in memory.
        auto dump = tables_test::sfdisk_dump(rig.image);
        auto it = std::find_if(dump.parts.begin(), dump.parts.end(),
                               [&](const auto& p) { return p.number == r.part; });
        ASSERT_NE(it, dump.parts.end());
        EXPECT_EQ(it->type, r.type);
        EXPECT_EQ(it->bootable, r.bootable);
        EXPECT_TRUE(tables_test::sfdisk_clean(rig.image));
    }
    // index: the entry moves to the fourth slot.
    execute_rig rig;
    rig.execute(2);
    // The index counts from 0, so 3 is slot 4, and the partition number follows the slot. The dump
    // then lists 1, 3, 4, 5 and 6, which puts the moved partition at parts[2], still starting at
    // 2048 + 20480 = 22528.
    da_set(api_index, 3);
    EXPECT_EQ(get(api_error), 0u);
    auto dump = tables_test::sfdisk_dump(rig.image);
    ASSERT_EQ(dump.parts.size(), 5u);
    EXPECT_EQ(dump.parts[2].number, 4u);
    EXPECT_EQ(dump.parts[2].start, 22528u);
}

// The FAT32 logical (5) takes either state; the MBR of the FAT16 primary
// (1) has no record to clear its type in: refused, it locks nothing.
TEST(PartitionExecute, HidingByClearingTheTypeLocksTheVolumeFirst) {
    struct row {
        // State 1 hides by changing the type and needs no lock; state 2 clears the type. An empty
        // log with error 22 shows that the refusal came before any lock attempt.
        uint32_t number, state, error;
        std::vector<std::string> log;
    } const rows[] = {
        {5, 1, 0, {}},
        {5, 2, 0, {"lock", "dismount"}},
        {1, 1, 0, {}},
        {1, 2, 22, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.number) + " " + std::to_string(r.state));
        execute_rig rig;
        auto* handler = new logging_handler;
        find_holder_by_id(rig.select(r.number))->attach_volume_handler(handler);
        rig.execute(r.number);
        da_set(api_hidden, r.state);
        EXPECT_EQ(get(api_error), r.error);
        EXPECT_EQ(handler->log(), r.log);
    }
}

TEST(PartitionExecute, LabelThroughTheEngine) {
    const uint8_t label[64] = {'B', 'A', 'C', 'K', 'U', 'P'};
    struct row {
        const char* name;
        // Null lets SetLabel return normally. A cancel and a write error both give 13, but a
        // cancel leaves no engine message and no report.
        const resizer::EngineMessage* thrown;
        uint32_t error;
        uint32_t message;  // the last engine message's code afterwards
        size_t reports;
    } const rows[] = {
        {"set", nullptr, 0, 0, 0},
        {"cancelled", &resizer::msg::Canceled, 13, 0, 0},
        {"failed", &resizer::msg::WriteError, 13, resizer::msg::WriteError.code, 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        execute_rig rig;
        auto* handler = new logging_handler;
        uint32_t id = rig.select(1);
        find_holder_by_id(id)->attach_volume_handler(handler);
        // Copied while the engine call is running, which shows what had been done by then,
        // whatever is logged later.
        std::vector<std::string> log_at_set_label;
        rig.fakes->On(resizer::kKindFAT16, "SetLabel", [&](resizer::testing::FakeProcessor&) {
            log_at_set_label = handler->log();
            if (r.thrown) throw resizer::Error(r.thrown);
        });
        hook_recorder rec;
        rig.execute(1);
        da_set(api_label, reinterpret_cast<uintptr_t>(label));
        EXPECT_EQ(get(api_error), r.error);
        EXPECT_EQ(get(api_resizer_error), r.message);
        EXPECT_EQ(log_at_set_label, std::vector<std::string>{"close_open_handles"});
        auto reports = rec.calls_of("error_report");
        ASSERT_EQ(reports.size(), r.reports);
        if (r.reports) {
            EXPECT_EQ(reports[0].args, (std::vector<uint32_t>{0, id, 39, r.message, 0}));
        }
        PartitionRecord* record = holder_descriptor(find_holder_by_id(id));
        // The record takes the new label only after the engine succeeds; after a throw its first
        // byte is still 0.
        EXPECT_EQ(record->descriptor.label[0], r.error ? 0 : 'B');
    }
}

TEST(PartitionExecute, RefusedUserPropertyKeepsTheOldValue) {
    for (bool accepted : {true, false}) {
        execute_rig rig;
        da_set(api_user_property, 3);
        hook_recorder rec;
        // The scripted answer decides: 1 lets the new value in, 0 refuses it with error 23.
        rec.script("user_property_apply", {accepted ? 1u : 0u});
        rig.execute(2);
        operation_context().user_property_id = 77;
        da_set(api_user_property, 9);
        EXPECT_EQ(get(api_error), accepted ? 0u : 23u);
        EXPECT_EQ(operation_context().user_property, accepted ? 9u : 3u);
        auto calls = rec.calls_of("user_property_apply");
        ASSERT_EQ(calls.size(), 1u);
        // The hook gets the identifier, the old value and the new one. The 3 shows that the reset
        // in execute kept the earlier value.
        EXPECT_EQ(calls[0].args, (std::vector<uint32_t>{77, 3, 9}));
    }
}

// p5: 8192 sectors from 45056, in runs of 512.
TEST(PartitionExecute, WipeWritesItsPatternsInRuns) {
    // 8192 / 512 makes 16 runs for each pass, the last at 45056 + 7680 = 52736.
    constexpr uint32_t start = 45056, count = 8192, run = 512;
    for (uint32_t passes : {1u, 2u}) {
        SCOPED_TRACE(passes);
        execute_rig rig;
        hook_recorder rec;
        uint32_t id = rig.execute(5);
        da_set(api_wipe, passes);
        EXPECT_EQ(get(api_error), 0u);
        std::vector<testsupport::fault_disk::call> want;
        std::vector<uint8_t> patterns;
        for (uint32_t p = 0; p < passes; ++p)
            for (uint32_t done = 0; done < count; done += run) {
                want.push_back({disk_write, start + done, run});
                // Only the last pass writes zeros: one pass gives 16 runs of 0x00, two passes give
                // 16 of 0xFF and then 16 of 0x00.
                patterns.push_back(p + 1 == passes ? 0x00 : 0xFF);
            }
        // The whole log must match, so a read or a table write during the wipe would fail here as
        // well.
        EXPECT_EQ(rig.disk->log(), want);
        EXPECT_EQ(rig.disk->first_bytes, patterns);
        auto bars = rec.calls_of("progress");
        // There is one bar more than there are writes, from 0 up to the total. The total is 8192 /
        // 2 = 4096 for two passes as well, so it does not grow with the passes.
        ASSERT_EQ(bars.size(), want.size() + 1);
        EXPECT_EQ(bars.front().args, (std::vector<uint32_t>{0, count / 2}));
        EXPECT_EQ(bars.back().args, (std::vector<uint32_t>{count / 2, count / 2}));
        // The partition is empty now.
        const resizer::PartitionDescriptor& d = holder_descriptor(find_holder_by_id(id))->descriptor;
        EXPECT_EQ(d.fs, resizer::kKindNone);
        EXPECT_EQ(d.begin, start);
        EXPECT_EQ(d.size, count);
        // A finished wipe gives the full 8192 sectors here; one that stops part-way gives 0, as
        // the next test checks.
        EXPECT_EQ(d.fs_size, count);
    }
}

// A wipe that stops part-way fails and leaves the range with no file
// system and no figures: nothing may claim the half-wiped space is free.
TEST(PartitionExecute, WipeThatStopsPartWayFails) {
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "write failed");
        execute_rig rig;
        uint32_t id = rig.execute(5);
        // The cancel flag goes up after two disk calls. The other case fails sector 46056, which
        // lies in the second run, 45568 to 46079.
        if (cancel)
            rig.disk->cancel_after_calls(&operation_context().cancel_flag, 2);
        else
            rig.disk->fail(disk_write, 45056 + 1000, testsupport::fault_disk::always);
        da_set(api_wipe, 1);
        EXPECT_EQ(get(api_error), 24u);
        EXPECT_EQ(get(api_cancel_flag), cancel ? 1u : 0u);
        if (cancel) {
            EXPECT_EQ(rig.disk->log().size(), 2u);
        }
        PartitionRecord* r = holder_descriptor(find_holder_by_id(id));
        // The record and its analysis hold separate descriptors, and figures left in either would
        // be out of date.
        for (const resizer::PartitionDescriptor* d : {&r->descriptor, &r->analysis->descriptor}) {
            EXPECT_EQ(d->fs, resizer::kKindNone);
            EXPECT_EQ(d->begin, 45056u);
            EXPECT_EQ(d->size, 8192u);
            EXPECT_EQ(d->fs_size, 0u);
            EXPECT_EQ(d->blocks, 0u);
            EXPECT_EQ(d->blocks_free, 0u);
        }
        // The 0 free sectors mean nothing by themselves; the second getter says that the figure is
        // not known.
        EXPECT_EQ(get(api_free), 0u);
        EXPECT_EQ(get(api_is_free_known), 0u);
    }
}

// The synchronisation could not write the MBR: the command fails with 8 so
// that the commit stops, and the table stays marked for a later write.
TEST(PartitionExecute, FailedTableWriteIsAnError) {
    for (uint32_t code : {api_type, api_delete}) {
        SCOPED_TRACE(code);
        execute_rig rig;
        rig.execute(2);
        rig.disk->fail(disk_write, 0, testsupport::fault_disk::always);
        da_set(code, 0x07);
        EXPECT_EQ(get(api_error), 8u);
        EXPECT_TRUE(rig.disk->root_table()->changed);
        // Leaves the commit's context and selects the table, since the error bits are read from
        // the selection. The assertion on api_is_table guards against reading them from something
        // else.
        context_reset(false, 0, true);
        da_set(api_disk_num, 1);
        da_set(api_id, 0);
        da_set(api_next_disk, 0);
        ASSERT_EQ(get(api_is_table), 1u);
        EXPECT_EQ(get(api_struct_errs) & 0x8, 0x8u);
        // The image still holds the old table: five partitions, with 83 on the second, whether the
        // command was a type change or a delete.
        auto dump = tables_test::sfdisk_dump(rig.image);
        ASSERT_EQ(dump.parts.size(), 5u);
        EXPECT_EQ(dump.parts[1].type, 0x83u);
    }
}

}  // namespace

}  // namespace partition_execute_test
