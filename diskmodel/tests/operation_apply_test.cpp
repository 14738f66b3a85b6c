// The disk work of a finished partition operation while the commit runs:
// format, copy, move, resize and clone through the (scripted) engine, the
// run's result as the partition's analysis, cancels and failures, and what
// follows a moved partition (trace sector, boot manager's pointer).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "diskmodel/api/api.h"
#include "diskmodel/api/api_codes.h"
#include "diskmodel/linux/bios_map.h"
#include "diskmodel/linux/device_discovery.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/holder_finders.h"
#include "diskmodel/images/image_computer.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/disks/local_computer.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/tables/table_holder.h"
#include "diskmodel/tables/table_sector.h"
#include "diskmodel/tests/api_fixture.h"
#include "diskmodel/tests/table_fixture.h"
#include "resizer/library/messages.h"
#include "resizer/testsupport/fake_disk_work.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/fake_archive.h"
#include "tools/testsupport/fault_disk.h"
#include "tools/testsupport/hook_recorder.h"

namespace operation_apply_test {

namespace {

using resizer::testing::FakeDiskWork;
using resizer::testing::FakeProcessors;

// p1 FAT16 at 2048 for 20480 sectors, an empty extended partition from
// 22528 for 40960, free space after it up to the end of the 64 MiB.
const char* const layout = "start=2048,size=20480,type=6\nstart=22528,size=40960,type=5\n";

uint32_t get(uint32_t code) { return uint32_t(da_get(code)); }

// Starts the model over the rig's images with scripted processors for every
// file-system kind and switches execute mode on, as the commit does.
struct exec_model {
    FakeProcessors fakes{1, 2, 3, 4, 5, 6, 7};
    FakeDiskWork work{fakes};

    exec_model() {
        da_start(0x100);
        da_set(api_tmp, 0);
        work.Format(5);
        work.Format(6);
        work.Copy(5);
        work.PlanSize(5, 20160);  // 20 cylinders: moves keep their size
        context_reset(true, 0, false);
    }

