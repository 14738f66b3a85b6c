// The recovery wizard on a machine where a device did not open: its devfs
// entry used up a disk number, so the two loop devices that opened are not
// disks 1 and 2. The devices reach the model as the program gets them, from
// DA_DEVICES with the devfs root and 255 x 63 geometry; nothing is opened
// before the welcome page is left. The disk pages show one row per disk
// that opened, each with its own partitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "diskmodel/linux.h"
#include "diskmodel/linux/disk_u.h"
#include "framework/FXQWizardDialog.h"
#include "framework/tests/framework_test_messages.h"
#include "framework/tests/quenmar_fixture.h"
#include "graphics/testsupport/screenshot.h"
#include "recovery/FXQPartitionView.h"
#include "recovery/FXQWizardDiskSubitems.h"
#include "recovery/recover_app.h"
#include "recovery/recover_wizard.h"
#include "recovery/tests/lost_volumes.h"
#include "toolkit/tests/shipped_font.h"
#include "tools/testsupport/devfs_tree.h"
#include "tools/testsupport/loop_device.h"
#include "tools/testsupport/tool_path.h"

namespace {

using namespace recovery_test;

constexpr uint32_t cylinder = 16065;  // 255 heads of 63 sectors

// The block-device opens of the disk layer, by path, while it lives.
class open_log {
public:
    open_log() : saved_(block_device_calls_in_use()) {
        auto inner = saved_.open;
        block_device_calls_in_use().open = [this, inner](const char* path, int flags) {
            {
                std::lock_guard<std::mutex> hold(mutex_);
                paths_.push_back(path);
            }
            return inner(path, flags);
        };
    }
    ~open_log() { block_device_calls_in_use() = saved_; }
    std::vector<std::string> paths() {
        std::lock_guard<std::mutex> hold(mutex_);
        return paths_;
    }

private:
    block_device_calls saved_;
    std::mutex mutex_;
    std::vector<std::string> paths_;
};

// The cells a row's view shows (tables left out), with their disks.
std::vector<FXQPartitionViewItem*> shownCells(FXQWizardPartitionView* item) {
    std::vector<FXQPartitionViewItem*> out;
    auto* view = static_cast<FXQPartitionView*>(item->control);
    if (!view) return out;
    for (FXint i = 0; i < view->count; i++)
        if (view->items[i]->isShown()) out.push_back(view->items[i]);
    return out;
}

// The first sectors of the partitions among cells.
std::vector<FXuint> partitionStarts(const std::vector<FXQPartitionViewItem*>& cells) {
    std::vector<FXuint> starts;
    for (const FXQPartitionViewItem* c : cells)
        if (c->id != 0 || c->holder == 0) starts.push_back(c->begin);
    return starts;
}

TEST(RecoverWizardNumberGap, EachDiskPageShowsOneRowPerDiskWithItsOwnPartitions) {
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    testsupport::temp_dir dir;
    // The first disk keeps a FAT16 partition in its first cylinder; the
    // second lost the table over a FAT16 volume in its second cylinder.
    const std::string first = lost_image(dir, "first.img", 8 * cylinder, fat16_at(63, cylinder - 63));
    shell(first, "printf 'label: dos\\nstart=63,size=16002,type=6\\n' | "
                 "sfdisk -q --no-reread --no-tell-kernel \"$IMG\"\n");
    const std::string second = lost_image(dir, "second.img", 8 * cylinder, fat16_at(cylinder, 2 * cylinder));
    testsupport::loop_device l1(first), l2(second);
    devfs_test::devfs_tree tree(dir.file("T"));
    tree.add({"disc0", devfs_test::link_kind::ide, 0, 0, 0, 0, dir.file("gone")});
    tree.add({"disc1", devfs_test::link_kind::ide, 0, 0, 1, 0, l1.path()});
    tree.add({"disc2", devfs_test::link_kind::scsi, 1, 0, 0, 0, l2.path()});

    tktest::use_shipped_font();
    test_message_table messages(recover_messages, testsupport::beside_program(RECOVER_MESSAGES));
    fwtest::app_env env("32", 640, 480);
    open_log opens;
    bios_map_testing::reset();
    set_device_discovery(std::nullopt);
    setenv("DA_DEVICES", ("devroot=" + tree.root() + ",geometry=255/63").c_str(), 1);
    da_init();
    std::unique_ptr<recover_app> app = env.start<recover_app>();
    auto* wizard = new recover_wizard(app.get());
    wizard->create();
    auto settle = [&] {
        for (int pass = 0; pass < 2000000 && (app->peekEvent() || wizard->stepScheduled()); ++pass)
            app->runOneEvent();
    };
    auto press = [&](FXSelector id) {
        wizard->handle(wizard, FXSEL(SEL_COMMAND, id), nullptr);
        settle();
    };
    auto picture = [&](const std::string& page) {
        EXPECT_FALSE(grtest::save_screenshot(env.screen(), "." + page).empty());
    };
    settle();
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_WELCOME);
    EXPECT_TRUE(opens.paths().empty()) << "no device is opened before the welcome page is left";

