// The icon list's keyboard: the cursor keys pick the item to activate from
// the view style; a list without selection scrolls instead.
#include "toolkit/FXApp.h"
#include "toolkit/fxkeysyms.h"
#include "views/FXQIconList.h"

namespace {

constexpr FXint keySpace = 0x20;
constexpr FXint keyKPPrior = 0xFF9A;
constexpr FXint keyKPNext = 0xFF9B;

enum class Key { Other, Space, Home, End, Left, Right, Up, Down, PageUp, PageDown };

Key keyOf(FXint code) {
    switch (code) {
    case keySpace: return Key::Space;
    case KEY_Home:
    case KEY_KP_Home: return Key::Home;
    case KEY_End:
    case KEY_KP_End: return Key::End;
    case KEY_Left:
    case KEY_KP_Left: return Key::Left;
    case KEY_Right:
    case KEY_KP_Right: return Key::Right;
    case KEY_Up:
    case KEY_KP_Up: return Key::Up;
    case KEY_Down:
    case KEY_KP_Down: return Key::Down;
    case KEY_Prior:
    case keyKPPrior: return Key::PageUp;
    case KEY_Next:
    case keyKPNext: return Key::PageDown;
    default: return Key::Other;
    }
}

// The top of a view item in window coordinates.
FXint topOf(FXQBrowserViewItem* item) {
    FXQPoint p;
    item->toWindow(p);
    return p.y;
}

}  // namespace

// Moves the target a page up from the cursor: to the enabled item whose top
// lies a page above the cursor's, or the first item. Answers whether the
// key is consumed at once, without a target.
FXbool FXQIconList::pageUp(FXQViewPosition& target) {
    if (!cursorItem) return TRUE;
    FXQViewPosition p = findViewItem(cursorItem);
    if (p == first()) {
        if (vertical->shown()) setPosition(pos_x, 0);
        return TRUE;
    }
    if (p.atEnd) return TRUE;
    const FXint limit = topOf(cursorItem) - vertical->getPage();
    p = prev(p);
    FXQViewPosition best = p;
    while (!(p == first())) {
        FXQBrowserViewItem* vi = p.viewItem();
        if (isEnabled(vi)) {
            if (topOf(vi) - vi->height <= limit) break;
            best = p;
        }
        p = prev(p);
    }
    target = isEnabled(p.viewItem()) ? p : best;
    return FALSE;
}

// Moves the target a page down from the cursor: to the first enabled item
// whose bottom reaches a page below the cursor's top, else the last enabled
// one after the cursor. Answers whether the key is consumed at once.
FXbool FXQIconList::pageDown(FXQViewPosition& target) {
    const FXint limit = topOf(cursorItem) + vertical->getPage();
    FXQViewPosition p = findViewItem(cursorItem);
    if (!p.atEnd) p = next(p);
    if (p.atEnd) {
        if (vertical->shown()) setPosition(pos_x, -getContentHeight());
        return TRUE;
    }
    FXQViewPosition best = p;
    for (;;) {
        FXQBrowserViewItem* vi = p.viewItem();
        if (isEnabled(vi)) {
            if (topOf(vi) + vi->height >= limit) {
                target = p;
                return FALSE;
            }
            best = p;
        }
        const FXQViewPosition q = next(p);
        if (q.atEnd) break;
        p = q;
    }
    target = best;
    return FALSE;
}

FXint FXQIconList::onKeyPress(FXObject*, FXSelector, void* ptr) {
    auto* ev = static_cast<FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    if (!FXWindow::isEnabled() || !ev) return 0;
    const bool noSelect = (options & BROWSERVIEW_NOSELECT) != 0;
    const bool details = viewStyle == STYLE_DETAILS;
    const bool hasItems = !first().atEnd;
    FXint result = 0;
    FXQViewPosition target = end();
    Key key = keyOf(ev->code);
    // Without selection Up and Down page.
    if (noSelect && key == Key::Up) key = Key::PageUp;
    if (noSelect && key == Key::Down) key = Key::PageDown;

    switch (key) {
    case Key::Space:
        if (!noSelect && details && cursorItem) {
            FXQBrowserItem* item = cursorItem->item->clone();
            result = browser->toggleItemMark(item, ev->state, TRUE) ? 1 : 0;
            delete item;
        }
        break;
    case Key::Home:
        if (hasItems) {
            target = first();
            while (!target.atEnd && !isEnabled(target.viewItem())) target = next(target);
        }
        result = 1;
        break;
    case Key::End:
        if (hasItems) {
            target = prev(end());
            while (!(target == first()) && !isEnabled(target.viewItem())) target = prev(target);
        }
        result = 1;
        break;
    case Key::Left:
    case Key::Right: {
        const FXint sense = key == Key::Left ? -1 : 1;
        if (noSelect) {
            // The content moves left, showing more of its right side, on Left.
            if (vertical->shown()) setPosition(pos_x + sense * horizontal->getPage(), pos_y);
            return 1;
        }
        if (details) {
            if (vertical->shown()) setPosition(pos_x - sense * horizontal->getLine(), pos_y);
        } else {
            target = itemInDirection(key == Key::Left ? 0 : 1);
        }
        result = 1;
        break;
    }
    case Key::Up:
        if (findViewItem(cursorItem) == first()) {
            if (vertical->shown()) setPosition(pos_x, 0);
            return 1;
        }
        target = details ? prevEnabled() : itemInDirection(2);
        result = 1;
        break;
    case Key::Down: {
        FXQViewPosition p = findViewItem(cursorItem);
        if (!p.atEnd) p = next(p);
        if (p.atEnd) {
            if (vertical->shown()) setPosition(pos_x, -getContentHeight());
            return 1;
        }
        target = details ? nextEnabled() : itemInDirection(3);
        result = 1;
        break;
    }
    case Key::PageUp:
        if (noSelect) {
            if (vertical->shown()) setPosition(pos_x, pos_y + vertical->getPage());
            return 1;
        }
        if (pageUp(target)) return 1;
        result = 1;
        break;
    case Key::PageDown:
        if (noSelect) {
            if (vertical->shown()) setPosition(pos_x, pos_y - vertical->getPage());
            return 1;
        }
        // Without a cursor the key goes on to the parent.
        if (!cursorItem) return 0;
        if (pageDown(target)) return 1;
        result = 1;
        break;
    case Key::Other: break;
    }
    if (!target.atEnd) {
        // The item copy is taken before activation can rebuild anything.
        FXQBrowserItem* item = target.viewItem()->item->clone();
        activateItem(item, ev->state);
        delete item;
    }
    return result;
}

FXint FXQIconList::onKeyRelease(FXObject*, FXSelector, void* ptr) {
    auto* ev = static_cast<FXEvent*>(ptr);
    if (!FXWindow::isEnabled() || !ev) return 0;
    switch (keyOf(ev->code)) {
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down:
    case Key::PageUp:
    case Key::PageDown:
    case Key::Space: return 1;
    default: return 0;
    }
}
