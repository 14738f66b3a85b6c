// The disk application's questions: the disk-error box by the model's op
// code with the disk's position and the sector, its answers, the wait
// cursor and the splash around it, a question asked from a worker; the
// lock dialog's buttons by option bits, its answers, its width, its text
// view's command, and the lock question built on it.
#include "diskmodel/diskmodel.h"
#include "framework/FXQDaLockDialog.h"
#include "framework/FXQProgressDialog.h"
#include "framework/tests/da_app_fixture.h"
#include "framework/tests/scripted_model.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXIcon.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/test_computer.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using fwtest::DaAppTest;

// Puts one image disk into the model's disk list. The base SetUp runs first, so the application
// exists before the disk does. The destructor body deletes the computer before the temporary
// directory and then the base class go, so the image's folder and the application both outlive it.
class DiskError : public DaAppTest {
protected:
    testsupport::temp_dir dir;
    testsupport::test_computer* computer = nullptr;
    stddisk* disk = nullptr;
    void SetUp() override {
        DaAppTest::SetUp();
        computer = new testsupport::test_computer;
        // release() gives up the smart pointer's hold. The fixture keeps the bare pointer only to
        // read the disk's number and deletes the computer alone, never the disk.
        disk = testsupport::image_disk::create(dir.file("d.img"), 2048).release();
        disk_list_push_back(*computer, disk);
    }
    ~DiskError() override { delete computer; }

    // What the script saw while the box was up, and what the hook returned once it was gone.
    struct Asked {
        std::u16string text, title;
        FXuint answer = 0;
        bool splashShown = false;
    };
    // Asks through the model's hook; the script presses the flag (0 closes
    // the box).
    Asked ask(FXuint diskNumber, FXuint op, FXuint sector, FXuint flag) {
        Asked a;
        // The script runs inside the modal loop that the hook opens, so text, title and
        // splashShown are filled in before the answer is assigned.
        a.answer = answering(
            [&](FXWindow* box) {
                a.text = fwtest::view_text(box);
                a.title = fwtest::text_of(static_cast<FXTopWindow*>(box)->getTitle());
                // There may be no splash at all, so the pointer is tested before shown() is asked.
                a.splashShown = app->getSplash() && app->getSplash()->shown();
                if (flag)
                    fwtest::press_box_button(box, flag);
                else
                    box->handle(box, FXSEL(SEL_CLOSE, 0), nullptr);
            },
            [&] { return io_error_hook(diskNumber, op, sector); });
        return a;
    }
};

TEST_F(DiskError, TextsByOpAndAnswersByButton) {
    const FXuint one = disk->number;
    // Counts up from the real disk's number until the lookup finds nothing, so this number belongs
    // to no disk, whatever number the image disk was given.
    FXuint unknown = one + 1;
    while (find_disk_by_number(unknown)) ++unknown;
    // The pattern takes the sector first and the disk's position second: sector 77 on the only
    // disk reads "77 1", and a number that matches no disk gives position 0. Ops 2, 3, 4 and 5 map
    // to texts 409, 412, 411 and 410, so text numbers fall as ops 3 to 5 rise. Closing the box
    // answers 1, the same as MBOX_BUTTON_0002.
    struct {
        FXuint disk, op, sector, flag;
        std::u16string text;
        FXuint answer;
    } rows[] = {
        {one, 2, 77, MBOX_BUTTON_0080, u"M409 77 1", 2},
        {unknown, 2, 77, MBOX_BUTTON_0040, u"M409 77 0", 5},
        {one, 3, 5, MBOX_BUTTON_0100, u"M412 5 1", 3},
        {one, 4, 5, MBOX_BUTTON_0100, u"M411 5 1", 3},
        {one, 5, 5, MBOX_BUTTON_0100, u"M410 5 1", 3},
        {one, 9, 5, MBOX_BUTTON_0100, u"", 3},
        // Beyond 2^31 the sector is still a positive number.
        {one, 2, 3000000000u, MBOX_BUTTON_0002, u"M409 3,000,000,000 1", 1},
        {one, 2, 77, 0, u"M409 77 1", 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "op " << r.op << " flag " << r.flag);
        const Asked a = ask(r.disk, r.op, r.sector, r.flag);
        EXPECT_EQ(a.text, r.text);
        EXPECT_EQ(a.title, u"M900");
        EXPECT_EQ(a.answer, r.answer);
    }
}

