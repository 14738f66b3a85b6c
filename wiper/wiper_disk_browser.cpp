/*
 * Lets a click tick or untick wipe targets by making the selection set serve as the marks.
 * Toggling moves the current item first, then changes the set, and reports the change once the set
 * is up to date.
 */
#include "wiper/wiper_disk_browser.h"

WiperDiskBrowser::WiperDiskBrowser(FXApp* app, FXObject* target, FXSelector message)
    : FXQDaBrowser(app, target, message) {}

FXbool WiperDiskBrowser::isItemMarked(const FXQBrowserItem* item) {
    return item && selection.contains(item);
}

FXbool WiperDiskBrowser::toggleItemMark(const FXQBrowserItem* item, FXuint, FXbool notify) {
    // Null or disabled items, and a browser without the mark mode bit, leave both the current item
    // and the set untouched.
    if (!item || !isItemEnabled(item) || !(selectionMode & BROWSER_MARKSELECT)) return FALSE;
    // The copy outlives a removal, which deletes the set's own copy.
    FXQBrowserItem* copy = item->clone();
    setCurrentItem(copy, notify);
    if (selection.contains(copy))
        selection.remove(copy, notify);
    else
        selection.add(copy, notify);
    if (notify) notifyChanged(CHANGED_MARKS);
    delete copy;
    return TRUE;
}

FXbool WiperDiskBrowser::activateItem(const FXQBrowserItem* item, FXuint state, FXbool notify) {
    // Activation only moves the current item; the ticked targets stay.
    if (selectionMode == BROWSER_MARKSELECT) {
        if (!item || !isItemEnabled(item)) return FALSE;
        return setCurrentItem(item, notify) ? TRUE : FALSE;
    }
    return FXQDaBrowser::activateItem(item, state, notify);
}
