#pragma once
// The multi-column list of the GUI programs: a header of columns over a
// list of rows, in a scroll area. Derived classes describe their columns,
// make their rows and refill themselves through the hooks below.
#include "framework/FXQColumnDescription.h"
#include "framework/FXQListViewItem.h"
#include "toolkit/fox/FXScrollArea.h"

class FXQHeader;
class FXQList;
class FXPopup;
class FXQListTooltip;

enum : FXuint {
    LISTVIEW_ITEMLIST_MASK = 0x00B00000,  // passed on to the item list
    LISTVIEW_NOHEADER = 0x01000000,
    LISTVIEW_HEADER_STYLE_MASK = 0x06000000,
    LISTVIEW_STATIC_HEADER = 0x02000000,  // captions are no buttons: nothing sorts by a click
    LISTVIEW_NOSELECT = 0x08000000,
};

// What the view asks its target before it refills itself; a target that
// sets proceed to 0 and answers non-zero keeps the rows as they are.
struct FXQRefreshRequest {
    FXuint code = 1;
    FXuchar proceed = 1;
    FXuint reserved = 0;
};

class FXQListView : public FXScrollArea {
    FXDECLARE(FXQListView)
protected:
    FXQList* list;  // child window
    FXQListTooltip* tooltip;  // owned
    FXint sortColumn;
    FXint fittedWidth;
    FXQHeader* header;  // child window
    FXPopup* contextMenu;  // not owned

    FXQListView();
    FXint headerHeight() const;
    void placeChildren();
    void fitColumns();
    void sizeAutomaticColumns();

public:
    enum : FXuint {
        ID_HEADER = 56,
        ID_LIST_MOTION = 57,
        ID_CELL_TIP = 58,
        ID_LIST = 59,
    };

    FXQListView(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = 0, FXint x = 0, FXint y = 0,
                FXint w = 0, FXint h = 0);

    void create() override;
    void destroy() override;
    void layout() override;
    void propagateChanges(FXuint bits) override;
    FXint getContentWidth() override;
    Pos getContentHeight() override;
    void moveContents(FXint x, Pos y) override;

    virtual FXQListViewItem* createItem(const FXWString& text, FXIcon* icon, void* ptr);
    virtual void sortByColumn(FXQColumnDescription* desc);
    virtual FXbool describeColumn(FXQColumnDescription& desc);
    virtual void fillItems();
    virtual void createColumns();
    virtual void appendColumn(const FXQColumnDescription& desc);
    virtual void addColumn(FXint id);
    virtual void removeItem(FXint index, FXbool notify = FALSE);
    // The caller deletes the identity.
    virtual FXQListViewItemId* getItemId(FXint index);

    FXQHeader* getHeader() const { return header; }
    FXQList* getList() const { return list; }
    FXQListTooltip* getTooltip() const { return tooltip; }
    FXint getSortColumn() const { return sortColumn; }
    void setContextMenu(FXPopup* menu) { contextMenu = menu; }
    FXPopup* getContextMenu() const { return contextMenu; }

    FXQColumnDescription* findColumn(FXint id) const;
    FXint getNumItems() const;
    FXQListViewItem* retrieveItem(FXint index) const;
    void appendItem(FXQListViewItem* item);
    void replaceItem(FXint index, FXQListViewItem* item);
    FXQListViewItem* getCurrentItem() const;
    FXint findItem(const FXQListViewItemId& id);
    void selectItem(FXint index, FXbool notify = FALSE);
    void deselectItem(FXint index, FXbool notify = FALSE);
    FXint nextSelectedItem(FXint index) const;
    void makeItemVisible(FXint index);
    void sortItems();

    FXint onCmdHeader(FXObject*, FXSelector, void*);
    FXint onUpdHeader(FXObject*, FXSelector, void*);
    FXint onListSelected(FXObject*, FXSelector, void*);
    FXint onListDeselected(FXObject*, FXSelector, void*);
    FXint onListChanged(FXObject*, FXSelector, void*);
    FXint onCmdPost(FXObject*, FXSelector, void*);
    FXint onCellTip(FXObject*, FXSelector, void*);

    ~FXQListView() override;
};
