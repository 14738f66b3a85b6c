#pragma once
// The browser model: it describes a tree of items that a subclass supplies
// and keeps, as owned copies, what the user changes in it: the current
// item, the folder item whose children the views list, and the selected,
// disabled and marked items. The attached views and one target hear of
// every change.
#include "toolkit/FXWString.h"
#include "views/FXQBrowserItem.h"
#include "views/FXQDocument.h"

#include <cstddef>
#include <list>

class FXApp;
class FXMenuPane;
class FXQBrowser;

// Selection mode bits.
enum : FXuint {
    BROWSER_BROWSESELECT = 0x01,
    BROWSER_SINGLESELECT = 0x02,
    BROWSER_MULTIPLESELECT = 0x04,
    BROWSER_EXTENDEDSELECT = 0x08,
    BROWSER_MARKSELECT = 0x10,
};

// Modifier bits of the state passed to activation.
enum : FXuint { BROWSER_SHIFT = 0x01, BROWSER_CONTROL = 0x04 };

// A set of owned item copies in insertion order, no two equal, that tells
// the owner's views and target of every change it is asked to announce.
class FXQBrowserItemSet {
public:
    explicit FXQBrowserItemSet(FXQBrowser* owner) : owner(owner) {}
    ~FXQBrowserItemSet();
    FXQBrowserItemSet(const FXQBrowserItemSet&) = delete;
    FXQBrowserItemSet& operator=(const FXQBrowserItemSet&) = delete;

    void add(const FXQBrowserItem* item, FXbool notify);
    void remove(const FXQBrowserItem* item, FXbool notify);
    void clear(FXbool notify);
    void retainOnly(const FXQBrowserItem* item, FXbool notify);
    FXbool contains(const FXQBrowserItem* item) const;
    std::list<FXQBrowserItem*>::const_iterator find(const FXQBrowserItem* item) const;
    std::size_t size() const { return items.size(); }
    const std::list<FXQBrowserItem*>& getItems() const { return items; }

private:
    void announce(FXuint viewType, FXQBrowserItem* viewData, FXQBrowserItem* targetData);

    FXQBrowser* owner;
    std::list<FXQBrowserItem*> items;
};

class FXQBrowser : public FXQDocument, public FXQIterator {
    FXDECLARE(FXQBrowser)
    friend class FXQBrowserItemSet;

public:
    // Commands answered by the browser.
    enum { ID_SELECT_ITEM = 10002, ID_DESELECT_ITEM = 10003, ID_QUERY_ITEM_HELP = 10004 };
    // Change bits sent to the views.
    enum : FXuint {
        CHANGED_CONTENTS = 0x01,
        CHANGED_ENABLED = 0x10,
        CHANGED_CURRENT = 0x20,
        CHANGED_MARKS = 0x80,
        CHANGED_COLORS = 0x100,
        CHANGED_ALL = 0xFFFFFFFFu,
    };

    // The iterator a browser hands out; accessors give the item it stands on.
    class iterator : public FXQIterator::iterator {
    public:
        virtual const FXQBrowserItem* top() { return nullptr; }
        virtual const FXQBrowserItem* current() = 0;
        virtual const FXQBrowserItem* parent() { return nullptr; }
        virtual const FXQBrowserItem* currentItem() = 0;
    };

    explicit FXQBrowser(FXApp* app);
    ~FXQBrowser() override;

    virtual iterator* createIterator(const FXQBrowserItem* parent);
    virtual FXbool isItemSelected(const FXQBrowserItem* item);
    virtual FXbool isItemEnabled(const FXQBrowserItem* item);
    virtual FXbool isItemMarked(const FXQBrowserItem* item);
    virtual void notifyChanged(FXuint bits);
    virtual FXbool activateItem(const FXQBrowserItem* item, FXuint state, FXbool notify);
    virtual FXbool toggleItemMark(const FXQBrowserItem* item, FXuint state, FXbool notify);
    virtual FXWString getItemText(const FXQBrowserItem* item);
    virtual FXbool fillContextMenu(FXMenuPane* pane, const FXQBrowserItem* item);

    void setTarget(FXObject* t, FXSelector msg) {
        target = t;
        message = msg;
    }
    FXObject* getTarget() const { return target; }
    FXSelector getMessage() const { return message; }
    FXApp* getApp() const { return app; }
    void setSelectionMode(FXuint mode);
    FXuint getSelectionMode() const { return selectionMode; }
    const FXQBrowserItem* setCurrentItem(const FXQBrowserItem* item, FXbool notify);
    const FXQBrowserItem* getCurrentItem() const { return currentItem; }
    void setFolderItem(const FXQBrowserItem* item, FXbool notify);
    const FXQBrowserItem* getFolderItem() const { return folderItem; }
    const FXQBrowserItem* getTopItem() const { return topItem; }
    void enableItem(const FXQBrowserItem* item, FXbool enable, FXbool notify);
    void markItem(const FXQBrowserItem* item, FXbool mark, FXbool notify);
    const FXQBrowserItemSet& getSelection() const { return selection; }
    const FXQBrowserItemSet& getDisabled() const { return disabled; }
    const FXQBrowserItemSet& getMarked() const { return marked; }

    // Sends the bits to every browser of the process.
    static void notifyAllBrowsers(FXuint bits);
    static std::size_t numBrowsers();

    FXint onSelected(FXObject*, FXSelector, void*);
    FXint onDeselected(FXObject*, FXSelector, void*);
    FXint onCmdSelectItem(FXObject*, FXSelector, void*);
    FXint onDeselectItem(FXObject*, FXSelector, void*);
    FXint onQueryItemHelp(FXObject*, FXSelector, void*);

protected:
    FXQBrowser();
    // Keeps a copy of the item as top item (subclasses set it).
    void setTopItem(const FXQBrowserItem* item);

    FXApp* app = nullptr;
    FXQBrowserItem* topItem = nullptr;
    FXQBrowserItem* folderItem = nullptr;
    FXQBrowserItem* currentItem = nullptr;
    FXObject* target = nullptr;
    FXSelector message = 0;
    FXuint selectionMode = BROWSER_SINGLESELECT;
    FXQBrowserItemSet selection{this};
    FXQBrowserItemSet disabled{this};
    FXQBrowserItemSet marked{this};

private:
    bool registered = false;
};
