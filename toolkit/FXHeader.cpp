/*
 * Runs a bar of items laid end to end, across or down, that can be pressed like buttons and
 * resized by dragging their ends. No positions are stored: painting, hit tests and offsets each
 * walk the array from the start and add up extents, so a size change needs no other bookkeeping. A
 * press records the item in active, activepos and activesize; motion and release work from that
 * record, with FLAG_TRYDRAG telling a resize from a button press. The target hears of changes by
 * messages that carry the item index. The bar owns its items and deletes them.
 */
#include "toolkit/FXHeader.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXTheme.h"
#include "toolkit/fox/FXStream.h"
#include "toolkit/fxmemory.h"
#include "toolkit/fxmessages.h"

#include <algorithm>
#include <cstdint>

namespace {

// The pixels on each side of a split that grab it.
constexpr FXint kSplitZone = 8;

// The application's split cursors by their place in its table.
constexpr FXint kHSplitCursor = 3;
constexpr FXint kVSplitCursor = 4;

// The index travels in the pointer itself, which points at nothing; a target casts it back to an
// integer. Going through intptr_t widens it to pointer size first.
void* indexData(FXint index) { return reinterpret_cast<void*>(std::intptr_t(index)); }

}  // namespace

FXDEFMAP(FXHeader) FXHeaderMap[] = {
    FXMAPFUNC(SEL_MOTION, 0, FXHeader::onMotion),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXHeader::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXHeader::onLeftBtnRelease),
    FXMAPFUNC(SEL_UNGRABBED, 0, FXHeader::onUngrabbed),
    FXMAPFUNC(SEL_TIMEOUT, FXHeader::ID_TIPTIMER, FXHeader::onTipTimer),
    FXMAPFUNC(SEL_UPDATE, ID_QUERY_TIP, FXHeader::onQueryTip),
    FXMAPFUNC(SEL_UPDATE, ID_QUERY_HELP, FXHeader::onQueryHelp),
};

FXIMPLEMENT(FXHeader, FXFrame, FXHeaderMap, ARRAYNUMBER(FXHeaderMap))

// Construction.

FXHeader::FXHeader()
    : items(NULL),
      nitems(0),
      textColor(0),
      font(NULL),
      timer(NULL),
      pressed(FALSE),
      active(-1),
      activepos(0),
      activesize(0),
      offset(0) {}

FXHeader::FXHeader(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w, FXint h,
                   FXint pl, FXint pr, FXint pt, FXint pb)
    : FXFrame(p, opts, x, y, w, h, pl, pr, pt, pb),
      items(NULL),
      nitems(0),
      textColor(getApp()->getForeColor()),
      font(getApp()->getNormalFont()),
      timer(NULL),
      pressed(FALSE),
      active(-1),
      activepos(0),
      activesize(0),
      offset(0) {
    flags |= FLAG_SHOWN | FLAG_ENABLED;
    target = tgt;
    message = sel;
}

FXHeader::~FXHeader() {
    // A pending timeout names this object as its receiver, so it has to go before the object does.
    if (timer) timer = getApp()->removeTimeout(timer);
    for (FXint i = 0; i < nitems; ++i) delete items[i];
    fxfree(reinterpret_cast<void**>(&items));
    nitems = 0;
    // The font is not the bar's to delete; only the pointer is made unusable.
    font = fxInvalidPointer<FXFont>();
}

void FXHeader::create() {
    FXFrame::create();
    // font must be set by now: the default constructor leaves it NULL, and load() or setFont() has
    // to supply one before this call.
    font->create();
    for (FXint i = 0; i < nitems; ++i)
        if (items[i]->icon) items[i]->icon->create();
}

void FXHeader::detach() {
    FXFrame::detach();
    if (font) font->detach();
    for (FXint i = 0; i < nitems; ++i)
        if (items[i]->icon) items[i]->icon->detach();
}

FXHeaderItem* FXHeader::createItem(const FXWString& text, FXIcon* icon, FXint size, void* ptr) {
    return new FXHeaderItem(text, icon, size, ptr);
}