    static stddisk* disk(uint32_t number) { return find_disk_by_number(number); }
    static PartitionRecord* record(uint32_t id) { return holder_descriptor(find_holder_by_id(id)); }
    static OperationContext& context() { return operation_context(); }
    size_t count(const std::string& op) const {
        size_t n = 0;
        for (const auto& e : fakes.events) n += e.op == op;
        return n;
    }
};

void run(const std::vector<std::pair<uint32_t, uint64_t>>& calls) {
    for (const auto& [code, value] : calls) da_set(code, value);
}

// The first disk number of this model (numbers are never reused in a
// process), with its first partition selected.
uint32_t first_disk() {
    api_test::rig::select_partition(1);
    return get(api_cur_disk);
}

// The partition of the disk other than `other` (the one an operation made).
holder* made_partition(stddisk* disk, const holder* other) {
    for (holder* h = disk->first_holder; h; h = h->next)
        if (h->is_partition() && h != other) return h;
    return nullptr;
}

// The boot manager's extension record in the image's MBR, its pointer
// naming the sector on BIOS disk 0x80.
void put_boot_pointer(const std::string& image, uint32_t sector) {
    std::vector<uint8_t> mbr = tables_test::read_sector(image, 0);
    boot_pointer_record pointer;
    pointer.sector = sector;
    pointer.bios_drive = 0x80;
    write_extension_record(mbr.data(), {}, pointer);
    tables_test::write_sector(image, 0, mbr);
}

TEST(OperationApply, CreateFormatsOnceAndTheRunBecomesTheAnalysis) {
    struct row {
        const char* name;
        uint8_t primary;
        uint32_t begin;
        resizer::FileSystemKind fs;
        uint8_t block128;  // during the run: not for FAT16 without a block code
        uint8_t type;
    } rows[] = {
        {"FAT16 primary after the extended partition", 1, 0, 5, 0, 0x04},
        {"FAT16 logical inside the extended partition", 0, 22528, 5, 0, 0x04},
        {"FAT32 primary", 1, 0, 6, 1, 0x0B},
    };
    for (const row& w : rows) {
        SCOPED_TRACE(w.name);
        api_test::rig r({layout});
        exec_model m;
        testsupport::hook_recorder hooks;
        uint32_t fs_len = get(api_fs_len);
        uint32_t disk = first_disk();
        uint32_t p1 = get(api_id);
        run({{api_create, 0}, {api_primary, w.primary}});
        if (w.begin) da_set(api_begin, w.begin);
        run({{api_fs, uint64_t(w.fs)}, {api_flush, 0}});
        EXPECT_EQ(get(api_error), 0u);
        EXPECT_EQ(m.count("Format"), 1u);
        EXPECT_EQ(get(api_fs_len), fs_len + 1);
        holder* h = made_partition(m.disk(disk), find_holder_by_id(p1));
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->in_primary_table(), w.primary != 0);
        PartitionRecord* rec = holder_descriptor(h);
        ASSERT_NE(rec, nullptr);
        ASSERT_EQ(rec->analysis, first_analysis_record());
        const resizer::PartitionDescriptor& d = rec->analysis->descriptor;
        EXPECT_EQ(d.fs, w.fs);
        EXPECT_EQ(d.begin, h->start);
        EXPECT_EQ(d.size, h->size);
        EXPECT_EQ(d.check, 1u);
        uint32_t hidden_base = w.primary ? 0 : h->parent->start;
        EXPECT_EQ(m.context().params.hidden_base, hidden_base);
        ASSERT_EQ(m.work.runs.size(), 1u);
        EXPECT_EQ(m.work.runs[0].block128, w.block128);
        EXPECT_EQ(m.work.runs[0].hidden_base, hidden_base);
        EXPECT_EQ(m.context().params.block128, 0u);  // restored at once
        const resizer::testing::FakeEvent* format = m.fakes.Find(w.fs, "Format");
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->start, h->start);
        EXPECT_EQ(format->progress, progress_hook_get());
        EXPECT_EQ(format->cancel_given, &m.context().cancel_flag);
        auto notices = hooks.calls_of("operation_notice");
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].args, std::vector<uint32_t>{9});
        // On disk: the volume where the table says, judged by sfdisk.
        std::vector<uint8_t> first = tables_test::read_sector(r.images[0], h->start);
        std::string marker = FakeDiskWork::FakeMarker(w.fs);
        EXPECT_EQ(std::string(first.begin(), first.begin() + marker.size()), marker);
        bool listed = false;
        for (const auto& p : tables_test::sfdisk_dump(r.images[0]).parts)
            listed |= p.start == h->start && p.size == h->size && p.type == w.type;
        EXPECT_TRUE(listed);
        EXPECT_TRUE(tables_test::sfdisk_clean(r.images[0]));
    }
}

