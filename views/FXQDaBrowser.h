#pragma once
// The browser over the partition model: the model's current computer is the
// top item, its disks are the computer's children and the regions of each
// disk the disk's children. Besides the browser model it names items, gives
// their status texts, icons and colours, disables or hides items by kind,
// refreshes the views after the model changed, runs undo and redo of the
// model's history with the current item kept in place, and enables the
// commands that suit the current item.
#include "views/FXQBrowser.h"
#include "views/DaOperationRecord.h"
#include "views/FXQDaBrowserItem.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

class FXIcon;
class FXWindow;

class FXQDaBrowser : public FXQBrowser {
    FXDECLARE(FXQDaBrowser)

public:
    // Commands whose enabled state follows the current item (10009 to 10030
    // only answer their update), and the history's commands.
    enum {
        ID_FIRST_COMMAND = 10009,
        ID_UNDO = 10031,
        ID_UNDO_STEPS = 10032,
        ID_REDO = 10033,
        ID_REDO_STEPS = 10034,
        ID_UNDO_ALL = 10035,
        ID_REDO_ALL = 10036,
        ID_HISTORY = 10037,
        ID_REFRESH = 10038,
    };
    // Indices of the item colours.
    enum { COLOR_PRIMARY = 0, COLOR_LOGICAL = 1, COLOR_UNALLOCATED = 2, COLOR_UNSUPPORTED = 3, COLOR_COUNT = 4 };
    // Icon sizes and the table's extent: index = 3 x row + size.
    enum { ICON_SMALL = 0, ICON_MEDIUM = 1, ICON_LARGE = 2, ICON_COUNT = 27 };
    // Change bits of the disk browser's notices.
    enum : FXuint { CHANGED_RELOAD = 0x400 };

    // The model's current computer becomes the top item; the target hears
    // of changes with the message given.
    FXQDaBrowser(FXApp* app, FXObject* target, FXSelector message);
    ~FXQDaBrowser() override;

    iterator* createIterator(const FXQBrowserItem* parent) override;
    FXbool isItemEnabled(const FXQBrowserItem* item) override;
    // Drops the operation record; bit 0x400 makes the current item reload.
    void notifyChanged(FXuint bits) override;
    // The status text of an item.
    FXWString getItemText(const FXQBrowserItem* item) override;

    virtual FXbool isItemHidden(const FXQBrowserItem* item);
    // Size ICON_SMALL (16 pixels), ICON_MEDIUM (32) or ICON_LARGE (48).
    virtual FXIcon* getItemIcon(const FXQBrowserItem* item, FXint size);
    virtual FXIcon* getItemOpenIcon(const FXQBrowserItem* item, FXint size);
    virtual FXWString getItemName(const FXQBrowserItem* item);
    virtual FXColor getItemColor(const FXQBrowserItem* item);
    // The window that owns the application's message boxes.
    virtual FXWindow* getOwnerWindow();

    // A new item for the model's current object, whose handles these must
    // be; null without a computer.
    static FXQDaBrowserItem* itemFor(FXuint computer, FXuint disk, FXuint holder);
    static FXQDaBrowserItem* itemForCurrentObject();
    // Activates the item of the model's current object without notices.
    void selectCurrentObject();

    // Kind DA_HOLDER stands for every region kind (4 to 8). With notify the
    // views hear CHANGED_ENABLED.
    void enableItemKind(FXint kind, FXbool enable, FXbool notify);
    void showItemKind(FXint kind, FXbool show, FXbool notify);
    // Enabling also re-enables the items disabled one by one.
    void enableAllKinds(FXbool enable, FXbool notify);
    void showAllKinds(FXbool show, FXbool notify);
    FXbool isKindDisabled(FXint kind) const { return disabledKinds.count(kind) != 0; }
    FXbool isKindHidden(FXint kind) const { return hiddenKinds.count(kind) != 0; }

    // Shaped as handlers: mark (unmark) the item without per-item notices,
    // then the views hear CHANGED_MARKS. Both answer 1.
    FXint markItemHandler(FXObject* sender, FXSelector message, void* item);
    FXint unmarkItemHandler(FXObject* sender, FXSelector message, void* item);

    // The position of a file-system kind in the order in which a new
    // partition's file system is chosen; 0 when it is not there.
    FXint indexOfKind(FXint fileSystem) const;

    // The class-wide colours (0xAABBGGRR) and icons.
    static FXColor getColor(FXint index);
    // A changed colour is stored and every browser of the process hears
    // CHANGED_COLORS; the same colour again sends nothing.
    static void setItemColor(FXint index, FXColor color);
    // Null for an index outside the table; made on first request.
    FXIcon* iconFor(FXint index);
    // Live disk browsers.
    static std::size_t liveBrowsers();