// Every item counts as shown here. The walks along a horizontal bar ask this before adding an
// item's extent, so a hidden item takes no room there.
FXbool FXHeader::isItemShown(FXint) const { return TRUE; }

// Helpers.

FXint FXHeader::extentOf(FXint index) const {
    return isVertical() ? items[index]->getHeight(this) : items[index]->getWidth(this);
}

void FXHeader::notify(FXbool really, FXuint type, FXint index) {
    if (really && target) target->handle(this, FXSEL(type, message), indexData(index));
}

void FXHeader::checkIndex(FXint index, const FXchar* op) const {
    // Callers use the index right after this with no test of their own, so they rely on fxerror
    // not coming back.
    if (index < 0 || index >= nitems) fxerror("%s::%s: index out of range.\n", getClassName(), op);
}

void FXHeader::updateItem(FXint pos, FXint size) {
    if (isVertical())
        update(0, pos, width, size);
    else
        update(pos, 0, size, height);
}

FXCursor* FXHeader::splitCursor() const {
    return getApp()->getDefaultCursor(isVertical() ? kVSplitCursor : kHSplitCursor);
}

// A zone runs 8 pixels either side of an item's end; where zones overlap
// (items narrower than 16 pixels) the later item wins.
FXint FXHeader::splitAt(FXint q) const {
    // With items 50 and 10 wide the ends are 50 and 60, so the zones are 42 to 57 and 52 to 67; 55
    // lies in both and gives item 1.
    FXint found = -1;
    FXint end = 0;
    for (FXint i = 0; i < nitems; ++i) {
        if (!isItemShown(i)) continue;
        end += extentOf(i);
        if (end - kSplitZone <= q && q < end + kSplitZone) found = i;
    }
    return found;
}

// Layout.

void FXHeader::layout() {
    // There is nothing to place, as item positions are added up when needed; a repaint shows the
    // new sizes.
    update();
    flags &= ~FLAG_DIRTY;
}

FXint FXHeader::getDefaultWidth() {
    // Across, the shown items add up; down, the widest item decides. The frame's pads and border
    // are not added.
    FXint w = 0;
    for (FXint i = 0; i < nitems; ++i) {
        if (isVertical())
            w = std::max(w, items[i]->getWidth(this));
        else if (isItemShown(i))
            w += items[i]->getWidth(this);
    }
    return w;
}

FXint FXHeader::getDefaultHeight(FXint) {
    FXint h = 0;
    for (FXint i = 0; i < nitems; ++i) {
        if (isVertical())
            h += items[i]->getHeight(this);
        else
            h = std::max(h, items[i]->getHeight(this));
    }
    return h;
}

// Painting.

FXint FXHeader::paint(FXDCWindow& dc, FXRectangle& rect) {
    FXTheme* theme = getApp()->getTheme();
    if (theme && theme->drawHeader(dc, this)) return 1;
    dc.setForeground(backColor);
    dc.fillRectangle(rect.x, rect.y, rect.w, rect.h);
    const FXbool thick = (options & FRAME_THICK) != 0;
    auto bevel = [&](FXint x, FXint y, FXint w, FXint h, FXbool sunken) {
        if (sunken) {
            if (thick)
                drawDoubleSunkenRectangle(dc, x, y, w, h);
            else
                drawSunkenRectangle(dc, x, y, w, h);
        } else {
            if (thick)
                drawDoubleRaisedRectangle(dc, x, y, w, h);
            else
                drawRaisedRectangle(dc, x, y, w, h);
        }
    };
    if (isVertical()) {
        // Every item takes part in a vertical bar.
        FXint y = 0;
        for (FXint i = 0; i < nitems; ++i) {
            const FXint h = items[i]->getHeight(this);
            if (y < rect.y + rect.h && y + h > rect.y) {
                items[i]->draw(this, dc, 0, y, width, h);
                bevel(0, y, width, h, i == active && pressed);
            }
            y += h;
        }
        if (y < height) bevel(0, y, width, height - y, FALSE);
    } else {
        FXint x = 0;
        for (FXint i = 0; i < nitems; ++i) {
            if (!isItemShown(i)) continue;
            const FXint w = items[i]->getWidth(this);
            // Items that only touch the exposed rectangle are skipped: with rect.x at 100, an item
            // from 60 to 100 fails x + w > rect.x. Its width still moves x on, so the items after
            // it stay in place.
            if (x < rect.x + rect.w && x + w > rect.x) {
                items[i]->draw(this, dc, x, 0, w, height);
                bevel(x, 0, w, height, i == active && pressed);
            }
            x += w;
        }
        // The room past the last item gets a raised bevel of its own, up to the bar's end.
        if (x < width) bevel(x, 0, width - x, height, FALSE);
    }
    return 1;
}