// A copy is a second file system beside its source (fresh serial); a move
// or resize keeps the volume's identity and consumes the source's
// analysis; a clone onto another disk keeps the identity too.
TEST(OperationApply, IdentityAndTheSourceAnalysis) {
    struct row {
        const char* name;
        std::vector<std::pair<uint32_t, uint64_t>> calls;
        uint8_t new_identity;
        bool source_kept;
        uint32_t code;
        uint32_t start, size;  // where the result lies; 0 anywhere
    } rows[] = {
        {"copy", {{api_copy, 0}, {api_primary, 1}}, 1, true, 7, 0, 0},
        {"move", {{api_begin, 64512}}, 0, false, 6, 64512, 20160},
        // The begin stays at 2048, off the cylinder grid; the end rounds up
        // to the cylinder end 23183 (the empty extended partition behind it
        // is gone from the model, so the area reaches past it).
        {"resize (to the file system's size)", {{api_size, 20160}}, 0, false, 6, 2048, 21136},
        {"clone onto disk 2", {{api_copy, 0}, {api_clone, 1}, {api_disk, 2}}, 0, true, 7, 0, 0},
    };
    for (const row& w : rows) {
        SCOPED_TRACE(w.name);
        api_test::rig r({layout, ""});
        exec_model m;
        testsupport::hook_recorder hooks;
        uint32_t base = first_disk();
        std::vector<std::pair<uint32_t, uint64_t>> calls = w.calls;
        for (auto& [code, value] : calls)
            if (code == api_disk) value += base - 1;
        uint32_t p1 = get(api_id);
        AnalysisRecord* source = m.record(p1)->analysis;
        ASSERT_NE(source, nullptr);
        uint32_t fs_len = get(api_fs_len);
        run(calls);
        da_set(api_flush, 0);
        EXPECT_EQ(get(api_error), 0u);
        EXPECT_EQ(m.count("Copy"), 1u);
        EXPECT_EQ(m.context().params.new_identity, w.new_identity);
        EXPECT_EQ(analysis_record_listed(source), w.source_kept);
        EXPECT_EQ(get(api_fs_len), fs_len + (w.source_kept ? 1 : 0));
        EXPECT_EQ(hooks.calls_of("operation_notice").at(0).args, std::vector<uint32_t>{w.code});
        // The partition that now holds the run record lies where the run went.
        AnalysisRecord* made = first_analysis_record();
        holder* h = nullptr;
        for (stddisk* d : {m.disk(base), m.disk(base + 1)})
            for (holder* x = d->first_holder; x; x = x->next)
                if (holder_descriptor(x) && holder_descriptor(x)->analysis == made) h = x;
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(made->descriptor.begin, h->start);
        EXPECT_EQ(made->descriptor.drive, h->disk);
        if (w.start) {
            EXPECT_EQ(h->start, w.start);
            EXPECT_EQ(h->size, w.size);
        }
        EXPECT_TRUE(tables_test::sfdisk_clean(r.images[0]));
        if (w.source_kept) {
            EXPECT_NE(find_holder_by_id(p1), h);
        }
    }
}

// A cancel is error 8 without message or report; a failure is error 8 with
// the engine's message and one report; a failure after the engine began to
// overwrite the source in place leaves the message on the source's analysis.
TEST(OperationApply, CancelAndFailure) {
    struct row {
        const char* name;
        bool cancel;
        bool in_place;
    } rows[] = {
        {"cancelled copy onto disk 2", true, false},
        {"failing copy onto disk 2", false, false},
        {"failing move over its own sectors", false, true},
    };
    for (const row& w : rows) {
        SCOPED_TRACE(w.name);
        api_test::rig r({layout, ""});
        exec_model m;
        testsupport::hook_recorder hooks;
        uint32_t base = first_disk();
        if (w.cancel)
            m.work.CancelAfter(5, "Copy", 8);
        else
            m.work.FailAfter(5, "Copy", 8, resizer::msg::WriteError);
        uint32_t fs_len = get(api_fs_len);
        uint32_t p1 = get(api_id);
        AnalysisRecord* source = m.record(p1)->analysis;
        if (w.in_place)
            run({{api_begin, 3024}});
        else
            run({{api_copy, 0}, {api_disk, base + 1}});
        da_set(api_flush, 0);
        EXPECT_EQ(get(api_error), 8u);
        ASSERT_EQ(m.work.runs.size(), 1u);
        EXPECT_EQ(m.work.runs[0].written, 8u);
        EXPECT_EQ(get(api_fs_len), fs_len);  // the run record is gone
        EXPECT_TRUE(analysis_record_listed(source));
        auto reports = hooks.calls_of("error_report");
        uint32_t code = w.in_place ? 6 : 7;
        if (w.cancel) {
            EXPECT_EQ(m.context().last_message, nullptr);
            EXPECT_TRUE(reports.empty());
        } else {
            EXPECT_EQ(m.context().last_message, &resizer::msg::WriteError);
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].args,
                      (std::vector<uint32_t>{0, p1, code, resizer::msg::WriteError.code, 0}));
            EXPECT_EQ(reports[0].text, resizer::msg::WriteError.text);
        }
        EXPECT_EQ(source->descriptor.message, w.in_place ? &resizer::msg::WriteError : nullptr);
        // Nothing was applied to the model.
        ASSERT_NE(find_holder_by_id(p1), nullptr);
        EXPECT_EQ(find_holder_by_id(p1)->start, 2048u);
        for (uint32_t d : {base, base + 1})
            EXPECT_EQ(made_partition(m.disk(d), find_holder_by_id(p1)), nullptr);
    }
}

