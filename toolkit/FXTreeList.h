#pragma once
// A forest of items in a scroll area: items with a caption, an icon for the
// expanded and one for the collapsed state and state bits; the list adds,
// removes, moves, sorts and finds them, expands and collapses them, keeps a
// current, an anchor and an extent item for its selection modes, reports
// every change to its target, and draws the items with dotted connecting
// lines and expand boxes.
#include "toolkit/fxsearchflags.h"
#include "toolkit/fox/FXScrollArea.h"

class FXIcon;
class FXFont;
class FXTreeList;
class FXDCWindow;
struct FXTimer;
struct FXEvent;

// Bits of an item's state word.
enum : FXuint {
    TREEITEM_SELECTED = 0x1,
    TREEITEM_FOCUS = 0x2,
    TREEITEM_DISABLED = 0x4,
    TREEITEM_OPENED = 0x8,
    TREEITEM_EXPANDED = 0x10,
    TREEITEM_HASITEMS = 0x20,
    TREEITEM_DRAGGABLE = 0x40,
    TREEITEM_OPENICONOWNED = 0x80,
    TREEITEM_CLOSEDICONOWNED = 0x100,
};

// List options, the bits under TREELIST_MASK of the options word.
enum : FXuint {
    TREELIST_EXTENDEDSELECT = 0x00100000,
    TREELIST_SINGLESELECT = 0x00200000,
    TREELIST_BROWSESELECT = 0x00300000,
    TREELIST_MULTIPLESELECT = 0x00400000,
    TREELIST_AUTOSELECT = 0x00800000,
    TREELIST_SHOWS_LINES = 0x01000000,
    TREELIST_SHOWS_BOXES = 0x02000000,
    TREELIST_ROOT_BOXES = 0x04000000,
    TREELIST_NORMAL = TREELIST_EXTENDEDSELECT,
    TREELIST_SELECTMODE_MASK = 0x00700000,
    TREELIST_MASK = 0x07F00000,
};


class FXTreeItem;

// Orders two items: negative, 0 or positive. The sort data is handed to
// every call.
typedef FXint (*FXTreeListSortFunc)(const FXTreeItem* a, const FXTreeItem* b, void* data);

class FXTreeItem : public FXObject {
    FXDECLARE(FXTreeItem)
    friend class FXTreeList;

protected:
    FXTreeItem* prev;
    FXTreeItem* next;
    FXTreeItem* parent;
    FXTreeItem* first;
    FXTreeItem* last;
    FXWString label;
    FXIcon* openIcon;
    FXIcon* closedIcon;
    void* data;
    FXuint state;
    FXint x;
    FXint y;

    FXTreeItem();

public:
    FXTreeItem(const FXWString& text, FXIcon* oi = NULL, FXIcon* ci = NULL, void* ptr = NULL);

    // The virtual operations, in the order subclasses override them by.
    // Draws with the item's top-left corner at the device context's origin.
    virtual void draw(const FXTreeList* list, FXDCWindow& dc, FXint w, FXint h) const;
    // 0 nothing, 1 icon, 2 caption; x and y relative to the item.
    virtual FXint hitItem(const FXTreeList* list, FXint x, FXint y) const;
    virtual void setText(const FXWString& text);
    // Replace the pointer only; ownership bits stay.
    virtual void setOpenIcon(FXIcon* icn);
    virtual void setClosedIcon(FXIcon* icn);
    virtual void setFocus(FXbool focus);
    virtual void setSelected(FXbool selected);
    virtual void setOpened(FXbool opened);
    // Whether Return on the collapsed item is a command, and whether the
    // list claims the Return key while the item is current.
    virtual FXbool isExpandable() const;
    virtual void setExpanded(FXbool expanded);
    virtual void setEnabled(FXbool enabled);
    virtual void setDraggable(FXbool draggable);
    // Replaces the bits 0x180 by those of the argument.
    virtual void setIconOwned(FXuint owned = TREEITEM_OPENICONOWNED | TREEITEM_CLOSEDICONOWNED);
    virtual FXint getWidth(const FXTreeList* list) const;
    virtual FXint getHeight(const FXTreeList* list) const;
    virtual void create();
    virtual void detach();
    virtual void destroy();

