// What a person sees of the disk application's windows on a 16-bit screen:
// the disk-error question, the lock dialog with all five answers and the
// splash over its picture.
#include "diskmodel/diskmodel.h"
#include "framework/FXQDaLockDialog.h"
#include "framework/FXQPendingDialog.h"
#include "framework/FXQProgressDialog.h"
#include "framework/operation_list.h"
#include "framework/tests/da_app_fixture.h"
#include "framework/tests/scripted_model.h"
#include "graphics/testsupport/screenshot.h"
#include "toolkit/tests/shipped_font.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/test_computer.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The real words of the texts shown.
std::map<std::uint32_t, std::u16string> words() {
    // The placeholders must match the arguments the application passes: for 409 the sector is {0}
    // and the disk's position {1}. An ampersand marks the letter of a button's shortcut, and the
    // bold tag is markup for the text view.
    return {
        {409, u"Sector {0} of disk {1} cannot be read.\nRetry the read, skip the sector, or ignore every further "
              u"error of this disk."},
        {900, u"Error"},
        {114, u"&Retry"},
        {99, u"&Skip"},
        {100, u"&Ignore all"},
        {80, u"Cancel"},
        {800, u"Volume in use"},
        {799, u"The volume cannot be locked: programs still have files open on it."},
        {806, u"Close the programs that use drive <bold>{0}</bold>, close their open files here, or leave the "
              u"volume locked."},
        {798, u"&Retry"},
        {795, u"Close the open &files"},
        {797, u"&Leave it locked"},
        {796, u"Do it at the next &start"},
        {794, u"Cancel"},
        {159, u"Please wait"},
        {15, u"Checking drive {0}"},
        {1358, u"Applying the changes"},
        {1012, u"The changes are being applied to the disks."},
        {1105, u"Please wait..."},
        {1106, u"Current operation:"},
        {1107, u"Time remaining:"},
        {1108, u"estimating..."},
        {1494, u"Cancel"},
    };
}

// A type only so that its constructor can run as the first member of the fixture below.
struct ShotFont {
    ShotFont() { tktest::use_shipped_font(); }
};

// Members are built in the order they are declared: the font is set before the screen environment
// starts, and the texts are in place before SetUp makes the application.
class DaAppScreenshot : public testing::Test {
protected:
    ShotFont font;
    fwtest::app_env env{"16", 640, 480};
    test_message_table messages{scourwell_messages, words()};
    std::unique_ptr<fwtest::TestDaApp> app;
    void SetUp() override {
        app = std::make_unique<fwtest::TestDaApp>(u"prog");
        fwtest::init_and_create(*app);
    }
    ~DaAppScreenshot() override { app->destroy(); }
    // Handles what is already queued, so that pending paints reach the screen before a picture is
    // taken of it.
    void settle() {
        while (app->peekEvent()) app->runOneEvent();
    }
};

TEST_F(DaAppScreenshot, DiskErrorQuestion) {
    // Declared before the computer and so destroyed after it: the image's folder stays until the
    // disk list is gone.
    testsupport::temp_dir dir;
    testsupport::test_computer computer;
    stddisk* disk = testsupport::image_disk::create(dir.file("d.img"), 2048).release();
    disk_list_push_back(computer, disk);
    // The box is on screen only while askDiskError runs, so the picture has to be taken from
    // inside the script, before the press ends the call.
    ModalScript script(app.get(), [&](FXWindow* box) {
        settle();
        grtest::save_screenshot(env.screen());
        fwtest::press_box_button(box, MBOX_BUTTON_0040);
    });
    script.arm();
    // The sector lies above 2^31, so the picture also shows how a long number fits the text. The
    // pressed button answers 5.
    EXPECT_EQ(app->askDiskError(disk->number, 2, 3000000000u), 5u);
    EXPECT_FALSE(script.missed);
}

TEST_F(DaAppScreenshot, LockDialogWithFiveAnswers) {
    scripted_model model;
    model.current[api_letter] = 'E';
    app->mode = 1;
    // Filled in by the script, because the dialog is out of reach once the question has returned.
    FXint width = 0;
    ModalScript script(app.get(), [&](FXWindow* dialog) {
        settle();
        width = dialog->getWidth();
        grtest::save_screenshot(env.screen());
        dialog->handle(dialog, FXSEL(SEL_CLOSE, 0), nullptr);
    });
    script.arm();
    // Flags bit 0: the handles can be closed; mode 1 adds the extra answer.
    EXPECT_EQ(app->askLockFailure(3, 1, nullptr), 1u);
    EXPECT_FALSE(script.missed);
    EXPECT_LE(width, 400);
}

TEST_F(DaAppScreenshot, SplashOverItsPicture) {
    // The picture must be in place before the first progress call, which is the one that makes the
    // splash.
    std::filesystem::copy_file(testsupport::beside_program(ARTWORK_DIR) + "/splash.png",
                               env.file("splash.png"));
    scripted_model model;
    model.current[api_letter] = 'C';
    // 2 of 5 puts the bar at 40 percent. With done equal to total the call would close the splash
    // instead.
    app->phaseProgress(2, 0, 2, 5);
    settle();
    ASSERT_NE(app->getSplash(), nullptr);
    EXPECT_EQ(app->getSplash()->getWidth(), 400);
    grtest::save_screenshot(env.screen());
    app->closeSplash();
}

TEST_F(DaAppScreenshot, PendingDialogMidRun) {
    // The second of three operations has begun and reported 40 of 100.
    FXQPendingDialog* dialog = app->showPendingDialog(FALSE);
    ASSERT_NE(dialog, nullptr);
    appendOperationListEntry(u"1 of 3: Create a primary FAT16 partition of 20 MB on disk 1", 100);
    appendOperationListEntry(u"2 of 3: Format partition 1 of disk 1 as FAT16", 200);
    appendOperationListEntry(u"3 of 3: Set partition 1 of disk 1 active", 10);
    // The weights of the three entries, 100 + 200 + 10. The test fills the list directly, so it
    // sets the total and the count itself.
    operationWeightTotal = 310;
    operationCount = 3;
    setOperationListPosition(0);
    app->operationStarted(api_create);
    // Starting the second operation completes the first, so its whole weight of 100 now counts as
    // done.
    app->operationStarted(api_format);
    app->operationProgress(40, 100);
    settle();
    // 40 of 100 within an operation of weight 200 is 80, on top of the 100 already finished: 180
    // of 310.
    EXPECT_EQ(dialog->getOverallProgress(), 100u + 80u);
    grtest::save_screenshot(env.screen());
    // Nothing here ends the run, so the test undoes it by hand: the list is global and would leak
    // into later tests, and the modal state and the wait cursor are ended before the dialog is
    // deleted.
    clearOperationList();
    app->endModal(dialog);
    app->endWaitCursor();
    delete dialog;
    // Leaves the application no pointer to the deleted dialog before the fixture destroys it.
    app->setPendingDialog(nullptr);
}

}  // namespace