// Moving the partition that holds the trace sector and the sector the boot
// manager's pointer names: both follow the data to its new place, also when
// the engine moves the start of the volume.
TEST(OperationApply, MovedPartitionTakesTraceSectorAndBootPointerAlong) {
    for (uint32_t shift : {0u, 63u}) {
        SCOPED_TRACE(shift);
        api_test::rig r({layout});
        put_boot_pointer(r.images[0], 2048 + 5);
        tables_test::write_sector(r.images[0], 2048 + 100, std::vector<uint8_t>(512, 0x5A));
        exec_model m;
        uint32_t base = first_disk();
        uint32_t p1 = get(api_id);
        stddisk* d = m.disk(base);
        d->has_bios_number = true;  // the first BIOS disk
        d->bios_number = 0x80;
        ASSERT_TRUE(d->is_mbr_ext());
        ASSERT_EQ(d->boot_pointer()->sector, 2048u + 5);
        m.work.Copy(5, shift);
        m.context().trace_disk = d;
        m.context().trace_sector = 2048 + 100;

        run({{api_begin, 64512}, {api_flush, 0}});
        EXPECT_EQ(get(api_error), 0u);
        ASSERT_EQ(m.work.runs.size(), 1u);
        const FakeDiskWork::Run& moved = m.work.runs[0];
        holder* h = find_holder_by_id(p1);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->start, 64512u + shift);
        EXPECT_EQ(h->start, moved.start);
        EXPECT_EQ(h->size, moved.size);
        EXPECT_EQ(m.context().trace_disk, d);
        EXPECT_EQ(m.context().trace_sector, h->start + 100);
        EXPECT_EQ(tables_test::read_sector(r.images[0], h->start + 100), std::vector<uint8_t>(512, 0x5A));
        std::vector<uint8_t> after = tables_test::read_sector(r.images[0], 0);
        extension_record e = parse_extension_record(after.data(), *d);
        ASSERT_TRUE(e.has_pointer);
        EXPECT_EQ(e.pointer.sector, h->start + 5);
        EXPECT_EQ(e.pointer.bios_drive, 0x80u);
        bool listed = false;
        for (const auto& p : tables_test::sfdisk_dump(r.images[0]).parts)
            listed |= p.start == h->start && p.size == h->size;
        EXPECT_TRUE(listed);
        EXPECT_TRUE(tables_test::sfdisk_clean(r.images[0]));
    }
}

// A pointer into a partition that is only copied stays where it is; a
// failed run leaves the trace where it was.
TEST(OperationApply, PointerAndTraceStayWhenNothingMoves) {
    api_test::rig r({layout});
    put_boot_pointer(r.images[0], 2048 + 5);
    exec_model m;
    uint32_t base = first_disk();
    stddisk* d = m.disk(base);
    d->has_bios_number = true;
    d->bios_number = 0x80;
    m.context().trace_disk = d;
    m.context().trace_sector = 2048 + 100;
    m.work.FailAfter(5, "Copy", 8, resizer::msg::ReadError);
    run({{api_begin, 64512}, {api_flush, 0}});
    EXPECT_EQ(get(api_error), 8u);
    EXPECT_EQ(m.context().trace_sector, 2048u + 100);
    EXPECT_EQ(parse_extension_record(tables_test::read_sector(r.images[0], 0).data(), *d).pointer.sector,
              2048u + 5);

    first_disk();
    run({{api_copy, 0}, {api_primary, 1}, {api_flush, 0}});
    EXPECT_EQ(get(api_error), 0u);
    EXPECT_EQ(m.context().params.new_identity, 1u);
    EXPECT_EQ(d->boot_pointer()->sector, 2048u + 5);
    EXPECT_EQ(parse_extension_record(tables_test::read_sector(r.images[0], 0).data(), *d).pointer.sector,
              2048u + 5);
}

