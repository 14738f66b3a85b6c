/*
 * Builds a message line with an optional progress bar below it, and lets the owner change both by
 * direct calls or by command messages that end in the same two setters. A constructor that makes
 * no bar leaves its pointer NULL, and the setters test for that before use. The second dialog adds
 * the pointer grab, taken after the window is shown and given back before it is hidden.
 */
#include "framework/FXQProgressDialog.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXProgressBar.h"
#include "toolkit/fox/FXVerticalFrame.h"

#include <cstdint>

FXDEFMAP(FXQProgressDialog) FXQProgressDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXQProgressDialog::ID_SETPROGRESS, FXQProgressDialog::onCmdSetProgress),
    FXMAPFUNC(SEL_COMMAND, FXQProgressDialog::ID_SETMESSAGE, FXQProgressDialog::onCmdSetMessage),
};

FXIMPLEMENT(FXQProgressDialog, FXDialogBox, FXQProgressDialogMap, ARRAYNUMBER(FXQProgressDialogMap))

FXDEFMAP(FXQSimpleProgressDialog) FXQSimpleProgressDialogMap[] = {
    FXMAPFUNC(SEL_KEYPRESS, 0, FXQSimpleProgressDialog::onKeyPress),
};

FXIMPLEMENT(FXQSimpleProgressDialog, FXQProgressDialog, FXQSimpleProgressDialogMap,
            ARRAYNUMBER(FXQSimpleProgressDialogMap))

namespace {
constexpr FXint kMargin = 10;
constexpr FXint kBarHeight = 20;
}  // namespace

FXQProgressDialog::FXQProgressDialog() {
    // Both the application and its wait cursor may be missing; the default cursor then stays as
    // the base class left it.
    if (FXApp* a = FXApp::instance())
        if (FXCursor* wait = a->getWaitCursor()) setDefaultCursor(wait);
}

FXQProgressDialog::FXQProgressDialog(FXWindow* owner, const FXWString& title, FXuint opts, FXint x, FXint y, FXint w,
                                     FXint h)
    : FXDialogBox(owner, title, opts, x, y, w, h, kMargin, kMargin, kMargin, kMargin, 4, 4) {
    // The frame carries pads of 10 and the dialog was also made with 10, so the dialog's own are
    // zeroed below; otherwise the margin would be 20.
    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, kMargin, kMargin, kMargin,
                                      kMargin, 4, 4);
    label = new FXLabel(frame, u" ", NULL, JUSTIFY_LEFT | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
    if (!(opts & PROGRESSDIALOG_NOBAR))
        bar = new FXProgressBar(frame, NULL, ID_BAR, FRAME_SUNKEN | LAYOUT_FILL_X | LAYOUT_FIX_HEIGHT, 0, 0, 0,
                                kBarHeight, 2, 2, 2, 2);
    // The frame's pads make the margin.
    setPadLeft(0);
    setPadRight(0);
    setPadTop(0);
    setPadBottom(0);
}

FXQProgressDialog::FXQProgressDialog(FXWindow* owner, const FXWString& title, const FXWString& text, FXuint opts,
                                     FXint x, FXint y, FXint w, FXint h)
    : FXDialogBox(owner, title, opts, x, y, w, h, kMargin, kMargin, kMargin, kMargin, 4, 4) {
    // Here the label sits directly in the dialog, so the dialog's pads of 10 stay and make the
    // margin.
    label = new FXLabel(this, text, NULL, JUSTIFY_LEFT | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 2, 2, 2, 2);
}

void FXQProgressDialog::setMessage(const FXWString& text) {
    if (label) label->setText(text);
}

void FXQProgressDialog::setProgress(FXuint value) {
    if (bar) bar->setProgress(value);
}

FXint FXQProgressDialog::onCmdSetProgress(FXObject*, FXSelector, void* ptr) {
    // The value travels in the pointer itself, which is never dereferenced; a null pointer is
    // simply progress 0.
    setProgress(FXuint(reinterpret_cast<std::uintptr_t>(ptr)));
    return 1;
}

FXint FXQProgressDialog::onCmdSetMessage(FXObject*, FXSelector, void* ptr) {
    // A null pointer keeps the old text, and the message still counts as handled.
    if (ptr) setMessage(*static_cast<const FXWString*>(ptr));
    return 1;
}

// The top window's plain show goes through the placement's show: the grab
// is taken once.
void FXQSimpleProgressDialog::show() {
    FXTopWindow::show();
    if (!grabbed()) grab();
}

void FXQSimpleProgressDialog::hide() {
    if (grabbed()) ungrab();
    FXTopWindow::hide();
}

void FXQSimpleProgressDialog::show(FXuint placement) {
    FXTopWindow::show(placement);
    if (!grabbed()) grab();
}

// This map entry is found before the inherited one, so the dialog box's own key handling is not
// reached.
FXint FXQSimpleProgressDialog::onKeyPress(FXObject*, FXSelector, void*) { return 0; }
