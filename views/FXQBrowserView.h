#pragma once
// The base of every view onto a browser: groups of view items filled from
// the browser's iterator, a keyboard cursor, clicks turned into activation,
// marks and context menus, and one rebuild per update however many notices
// arrived. How items look and where they lie is up to subclasses.
#include "views/FXQBrowser.h"
#include "views/FXQContainerWindow.h"

#include <list>

class FXMenuPane;
class FXQBrowserView;
class FXQBrowserViewGroup;

// Options above the scroll area's own bits.
enum : FXuint {
    BROWSERVIEW_NOSELECT = 0x100000,
    BROWSERVIEW_OPENCONTAINERS = 0x200000,
    BROWSERVIEW_SHOWCURRENT = 0x400000,
};

// One shown item; owns its copy of the browser item.
class FXQBrowserViewItem : public FXQTerminal {
    FXDECLARE(FXQBrowserViewItem)
public:
    FXQBrowserViewItem(FXQBrowserViewGroup* group, FXQBrowserItem* copy);
    ~FXQBrowserViewItem() override;
    FXQBrowserItem* item = nullptr;

protected:
    FXQBrowserViewItem() = default;
};

// The items that share one group key.
class FXQBrowserViewGroup : public FXQContainer {
    FXDECLARE(FXQBrowserViewGroup)
public:
    FXQBrowserViewGroup(FXQBrowserView* view, const void* key);
    const void* key = nullptr;

protected:
    FXQBrowserViewGroup() = default;
};

// A place in the walk over every item of every group.
struct FXQViewPosition {
    using It = std::list<FXQTerminal*>::iterator;
    bool atEnd = true;
    FXQContainer* root = nullptr;
    It group{};
    It item{};
    FXQBrowserViewItem* viewItem() const {
        return atEnd ? nullptr : static_cast<FXQBrowserViewItem*>(*item);
    }
    bool operator==(const FXQViewPosition& o) const {
        if (atEnd || o.atEnd) return atEnd == o.atEnd;
        return group == o.group && item == o.item;
    }
};

class FXQBrowserView : public FXQContainerWindow {
    FXDECLARE(FXQBrowserView)
public:
    // The identifier of the browser's notices and of the context-menu request.
    enum { ID_NOTIFY = FXQDocument::ID_NOTIFY, ID_CONTEXT_MENU = 31 };

    FXQBrowserView(FXComposite* p, FXQBrowser* browser, FXuint opts);
    ~FXQBrowserView() override;

    void create() override;
    void destroy() override;
    void layout() override;
    FXbool canFocus() const override { return TRUE; }
    void recalc() override;
    void propagateChanges(FXuint bits) override;
    FXQTerminal* findTerminal(FXint vx, FXint vy) override;

    virtual FXbool fillContextMenu(FXMenuPane* pane, FXQBrowserViewItem* item, FXbool flag);
    virtual void makeItemVisible(FXQBrowserViewItem* item);
    virtual void recalc(FXbool deep);
    virtual FXbool isRecursive();
    virtual const void* getGroupKey(const FXQBrowserItem* item);
    virtual FXQBrowserViewGroup* createGroup(const void* key, const FXQBrowserItem* item);
    virtual FXQBrowserViewItem* createItem(FXQBrowserViewGroup* group, FXQBrowserItem* copy);
    virtual void itemCreated(FXQBrowserViewItem* viewItem, const FXQBrowserItem* item);
    virtual FXbool acceptItem(const FXQBrowserItem* item);
    virtual void populate(const FXQBrowserItem* parent, FXbool recursive);
    virtual void activateItem(const FXQBrowserItem* item, FXuint state);
    virtual FXbool setShownItem(const FXQBrowserItem* item);
    virtual FXint compareItems(FXQBrowserViewItem* a, FXQBrowserViewItem* b, FXint column);
    virtual FXint compareGroups(FXQBrowserViewGroup* a, FXQBrowserViewGroup* b);
    virtual FXbool isSorted();

    FXQViewPosition first();
    FXQViewPosition next(FXQViewPosition p);
    FXQViewPosition prev(FXQViewPosition p);
    FXQViewPosition end();
    FXint getNumItems() const;
    FXQViewPosition findItem(const FXQBrowserItem* item);
    FXQViewPosition findViewItem(const FXQBrowserViewItem* viewItem);
    FXQViewPosition nextEnabled();
    FXQViewPosition prevEnabled();
    FXQViewPosition itemInDirection(FXint direction);
    FXbool isSelected(const FXQBrowserViewItem* item) const;
    FXbool hasCursor(const FXQBrowserViewItem* item) const;
    FXbool isEnabled(const FXQBrowserViewItem* item) const;
    FXQBrowserViewItem* addItem(FXQBrowserItem* copy);
    FXQBrowserViewGroup* findGroup(const void* key);
    void sortItems();
    void clear();

    FXQBrowserViewItem* getCursorItem() const { return cursorItem; }
    void setCursorItem(FXQBrowserViewItem* item) { cursorItem = item; }
    const FXQBrowserItem* getShownItem() const { return shownItem; }
    FXQBrowser* getBrowser() const { return browser; }
    FXMenuPane* getContextMenu() const { return popupMenu; }
    void setSortColumn(FXint c) { sortColumn = c; }
    FXint getSortColumn() const { return sortColumn; }
    void setSortDirection(FXint d) { sortDirection = d; }
    FXint getSortDirection() const { return sortDirection; }

    FXint onFocusIn(FXObject*, FXSelector, void*);
    FXint onFocusOut(FXObject*, FXSelector, void*);
    FXint onLeftBtnPress(FXObject*, FXSelector, void*);
    FXint onNotifySelected(FXObject*, FXSelector, void*);
    FXint onNotifyDeselected(FXObject*, FXSelector, void*);
    FXint onQueryHelp(FXObject*, FXSelector, void*);
    FXint onRightBtnRelease(FXObject*, FXSelector, void*);
    FXint onCmdContextMenu(FXObject*, FXSelector, void*);
    FXint onClicked(FXObject*, FXSelector, void*);
    FXint onDoubleClicked(FXObject*, FXSelector, void*);

protected:
    FXQBrowserView() = default;
    // Repaints the view item's area.
    void repaintItem(FXQBrowserViewItem* item);
    // Toggles the mark of the item when the browser marks on clicks.
    void markOnClick(FXQBrowserViewItem* item, FXuint state);

    FXQBrowserViewItem* cursorItem = nullptr;
    FXQBrowserItem* shownItem = nullptr;
    FXQBrowser* browser = nullptr;
    FXMenuPane* popupMenu = nullptr;
    FXint sortColumn = 0;
    FXint sortDirection = 1;

private:
    FXbool attached = FALSE;
};
