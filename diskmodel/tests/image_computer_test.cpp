// The image-backed model through the operations API: an archive object
// (the test-support fake) shown as an image computer, its disks and
// holders, the image codes and the object checks.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "diskmodel/api/api.h"
#include "diskmodel/api/command_history.h"
#include "diskmodel/disks/file_backed_disk.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/images/image_computer.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/tables/table_holder.h"
#include "diskmodel/tests/api_fixture.h"
#include "diskmodel/tests/table_fixture.h"
#include "resizer/library/messages.h"
#include "tools/testsupport/fake_archive.h"
#include "tools/testsupport/hook_recorder.h"

namespace {

using testsupport::fake_answer;
using testsupport::fake_archive;
using testsupport::fake_archive_log;
using testsupport::fake_item;

// The operations API takes and returns pointers as 64-bit numbers; current_holder does the reverse
// conversion.
uint64_t address(const void* p) { return uint64_t(uintptr_t(p)); }

fake_item partition_item(uint32_t begin, uint32_t size, uint8_t type) {
    fake_item it;
    it.begin = begin;
    it.size = size;
    it.info.type = type;
    return it;
}

fake_item disk_item(uint32_t position, const std::string& model = "") {
    fake_item it;
    it.disk = true;
    it.disk_info.position = position;
    // The size depends on the position, so a figure read back tells which item it came from:
    // position 2 gives 1002.
    it.disk_info.last_sector = 1000 + position;
    it.disk_info.sectors_per_track = 32;
    it.disk_info.last_head = 7;
    it.disk_info.last_cylinder = 3;
    it.disk_info.sector_size = 512;
    it.disk_info.model = model;
    return it;
}

// Starts the API and builds fake archives that write to one shared log. The log is held by
// shared_ptr, so a test can keep it and read its counts after the archives and the rig are gone.
struct image_rig {
    api_test::rig rig;
    std::shared_ptr<fake_archive_log> log = std::make_shared<fake_archive_log>();

    // With a local computer, that one takes number 1 and the first image computer number 2.
    // Without it no computer is current until an archive is opened.
    explicit image_rig(bool local = true) { da_start(start_record | (local ? 0 : start_no_local)); }

    // The raw pointer is not deleted by the test: an opened archive is released with its computer,
    // and one given to api_check_archive is released by that check.
    fake_archive* make(std::vector<fake_item> items) { return fake_archive::create(std::move(items), log); }

