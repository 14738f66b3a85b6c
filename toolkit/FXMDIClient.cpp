/*
 * Keeps a doubly linked list of child windows with at most one active, and scrolls, arranges,
 * activates and closes them. Menu commands and update queries arrive through the message map;
 * those about the active window go on to that child, the rest are answered from the list. Changes
 * of place or activation call recalc(), which marks the cached extents stale; the content size
 * methods rebuild them and layout() then uses them to set the scroll position. A second class
 * paints its background through the theme when it can.
 */
#include "toolkit/FXMDIClient.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXMDIChild.h"
#include "toolkit/FXTheme.h"
#include "toolkit/fox/FXStream.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// FXMAPFUNCS entries cover a run of ids, so they depend on the order in which the ids are
// declared. The two window-select handlers also subtract ID_MDI_1 to get a list index, so ID_MDI_1
// to ID_MDI_10 must stay consecutive.
FXDEFMAP(FXMDIClient) FXMDIClientMap[] = {
    FXMAPFUNC(SEL_CHANGED, 0, FXMDIClient::onChanged),
    FXMAPFUNC(SEL_COMMAND, ID_MDI_NEXT, FXMDIClient::onCmdActivateNext),
    FXMAPFUNC(SEL_COMMAND, ID_MDI_PREV, FXMDIClient::onCmdActivatePrev),
    FXMAPFUNC(SEL_UPDATE, ID_MDI_NEXT, FXMDIClient::onUpdActivateNext),
    FXMAPFUNC(SEL_UPDATE, ID_MDI_PREV, FXMDIClient::onUpdActivatePrev),
    FXMAPFUNC(SEL_COMMAND, ID_MDI_TILEHORIZONTAL, FXMDIClient::onCmdTile),
    FXMAPFUNC(SEL_COMMAND, ID_MDI_TILEVERTICAL, FXMDIClient::onCmdTile),
    FXMAPFUNC(SEL_COMMAND, ID_MDI_CASCADE, FXMDIClient::onCmdCascade),
    FXMAPFUNCS(SEL_UPDATE, ID_MDI_TILEHORIZONTAL, ID_MDI_CASCADE, FXMDIClient::onUpdTileCascade),
    FXMAPFUNCS(SEL_UPDATE, ID_MDI_MAXIMIZE, ID_MDI_WINDOW, FXMDIClient::onUpdActiveChild),
    FXMAPFUNCS(SEL_UPDATE, ID_MDI_MENUWINDOW, ID_MDI_MENUCLOSE, FXMDIClient::onUpdMenuActiveChild),
    FXMAPFUNC(SEL_COMMAND, ID_CLOSE_DOCUMENT, FXMDIClient::onCmdCloseDocument),
    FXMAPFUNC(SEL_COMMAND, ID_CLOSE_ALL_DOCUMENTS, FXMDIClient::onCmdCloseAllDocuments),
    FXMAPFUNC(SEL_UPDATE, ID_CLOSE_DOCUMENT, FXMDIClient::onUpdCloseDocument),
    FXMAPFUNC(SEL_UPDATE, ID_CLOSE_ALL_DOCUMENTS, FXMDIClient::onUpdCloseAllDocuments),
    FXMAPFUNC(SEL_UPDATE, ID_MDI_ANY, FXMDIClient::onUpdAnyWindows),
    FXMAPFUNCS(SEL_UPDATE, ID_MDI_1, ID_MDI_10, FXMDIClient::onUpdWindowSelect),
    FXMAPFUNCS(SEL_COMMAND, ID_MDI_1, ID_MDI_10, FXMDIClient::onCmdWindowSelect),
};

FXIMPLEMENT(FXMDIClient, FXScrollArea, FXMDIClientMap, ARRAYNUMBER(FXMDIClientMap))
FXIMPLEMENT(FXRootMDIClient, FXMDIClient, NULL, 0)

namespace {
// A pointer with all bits set, which the destructor stores so that a late use fails at once
// instead of reaching a stale child.
template <class T>
T* invalidPtr() {
    return reinterpret_cast<T*>(static_cast<std::intptr_t>(-1));
}

// Answers an update query by sending a command back to the widget that asked; without a sender
// nothing happens.
void tell(FXObject* sender, FXObject* self, FXuint id, void* ptr = NULL) {
    if (sender) sender->handle(self, FXSEL(SEL_COMMAND, id), ptr);
}
}  // namespace

FXMDIClient::FXMDIClient()
    : cascadex(24), cascadey(24), xmin(0), xmax(0), ymin(0), ymax(0), mdifirst(NULL), mdilast(NULL), active(NULL) {}

