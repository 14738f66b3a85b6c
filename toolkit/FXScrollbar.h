#pragma once
// The scroll bar: two arrow buttons and a trough with a thumb over an
// integer range of which a page is visible; and the scroll corner, the plain
// square between a vertical and a horizontal bar.
#include "toolkit/FXScrollbarBase.h"

// The toolkit's bar: 32-bit positions, each message's datum the position
// itself.
class FXScrollbar : public FXScrollbarBase<FXScrollPositions32> {
    FXDECLARE(FXScrollbar)
protected:
    FXScrollbar() {}

public:
    FXScrollbar(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = SCROLLBAR_VERTICAL,
                FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);
    ~FXScrollbar() override;
};

class FXScrollCorner : public FXWindow {
    FXDECLARE(FXScrollCorner)
protected:
    FXScrollCorner();

public:
    explicit FXScrollCorner(FXComposite* p);
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    void enable() override;
    void disable() override;
    ~FXScrollCorner() override;
};
