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

// What the switcher asks of the window that holds it.
class sve_switcher_owner {
public:
    virtual ~sve_switcher_owner() = default;
    // Whether the window always opens in the hex view, whatever was saved.
    virtual bool startsInHexView() const = 0;
};

// The editor's fixed-pitch font and its cell metrics, made with the first
// switcher and released with the last.
extern FXFont* sve_fixed_font;
extern FXint sve_char_width;
extern FXint sve_line_height;
extern FXuint sve_drag_type;
extern FXuint sve_clip_types[2];

// The views in View menu order, with their settings values and titles.
constexpr int32_t sve_view_count = 7;
extern const char16_t* const sve_view_names[sve_view_count];
extern const uint32_t sve_view_titles[sve_view_count];

class sve_switcher : public FXVerticalFrame, public sve_view_host {
    FXDECLARE(sve_switcher)
protected:
    sve_switcher() {}

public:
    enum : FXSelector {
        ID_ENCODING = 82,
    };

    // What the file copy commands copy: a file, an offset in it and a
    // number of bytes.
    struct file_params {
        FXWString fileName;
        uint32_t fileOffset = 0;
        uint32_t byteCount = 0;
    };

    sve_switcher(int32_t initial_view, FXComposite* parent, uint32_t disk_number, uint32_t first_sector,
                 uint32_t sector_count, uint32_t cursor_sector, uint32_t cursor_offset,
                 sve_switcher_owner* owner);
    ~sve_switcher() override;

    void saveState() override;
    FXint restoreState() override;

    // Shows the view of that index, or the detected one for -1. The view
    // shown already is kept, reset and refreshed.
    void setView(int32_t index);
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

    // sve_view_host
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
    file_params fileParams;
    bool followExtended = false;

    // Number of live switchers.
    static int32_t instances();

private:
    bool startsInHex = false;
    void createShared();
    void releaseShared();
    sve_control* makeView(int32_t index);
};
