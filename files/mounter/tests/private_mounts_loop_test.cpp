// The mounter tests' own namespace lets go of the copies of other
// processes' mounts it was made with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "files/mounter/tests/private_mounts.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/loop_device.h"
#include "tools/testsupport/namespace_holder.h"
#include "tools/testsupport/temp_dir.h"

namespace {

using testsupport::run_command;

// Another test's file system, mounted in the machine's namespace while a
// mounter test enters its own, ends with that other test's unmount: its
// writes are on the image then, not when the mounter test ends.
TEST(PrivateMounts, OtherTestsFileSystemsEndWithTheirUnmount) {
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    testsupport::temp_dir dir;
    const std::string img = dir.file("img"), mnt = dir.file("mount point");
    ASSERT_EQ(run_command({"truncate", "-s", "16M", img}).status, 0);
    ASSERT_EQ(run_command({"mke2fs", "-q", "-F", "-t", "ext2", img}).status, 0);
    std::filesystem::create_directory(mnt);
    testsupport::loop_device loop(img);
    ASSERT_EQ(run_command({"mount", loop.path(), mnt}).status, 0);
    std::ofstream(mnt + "/kept") << "kept\n";

    testsupport::namespace_holder mounter_test(mounter_test::enter_private_mounts);
    EXPECT_EQ(mounter_test.error(), "");
    ASSERT_EQ(run_command({"umount", mnt}).status, 0);
    EXPECT_TRUE(testsupport::device_released(loop.path()));
    EXPECT_EQ(run_command({"debugfs", "-R", "cat /kept", img}).out, "kept\n");
}

TEST(PrivateMounts, MountPointsReadBackFromTheirEscapes) {
    EXPECT_EQ(mounter_test::mountinfo_path("/tmp/a\\040b\\011c\\134d"), "/tmp/a b\tc\\d");
    EXPECT_EQ(mounter_test::mountinfo_path("/plain"), "/plain");
    EXPECT_EQ(mounter_test::mountinfo_path("/ends\\04"), "/ends\\04");
}

}  // namespace
