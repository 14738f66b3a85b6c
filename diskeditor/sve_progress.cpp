/*
 * Adds a cancel button to the framework's progress dialog and turns a press into a flag for the
 * running operation to check. The flag belongs to the caller and must outlive the dialog, which
 * keeps only its address.
 */
#include "diskeditor/sve_progress.h"

#include "diskeditor/sve_factories.h"
#include "diskeditor/sve_messages.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXComposite.h"

FXDEFMAP(sve_progress) sve_progressMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_CANCEL, sve_progress::onCmdCancel),
};

FXIMPLEMENT(sve_progress, FXQProgressDialog, sve_progressMap, ARRAYNUMBER(sve_progressMap))

namespace {

constexpr FXuint progress_options = DECOR_TITLE | DECOR_CLOSE | DECOR_BORDER;
constexpr FXint progress_width = 250;

// Depth first, in the order the windows were made.
FXWindow* first_focusable(FXWindow* window) {
    for (FXWindow* child = window->getFirst(); child; child = child->getNext()) {
        if (child->canFocus()) return child;
        if (FXWindow* inner = first_focusable(child)) return inner;
    }
    return NULL;
}

}  // namespace

sve_progress::sve_progress(FXWindow* owner, const FXWString& title, FXuchar* cancel)
    : FXQProgressDialog(owner, title, progress_options, 0, 0, progress_width, 0), cancelFlag(cancel) {
    // Looked up before the button is made, which could otherwise be the last child itself. If it
    // is a composite it takes the button, else the dialog does.
    FXWindow* last = getLast();
    FXComposite* place = last && last->isComposite() ? static_cast<FXComposite*>(last) : this;
    make_button(place, sve_text(1494), this, FXDialogBox::ID_CANCEL, BUTTON_NORMAL | LAYOUT_CENTER_X);
}

sve_progress::~sve_progress() = default;

void sve_progress::create() {
    FXQProgressDialog::create();
    if (FXWindow* w = first_focusable(this)) w->setFocus();
}

FXint sve_progress::onCmdCancel(FXObject*, FXSelector, void*) {
    // Nothing is closed here, and without a flag the press has no effect.
    if (cancelFlag) *cancelFlag = 1;
    return 1;
}
