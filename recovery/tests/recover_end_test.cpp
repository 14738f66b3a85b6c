// What the recovery program leaves mounted when its application ends:
// nothing. The test runs in a mount namespace of its own whose "/mnt" is a
// fresh tmpfs; the mount calls are recorded, not made.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "diskmodel/diskmodel.h"
#include "diskmodel/linux/bios_map.h"
#include "diskmodel/tests/local_fixture.h"
#include "files/mounter/drive_mounter.h"
#include "files/mounter/mounter_places.h"
#include "files/mounter/tests/private_mounts.h"
#include "framework/tests/framework_test_messages.h"
#include "framework/tests/quenmar_fixture.h"
#include "platform/mount/mount_recorder.h"
#include "recovery/recover_app.h"
#include "toolkit/tests/shipped_font.h"
#include "tools/testsupport/temp_dir.h"

namespace {

TEST(RecoverEnd, ReleasesEveryMountAndItsMountPoint) {
    if (auto why = mounter_test::enter_private_mounts(); !why.empty()) GTEST_SKIP() << why;
    drive_mounter_testing::reset();
    set_mounter_places({});
    mount_recorder recorder;
    set_mount_calls(&recorder);

    tktest::use_shipped_font();
    test_message_table messages(recover_messages);
    fwtest::app_env env("32", 640, 480);
    bios_map_testing::reset();
    set_device_discovery(local_fixture::image_setting({}));
    da_init();
    std::unique_ptr<recover_app> app = env.start<recover_app>();

    // A drive mounted during the run.
    mounter_test::add_partition_drive_c();
    ASSERT_EQ(mount_drive(u"/mnt/C:/", false), 0u);
    ASSERT_TRUE(std::filesystem::is_directory("/mnt/C:"));

    app->destroy();
    app.reset();
    set_device_discovery(std::nullopt);
    set_mount_calls(nullptr);

    ASSERT_FALSE(recorder.calls.empty());
    EXPECT_EQ(describe(recorder.calls.back()), "umount(/mnt/C:)") << "released as the application ended";
    EXPECT_FALSE(std::filesystem::exists("/mnt/C:")) << "the mount point is gone";
    EXPECT_EQ(drive_table().count('C'), 0u);
}

}  // namespace
