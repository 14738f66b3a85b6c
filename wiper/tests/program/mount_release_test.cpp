// What the wiper leaves mounted when it ends: nothing. main runs in a mount
// namespace of the test's own whose "/mnt" is a fresh tmpfs; the mount
// calls are recorded, not made, and the mount points are real directories.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/mounter/drive_mounter.h"
#include "files/mounter/mounter_places.h"
#include "files/mounter/tests/private_mounts.h"
#include "framework/FXQMessageBox.h"
#include "framework/tests/da_app_fixture.h"
#include "platform/mount/mount_recorder.h"
#include "tools/testsupport/command.h"
#include "views/FXQFileBrowser.h"
#include "wiper/tests/program/program_fixture.h"

namespace {

struct end_trace {
    mount_recorder* recorder = nullptr;
    bool mountedWhileRunning = false;
    std::unique_ptr<program_test::when_modal_timer> cancel, answer;
};
end_trace* ending = nullptr;

// At the wizard's show: the file page's browser opens drive C: and lists
// it, which has the mounter mount it; then the user cancels the wizard and
// confirms.
void browse_then_cancel(const char* step, WiperApplication* app) {
    if (std::string(step) == "create") {
        // The machine's drives as the mounter found them: C: alone.
        scan_drives();
        mounter_test::add_partition_drive_c();
    }
    if (std::string(step) != "show") return;
    FXQFileBrowser* browser = app->getWizard()->data().fileBrowser;
    ASSERT_NE(browser, nullptr);
    browser->openDirectory(FXWString(u"C:\\"), TRUE);
    // Listed, as its file list lists it: the drive is mounted.
    browser->nextItem(TRUE);
    ending->mountedWhileRunning = std::filesystem::is_directory("/mnt/C:") && !ending->recorder->calls.empty() &&
                                 ending->recorder->calls.front().op == "mount";
    ending->cancel = program_test::when_modal<FXWiperWizard>(app, [app](FXWiperWizard* w) {
        ending->answer = program_test::when_modal<FXQMessageBox>(app, [](FXQMessageBox* box) {
            fwtest::press_box_button(box, MBOX_BUTTON_0004);
        });
        w->handle(w, FXSEL(SEL_COMMAND, FXQWizardDialog::ID_CANCEL), nullptr);
    });
}

class ScourwellEnd : public program_test::WiperProgramTest {
protected:
    void SetUp() override {
        if (auto why = mounter_test::enter_private_mounts(); !why.empty()) GTEST_SKIP() << why;
        drive_mounter_testing::reset();
        set_mounter_places({});
    }
};

TEST_F(ScourwellEnd, ReleasesWhatItsFileBrowserMountedAndRemovesTheMountPoint) {
    tktest::use_shipped_font();
    messages = std::make_unique<program_test::shipped_messages>();
    env = std::make_unique<fwtest::app_env>("32", 800, 600);
    close_resource_archive();
    bios_map_testing::reset();
    const std::string image = dir.file("disk.img");
    ASSERT_EQ(testsupport::run_command({"truncate", "-s", "64M", image}).status, 0);
    set_device_discovery(local_fixture::image_setting({image}));
    mount_recorder recorder;
    set_mount_calls(&recorder);
    end_trace t;
    t.recorder = &recorder;
    ending = &t;
    int argc = 1;
    char name[] = "prog";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(scourwell_main(argc, argv, browse_then_cancel), 0);
    ending = nullptr;
    da_stop();
    deleteAllUserOperations();
    set_device_discovery(std::nullopt);
    set_mount_calls(nullptr);

    ASSERT_TRUE(t.mountedWhileRunning) << "the file browser mounted drive C:";
    ASSERT_TRUE(t.cancel && t.cancel->ran);
    std::vector<std::string> calls;
    for (const auto& c : recorder.calls) calls.push_back(describe(c));
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front().rfind("mount(/dev/part1, /mnt/C:, vfat", 0), 0u) << calls.front();
    EXPECT_EQ(calls.back(), "umount(/mnt/C:)") << "released when main ended";
    EXPECT_FALSE(std::filesystem::exists("/mnt/C:")) << "the mount point is gone";
    EXPECT_EQ(drive_table().count('C'), 0u);
}

}  // namespace
