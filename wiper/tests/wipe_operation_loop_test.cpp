// Wipes queued in the model as user operations and run by its commit on a
// loop device: the bytes of the wiped range and of everything around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "framework/FXQUserDAOperation.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/hook_recorder.h"
#include "tools/testsupport/loop_device.h"
#include "tools/testsupport/temp_dir.h"
#include "wiper/algorithm_wipe_operation.h"
#include "wiper/container.h"
#include "wiper/tests/model_over_images.h"
#include "wiper/wipe_schedule.h"

namespace wipe_operation_loop_test {

namespace {

constexpr std::uint64_t image_bytes = 16ull << 20;
// 16,777,216 / 512 = 32768, so the last sector is 32767.
constexpr std::uint64_t sectors = image_bytes / 512;

using wipe_test::holder_id_at;
using wipe_test::partitioned_image;
using wipe_test::read_all;
using wipe_test::shell;

// The model over one loop device.
class model_on_loop : public wipe_test::model_over_images {
public:
    // The base class takes a list of paths and does not care whether a path names an image file or
    // a device, so the loop device is passed as a list of one.
    explicit model_on_loop(const std::string& device) : model_over_images({device}) {}
};

// One target to wipe and the range that has to be zero afterwards: sectors first up to, but not
// including, first + count. Everything outside it must stay as it was.
struct commit_case {
    std::string name;
    wipe_target target;
    uint32_t holder_begin;  // the holder selected; unused for a disk
    uint64_t first;         // the range expected to be zero
    uint64_t count;
};

TEST(WipeOperationLoop, CommitZeroesExactlyTheTargetRange) {
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    // The partitions start at sectors 2048 and 10240, and the free area at 18432. The first
    // partition is therefore 10240 - 2048 = 8192 sectors long, and the tail 32768 - 18432 = 14336.
    const std::vector<commit_case> cases = {
        {"whole disk", wipe_target::disk, 0, 0, sectors},
        {"first partition", wipe_target::holder, 2048, 2048, 8192},
        {"free tail", wipe_target::free_area, 18432, 18432, sectors - 18432},
    };
    WContainer container;
    const std::string text = "[zero]\r\nwrite=0x00\r\nverify=previous\r\n";
    ASSERT_TRUE(container.parse(text.data(), text.size(), nullptr));
    for (const commit_case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::temp_dir dir;
        std::string image = partitioned_image(dir);
        const std::vector<char> before = read_all(image);
        ASSERT_EQ(before.size(), image_bytes);
        const std::string table_before = shell("sfdisk -d '" + image + "'").out;
        {
            // The inner scope ends the model first and the loop device after it, and the image
            // file is read back only when both are gone.
            testsupport::loop_device loop(image);
            model_on_loop model(loop.path());
            ASSERT_EQ(da_get(api_disks), 1u);
            da_set(api_disk_num, 1);
            if (c.target == wipe_target::free_area) {
                // A free area is looked up by a sector inside it, not by an id. The two checks
                // make sure that something was found and that it really is free space, before a
                // wipe is built for it.
                da_set(api_find_interior, c.holder_begin);
                ASSERT_NE(da_get(api_holder), 0u);
                ASSERT_TRUE(da_get(api_is_free));
            } else if (c.target == wipe_target::holder) {
                const uint32_t id = holder_id_at(c.holder_begin);
                ASSERT_NE(id, 0u);
                da_set(api_id, id);
            }
            std::atomic<int> error{0};
            // The operation is given no range; it takes it from the disk or holder that is current
            // in the model, so the selection above has to come first. The test does not delete it:
            // the model's list of user operations holds it and is expected to be empty after the
            // commit.
            auto* op = new AlgorithmWipeOperation(container.algorithmAt(0), c.target, &error);
            EXPECT_EQ(op->range(), (wipe_range{c.first, c.count}));
            // The algorithm has two passes, the write and its verify, and both count: the weight
            // is that of 2 passes over the range.
            EXPECT_EQ(op->weight(), wipe_weight(2, c.count));
            da_set(api_tmp, 0);
            // Setting api_user_property to the operation's id is what queues it in the history.
            // The value returned is kept in the operation as its historySerial.
            op->historySerial = uint32_t(da_set(api_user_property, op->id));
            da_commit();
            EXPECT_EQ(da_get(api_error), 0u);
            EXPECT_EQ(error.load(), 0);
            EXPECT_TRUE(userOperations().empty());
        }
        const std::vector<char> after = read_all(image);
        ASSERT_EQ(after.size(), image_bytes);
        // For the first partition these are bytes 1,048,576 and 5,242,880, the second one
        // excluded.
        const uint64_t lo = c.first * 512, hi = (c.first + c.count) * 512;
        // Wrong bytes are counted and checked once after the loop, so a failure gives one total
        // instead of a message for each byte.
        uint64_t changed_outside = 0, nonzero_inside = 0;
        for (uint64_t i = 0; i < image_bytes; ++i) {
            if (i >= lo && i < hi)
                nonzero_inside += after[i] != 0;
            else
                changed_outside += after[i] != before[i];
        }
        EXPECT_EQ(nonzero_inside, 0u);
        EXPECT_EQ(changed_outside, 0u);
        // A whole-disk wipe zeroes the partition table too, so the listing can stay the same only
        // for the other targets.
        if (c.target != wipe_target::disk) {
            EXPECT_EQ(shell("sfdisk -d '" + image + "'").out, table_before);
        }
    }
}


using record = std::pair<uint32_t, uint64_t>;

// The active records after the newest mark 255.
std::vector<record> records_after_mark() {
    // Returns code and value of the active records, oldest first. The list is emptied at each
    // mark, so what is left follows the last one, and the mark itself is not included. Without a
    // mark all active records are returned.
    std::vector<record> out;
    // Undone records stay in the list from this position on, so the walk has to stop here or they
    // would be taken for active ones. If nothing was undone, the end of the list stops it.
    HistoryRecord* stop = history_redo_position();
    for (HistoryRecord* r = history_head(); r && r != stop; r = r->next) {
        if (r->code == api_op_mark && r->value == wipe_schedule_mark)
            out.clear();
        else
            out.push_back({r->code, r->value});
    }
    return out;
}

TEST(WipeOperationLoop, QueuedCommandsAfterTheMarkAndBackAgain) {
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    WContainer container;
    const std::string text = "[zero]\r\nwrite=0x00\r\n";
    ASSERT_TRUE(container.parse(text.data(), text.size(), nullptr));
    testsupport::temp_dir dir;
    std::string image = partitioned_image(dir);
    testsupport::loop_device loop(image);
    model_on_loop model(loop.path());
    ASSERT_EQ(da_get(api_disks), 1u);
    // Ids are given out by the model, so they are looked up by first sector and then used in the
    // expected records. 0 means that no holder was found.
    const uint32_t p = holder_id_at(2048), q = holder_id_at(10240);
    ASSERT_NE(p, 0u);
    ASSERT_NE(q, 0u);
    const wipe_selection disk{wipe_target::disk, 1};
    const wipe_selection first{wipe_target::holder, 1, 2048, p, true};
    const wipe_selection second{wipe_target::holder, 1, 10240, q, true};
    struct history_case {
        std::string name;
        std::vector<wipe_selection> selection;
        int after;
        std::vector<std::vector<uint32_t>> expected;  // {code, value}; user_property's value is an id
    };
    // Two rules show here. All wipes come before the first deletion, so with two partitions both
    // are wiped and then both deleted. A partition on a disk that is itself selected adds nothing:
    // disk and partition together give the same four records as the disk alone.
    const std::vector<history_case> cases = {
        {"disk", {disk}, 0, {{api_cur_disk, 1}, {api_clear_disk, 0}, {api_holder, 0}, {api_user_property, 1}}},
        {"partition kept", {first}, 0, {{api_id, p}, {api_user_property, 1}}},
        {"partition deleted", {first}, 1, {{api_id, p}, {api_user_property, 1}, {api_id, p}, {api_delete, 0}}},
        {"disk and its partition", {disk, first}, 2,
         {{api_cur_disk, 1}, {api_clear_disk, 0}, {api_holder, 0}, {api_user_property, 1}}},
        {"two partitions deleted", {first, second}, 1,
         {{api_id, p}, {api_user_property, 1}, {api_id, q}, {api_user_property, 2},
          {api_id, p}, {api_delete, 0}, {api_id, q}, {api_delete, 0}}},
    };
    // The cases share one model and one history, so each has to clean up behind itself. The
    // expected operation ids start at 1 again in every case.
    for (const history_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> error{0};
        auto ops = build_wipe_operations(c.selection, container.algorithmAt(0), c.after, &error);
        std::vector<std::vector<uint32_t>> got;
        // The values are cut to 32 bits to compare with the table, whose values all fit.
        for (const record& r : records_after_mark()) got.push_back({r.first, uint32_t(r.second)});
        EXPECT_EQ(got, c.expected);
        // A serial other than 0 shows that the operation was tied to its history record.
        for (auto* op : ops) EXPECT_NE(op->historySerial, 0u);
        EXPECT_EQ(userOperations().size(), ops.size());
        // Undoing moves the redo position back but keeps the records and their operations. That is
        // why the loop below counts active records only, and why the operations are expected to be
        // gone only after the next mark.
        undo_to_mark(wipe_schedule_mark);
        uint32_t active_wipes = 0;
        for (HistoryRecord* r = history_head(); r && r != history_redo_position(); r = r->next)
            active_wipes += r->code == api_user_property;
        EXPECT_EQ(active_wipes, 0u);
        // The next mark drops what was undone, and with it the operations.
        mark_wipe_operations(1);
        EXPECT_TRUE(userOperations().empty());
    }
}


// The first partition holds a FAT16 volume with a file; it is wiped and then
// deleted or re-formatted by the commit.
TEST(WipeOperationLoop, CommitDeletesOrReformatsAfterTheWipe) {
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    if (shell("command -v mkfs.fat && command -v fsck.fat && command -v mcopy").status != 0)
        GTEST_SKIP() << "dosfstools or mtools is missing";
    WContainer container;
    const std::string text = "[zero]\r\nwrite=0x00\r\n";
    ASSERT_TRUE(container.parse(text.data(), text.size(), nullptr));
    // Both follow-ups start from a freshly made image with the same file in it.
    for (int after : {int(wipe_delete), int(wipe_reformat)}) {
        SCOPED_TRACE(after);
        testsupport::temp_dir dir;
        std::string image = partitioned_image(dir);
        const std::string part = dir.file("part.img");
        // mkfs.fat takes the offset in sectors and the size in KiB: 4096 KiB are the 8192 sectors
        // of the partition. mcopy takes its offset in bytes, 2048 * 512 = 1,048,576. One sector
        // per cluster gives this small volume enough clusters for FAT16, and set -e lets any
        // failed step show in the status.
        auto made = shell("set -e\nmkfs.fat -F 16 -s 1 --offset 2048 '" + image + "' 4096 >/dev/null\n" +
                          "echo hello > '" + dir.file("f.txt") + "'\n" + "mcopy -i '" + image +
                          "@@1048576' '" + dir.file("f.txt") + "' ::F.TXT\n");
        ASSERT_EQ(made.status, 0) << made.out;
        const std::vector<char> before = read_all(image);
        {
            testsupport::loop_device loop(image);
            model_on_loop model(loop.path());
            const uint32_t p = holder_id_at(2048);
            ASSERT_NE(p, 0u);
            const std::vector<wipe_selection> selection = {{wipe_target::holder, 1, 2048, p, true}};
            std::atomic<int> error{0};
            // The list has one entry for either follow-up, since the deletion or re-format is
            // queued as its own command and not as a user operation.
            ASSERT_EQ(build_wipe_operations(selection, container.algorithmAt(0), after, &error).size(), 1u);
            da_commit();
            EXPECT_EQ(da_get(api_error), 0u);
            EXPECT_EQ(error.load(), 0);
        }
        const std::vector<char> now = read_all(image);
        ASSERT_EQ(now.size(), before.size());
        // Nothing past the first partition changed, nor the sectors before it
        // but the table's sector.
        EXPECT_TRUE(std::equal(before.begin() + 512, before.begin() + 2048 * 512, now.begin() + 512));
        EXPECT_TRUE(std::equal(before.begin() + 10240 * 512, before.end(), now.begin() + 10240 * 512));
        const std::string table = shell("sfdisk -d '" + image + "'").out;
        if (after == wipe_delete) {
            // sfdisk pads the start sector with blanks, so the blanks are part of the text
            // searched for.
            EXPECT_EQ(table.find("start=        2048"), std::string::npos) << table;
            EXPECT_NE(table.find("start=       10240"), std::string::npos) << table;
            // The deletion changes the table and leaves the partition's old sectors alone, so all
            // 8192 of them still show the zeros of the wipe.
            EXPECT_TRUE(std::all_of(now.begin() + 2048 * 512, now.begin() + 10240 * 512, [](char b) { return b == 0; }));
        } else {
            EXPECT_NE(table.find("start=        2048"), std::string::npos) << table;
            // The re-format leaves the other partition's boot flag alone (the
            // table had no active entry: the re-formatted FAT one gets it).
            auto line_at = [&table](const std::string& start) {
                const size_t at = table.find("start=" + start);
                return at == std::string::npos ? std::string() : table.substr(at, table.find('\n', at) - at);
            };
            EXPECT_NE(line_at("        2048").find("bootable"), std::string::npos) << table;
            EXPECT_EQ(line_at("       10240").find("bootable"), std::string::npos) << table;
            // The partition is copied out, 8192 sectors from sector 2048, so that the tools see a
            // volume starting at byte 0. fsck.fat -n only checks, and mdir runs only if the check
            // passed, so status 0 covers both.
            auto fsck = shell("dd if='" + image + "' of='" + part + "' bs=512 skip=2048 count=8192 status=none && " +
                              "fsck.fat -n '" + part + "' && mdir -b -i '" + part + "' ::");
            EXPECT_EQ(fsck.status, 0) << fsck.out;
            // The old file must not be listed: the re-format made an empty volume and did not
            // bring the former directory back.
            EXPECT_EQ(fsck.out.find("F.TXT"), std::string::npos) << fsck.out;
            // The last sectors of the partition hold no file-system data.
            EXPECT_TRUE(std::all_of(now.begin() + 10200 * 512, now.begin() + 10240 * 512, [](char b) { return b == 0; }));
        }
    }
}


// A disk marked beyond the model's reach is not wiped at all: the commit
// stops at the wipe with its cause kept, and the wipe queued after it
// does not run.
TEST(WipeOperationLoop, DiskBeyondReachWritesNothing) {
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    WContainer container;
    const std::string text = "[zero]\r\nwrite=0x00\r\n";
    ASSERT_TRUE(container.parse(text.data(), text.size(), nullptr));
    testsupport::temp_dir dir;
    std::string image = partitioned_image(dir);
    const std::vector<char> before = read_all(image);
    {
        testsupport::loop_device loop(image);
        model_on_loop model(loop.path());
        const uint32_t p = holder_id_at(2048);
        ASSERT_NE(p, 0u);
        da_set(api_disk_num, 1);
        auto* disk = reinterpret_cast<stddisk*>(uintptr_t(da_get(api_disk_object)));
        ASSERT_NE(disk, nullptr);
        // The flag is set by hand on the small test disk, after the model has found it and before
        // the commit, so that the wipe meets it when it runs.
        disk->size_beyond_reach = true;
        // The disk's wipe, then the partition's own wipe and deletion of a
        // second selection queued behind it.
        std::atomic<int> error{0};
        // The two selections are queued by separate calls. In one call the partition would be
        // absorbed by the wipe of its disk, as the history cases above show, and there would be no
        // second wipe to hold back.
        const std::vector<wipe_selection> whole = {{wipe_target::disk, 1}};
        ASSERT_EQ(build_wipe_operations(whole, container.algorithmAt(0), wipe_keep, &error).size(), 1u);
        const std::vector<wipe_selection> part = {{wipe_target::holder, 1, 2048, p, true}};
        ASSERT_EQ(build_wipe_operations(part, container.algorithmAt(0), wipe_delete, &error).size(), 1u);
        da_commit();
        EXPECT_EQ(da_get(api_error), 23u);
        // Both wipes share this variable. It still holds the cause of the first one, as the second
        // did not run to change it.
        EXPECT_EQ(error.load(), int(wipe_failed_beyond_reach));
    }
    // The disk's clearing before its wipe writes the empty table; no other
    // sector changed.
    const std::vector<char> now = read_all(image);
    ASSERT_EQ(now.size(), before.size());
    // Equality from byte 512 on covers both wipes: neither the disk's nor the partition's wrote a
    // zero over the old contents.
    EXPECT_TRUE(std::equal(before.begin() + 512, before.end(), now.begin() + 512));
}

}  // namespace

}  // namespace wipe_operation_loop_test
