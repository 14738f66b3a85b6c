/*
 * Shows a tip over a list cell by polling on GUI updates. onWatch asks the list about the cell
 * under the pointer, and the list passes the query to its target, which sets the tip's text and
 * position before it answers. A yes starts the delay timer that leads to onShowTimer; a no hides
 * the tip. The popped flag records that the delay was already started, so repeated updates do not
 * restart it.
 */
#include "framework/FXQListTooltip.h"

#include "framework/FXQList.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXLabel.h"

FXDEFMAP(FXQListTooltip) FXQListTooltipMap[] = {
    FXMAPFUNC(SEL_UPDATE, 0, FXQListTooltip::onWatch),
    FXMAPFUNC(SEL_TIMEOUT, FXTooltip::ID_TIP_SHOW, FXQListTooltip::onShowTimer),
    FXMAPFUNC(SEL_UPDATE, ID_QUERY_TIP, FXQListTooltip::onQueryTip),
};

FXIMPLEMENT(FXQListTooltip, FXTooltip, FXQListTooltipMap, ARRAYNUMBER(FXQListTooltipMap))

namespace {
// paint adds this margin and place subtracts it, so the tip's text begins at the x given to place.
constexpr FXint TEXT_LEFT = 5;  // the text's distance from the left edge
constexpr FXint TEXT_TOP = 3;
}  // namespace

FXQListTooltip::FXQListTooltip() : list(NULL) {}

FXQListTooltip::FXQListTooltip(FXQList* l, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXTooltip(l->getApp(), opts, x, y, w, h), list(l) {
    backColor = l->getBackColor();
}

FXint FXQListTooltip::paint(FXDCWindow& dc, FXRectangle& rect) {
    dc.setForeground(backColor);
    dc.fillRectangle(rect.x, rect.y, rect.w, rect.h);
    dc.setForeground(textColor);
    dc.drawRectangle(0, 0, width - 1, height - 1);
    dc.setTextFont(font);
    const FXint baseline = font->getFontAscent() + 1 + (height - font->getFontHeight()) / 2;
    dc.drawText(TEXT_LEFT, baseline, label.getBuffer(), FXuint(label.length()));
    return 1;
}

void FXQListTooltip::place(FXint x, FXint y) {
    FXWindow* root = getRoot();
    const FXint rw = root->getWidth(), rh = root->getHeight();
    const FXint tw = getDefaultWidth(), th = getDefaultHeight();
    FXint px = x - TEXT_LEFT, py = y - TEXT_TOP;
    // The left edge is checked last, so a tip wider than the screen starts at 0. On a screen 1000
    // wide, a tip 200 wide asked for at x 905 moves from 900 to 800.
    if (px + tw > rw) px = rw - tw;
    if (px < 0) px = 0;
    // Past the bottom edge the tip sits with its bottom on the screen's.
    if (py + th > rh) py = rh - th;
    if (py < 0) py = 0;
    position(px, py, tw, th);
}

FXint FXQListTooltip::onWatch(FXObject* sender, FXSelector sel, void* ptr) {
    FXWindow* under = getApp()->getCursorWindow();
    FXShell::onUpdate(sender, sel, ptr);
    // The tip lies over the list: the pointer on it is still over the list.
    if (list && (under == list || (under == this && shown()))) {
        if (list->handle(this, FXSEL(SEL_UPDATE, ID_QUERY_TIP), ptr)) {
            // The query has already renewed text and position, so going straight from one short
            // cell to another updates a shown tip without a new delay.
            if (popped) return 1;
            popped = TRUE;
            if (shown()) return 1;
            removeTimer();
            timer = getApp()->addTimeout(SHOW_DELAY_MS, this, ID_TIP_SHOW);
            return 1;
        }
        hide();
    } else if (shown()) {
        // The pointer left the list.
        hide();
    }
    removeTimer();
    popped = FALSE;
    return 1;
}

FXint FXQListTooltip::onShowTimer(FXObject*, FXSelector, void*) {
    // The timeout has fired, so its handle must not reach removeTimer any more.
    timer = NULL;
    if (label.isEmpty()) return 1;
    show();
    if (!(options & TOOLTIP_PERMANENT)) {
        FXint ms = FXint(getApp()->getTooltipTime());
        // A base time of 3000 ms and 16 characters give 750 + 750 = 1500 ms.
        if (options & TOOLTIP_VARIABLE) ms = ms / 4 + ms * label.length() / 64;
        timer = getApp()->addTimeout(ms, this, ID_TIP_HIDE);
    }
    return 1;
}

FXint FXQListTooltip::onQueryTip(FXObject* sender, FXSelector sel, void* ptr) {
    return list ? list->handle(sender, sel, ptr) : 0;
}

FXQListTooltip::~FXQListTooltip() { list = fxInvalidPointer<FXQList>(); }