// The table write that ends the apply fails: the commit must stop (error
// 8), and the table stays marked changed with its write failure flagged.
TEST(OperationApply, FailedTableWriteIsError8) {
    testsupport::temp_dir dir;
    std::string image = dir.file("disk.img");
    testsupport::image_disk::create(image, api_test::fixture_sectors);
    ASSERT_TRUE(tables_test::sfdisk_apply(image, layout));
    std::unique_ptr<testsupport::image_disk> inner;
    testsupport::fault_disk* faults = nullptr;
    device_discovery s;
    s.disks = {image};
    s.open_disk = [&](const std::string& path) -> stddisk* {
        inner = testsupport::image_disk::open(path);
        faults = new testsupport::fault_disk(*inner);
        faults->present = true;
        disk_list_push_back(*local_computer::instance(), faults);
        return faults;
    };
    bios_map_testing::reset();
    set_device_discovery(s);
    da_init();
    {
        exec_model m;
        ASSERT_NE(faults, nullptr);
        uint32_t base = first_disk();
        faults->fail(disk_write, 0, testsupport::fault_disk::always);
        run({{api_create, 0}, {api_primary, 1}, {api_fs, 5}, {api_flush, 0}});
        EXPECT_EQ(get(api_error), 8u);
        EXPECT_EQ(m.count("Format"), 1u);
        table_holder* root = m.disk(base)->root_table();
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(root->changed);
        EXPECT_EQ(root->flags & holder_write_failed_flag, uint32_t(holder_write_failed_flag));
    }
    da_stop();
    set_device_discovery(local_fixture::empty_setting());
}

// A partition copied out of an image is restored by the image's archive
// object into the run's range; no engine run takes part, and the restored
// file system becomes the new partition's analysis.
TEST(OperationApply, CopyOfAnImageItemIsRestoredByItsArchive) {
    api_test::rig r({layout});
    std::string item_file = r.dir.file("item.img");
    testsupport::image_disk::create(item_file, 20160);
    tables_test::write_sector(item_file, 7, std::vector<uint8_t>(512, 0xC3));
    exec_model m;
    uint32_t base = first_disk();
    auto log = std::make_shared<testsupport::fake_archive_log>();
    testsupport::fake_item item;
    item.image = item_file;
    item.size = 20160;
    item.fs = resizer::kKindFAT16;
    item.info.type = 0x06;
    item.info.in_primary_table = true;
    da_set(api_open_archive, uint64_t(uintptr_t(testsupport::fake_archive::create({item}, log))));
    ASSERT_EQ(get(api_error), 0u);
    da_set(api_disk_num, 1);  // of the image computer
    ASSERT_NE(m.context().selection.disk, nullptr);
    holder* image_holder = m.context().selection.disk->first_holder;
    while (image_holder && !is_archive_holder(image_holder)) image_holder = image_holder->next;
    ASSERT_NE(image_holder, nullptr);
    // As a real archive describes its items: blocks counted.
    AnalysisRecord* described = holder_descriptor(image_holder)->analysis;
    ASSERT_NE(described, nullptr);
    described->descriptor.sector_size = 512;
    described->descriptor.blocks = 20160;
    described->descriptor.block = 1;
    context_reset(true, 0, true);
    testsupport::hook_recorder hooks;

    da_set(api_holder, uint64_t(uintptr_t(image_holder)));
    run({{api_copy, 0}, {api_disk, base}, {api_primary, 1}, {api_flush, 0}});
    EXPECT_EQ(get(api_error), 0u);
    EXPECT_EQ(log->restore_calls, 1);
    EXPECT_EQ(log->restored_item, 0u);
    EXPECT_EQ(log->restore_progress, progress_hook_get());
    EXPECT_EQ(m.count("Copy") + m.count("Format"), 0u);
    holder* h = nullptr;
    for (holder* x = m.disk(base)->first_holder; x; x = x->next)
        if (x->is_partition() && x->start != 2048)  // not p1
            h = x;
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(log->restore_drive, h->disk);
    EXPECT_EQ(log->restore_begin, h->start);
    ASSERT_NE(holder_descriptor(h), nullptr);
    EXPECT_EQ(holder_descriptor(h)->analysis, first_analysis_record());
    EXPECT_EQ(first_analysis_record()->descriptor.fs, resizer::kKindFAT16);
    EXPECT_EQ(tables_test::read_sector(r.images[0], h->start + 7), std::vector<uint8_t>(512, 0xC3));
    EXPECT_EQ(hooks.calls_of("operation_notice").at(0).args, std::vector<uint32_t>{7});
}

