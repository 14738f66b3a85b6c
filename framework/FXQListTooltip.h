#pragma once
// The tooltip that shows the whole text of a list view cell drawn short,
// laid exactly over the cell's text. It watches the view's item list.
#include "toolkit/fox/FXTooltip.h"

class FXQList;

class FXQListTooltip : public FXTooltip {
    FXDECLARE(FXQListTooltip)
protected:
    FXQList* list;  // watched; not owned

    FXQListTooltip();

public:
    static constexpr FXint SHOW_DELAY_MS = 300;

    FXQListTooltip(FXQList* l, FXuint opts = TOOLTIP_NORMAL, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);

    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    // So that the tooltip's text starts at the root-window point (x, y),
    // kept on the screen.
    void place(FXint x, FXint y);

    FXint onWatch(FXObject*, FXSelector, void*);
    FXint onShowTimer(FXObject*, FXSelector, void*);
    FXint onQueryTip(FXObject*, FXSelector, void*);

    ~FXQListTooltip() override;
};
