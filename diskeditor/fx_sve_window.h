#pragma once
// The sector editor's top window: a menu bar and two tool bars that float
// or dock, a status bar with the sector, offset and view texts, and one
// view switcher that carries out the commands. What may change the disk is
// decided once, when the window is built: without the edit condition the
// editing entries and buttons are not made and the title says read-only.
#include <cstdint>

#include "diskeditor/sve_switcher.h"
#include "toolkit/FXTopWindow.h"

class FXMenuPane;
class FXStatusbar;
class FXToolbar;
class FXToolbarShell;

class fx_sve_window : public FXTopWindow, public sve_switcher_owner {
    FXDECLARE(fx_sve_window)
protected:
    fx_sve_window() {}

public:
    enum : FXSelector {
        ID_CLOSE_WINDOW = 59,
        ID_TOOLBAR1,
        ID_TOOLBAR2,
        ID_STATUSBAR,
    };

    // An area of count sectors from first on the disk of that number,
    // opened with the cursor at sector:offset. The count is clipped to the
    // disk's end and to what the editor's 32-bit places can address. The
    // window belongs to the running editor: hosts make it through the
    // toolkit's window signatures (the wiper's viewer derives its own), so
    // it takes the editor there and hands it to everything it builds.
    fx_sve_window(FXApp* app, int32_t disk_number, uint32_t first, uint64_t count, uint32_t sector, uint32_t offset,
                  FXuint options = DECOR_ALL, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);
    fx_sve_window(FXWindow* owner, int32_t disk_number, uint32_t first, uint64_t count, uint32_t sector,
                  uint32_t offset, FXuint options = DECOR_ALL, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);
    ~fx_sve_window() override;

    void create() override;
    void destroy() override;
    void layout() override;
    // Creates, shows and runs the window modally; the modal loop's result
    // (1 when the last editor window closed). 0 without building anything
    // when the disk is unknown or the area starts past its end.
    virtual FXuint execute(FXuint placement = PLACEMENT_SCREEN);
    bool startsInHexView() const override { return false; }

    // Whether the area names a disk and sectors that exist.
    bool opensArea() const;
    bool editCondition() const { return editing; }
    // A window reopened with its saved geometry keeps it rather than
    // taking the width of its lines.
    void setRestoredGeometry(bool restored) { restoredGeometry = restored; }
    bool hasRestoredGeometry() const { return restoredGeometry; }
    sve_switcher* getSwitcher() const { return switcher; }
    FXMenuPane* getEditMenu() const { return editMenu; }
    FXMenuPane* getViewMenu() const { return viewMenu; }
    FXMenuPane* getSearchMenu() const { return searchMenu; }
    FXToolbar* getToolBar1() const { return toolBar1; }
    FXToolbar* getToolBar2() const { return toolBar2; }
    FXStatusbar* getStatusBar() const { return statusBar; }

    FXint onClose(FXObject*, FXSelector, void*);
    FXint onConfigure(FXObject*, FXSelector, void*);
    FXint onUpdToolBar(FXObject*, FXSelector, void*);
    FXint onCmdToolBar(FXObject*, FXSelector, void*);

    // Open editor windows of the process.
    static int32_t openWindows();

private:
    void build();
    void buildMenus();
    void buildToolBars();
    void fillEncodings();
    void setTitleText();
    FXWindow* barOf(FXSelector id) const;

    sve_editor* editor_ = nullptr;
    FXIcon* windowIcon = nullptr;
    int32_t diskNumber = 0;
    uint32_t firstSector = 0;
    uint32_t sectorCount = 0;
    uint32_t sector = 0;
    uint32_t offset = 0;
    bool known = false;
    bool editing = false;
    bool built = false;
    bool givenHeight = false;
    bool restoredGeometry = false;
    sve_switcher* switcher = nullptr;
    FXMenuPane* fileMenu = nullptr;
    FXMenuPane* editMenu = nullptr;
    FXMenuPane* viewMenu = nullptr;
    FXMenuPane* searchMenu = nullptr;
    FXMenuPane* helpMenu = nullptr;
    FXToolbarShell* menuBarShell = nullptr;
    FXToolbarShell* toolBar1Shell = nullptr;
    FXToolbar* toolBar1 = nullptr;
    FXToolbarShell* toolBar2Shell = nullptr;
    FXToolbar* toolBar2 = nullptr;
    FXStatusbar* statusBar = nullptr;
    int32_t laidOut = 0;
};
