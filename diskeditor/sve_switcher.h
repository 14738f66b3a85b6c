#pragma once
// The frame of an editor window that shows one view of the edited disk
// area at a time and owns what its views share: the cursor and selection
// record, the search pattern with the current encoding and its converter,
// the history of places and the file copy parameters. It chooses the view
// for the cursor's sector, keeps the window's sector, offset and view
// texts, and keeps the last place, view and encoding in its settings
// section.
#include <cstdint>

#include <unicode/ucnv.h>

#include "diskeditor/file_copy_params.h"
#include "diskeditor/sve_list.h"
#include "diskeditor/sve_pattern.h"
#include "diskeditor/sve_position.h"
#include "diskeditor/sve_view_host.h"
#include "toolkit/FXWString.h"
#include "toolkit/fox/FXVerticalFrame.h"

class FXComboBox;
class FXFont;
class FXLabel;
class FXStatusline;
class sve_control;
class sve_editor;

// What the switcher asks of the window that holds it.
class sve_switcher_owner {
public:
    virtual ~sve_switcher_owner() = default;
    // Whether the window always opens in the hex view, whatever was saved.
    virtual bool startsInHexView() const = 0;
};

// The views in View menu order, with their settings values and titles.
constexpr int32_t sve_view_count = 7;
extern const char16_t* const sve_view_names[sve_view_count];
extern const uint32_t sve_view_titles[sve_view_count];

class sve_switcher : public FXVerticalFrame, public sve_view_host {
    FXDECLARE(sve_switcher)
protected:
    sve_switcher() {}

public:
    // Commands of the editor window's menus and tool bars; they follow
    // the toolkit's own identifiers.
    enum : FXSelector {
        ID_UNDO = 56,
        ID_DISCARD,
        ID_MARK,
        ID_COPY,
        ID_PASTE,
        ID_FILL,
        ID_SAVE_TO_FILE,
        ID_LOAD_FROM_FILE,
        ID_FIX_ENTRY,
        ID_OPEN,
        ID_WRITE_SECTOR,
        ID_CLOSE_ALL,
        ID_VIEW_HEX,
        ID_VIEW_PARTTABLE,
        ID_VIEW_FAT16BOOT,
        ID_VIEW_FAT32BOOT,
        ID_VIEW_FS32INFO,
        ID_VIEW_NTFSBOOT,
        ID_VIEW_FATDIR,
        ID_SEARCH,
        ID_FIND_NEXT,
        ID_GOTO,
        ID_BACK,
        ID_LOGO,
        ID_HELP,
        ID_ABOUT,
        ID_ENCODING,
        ID_FOLLOW_ENTRY,
        ID_FOLLOW_LINK = ID_FOLLOW_ENTRY + 4,
        ID_FOLLOW_AT_CURSOR,
        ID_DISK_PROPERTIES,
    };

    // The first switcher makes the editor's fixed font and drag types, the
    // last one releases the font.
    sve_switcher(sve_editor& editor, int32_t initial_view, FXComposite* parent, uint32_t disk_number,
                 uint32_t first_sector, uint32_t sector_count, uint32_t cursor_sector, uint32_t cursor_offset,
                 sve_switcher_owner* owner);
    ~sve_switcher() override;

    void saveState() override;
    FXint restoreState() override;

    // Shows the view of that index, or the detected one for -1. The view
    // shown already is kept, reset and refreshed.
    void setView(int32_t index);
    // Replaces the view shown by `made` (a view made on this switcher), or
    // by the view of that index when null.
    void showView(int32_t index, sve_control* made);
    int32_t detect_sector_view();
    void pushHistory();
    // Whether the window may close: false when the user keeps the changes
    // of the cursor's sector.
    bool prepareClose();
    bool isJumpTarget(uint32_t sector) const;
    void goToSector(uint32_t sector);
    void focusView();
    // Whether the clipboard offers that type to the focus window.
    bool clipboardOffers(FXuint type);

    void updateSectorLabel();
    void updateOffsetLabel();
    void updateViewLabel();
    void ensureCursorVisible();
    int32_t viewScrollbarWidth();
    FXWindow* viewWindow();

    // Chooses the encoding whose display name is the data (UTF-16 text,
    // null for empty).
    FXint onEncoding(FXObject*, FXSelector, void*);