    FXTreeItem* getParent() const { return parent; }
    FXTreeItem* getNext() const { return next; }
    FXTreeItem* getPrev() const { return prev; }
    FXTreeItem* getFirst() const { return first; }
    FXTreeItem* getLast() const { return last; }
    // The next item in full pre-order, collapsed branches included.
    FXTreeItem* getBelow() const;
    // The previous item in full pre-order, collapsed branches included.
    FXTreeItem* getAbove() const;
    FXint getNumChildren() const;
    const FXWString& getText() const { return label; }
    FXIcon* getOpenIcon() const { return openIcon; }
    FXIcon* getClosedIcon() const { return closedIcon; }
    void setData(void* ptr) { data = ptr; }
    void* getData() const { return data; }
    FXuint getState() const { return state; }
    FXbool hasFocus() const { return (state & TREEITEM_FOCUS) != 0; }
    FXbool isSelected() const { return (state & TREEITEM_SELECTED) != 0; }
    FXbool isOpened() const { return (state & TREEITEM_OPENED) != 0; }
    FXbool isExpanded() const { return (state & TREEITEM_EXPANDED) != 0; }
    FXbool isEnabled() const { return (state & TREEITEM_DISABLED) == 0; }
    FXbool isDraggable() const { return (state & TREEITEM_DRAGGABLE) != 0; }
    // The item may have children that are not there yet: it gets a box and
    // expands like a parent.
    FXbool hasItems() const { return (state & TREEITEM_HASITEMS) != 0; }
    void setHasItems(FXbool flag);
    FXint getX() const { return x; }
    FXint getY() const { return y; }

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXTreeItem() override;
};

class FXTreeList : public FXScrollArea {
    FXDECLARE(FXTreeList)
protected:
    FXTreeItem* firstitem;
    FXTreeItem* lastitem;
    FXTreeItem* anchoritem;
    FXTreeItem* currentitem;
    FXTreeItem* extentitem;
    FXTreeItem* cursoritem;
    FXFont* font;
    FXTreeListSortFunc sortfunc;
    void* sortdata;
    FXColor textColor;
    FXColor selbackColor;
    FXColor seltextColor;
    FXColor lineColor;
    FXint treeWidth;
    FXint treeHeight;
    FXint visible;
    FXint indent;
    FXint grabx;
    FXint graby;
    FXWString lookup;
    FXTimer* timer;
    FXTimer* lookuptimer;
    FXWString help;
    FXbool wasSelected;
    FXIcon* boxImage;

    FXTreeList();
    // Every report goes to the list itself with identifier 0; its handlers
    // pass it on to the target.
    FXint notifySelf(FXuint type, FXTreeItem* item);
    // The two reports that go straight to the target.
    void notifyTarget(FXuint type, FXTreeItem* item);
    void recompute();
    // Children shown: the expanded bit, or every item in auto-select mode.
    FXbool shownExpanded(const FXTreeItem* item) const;
    FXuint selectMode() const { return options & TREELIST_SELECTMODE_MASK; }
    // The next item in pre-order that the list shows.
    FXTreeItem* nextShown(const FXTreeItem* item) const;
    FXTreeItem* lastShown() const;
    // Links as the last child of p (none: the top level); unlinks from the
    // siblings and the parent's or the list's ends.
    void linkLast(FXTreeItem* p, FXTreeItem* item);
    void unlinkItem(FXTreeItem* item);
    void changeColor(FXColor& field, FXColor clr);
    void linkBeside(FXTreeItem* other, FXTreeItem* item, FXbool notify, FXbool after);
    void linkFirstOrLast(FXTreeItem* parentitem, FXTreeItem* item, FXbool notify, FXbool atEnd);
    void afterNewCurrent(FXTreeItem* item, FXbool notify);
    void pressedMotion(FXint x, FXint y);
    // Selection changes of a key press in extended mode.
    void extendedKeySelect(FXTreeItem* item, FXuint state);
    // SEL_CLICKED with the current item, then SEL_COMMAND when it is enabled.
    FXint clickedAndCommand();
    // A key that types ahead among the current item's siblings.
    FXint typeAhead(const FXEvent* event);
    void sortSiblings(FXTreeItem*& head, FXTreeItem*& tail);
    void fatalNull(const FXchar* op, const FXchar* what = "item") const;

public:
    enum : FXuint {
        ID_TIPTIMER = 56,
        ID_LOOKUPTIMER = 57,
    };