// An undelete copies the file system found at the requested begin onto
// itself unchanged (raw, keeping its identity) and makes its figures the
// new partition's analysis; the analysis of the bare range is consumed.
TEST(OperationApply, UndeleteKeepsTheFoundFileSystem) {
    api_test::rig r({layout});
    exec_model m;
    testsupport::hook_recorder hooks;
    uint32_t base = first_disk();
    uint32_t fs_len = get(api_fs_len);
    run({{api_create, 0}, {api_primary, 1}, {api_undelete, 1}, {api_begin, 64512}});
    EXPECT_EQ(get(api_error), 0u);
    EXPECT_EQ(hooks.calls_of("operation_notice").at(0).args, std::vector<uint32_t>{74});
    EXPECT_EQ(m.context().params.new_identity, 0u);
    EXPECT_EQ(m.context().params.kind, resizer::kKindNone);
    holder* h = nullptr;
    for (holder* x = m.disk(base)->first_holder; x; x = x->next)
        if (x->is_partition() && x->start == 64512) h = x;
    ASSERT_NE(h, nullptr);
    ASSERT_NE(holder_descriptor(h), nullptr);
    AnalysisRecord* a = holder_descriptor(h)->analysis;
    EXPECT_EQ(a, first_analysis_record());
    EXPECT_NE(a->descriptor.fs, resizer::kKindNone);  // the found kind, not the raw copy's
    EXPECT_EQ(get(api_fs_len), fs_len + 1);           // the range's analysis gave way to the run's
}

// With the real engine: a FAT16 volume made in execute mode, then moved,
// passes the file system's own checker at each place.
TEST(OperationApply, RealEngineFormatsAndMovesAVolumeTheCheckerAccepts) {
    api_test::rig r({layout});
    da_start(0x100);
    da_set(api_tmp, 0);
    context_reset(true, 0, false);
    uint32_t base = first_disk();
    uint32_t p1 = get(api_id);
    auto check = [&](const holder* h, uint32_t hidden_expected) {
        std::string volume = r.dir.file("volume.img");
        auto copy = testsupport::run_command({"dd", "if=" + r.images[0], "of=" + volume, "bs=64K",
                                              "iflag=skip_bytes,count_bytes",
                                              "skip=" + std::to_string(h->start * 512ull),
                                              "count=" + std::to_string(h->size * 512ull), "status=none"});
        EXPECT_EQ(copy.status, 0);
        auto fsck = testsupport::run_command({"fsck.fat", "-n", volume});
        EXPECT_EQ(fsck.status, 0) << fsck.out;
        std::vector<uint8_t> boot = tables_test::read_sector(r.images[0], h->start);
        uint32_t hidden = boot[28] | boot[29] << 8 | boot[30] << 16 | uint32_t(boot[31]) << 24;
        EXPECT_EQ(hidden, hidden_expected);
    };
    run({{api_create, 0}, {api_primary, 1}, {api_size, 20160}, {api_fs, 5}, {api_flush, 0}});
    ASSERT_EQ(get(api_error), 0u);
    holder* h = made_partition(find_disk_by_number(base), find_holder_by_id(p1));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(holder_descriptor(h)->analysis->descriptor.fs, resizer::kKindFAT16);
    check(h, h->start);  // a primary counts from the start of the disk
    uint32_t id = h->holder_id();

    da_set(api_id, id);
    run({{api_begin, 100800}, {api_flush, 0}});
    ASSERT_EQ(get(api_error), 0u);
    h = find_holder_by_id(id);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->start, 100800u);
    check(h, h->start);

    // A logical one counts from its extended boot record.
    first_disk();
    run({{api_create, 0},
         {api_primary, 0},
         {api_begin, 22528},
         {api_size, 20160},
         {api_fs, 5},
         {api_flush, 0}});
    ASSERT_EQ(get(api_error), 0u);
    holder* logical = nullptr;
    for (holder* x = find_disk_by_number(base)->first_holder; x; x = x->next)
        if (x->is_partition() && !x->in_primary_table()) logical = x;
    ASSERT_NE(logical, nullptr);
    check(logical, logical->start - logical->parent->start);
    EXPECT_TRUE(tables_test::sfdisk_clean(r.images[0]));
}

