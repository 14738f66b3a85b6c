/*
 * Checks that the device fence lets a test reach a loop device it attached itself, and a partition
 * on that device, both when only asked about the path and when opening it. Both tests are skipped
 * where loop devices are unavailable.
 */
#include "diskio/device_fence.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tools/testsupport/command.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/loop_device.h"
#include "tools/testsupport/temp_dir.h"

TEST(DeviceFenceLoop, TheTestsOwnLoopDevicePasses) {
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    testsupport::temp_dir dir;
    testsupport::image_disk::create(dir.file("img"), 2048);
    testsupport::loop_device loop(dir.file("img"));
    EXPECT_TRUE(device_fence_allows_path(loop.path().c_str(), true));
    int fd = fenced_open(loop.path().c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    if (fd >= 0) close(fd);
}

TEST(DeviceFenceLoop, PartitionsOfTheTestsLoopDevicePass) {
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    testsupport::temp_dir dir;
    testsupport::image_disk::create(dir.file("img"), 8192);
    // The table goes into the image before the attach below, because loop.partition(1) needs
    // partition 1 to exist in it.
    ASSERT_EQ(testsupport::run_command({"sfdisk", "-q", dir.file("img")}, "2048,4096,83\n").status, 0);
    testsupport::loop_device loop(dir.file("img"), 512, false, true);
    EXPECT_TRUE(device_fence_allows_path(loop.partition(1).c_str(), true));
    int fd = fenced_open(loop.partition(1).c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    if (fd >= 0) close(fd);
}