// Inverts a line two pixels thick right across the parent window, so a second call at the same
// place puts the old pixels back. A line drawn during a drag must therefore be matched by one more
// call before the contents under it change.
void FXHeader::drawSplit(FXint pos) {
    FXWindow* p = getParent();
    FXint px, py;
    translateCoordinatesTo(px, py, p, pos, pos);
    FXDCWindow dc(p);
    dc.clipChildren(FALSE);
    dc.setFunction(BLT_NOT_DST);
    if (isVertical())
        dc.fillRectangle(0, py, p->getWidth(), 2);
    else
        dc.fillRectangle(px, 0, 2, p->getHeight());
}

// Items.

FXHeaderItem* FXHeader::retrieveItem(FXint index) const {
    checkIndex(index, "retrieveItem");
    return items[index];
}

FXint FXHeader::insertItem(FXint index, FXHeaderItem* item, FXbool notify) {
    if (!item) fxerror("%s::insertItem: item is NULL.\n", getClassName());
    if (index < 0 || index > nitems) fxerror("%s::insertItem: index out of range.\n", getClassName());
    if (!fxresize(reinterpret_cast<void**>(&items), sizeof(FXHeaderItem*) * size_t(nitems + 1)))
        fxerror("%s::insertItem: out of memory.\n", getClassName());
    // The ranges overlap, so the move runs from the back: inserting at 1 among three items moves 2
    // to 3 and then 1 to 2.
    std::move_backward(items + index, items + nitems, items + nitems + 1);
    items[index] = item;
    ++nitems;
    // The parameter hides the method of that name, hence this->. The notice goes out once the item
    // is in place, so the target can look it up.
    this->notify(notify, SEL_INSERTED, index);
    recalc();
    return index;
}

FXint FXHeader::insertItemText(FXint index, const FXWString& text, FXIcon* icon, FXint size, void* ptr,
                               FXbool notify) {
    return insertItem(index, createItem(text, icon, std::max(size, 0), ptr), notify);
}

FXint FXHeader::appendItem(FXHeaderItem* item, FXbool notify) { return insertItem(nitems, item, notify); }

FXint FXHeader::appendItemText(const FXWString& text, FXIcon* icon, FXint size, void* ptr, FXbool notify) {
    return insertItemText(nitems, text, icon, size, ptr, notify);
}

FXint FXHeader::prependItem(FXHeaderItem* item, FXbool notify) { return insertItem(0, item, notify); }

FXint FXHeader::prependItemText(const FXWString& text, FXIcon* icon, FXint size, void* ptr, FXbool notify) {
    return insertItemText(0, text, icon, size, ptr, notify);
}

FXint FXHeader::replaceItem(FXint index, FXHeaderItem* item, FXbool notify) {
    if (!item) fxerror("%s::replaceItem: item is NULL.\n", getClassName());
    if (index < 0 || index >= nitems) fxerror("%s::replaceItem: index out of range.\n", getClassName());
    // Sent while the old item is still in the array, so the target can still reach its data.
    this->notify(notify, SEL_REPLACED, index);
    // The place keeps its size: the new item's own size, also the one given to replaceItemText, is
    // overwritten.
    item->size = items[index]->size;
    delete items[index];
    items[index] = item;
    recalc();
    return index;
}

