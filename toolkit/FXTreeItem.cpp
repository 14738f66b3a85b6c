/*
 * Keeps one node of a tree list: the links to its neighbours, its label and icons, a word of state
 * bits, and the position the list's layout stores in it. Drawing, measuring and hit testing take
 * the list as an argument, because the font and colours come from there. The setters change only
 * the item, so the list has to repaint or lay out again afterwards. The list does the linking; the
 * walks here just follow the links.
 */
#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXRegion.h"
#include "toolkit/FXTreeList.h"
#include "toolkit/fxcolors.h"

#include <algorithm>

namespace {

// Space before the icon, and between the icon and the caption box.
constexpr FXint kIconLeft = 2;
// Counted from the left edge of the row together with the icon width: a 16 pixel icon ends at 18
// and its caption starts at 26.
constexpr FXint kCaptionAfterIcon = 10;

FXint iconWidth(const FXIcon* a, const FXIcon* b) {
    return std::max(a ? a->getWidth() : 0, b ? b->getWidth() : 0);
}

FXint iconHeight(const FXIcon* a, const FXIcon* b) {
    return std::max(a ? a->getHeight() : 0, b ? b->getHeight() : 0);
}

}  // namespace

FXIMPLEMENT(FXTreeItem, FXObject, NULL, 0)

FXTreeItem::FXTreeItem()
    : prev(NULL),
      next(NULL),
      parent(NULL),
      first(NULL),
      last(NULL),
      openIcon(NULL),
      closedIcon(NULL),
      data(NULL),
      state(0),
      x(0),
      y(0) {}

FXTreeItem::FXTreeItem(const FXWString& text, FXIcon* oi, FXIcon* ci, void* ptr)
    : prev(NULL),
      next(NULL),
      parent(NULL),
      first(NULL),
      last(NULL),
      label(text),
      openIcon(oi),
      closedIcon(ci),
      data(ptr),
      state(0),
      x(0),
      y(0) {}

// Draws in the item's own coordinates, so the caller sets the origin first. Each part drawn is
// subtracted from the background region and the remainder is filled once, so that no pixel is
// cleared before being drawn over.
void FXTreeItem::draw(const FXTreeList* list, FXDCWindow& dc, FXint w, FXint h) const {
    FXRectangle kept;
    dc.getClipRectangle(kept);
    FXRegion background(kept);
    const FXColor back = list->getBackColor();
    dc.setBackground(back);
    dc.setForeground(back);

    FXIcon* icon = (state & TREEITEM_EXPANDED) ? openIcon : closedIcon;
    // With no icon for the present state, the one for the other state stands in.
    if (!icon) icon = (state & TREEITEM_EXPANDED) ? closedIcon : openIcon;
    FXint cx = kIconLeft;
    if (icon) {
        const FXint iw = icon->getWidth(), ih = icon->getHeight();
        const FXint iy = (h - ih) / 2;
        // The icon's alpha blends against the row's background while drawn.
        const FXuint iconOptions = icon->getOptions();
        if (!(iconOptions & IMAGE_OPAQUE)) icon->setOptions(iconOptions | IMAGE_OPAQUE);
        if (state & TREEITEM_DISABLED)
            dc.drawIconSunken(icon, kIconLeft, iy);
        else if (state & TREEITEM_SELECTED)
            dc.drawIconShaded(icon, kIconLeft, iy);
        else
            dc.drawIcon(icon, kIconLeft, iy);
        if (!(iconOptions & IMAGE_OPAQUE)) icon->setOptions(iconOptions);
        background -= FXRegion(kIconLeft, iy, iw, ih);
        cx = iw + kCaptionAfterIcon;
    }

    FXColor textColor = list->getTextColor();
    if (state & TREEITEM_DISABLED)
        textColor = makeShadowColor(back);
    else if (state & TREEITEM_SELECTED)
        textColor = list->getSelTextColor();

    FXint tw = 0;
    if (!label.isEmpty()) {
        FXFont* font = list->getFont();
        tw = font->getTextWidth(label);
        const FXint th = font->getFontHeight();
        const FXint ty = (h - th) / 2;
        if (state & TREEITEM_SELECTED) dc.setBackground(list->getSelBackColor());
        dc.setForeground(textColor);
        dc.drawImageText(cx, ty + font->getFontAscent(), label.text(), FXuint(label.length()));
        // The box reaches 3 pixels left of the text and 2 right of it: text 50 wide at 26 gives 23
        // up to 78. Only the frame around the text is filled, since drawImageText has painted its
        // own background.
        const FXRegion selection(cx - 3, 0, tw + 5, h);
        // The background colour is the selection's for a selected item and the list's otherwise,
        // so one fill serves both cases.
        dc.setForeground(dc.getBackground());
        dc.fillRegion(selection - FXRegion(cx, ty, tw, th));
        background -= selection;
    }

    dc.setForeground(back);
    dc.fillRegion(background * FXRegion(0, 0, w, h));
    dc.setClipRectangle(kept);

    if ((state & TREEITEM_FOCUS) && !label.isEmpty()) {
        dc.setForeground(list->getTextColor());
        dc.setBackground(back);
        dc.drawFocusRectangle(cx - 3, 0, tw + 5, h);
    }
}

