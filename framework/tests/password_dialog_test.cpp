// The password dialog: its rows by options, where typing goes after a user
// name is given, the answers of OK, Cancel, Escape and the close button,
// the mismatch check of the three-row form, the bullets of the password
// fields and the picture from the icon cache.
#include "framework/FXQPasswordDialog.h"
#include "framework/dialog_pictures.h"
#include "framework/tests/dialog_test_support.h"
#include "framework/tests/modal_script.h"
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXTextField.h"
#include "toolkit/fox/FXMatrix.h"
#include "toolkit/tests/shipped_font.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fwtest::text_of;
using fwtest::type_into;

// Runs FXQPasswordDialog under a test application and checks which rows it shows, which answer it
// gives and what its fields hold afterwards. A test builds the dialog on the heap, run() arms a
// script and enters execute(), and the script's action then types into the window or sends it
// commands from inside the modal loop. Closing does not delete the dialog, so a test can read the
// fields after the run, run it again, and must delete it itself. The screenshot test stands apart:
// it starts its own application and shows the dialog without a modal loop.
class PasswordDialog : public fwtest::DialogTest {
protected:
    // Runs the dialog modally with the action applied once the loop runs.
    FXuint run(FXQPasswordDialog* dialog, std::function<void(FXWindow*)> action) {
        // The script has to be armed before execute(), which returns only once the dialog is
        // answered; the action that answers it must already be waiting by then.
        ModalScript script(app.get(), std::move(action));
        script.arm();
        const FXuint answer = dialog->execute(PLACEMENT_OWNER);
        EXPECT_FALSE(script.missed) << "the dialog stayed up";
        return answer;
    }
};

// The matrix of rows: label texts and whether each field hides its text.
struct Row {
    std::u16string label;
    bool hidden;
};

// Finds the matrix as the parent of the password field, which every form of the dialog has, and
// walks its children in pairs. The casts rely on the order label, field, label, field; a last
// child without a partner ends the walk.
std::vector<Row> rows_of(FXQPasswordDialog* dialog) {
    FXMatrix* matrix = static_cast<FXMatrix*>(dialog->getPasswordField()->getParent());
    std::vector<Row> out;
    for (FXWindow* w = matrix->getFirst(); w && w->getNext(); w = w->getNext()->getNext()) {
        auto* field = static_cast<FXTextField*>(w->getNext());
        out.push_back({text_of(static_cast<FXLabel*>(w)->getText()), (field->getTextStyle() & 0x800000) != 0});
    }
    return out;
}

TEST_F(PasswordDialog, RowsByOptions) {
    struct Case {
        FXuint options;
        std::vector<Row> rows;
    };
    // The option bits choose the form: 0x10000000 puts a user row above the password, 0 leaves the
    // password alone, and 0x20000000 gives three rows that all hide their text.
    const Case cases[] = {
        {0x10000000, {{u"M1431", false}, {u"M1079", true}}},
        {0, {{u"M1079", true}}},
        {0x20000000, {{u"M976", true}, {u"M956", true}, {u"M1235", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "options " << std::hex << c.options);
        auto* dialog = new FXQPasswordDialog(root(), u"Title", u"Prompt", c.options);
        const std::vector<Row> rows = rows_of(dialog);
        // The loop below indexes both lists with the same i, so a different number of rows has to
        // stop the test here.
        ASSERT_EQ(rows.size(), c.rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].label, c.rows[i].label) << i;
            EXPECT_EQ(rows[i].hidden, c.rows[i].hidden) << i;
        }
        EXPECT_EQ(dialog->getUser().length(), 0) << "no user row, or an empty one";
        dialog->setUser(u"bob");
        // Without the 0x10000000 bit there is no field to hold the name, so setUser() has no
        // effect that getUser() could show.
        EXPECT_EQ(text_of(dialog->getUser()), (c.options & 0x10000000) ? u"bob" : u"");
        delete dialog;
    }
}

TEST_F(PasswordDialog, TheRecoverProfileNumbersItsRows) {
    // The old table goes first: a plain assignment would build the new one while the old one was
    // still alive.
    messages.reset();
    messages = std::make_unique<test_message_table>(recover_messages);
    // Both form bits together add up: one user row and three password rows make the four rows
    // expected here.
    auto* dialog = new FXQPasswordDialog(root(), u"Title", u"Prompt", 0x30000000);
    const std::vector<Row> rows = rows_of(dialog);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].label, u"M1364");
    EXPECT_EQ(rows[1].label, u"M924");
    EXPECT_EQ(rows[2].label, u"M909");
    EXPECT_EQ(rows[3].label, u"M1164");
    delete dialog;
}