FXint FXHeader::replaceItemText(FXint index, const FXWString& text, FXIcon* icon, FXint size, void* ptr,
                                FXbool notify) {
    return replaceItem(index, createItem(text, icon, std::max(size, 0), ptr), notify);
}

void FXHeader::removeItem(FXint index, FXbool notify) {
    checkIndex(index, "removeItem");
    this->notify(notify, SEL_DELETED, index);
    delete items[index];
    std::move(items + index + 1, items + nitems, items + index);
    --nitems;
    if (nitems == 0) fxfree(reinterpret_cast<void**>(&items));
    recalc();
}

void FXHeader::clearItems(FXbool notify) {
    for (FXint i = 0; i < nitems; ++i) {
        this->notify(notify, SEL_DELETED, i);
        delete items[i];
    }
    fxfree(reinterpret_cast<void**>(&items));
    nitems = 0;
    recalc();
}

// Hidden items are skipped here as everywhere else on a horizontal bar, so
// that a tooltip names the item that is painted under the pointer.
FXint FXHeader::getItemAt(FXint coord) const {
    FXint start = 0;
    for (FXint i = 0; i < nitems; ++i) {
        if (!isItemShown(i)) continue;
        const FXint extent = extentOf(i);
        if (start <= coord && coord < start + extent) return i;
        start += extent;
    }
    return -1;
}

void FXHeader::setItemText(FXint index, const FXWString& text) {
    checkIndex(index, "setItemText");
    if (items[index]->getText() == text) return;
    items[index]->setText(text);
    update();
}

FXWString FXHeader::getItemText(FXint index) const {
    checkIndex(index, "getItemText");
    return items[index]->getText();
}

void FXHeader::setItemIcon(FXint index, FXIcon* icon) {
    checkIndex(index, "setItemIcon");
    if (items[index]->getIcon() == icon) return;
    items[index]->setIcon(icon);
    update();
}

FXIcon* FXHeader::getItemIcon(FXint index) const {
    checkIndex(index, "getItemIcon");
    return items[index]->getIcon();
}

void FXHeader::setItemSize(FXint index, FXint size) {
    checkIndex(index, "setItemSize");
    size = std::max(size, 0);
    if (items[index]->size == size) return;
    items[index]->size = size;
    recalc();
}

FXint FXHeader::getItemSize(FXint index) const {
    checkIndex(index, "getItemSize");
    return items[index]->size;
}

FXint FXHeader::getItemOffset(FXint index) const {
    checkIndex(index, "getItemOffset");
    // Sums the items before index only: extents 40, 30 and 20 with the middle one hidden put item
    // 2 at 40.
    FXint pos = 0;
    for (FXint i = 0; i < index; ++i)
        if (isItemShown(i)) pos += extentOf(i);
    return pos;
}

void FXHeader::setItemData(FXint index, void* ptr) {
    checkIndex(index, "setItemData");
    items[index]->data = ptr;
}

void* FXHeader::getItemData(FXint index) const {
    checkIndex(index, "getItemData");
    return items[index]->data;
}

void FXHeader::setArrowDir(FXint index, FXuchar dir) {
    checkIndex(index, "setArrowDir");
    if (items[index]->arrow == dir) return;
    items[index]->arrow = dir;
    update();
}

FXuchar FXHeader::getArrowDir(FXint index) const {
    checkIndex(index, "getArrowDir");
    return items[index]->arrow;
}

void FXHeader::setFont(FXFont* fnt) {
    if (!fnt) fxerror("%s::setFont: NULL font specified.\n", getClassName());
    if (font == fnt) return;
    // create() makes only the font held at that time, so a bar already created needs a font that
    // is created too.
    font = fnt;
    recalc();
    update();
}

void FXHeader::setTextColor(FXColor clr) {
    if (textColor == clr) return;
    textColor = clr;
    update();
}

void FXHeader::setHeaderStyle(FXuint style) {
    const FXuint opts = (options & ~HEADER_MASK) | (style & HEADER_MASK);
    if (opts == options) return;
    options = opts;
    recalc();
    update();
}

// Pointer.

