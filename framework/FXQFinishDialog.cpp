#include "framework/FXQFinishDialog.h"

#include "framework/FXQMessages.h"
#include "framework/FXQTextView.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXLabel.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXVerticalFrame.h"

#include <cstring>

// The OK button sends the dialog box's own accept command: no map here.
FXIMPLEMENT(FXQFinishDialog, FXDialogBox, NULL, 0)

namespace {

// Pictures are made with their alpha channel: made opaque (the default
// options) they show as black rectangles.
constexpr FXuint kPictureOptions = IMAGE_ALPHA;

// A picture of the application's cache by name; none when it is missing.
FXIcon* namedPicture(FXApp* app, const char* name) {
    return app->createIcon(name, FXuint(std::strlen(name)), kPictureOptions, 0, TRUE);
}

}  // namespace

FXQFinishDialog::FXQFinishDialog(FXWindow* owner, const FXWString& title, const FXWString& text, FXIcon* banner)
    : FXDialogBox(owner, title, 0xB20000, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4) {
    auto* body = new FXHorizontalFrame(this, 0x400, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    sidePanel = new FXVerticalFrame(body, 0x3C00, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    new FXLabel(sidePanel, FXWString(), banner ? banner : namedPicture(getApp(), "banner.png"), 0, 0, 0, 0, 0, 2, 2,
                2, 2);
    new FXLabel(sidePanel, FXWString(), namedPicture(getApp(), "quenmar.png"), 0, 0, 0, 0, 0, 2, 2, 2, 2);
    auto* column = new FXVerticalFrame(body, 0xC00, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    new FXLabel(column, FXWString(), namedPicture(getApp(), "congratulation.png"), 0x100000, 0, 0, 0, 0, 2, 2, 2, 2);
    auto* view = new FXQTextView(column, NULL, 0, 0x300480);
    view->setText(text);
    buttonRow = new FXHorizontalFrame(column, 0x18014, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    new FXButton(buttonRow, FXWString(FXQText(MSG_FINISH_OK)), NULL, this, ID_ACCEPT, 0x4106000, 0, 0, 0, 0, 20, 20, 2,
                 2);
}

void FXQFinishDialog::setPanelColor(FXColor color) {
    sidePanel->setBackColor(color);
    for (FXWindow* w = sidePanel->getFirst(); w; w = w->getNext()) w->setBackColor(color);
}
