#include "diskio/device_fence.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "tools/testsupport/temp_dir.h"

TEST(DeviceFence, BuiltIntoTestBuilds) {
#ifdef DEVICE_FENCE
    EXPECT_TRUE(device_fence_on());
#else
    EXPECT_FALSE(device_fence_on());
#endif
}

// Paths are judged with the fence on and off; with it off all pass. The
// block node stands for a disk of the machine (major 8) and lives in the
// test's own directory: it is only looked at, never opened.
TEST(DeviceFence, OnlyRegularFilesAndLoopDevicesPass) {
    testsupport::temp_dir dir;
    std::ofstream(dir.file("image")) << "x";
    struct Row {
        std::string path;
        bool allowed_on;
    };
    std::vector<Row> rows = {
        {dir.file("image"), true},
        {dir.file("not-yet"), true},
        {"/dev/null", false},  // a character device
        {dir.path(), false},   // a directory
    };
    if (geteuid() == 0) {
        ASSERT_EQ(mknod(dir.file("disk").c_str(), S_IFBLK | 0600, makedev(8, 240)), 0);
        ASSERT_EQ(symlink(dir.file("disk").c_str(), dir.file("link").c_str()), 0);
        ASSERT_EQ(mknod(dir.file("loop").c_str(), S_IFBLK | 0600, makedev(loop_major, 250)), 0);
        rows.push_back({dir.file("disk"), false});
        rows.push_back({dir.file("link"), false});
        rows.push_back({dir.file("loop"), true});
        // The extended major without a loop device as its parent in the
        // kernel's device tree: some other disk's partition.
        ASSERT_EQ(mknod(dir.file("partition").c_str(), S_IFBLK | 0600, makedev(extended_major, 250)), 0);
        rows.push_back({dir.file("partition"), false});
    }
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        EXPECT_EQ(device_fence_allows_path(r.path.c_str(), true), r.allowed_on);
        EXPECT_TRUE(device_fence_allows_path(r.path.c_str(), false));
    }
    if (geteuid() != 0) GTEST_SKIP() << "block nodes need root";
    // Refused before the open: opening the node itself would fail with
    // ENXIO, the fence answers EPERM.
    for (const char* name : {"disk", "link"}) {
        errno = 0;
        EXPECT_EQ(fenced_open(dir.file(name).c_str(), O_RDONLY), -1) << name;
        EXPECT_EQ(errno, EPERM) << name;
    }
    errno = 0;
    EXPECT_EQ(fenced_open("/dev/null", O_RDONLY), -1);
    EXPECT_EQ(errno, EPERM);
    int fd = fenced_open(dir.file("image").c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    close(fd);
}