FXint FXHeader::onLeftBtnPress(FXObject*, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    if (!isEnabled()) return 0;
    grab();
    // The target sees the press first and can claim it; a nonzero answer ends the work before any
    // item is recorded.
    if (target && target->handle(this, FXSEL(SEL_LEFTBUTTONPRESS, message), ptr)) return 1;
    const FXint q = isVertical() ? event->win_y : event->win_x;
    FXint p = 0;
    for (FXint i = 0; i < nitems; ++i) {
        if (!isItemShown(i)) continue;
        const FXint w = extentOf(i);
        // The middle of an item, 8 pixels in from both ends, acts as the button. An item from 0 to
        // 50 answers from 8 to 41; one narrower than 17 pixels has no such part.
        if ((options & HEADER_BUTTON) && p + kSplitZone <= q && q < p + w - kSplitZone) {
            active = i;
            activepos = p;
            activesize = w;
            pressed = TRUE;
            updateItem(p, w);
            flags &= ~FLAG_UPDATE;
            flags |= FLAG_PRESSED;
            break;
        }
        // The zone after an item's end does not stop the walk: an item of
        // little or no extent further on may hold q in its zone too.
        const FXbool inside = p + w - kSplitZone <= q && q < p + w;
        // Take an item from 0 to 50 followed by one of size 0: a press at 52 first picks item 0,
        // then item 1, whose zone also runs from 50 to 57. So a closed item can be pulled open
        // again.
        const FXbool after = p + w <= q && q < p + w + kSplitZone;
        if (inside || after) {
            setDragCursor(splitCursor());
            active = i;
            activepos = p;
            activesize = w;
            flags &= ~FLAG_UPDATE;
            flags |= FLAG_PRESSED | FLAG_TRYDRAG;
            if (inside) break;
        }
        p += w;
    }
    if (flags & FLAG_TRYDRAG) {
        // Keeps the pointer's distance from the split so that the line does not jump: a press at
        // 45 on an end at 50 gives -5, and with the pointer at 60 onMotion gets a size of 60 + 5 -
        // 0 = 65.
        offset = q - activepos - activesize;
        if (!(options & HEADER_TRACKING)) drawSplit(activepos + activesize);
    }
    return 1;
}

FXint FXHeader::onMotion(FXObject*, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    const FXuint before = flags;
    flags &= ~FLAG_TIP;
    const FXint q = isVertical() ? event->win_y : event->win_x;
    if ((flags & FLAG_PRESSED) && !(flags & FLAG_TRYDRAG)) {
        const FXint across = isVertical() ? event->win_x : event->win_y;
        const FXint depth = isVertical() ? width : height;
        // Leaving the item in either direction lifts the button and coming back presses it again,
        // so a release outside sends no command.
        const FXbool in = activepos <= q && q < activepos + activesize && 0 <= across && across < depth;
        if (in != pressed) {
            pressed = in;
            updateItem(activepos, activesize);
        }
        return 1;
    }
    if ((flags & FLAG_PRESSED) && (flags & FLAG_TRYDRAG)) {
        const FXint oldsplit = activepos + activesize;
        activesize = std::max(q - offset - activepos, 0);
        const FXint newsplit = activepos + activesize;
        if (newsplit == oldsplit) return 1;
        if (!(options & HEADER_TRACKING)) {
            // The first call wipes the old line, the second draws the new one.
            drawSplit(oldsplit);
            drawSplit(newsplit);
        } else {
            // With tracking on, the item itself changes at each step and the target hears of it
            // each time; without it, both wait for the release.
            setItemSize(active, activesize);
            notify(TRUE, SEL_CHANGED, active);
        }
        return 1;
    }
    if (isEnabled() && splitAt(q) >= 0) {
        setDefaultCursor(splitCursor());
        return 1;
    }
    setDefaultCursor(getApp()->getDefaultCursor(DEF_ARROW_CURSOR));
    if (timer) timer = getApp()->removeTimeout(timer);
    // Each motion that gets here starts the wait anew, so the tip is due only after the pointer
    // has rested for the menu pause.
    timer = getApp()->addTimeout(FXint(getApp()->getMenuPause()), this, ID_TIPTIMER);
    return (before & FLAG_TIP) ? 1 : 0;
}