// The labels can be read only while the box is up, so the script collects them and then presses a
// button, which lets the call return. The answer itself is of no interest here.
TEST_F(DiskError, TheBoxHasItsFourButtonsInOrder) {
    std::vector<std::u16string> labels;
    answering(
        [&](FXWindow* box) {
            for (FXWindow* w = static_cast<FXQMessageBox*>(box)->getButtonRow()->getFirst(); w; w = w->getNext())
                labels.push_back(fwtest::text_of(static_cast<FXButton*>(w)->getText()));
            fwtest::press_box_button(box, MBOX_BUTTON_0002);
        },
        [&] { return app->askDiskError(disk->number, 2, 1); });
    EXPECT_EQ(labels, (std::vector<std::u16string>{u"M114", u"M99", u"M100", u"M80"}));
}

// The count is not restored but reduced to on or off: 3 before gives 0 during the box and 1 after,
// 1 gives 1 again, and 0 stays 0.
TEST_F(DiskError, AWaitCursorThatWasOnIsOnAgainOneLevel) {
    for (FXuint before : {3u, 1u, 0u}) {
        SCOPED_TRACE(before);
        app->setWaits(before);
        // Starts at a value the count never has here, so a script that did not run fails the check
        // for 0.
        FXuint during = 99;
        answering(
            [&](FXWindow* box) {
                during = app->waits();
                fwtest::press_box_button(box, MBOX_BUTTON_0002);
            },
            [&] { return app->askDiskError(disk->number, 2, 1); });
        EXPECT_EQ(during, 0u);
        EXPECT_EQ(app->waits(), before ? 1u : 0u);
        // Each row leaves up to one level on, which is cleared before the next row and before
        // teardown.
        app->setWaits(0);
    }
}

TEST_F(DiskError, TheSplashIsHiddenDuringTheQuestion) {
    app->showSplashProgress(u"checking", 40);
    ASSERT_TRUE(app->getSplash()->shown());
    const Asked a = ask(disk->number, 2, 1, MBOX_BUTTON_0040);
    EXPECT_FALSE(a.splashShown);
    EXPECT_TRUE(app->getSplash()->shown()) << "shown again";
    app->closeSplash();
    // Not shown before, not shown after.
    ask(disk->number, 2, 1, MBOX_BUTTON_0040);
    // The question shows a splash again only if it hid one itself; it must not make a new one.
    EXPECT_EQ(app->getSplash(), nullptr);
}

// Carries the disk number to the worker and brings the thread ids and the answer back. The test
// thread reads it only after runWorker has returned.
struct FromWorker {
    FXuint disk;
    std::thread::id asked, shown;
    FXuint answer;
};

FXint askOnWorker(void* argument) {
    auto* w = static_cast<FromWorker*>(argument);
    w->asked = std::this_thread::get_id();
    // The answer travels in the struct, so the worker's own return value carries nothing.
    w->answer = io_error_hook(w->disk, 2, 9);
    return 0;
}

TEST_F(DiskError, AskedFromAWorkerTheBoxRunsThere) {
    FromWorker w{disk->number, {}, {}, 0};
    // The script is made and armed on the test thread before the worker starts, but its action
    // runs in whichever thread runs the modal loop, which is what the id noted here shows.
    ModalScript script(app.get(), [&](FXWindow* box) {
        w.shown = std::this_thread::get_id();
        fwtest::press_box_button(box, MBOX_BUTTON_0080);
    });
    script.arm();
    FXQuenmarApp::runWorker(app.get(), askOnWorker, &w);
    EXPECT_FALSE(script.missed);
    // runWorker falls back to the calling thread when no thread can be started. The ids would then
    // be equal, and the next check would prove nothing.
    EXPECT_NE(w.asked, std::this_thread::get_id());
    EXPECT_EQ(w.shown, w.asked) << "the modal loop ran on the worker";
    EXPECT_EQ(w.answer, 2u);
}

// --- the lock dialog -----------------------------------------------------------

// Notes the command it gets.
class CommandTarget : public FXObject {
    FXDECLARE(CommandTarget)
public:
    FXSelector got = 0;
    FXObject* sender = nullptr;
    // Returning 1 marks the message as handled, and that is the value the dialog's handle() passes
    // back in the text command test.
    FXint onCommand(FXObject* from, FXSelector sel, void*) {
        got = sel;
        sender = from;
        return 1;
    }
};

}  // namespace

// Takes a command with any id from 0 to 65535, so a wrong id still arrives and shows up in the
// comparison of got instead of being lost.
FXDEFMAP(CommandTarget) CommandTargetMap[] = {FXMAPFUNCS(SEL_COMMAND, 0, 65535, CommandTarget::onCommand)};
FXIMPLEMENT(CommandTarget, FXObject, CommandTargetMap, ARRAYNUMBER(CommandTargetMap))

