// Planning partitions with a scripted FAT16 processor: where the context
// operation places them, the figures it computes, and how planning, checks
// and read-only disks make it fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "diskmodel/api/api.h"
#include "diskmodel/api/api_codes.h"
#include "diskmodel/linux.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/holder_finders.h"
#include "diskmodel/disks/local_computer.h"
#include "diskmodel/api/pending_operations.h"
#include "diskmodel/diskmodel.h"
#include "diskmodel/tests/api_fixture.h"
#include "diskmodel/tests/table_fixture.h"
#include "resizer/library/messages.h"
#include "resizer/testsupport/fake_planning.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/file_bytes.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

namespace context_planning_test {

namespace {

namespace fake = resizer::testing;

// 128 MiB of 16 x 63: the free area after the first starts on a cylinder
// start (20160), or in the middle of one (20063).
const char* const on_cylinder = "start=63,size=20097,type=6\n";
const char* const mid_cylinder = "start=63,size=20000,type=6\n";
constexpr uint64_t disk_sectors = 262144;

uint32_t get(uint32_t code) { return uint32_t(da_get(code)); }

struct call {
    uint32_t code, value;
};

// Disks whose kind-5 volumes the scripted processor plans. Marked volumes
// are written before the model opens the disks, so that the analysis finds
// them.
struct plan_rig {
    api_test::rig disks;
    fake::FakeProcessors fakes{resizer::kKindFAT16};
    fake::FakePlanning plan;

    explicit plan_rig(const std::vector<std::string>& scripts) : disks(scripts, disk_sectors) {
        fake::ScriptPlanning(fakes, resizer::kKindFAT16, plan);
        plan.minimum = 5000;
        plan.block = 4;
    }

    // Opens the model with the second image, when there is one, read-only.
    void start() {
        if (disks.images.size() > 1)
            set_device_discovery(local_fixture::image_setting(disks.images, {}, {disks.images[1]}));
        da_start(0x100);
        da_set(api_tmp, 0);
        da_set(api_disk_num, 1);
    }

