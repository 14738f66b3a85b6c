/*
 * Turns the replace dialog into a search dialog by passing FALSE for replacing and its own button
 * texts.
 */
#include "toolkit/fox/FXSearchDialog.h"

FXIMPLEMENT(FXSearchDialog, FXReplaceDialog, NULL, 0)

FXSearchDialog::FXSearchDialog(FXWindow* owner, const FXWString& caption, FXIcon* ic, FXuint opts, FXint x, FXint y,
                               FXint w, FXint h)
    : FXReplaceDialog(owner, caption, ic, opts, x, y, w, h, FALSE, {u"&Search", u"&Next", u"&Previous"}) {}
