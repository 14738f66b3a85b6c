#pragma once
// The open dialog of an editor that runs as a program of its own: the
// machine's disks as a disk map on which a disk, a partition or a free area
// is chosen and opened in a new editor window. While it is shown it counts
// as an open dialog, so that closing the last editor window does not end
// the editor. With it come the making of an editor window for an area and
// the reopening of the place the last closed window saved.
#include <cstdint>

#include "toolkit/FXDialogBox.h"

class FXButton;
class FXIcon;
class FXQDaBrowser;
class FXQDaGraphView;
class fx_sve_window;
class sve_editor;

class sve_open_dlg : public FXDialogBox {
    FXDECLARE(sve_open_dlg)
protected:
    sve_open_dlg() {}

public:
    enum : FXuint {
        ID_DISK_MAP = 61,
        ID_SELECTION = 62,
        ID_HELP = 63,
    };

    // A dialog of the editor's application, or one over an owner window.
    explicit sve_open_dlg(sve_editor& editor);
    sve_open_dlg(FXWindow* owner, sve_editor& editor);
    ~sve_open_dlg() override;

    void create() override;
    FXint getDefaultHeight(FXint width = 0) override;
    void hide() override;

    FXQDaBrowser* getBrowser() const { return browser; }
    FXQDaGraphView* getDiskMap() const { return diskMap; }
    FXButton* getOkButton() const { return okButton; }
    // The area the last chosen disk, partition or free area set; whether
    // one was chosen at all.
    uint32_t chosenDisk() const { return diskNumber; }
    uint32_t chosenFirst() const { return firstSector; }
    uint64_t chosenCount() const { return sectorCount; }
    bool hasChoice() const { return chosen; }

    FXint onClose(FXObject*, FXSelector, void*);
    FXint onCmdHelp(FXObject*, FXSelector, void*);
    FXint onCmdOpen(FXObject*, FXSelector, void*);
    FXint onSelectionChanged(FXObject*, FXSelector, void*);

private:
    void build();

    sve_editor* editor = nullptr;
    uint32_t diskNumber = 0;
    uint32_t firstSector = 0;
    // A whole disk of 2^32 sectors counts one more than 32 bits hold.
    uint64_t sectorCount = 0;
    bool chosen = false;
    bool counted = false;
    FXIcon* miniIcon = nullptr;
    FXQDaBrowser* browser = nullptr;
    FXButton* okButton = nullptr;
    FXQDaGraphView* diskMap = nullptr;
};

// Makes, creates and shows a new open dialog centred on the screen.
sve_open_dlg* sve_show_open_dialog(sve_editor& editor);

// A new editor window of the application on count sectors from first of
// the disk of that number, the cursor at sector:offset; not yet created.
// Its geometry is kept under the settings key "MAIN".
fx_sve_window* sve_open_editor_window(sve_editor& editor, uint32_t disk_number, uint32_t first,
                                      uint64_t count, uint32_t sector, uint32_t offset);

// Opens a window on the place the settings section "SWITCHER" holds, with
// the window's saved geometry; false (and nothing opened) when a value is
// missing or the place does not fit the disk at the saved position.
bool sve_reopen_last(sve_editor& editor);
