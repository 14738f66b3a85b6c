/*
 * Dresses the progress dialog as a picture window: the picture gives the default size and the
 * background, while the message and bar still work through the inherited setters. Without a
 * picture, size and painting fall back to the base class, but the content stays at the bottom.
 */
#include "framework/FXQSplashDialog.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXImage.h"

#include <algorithm>

FXIMPLEMENT(FXQSplashDialog, FXQProgressDialog, NULL, 0)

FXQSplashDialog::FXQSplashDialog(FXWindow* owner, const FXWString& title, FXImage* picture)
    : FXQProgressDialog(owner, title, 0), image(picture) {
    flags |= FLAG_DOUBLEBUFFERED | FLAG_WINDOWLESS_CHILDREN;
    if (!image) image = getApp()->createImage("splash.png", 0, 0, TRUE);
    if (image) image->create();
}

FXint FXQSplashDialog::getDefaultWidth() { return image ? image->getWidth() : FXQProgressDialog::getDefaultWidth(); }

FXint FXQSplashDialog::getDefaultHeight(FXint width) {
    return image ? image->getHeight() : FXQProgressDialog::getDefaultHeight(width);
}

void FXQSplashDialog::layout() {
    if (FXWindow* content = getFirst()) {
        const FXint h = content->getDefaultHeight(width);
        // With a height of 300 and content 60 high, the content starts at 240.
        content->position(0, height - h, width, h);
    }
    // The base layout is not called, so the flag is cleared here.
    flags &= ~FLAG_DIRTY;
}

FXint FXQSplashDialog::paint(FXDCWindow& dc, FXRectangle& rect) {
    if (!image) return FXQProgressDialog::paint(dc, rect);
    // Cuts the damage to the picture: x -5 and width 50 on a picture 40 wide give 0 to 40.
    const FXint x0 = std::max(FXint(rect.x), 0), y0 = std::max(FXint(rect.y), 0);
    const FXint x1 = std::min(FXint(rect.x + rect.w), image->getWidth());
    const FXint y1 = std::min(FXint(rect.y + rect.h), image->getHeight());
    if (x1 > x0 && y1 > y0)
        dc.drawImage(FXRectangle(FXshort(x0), FXshort(y0), FXshort(x1 - x0), FXshort(y1 - y0)), image, x0, y0);
    return 1;
}
