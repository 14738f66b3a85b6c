/*
 * Arranges groups of icon items in one of several view styles, with a column header for details,
 * and scrolls them. layoutItems finds one cell size for all items and stacks the groups; layout
 * adds the scroll bars, the header and the place of the background picture. Groups and items ask
 * back for cell size, columns, icon size and colours. The size getters run layoutItems on demand
 * while FLAG_RECALC is set, so callers need not lay out first. Scroll offsets are zero or negative
 * and are added to content positions.
 */
#include "views/FXQIconList.h"

#include "framework/FXQHeader.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXRegion.h"
#include "views/FXQIconGroup.h"
#include "views/FXQIconItem.h"

#include <algorithm>

FXDEFMAP(FXQIconList) FXQIconListMap[] = {
    FXMAPFUNC(SEL_CHANGED, FXQIconList::ID_HEADER, FXQIconList::onHeaderChanged),
    FXMAPFUNC(SEL_COMMAND, FXQIconList::ID_HEADER, FXQIconList::onCmdHeader),
    FXMAPFUNC(SEL_UPDATE, FXQIconList::ID_HEADER, FXQIconList::onUpdHeader),
    FXMAPFUNCS(SEL_UPDATE, FXQIconList::ID_VIEW_STYLE, FXQIconList::ID_VIEW_STYLE_LAST, FXQIconList::onUpdViewStyle),
    FXMAPFUNCS(SEL_COMMAND, FXQIconList::ID_VIEW_STYLE, FXQIconList::ID_VIEW_STYLE_LAST, FXQIconList::onCmdViewStyle),
    FXMAPFUNCS(SEL_UPDATE, FXQIconList::ID_SORT_BY, FXQIconList::ID_SORT_BY_LAST, FXQIconList::onUpdSortBy),
    FXMAPFUNCS(SEL_COMMAND, FXQIconList::ID_SORT_BY, FXQIconList::ID_SORT_BY_LAST, FXQIconList::onCmdSortBy),
    FXMAPFUNC(SEL_COMMAND, FXQIconList::ID_REFRESH, FXQIconList::onCmdRefresh),
    FXMAPFUNC(SEL_KEYPRESS, 0, FXQIconList::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXQIconList::onKeyRelease),
};

FXIMPLEMENT(FXQIconList, FXQBrowserView, FXQIconListMap, ARRAYNUMBER(FXQIconListMap))

FXQIconList::FXQIconList() = default;

FXQIconList::FXQIconList(FXComposite* p, FXQBrowser* b, FXuint opts) : FXQBrowserView(p, b, opts) {
    FXApp* app = getApp();
    font = app->getNormalFont();
    captionFont = app->getBoldFont();
    // The header never gets the button style: a list only sorts when told to.
    header = new FXQHeader(this, this, ID_HEADER, HEADER_TRACKING | 0x400, 0, 0, 0, 0, 2, 2, 2, 2);
    colors[COLOR_BACK] = app->getBackColor();
    colors[COLOR_TEXT] = app->getForeColor();
    colors[COLOR_CAPTION] = app->getForeColor();
    colors[COLOR_SELBACK_FOCUS] = app->getSelbackColor();
    colors[COLOR_SELBACK] = app->getBaseColor();
    colors[COLOR_SELTEXT_FOCUS] = app->getSelforeColor();
    colors[COLOR_SELTEXT] = app->getForeColor();
    colors[COLOR_DISABLED_TEXT] = app->getShadowColor();
    setBackColor(app->getBackColor());
    // Owned by the list, unlike the application's fonts, and released in the destructor.
    checkImage = app->createImage(fxqCheckStripPng, fxqCheckStripPngSize, IMAGE_OPAQUE);
}

FXQIconList::~FXQIconList() {
    // The items go first: they read the list while they are taken down.
    clear();
    if (checkImage) getApp()->releaseImage(checkImage);
    checkImage = nullptr;
}