FXint FXHeader::onLeftBtnRelease(FXObject*, FXSelector, void* ptr) {
    flags &= ~FLAG_PRESSED;
    flags |= FLAG_UPDATE;
    if (!isEnabled()) return 0;
    ungrab();
    if (target && target->handle(this, FXSEL(SEL_LEFTBUTTONRELEASE, message), ptr)) return 1;
    // FLAG_TRYDRAG is still as the press left it and tells which of the two actions ends here.
    if (!(flags & FLAG_TRYDRAG)) {
        if (pressed) {
            pressed = FALSE;
            updateItem(activepos, activesize);
            notify(TRUE, SEL_COMMAND, active);
        }
    } else {
        setDragCursor(getApp()->getDefaultCursor(DEF_ARROW_CURSOR));
        if (!(options & HEADER_TRACKING)) {
            // The last line has to be wiped before the new size causes a repaint, or the inversion
            // would leave a line on the fresh contents.
            drawSplit(activepos + activesize);
            setItemSize(active, activesize);
            notify(TRUE, SEL_CHANGED, active);
        }
        flags &= ~FLAG_TRYDRAG;
    }
    return 1;
}

FXint FXHeader::onUngrabbed(FXObject* sender, FXSelector sel, void* ptr) {
    FXFrame::onUngrabbed(sender, sel, ptr);
    // Without FLAG_PRESSED, onMotion goes back to choosing cursors and timing tips.
    flags &= ~(FLAG_PRESSED | FLAG_CARET);
    flags |= FLAG_UPDATE;
    return 1;
}

// Tips and help.

FXint FXHeader::onTipTimer(FXObject*, FXSelector, void*) {
    // Lets onQueryTip answer until the next motion or press clears the flag. The timeout is used
    // up, so its handle is only dropped.
    flags |= FLAG_TIP;
    timer = NULL;
    return 1;
}

FXint FXHeader::onQueryTip(FXObject* sender, FXSelector, void*) {
    if (!(flags & FLAG_TIP)) return 0;
    FXint x, y;
    FXuint buttons;
    getCursorPosition(x, y, buttons);
    const FXint index = getItemAt(isVertical() ? y : x);
    if (index < 0) return 0;
    FXWString tip = items[index]->getText();
    // The receiver gets the address of a local string, good only during the call.
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &tip);
    return 1;
}

FXint FXHeader::onQueryHelp(FXObject* sender, FXSelector, void*) {
    if (help.isEmpty() || !(flags & FLAG_HELP)) return 0;
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &help);
    return 1;
}

// Saving.

void FXHeader::save(FXStream& store) const {
    FXFrame::save(store);
    // The count goes first, as load() needs it to know how many items follow; the rest must keep
    // the order of the reads there.
    store << nitems;
    for (FXint i = 0; i < nitems; ++i) store << items[i];
    store << textColor;
    store << font;
    store << help;
}

// The count comes from outside: items are added one at a time while the
// stream holds them, and a stream that runs short or names no item leaves
// the bar with the items read so far.
void FXHeader::load(FXStream& store) {
    FXFrame::load(store);
    FXint count = 0;
    store >> count;
    if (count < 0) store.setError(FXStreamFormat);
    for (FXint i = 0; i < count && store.status() == FXStreamOK; ++i) {
        FXHeaderItem* item = NULL;
        store >> item;
        if (store.status() != FXStreamOK) break;
        if (!item) {
            store.setError(FXStreamFormat);
            break;
        }
        if (!fxresize(reinterpret_cast<void**>(&items), sizeof(FXHeaderItem*) * size_t(nitems + 1)))
            fxerror("%s::load: out of memory.\n", getClassName());
        // nitems grows with each stored item, so the array and its count agree even when the loop
        // breaks off.
        items[nitems++] = item;
    }
    store >> textColor;
    store >> font;
    store >> help;
}
