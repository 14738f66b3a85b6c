#pragma once
// A disk of the partition model as a row of cells, one per partition and
// unallocated area in the model's sorted order, each as wide as its share
// of the disk and at least 24 pixels; the user selects cells with the mouse
// and the keyboard, and the target hears of each selection.
#include "recovery/FXQBasePartitionView.h"
#include "toolkit/fox/FXScrollArea.h"

class FXDCWindow;
class FXFont;
class FXImage;

class FXQPartitionView : public FXScrollArea, public FXQBasePartitionView {
    FXDECLARE(FXQPartitionView)
protected:
    FXFont* font = NULL;
    FXbool holdsImages = FALSE;  // a user of the partition images while created

public:
    // Drawn on selected cells (with PARTITIONVIEW_CHECKMARK or
    // PARTITIONVIEW_BULLETMARK; without, selected cells get the red strip)
    // and on highlighted cells; the shared pictures unless set before
    // create. Not owned.
    FXImage* selectionMark = NULL;
    FXImage* highlightMark = NULL;

protected:
    FXQPartitionView();

public:
    enum : FXuint {
        ID_QUERY_TIP = 28,  // the toolkit's query for a tip
    };

    FXQPartitionView(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = 0, FXint x = 0,
                     FXint y = 0, FXint w = 0, FXint h = 0);

    void setDisk(FXuint number);
    // Rebuilds the cells from the model; selection, highlight and focus go.
    void propagateChanges(FXuint bits) override;

    virtual void layoutItems();
    // 0 outside every shown cell, 1 inside one, 2 on its 2-pixel border;
    // index is the cell's or -1. In window coordinates.
    virtual FXint hitItem(FXint x, FXint y, FXint& index) const;
    using FXQBasePartitionView::isSelectable;
    virtual FXbool isSelectable(const FXQPartitionViewItem* item) const {
        return FXQBasePartitionView::isSelectable(options, item);
    }
    void updateItem(FXint index) override;
    void appendItem(FXQPartitionViewItem* item) override;
    // The shown cell at a point of the content, or -1.
    FXint itemAt(FXint x, FXint y) const;

    void selectItem(FXint index, FXbool notify = FALSE);
    void selectItemById(const FXQPartitionItemId& id, FXbool notify = FALSE) {
        selectItem(findItemIndex(id), notify);
    }
    void deselectAll(FXbool notify = FALSE);
    FXbool setCurrentItem(FXint index);
    FXbool moveNext();
    FXbool movePrevious();
    void makeItemVisible(FXint index);

    FXint rowHeight() const;
    FXint shownCount() const;

    void create() override;
    void destroy() override;
    ~FXQPartitionView() override;
    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXint getContentWidth() override;
    Pos getContentHeight() override;
    FXbool canFocus() const override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;

    FXint onMotion(FXObject*, FXSelector, void*) { return 1; }
    FXint onLeftBtnPress(FXObject*, FXSelector, void*);
    FXint onKeyPress(FXObject*, FXSelector, void*);
    FXint onKeyRelease(FXObject*, FXSelector, void*);
    FXint onQueryTip(FXObject*, FXSelector, void*);
    FXint onFocusIn(FXObject*, FXSelector, void*);
    FXint onFocusOut(FXObject*, FXSelector, void*);

private:
    void notifyTarget(FXuint type, FXint index);
    void drawItem(FXDCWindow& dc, FXint index);
};