namespace {

// Depends on the dialog's child order, and the casts are unchecked: a column holding anything but
// buttons would break it.
std::vector<std::u16string> button_texts(FXWindow* dialog) {
    std::vector<std::u16string> out;
    // The second child of the dialog is the column of buttons.
    for (FXWindow* w = dialog->getFirst()->getNext()->getFirst(); w; w = w->getNext())
        out.push_back(fwtest::text_of(static_cast<FXButton*>(w)->getText()));
    return out;
}

// The buttons keep the dialog's own order however the bits are combined, and the cancel button
// comes last. The dialogs are never created or shown, since labels, title and icons can be read
// straight after construction.
TEST_F(DaAppTest, LockDialogButtonsByOptionBits) {
    const FXuint decor = DECOR_TITLE | DECOR_BORDER;
    FXQDaLockDialog two(app->getRootWindow(), LOCK_RETRY | LOCK_CANCEL | decor);
    EXPECT_EQ(button_texts(&two), (std::vector<std::u16string>{u"M798", u"M794"}));
    EXPECT_EQ(fwtest::text_of(two.getTitle()), u"M800");
    EXPECT_EQ(fwtest::text_of(two.getTextView()->getText()), u"M799");
    FXQDaLockDialog five(app->getRootWindow(),
                         LOCK_RETRY | LOCK_CLOSE_HANDLES | LOCK_EXTRA_1 | LOCK_EXTRA_2 | LOCK_CANCEL | decor);
    EXPECT_EQ(button_texts(&five), (std::vector<std::u16string>{u"M798", u"M795", u"M797", u"M796", u"M794"}));
    // Every button has its 24 x 24 icon (a strip of three states).
    for (FXWindow* w = five.getFirst()->getNext()->getFirst(); w; w = w->getNext()) {
        FXIcon* icon = static_cast<FXButton*>(w)->getIcon();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getWidth(), 24);
    }
}

TEST_F(DaAppTest, LockDialogAnswersWidthAndTextCommand) {
    const FXuint all = LOCK_RETRY | LOCK_CLOSE_HANDLES | LOCK_EXTRA_1 | LOCK_EXTRA_2 | LOCK_CANCEL | DECOR_TITLE |
                       DECOR_BORDER;
    // Buttons in order, then the close box.
    const FXuint answers[] = {1, 2, 3, 3, 0};
    for (int pressed = 0; pressed <= 5; ++pressed) {
        SCOPED_TRACE(pressed);
        // A new dialog for each press. execute() does not free it, so it is deleted after the
        // answer is in.
        auto* dialog = new FXQDaLockDialog(app->getRootWindow(), all);
        const FXuint value = answering(
            [&](FXWindow* shown) {
                if (pressed == 5) {
                    shown->handle(shown, FXSEL(SEL_CLOSE, 0), nullptr);
                    return;
                }
                FXWindow* b = shown->getFirst()->getNext()->getFirst();
                for (int i = 0; i < pressed; ++i) b = b->getNext();
                b->handle(b, FXSEL(SEL_LEFTBUTTONPRESS, 0), nullptr);
                // The command goes straight to the dialog with the button as sender. The button's
                // selector holds the message id in its low half, and the OR adds the command type
                // in the high half.
                shown->handle(b, static_cast<FXButton*>(b)->getSelector() | FXSEL(SEL_COMMAND, 0), nullptr);
            },
            [&] { return dialog->execute(PLACEMENT_SCREEN); });
        EXPECT_EQ(value, pressed == 5 ? 0u : answers[pressed]);
        delete dialog;
    }

    FXQDaLockDialog wide(app->getRootWindow(), all);
    FXWString longText;
    // 60 times 26 characters make 1560, far more than fits on one line, so the width limit of 400
    // must take effect.
    for (int i = 0; i < 60; ++i) longText += u"a rather long explanation ";
    wide.getTextView()->setText(longText);
    wide.create();
    EXPECT_LE(wide.getDefaultWidth(), 400);
    EXPECT_GT(wide.getDefaultWidth(), 100);

    // The text view's command reaches the target as (SEL_COMMAND, message):
    // the application leaves it unhandled.
    wide.setTarget(app.get());
    wide.setSelector(FXQDaApp::ID_LOCK_TEXT);
    EXPECT_EQ(wide.handle(wide.getTextView(), FXSEL(SEL_COMMAND, FXQDaLockDialog::ID_TEXT), nullptr), 0);
    CommandTarget target;
    wide.setTarget(&target);
    EXPECT_EQ(wide.handle(wide.getTextView(), FXSEL(SEL_COMMAND, FXQDaLockDialog::ID_TEXT), nullptr), 1);
    EXPECT_EQ(target.got, FXSEL(SEL_COMMAND, FXQDaApp::ID_LOCK_TEXT));
    EXPECT_EQ(target.sender, &wide);
    wide.destroy();
}

