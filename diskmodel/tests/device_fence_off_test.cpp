// Built with the fence's own unit compiled as in a production build.
#include "diskio/device_fence.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "tools/testsupport/temp_dir.h"

TEST(DeviceFenceOff, EveryPathPasses) {
    EXPECT_FALSE(device_fence_on());
    testsupport::temp_dir dir;
    std::vector<std::string> paths = {"/dev/null", dir.path(), dir.file("not-yet")};
    if (geteuid() == 0) {
        // Only looked at, never opened.
        ASSERT_EQ(mknod(dir.file("disk").c_str(), S_IFBLK | 0600, makedev(8, 240)), 0);
        paths.push_back(dir.file("disk"));
    }
    for (const auto& p : paths) EXPECT_TRUE(device_fence_allows_path(p.c_str())) << p;
    int fd = fenced_open("/dev/null", O_RDONLY);
    EXPECT_GE(fd, 0);
    if (fd >= 0) close(fd);
}
