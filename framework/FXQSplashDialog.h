#pragma once
// The progress window shown outside a run of pending operations: a
// progress dialog as big as a picture (normally "splash.png"), its message
// and bar laid over the picture's bottom edge.
#include "framework/FXQProgressDialog.h"

class FXImage;

class FXQSplashDialog : public FXQProgressDialog {
    FXDECLARE(FXQSplashDialog)
protected:
    // Owned by the application's image cache.
    FXImage* image = NULL;
    FXQSplashDialog() {}

public:
    // Without an image, "splash.png" from the application's cache; without
    // that either, an ordinary progress dialog.
    FXQSplashDialog(FXWindow* owner, const FXWString& title, FXImage* image = NULL);

    FXImage* getImage() const { return image; }

    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    // The progress content along the bottom, over the full width.
    void layout() override;
    // Copies the damaged part of the picture; the content paints itself.
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
};
