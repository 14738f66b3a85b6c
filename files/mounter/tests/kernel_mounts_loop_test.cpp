// The mounter on real mounts: loop devices the test made, partitions whose
// nodes the kernel made for them, mounted inside the test's own namespace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "diskmodel/api/hooks.h"
#include "diskmodel/letters/path_resolver.h"
#include "files/mounter/drive_mounter.h"
#include "files/mounter/mounter_dir.h"
#include "files/mounter/mounter_places.h"
#include "files/mounter/tests/private_mounts.h"
#include "files/mounter/tests/scripted_model.h"
#include "platform/mount/mount_recorder.h"
#include "platform/mount/mount_substitute.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/loop_device.h"
#include "tools/testsupport/temp_dir.h"

namespace {

using namespace mounter_test;
namespace fs = std::filesystem;
using testsupport::run_command;

const std::string lun = "scsi/host0/bus0/target0/lun0/";

class KernelMounts : public private_mounts {
protected:
    void SetUp() override {
        if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty())
            GTEST_SKIP() << why;
        private_mounts::SetUp();
        if (IsSkipped())
            return;
        if (auto why = mount_substitute::refusal(); !why.empty())
            GTEST_SKIP() << why;
    }
    void TearDown() override {
        set_mount_calls(nullptr);
        unmount_hook_set(nullptr);
        set_drive_letter_path_resolver(nullptr);
    }

    // "/mnt/C:"'s mount options, empty when nothing is mounted there.
    static std::string options() {
        auto r = run_command({"findmnt", "-no", "OPTIONS", "/mnt/C:"});
        return r.status == 0 ? r.out : "";
    }
    static bool read_only(const std::string& options) { return options.rfind("ro,", 0) == 0; }
};

TEST_F(KernelMounts, Ext2PartitionMountsReadOnlyThenReadWriteAndIsReleasedForTheCommit) {
    testsupport::temp_dir dir;
    std::string image = dir.file("disk.img");
    ASSERT_EQ(run_command({"truncate", "-s", "16M", image}).status, 0);
    ASSERT_EQ(run_command({"sfdisk", "-q", image}, "2048,,83\n").status, 0);
    testsupport::loop_device loop(image, 512, false, true);
    ASSERT_TRUE(fs::exists(loop.partition(1)));
    ASSERT_EQ(run_command({"mkfs.ext2", "-q", loop.partition(1)}).status, 0);

    // The devfs layout: the disk's node and its partition's beside it.
    std::string disk_dir = dir.path() + "/" + lun;
    fs::create_directories(disk_dir);
    fs::create_symlink(loop.path(), disk_dir + "disc");
    fs::create_symlink(loop.partition(1), disk_dir + "part1");
    std::ofstream(dir.file("partitions")) << "major minor  #blocks  name\n\n"
                                          << "   7  0  16384 " << lun << "disc\n"
                                          << " 259  0  15360 " << lun << "part1\n";
    mounter_places places;
    places.partitions = dir.file("partitions");
    set_mounter_places(places);

    // The model calls it FAT32, so the substitute mounts the ext2 file
    // system in the place of vfat.
    scripted_model model;
    model.disks.push_back({std::wstring(disk_dir.begin(), disk_dir.end()) + L"disc",
                           {{101, 2048, 32767, 'C', 6, {}}}});
    mount_substitute substitute;
    mount_recorder recorder(&substitute);
    set_mount_calls(&recorder);

    std::unique_ptr<mounter_dir> c(mounter_root()->open_dir(u"C:\\"));
    ASSERT_TRUE(c) << mounter_root()->error;
    ASSERT_EQ(drive_table()['C'].device, disk_dir + "part1");
    EXPECT_EQ(options(), "");
    std::unique_ptr<i_dir::iterator> listing(c->entries());
    ASSERT_TRUE(listing) << c->error;
    EXPECT_TRUE(read_only(options())) << options();
    ASSERT_EQ(substitute.mounts.size(), 1u);
    EXPECT_EQ(substitute.mounts[0].type, "vfat");
    EXPECT_EQ(substitute.mounts[0].options, "utf8");

    const std::string text = "written through the drive letter\n";
    std::unique_ptr<o_file> out(c->create(u"NAME.TXT"));
    ASSERT_TRUE(out) << c->error;
    uint32_t done = 0;
    out->write(text.data(), uint32_t(text.size()), done);
    EXPECT_EQ(done, text.size());
    out.reset();
    EXPECT_FALSE(read_only(options())) << options();
    EXPECT_EQ(drive_table()['C'].mount_state, 2u);

    // The commit's worker releases the drive before it writes.
    std::thread worker([] { unmount(0); });
    worker.join();
    EXPECT_EQ(options(), "");
    EXPECT_EQ(drive_table()['C'].mount_state, 0u);
    auto cat = run_command({"debugfs", "-R", "cat /NAME.TXT", loop.partition(1)});
    EXPECT_EQ(cat.out, text);
    EXPECT_EQ(run_command({"e2fsck", "-fn", loop.partition(1)}, "", true).status, 0);

    // A file held open keeps the mount busy: it is detached, and the next
    // access mounts the partition afresh.
    std::unique_ptr<si_file> held(c->open_file(u"NAME.TXT"));
    ASSERT_TRUE(held) << c->error;
    EXPECT_TRUE(read_only(options()));
    recorder.calls.clear();
    release_drives(0);
    ASSERT_GE(recorder.calls.size(), 2u);
    EXPECT_EQ(describe(recorder.calls[0]), "umount(/mnt/C:)");
    EXPECT_EQ(describe(recorder.calls.back()), "umount2(/mnt/C:, 2)");
    EXPECT_EQ(options(), "");
    EXPECT_EQ(drive_table()['C'].mount_state, 0u);
    char buffer[64] = {};
    held->read(buffer, sizeof buffer, done);  // the old mount still serves its open file
    EXPECT_EQ(std::string(buffer, done), text);
    held.reset();

    listing.reset(c->entries());
    ASSERT_TRUE(listing);
    EXPECT_TRUE(read_only(options()));
    EXPECT_EQ(drive_table()['C'].mount_state, 1u);

    listing.reset();
    c.reset();
    release_all_mounts();
    EXPECT_EQ(options(), "");
    EXPECT_FALSE(fs::exists("/mnt/C:"));
    EXPECT_TRUE(drive_table().empty());
}

} // namespace