    void run(const std::vector<call>& calls) {
        for (call c : calls) da_set(c.code, c.value);
    }
};

TEST(ContextPlanning, PlacementOnCylinders) {
    struct row {
        const char* name;
        const char* table;
        std::vector<call> calls;  // after `create`
        uint32_t largest_fs;      // the largest volume the engine plans
        uint32_t block;
        uint32_t free_begin, full_begin, full_size, data_begin, minimum, maximum;
    };
    const uint32_t any = 0xFFFFFFFFu;
    const row rows[] = {
        {"free area on a cylinder start: a primary starts there",
         on_cylinder,
         {{api_primary, 1}},
         any,
         4,
         20160,
         20160,
         241920,
         20160,
         5040,
         241920},
        {"free area on a cylinder start: a logical one track later",
         on_cylinder,
         {{api_primary, 0}},
         any,
         4,
         20160,
         20160,
         241920,
         20223,
         6048,
         241920},
        {"free area mid-cylinder: free begin and a primary at the next track",
         mid_cylinder,
         {{api_primary, 1}},
         any,
         4,
         20097,
         20097,
         241983,
         20097,
         5103,
         241983},
        {"free area mid-cylinder: a logical one track after the next cylinder",
         mid_cylinder,
         {{api_primary, 0}},
         any,
         4,
         20097,
         20160,
         241920,
         20223,
         6048,
         241920},
        {"begin in the partial first cylinder: free begin, unaligned minimum",
         mid_cylinder,
         {{api_primary, 1}, {api_begin, 20100}, {api_size, 1}},
         any,
         4,
         20097,
         20097,
         5103,
         20097,
         5103,
         241983},
        {"size below the minimum is raised",
         on_cylinder,
         {{api_primary, 1}, {api_size, 100}},
         any,
         4,
         20160,
         20160,
         5040,
         20160,
         5040,
         241920},
        {"size above the largest is cut; the maximum ends on a cylinder end",
         on_cylinder,
         {{api_primary, 1}, {api_bigend, 1}, {api_size, 200000}},
         100000,
         4,
         20160,
         20160,
         100800,
         20160,
         5040,
         100800},
        {"FAT16 maximum: the last cylinder end below the largest volume",
         on_cylinder,
         {{api_primary, 1}, {api_size, 200000}},
         100000,
         4,
         20160,
         20160,
         99792,
         20160,
         5040,
         99792},
        {"FAT16 maximum: rounding up by less than a block stays",
         on_cylinder,
         {{api_primary, 1}, {api_size, 200000}},
         100000,
         1024,
         20160,
         20160,
         100800,
         20160,
         5040,
         100800},
        {"a placement past the area's end is pulled back",
         on_cylinder,
         {{api_primary, 1}, {api_begin, 260000}, {api_size, 1000}},
         any,
         4,
         20160,
         257040,
         5040,
         257040,
         5040,
         241920},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        plan_rig rig({r.table});
        rig.plan.maximum = r.largest_fs;
        rig.plan.block = r.block;
        rig.start();
        da_set(api_create, 0);
        rig.run(r.calls);
        EXPECT_EQ(get(api_error), 0u);
        EXPECT_EQ(get(api_free_begin), r.free_begin);
        EXPECT_EQ(get(api_full_begin), r.full_begin);
        EXPECT_EQ(get(api_full_size), r.full_size);
        EXPECT_EQ(get(api_minimum), r.minimum);
        EXPECT_EQ(get(api_maximum), r.maximum);
        // The live model shows the planned partition at its data start.
        EXPECT_EQ(get(api_begin), r.data_begin);
        EXPECT_EQ(get(api_begin) + get(api_size), r.full_begin + r.full_size);
        EXPECT_GT(rig.plan.plans, 0u);
        EXPECT_GT(rig.plan.fills, 0u);
    }
}

// Placeholders in a row's calls, replaced by what the model answers.
constexpr uint32_t second_disk = 0xFFFF0001u;       // the read-only disk's number
constexpr uint32_t second_disk_part = 0xFFFF0002u;  // its partition's identifier

uint32_t resolve(uint32_t value) {
    if (value != second_disk && value != second_disk_part) return value;
    stddisk* d = nullptr;
    for (stddisk* x = next_disk(nullptr); x; x = next_disk(x))
        if (!x->writable) d = x;
    if (!d) return 0;
    if (value == second_disk) return d->number;
    for (holder* h = d->first_holder; h; h = h->next)
        if (h->is_partition()) return h->holder_id();
    return 0;
}

std::string engine_text() {
    const char* text = reinterpret_cast<const char*>(uintptr_t(da_get(api_resizer_error_text)));
    return text ? text : "";
}

std::string pending_codes() {
    da_set(api_op_mode, 1);
    std::string out;
    for (const PendingOperation* op = first_pending_operation(); op; op = op->next)
        out += std::to_string(op->code) + " ";
    da_set(api_op_mode, 0);
    return out;
}

TEST(ContextPlanning, KindsAndErrors) {
    struct row {
        const char* name;
        std::vector<std::string> tables;
        uint32_t marker_fs_size;                          // a scripted volume in the first partition
        std::function<void(fake::FakePlanning&)> script;  // after the analysis
        std::vector<call> calls;
        uint32_t error;
        std::function<void(plan_rig&)> verify;
    };
    const std::string ro_disk = "start=2016,size=20160,type=83\n";
    const row rows[] = {
        {"copy of an analysed partition is a copy; format makes it a create",
         {on_cylinder},
         20000,
         nullptr,
         {{api_current, 1}, {api_copy, 0}},
         0,
         [](plan_rig&) {
             EXPECT_EQ(get(api_context_op), 7u);
             da_set(api_format, 5);
             EXPECT_EQ(get(api_context_op), 9u);
             EXPECT_EQ(get(api_error), 0u);
         }},
        {"plan failure at the limits",
         {on_cylinder},
         0,
         [](fake::FakePlanning& p) { p.highest = 1000; },
         {{api_create, 0}, {api_primary, 1}},
         5,
         [](plan_rig&) {
             EXPECT_EQ(get(api_free_begin), 20160u);
             EXPECT_EQ(get(api_minimum), 0u);
             EXPECT_EQ(get(api_error), 18u);  // not computed
             // No room makes a plan possible.
             EXPECT_EQ(smallest_volume_needed(), 0u);
         }},
        {"a free area below the smallest volume",
         {on_cylinder},
         0,
         [](fake::FakePlanning& p) { p.minimum = 300000; },
         {{api_create, 0}, {api_primary, 1}},
         5,
         [](plan_rig& r) {
             // 300000 from the free begin up to the end of cylinder 317;
             // the operation, its error and the engine's message stay.
             EXPECT_EQ(smallest_volume_needed(), 300384u);
             EXPECT_EQ(get(api_error), 5u);
             EXPECT_EQ(get(api_free_size), 241920u);
             EXPECT_EQ(get(api_resizer_error), 7u);  // "Format impossible"
             EXPECT_EQ(get(api_minimum), 0u);
             EXPECT_EQ(get(api_error), 18u);
             EXPECT_EQ(get(api_context_op), 9u);
             r.plan.minimum = 5000;
             da_set(api_size, 40000);
             EXPECT_EQ(get(api_error), 0u);
             EXPECT_EQ(get(api_size), 40320u);
         }},
        {"plan failure at the placement",
         {on_cylinder},
         0,
         [](fake::FakePlanning& p) { p.lowest = 200000; },
         {{api_create, 0}, {api_primary, 1}, {api_size, 40000}},
         16,
         [](plan_rig& r) {
             EXPECT_EQ(get(api_full_size), 40320u);
             EXPECT_EQ(get(api_minimum), 5040u);
             EXPECT_EQ(get(api_resizer_error), 7u);  // "Format impossible"
             // A primary: minimum and maximum, the aligned minimum, the
             // placement; the refusal is then taken back by a replay of
             // `create` and `primary 1`, which plan seven times.
             r.plan.plans = 0;
             da_set(api_size, 40000);
             EXPECT_EQ(r.plan.plans, 4u + 7u);
             EXPECT_EQ(get(api_error), 16u);
         }},
        // `create` plans a logical partition (three calls), `primary 1`
        // plans again: its fourth call is the placement.
        {"a scripted failure of one plan call",
         {on_cylinder},
         0,
         [](fake::FakePlanning& p) { p.fail_plan_call = 7; },
         {{api_create, 0}, {api_primary, 1}},
         16,
         nullptr},
        {"failing source check",
         {on_cylinder},
         20000,
         [](fake::FakePlanning& p) { p.check_failure = &resizer::msg::FatCorrupted; },
         {{api_current, 1}, {api_size, 30240}},
         15,
         [](plan_rig& r) {
             EXPECT_EQ(r.plan.checks, 2u);  // the analysis, then the full check
             EXPECT_EQ(engine_text(), "FAT corrupted");
         }},
        {"no free area holds the requested begin",
         {on_cylinder},
         0,
         nullptr,
         {{api_create, 0}, {api_begin, 100}},
         2,
         nullptr},
        {"a read-only target disk",
         {on_cylinder, ro_disk},
         0,
         nullptr,
         {{api_create, 0}, {api_disk, second_disk}},
         2,
         nullptr},
        {"target on a read-only disk",
         {on_cylinder, ro_disk},
         0,
         nullptr,
         {{api_create, 0}, {api_target, second_disk_part}},
         22,
         [](plan_rig&) { EXPECT_EQ(get(api_context_op), 9u); }},
        {"delete on a read-only disk",
         {on_cylinder, ro_disk},
         0,
         nullptr,
         {{api_disk_num, 2}, {api_current, 1}, {api_delete, 0}},
         22,
         [](plan_rig&) { EXPECT_NE(find_holder_by_id(resolve(second_disk_part)), nullptr); }},
        {"undelete larger than the room",
         {on_cylinder},
         0,
         nullptr,
         {{api_tmp, 1},
          {api_create, 0},
          {api_primary, 1},
          {api_size, 300000},
          {api_begin, 30240},
          {api_undelete, 1}},
         2,
         nullptr},
        {"undelete of a found volume: its size to a cylinder end",
         {on_cylinder},
         0,
         nullptr,
         {{api_create, 0}, {api_primary, 1}, {api_begin, 30240}, {api_undelete, 1}},
         0,
         [](plan_rig&) {
             EXPECT_EQ(get(api_begin), 30240u);
             EXPECT_EQ(get(api_size), 20160u);  // 20000 up to the end of cylinder 49
             EXPECT_EQ(get(api_fs), 5u);
             EXPECT_EQ(get(api_context_op), 0u);  // finished at once
         }},
        {"an undelete preview that finds nothing keeps no analysis",
         {on_cylinder},
         0,
         nullptr,
         {{api_tmp, 1}, {api_create, 0}, {api_primary, 1}, {api_begin, 40320}},
         0,
         [](plan_rig&) {
             uint32_t records = get(api_fs_len);
             da_set(api_undelete, 1);
             EXPECT_EQ(get(api_error), 0u);
             // A preview takes a logical partition where one fits: its
             // range starts a cylinder below, the data fills the room.
             EXPECT_EQ(get(api_full_begin), 39312u);
             EXPECT_EQ(get(api_full_size), 262080u - 39312u);
             EXPECT_EQ(get(api_fs_len), records);
         }},
        {"deleting the source of an open copy flushes the copy first",
         {on_cylinder},
         20000,
         nullptr,
         {{api_op_mark, 1}, {api_current, 1}, {api_copy, 0}, {api_current, 1}, {api_delete, 0}},
         0,
         [](plan_rig&) {
             EXPECT_EQ(get(api_context_op), 0u);
             uint32_t partitions = 0;
             for (const holder* h = find_disk_by_number(get(api_cur_disk))->first_holder; h; h = h->next)
                 if (h->is_partition()) {
                     ++partitions;
                     EXPECT_GE(h->start, 20160u);
                 }
             EXPECT_EQ(partitions, 1u);
             EXPECT_EQ(pending_codes(), "7 10 ");
         }},
        {"a preview's target is forgotten at flush",
         {std::string(on_cylinder) + "size=10080,type=83\n"},
         0,
         nullptr,
         {{api_tmp, 1}, {api_current, 1}, {api_context, 0}},
         0,
         [](plan_rig&) {
             holder* other = find_disk_by_number(get(api_cur_disk))->last_holder;
             while (other && !other->is_partition()) other = other->prev;
             ASSERT_NE(other, nullptr);
             da_set(api_target, other->holder_id());
             EXPECT_TRUE(other->removed);
             da_set(api_flush, 0);
             EXPECT_FALSE(other->removed);
             // The model starts afresh: the old holders are gone.
             da_start(0x100);
             da_set(api_tmp, 1);
             da_set(api_disk_num, 1);
             da_set(api_create, 0);
             da_set(api_flush, 0);
             EXPECT_EQ(get(api_error), 0u);
         }},
        {"a replay queues the kind the operation makes",
         {on_cylinder},
         0,
         nullptr,
         {{api_op_mark, 1}, {api_create, 0}, {api_primary, 1}, {api_size, 40000}, {api_flush, 0}},
         0,
         [](plan_rig&) {
             da_set(api_op_mode, 1);
             ASSERT_EQ(pending_operation_count(), 1u);
             const PendingOperation* op = first_pending_operation();
             EXPECT_EQ(op->code, 9u);
             EXPECT_EQ(op->first, nullptr);
             ASSERT_NE(op->second, nullptr);
             EXPECT_EQ(uint32_t(op->second->descriptor.fs), 5u);
             EXPECT_EQ(op->second->copy.start, 20160u);
             EXPECT_EQ(op->second->copy.size, 40320u);
             da_set(api_op_mode, 0);
         }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        plan_rig rig(r.tables);
        if (r.marker_fs_size) fake::WriteFakeVolume(rig.disks.images[0], 63, r.marker_fs_size);
        fake::WriteFakeVolume(rig.disks.images[0], 30240, 20000);  // a deleted volume
        rig.start();
        if (r.script) r.script(rig.plan);
        for (call c : r.calls) da_set(c.code, resolve(c.value));
        EXPECT_EQ(get(api_error), r.error);
        if (r.verify) r.verify(rig);
    }
}

// A partition being edited at 2048, off the cylinder grid (cylinders of
// 1008 sectors), with its neighbour's begin or the disk's end as the limit:
// a kept begin stays to the sector, the end is rounded up to a cylinder end
// but never past the unused sectors around the partition, which the
// figures report; a new begin goes to a cylinder start.
TEST(ContextPlanning, EditedPartitionKeepsItsBegin) {
    const std::string neighbour = "start=2048,size=10240,type=6\nstart=22528,size=20480,type=83\n";
    const std::string touching = "start=2048,size=20480,type=6\nstart=22528,size=20480,type=83\n";
    const std::string last = "start=2048,size=10240,type=6\n";
    struct row {
        const char* name;
        std::string table;
        std::vector<call> calls;  // after the partition was made current
        uint32_t error;
        uint32_t full_begin, full_size, free_begin, maximum;
    } const rows[] = {
        {"unchanged, touching its neighbour", touching, {{api_context, 0}}, 0, 2048, 20480, 63, 20480},
        {"shrink: the end to its cylinder end", touching, {{api_size, 10000}}, 0, 2048, 10048, 63, 20480},
        {"grow to the neighbour's begin", neighbour, {{api_size, 20480}}, 0, 2048, 20480, 63, 20480},
        {"grow past the neighbour", neighbour, {{api_size, 20481}}, 2, 0, 0, 0, 0},
        {"grow to the disk's last sector",
         last,
         {{api_size, uint32_t(disk_sectors) - 2048}},
         0,
         2048,
         uint32_t(disk_sectors) - 2048,
         63,
         uint32_t(disk_sectors) - 2048},
        {"a new begin: a cylinder start", neighbour, {{api_begin, 5000}}, 0, 4032, 11088, 63, 22465},
        {"its own begin given again stays",
         neighbour,
         {{api_begin, 5000}, {api_begin, 2048}},
         0,
         2048,
         11056,
         63,
         20480},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        plan_rig rig({r.table});
        fake::WriteFakeVolume(rig.disks.images[0], 2048, 9000);
        rig.start();
        da_set(api_current, 1);
        rig.run(r.calls);
        EXPECT_EQ(get(api_error), r.error);
        if (r.error) continue;
        EXPECT_EQ(get(api_full_begin), r.full_begin);
        EXPECT_EQ(get(api_full_size), r.full_size);
        EXPECT_EQ(get(api_free_begin), r.free_begin);
        EXPECT_EQ(get(api_maximum), r.maximum);
        // The live model shows the partition where it was placed.
        EXPECT_EQ(get(api_begin), r.full_begin);
        EXPECT_EQ(get(api_size), r.full_size);
    }
}

// While a partition is being created it has no holder yet: its type, its
// primary choice and its volume's figures answer from the operation; a
// partition being edited answers its volume's figures from the operation too.
TEST(ContextPlanning, QueriesWhilePlanning) {
    plan_rig rig({on_cylinder});
    fake::WriteFakeVolume(rig.disks.images[0], 63, 20000);
    rig.start();
    EXPECT_EQ(get(api_type), 0u);
    EXPECT_EQ(get(api_error), 7u);
    struct row {
        const char* name;
        std::vector<call> calls;
        uint32_t type, primary, fs, fs_size;
    } const rows[] = {
        // Without BIOS data the disk's DOS limit is 0: a FAT primary takes the LBA form.
        {"a primary being created",
         {{api_create, 0}, {api_primary, 1}, {api_size, 40000}},
         0x0E,
         1,
         5,
         40320},
        {"a logical being created",
         {{api_create, 0}, {api_primary, 0}, {api_size, 40000}},
         0x04,
         0,
         5,
         40257},
        {"a partition without a file system",
         {{api_create, 0}, {api_primary, 1}, {api_fs, 0}},
         0xBB,
         1,
         0,
         241920},
        {"a partition being resized", {{api_current, 1}, {api_size, 30240}}, 0x06, 1, 5, 31185},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        da_set(api_tmp, 1);
        rig.run(r.calls);
        EXPECT_EQ(get(api_error), 0u);
        EXPECT_EQ(get(api_type), r.type);
        EXPECT_EQ(get(api_primary), r.primary);
        EXPECT_EQ(get(api_fs), r.fs);
        EXPECT_EQ(get(api_fs_size), r.fs_size);
        EXPECT_EQ(get(api_error), 0u);
        da_set(api_flush, 0);
        da_set(api_tmp, 0);
    }
    // With the operation finished the partition answers for itself.
    da_set(api_current, 1);
    EXPECT_EQ(get(api_fs_size), 20000u);
    da_set(api_current, 0);
    EXPECT_EQ(get(api_fs), 0u);
    EXPECT_EQ(get(api_error), 7u);
}

// A 1 GiB disk reaches past the CHS limit (sector 1,032,191): every create
// normalises the disk's types, and a FAT32 or FAT16 entry beyond the limit
// keeps its LBA form.
TEST(ContextPlanning, CreateKeepsLbaTypesBeyondTheChsLimit) {
    api_test::rig disks({"p1 : start=63,size=100737,type=c\n"
                         "p2 : start=1008000,size=100800,type=c\n"
                         "p3 : start=1209600,size=201600,type=5\n"
                         "p5 : size=100800,type=e\n"},
                        2097152);
    da_start(0x100);
    da_set(api_tmp, 0);
    da_set(api_disk_num, 1);
    auto type_at = [](uint32_t start) -> int {
        for (const holder* h = find_disk_by_number(get(api_cur_disk))->first_holder; h; h = h->next)
            if (h->is_partition() && h->start == start) return h->partition_type();
        return -1;
    };
    const holder* logical = nullptr;
    for (const holder* h = find_disk_by_number(get(api_cur_disk))->first_holder; h; h = h->next)
        if (h->is_partition() && h->start > 1209600) logical = h;
    ASSERT_NE(logical, nullptr);
    const uint32_t logical_start = logical->start;
    EXPECT_EQ(type_at(63), 0x0C);
    da_set(api_create, 0);
    da_set(api_primary, 1);
    da_set(api_fs, 0);
    da_set(api_size, 40000);
    da_set(api_flush, 0);
    EXPECT_EQ(get(api_error), 0u);
    EXPECT_EQ(type_at(100800), 0xBB);
    EXPECT_EQ(type_at(63), 0x0B);
    EXPECT_EQ(type_at(1008000), 0x0C);
    EXPECT_EQ(type_at(logical_start), 0x0E);
}

// dactl shows a live create in its dump and leaves the image as it was; the
// start option word does not change what a recorded script does.
TEST(ContextPlanning, DactlCreateDump) {
    testsupport::temp_dir dir;
    std::string img = dir.file("c.img");
    testsupport::image_disk::create(img, disk_sectors);
    ASSERT_TRUE(tables_test::sfdisk_apply(img, "start=63,size=20097,type=6,bootable\n"));
    const std::string before = testsupport::file_bytes(img);
    const std::string dactl = testsupport::tool_path("dactl");
    const std::string script = "cur_disk 1 create primary 1 fs 0 size 40000 flush";
    auto plain = testsupport::run_command({dactl, "--disk", img, "--dump", "-"}, script);
    EXPECT_EQ(plain.status, 0) << plain.out;
    EXPECT_NE(plain.out.find("part disk=1 id=220 begin=20160 size=40320 type=0xbb fs=0 active=0 hidden=0 "
                             "number=2 letter=-\n"),
              std::string::npos)
        << plain.out;
    const std::string last = "free disk=1 begin=60480 size=201600\n";
    ASSERT_GE(plain.out.size(), last.size());
    EXPECT_EQ(plain.out.substr(plain.out.size() - last.size()), last) << plain.out;
    EXPECT_EQ(testsupport::file_bytes(img), before);
    auto zero = testsupport::run_command({dactl, "--disk", img, "--dump", "--option", "0", "-"}, script);
    EXPECT_EQ(zero.status, 0);
    EXPECT_EQ(zero.out, plain.out);
}

}  // namespace

}  // namespace context_planning_test