// An operation whose last recompute failed has no placement to write to:
// its flush runs no engine and stops the commit, and the report says why.
TEST(OperationApply, UnplacedOperationWritesNothing) {
    api_test::rig r({layout});
    exec_model m;
    testsupport::hook_recorder hooks;
    uint32_t p1 = (first_disk(), get(api_id));
    run({{api_copy, 0}, {api_primary, 1}});
    ASSERT_EQ(get(api_error), 0u);
    da_set(api_undelete, 1);  // a restore without its begin: no place
    EXPECT_EQ(get(api_error), 2u);
    da_set(api_flush, 0);
    EXPECT_EQ(get(api_error), 8u);
    EXPECT_EQ(m.count("Copy"), 0u);
    EXPECT_TRUE(m.work.runs.empty());
    auto reports = hooks.calls_of("error_report");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].args, (std::vector<uint32_t>{0, p1, 74, resizer::msg::InvalidPartitionSize.code, 0}));
    EXPECT_EQ(reports[0].text, resizer::msg::InvalidPartitionSize.text);
    EXPECT_EQ(m.context().last_message, &resizer::msg::InvalidPartitionSize);
}

// A target the operation cannot take is refused and deletes nothing: the
// copy runs as it was planned before it.
TEST(OperationApply, RefusedTargetLeavesTheCopyAsItWas) {
    api_test::rig r({layout});
    exec_model m;
    uint32_t p1 = (first_disk(), get(api_id));
    run({{api_copy, 0}, {api_primary, 1}});
    ASSERT_EQ(get(api_error), 0u);
    da_set(api_target, p1);  // its own source: no place
    EXPECT_EQ(get(api_error), 2u);
    da_set(api_flush, 0);
    EXPECT_EQ(get(api_error), 0u);
    EXPECT_EQ(m.count("Copy"), 1u);
    ASSERT_NE(find_holder_by_id(p1), nullptr) << "the source stays";
}

// A clone onto another disk takes the disk's own pointer into the source
// along to the target disk; the source disk keeps its pointer.
TEST(OperationApply, CloneOntoAnotherDiskCarriesTheDisksOwnPointer) {
    api_test::rig r({layout, ""});
    put_boot_pointer(r.images[0], 2048 + 5);
    exec_model m;
    uint32_t base = first_disk();
    run({{api_copy, 0}, {api_clone, 1}, {api_disk, base + 1}, {api_flush, 0}});
    ASSERT_EQ(get(api_error), 0u);
    stddisk* target = m.disk(base + 1);
    holder* h = made_partition(target, nullptr);
    ASSERT_NE(h, nullptr);
    extension_record e = parse_extension_record(tables_test::read_sector(r.images[1], 0).data(), *target);
    ASSERT_TRUE(e.has_pointer);
    EXPECT_EQ(e.pointer.sector, h->start + 5);
    EXPECT_EQ(e.pointer.bios_drive, 0x80u);
    EXPECT_EQ(
        parse_extension_record(tables_test::read_sector(r.images[0], 0).data(), *m.disk(base)).pointer.sector,
        2048u + 5);
    EXPECT_TRUE(tables_test::sfdisk_clean(r.images[1]));
}

}  // namespace

}  // namespace operation_apply_test