// --- the lock question ---------------------------------------------------------

TEST_F(DaAppTest, LockQuestionOptionsAnswersAndTheSplash) {
    scripted_model model;
    model.current[api_letter] = 'E';
    // All rows share 0x1032 in the high half. Flag bit 0 adds 0x0800 and asks text 806; mode 1
    // adds 0x2000 and mode 2 adds 0x4000, both asking 807. An added button sits between retry and
    // cancel, so index 1 is the added one and index 2 is cancel in the last row, which answers 1
    // like the close box.
    struct {
        FXuint flags, mode;
        FXuint options;
        int pressed;  // button index, -1 closes
        FXuint answer;
        std::u16string question;
    } rows[] = {
        {0, 0, 0x10320000, 0, 5, u"M805 E"},
        {0, 0, 0x10320000, -1, 1, u"M805 E"},
        {1, 0, 0x18320000, 1, 6, u"M806 E"},
        {0, 1, 0x30320000, 1, 4, u"M807 E"},
        {0, 2, 0x50320000, 2, 1, u"M807 E"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "flags " << r.flags << " mode " << r.mode << " press " << r.pressed);
        app->mode = r.mode;
        FXuint options = 0;
        std::u16string text;
        const FXuint answer = answering(
            [&](FXWindow* dialog) {
                // Only the high half, which holds the button and decoration bits, is compared.
                options = dialog->getOptions() & 0xFFFF0000;
                text = fwtest::view_text(dialog);
                if (r.pressed < 0) {
                    dialog->handle(dialog, FXSEL(SEL_CLOSE, 0), nullptr);
                    return;
                }
                FXWindow* b = dialog->getFirst()->getNext()->getFirst();
                for (int i = 0; i < r.pressed; ++i) b = b->getNext();
                dialog->handle(b, static_cast<FXButton*>(b)->getSelector() | FXSEL(SEL_COMMAND, 0), nullptr);
            },
            [&] { return lock_query(3, r.flags, "users"); });
        EXPECT_EQ(options, r.options);
        EXPECT_EQ(answer, r.answer);
        // The dialog's standard text comes first, then an empty line, then the question with the
        // scripted drive letter.
        EXPECT_EQ(text, u"M799\n\n" + r.question);
    }
    app->mode = 0;
}

TEST_F(DaAppTest, LockQuestionClosesTheSplashAfterTheExtraAnswerOrWhenItWasHidden) {
    scripted_model model;
    // With mode 1 the buttons are retry, extra and cancel. Retry keeps a visible splash and the
    // extra answer closes it. A splash that was hidden beforehand is closed even after retry.
    struct {
        bool shownBefore;
        int pressed;
        bool splashAfter;
    } rows[] = {{true, 0, true}, {true, 1, false}, {false, 0, false}};
    app->mode = 1;
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.shownBefore << " " << r.pressed);
        app->showSplashProgress(u"locking", 5);
        if (!r.shownBefore) app->getSplash()->hide();
        answering(
            [&](FXWindow* dialog) {
                FXWindow* b = dialog->getFirst()->getNext()->getFirst();
                for (int i = 0; i < r.pressed; ++i) b = b->getNext();
                dialog->handle(b, static_cast<FXButton*>(b)->getSelector() | FXSEL(SEL_COMMAND, 0), nullptr);
            },
            [&] { return app->askLockFailure(1, 0, nullptr); });
        EXPECT_EQ(app->getSplash() != nullptr, r.splashAfter);
        if (app->getSplash()) {
            EXPECT_TRUE(app->getSplash()->shown());
        }
        app->closeSplash();
    }
    app->mode = 0;
}

TEST_F(DaAppTest, TheBaseLockAnswersCancelAndItsProgressOnlyDispatches) {
    // The qualified names bypass the overrides in FXQDaApp. The base answers without a dialog, so
    // no script is needed, and its progress call makes no splash, while the derived lockProgress
    // does.
    EXPECT_EQ(app->FXQFdiskApp::askLockFailure(1, 1, "users"), 1u);
    app->FXQFdiskApp::lockProgress(1, 1, 2);
    EXPECT_EQ(app->getSplash(), nullptr);
}

}  // namespace