void FXQIconList::create() {
    if (font) font->create();
    if (captionFont) captionFont->create();
    if (checkImage) checkImage->create();
    FXQBrowserView::create();
    // The check column serves as the sign that the columns exist, so a repeated create does not
    // add them twice. The state is restored last, when there are columns to apply it to.
    if (header->findColumn(FXQIconItem::CHECK_COLUMN) < 0) {
        addColumn(FXQIconItem::CHECK_COLUMN);
        addColumns();
        restoreState();
    }
}

FXQBrowserViewGroup* FXQIconList::createGroup(const void* key, const FXQBrowserItem*) {
    return new FXQIconGroup(this, key);
}

// The cast relies on createGroup making an FXQIconGroup. A subclass that overrides one of the two
// has to keep this, also for the cast in layoutItems.
FXQBrowserViewItem* FXQIconList::createItem(FXQBrowserViewGroup* group, FXQBrowserItem* copy) {
    return new FXQIconItem(static_cast<FXQIconGroup*>(group), copy);
}

void FXQIconList::setViewStyle(FXint style) {
    if (style == viewStyle) return;
    viewStyle = style;
    recalc(TRUE);
    update();
}

// Items use the answer as an index into IconCell::icons, so it has to stay within 0 to 2.
FXint FXQIconList::iconSize() const {
    switch (viewStyle) {
    case 0:
    case STYLE_TILES: return ICON_MEDIUM;
    case STYLE_LARGE_ICONS: return ICON_LARGE;
    default: return ICON_SMALL;
    }
}

FXint FXQIconList::getItemWidth() {
    if (flags & FLAG_RECALC) layoutItems();
    return itemWidth;
}

FXint FXQIconList::getItemHeight() {
    if (flags & FLAG_RECALC) layoutItems();
    return itemHeight;
}

void FXQIconList::setColor(FXint index, FXColor color) {
    if (index < 0 || index >= COLOR_COUNT || colors[index] == color) return;
    colors[index] = color;
    update();
}

// The picture is not owned, so it has to outlive its use here. A null image removes it. The
// recalculation is needed because layout works out the picture's rectangle.
void FXQIconList::setBackgroundImage(FXImage* image) {
    if (image == backgroundImage) return;
    backgroundImage = image;
    if (image) image->create();
    recalc();
    update();
}

FXbool FXQIconList::hasOwnBackground() const { return backgroundImage != nullptr; }

// An id at or above the number of header columns answers 0. That includes CHECK_COLUMN, whose cell
// therefore starts at the left edge.
FXint FXQIconList::getColumnOffset(FXint id) const {
    if (id < 0 || id >= header->getNumItems()) return 0;
    const FXint index = header->findColumn(id);
    return index < 0 ? 0 : header->getItemOffset(index);
}

// Has no upper limit on the id, so the check column's real width is found. Items take 0 as a sign
// to skip the column.
FXint FXQIconList::getColumnSize(FXint id) const {
    if (id < 0) return 0;
    const FXint index = header->findColumn(id);
    return index < 0 ? 0 : header->getColumnWidth(index);
}

FXint FXQIconList::headerSpace() { return viewStyle == STYLE_DETAILS ? header->getDefaultHeight() : 0; }

// In mark-select mode the check column is shown before the base class passes the change on.
// Nothing here hides it again.
void FXQIconList::propagateChanges(FXuint bits) {
    if ((bits & (FXQBrowser::CHANGED_CONTENTS | FXQBrowser::CHANGED_ENABLED)) && browser &&
        (browser->getSelectionMode() & BROWSER_MARKSELECT)) {
        const FXint index = header->findColumn(FXQIconItem::CHECK_COLUMN);
        if (index >= 0) header->showColumn(index);
    }
    FXQBrowserView::propagateChanges(bits);
}