// Returns 1 on the icon, 2 on the caption and 0 elsewhere; hx and hy count from the item's top
// left corner. The list's own hitItem adds 3 for the expand box.
FXint FXTreeItem::hitItem(const FXTreeList* list, FXint hx, FXint hy) const {
    const FXint iw = iconWidth(openIcon, closedIcon), ih = iconHeight(openIcon, closedIcon);
    FXint tw = 0, th = 0;
    if (!label.isEmpty()) {
        tw = list->getFont()->getTextWidth(label) + 4;
        th = list->getFont()->getFontHeight() + 4;
    }
    const FXint h = std::max(ih, th);
    const FXint iy = (h - ih) / 2;
    if (kIconLeft <= hx && hx < iw + kIconLeft && iy <= hy && hy < iy + ih) return 1;
    const FXint cx = iw ? iw + kCaptionAfterIcon : kIconLeft;
    const FXint ty = (h - th) / 2;
    if (cx <= hx && hx < cx + tw && ty <= hy && hy < ty + th) return 2;
    return 0;
}

void FXTreeItem::setText(const FXWString& text) { label = text; }
void FXTreeItem::setOpenIcon(FXIcon* icn) { openIcon = icn; }
void FXTreeItem::setClosedIcon(FXIcon* icn) { closedIcon = icn; }

void FXTreeItem::setFocus(FXbool focus) {
    if (focus)
        state |= TREEITEM_FOCUS;
    else
        state &= ~TREEITEM_FOCUS;
}

void FXTreeItem::setSelected(FXbool selected) {
    if (selected)
        state |= TREEITEM_SELECTED;
    else
        state &= ~TREEITEM_SELECTED;
}

void FXTreeItem::setOpened(FXbool opened) {
    if (opened)
        state |= TREEITEM_OPENED;
    else
        state &= ~TREEITEM_OPENED;
}

// The list asks this to decide whether Return belongs to it or to the dialog.
FXbool FXTreeItem::isExpandable() const { return TRUE; }

void FXTreeItem::setExpanded(FXbool expanded) {
    if (expanded)
        state |= TREEITEM_EXPANDED;
    else
        state &= ~TREEITEM_EXPANDED;
}

void FXTreeItem::setEnabled(FXbool enabled) {
    if (enabled)
        state &= ~TREEITEM_DISABLED;
    else
        state |= TREEITEM_DISABLED;
}

void FXTreeItem::setDraggable(FXbool draggable) {
    if (draggable)
        state |= TREEITEM_DRAGGABLE;
    else
        state &= ~TREEITEM_DRAGGABLE;
}

// Other bits in owned are masked off, so they cannot disturb the rest of the state.
void FXTreeItem::setIconOwned(FXuint owned) {
    const FXuint bits = TREEITEM_OPENICONOWNED | TREEITEM_CLOSEDICONOWNED;
    state = (state & ~bits) | (owned & bits);
}

void FXTreeItem::setHasItems(FXbool flag) {
    if (flag)
        state |= TREEITEM_HASITEMS;
    else
        state &= ~TREEITEM_HASITEMS;
}

// With a 16 pixel icon and text 50 wide this gives 4 + 16 + 54 + 8 = 82. The result must cover
// what draw() paints, because the list clips the item to it.
FXint FXTreeItem::getWidth(const FXTreeList* list) const {
    const FXint iw = iconWidth(openIcon, closedIcon);
    FXint w = 4 + iw;
    if (!label.isEmpty()) {
        w += list->getFont()->getTextWidth(label) + 4;
        if (iw) w += 8;
    }
    return w;
}

FXint FXTreeItem::getHeight(const FXTreeList* list) const {
    FXint h = iconHeight(openIcon, closedIcon);
    if (!label.isEmpty()) h = std::max(h, list->getFont()->getFontHeight() + 4);
    return h;
}

void FXTreeItem::create() {
    if (openIcon) openIcon->create();
    if (closedIcon) closedIcon->create();
}

void FXTreeItem::detach() {
    if (openIcon) openIcon->detach();
    if (closedIcon) closedIcon->detach();
}

// Only owned icons are destroyed, as others may still be in use elsewhere; create() and detach()
// make no such distinction.
void FXTreeItem::destroy() {
    if ((state & TREEITEM_OPENICONOWNED) && openIcon) openIcon->destroy();
    if ((state & TREEITEM_CLOSEDICONOWNED) && closedIcon) closedIcon->destroy();
}

// Next item in pre-order, whether or not this one is expanded: the first child, else the next
// sibling of the nearest ancestor that has one. NULL after the last item. The list's nextShown()
// is the variant that skips collapsed parts.
FXTreeItem* FXTreeItem::getBelow() const {
    if (first) return first;
    const FXTreeItem* item = this;
    while (!item->next && item->parent) item = item->parent;
    return item->next;
}

// The reverse of getBelow(): the deepest last descendant of the previous sibling, or the parent
// when there is none.
FXTreeItem* FXTreeItem::getAbove() const {
    FXTreeItem* item = prev;
    if (!item) return parent;
    while (item->last) item = item->last;
    return item;
}

FXint FXTreeItem::getNumChildren() const {
    FXint n = 0;
    for (const FXTreeItem* c = first; c; c = c->next) ++n;
    return n;
}

// load() must read in exactly this order. The user data pointer and the position are not written;
// the position comes from the list's next layout.
void FXTreeItem::save(FXStream& store) const {
    FXObject::save(store);
    store << prev << next << parent << first << last;
    store << label;
    store << openIcon << closedIcon;
    store << state;
}

void FXTreeItem::load(FXStream& store) {
    FXObject::load(store);
    store >> prev >> next >> parent >> first >> last;
    store >> label;
    store >> openIcon >> closedIcon;
    store >> state;
}

FXTreeItem::~FXTreeItem() {
    // One icon may serve both states; it is deleted once.
    if ((state & TREEITEM_OPENICONOWNED) && openIcon) delete openIcon;
    if ((state & TREEITEM_CLOSEDICONOWNED) && closedIcon && closedIcon != openIcon) delete closedIcon;
    openIcon = closedIcon = NULL;
}
