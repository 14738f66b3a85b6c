#pragma once
// A scroll area that scrolls one content window: the first child after the
// two bars and the corner.
#include "toolkit/fox/FXScrollArea.h"

class FXScrollWindow : public FXScrollArea {
    FXDECLARE(FXScrollWindow)
protected:
    FXScrollWindow() {}

public:
    FXScrollWindow(FXComposite* p, FXuint opts = 0, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);

    FXWindow* contentWindow() const;
    FXint getContentWidth() override;
    FXint getContentHeight() override;
    void moveContents(FXint x, FXint y) override;
    void layout() override;
    ~FXScrollWindow() override;
};
