// The mounter on real mounts: loop devices the test made, partitions whose
// nodes the kernel made for them, mounted inside the test's own namespace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <memory>
#include <thread>

#include "diskmodel/diskmodel.h"
#include "diskmodel/linux.h"
#include "diskmodel/letters/path_resolver.h"
#include "files/mounter/drive_mounter.h"
#include "files/mounter/mounter_dir.h"
#include "files/mounter/mounter_places.h"
#include "files/mounter/tests/private_mounts.h"
#include "files/mounter/tests/scripted_model.h"
#include "platform/mount/mount_recorder.h"
#include "platform/mount/mount_substitute.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/devfs_tree.h"
#include "tools/testsupport/loop_device.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

namespace {

using namespace mounter_test;
namespace fs = std::filesystem;
using testsupport::run_command;

// The trailing slash is part of the value, because "disc" and "part1" are appended straight to it,
// for the links as well as for the names in the partitions table.
const std::string lun = "scsi/host0/bus0/target0/lun0/";

// Fixture for tests whose mounts reach the kernel. Without usable loop devices, a private
// namespace or a willing mount substitute, the test is skipped with the reason.
class KernelMounts : public private_mounts {
protected:
    void SetUp() override {
        if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
        private_mounts::SetUp();
        // GTEST_SKIP in the base's SetUp returns from that function alone, so the skip has to be
        // noticed here.
        if (IsSkipped()) return;
        if (auto why = mount_substitute::refusal(); !why.empty()) GTEST_SKIP() << why;
    }
    // The recorder and the substitute live in the test body and are gone by now, so the global
    // pointer must be cleared. This also runs after a failed ASSERT, which leaves the body early.
    void TearDown() override {
        set_mount_calls(nullptr);
        unmount_hook_set(nullptr);
        set_drive_letter_path_resolver(nullptr);
    }