    // Opens the object as an image computer; its number.
    uint64_t open(fake_archive* a) {
        // Opening also makes the new computer the current one, which is why its number can be read
        // back from api_computer.
        da_set(api_open_archive, address(a));
        EXPECT_EQ(da_get(api_error), 0u);
        return da_get(api_computer);
    }
};

stddisk* current_disk() { return operation_context().selection.disk; }
holder* current_holder() { return reinterpret_cast<holder*>(uintptr_t(da_get(api_holder))); }

// The item indexes of the holders of the disk at this position.
std::vector<uint32_t> items_of_disk(uint32_t position) {
    // Changes the selection: the disk at this position stays current afterwards, and callers go on
    // to ask about current_disk().
    da_set(api_disk_num, position);
    std::vector<uint32_t> items;
    for (holder* h = current_disk()->first_holder; h; h = h->next) items.push_back(archive_item_index(h));
    return items;
}

TEST(ImageComputer, ItemsBecomeDisksAndHolders) {
    image_rig r;
    ASSERT_EQ(da_get(api_computer), 1u);
    fake_item p0 = partition_item(100, 50, 0x07);
    // A flag byte of 1 turns into restore flag 0. The last item, whose flag is left alone, gives
    // 1.
    p0.info.flag = 1;
    p0.info.active = true;
    p0.info.hidden_state = 2;
    p0.info.in_primary_table = true;
    // Eight letters, one for each mode from 0 to 7, copied without a terminator.
    std::memcpy(p0.info.letters, "CDEFGHIJ", 8);
    p0.info.numbers[0] = 1;
    p0.info.numbers[1] = 5;
    p0.info.numbers[2] = 65535;
    // Item order decides the disk. Item 0 comes before any disk item and goes to a container disk;
    // items 2 and 3 follow disk item 1 and belong to it.
    fake_archive* a =
        r.make({p0, disk_item(1), partition_item(2048, 4096, 0x83), partition_item(8192, 100, 0x0b)});
    // Taken before the open as the baseline: the three partition items add one record each, the
    // disk item adds none.
    uint32_t records = uint32_t(da_get(api_fs_len));

    // Opened after the local computer: number 2, recorded as its number.
    EXPECT_EQ(r.open(a), 2u);
    // The history holds a selection by number, not the open with its pointer, so a redo need not
    // open the object again.
    EXPECT_EQ(history_head()->code, uint32_t(api_computer));
    EXPECT_EQ(history_head()->value, 2u);
    EXPECT_EQ(da_get(api_computer_archive), 1u);
    EXPECT_EQ(da_get(api_disks), 2u);
    EXPECT_EQ(da_get(api_fs_len), records + 3);

    // The container holds item 0, the disk item items 2 and 3.
    EXPECT_EQ(items_of_disk(1), (std::vector<uint32_t>{0}));
    // The container stands for no item of the archive, so it has no item index to ask for.
    EXPECT_FALSE(archive_disk_is_item(current_disk()));
    EXPECT_EQ(items_of_disk(2), (std::vector<uint32_t>{2, 3}));
    EXPECT_TRUE(archive_disk_is_item(current_disk()));
    EXPECT_EQ(archive_disk_item_index(current_disk()), 1u);

    // Figures from the descriptor, letters and numbers from PartitionInfo,
    // the rest from the item information.
    da_set(api_disk_num, 1);
    da_set(api_holder, address(current_disk()->first_holder));
    holder* h = current_holder();
    EXPECT_EQ(da_get(api_begin), 100u);
    EXPECT_EQ(da_get(api_size), 50u);
    EXPECT_EQ(da_get(api_type), 0x07u);
    EXPECT_EQ(da_get(api_active), 1u);
    EXPECT_EQ(da_get(api_hidden), 2u);
    EXPECT_EQ(da_get(api_primary), 1u);
    EXPECT_EQ(da_get(api_index), 4u);
    EXPECT_EQ(da_get(api_archive_index), 0u);
    EXPECT_EQ(da_get(api_is_fs_archive), 1u);
    EXPECT_EQ(h->holder_id() % 2, 1u);  // read partitions' identifiers
    for (uint32_t m = 0; m < 8; ++m) EXPECT_EQ(h->drive_letter(m), uint8_t("CDEFGHIJ"[m]));
    EXPECT_EQ(h->partition_number(0), 1u);
    EXPECT_EQ(h->partition_number(1), 5u);
    EXPECT_EQ(h->partition_number(2), 65535u);
    EXPECT_EQ(h->parent, nullptr);
    EXPECT_EQ(archive_restore_flag(h), 0u);  // flag byte 1
    da_set(api_disk_num, 2);
    da_set(api_holder, address(current_disk()->last_holder));
    EXPECT_EQ(da_get(api_archive_index), 3u);
    EXPECT_EQ(da_get(api_primary), 0u);
    EXPECT_EQ(archive_restore_flag(current_holder()), 1u);
    EXPECT_EQ(archive_object_of_holder(current_holder()), a);

    // Undo and redo select the same image computer by its number.
    da_undo_redo(false, true, 0);
    EXPECT_NE(da_get(api_computer), 2u);
    da_undo_redo(true, true, 0);
    EXPECT_EQ(da_get(api_computer), 2u);
    EXPECT_EQ(da_get(api_computer_archive), 1u);
    // Still one information call for each of the three partition items: undo and redo change the
    // selection without reading the items again, and undo does not release the archive.
    EXPECT_EQ(r.log->item_info_calls, 3);
    EXPECT_EQ(r.log->releases, 0);
}

TEST(ImageComputer, DiskInformationReachesTheImageDisks) {
    image_rig r;
    // All 64 characters are used, so the copy on the image disk has to add the end of the string
    // itself; the comparison of the model below would otherwise run on past it.
    fake_item full = disk_item(2, std::string(64, 'M'));  // no terminator in the record
    full.disk_info.has_bios_number = true;
    full.disk_info.bios_number = 0x81;
    full.disk_info.iface_kind = 3;
    full.disk_info.iface_host = 4;
    full.disk_info.iface_bus = 5;
    full.disk_info.iface_target = 6;
    full.disk_info.used_sectors = 63;
    fake_item plain = disk_item(1, "Plain disk");
    plain.disk_info.bios_number = 0x82;  // without its flag
    fake_item same = disk_item(2, "Same position");
    fake_item broken = disk_item(0);
    broken.info_answer = fake_answer::fail;
    r.open(r.make({full, plain, same, broken}));

    // Ordered by position, equal ones in item order; the failing one keeps
    // position 0 and goes first.
    std::vector<uint32_t> order;
    for (stddisk* d = operation_context().selection.computer->first_disk; d; d = d->next)
        order.push_back(archive_disk_item_index(d));
    // The positions by item are 2, 1, 2 and 0. Sorted, item 3 comes first, then item 1, then items
    // 0 and 2, which share position 2 and keep their item order.
    EXPECT_EQ(order, (std::vector<uint32_t>{3, 1, 0, 2}));

    // Counts from 1 along the sorted list, so 3 selects item 0 and its size is 1000 + 2.
    da_set(api_disk_num, 3);
    EXPECT_EQ(da_get(api_disk_size1), 1002u);
    EXPECT_EQ(da_get(api_max_sect), 32u);
    EXPECT_EQ(da_get(api_max_head), 7u);
    EXPECT_EQ(da_get(api_max_cyl), 3u);
    EXPECT_EQ(da_get(api_sector_size), 512u);
    EXPECT_EQ(da_get(api_disk_has_bios_num), 1u);
    EXPECT_EQ(da_get(api_disk_bios_num), 0x81u);
    EXPECT_EQ(da_get(api_disk_iface_type), 3u);
    EXPECT_EQ(da_get(api_disk_iface_host), 4u);
    EXPECT_EQ(da_get(api_disk_iface_bus), 5u);
    EXPECT_EQ(da_get(api_disk_iface_target), 6u);
    EXPECT_EQ(reinterpret_cast<const char*>(uintptr_t(da_get(api_disk_model))), std::string(64, 'M'));
    EXPECT_EQ(da_get(api_disk_is_copied), 1u);
    EXPECT_EQ(current_disk()->disk_num(), 2u);
    EXPECT_FALSE(current_disk()->present);

    da_set(api_disk_num, 2);
    // The number 0x82 is in the item's information, but without its flag it is not taken over and
    // reads as 0.
    EXPECT_EQ(da_get(api_disk_has_bios_num), 0u);
    EXPECT_EQ(da_get(api_disk_bios_num), 0u);
    EXPECT_EQ(reinterpret_cast<const char*>(uintptr_t(da_get(api_disk_model))), std::string("Plain disk"));
    EXPECT_EQ(da_get(api_disk_is_copied), 0u);

    // The stddisk defaults.
    da_set(api_disk_num, 1);
    // The item would have given 1000, but its information call failed, so none of its figures
    // arrive and the disk keeps what it was constructed with.
    EXPECT_EQ(da_get(api_disk_size1), 0u);
    EXPECT_EQ(da_get(api_max_sect), 63u);
    EXPECT_EQ(da_get(api_max_head), 15u);
    EXPECT_EQ(da_get(api_disk_model), 0u);

    // An image disk is never read or written directly.
    stddisk* d = current_disk();
    std::vector<uint8_t> buffer(512);
    uint32_t done = 7;
    EXPECT_FALSE(d->io(disk_read, 0, buffer.data(), 1, done));
    EXPECT_FALSE(d->io(disk_write, 0, buffer.data(), 1, done));
    // A flush succeeds, even with a null buffer, while reads and writes are refused.
    EXPECT_TRUE(d->io(disk_flush, 0, nullptr, 1, done));
}

TEST(ImageComputer, FailingItemInformationKeepsAnEmptyHolder) {
    image_rig r;
    fake_item bad = partition_item(100, 50, 0x07);
    bad.info_answer = fake_answer::fail;
    r.open(r.make({bad}));
    da_set(api_disk_num, 1);
    auto* h = dynamic_cast<archive_holder*>(current_disk()->first_holder);
    ASSERT_NE(h, nullptr);
    // The item's begin of 100 is not taken over when its information fails; the holder is still
    // made, so the item keeps its place on the disk.
    EXPECT_EQ(h->start, 0u);
    EXPECT_EQ(h->size, 0u);
    // Compared by address: the holder keeps a pointer to the archive's message, not a copy of it.
    EXPECT_EQ(h->item_message, &testsupport::fake_archive_failure());
    PartitionRecord* record = holder_descriptor(h);
    // The record and its analysis exist even for a failed item, and the analysis points back at
    // the holder. Its cancel pointer is the context's own flag, so a cancel set there is seen
    // through this descriptor too.
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->analysis, nullptr);
    EXPECT_EQ(record->analysis->image_holder, h);
    EXPECT_EQ(record->analysis->descriptor.cancel, &operation_context().cancel_flag);
}