void FXQIconList::layoutItems() {
    const FXint vw = width - (vertical->shown() ? vertical->getDefaultWidth() : 0);
    // Automatic sizing waits for the first items, as there is nothing to measure before. The flag
    // stays set while the list is at most 1 px wide, so the columns are sized again once it has a
    // real width.
    if ((flags & FLAG_COLUMNS_UNSIZED) && getNumItems() > 0) {
        autoSizeColumns();
        stretchColumns();
        if (width > 1) flags &= ~FLAG_COLUMNS_UNSIZED;
    }
    switch (viewStyle) {
    case STYLE_TILES:
        itemWidth = 196;
        itemHeight = 68;
        break;
    case STYLE_LARGE_ICONS:
        itemWidth = 72;
        itemHeight = 72;
        break;
    case STYLE_LIST: {
        FXint widest = 0;
        for (FXQTerminal* g : root.getChildren()) widest = std::max(widest, static_cast<FXQIconGroup*>(g)->getWidestItem());
        itemWidth = widest;
        itemHeight = 20;
        break;
    }
    case STYLE_DETAILS:
        // Rows are at least as wide as the view, so a selected row is coloured to the right edge
        // even when the columns end earlier.
        itemWidth = std::max(vw, header->getDefaultWidth());
        itemHeight = 20;
        break;
    default:
        itemWidth = 0;
        itemHeight = 0;
        break;
    }
    // Has to be cleared after the cell size is set and before the groups are asked for their
    // height: they call getItemWidth and getItemHeight, which would otherwise enter this method
    // again without end.
    flags &= ~FLAG_RECALC;
    FXint y = headerSpace();
    for (FXQTerminal* g : root.getChildren()) {
        const FXint h = g->getDefaultHeight(vw);
        g->position(0, y, vw, h);
        y += h;
    }
}

void FXQIconList::layout() {
    // Showing or hiding the vertical bar changes the width the items get.
    for (int pass = 0; pass < 2; ++pass) {
        const FXbool barShown = vertical->shown();
        layoutItems();
        FXQBrowserView::layout();
        // A second pass is made only if the bar changed. There is no third, since the narrower or
        // wider view could switch the bar back each time.
        if (vertical->shown() == barShown) break;
    }
    if (viewStyle == STYLE_DETAILS) {
        const FXint hh = header->getDefaultHeight();
        const FXint hw = std::max(header->getDefaultWidth(), viewport_w);
        // Follows the horizontal offset to stay above its columns, but keeps y 0 so that it does
        // not scroll away.
        header->position(pos_x, 0, hw, hh);
        header->show();
        horizontal->setLine(font ? font->getTextWidth(u"W", 1) : 1);
        // The content height includes the header, which does not scroll, so range and page both
        // lose its height. With content 1020, view 320 and header 20 this gives 1000 and 300, and
        // the furthest scroll remains 700.
        vertical->setRange(std::max<Pos>(content_h - hh, 0));
        vertical->setPage(std::max(viewport_h - hh, 0));
    } else {
        header->hide();
        horizontal->setLine(std::max(itemWidth, 1));
    }
    vertical->setLine(std::max(itemHeight, 1));
    if (backgroundImage) {
        const FXint iw = backgroundImage->getWidth(), ih = backgroundImage->getHeight();
        // Puts the picture into the lower right corner. A picture larger than the list gets a
        // negative position and loses its left or upper part.
        backgroundRect = FXRectangle(FXQTerminal::clamp16(width - iw), FXQTerminal::clamp16(height - ih),
                                     FXQTerminal::clamp16(iw), FXQTerminal::clamp16(ih));
    }
    flags &= ~FLAG_DIRTY;
}

FXint FXQIconList::getContentWidth() {
    if (flags & FLAG_RECALC) layoutItems();
    if (viewStyle == STYLE_DETAILS) return header->getDefaultWidth();
    FXint widest = 0;
    for (FXQTerminal* g : root.getChildren()) widest = std::max<FXint>(widest, g->width);
    return widest;
}

