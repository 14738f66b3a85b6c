/*
 * Runs a dialog modally and turns keys, close requests and the accept and cancel commands into the
 * code that ends the modal loop. Escape and an unclaimed close are both sent on as ID_CANCEL, so
 * they share one way out with a cancel button. The command handlers stop the loop and hide the
 * window, and execute, waiting in runModalFor, then destroys it and returns the code.
 */
#include "toolkit/FXDialogBox.h"

#include "toolkit/FXAccelTable.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXEvent.h"

FXDEFMAP(FXDialogBox) FXDialogBoxMap[] = {
    FXMAPFUNC(SEL_KEYPRESS, 0, FXDialogBox::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXDialogBox::onKeyRelease),
    FXMAPFUNC(SEL_CLOSE, 0, FXDialogBox::onClose),
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_CANCEL, FXDialogBox::onCmdCancel),
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_ACCEPT, FXDialogBox::onCmdAccept),
};

FXIMPLEMENT(FXDialogBox, FXTopWindow, FXDialogBoxMap, ARRAYNUMBER(FXDialogBoxMap))

namespace {
constexpr FXint kEscape = 0xFF1B;
constexpr FXuint kControlMask = 0x4, kAltMask = 0x8;
}  // namespace

FXDialogBox::FXDialogBox(FXApp* a, const FXWString& name, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl,
                         FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXTopWindow(a, name, NULL, NULL, opts, x, y, w, h, pl, pr, pt, pb, hs, vs) {}

FXDialogBox::FXDialogBox(FXWindow* owner, const FXWString& name, FXuint opts, FXint x, FXint y, FXint w, FXint h,
                         FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXTopWindow(owner, name, NULL, NULL, opts, x, y, w, h, pl, pr, pt, pb, hs, vs) {}

// Blocks until a handler calls stopModal for this dialog. The window must exist before it is
// shown, and it is destroyed only after the loop has ended, so handlers never destroy it under the
// running loop.
FXuint FXDialogBox::execute(FXuint placement) {
    create();
    show(placement);
    const FXint code = getApp()->runModalFor(this);
    destroy();
    return FXuint(code);
}

FXint FXDialogBox::onKeyPress(FXObject* sender, FXSelector sel, void* ptr) {
    // The base class goes first, so a key it takes, Escape included, neither cancels the dialog
    // nor reaches the accelerator table.
    if (FXTopWindow::onKeyPress(sender, sel, ptr)) return 1;
    FXEvent* event = static_cast<FXEvent*>(ptr);
    if (event->code == kEscape) {
        handle(this, FXSEL(SEL_COMMAND, ID_CANCEL), NULL);
        return 1;
    }
    FXAccelTable* table = getAccelTable();
    if (!table) return 0;
    // A plain printable key is taken as the Alt hot key of the same letter.
    FXEvent converted = *event;
    // Keys with Control held, without text, or whose text is a space or a control character are
    // looked up unchanged. A plain "a" with code 0x61 and state 0 is looked up as 0x61 with state
    // 0x8. The change is made on a copy, so the shared event record keeps its values.
    if (!(event->state & kControlMask) && !event->text.isEmpty() && event->text.charAt(0) > 0x20) {
        converted.code = FXint(FXuint(event->code) & 0x7FFFFFFF);
        converted.state |= kAltMask;
    }
    return table->onKeyPress(sender, sel, &converted);
}

FXint FXDialogBox::onKeyRelease(FXObject* sender, FXSelector sel, void* ptr) {
    if (FXTopWindow::onKeyRelease(sender, sel, ptr)) return 1;
    FXEvent* event = static_cast<FXEvent*>(ptr);
    // The press has already cancelled the dialog, so the release is swallowed before the table can
    // see it.
    if (event->code == kEscape) return 1;
    FXAccelTable* table = getAccelTable();
    if (!table) return 0;
    FXEvent converted = *event;
    if (!(event->state & kControlMask)) {
        converted.code = FXint(FXuint(event->code) & 0x7FFFFFFF);
        converted.state |= kAltMask;
    }
    return table->onKeyRelease(sender, sel, &converted);
}

FXint FXDialogBox::onClose(FXObject*, FXSelector, void*) {
    // A target that answers nonzero has taken over the close: the dialog then stays up and the
    // loop keeps running unless the target ends them itself.
    if (target && target->handle(this, FXSEL(SEL_CLOSE, message), NULL)) return 1;
    handle(this, FXSEL(SEL_COMMAND, ID_CANCEL), NULL);
    return 1;
}

FXint FXDialogBox::onCmdCancel(FXObject*, FXSelector, void*) {
    getApp()->stopModal(this, 0);
    hide();
    return 1;
}

FXint FXDialogBox::onCmdAccept(FXObject*, FXSelector, void*) {
    getApp()->stopModal(this, 1);
    hide();
    return 1;
}