TEST(ImageComputer, NothingOfItIsWritable) {
    image_rig r;
    r.open(r.make({partition_item(100, 50, 0x07)}));
    EXPECT_FALSE(operation_context().selection.computer->is_writable());
    da_set(api_disk_num, 1);
    // Read while the image computer is current, because current_disk() means a local disk after
    // the next selection.
    uint64_t id = current_disk()->first_holder->holder_id();
    // The image holder as the target of a new partition's operation.
    da_set(api_computer_local, 0);
    da_set(api_disk_num, 1);
    da_set(api_create, 0);
    // The new partition's operation opens on the local disk without error, so the 22 below comes
    // from naming the image holder as its target.
    ASSERT_EQ(da_get(api_error), 0u);
    da_set(api_target, id);
    EXPECT_EQ(da_get(api_error), 22u);
}

TEST(ImageComputer, ArchiveSpeed) {
    image_rig r(false);
    // No current computer.
    da_set(api_archive_speed, 5000000);
    // Started without a local computer and with nothing opened yet, the speed has no computer to
    // apply to and the call is refused.
    EXPECT_EQ(da_get(api_error), 19u);
    r.open(r.make({disk_item(1), disk_item(2)}));
    da_computer* k = operation_context().selection.computer;
    da_set(api_archive_speed, 0);
    EXPECT_EQ(da_get(api_error), 0u);
    // A speed of 0 is stored as 1, so the disks never hold a zero speed from this call. The value
    // goes to both disks of the computer, not just to a selected one.
    for (stddisk* d = k->first_disk; d; d = d->next) EXPECT_EQ(d->speed, 1u);
    da_set(api_archive_speed, 5000000);
    EXPECT_EQ(da_get(api_error), 0u);
    for (stddisk* d = k->first_disk; d; d = d->next) EXPECT_EQ(d->speed, 5000000u);
}

