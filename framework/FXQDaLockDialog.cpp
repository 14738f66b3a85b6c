/*
 * Builds a modal question from option bits and turns the pressed button into the value that ends
 * the modal loop. The constructor walks one table of buttons and creates those whose bit is set;
 * each sends its own ID back to the dialog, where onCmdAnswer converts the ID to an answer by
 * subtraction. The answer values therefore depend on the order of the IDs in the header. Commands
 * from the text view take another path, through onCmdText to the dialog's target, so the owner has
 * to set target and selector before running the dialog.
 */
#include "framework/FXQDaLockDialog.h"

#include "framework/FXQTextView.h"
#include "framework/app_messages.h"
#include "framework/dialog_pictures.h"
#include "framework/display_messages.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXIcon.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXVerticalFrame.h"

#include <algorithm>
#include <cstdint>

// The whole ID range from cancel to last button goes to one handler, so a new answer inside that
// range needs no map entry of its own.
FXDEFMAP(FXQDaLockDialog) FXQDaLockDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXQDaLockDialog::ID_TEXT, FXQDaLockDialog::onCmdText),
    FXMAPFUNCS(SEL_COMMAND, FXQDaLockDialog::ID_CANCEL_BUTTON, FXQDaLockDialog::ID_LAST_BUTTON,
               FXQDaLockDialog::onCmdAnswer),
};
FXIMPLEMENT(FXQDaLockDialog, FXDialogBox, FXQDaLockDialogMap, ARRAYNUMBER(FXQDaLockDialogMap))

namespace {

constexpr FXint kMaxDefaultWidth = 400;
constexpr FXuint kTextViewOptions = 0x140420;
constexpr FXuint kButtonOptions = BUTTON_TOOLBAR | ICON_BEFORE_TEXT | JUSTIFY_LEFT | FRAME_THICK | LAYOUT_FILL_X;
constexpr FXuint kButtonColumnOptions = 0x8c00;

struct LockButton {
    FXuint bit;
    std::uint32_t text;
    FXuint id;
    int icon;  // index into fxqLockButtonIcons
};
// Table order is the order of the buttons from top to bottom. The two extra entries share an ID
// and an icon, so either one yields answer 3 and only the label differs.
constexpr LockButton lockButtons[] = {
    {LOCK_RETRY, app_message::lock_button_retry, FXQDaLockDialog::ID_RETRY, 0},
    {LOCK_CLOSE_HANDLES, app_message::lock_button_close_handles, FXQDaLockDialog::ID_CLOSE_HANDLES, 1},
    {LOCK_EXTRA_1, app_message::lock_button_extra_1, FXQDaLockDialog::ID_EXTRA, 2},
    {LOCK_EXTRA_2, app_message::lock_button_extra_2, FXQDaLockDialog::ID_EXTRA, 2},
    {LOCK_CANCEL, app_message::lock_button_cancel, FXQDaLockDialog::ID_CANCEL_BUTTON, 3},
};

}  // namespace

FXQDaLockDialog::FXQDaLockDialog(FXWindow* owner, FXuint opts)
    : FXDialogBox(owner, displayString(app_message::lock_title), opts, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4) {
    FXHorizontalFrame* row = new FXHorizontalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    text = new FXQTextView(row, this, ID_TEXT, kTextViewOptions);
    text->setText(displayString(app_message::lock_explanation));
    FXVerticalFrame* column = new FXVerticalFrame(this, kButtonColumnOptions, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    for (const LockButton& b : lockButtons) {
        if (!(opts & b.bit)) continue;
        const FXQDialogPicture& picture = fxqLockButtonIcons[b.icon];
        FXIcon* icon = getApp()->createIcon(picture.data, picture.size, IMAGE_THREESTATE, 0xFF000000);
        new FXButton(column, displayString(b.text), icon, this, b.id, kButtonOptions, 0, 0, 0, 0, 2, 2, 2, 2);
    }
}

// The text is rebuilt from the explanation on each call, so a second question replaces the first
// instead of being appended. An empty question leaves the explanation alone, without trailing
// blank lines.
void FXQDaLockDialog::setQuestion(const FXWString& question) {
    FXWString all = displayString(app_message::lock_explanation);
    if (!question.isEmpty()) all += FXWString(u"\n\n") + question;
    text->setText(all);
}

// Caps the computed width: 620 becomes 400, while 300 stays 300.
FXint FXQDaLockDialog::getDefaultWidth() { return std::min(FXDialogBox::getDefaultWidth(), kMaxDefaultWidth); }

// Without a target the command is reported as unhandled (0).
FXint FXQDaLockDialog::onCmdText(FXObject*, FXSelector, void*) {
    if (!target) return 0;
    return target->handle(this, FXSEL(SEL_COMMAND, message), NULL);
}

FXint FXQDaLockDialog::onCmdAnswer(FXObject*, FXSelector sel, void*) {
    // The answer is the distance from ID_CANCEL_BUTTON: ID_CLOSE_HANDLES is 64, and 64 - 62 gives
    // 2. Renumbering the IDs changes what askLockFailure receives.
    getApp()->stopModal(this, FXint(FXSELID(sel)) - ID_CANCEL_BUTTON);
    hide();
    return 1;
}
