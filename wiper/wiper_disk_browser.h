#pragma once
// The disk map of the wiper's target page. A click (or Space) on an item
// of the map toggles the item's place among the wipe targets, and the tick
// on the map shows exactly the targets: in this browser the marks and the
// selection are one set, and a click never empties it.
#include "views/FXQDaBrowser.h"

class WiperDiskBrowser : public FXQDaBrowser {
public:
    WiperDiskBrowser(FXApp* app, FXObject* target, FXSelector message);

    FXbool isItemMarked(const FXQBrowserItem* item) override;
    FXbool toggleItemMark(const FXQBrowserItem* item, FXuint state, FXbool notify) override;
    FXbool activateItem(const FXQBrowserItem* item, FXuint state, FXbool notify) override;
};
