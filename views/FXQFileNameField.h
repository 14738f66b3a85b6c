#pragma once
// The file-name box of a file-choosing page: the user types a name or a
// path relative to the browser's current directory, and after a pause the
// entry it names, existing or not, becomes the browser's current item. With
// completion, a popup lists the typed directory's entries that begin with
// the typed name, followed by matching history entries. When another view
// changes the current item, the box shows that item's path.
#include "toolkit/FXComboBox.h"
#include "views/FXQFileBrowser.h"

#include <memory>

struct FXChore;
struct FXTimer;

// Typing opens the completion list 200 ms after the last key and resolves
// the text 200 ms after the listing starts.
constexpr FXuint FILENAME_COMPLETE = 0x80000000;

class FXQFileNameField : public FXComboBox {
    FXDECLARE(FXQFileNameField)
public:
    // What the popup list holds.
    enum : FXuint { LIST_NOTHING = 0, LIST_COMPLETIONS = 1, LIST_HISTORY = 2 };
    enum : FXuint {
        ID_NOTIFY = FXQFileBrowser::ID_NOTIFY,
        ID_RESOLVE = 59,
        ID_LIST_TIMER = 60,
        ID_LIST_STEP = 61,
    };
    // Waits, in milliseconds.
    static constexpr FXint RESOLVE_DELAY = 500;
    static constexpr FXint COMPLETE_DELAY = 200;
    // Rows beyond this end a listing; the popup shows at most VISIBLE_ROWS.
    static constexpr FXint MAX_ROWS = 20;
    static constexpr FXint VISIBLE_ROWS = 10;

protected:
    FXQFileBrowser* browser;
    FXTimer* resolveTimer;
    FXTimer* listTimer;
    FXChore* listChore;
    FXChore* resolveChore;
    FXuint listState;
    // The typed text leads nowhere usable: no listing and no resolving
    // until the text changes.
    FXbool blocked;
    FXWString listPrefix;
    FXWString listName;
    std::unique_ptr<i_dir> listDirectory;
    std::unique_ptr<i_dir::iterator> listEntries;
    FXbool resolveAfterListing;
    FXbool attached;

    FXQFileNameField();
    // Adds history entries that begin with the prefix (all of them, once,
    // for an empty prefix).
    void listHistory(const FXWString& prefix);
    void clearRows();
    void showRows();
    void openPopup();
    void closePopup();
    void moveCursorToEnd();
    // Hands the item to the browser as the user's choice.
    void choose(FXQFileBrowserItem& item);
    void removeTimers();

public:
    FXQFileNameField(FXComposite* p, FXQFileBrowser* browser, FXuint opts = 0, FXint x = 0, FXint y = 0, FXint w = 0,
                     FXint h = 0, FXint pl = DEFAULT_SPACING / 2, FXint pr = DEFAULT_SPACING / 2,
                     FXint pt = DEFAULT_SPACING / 2, FXint pb = DEFAULT_SPACING / 2);
    ~FXQFileNameField() override;

    void create() override;
    void destroy() override;
    void propagateChanges(FXuint bits) override;
    // Starts listing the typed directory; answers whether it started.
    virtual FXbool startListing();
    void stopListing();

    FXQFileBrowser* getBrowser() const { return browser; }
    FXuint getListState() const { return listState; }
    FXbool isBlocked() const { return blocked; }
    FXbool isListing() const { return listEntries != nullptr; }

    FXint onTextChanged(FXObject*, FXSelector, void*);
    FXint onTextCommand(FXObject*, FXSelector, void*);
    FXint onFocusOut(FXObject*, FXSelector, void*);
    FXint onListTimer(FXObject*, FXSelector, void*);
    FXint onListChore(FXObject*, FXSelector, void*);
    FXint onResolve(FXObject*, FXSelector, void*);
    FXint onPopupClosed(FXObject*, FXSelector, void*);
};