TEST(ImageComputer, ArchiveSpeedLeavesTheLocalComputer) {
    image_rig r;
    da_set(api_computer_local, 0);
    da_set(api_disk_num, 1);
    // The speed is compared with its earlier value because the call reports no error for a local
    // computer; it just changes nothing.
    uint64_t before = da_get(api_disk_speed);
    da_set(api_archive_speed, 5000000);
    EXPECT_EQ(da_get(api_error), 0u);
    EXPECT_EQ(da_get(api_disk_speed), before);
}

TEST(ImageComputer, CheckOfAnImagePartitionAsksTheArchive) {
    image_rig r;
    fake_item sound = partition_item(100, 50, 0x07);
    fake_item cancelled = partition_item(200, 50, 0x07);
    cancelled.check_answer = fake_answer::cancel;
    fake_item damaged = partition_item(300, 50, 0x07);
    damaged.check_answer = fake_answer::fail;
    r.open(r.make({sound, cancelled, damaged}));
    // Installed after the open, so it records only what the checks below report.
    testsupport::hook_recorder hooks;
    da_set(api_disk_num, 1);
    holder* h = current_disk()->first_holder;

    da_set(api_holder, address(h));
    da_set(api_check, 0);
    EXPECT_EQ(da_get(api_error), 0u);
    EXPECT_EQ(r.log->check_calls, 1);
    EXPECT_EQ(r.log->checked_item, 0u);
    // Reading api_check gives the passed mark of the current holder: 1 after a sound check, 0
    // after the cancelled one below.
    EXPECT_EQ(da_get(api_check), 1u);

    // A cancel is dropped without marking the check passed.
    da_set(api_holder, address(h->next));
    da_set(api_check, 0);
    EXPECT_EQ(da_get(api_error), 0u);
    EXPECT_EQ(r.log->check_calls, 2);
    EXPECT_EQ(r.log->checked_item, 1u);
    EXPECT_EQ(da_get(api_check), 0u);
    EXPECT_TRUE(hooks.calls_of("error_report").empty());

    da_set(api_holder, address(h->next->next));
    uint32_t id = h->next->next->holder_id();
    da_set(api_check, 0);
    // Two codes come out of one failure: api_error holds the operation's 15, and api_resizer_error
    // the code of the archive's own message.
    EXPECT_EQ(da_get(api_error), 15u);
    EXPECT_EQ(r.log->check_calls, 3);
    const resizer::EngineMessage& failure = testsupport::fake_archive_failure();
    EXPECT_EQ(da_get(api_resizer_error), failure.code);
    auto errors = hooks.calls_of("error_report");
    ASSERT_EQ(errors.size(), 1u);
    // The second argument is the identifier of the holder that was checked, the fourth the
    // message's code. The sound and the cancelled check before it reported nothing, so this is the
    // single call.
    EXPECT_EQ(errors[0].args, (std::vector<uint32_t>{0, id, 17, failure.code, 0}));
    EXPECT_EQ(errors[0].text, failure.text);
}

