/*
 * Builds the popup for menu entries, refuses the focus and widens the hit test to the active
 * entry.
 */
#include "toolkit/FXMenuPane.h"

#include "toolkit/FXAccelTable.h"

FXIMPLEMENT(FXMenuPane, FXPopup, NULL, 0)

FXMenuPane::FXMenuPane(FXWindow* owner, FXuint opts) : FXPopup(owner, opts | FRAME_LINE, 0, 0, 0, 0) {
    backColor = 0xFFFFFFFF;
    // Owned by the pane: the window's destructor deletes it.
    setAccelTable(new FXAccelTable);
}

FXbool FXMenuPane::canFocus() const { return FALSE; }

FXbool FXMenuPane::contains(FXint parentx, FXint parenty) const {
    if (FXPopup::contains(parentx, parenty)) return TRUE;
    if (FXWindow* active = activeChild()) {
        // Entries take points in pane coordinates: with the pane at x 100, 130 becomes 30.
        return active->contains(parentx - getX(), parenty - getY());
    }
    return FALSE;
}

FXMenuPane::~FXMenuPane() {}