    FXTreeList(FXComposite* p, FXint nvis, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = TREELIST_NORMAL,
               FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    void create() override;
    void detach() override;
    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXbool canFocus() const override;
    void setFocus() override;
    void killFocus() override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    FXint paintThemed(FXDCWindow& dc, FXRectangle& rect) override;
    void recalc() override;
    FXint getContentWidth() override;
    FXint getContentHeight() override;

    // Makes the item of the text forms of the add operations.
    virtual FXTreeItem* createItem(const FXWString& text, FXIcon* oi, FXIcon* ci, void* ptr);
    // Every removal goes through here.
    virtual void removeItem(FXTreeItem* item, FXbool notify = FALSE);
    // The item whose row holds y (window coordinates); x is not used.
    virtual FXTreeItem* getItemAt(FXint x, FXint y) const;

    FXint getNumItems() const;
    FXint getNumVisible() const { return visible; }
    void setNumVisible(FXint nvis);
    FXTreeItem* getFirstItem() const { return firstitem; }
    FXTreeItem* getLastItem() const { return lastitem; }

    FXTreeItem* addItemFirst(FXTreeItem* p, FXTreeItem* item, FXbool notify = FALSE);
    FXTreeItem* addItemFirstText(FXTreeItem* p, const FXWString& text, FXIcon* oi = NULL, FXIcon* ci = NULL,
                                 void* ptr = NULL, FXbool notify = FALSE);
    FXTreeItem* addItemLast(FXTreeItem* p, FXTreeItem* item, FXbool notify = FALSE);
    FXTreeItem* addItemLastText(FXTreeItem* p, const FXWString& text, FXIcon* oi = NULL, FXIcon* ci = NULL,
                                void* ptr = NULL, FXbool notify = FALSE);
    FXTreeItem* addItemAfter(FXTreeItem* other, FXTreeItem* item, FXbool notify = FALSE);
    FXTreeItem* addItemAfterText(FXTreeItem* other, const FXWString& text, FXIcon* oi = NULL, FXIcon* ci = NULL,
                                 void* ptr = NULL, FXbool notify = FALSE);
    FXTreeItem* addItemBefore(FXTreeItem* other, FXTreeItem* item, FXbool notify = FALSE);
    FXTreeItem* addItemBeforeText(FXTreeItem* other, const FXWString& text, FXIcon* oi = NULL, FXIcon* ci = NULL,
                                  void* ptr = NULL, FXbool notify = FALSE);
    // first and its following siblings up to and including last.
    void removeItems(FXTreeItem* fm, FXTreeItem* to, FXbool notify = FALSE);
    void clearItems(FXbool notify = FALSE);
    // Moves the item with its children to the end of the new parent's
    // children (none: the top level).
    void reparentItem(FXTreeItem* item, FXTreeItem* p);

    FXTreeItem* findItem(const FXWString& text, FXTreeItem* start = NULL,
                         FXuint flags = SEARCH_FORWARD | SEARCH_WRAP) const;
    void sortItems();
    void sortChildItems(FXTreeItem* item);
    static FXint ascending(const FXTreeItem* a, const FXTreeItem* b, void* data);
    static FXint descending(const FXTreeItem* a, const FXTreeItem* b, void* data);
    FXTreeListSortFunc getSortFunc() const { return sortfunc; }
    void setSortFunc(FXTreeListSortFunc func) { sortfunc = func; }
    void* getSortData() const { return sortdata; }
    void setSortData(void* ptr) { sortdata = ptr; }

    void setItemText(FXTreeItem* item, const FXWString& text);
    FXWString getItemText(const FXTreeItem* item) const;
    void setItemOpenIcon(FXTreeItem* item, FXIcon* icon);
    FXIcon* getItemOpenIcon(const FXTreeItem* item) const;
    void setItemClosedIcon(FXTreeItem* item, FXIcon* icon);
    FXIcon* getItemClosedIcon(const FXTreeItem* item) const;
    void setItemData(FXTreeItem* item, void* ptr) const;
    void* getItemData(const FXTreeItem* item) const;

    FXbool isItemSelected(const FXTreeItem* item) const;
    FXbool isItemCurrent(const FXTreeItem* item) const;
    FXbool isItemVisible(const FXTreeItem* item) const;
    FXbool isItemOpen(const FXTreeItem* item) const;
    FXbool isItemExpanded(const FXTreeItem* item) const;
    FXbool isItemLeaf(const FXTreeItem* item) const;
    FXbool isItemEnabled(const FXTreeItem* item) const;
    // 0 nothing, 1 icon, 2 caption, 3 box; window coordinates.
    FXint hitItem(const FXTreeItem* item, FXint x, FXint y) const;
    void updateItem(FXTreeItem* item, FXbool withBox = FALSE);

    FXbool enableItem(FXTreeItem* item);
    FXbool disableItem(FXTreeItem* item);
    FXbool selectItem(FXTreeItem* item, FXbool notify = FALSE);
    FXbool deselectItem(FXTreeItem* item, FXbool notify = FALSE);
    FXbool toggleItem(FXTreeItem* item, FXbool notify = FALSE);
    FXbool openItem(FXTreeItem* item, FXbool notify = FALSE);
    FXbool closeItem(FXTreeItem* item, FXbool notify = FALSE);
    FXbool collapseTree(FXTreeItem* tree, FXbool notify = FALSE);
    FXbool expandTree(FXTreeItem* tree, FXbool notify = FALSE);
    void expandSubtree(FXTreeItem* item, FXbool notify = FALSE);
    FXbool killSelection(FXbool notify = FALSE);
    FXbool extendSelection(FXTreeItem* item, FXbool notify = FALSE);
    void makeItemVisible(FXTreeItem* item);

    FXTreeItem* getCurrentItem() const { return currentitem; }
    void setCurrentItem(FXTreeItem* item, FXbool notify = FALSE);
    FXTreeItem* getAnchorItem() const { return anchoritem; }
    void setAnchorItem(FXTreeItem* item);
    FXTreeItem* getExtentItem() const { return extentitem; }
    FXTreeItem* getCursorItem() const { return cursoritem; }

    void setFont(FXFont* fnt);
    FXFont* getFont() const { return font; }
    FXint getIndent() const { return indent; }
    void setIndent(FXint in);
    FXColor getTextColor() const { return textColor; }
    void setTextColor(FXColor clr);
    FXColor getSelBackColor() const { return selbackColor; }
    void setSelBackColor(FXColor clr);
    FXColor getSelTextColor() const { return seltextColor; }
    void setSelTextColor(FXColor clr);
    FXColor getLineColor() const { return lineColor; }
    void setLineColor(FXColor clr);
    FXuint getListStyle() const { return options & TREELIST_MASK; }
    void setListStyle(FXuint style);
    void setHelpText(const FXWString& text) { help = text; }
    const FXWString& getHelpText() const { return help; }
    // The embedded expand-box picture, none before create.
    FXIcon* getBoxImage() const { return boxImage; }

    FXint onEnter(FXObject*, FXSelector, void*);
    FXint onLeave(FXObject*, FXSelector, void*);
    FXint onUngrabbed(FXObject*, FXSelector, void*);
    FXint onMotion(FXObject*, FXSelector, void*);
    FXint onKeyPress(FXObject*, FXSelector, void*);
    FXint onKeyRelease(FXObject*, FXSelector, void*);
    FXint onLeftBtnPress(FXObject*, FXSelector, void*);
    FXint onLeftBtnRelease(FXObject*, FXSelector, void*);
    FXint onRightBtnPress(FXObject*, FXSelector, void*);
    FXint onRightBtnRelease(FXObject*, FXSelector, void*);
    FXint onQueryTip(FXObject*, FXSelector, void*);
    FXint onQueryHelp(FXObject*, FXSelector, void*);
    FXint onTipTimer(FXObject*, FXSelector, void*);
    FXint onFocusIn(FXObject*, FXSelector, void*);
    FXint onFocusOut(FXObject*, FXSelector, void*);
    FXint onAutoScroll(FXObject*, FXSelector, void*);
    FXint onClicked(FXObject*, FXSelector, void*);
    FXint onDoubleClicked(FXObject*, FXSelector, void*);
    FXint onTripleClicked(FXObject*, FXSelector, void*);
    FXint onCommand(FXObject*, FXSelector, void*);
    FXint onItemSelected(FXObject*, FXSelector, void*);
    FXint onItemDeselected(FXObject*, FXSelector, void*);
    FXint onItemOpened(FXObject*, FXSelector, void*);
    FXint onItemClosed(FXObject*, FXSelector, void*);
    FXint onItemExpanded(FXObject*, FXSelector, void*);
    FXint onItemCollapsed(FXObject*, FXSelector, void*);
    FXint onChanged(FXObject*, FXSelector, void*);
    FXint onLookupTimer(FXObject*, FXSelector, void*);

    ~FXTreeList() override;
};