    // Update rules: each enables or checks its sender and answers handled.
    FXint onUpdUndo(FXObject*, FXSelector, void*);
    FXint onUpdView(FXObject*, FXSelector, void*);
    FXint onUpdReadable(FXObject*, FXSelector, void*);
    FXint onUpdMark(FXObject*, FXSelector, void*);
    FXint onUpdBack(FXObject*, FXSelector, void*);
    FXint onUpdCopy(FXObject*, FXSelector, void*);
    FXint onUpdPaste(FXObject*, FXSelector, void*);
    FXint onUpdFill(FXObject*, FXSelector, void*);
    FXint onUpdFixEntry(FXObject*, FXSelector, void*);
    FXint onUpdFindNext(FXObject*, FXSelector, void*);
    FXint onUpdFollowEntry(FXObject*, FXSelector, void*);
    FXint onUpdFollowLink(FXObject*, FXSelector, void*);
    FXint onCmdUndo(FXObject*, FXSelector, void*);
    FXint onCmdDiscard(FXObject*, FXSelector, void*);
    FXint onCmdWriteSector(FXObject*, FXSelector, void*);
    FXint onCmdView(FXObject*, FXSelector, void*);
    FXint onCmdMark(FXObject*, FXSelector, void*);
    FXint onCmdGoto(FXObject*, FXSelector, void*);
    FXint onCmdBack(FXObject*, FXSelector, void*);
    FXint onCmdHelp(FXObject*, FXSelector, void*);
    FXint onCmdIgnore(FXObject*, FXSelector, void*);
    FXint onCmdCopy(FXObject*, FXSelector, void*);
    FXint onCmdPaste(FXObject*, FXSelector, void*);
    FXint onCmdFill(FXObject*, FXSelector, void*);
    FXint onCmdSaveToFile(FXObject*, FXSelector, void*);
    FXint onCmdLoadFromFile(FXObject*, FXSelector, void*);
    FXint onCmdFixEntry(FXObject*, FXSelector, void*);
    FXint onCmdSearch(FXObject*, FXSelector, void*);
    // From the menu or tool bar the search starts one byte after the
    // cursor; after the search dialog at the cursor itself.
    FXint onCmdFindNext(FXObject*, FXSelector, void*);
    void findNext(bool from_next);
    FXint onCmdFollowEntry(FXObject*, FXSelector, void*);
    FXint onCmdFollowLink(FXObject*, FXSelector, void*);
    FXint onCmdFollowAtCursor(FXObject*, FXSelector, void*);
    FXint onCmdOpen(FXObject*, FXSelector, void*);
    FXint onCmdCloseAll(FXObject*, FXSelector, void*);
    FXint onCmdAbout(FXObject*, FXSelector, void*);
    FXint onCmdDiskProperties(FXObject*, FXSelector, void*);
    FXint onSelectionLost(FXObject*, FXSelector, void*);

    // Link n (0-3: the table entries, 4: the sector named at byte 426) of
    // the cursor's sector read as a partition table, with the entry's type;
    // false when the sector cannot be read as one.
    bool tableLink(int32_t n, uint32_t& target, uint8_t& type);
    // Question n over the view's window (or the owner given): whether the
    // answer was Yes.
    bool question(uint32_t message, FXWindow* owner = nullptr);
    // Enables or disables the sender of an update; handled.
    static FXint enableSender(FXObject* sender, bool on);
    // Notice n over the view's window.
    void notice(uint32_t message);
    // The last sector the view may reach.
    uint32_t lastSector() const;

    // Whether the sector under the cursor can be read.
    bool readable();
    // Whether this window may change the disk.
    bool editable() const;

    // sve_view_host
    sve_editor& editor() override { return *editor_; }
    stddisk* editedDisk() override { return disk; }
    uint32_t firstSector() override { return first_sector; }
    uint32_t sectorCount() override { return sector_count; }
    sve_position* sharedCursor() override { return &cursor; }
    int32_t currentViewIndex() override { return viewIndex; }
    void showOffsetStatus() override { updateOffsetLabel(); }
    void showSectorStatus() override { updateSectorLabel(); }
    void acquireSelection() override;
    void releaseSelection() override;
    bool selectionHeld() override;
    void releaseHeldSelection() override;

    FXStatusline* statusLine = nullptr;
    FXLabel* offsetLabel = nullptr;
    FXLabel* viewLabel = nullptr;
    FXComboBox* encodingBox = nullptr;
    uint32_t diskNumber = 0;
    stddisk* disk = nullptr;
    uint32_t first_sector = 0;
    uint32_t sector_count = 0;
    sve_position cursor;
    sve_pattern search;
    UConverter* converter = nullptr;
    sve_control* view = nullptr;
    int32_t viewIndex = -1;
    sve_list history{true};
    file_copy_params fileParams;
    bool followExtended = false;

    // Number of live switchers.
    static int32_t instances();

private:
    sve_editor* editor_ = nullptr;
    bool startsInHex = false;
    void createShared();
    void releaseShared();
    sve_control* makeView(int32_t index);
};