TEST_F(PasswordDialog, AGivenUserNameSendsTypingToThePassword) {
    auto* dialog = new FXQPasswordDialog(root(), u"Title", u"Prompt", 0x10320000);
    // The name is given before the run, because the dialog decides from it where the typing goes.
    // The text is then typed into the dialog window, not into a chosen field, so the field that
    // receives it shows where the focus was.
    dialog->setUser(u"bob");
    EXPECT_EQ(run(dialog,
                  [](FXWindow* w) {
                      type_into(w, u"s3cret");
                      w->handle(w, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
                  }),
              1u);
    EXPECT_EQ(text_of(dialog->getUser()), u"bob");
    EXPECT_EQ(text_of(dialog->getPassword()), u"s3cret");

    delete dialog;

    // No name: the user field keeps the focus.
    dialog = new FXQPasswordDialog(root(), u"Title", u"Prompt", 0x10320000);
    // An empty name counts as none given, so the same typing now lands in the user field and the
    // password stays empty.
    dialog->setUser(u"");
    EXPECT_EQ(run(dialog,
                  [](FXWindow* w) {
                      type_into(w, u"alice");
                      w->handle(w, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
                  }),
              1u);
    EXPECT_EQ(text_of(dialog->getUser()), u"alice");
    EXPECT_EQ(dialog->getPassword().length(), 0);
    delete dialog;
}

TEST_F(PasswordDialog, AnswersOfOkCancelEscapeAndClose) {
    // One dialog serves all four runs, so each way of closing must also leave it fit to be
    // executed again.
    auto* dialog = new FXQPasswordDialog(root(), u"Title", u"Prompt", 0);
    struct Case {
        const char* what;
        std::function<void(FXWindow*)> action;
        FXuint answer;
    };
    const Case cases[] = {
        {"OK", [](FXWindow* w) { w->handle(w, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr); }, 1},
        {"Cancel", [](FXWindow* w) { w->handle(w, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr); }, 0},
        {"Escape", [](FXWindow* w) { fwtest::press_key(w, 0xFF1B); }, 0},
        {"close", [](FXWindow* w) { w->handle(w, FXSEL(SEL_CLOSE, 0), nullptr); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(dialog, c.action), c.answer);
    }
    delete dialog;
}

TEST_F(PasswordDialog, ThreeRowsNeedTheNewPasswordTwice) {
    auto* dialog = new FXQPasswordDialog(root(), u"Title", u"Prompt", 0x20000000);
    FXMatrix* matrix = static_cast<FXMatrix*>(dialog->getPasswordField()->getParent());
    // Labels and fields alternate in the matrix, so the field of a row has an odd index: rows 0, 1
    // and 2 give children 1, 3 and 5.
    auto field = [&](int row) { return static_cast<FXTextField*>(matrix->childAtIndex(2 * row + 1)); };
    // Different: one error box over the dialog, which stays up.
    field(0)->setText(u"old");
    field(1)->setText(u"new1");
    field(2)->setText(u"new2");
    std::vector<std::u16string> boxes;
    bool stayed = false;
    EXPECT_EQ(run(dialog,
                  [&](FXWindow* w) {
                      // The error box runs its own modal loop inside the handling of OK, so a
                      // second script must be armed before OK is sent. It notes the title of the
                      // box and answers it with command 62, after which the handling of OK can
                      // return.
                      ModalScript* inner = new ModalScript(app.get(), [&](FXWindow* box) {
                          boxes.push_back(text_of(static_cast<FXTopWindow*>(box)->getTitle()));
                          box->handle(box, FXSEL(SEL_COMMAND, 0x1 + 61), nullptr);
                      });
                      inner->arm();
                      w->handle(w, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
                      delete inner;
                      // Read after the box is gone and before Cancel is sent: the dialog must be
                      // visible and be the modal window again. Cancel then ends the outer run,
                      // which is where the expected 0 comes from.
                      stayed = w->shown() && app->getModalWindow() == w;
                      w->handle(w, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
                  }),
              0u);
    EXPECT_EQ(boxes, std::vector<std::u16string>{u"M900"});
    EXPECT_TRUE(stayed);

    // Equal, and equal when both are empty: the dialog closes with 1.
    for (const char16_t* both : {u"same", u""}) {
        field(1)->setText(both);
        field(2)->setText(both);
        boxes.clear();
        // This is the dialog that refused the unequal pair before, so a refusal must leave nothing
        // behind that blocks a later OK.
        EXPECT_EQ(run(dialog, [](FXWindow* w) { w->handle(w, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr); }),
                  1u);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(text_of(dialog->getSecondPassword()), both);
    }
    delete dialog;
}

TEST_F(PasswordDialog, ClearingOverwritesThePasswordsWhereTheyLie) {
    auto* dialog = new FXQPasswordDialog(root(), u"Title", u"Prompt", 0x30000000);
    dialog->setUser(u"bob");
    std::vector<FXQSecretField*> fields;
    FXMatrix* matrix = static_cast<FXMatrix*>(dialog->getPasswordField()->getParent());
    // The children 3, 5 and 7 are the three password fields of the four-row form; child 1 is the
    // user field, which clearing must leave as it is.
    for (FXint i = 3; i < 8; i += 2) fields.push_back(static_cast<FXQSecretField*>(matrix->childAtIndex(i)));
    std::vector<std::pair<const FXwchar*, FXint>> where;
    for (FXQSecretField* f : fields) {
        // Address and length are noted once the text is in place and before the clearing, because
        // afterwards the field reports a length of 0 and no longer tells how many units to check.
        f->setText(u"hunter2-hunter2-hunter2-hunter2-hunter2");
        where.push_back({f->secret().getBuffer(), f->secret().length()});
    }
    dialog->clearPasswords();
    for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i]->getText().length(), 0);
        // Reading through the noted address tells overwriting from mere emptying: a field that
        // only dropped its text would also have length 0, but its old units would still be there.
        for (FXint k = 0; k < where[i].second; ++k) ASSERT_EQ(where[i].first[k], 0) << "field " << i << " unit " << k;
    }
    EXPECT_EQ(text_of(dialog->getUser()), u"bob") << "the user name is no secret";

    FXWString copy(u"a copy of the password, long enough for the heap");
    const FXwchar* units = copy.getBuffer();
    const FXint length = copy.length();
    // wipe() needs no dialog and empties the caller's own string, so it also serves for copies of
    // a password taken out of the fields.
    FXQPasswordDialog::wipe(copy);
    EXPECT_EQ(copy.length(), 0);
    for (FXint k = 0; k < length; ++k) ASSERT_EQ(units[k], 0) << k;
    delete dialog;
}

TEST_F(PasswordDialog, ThePictureComesOnceFromTheIconCache) {
    auto* a = new FXQPasswordDialog(root(), u"A", u"", 0);
    auto* b = new FXQPasswordDialog(root(), u"B", u"", 0);
    auto picture = [](FXQPasswordDialog* d) { return static_cast<FXLabel*>(d->getFirst())->getIcon(); };
    ASSERT_NE(picture(a), nullptr);
    // Both dialogs hold the same icon, so neither may delete it when it goes; it belongs to the
    // application's cache.
    EXPECT_EQ(picture(a), picture(b));
    // Asking with the same data, size, options and colour finds the cached icon again instead of
    // making a second one.
    EXPECT_EQ(picture(a), app->createIcon(fxqPasswordPicture.data, fxqPasswordPicture.size, 0, 0xFF000000));
    EXPECT_EQ(picture(a)->getWidth(), 320);
    EXPECT_EQ(picture(a)->getHeight(), 60);
    delete a;
    delete b;
}

TEST(PasswordDialogScreenshot, UserAndPasswordWithThePicture) {
    tktest::use_shipped_font();
    fwtest::app_env env("16", 480, 320);
    // The numbers 1431 and 1079 are the labels of the user and password rows; they get real words
    // here because the picture is meant to be looked at.
    test_message_table messages(scourwell_messages,
                                {{1431, u"User name:"}, {1079, u"Password:"}, {106, u"OK"}, {80, u"Cancel"}});
    auto app = env.start<fwtest::DialogApp>(u"prog");
    auto* dialog = new FXQPasswordDialog(app->getRootWindow(), u"Network share",
                                         u"Credentials for DOCS on Host:", 0x10320000);
    dialog->setUser(u"guest");
    dialog->create();
    dialog->show(PLACEMENT_SCREEN);
    type_into(dialog, u"secret");
    // There is no modal loop here, so the waiting events are run by hand to get the window painted
    // before the picture is taken. The limit on passes ends the loop even if events keep producing
    // new ones.
    for (int pass = 0; pass < 100000 && app->peekEvent(); ++pass) app->runOneEvent();
    grtest::save_screenshot(env.screen());
    dialog->destroy();
    delete dialog;
    app->destroy();
}

}  // namespace