FXMDIClient::FXMDIClient(FXComposite* p, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXScrollArea(p, opts, x, y, w, h),
      cascadex(24),
      cascadey(24),
      xmin(0),
      xmax(0),
      ymin(0),
      ymax(0),
      mdifirst(NULL),
      mdilast(NULL),
      active(NULL) {
    backColor = getApp()->getShadowColor();
}

// Passes messages on to the active child. The && turns its answer into 0 or 1, and gives 0 when no
// child is active.
FXint FXMDIClient::onDefault(FXObject* sender, FXSelector sel, void* ptr) {
    return active && active->handle(sender, sel, ptr);
}

// Moves activation to child, or to none when it is NULL; returns FALSE if nothing changes. The
// maximised state travels along: a maximised old child is restored and the new one maximised in
// its place.
FXbool FXMDIClient::setActiveChild(FXMDIChild* child, FXbool notify) {
    if (child == active) return FALSE;
    FXbool wasMaximized = FALSE;
    FXMDIChild* old = active;
    if (old) {
        wasMaximized = (old->getOptions() & MDI_MAXIMIZED) != 0;
        // Each side gets the other child as message data. The active field still holds the old
        // child until both have been told, so handlers that read it here see the old value.
        old->handle(this, FXSEL(SEL_DESELECTED, 0), child);
        if (wasMaximized) old->restore(notify);
    }
    if (child) {
        child->handle(this, FXSEL(SEL_SELECTED, 0), old);
        if (wasMaximized) child->maximize(notify);
    }
    active = child;
    recalc();
    return TRUE;
}

// Finds the nearest shown sibling that the application lets take input. The search stops at the
// end of the list and doesn't wrap round, so the update handlers can disable next or previous
// there.
FXMDIChild* FXMDIClient::nextAcceptedChild(FXMDIChild* start, FXbool forward) const {
    if (!start) return NULL;
    for (FXMDIChild* c = forward ? start->next : start->prev; c; c = forward ? c->next : c->prev) {
        if (!c->shown()) continue;
        if (getApp()->acceptsInput(c)) return c;
    }
    return NULL;
}

FXbool FXMDIClient::forallWindows(FXObject* sender, FXSelector sel, void* ptr) {
    FXbool handled = FALSE;
    for (FXMDIChild* c = mdifirst; c; c = c->next)
        if (c->handle(sender, sel, ptr)) handled = TRUE;
    return handled;
}

FXbool FXMDIClient::forallDocuments(FXObject* document, FXObject* sender, FXSelector sel, void* ptr) {
    if (!document) return FALSE;
    FXbool handled = FALSE;
    // The target is compared first, so children of other documents never see the message.
    for (FXMDIChild* c = mdifirst; c; c = c->next)
        if (c->getTarget() == document && c->handle(sender, sel, ptr)) handled = TRUE;
    return handled;
}

// Besides the usual layout request, FLAG_RECALC marks the extents stale, so the next content size
// query walks the children again.
void FXMDIClient::recalc() {
    FXWindow::recalc();
    flags |= FLAG_RECALC;
}

void FXMDIClient::recomputeExtents() {
    // Reversed limits, so that the first shown child replaces them. With no shown child they stay
    // as they are, and the content size methods clamp them against 0 and the client's own size.
    xmin = ymin = 1000000;
    xmax = ymax = -1000000;
    for (FXMDIChild* c = mdifirst; c; c = c->next) {
        if (!c->shown()) continue;
        FXint x1, y1, x2, y2;
        if (c->getOptions() & MDI_MAXIMIZED) {
            x1 = 0;
            y1 = 0;
            x2 = width;
            y2 = height;
        } else if (c->isMinimized()) {
            x1 = c->getX();
            y1 = c->getY();
            x2 = x1 + c->getDefaultWidth();
            y2 = y1 + c->getDefaultHeight();
        } else {
            x1 = c->getX();
            y1 = c->getY();
            x2 = x1 + c->getWidth();
            y2 = y1 + c->getHeight();
        }
        xmin = std::min(xmin, x1);
        ymin = std::min(ymin, y1);
        xmax = std::max(xmax, x2);
        ymax = std::max(ymax, y2);
    }
    flags &= ~FLAG_RECALC;
}

// The width spans from the leftmost child edge, or 0, to the rightmost, or the client's width.
// With width 400, xmin -30 and xmax 500 it is 500 + 30 = 530. A maximised active child makes the
// content exactly the client, which leaves nothing to scroll.
FXint FXMDIClient::getContentWidth() {
    if (active && (active->getOptions() & MDI_MAXIMIZED)) {
        xmin = 0;
        xmax = width;
        ymin = 0;
        ymax = height;
        flags &= ~FLAG_RECALC;
        return width;
    }
    if (flags & FLAG_RECALC) recomputeExtents();
    FXint w = width;
    // When the children overflow vertically, the vertical bar takes its width from the room
    // available.
    if (std::max(height, ymax) - std::min(ymin, 0) > height) w -= vertical->getDefaultWidth();
    return std::max(w, xmax) - std::min(xmin, 0);
}

// Mirrors getContentWidth() with the axes swapped; keep the two in step, since both write the same
// extents and clear the same flag.
FXMDIClient::Pos FXMDIClient::getContentHeight() {
    if (active && (active->getOptions() & MDI_MAXIMIZED)) {
        xmin = 0;
        xmax = width;
        ymin = 0;
        ymax = height;
        flags &= ~FLAG_RECALC;
        return height;
    }
    if (flags & FLAG_RECALC) recomputeExtents();
    FXint h = height;
    if (std::max(width, xmax) - std::min(xmin, 0) > width) h -= horizontal->getDefaultHeight();
    return std::max(h, ymax) - std::min(ymin, 0);
}

// Child coordinates include the scroll offset, so scrolling shifts each child by the change: going
// from pos_x 0 to -20 moves them 20 to the left.
void FXMDIClient::moveContents(FXint x, Pos y) {
    const FXint dx = x - pos_x, dy = FXint(y - pos_y);
    for (FXMDIChild* c = mdifirst; c; c = c->next) c->move(c->getX() + dx, c->getY() + dy);
    pos_x = x;
    pos_y = y;
}

void FXMDIClient::layout() {
    for (FXMDIChild* c = mdifirst; c; c = c->next) {
        if (!c->shown()) continue;
        // The qualified calls bypass FXMDIChild's own position(). A maximised child always gets
        // the full client area, whatever rectangle it had.
        if (c->getOptions() & MDI_MAXIMIZED)
            c->FXComposite::position(0, 0, width, height);
        else if (c->isMinimized())
            c->FXComposite::position(c->getX(), c->getY(), c->getDefaultWidth(), c->getDefaultHeight());
        else
            c->FXComposite::position(c->getX(), c->getY(), c->getWidth(), c->getHeight());
    }
    if (active && active->shown()) active->raise();
    FXScrollArea::layout();
    // A child left of the origin means the content starts at xmin, so xmin -30 asks the bar for
    // position 30. The offset is read back from the bar, which may not accept the value as given.
    // The children stay where they are.
    if (xmin < 0) {
        horizontal->setPosition(-xmin);
        pos_x = -FXint(horizontal->getPosition());
    }
    if (ymin < 0) {
        vertical->setPosition(-ymin);
        pos_y = -vertical->getPosition();
    }
    horizontal->setLine(20);
    vertical->setLine(20);
    flags &= ~FLAG_DIRTY;
}

FXint FXMDIClient::onChanged(FXObject*, FXSelector, void* ptr) {
    // The result is ignored, so the target hears SEL_CHANGED even if this child was already
    // active.
    setActiveChild(static_cast<FXMDIChild*>(ptr), TRUE);
    if (target) target->handle(this, FXSEL(SEL_CHANGED, message), ptr);
    return 1;
}

FXint FXMDIClient::onCmdActivateNext(FXObject*, FXSelector, void*) {
    // Sent as SEL_CHANGED rather than by calling setActiveChild(), so that onChanged() also
    // informs the target.
    if (FXMDIChild* c = nextAcceptedChild(active, TRUE)) handle(this, FXSEL(SEL_CHANGED, 0), c);
    return 1;
}

FXint FXMDIClient::onCmdActivatePrev(FXObject*, FXSelector, void*) {
    if (FXMDIChild* c = nextAcceptedChild(active, FALSE)) handle(this, FXSEL(SEL_CHANGED, 0), c);
    return 1;
}

FXint FXMDIClient::onUpdActivateNext(FXObject* sender, FXSelector, void*) {
    tell(sender, this, nextAcceptedChild(active, TRUE) ? ID_ENABLE : ID_DISABLE);
    return 1;
}

FXint FXMDIClient::onUpdActivatePrev(FXObject* sender, FXSelector, void*) {
    tell(sender, this, nextAcceptedChild(active, FALSE) ? ID_ENABLE : ID_DISABLE);
    return 1;
}

// Gives each shown, unminimised child two thirds of the client's size, stepping down and right.
// The active child is skipped in the loop and placed last, so it ends on top.
FXint FXMDIClient::onCmdCascade(FXObject*, FXSelector, void*) {
    const FXint cw = width * 2 / 3, ch = height * 2 / 3;
    FXint x = 5, y = 5;
    // Advances to the next corner, judging by the size of the child just placed. In a 300 by 300
    // client with 200 by 200 children the corners run 5, 29, 53, 77; at 101 the edge would be 301,
    // so both return to 5. Overflow at the bottom alone resets only y.
    auto step = [&](FXMDIChild* c) {
        x += cascadex;
        y += cascadey;
        if (x + c->getWidth() > width) {
            x = 5;
            y = 5;
        }
        if (y + c->getHeight() > height) y = 5;
    };
    for (FXMDIChild* c = mdifirst; c; c = c->next) {
        if (c == active || !c->shown() || c->isMinimized()) continue;
        c->handle(this, FXSEL(SEL_RESTORE, 0), NULL);
        c->position(x, y, cw, ch);
        c->raise();
        step(c);
    }
    if (active && active->shown() && !active->isMinimized()) {
        active->restore(TRUE);
        active->position(x, y, cw, ch);
        active->raise();
    }
    recalc();
    return 1;
}

FXint FXMDIClient::onCmdTile(FXObject*, FXSelector sel, void*) {
    FXint n = 0;
    for (FXMDIChild* c = mdifirst; c; c = c->next)
        if (c->shown() && !c->isMinimized()) ++n;
    // Nothing to share the area among: nothing moves.
    if (n == 0) return 1;
    // Up to three windows share a single column or row; beyond that the whole part of the square
    // root is used. The other count is rounded up: five windows give 2 columns by 3 rows when
    // horizontal, 3 by 2 when vertical, with one cell left empty.
    const FXint root = n <= 3 ? 1 : FXint(std::sqrt(double(n)));
    FXint cols, rows;
    if (FXSELID(sel) == ID_MDI_TILEHORIZONTAL) {
        cols = root;
        rows = (n + cols - 1) / cols;
    } else {
        rows = root;
        cols = (n + rows - 1) / rows;
    }
    const FXint cw = width / cols, ch = height / rows;
    FXint i = 0;
    for (FXMDIChild* c = mdifirst; c; c = c->next) {
        if (!c->shown() || c->isMinimized()) continue;
        // Restored before placing, because layout() ignores the rectangle of a child still flagged
        // as maximised.
        c->restore(TRUE);
        // Cells fill row by row in list order; i counts only the placed children, so skipped ones
        // leave no gap.
        c->position((i % cols) * cw, (i / cols) * ch, cw, ch);
        ++i;
    }
    if (active && active->shown()) active->raise();
    recalc();
    return 1;
}

FXint FXMDIClient::onUpdTileCascade(FXObject* sender, FXSelector, void*) {
    tell(sender, this, mdifirst ? ID_ENABLE : ID_DISABLE);
    return 1;
}

FXint FXMDIClient::onUpdActiveChild(FXObject* sender, FXSelector sel, void* ptr) {
    if (active) return active->handle(sender, sel, ptr);
    tell(sender, this, ID_DISABLE);
    return 1;
}

FXint FXMDIClient::onUpdMenuActiveChild(FXObject* sender, FXSelector sel, void* ptr) {
    if (active) return active->handle(sender, sel, ptr);
    tell(sender, this, ID_HIDE);
    return 1;
}

// Asks the active child with SEL_CLOSEALL first; a zero answer cancels and nothing is deleted.
// Otherwise every child with the same target goes.
FXint FXMDIClient::onCmdCloseDocument(FXObject* sender, FXSelector, void* ptr) {
    if (!active) return 0;
    if (!active->handle(this, FXSEL(SEL_CLOSEALL, 0), NULL)) return 0;
    FXObject* document = active->getTarget();
    // Without a target only the active child is deleted, since comparing NULL would match
    // unrelated children that also have none.
    if (!document) {
        active->handle(sender, FXSEL(SEL_COMMAND, ID_DELETE), ptr);
        return 1;
    }
    FXMDIChild* c = mdifirst;
    while (c) {
        // Read before the message, as deletion can take c out of the list.
        FXMDIChild* nextChild = c->next;
        if (c->getTarget() == document) c->handle(sender, FXSEL(SEL_COMMAND, ID_DELETE), ptr);
        c = nextChild;
    }
    return 1;
}

// Works in two passes, so that one refusal leaves every window in place: first the questions, then
// the deletions.
FXint FXMDIClient::onCmdCloseAllDocuments(FXObject* sender, FXSelector, void* ptr) {
    for (FXMDIChild* c = mdifirst; c; c = c->next) {
        // Each document is asked once, through its first child. With targets A, A, none, none, B
        // the second child is skipped; children without a target are each asked.
        FXbool shared = FALSE;
        for (FXMDIChild* e = mdifirst; e != c; e = e->next)
            if (e->getTarget() && e->getTarget() == c->getTarget()) shared = TRUE;
        if (shared) continue;
        if (!c->handle(this, FXSEL(SEL_CLOSEALL, 0), NULL)) return 0;
    }
    FXMDIChild* c = mdifirst;
    while (c) {
        FXMDIChild* nextChild = c->next;
        c->handle(sender, FXSEL(SEL_COMMAND, ID_DELETE), ptr);
        c = nextChild;
    }
    return 1;
}

FXint FXMDIClient::onUpdCloseDocument(FXObject* sender, FXSelector, void*) {
    tell(sender, this, active ? ID_ENABLE : ID_DISABLE);
    return 1;
}

FXint FXMDIClient::onUpdCloseAllDocuments(FXObject* sender, FXSelector, void*) {
    tell(sender, this, mdifirst ? ID_ENABLE : ID_DISABLE);
    return 1;
}

FXint FXMDIClient::onUpdAnyWindows(FXObject* sender, FXSelector, void*) {
    tell(sender, this, mdifirst ? ID_SHOW : ID_HIDE);
    return 1;
}

// Fills in one entry of the window list: the k-th child counted from zero, hidden when the list is
// shorter.
FXint FXMDIClient::onUpdWindowSelect(FXObject* sender, FXSelector sel, void*) {
    const FXint k = FXSELID(sel) - ID_MDI_1;
    FXMDIChild* c = mdifirst;
    for (FXint i = 0; c && i < k; ++i) c = c->next;
    if (!c) {
        tell(sender, this, ID_HIDE);
        return 1;
    }
    FXWString label;
    // The ampersand marks the shortcut digit: the first entry reads "&1 Title", and the tenth "1&0
    // Title", so its key is 0.
    if (k + 1 < 10)
        label = FXWString(icu::UnicodeString(u"&")) + FXwchar(u'1' + k) + FXwchar(u' ') + c->getTitle();
    else
        label = FXWString(icu::UnicodeString(u"1&0 ")) + c->getTitle();
    // The label is a local, so the pointer is valid only during this call.
    tell(sender, this, ID_SETSTRINGVALUE, &label);
    tell(sender, this, ID_SHOW);
    tell(sender, this, c == active ? 10u : 9u);  // check, uncheck
    return 1;
}

FXint FXMDIClient::onCmdWindowSelect(FXObject*, FXSelector sel, void*) {
    const FXint k = FXSELID(sel) - ID_MDI_1;
    FXMDIChild* c = mdifirst;
    for (FXint i = 0; c && i < k; ++i) c = c->next;
    // An index past the end gives NULL, which leaves no child active.
    setActiveChild(c, TRUE);
    return 1;
}

void FXMDIClient::save(FXStream& store) const {
    FXScrollArea::save(store);
    // load() must read the same fields in the same order, after the base class part.
    store << mdifirst << mdilast << active;
    store << cascadex << cascadey << xmin << xmax << ymin << ymax;
}

void FXMDIClient::load(FXStream& store) {
    FXScrollArea::load(store);
    store >> mdifirst >> mdilast >> active;
    store >> cascadex >> cascadey >> xmin >> xmax >> ymin >> ymax;
}

FXMDIClient::~FXMDIClient() {
    mdifirst = invalidPtr<FXMDIChild>();
    mdilast = invalidPtr<FXMDIChild>();
    active = invalidPtr<FXMDIChild>();
}

FXRootMDIClient::FXRootMDIClient(FXComposite* p, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXMDIClient(p, opts, x, y, w, h) {}

FXint FXRootMDIClient::paint(FXDCWindow& dc, FXRectangle& rect) {
    FXTheme* theme = getApp()->getTheme();
    // A nonzero answer means the theme has painted the desktop; otherwise the plain window
    // background is drawn.
    if (theme && theme->drawDesktop(dc, this)) return 1;
    return FXWindow::paint(dc, rect);
}

FXRootMDIClient::~FXRootMDIClient() {}