    // "/mnt/C:"'s mount options, empty when nothing is mounted there.
    static std::string options() {
        // findmnt exits with a nonzero status when it finds no mount, which becomes the empty
        // string.
        auto r = run_command({"findmnt", "-no", "OPTIONS", "/mnt/C:"});
        return r.status == 0 ? r.out : "";
    }
    // Looks at the very start: "ro,relatime" matches, while "rw,errors=remount-ro" does not.
    static bool read_only(const std::string& options) { return options.rfind("ro,", 0) == 0; }
};

// Walks one drive record through its mount states: 1 after a listing, 2 after a write, 0 after a
// release. findmnt confirms them from outside the mounter.
TEST_F(KernelMounts, Ext2PartitionMountsReadOnlyThenReadWriteAndIsReleasedForTheCommit) {
    testsupport::temp_dir dir;
    std::string image = dir.file("disk.img");
    ASSERT_EQ(run_command({"truncate", "-s", "16M", image}).status, 0);
    // Start at sector 2048, take the rest, type 83 (Linux). 16 MiB are 32768 sectors of 512 bytes,
    // so 30720 remain, which are the 15360 one-KiB blocks of the partitions table below.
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
    // The same partition as in the image: sectors count from 0, so the last of 32768 is 32767.
    model.disks.push_back(
        {std::wstring(disk_dir.begin(), disk_dir.end()) + L"disc", {{101, 2048, 32767, 'C', 6, {}}}});
    mount_substitute substitute;
    // Logs each call and hands it on to the substitute, so the sequence can be checked while the
    // mounts really happen.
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
    // Closes the file; while it was open, a plain unmount would find the mount busy.
    out.reset();
    EXPECT_FALSE(read_only(options())) << options();
    EXPECT_EQ(drive_table()['C'].mount_state, 2u);

    // The commit's worker releases the drive before it writes.
    std::thread worker([] { unmount(0); });
    worker.join();
    EXPECT_EQ(options(), "");
    EXPECT_EQ(drive_table()['C'].mount_state, 0u);
    // debugfs opens the partition without a mount, so finding the text there shows that the data
    // reached the device.
    auto cat = run_command({"debugfs", "-R", "cat /NAME.TXT", loop.partition(1)});
    EXPECT_EQ(cat.out, text);
    EXPECT_EQ(run_command({"e2fsck", "-fn", loop.partition(1)}, "", true).status, 0);

    // A file held open keeps the mount busy: it is detached, and the next
    // access mounts the partition afresh.
    std::unique_ptr<si_file> held(c->open_file(u"NAME.TXT"));
    ASSERT_TRUE(held) << c->error;
    EXPECT_TRUE(read_only(options()));
    // Drops the earlier calls, so calls[0] below is the first call of this release.
    recorder.calls.clear();
    release_drives(0);
    // The plain umount fails on the open file, and the last call is umount2 with flag 2,
    // MNT_DETACH on Linux. What happens between the two is left open.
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
    // State 1 again, not 2: the earlier write does not carry over to a new mount.
    EXPECT_EQ(drive_table()['C'].mount_state, 1u);

    listing.reset();
    c.reset();
    release_all_mounts();
    EXPECT_EQ(options(), "");
    EXPECT_FALSE(fs::exists("/mnt/C:"));
    EXPECT_TRUE(drive_table().empty());
}

// The partition model itself, over a devfs tree of a loop disk with an
// NTFS partition: the mounter lists it under the model's letter, with the
// model's label, and shows what the NTFS tools show.
TEST_F(KernelMounts, NtfsPartitionOfTheRealModel) {
    testsupport::temp_dir dir;
    std::string image = dir.file("disk.img");
    ASSERT_EQ(run_command({"truncate", "-s", "64M", image}).status, 0);
    // Type 7 is the NTFS one. Of the 65536 KiB, 1024 lie before sector 2048, leaving the 64512
    // listed below.
    ASSERT_EQ(run_command({"sfdisk", "-q", image}, "2048,,7\n").status, 0);
    testsupport::loop_device loop(image, 512, false, true);
    ASSERT_TRUE(fs::exists(loop.partition(1)));
    ASSERT_EQ(run_command({"mkntfs", "-Q", "-q", "-L", "DATA", loop.partition(1)}, "", true).status, 0);
    for (const char* name : {"first.txt", "Second File.bin"}) {
        std::ofstream(dir.file(name)) << name;
        ASSERT_EQ(run_command({"ntfscp", "-q", loop.partition(1), dir.file(name), name}, "", true).status, 0);
    }
    // ntfsls reads the partition without a mount and gives the names the mounter must show; sets
    // make the order irrelevant.
    auto ntfsls = run_command({"ntfsls", loop.partition(1)});
    ASSERT_EQ(ntfsls.status, 0);
    std::set<std::string> expected;
    std::istringstream lines(ntfsls.out);
    for (std::string line; std::getline(lines, line);) expected.insert(line);
    ASSERT_EQ(expected.size(), 2u);

    devfs_test::devfs_tree tree(dir.file("T"));
    tree.add({"disc0", devfs_test::link_kind::scsi, 0, 0, 0, 0, loop.path()});
    fs::create_symlink(loop.partition(1), tree.root() + "/" + lun + "part1");
    fs::create_directories(tree.root() + "/proc");
    std::ofstream(tree.root() + "/proc/partitions") << "major minor  #blocks  name\n\n"
                                                    << "   7  0  65536 " << lun << "disc\n"
                                                    << " 259  0  64512 " << lun << "part1\n";
    // The letter the model's own tool shows for the partition.
    auto dump = run_command({testsupport::tool_path("dactl"), "--devroot", tree.root(), "--dump"});
    // Finding the partition's start first and then the next "letter=" picks the letter of this
    // partition; the 7 below is the length of "letter=".
    std::size_t at = dump.out.find("begin=2048");
    ASSERT_NE(at, std::string::npos) << dump.out;
    at = dump.out.find("letter=", at);
    ASSERT_NE(at, std::string::npos) << dump.out;
    char letter = dump.out[at + 7];

    // The model in this process gets the same tree as the dactl run, and the checks below rely on
    // both giving the same letter.
    set_device_discovery(tree.setting());
    da_init();
    da_start(0);
    mounter_places places;
    places.partitions = tree.root() + "/proc/partitions";
    set_mounter_places(places);
    mount_substitute substitute;
    set_mount_calls(&substitute);

    std::u16string drive{char16_t(letter), u':', u'\\'};
    std::unique_ptr<mounter_dir> d(mounter_root()->open_dir(drive.c_str()));
    ASSERT_TRUE(d) << mounter_root()->error;
    ASSERT_EQ(drive_table()[uint8_t(letter)].device, tree.root() + "/" + lun + "part1");
    EXPECT_EQ(d->kind(), 10u);
    char16_t label[40];
    d->label(label, 40);
    EXPECT_EQ(std::u16string(label), u"DATA");
    // The model's path question answers through the mounter.
    std::wstring path{wchar_t(letter), L':', L'\\'};
    // The path crosses as the address of the wide string in a 64-bit integer, so `path` must
    // outlive the call.
    da_set(api_backup_target, uint64_t(reinterpret_cast<uintptr_t>(path.c_str())));
    EXPECT_EQ(da_get(api_backup_target), drive_table()[uint8_t(letter)].holder_id);

    std::unique_ptr<i_dir::iterator> it(d->entries());
    ASSERT_TRUE(it) << d->error;
    std::set<std::string> listed;
    for (; it->error == 0; it->next()) {
        std::string name;
        for (const char16_t* n = it->name(); *n; ++n) name.push_back(char(*n));
        listed.insert(name);
    }
    EXPECT_EQ(listed, expected);
    // Opening, the label, the path question and the listing together cost a single mount.
    ASSERT_EQ(substitute.mounts.size(), 1u);
    EXPECT_EQ(substitute.mounts[0].type, "ntfs");
    EXPECT_EQ(substitute.mounts[0].options, "nls=utf8");

    it.reset();
    d.reset();
    release_all_mounts();
    EXPECT_TRUE(drive_table().empty());
    da_stop();
    // Discovery is a global setting and points into a temp dir that goes away with the test.
    set_device_discovery(std::nullopt);
}

}  // namespace
