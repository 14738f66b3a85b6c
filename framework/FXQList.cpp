/*
 * Keeps the vertical scroll position of the item list and that of its view equal in both
 * directions, and hands pointer motion and tip queries to the target. A scroll of the view arrives
 * through followView, while one begun by the list reaches the view through moveContents; the
 * following flag tells the two apart. Sorting rearranges the row pointers in place.
 */
#include "framework/FXQList.h"

#include <algorithm>
#include <vector>

#include "framework/FXQListView.h"
#include "toolkit/FXLabel.h"

FXDEFMAP(FXQList) FXQListMap[] = {
    FXMAPFUNC(SEL_MOTION, 0, FXQList::onMotion),
    FXMAPFUNC(SEL_UPDATE, ID_QUERY_TIP, FXQList::onQueryTip),
};

FXIMPLEMENT(FXQList, FXList, FXQListMap, ARRAYNUMBER(FXQListMap))

FXQList::FXQList() : view(NULL), following(FALSE) {}

FXQList::FXQList(FXComposite* p, FXint nvis, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w,
                 FXint h)
    : FXList(p, nvis, tgt, sel, opts, x, y, w, h), view(NULL), following(FALSE) {}

void FXQList::followView(FXint y) {
    if (y == pos_y) return;
    // setPosition ends in moveContents, which would send the position back to the view if this
    // flag were not up.
    following = TRUE;
    setPosition(pos_x, y);
    following = FALSE;
}

void FXQList::moveContents(FXint x, Pos y) {
    FXList::moveContents(x, y);
    if (view && !following && view->getYPosition() != y) view->setPosition(view->getXPosition(), y);
}

void FXQList::sortRows(const std::function<bool(FXListItem* a, FXListItem* b)>& before) {
    if (nitems < 2) return;
    // Indices go stale once the rows move, so the row pointers are kept and looked up again
    // afterwards: with current 2 in A, B, C sorted to C, A, B, current becomes 0.
    FXListItem* const cur = current >= 0 ? items[current] : NULL;
    FXListItem* const anc = anchor >= 0 && anchor < nitems ? items[anchor] : NULL;
    FXListItem* const cup = cursor >= 0 && cursor < nitems ? items[cursor] : NULL;
    std::stable_sort(items, items + nitems, before);
    for (FXint i = 0; i < nitems; i++) {
        if (items[i] == cur) current = i;
        if (items[i] == anc) anchor = i;
        if (items[i] == cup) cursor = i;
    }
    update();
}

FXint FXQList::onMotion(FXObject* sender, FXSelector, void* ptr) {
    flags &= ~FLAG_TIP;
    return target ? target->handle(sender, FXSEL(SEL_COMMAND, FXQListView::ID_LIST_MOTION), ptr) : 0;
}

FXint FXQList::onQueryTip(FXObject* sender, FXSelector, void* ptr) {
    if (target && !target->handle(sender, FXSEL(SEL_COMMAND, FXQListView::ID_CELL_TIP), ptr)) return 0;
    flags |= FLAG_TIP;
    return 1;
}

FXQList::~FXQList() { view = fxInvalidPointer<FXQListView>(); }