    // Operations that change the model. A begin selects the object, locks
    // it where the change needs that, opens the model's context where the
    // change has one and records the object; the caller may then adjust
    // the context; the apply queues the change as one undo step and
    // refreshes every view. Begins answer whether the object could be
    // prepared. Applies answer the first error the model reported for
    // their commands, 0 when none, and -1 without a record (after any
    // change notice of the browser), in which case they send nothing.
    void recordOperationObject();
    FXbool isOperationObjectChanged();
    FXbool lockHolder(FXuint id);
    void checkInBackground();
    static void checkCurrent();
    // Proposes a partition on the current free area: the model's kind
    // first, then the others in fileSystemOrder, then a primary partition.
    FXbool prepareCreate();
    FXint applyCreate();
    FXbool beginFormat(FXuint id);
    FXint applyFormat();
    FXbool beginDelete(FXuint id);
    FXint applyDelete();
    FXbool beginLabel(FXuint id);
    FXint applyLabel();
    FXbool beginLetter(FXuint id);
    FXint applyLetter();
    FXbool beginSetType(FXuint id);
    FXint applySetType();
    FXbool beginSetActive(FXuint id);
    FXint applySetActive();
    FXbool beginHide(FXuint id);
    FXint applyHide();
    FXbool beginUnhide(FXuint id);
    FXint applyUnhide();
    FXbool beginBlockSize(FXuint id);
    FXint applyBlockSize();
    // Resize, copy and move check the file system on a worker thread first.
    FXbool beginResize(FXuint id);
    FXint applyResize();
    FXbool beginCopy(FXuint id);
    FXbool beginMove(FXuint id);
    // Copies, or moves when move is set, to the context's disk and range.
    FXint applyCopy(FXbool move = FALSE);
    FXint applyMove();
    FXbool beginConvert(FXuint id);
    FXint applyConvert();
    FXbool beginRootEntries(FXuint id);
    FXint applyRootEntries();
    FXbool beginInodeSize(FXuint id);
    FXint applyInodeSize();
    // The free area of the disk that holds the sector. The wipe and the
    // clearing use the user operation whose id `user_property` holds.
    FXbool beginWipeArea(FXuint disk, FXuint sector);
    FXint applyWipeArea();
    // Answers false, taking no record, when the disk cannot be locked.
    FXbool beginClearDisk(FXuint disk);
    FXint applyClearDisk();
    const DaOperationRecord* getOperationRecord() const { return operationRecord; }

    FXint onChanged(FXObject*, FXSelector, void*);
    FXint onUpdCommand(FXObject*, FXSelector, void*);
    FXint onCmdCommand(FXObject*, FXSelector, void*);
    FXint onUpdHistory(FXObject*, FXSelector, void*);
    FXint onCmdHistory(FXObject*, FXSelector, void*);
    FXint onCmdRefresh(FXObject*, FXSelector, void*);

    // An embedded PNG picture of an icon: a strip of three square frames,
    // or one frame for the computer's 32 and 48 pixel pictures.
    struct IconPicture {
        const unsigned char* data;
        FXuint size;
    };
    static const IconPicture iconPictures[ICON_COUNT];

protected:
    FXQDaBrowser();

private:
    void updateKindSet(std::set<FXint>& set, FXint kind, FXbool remove, FXbool notify);
    // Whether the current item allows the command.
    FXbool commandEnabled(FXint id) const;
    void undoRedo(FXint id, FXuint steps);
    static void readColors(FXApp* app);
    static void releaseIcons();

    std::set<FXint> disabledKinds;
    std::set<FXint> hiddenKinds;
    std::vector<FXint> fileSystemOrder;
    class Step;
    // How applyStep runs: STEP_NO_FIRST_FLUSH, STEP_NO_SELECT (the commands
    // select the object) and STEP_RESELECT.
    enum : FXuint { STEP_NO_FIRST_FLUSH = 1, STEP_NO_SELECT = 2, STEP_RESELECT = 4 };
    // Sends nothing and answers readError when reading the context failed.
    FXint applyStep(FXint readError, std::uint32_t text, FXuint how, const std::function<void(Step&)>& commands,
                    const std::function<void(Step&)>& after = nullptr);
    FXbool acceptsKind(FXuint kind);
    FXbool beginChecked(FXuint id);
    void fileSystemGuard();

    // The object an operation was begun on, until the next notifyChanged.
    DaOperationRecord* operationRecord = nullptr;
    bool counted = false;
};