TEST(ImageComputer, CheckArchiveVerifiesAndReleases) {
    struct Row {
        fake_answer answer;
        uint32_t error;
        bool message;
    };
    const Row rows[] = {
        {fake_answer::none, 0, false}, {fake_answer::cancel, 0, false}, {fake_answer::fail, 15, true}};
    image_rig r;
    const resizer::EngineMessage& failure = testsupport::fake_archive_failure();
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.answer));
        // A new recorder for each row starts with no calls, whereas the log is shared by the rows
        // and its counts grow; they are compared with n for that reason.
        testsupport::hook_recorder hooks;
        // Each row needs its own object, since the check releases it whatever the answer: sound,
        // cancelled or failed.
        fake_archive* a = r.make({partition_item(100, 50, 0x07)});
        a->verify_answer = row.answer;
        ++n;
        da_set(api_check_archive, address(a));
        EXPECT_EQ(da_get(api_error), row.error);
        EXPECT_EQ(r.log->verify_calls, n);
        EXPECT_EQ(r.log->releases, n);
        EXPECT_EQ(r.log->verify_cancel, &operation_context().cancel_flag);
        // The installed progress hook, which the object reports through.
        EXPECT_EQ(r.log->verify_progress, progress_hook_get());
        EXPECT_EQ(hooks.calls_of("progress").size(), 2u);
        auto errors = hooks.calls_of("error_report");
        if (row.message) {
            EXPECT_EQ(da_get(api_resizer_error), failure.code);
            ASSERT_EQ(errors.size(), 1u);
            // The second argument is 0 here, where the check of one partition passes its holder's
            // identifier.
            EXPECT_EQ(errors[0].args, (std::vector<uint32_t>{0, 0, 88, failure.code, 0}));
            EXPECT_EQ(errors[0].text, failure.text);
        } else {
            EXPECT_EQ(operation_context().last_message, nullptr);
            EXPECT_TRUE(errors.empty());
        }
        // Released: the same value is refused now, and nothing is called.
        da_set(api_check_archive, address(a));
        EXPECT_EQ(da_get(api_error), 19u);
        EXPECT_EQ(r.log->verify_calls, n);
        EXPECT_EQ(r.log->releases, n);
    }
}