// Without items the height is 0. Otherwise the bottom of the last group is enough, because
// layoutItems stacks the groups downwards, starting below the header.
FXQIconList::Pos FXQIconList::getContentHeight() {
    if (flags & FLAG_RECALC) layoutItems();
    if (first().atEnd || root.getChildren().empty()) return 0;
    const FXQTerminal* last = root.getChildren().back();
    return Pos(last->y) + Pos(last->height);
}

FXint FXQIconList::getDefaultWidth() { return getContentWidth(); }

FXint FXQIconList::getDefaultHeight(FXint w) {
    FXint h = 0;
    for (FXQTerminal* g : root.getChildren()) h += g->getDefaultHeight(w);
    return h + headerSpace();
}

// The new offsets are stored before the pixels are moved, so that what is repainted afterwards is
// placed by them.
void FXQIconList::moveContents(FXint x, Pos y) {
    const FXint dx = x - pos_x;
    const FXint dy = FXint(y - pos_y);
    pos_x = x;
    pos_y = y;
    const FXint hh = headerSpace();
    if (viewStyle == STYLE_DETAILS) header->move(x, 0);
    // The header keeps its place: only the rows under it scroll.
    if (dx || dy) scroll(0, hh, viewport_w, std::max(viewport_h - hh, 0), dx, dy);
}

void FXQIconList::makeItemVisible(FXQBrowserViewItem* item) {
    if (!item) return;
    FXQPoint p;
    item->toWindow(p);
    const FXint vw = getViewportWidth(), vh = getViewportHeight();
    const FXint hh = header->shown() ? header->getHeight() : 0;
    FXint x = pos_x;
    Pos y = pos_y;
    // A details row spans the columns, so it causes no sideways scrolling. In the other styles the
    // left edge is tested last and wins when the item is wider than the view.
    if (viewStyle != STYLE_DETAILS) {
        if (p.x + item->width >= vw) x += vw - (p.x + item->width);
        if (p.x <= 0) x = pos_x - p.x;
    }
    // An item at window y 310, 20 px high, in a view of 300 moves the offset by 300 - 330 = -30.
    // The top is tested last and wins for an item that is too tall; it counts as hidden when it
    // lies under the header.
    if (p.y + item->height >= vh) y += vh - (p.y + item->height);
    if (p.y <= hh) y = pos_y + (hh - p.y);
    setPosition(x, y);
}

// Works in window coordinates and fills what the picture leaves free with the foreground colour
// the caller has set.
void FXQIconList::drawBackground(FXDCWindow& dc, const FXQRect& r) {
    if (!backgroundImage) return;
    FXRegion left;
    dc.getClipRegion(left);
    const FXRegion base = left;
    left *= FXRegion(r.x, r.y, r.w, r.h);
    // Adding the offsets makes the picture move with the rows, in step with the pixels that
    // moveContents shifts.
    const FXint px = backgroundRect.x + pos_x, py = backgroundRect.y + FXint(pos_y);
    // Cuts the picture to the requested rectangle. With a 100 by 100 picture at (300, 200), a
    // request for x 350 to 400 over the full height of 300 draws 50 by 100 pixels, taken from (50,
    // 0) in the picture.
    const FXint x0 = std::max(px, r.x), y0 = std::max(py, r.y);
    const FXint x1 = std::min(px + backgroundImage->getWidth(), r.x + r.w);
    const FXint y1 = std::min(py + backgroundImage->getHeight(), r.y + r.h);
    if (x1 > x0 && y1 > y0) {
        dc.drawImage(FXRectangle(FXshort(x0), FXshort(y0), FXshort(x1 - x0), FXshort(y1 - y0)), backgroundImage,
                     x0 - px, y0 - py);
        left -= FXRegion(x0, y0, x1 - x0, y1 - y0);
    }
    if (!left.empty()) {
        dc.setClipRegion(left);
        const FXRectangle b = left.bounds();
        dc.fillRectangle(b.x, b.y, b.w, b.h);
    }
    dc.setClipRegion(base);
}
