#pragma once
// The tile of one disk: a skinned face with the disk's picture, its number
// in the bold font beside the picture and its capacity below. The tile
// reads its disk from the model by itself whenever it hears of a change;
// its owner only gives it the disk number. Every tile answers the widest
// label any tile has measured as its default width, so that tiles stacked
// in a column line up. A selectable tile takes the focus and toggles its
// selected state on a click or the space key.
#include "recovery/FXQDriveList.h"
#include "toolkit/FXFrame.h"

class FXIcon;
class FXImage;

enum : FXuint {
    // The tile takes the focus; a click or the space key toggles it.
    DRIVEVIEW_SELECTABLE = 0x00800000,
    // Check style: the skin no longer shows the selected state; a selected
    // tile shows the cross over its picture.
    DRIVEVIEW_CROSSMARK = 0x01000000,
    // Check style with the tick (when DRIVEVIEW_CROSSMARK is not set).
    DRIVEVIEW_TICKMARK = 0x02000000,
};

class FXQDriveView : public FXFrame {
    FXDECLARE(FXQDriveView)
public:
    // Window flags that hold the tile's states.
    enum : FXuint {
        FLAG_SELECTED = 0x2000,
        FLAG_MARKED = 0x8000,
    };

    FXint disk = 0;  // as the model's current disk takes it; 0 until set
    FXQDriveItem drive;
    FXint leftMargin = 0;
    FXint top = 0;
    FXint labelWidth = 80;
    FXIcon* icon = NULL;  // not owned
    FXWString numberText;
    FXWString sizeText;

protected:
    FXQDriveView();

    static FXint tileCount;
    static FXint widestLabel;
    static FXImage* skin;
    static FXImage* crossMark;
    static FXImage* tickMark;
    static FXIcon* localDiskIcon;
    static FXIcon* imageDiskIcon;

public:
    FXQDriveView(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = 0, FXint x = 0, FXint y = 0,
                 FXint w = 0, FXint h = 0);

    // A new number is stored and read at the next update pass; with notify
    // the target hears (SEL_SELECTED, message) with the number as data.
    void setDisk(FXint number, FXbool notify = FALSE);
    void setSelected(FXbool on);
    void setMarked(FXbool on);
    FXbool isSelected() const { return (flags & FLAG_SELECTED) != 0; }
    FXbool isMarked() const { return (flags & FLAG_MARKED) != 0; }

    void create() override;
    void layout() override;
    FXint getDefaultWidth() override;
    FXbool canFocus() const override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    // Reads the disk from the model; the model's current and sort disks
    // come back.
    void propagateChanges(FXuint bits) override;
    // Measures the texts: margins, the top of the rows and the label width.
    void measure();

    FXint onLeftBtnPress(FXObject*, FXSelector, void*);
    FXint onKeyPress(FXObject*, FXSelector, void*);
    FXint onFocusIn(FXObject*, FXSelector, void*);
    FXint onFocusOut(FXObject*, FXSelector, void*);

    static FXint getWidestLabel() { return widestLabel; }
    // The shared picture of a disk in an image file, or of a disk of this
    // computer.
    static FXIcon* getDiskIcon(FXbool imageDisk) { return imageDisk ? imageDiskIcon : localDiskIcon; }
    ~FXQDriveView() override;

private:
    FXbool counted = FALSE;  // made by the full constructor: a user of the pictures
    FXbool checkStyle() const { return (options & (DRIVEVIEW_CROSSMARK | DRIVEVIEW_TICKMARK)) != 0; }
    // Toggles the selected state as the user asked; false when the target
    // refused it.
    FXbool toggle();
};