TEST(ImageComputer, OnlyLiveUnownedArchiveObjectsAreTaken) {
    image_rig r;
    uint32_t computers = 0;
    auto count_computers = [&] {
        computers = 0;
        for (da_computer* c = first_computer(); c; c = c->next) ++computers;
        return computers;
    };
    // A value that names no registered object.
    int stray = 0;
    da_set(api_open_archive, address(&stray));
    EXPECT_EQ(da_get(api_error), 19u);
    EXPECT_EQ(count_computers(), 1u);
    da_set(api_check_archive, address(&stray));
    EXPECT_EQ(da_get(api_error), 19u);
    // Zero is refused by the check, although api_open_archive accepts it just below.
    da_set(api_check_archive, 0);
    EXPECT_EQ(da_get(api_error), 19u);

    // 0 gives an empty image computer.
    da_set(api_open_archive, 0);
    EXPECT_EQ(da_get(api_error), 0u);
    EXPECT_EQ(da_get(api_computer_archive), 1u);
    EXPECT_EQ(da_get(api_disks), 0u);
    EXPECT_EQ(count_computers(), 2u);

    // One object opened twice gives one computer; an owned object is not
    // verified (nor released) by check_archive.
    fake_archive* a = r.make({partition_item(100, 50, 0x07)});
    r.open(a);
    EXPECT_EQ(count_computers(), 3u);
    // A second owner would release the object twice, so the open is refused and no computer is
    // added.
    da_set(api_open_archive, address(a));
    EXPECT_EQ(da_get(api_error), 19u);
    EXPECT_EQ(count_computers(), 3u);
    da_set(api_check_archive, address(a));
    EXPECT_EQ(da_get(api_error), 19u);
    EXPECT_EQ(r.log->verify_calls, 0);
    EXPECT_EQ(r.log->releases, 0);
    // One call, from the first open: the refused one did not read the items.
    EXPECT_EQ(r.log->item_info_calls, 1);
}

TEST(ImageComputer, CloseReleasesEverythingOnce) {
    image_rig r;
    uint32_t records = uint32_t(da_get(api_fs_len));
    fake_archive* a = r.make({partition_item(100, 50, 0x07), disk_item(1), partition_item(2048, 4096, 0x83)});
    uint64_t number = r.open(a);
    EXPECT_EQ(da_get(api_fs_len), records + 2);
    // Next image computer after it: none.
    da_set(api_computer_archive, 0);
    EXPECT_EQ(da_get(api_computer), 0u);
    da_set(api_computer, number);
    da_set(api_close_computer, 0);
    EXPECT_EQ(da_get(api_error), 0u);
    EXPECT_EQ(r.log->releases, 1);
    // Both records added by the open are gone again, and the selection falls back to the local
    // computer, number 1.
    EXPECT_EQ(da_get(api_fs_len), records);
    EXPECT_EQ(da_get(api_computer), 1u);
    EXPECT_EQ(find_computer_by_number(uint32_t(number)), nullptr);
    // The stale value is refused.
    da_set(api_open_archive, address(a));
    EXPECT_EQ(da_get(api_error), 19u);
    EXPECT_EQ(r.log->releases, 1);
}

TEST(ImageComputer, StopReleasesTheArchive) {
    auto log = std::make_shared<fake_archive_log>();
    {
        image_rig r;
        // Replaced before the archive is made, so the archive writes to the outer log, which
        // outlives the rig. Leaving the block destroys the rig without an api_close_computer, and
        // the archive must still be released once.
        r.log = log;
        r.open(r.make({partition_item(100, 50, 0x07), partition_item(200, 50, 0x07)}));
    }
    EXPECT_EQ(log->releases, 1);
}