    press(FXQWizardDialog::ID_NEXT);
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_RESTORE_MODE);
    // The devices opened, as the tree's links lead to them.
    std::vector<std::string> devices;
    for (const std::string& path : opens.paths())
        devices.push_back(std::filesystem::weakly_canonical(path).string());
    for (const std::string& loop : {l1.path(), l2.path()})
        EXPECT_NE(std::find(devices.begin(), devices.end(), loop), devices.end())
            << loop << " in " << testing::PrintToString(devices);
    ASSERT_EQ(da_get(api_disks), 2u);
    ASSERT_EQ(wizard->resultDiskNumbers.size(), 2u) << "one row per disk that opened";
    ASSERT_EQ(wizard->areaDiskNumbers.size(), 2u);
    EXPECT_GT(wizard->resultDiskNumbers[0], 1u) << "the entry that did not open used up a number";
    EXPECT_EQ(wizard->areaDiskNumbers, wizard->resultDiskNumbers);

    // Page 4 after the automatic search: the kept partition on its own
    // disk's row, the find on the other's.
    press(FXQWizardDialog::ID_NEXT);
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_SEARCH);
    ASSERT_EQ(wizard->found.size(), 1u);
    press(FXQWizardDialog::ID_NEXT);
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_RESULT);
    picture("page4");
    ASSERT_EQ(wizard->resultViews.size(), 2u);
    std::vector<std::vector<FXuint>> starts;
    for (size_t row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const std::vector<FXQPartitionViewItem*> cells = shownCells(wizard->resultViews[row]);
        ASSERT_FALSE(cells.empty());
        for (const FXQPartitionViewItem* c : cells) EXPECT_EQ(c->disk, wizard->resultDiskNumbers[row]);
        starts.push_back(partitionStarts(cells));
    }
    // The tree's order decides which image is which row.
    const std::vector<FXuint> kept{63}, restored{cylinder};
    EXPECT_TRUE((starts[0] == kept && starts[1] == restored) || (starts[0] == restored && starts[1] == kept))
        << testing::PrintToString(starts);

    // Page 10 in manual mode: again one row per disk, each its own.
    press(FXQWizardDialog::ID_BACK);
    press(FXQWizardDialog::ID_BACK);
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_RESTORE_MODE);
    wizard->restoreMode = recover_wizard::MODE_MANUAL;
    press(FXQWizardDialog::ID_NEXT);
    ASSERT_EQ(wizard->getCurrentPage(), recover_wizard::PAGE_AREAS);
    picture("page10");
    ASSERT_EQ(wizard->areaViews.size(), 2u);
    for (size_t row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const std::vector<FXQPartitionViewItem*> cells = shownCells(wizard->areaViews[row]);
        ASSERT_FALSE(cells.empty());
        for (const FXQPartitionViewItem* c : cells) EXPECT_EQ(c->disk, wizard->areaDiskNumbers[row]);
    }

    delete wizard;
    app->destroy();
    app.reset();
    unsetenv("DA_DEVICES");
}

}  // namespace
