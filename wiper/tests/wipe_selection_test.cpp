// Disk-browser items as wipe targets, and the wizard's record queuing them.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"
#include "views/FXQDaBrowserItem.h"
#include "wiper/tests/model_over_images.h"
#include "wiper/wipe_schedule.h"
#include "wiper/wiper_wizard_data.h"

namespace {

using wipe_test::model_over_images;
using wipe_test::select_holder_at;

// 16 MiB: a primary at 2048, an extended partition at 10240 holding a
// logical at 12288, free space from 16384 on.
std::string extended_image(const testsupport::temp_dir& dir) {
    const std::string path = dir.file("disk.img");
    auto r = testsupport::run_command(
        {"bash", "-c",
         "exec 2>&1\nset -e\ntruncate -s 16M '" + path +
             "'\nprintf 'label: dos\\n2048,8192,6\\n10240,16384,5\\n12288,4096,83\\n' | sfdisk -q '" + path + "'\n"});
    EXPECT_EQ(r.status, 0) << r.out;
    return path;
}

// The item of the holder of disk 1 at begin: the extended partition (its
// table's sector) as the browser shows it, any other holder as a holder
// item.
std::unique_ptr<FXQDaBrowserItem> item_at(std::uint32_t begin) {
    if (!select_holder_at(begin)) return nullptr;
    const FXQDaDisk disk(nullptr);
    if (begin == 10240) return std::make_unique<FXQDaExtended>(&disk);
    return std::make_unique<FXQDaHolder>(&disk);
}

class WipeSelection : public ::testing::Test {
protected:
    testsupport::temp_dir dir;
    model_over_images model{{extended_image(dir)}};
};

TEST_F(WipeSelection, ItemsStandForTheirTargets) {
    da_set(api_disk_num, 1);
    const std::uint32_t disk_number = std::uint32_t(da_get(api_cur_disk));
    const FXQDaDisk disk(nullptr);
    const FXQDaComputer computer(nullptr);
    EXPECT_EQ(wipe_selection_of(computer), std::nullopt);
    const auto whole = wipe_selection_of(disk);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->target, wipe_target::disk);
    EXPECT_EQ(whole->disk, disk_number);

    struct row {
        std::uint32_t begin;
        FXint kind;
        wipe_target target;
        bool partition;
    };
    const row rows[] = {
        {2048, DA_PRIMARY, wipe_target::holder, true},
        {10240, DA_EXTENDED, wipe_target::disk, false},
        {12288, DA_LOGICAL, wipe_target::holder, true},
        {16384, DA_FREE, wipe_target::free_area, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.begin);
        auto item = item_at(r.begin);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->kind, r.kind);
        const auto s = wipe_selection_of(*item);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->target, r.target);
        EXPECT_EQ(s->disk, disk_number);
        EXPECT_EQ(s->partition, r.partition);
        if (r.target == wipe_target::holder) {
            EXPECT_EQ(s->holder_id, static_cast<const FXQDaHolder&>(*item).id);
            EXPECT_NE(s->holder_id, 0u);
        }
        if (r.target == wipe_target::free_area) {
            EXPECT_EQ(s->begin, r.begin);
        }
    }
}

// The record's algorithm and after-wipe choice; a partition whose disk is
// also selected gets nothing of its own; without an algorithm that may run
// nothing is queued.
TEST_F(WipeSelection, RecordQueuesItsSelectedItems) {
    WiperWizardData data;
    const std::string text = "[zero]\r\nwrite=0x00\r\n";
    ASSERT_TRUE(data.fileAlgorithms.parse(text.data(), text.size(), nullptr));
    data.afterWipeChoice = wipe_delete;
    auto logical = item_at(12288);
    ASSERT_TRUE(logical);
    da_set(api_disk_num, 1);
    const FXQDaDisk disk(nullptr);

    const FXQDaBrowserItem* both[] = {logical.get(), &disk};
    auto queued = build_wipe_operations(data, both);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->target(), wipe_target::disk);
    undo_to_mark(wipe_schedule_mark);

    const FXQDaBrowserItem* one[] = {logical.get()};
    queued = build_wipe_operations(data, one);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->target(), wipe_target::holder);
    EXPECT_EQ(queued[0]->range(), (wipe_range{12288, 4096}));
    std::uint32_t deletes = 0;
    for (HistoryRecord* r = history_head(); r && r != history_redo_position(); r = r->next)
        deletes += r->code == api_delete;
    EXPECT_EQ(deletes, 1u);
    undo_to_mark(wipe_schedule_mark);

    data.methodIndex = 1;  // past the offered algorithms, and no algorithm of its own
    EXPECT_TRUE(build_wipe_operations(data, one).empty());
}

}  // namespace