// A whole-disk item over the sfdisk image F, read through its file-backed
// disk.
TEST(ImageComputer, FileBackedDiskReadsTheItem) {
    image_rig r;
    std::string f = r.rig.dir.file("f.img");
    testsupport::image_disk::create(f, tables_test::image_sectors);
    ASSERT_TRUE(tables_test::sfdisk_apply(f, tables_test::fixture_f));
    fake_item item = disk_item(1);
    item.image = f;
    // The last sector is inclusive, so it is one less than the number of sectors.
    item.disk_info.last_sector = uint32_t(tables_test::image_sectors - 1);
    item.disk_info.used_sectors = 2048;
    r.open(r.make({item, partition_item(2048, 131072, 0x06)}));
    da_set(api_disk_num, 1);
    stddisk* image = current_disk();

    arc_pln_disk* file = archive_file_disk(image);
    ASSERT_NE(file, nullptr);
    // The second request gives the same disk back without opening the item again, as the count of
    // one shows.
    EXPECT_EQ(archive_file_disk(image), file);
    EXPECT_EQ(r.log->open_calls, 1);
    EXPECT_EQ(file->last_sector, uint32_t(tables_test::image_sectors - 1));
    EXPECT_EQ(file->computer, nullptr);
    EXPECT_FALSE(file->present);
    // Read quietly: nothing listed, identifiers 0.
    EXPECT_EQ(file->first_holder, nullptr);
    ASSERT_NE(file->root_table(), nullptr);
    uint32_t partitions = 0;
    // Only the root table is walked: P1 and P2 count, while the extended entry's child is a table,
    // not a partition, and the logical partitions hang below it.
    for (const table_entry& e : file->root_table()->entries)
        if (e.child && e.child->is_partition()) {
            ++partitions;
            EXPECT_EQ(e.child->holder_id(), 0u);
        }
    EXPECT_EQ(partitions, 2u);
    // The archive's disk object stays open for the reads that follow.
    EXPECT_EQ(r.log->disk_objects_released, 0);

    // One sector of each kind: the MBR at 0, EMBR1, EMBR2 and the first sector of P1. Each is
    // compared with the same sector read straight from the file.
    for (uint32_t lba : {0u, 264192u, 364544u, 2048u}) {
        SCOPED_TRACE(lba);
        std::vector<uint8_t> got(512);
        uint32_t done = 0;
        ASSERT_TRUE(file->transfer(disk_read, lba, got.data(), 1, done));
        EXPECT_EQ(done, 1u);
        EXPECT_EQ(got, tables_test::read_sector(f, lba));
    }
    // Other disks have none.
    EXPECT_EQ(archive_file_disk(nullptr), nullptr);
    da_set(api_computer_local, 0);
    da_set(api_disk_num, 1);
    EXPECT_EQ(archive_file_disk(current_disk()), nullptr);

    // The local computer is current at this point, and a close acts on the current one, so the
    // image computer is selected first. Closing it also lets go of the disk object that was kept
    // open for reads.
    da_set(api_computer, 2);
    da_set(api_close_computer, 0);
    EXPECT_EQ(r.log->disk_objects_released, 1);
    EXPECT_EQ(r.log->disk_objects_alive, 0);
    EXPECT_EQ(r.log->releases, 1);
}

TEST(ImageComputer, FileBackedDiskOfAnItemThatDoesNotOpen) {
    image_rig r;
    fake_item item = disk_item(1);
    item.can_open = false;
    r.open(r.make({item, partition_item(100, 50, 0x07)}));
    da_set(api_disk_num, 1);
    EXPECT_EQ(archive_file_disk(current_disk()), nullptr);
    // The failed attempt is counted, which makes the unchanged 1 at the end proof that the
    // container was not asked.
    EXPECT_EQ(r.log->open_calls, 1);
    // The container of loose items is no disk item: not even asked.
    r.open(r.make({partition_item(100, 50, 0x07)}));
    da_set(api_disk_num, 1);
    EXPECT_EQ(archive_file_disk(current_disk()), nullptr);
    EXPECT_EQ(r.log->open_calls, 1);
}

}  // namespace
