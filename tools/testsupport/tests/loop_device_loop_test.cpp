/*
 * Checks, against the real kernel, that an image attached as a loop device reads through to the
 * file, honours its sector size and read-only mode, and is let go when its object ends, also
 * during an exception. The last test follows a mounted file system that a second mount namespace
 * keeps alive after the unmount. Detaching can finish late, so the tests wait for the release
 * instead of checking once. Each test skips itself where loop devices are unavailable.
 */
#include "tools/testsupport/loop_device.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

#include "tools/testsupport/command.h"
#include "tools/testsupport/event_wait.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/namespace_holder.h"
#include "tools/testsupport/temp_dir.h"

using testsupport::image_disk;
using testsupport::loop_device;
using testsupport::run_command;

namespace {

// Reads from sysfs which file the kernel has tied to the device. If the attribute can't be opened,
// as for a detached device, the result is empty.
std::string backing_file(const std::string& dev) {
    std::ifstream in("/sys/block/" + std::filesystem::path(dev).filename().string() + "/loop/backing_file");
    std::string s;
    std::getline(in, s);
    return s;
}

}  // namespace

TEST(LoopDevice, AttachesReadsThroughAndDetachesItsOwnName) {
    if (auto why = loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    struct Row {
        uint32_t sector_size;
        bool read_only;
    };
    for (Row r : {Row{512, false}, Row{4096, false}, Row{512, true}}) {
        SCOPED_TRACE(testing::Message() << r.sector_size << (r.read_only ? " ro" : " rw"));
        testsupport::temp_dir dir;
        const std::string img_path = dir.file("img");
        {
            auto img = image_disk::create(img_path, 8u * 1024 * 1024 / r.sector_size, r.sector_size);
            std::vector<uint8_t> data(r.sector_size, 0x3C);
            uint32_t done = 0;
            ASSERT_TRUE(img->transfer(disk_write, 5, data.data(), 1, done));
        }
        // Declared outside the inner block because the device is looked up by name after its
        // object is gone.
        std::string name;
        {
            loop_device loop(img_path, r.sector_size, r.read_only);
            name = loop.path();
            EXPECT_TRUE(loop.backed_by_image());
            // The kernel reports a resolved path, so the expected one is made canonical in case
            // the temporary directory lies behind a symbolic link.
            EXPECT_EQ(backing_file(name), std::filesystem::canonical(img_path).string());
            auto disk = image_disk::open(name, r.sector_size, r.read_only);
            // 8 MiB is 16384 sectors of 512 bytes, last number 16383, or 2048 sectors of 4096
            // bytes, last number 2047.
            EXPECT_EQ(disk->last_sector, 8u * 1024 * 1024 / r.sector_size - 1);
            std::vector<uint8_t> in(r.sector_size);
            uint32_t done = 0;
            ASSERT_TRUE(disk->transfer(disk_read, 5, in.data(), 1, done));
            EXPECT_EQ(in, std::vector<uint8_t>(r.sector_size, 0x3C));
            if (r.read_only) {
                // Writing to a read-only loop device fails, however it was opened.
                try {
                    auto rw = image_disk::open(name, r.sector_size, false);
                    EXPECT_FALSE(rw->io(disk_write, 5, in.data(), 1, done));
                } catch (const std::runtime_error&) {
                }
            }
        }
        // The kernel ends the device's tie to the image when its last user
        // (a udev probe of the new device, say) closes it.
        const std::string image = std::filesystem::canonical(img_path).string();
        // Compares for "not our image" rather than "empty", because another program may already
        // have attached its own file to the same device name.
        EXPECT_TRUE(testsupport::wait_until([&] { return backing_file(name) != image; }))
            << testsupport::missed_event(name + " to let go of " + image);
    }
}

TEST(LoopDevice, DetachedAlsoWhenTheTestFails) {
    if (auto why = loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    testsupport::temp_dir dir;
    image_disk::create(dir.file("img"), 2048);
    std::string name;
    try {
        loop_device loop(dir.file("img"));
        name = loop.path();
        // Unwinding runs the destructor of loop, as a failing test would.
        throw std::runtime_error("failing test");
    } catch (const std::runtime_error&) {
    }
    ASSERT_FALSE(name.empty());
    const std::string image = std::filesystem::canonical(dir.file("img")).string();
    EXPECT_TRUE(testsupport::wait_until([&] { return backing_file(name) != image; }))
        << testsupport::missed_event(name + " to let go of " + image);
}

// A program that enters a mount namespace of its own while the test's file
// system is mounted keeps a copy of the mount: the test's unmount returns,
// yet the file system lives on, its writes not necessarily on the image,
// until that namespace ends. The device tells which.
TEST(LoopDevice, ReleasedOnlyWhenNoNamespaceKeepsTheFileSystem) {
    if (auto why = loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    testsupport::temp_dir dir;
    const std::string img = dir.file("img"), mnt = dir.file("mnt");
    ASSERT_EQ(run_command({"truncate", "-s", "16M", img}).status, 0);
    ASSERT_EQ(run_command({"mke2fs", "-q", "-F", "-t", "ext2", img}).status, 0);
    std::filesystem::create_directory(mnt);
    loop_device loop(img);
    // A device that is attached but not mounted already counts as released, so the later results
    // depend on the mount alone.
    EXPECT_TRUE(testsupport::device_released(loop.path()));
    ASSERT_EQ(run_command({"mount", loop.path(), mnt}).status, 0);
    EXPECT_FALSE(testsupport::device_released(loop.path()));
    // The temporary stream closes at the end of this statement; a file left open would make the
    // unmount fail as busy.
    std::ofstream(mnt + "/kept") << "kept\n";

    // The callback returns an empty string on success and the failed step's text otherwise, which
    // holder.error() then hands to the test.
    testsupport::namespace_holder holder([] {
        if (unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
        // Under shared propagation the test's unmount would also reach the copied mount and remove
        // it, leaving nothing to hold the device.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("private propagation: ") + std::strerror(errno);
        return std::string();
    });
    if (!holder.error().empty()) {
        // FAIL leaves the test at once, so the file system is unmounted first; otherwise loop and
        // dir would be torn down under a live mount.
        run_command({"umount", mnt});
        FAIL() << holder.error();
    }
    ASSERT_EQ(run_command({"umount", mnt}).status, 0);
    EXPECT_FALSE(testsupport::device_released(loop.path())) << "the copy of the mount holds it";

    holder.end();
    EXPECT_EQ(testsupport::wait_device_released(loop.path()), "");
    // debugfs reads the image file itself, not a mount, so finding the text shows that the write
    // reached the image.
    EXPECT_EQ(run_command({"debugfs", "-R", "cat /kept", img}).out, "kept\n");
}
