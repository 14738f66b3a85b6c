#pragma once
// The item list of the multi-column list view. Its window covers the view
// below the header and its content position is the view's vertical
// position: any scroll it makes by itself (keys, making a row visible,
// auto-scroll) moves the whole view. Pointer motion over the rows goes to
// the target instead of the list's own motion handling.
#include <functional>

#include "toolkit/fox/FXList.h"

class FXQListView;

class FXQList : public FXList {
    FXDECLARE(FXQList)
protected:
    FXQListView* view;  // the view this list scrolls; not owned
    FXbool following;    // the view is moving the list: no echo back

    FXQList();

public:
    FXQList(FXComposite* p, FXint nvis, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = LIST_NORMAL,
            FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);

    void setView(FXQListView* v) { view = v; }
    // Moves the rows to the view's vertical position.
    void followView(FXint y);
    void moveContents(FXint x, Pos y) override;

    // Sorts the rows in place, stable; the current, anchor and cursor rows
    // keep being the same rows, and the selection moves with its rows.
    void sortRows(const std::function<bool(FXListItem* a, FXListItem* b)>& before);

    FXint onMotion(FXObject*, FXSelector, void*);
    FXint onQueryTip(FXObject*, FXSelector, void*);

    ~FXQList() override;
};
