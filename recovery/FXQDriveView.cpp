/*
 * Draws a disk as a tile and turns clicks and the space key into a selected state that the target
 * may refuse. Data arrives in steps: setDisk stores a number and raises the change bits,
 * propagateChanges reads that disk from the model into icon and texts, measure derives positions
 * and width from them, and paint draws the stored results without asking the model. FLAG_RECALC
 * links the steps by telling layout and the width query that the measurements are out of date. The
 * pictures and the widest label are shared between tiles, and a count of tiles decides when the
 * pictures are made and released.
 */
#include "recovery/FXQDriveView.h"

#include <algorithm>
#include <cstdint>

#include "diskmodel/diskmodel.h"
#include "files/text/formatting.h"
#include "recovery/partition_icons.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXImage.h"
#include "toolkit/fxskin.h"

FXDEFMAP(FXQDriveView) FXQDriveViewMap[] = {
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXQDriveView::onLeftBtnPress),
    FXMAPFUNC(SEL_KEYPRESS, 0, FXQDriveView::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXWindow::onForwardEnabled),
    FXMAPFUNC(SEL_FOCUSIN, 0, FXQDriveView::onFocusIn),
    FXMAPFUNC(SEL_FOCUSOUT, 0, FXQDriveView::onFocusOut),
};

FXIMPLEMENT(FXQDriveView, FXFrame, FXQDriveViewMap, ARRAYNUMBER(FXQDriveViewMap))

namespace {

constexpr FXint KEY_SPACE = 0x20;
// FLAG_RECALC is set from the start, so the first layout or width query measures the tile.
constexpr FXuint TILE_FLAGS = FLAG_ENABLED | FLAG_RECALC | FLAG_DOUBLEBUFFERED | FLAG_CHANGEDRIVEN;

FXImage* tileImage(FXApp* app, FXint which, FXuint opts) {
    const FXQIconPicture& p = fxqDriveTilePictures[which];
    return app->createImage(p.data, p.size, opts);
}

FXIcon* tileIcon(FXApp* app, FXint which) {
    const FXQIconPicture& p = fxqDriveTilePictures[which];
    return app->createIcon(p.data, p.size, IMAGE_THREESTATE | IMAGE_ALPHA, 0);
}

// A non-zero id means the picture is realised already. Every tile passes the shared pictures
// through here, and only the first call has work to do.
void createOnce(FXImage* image) {
    if (image && !image->id()) image->create();
}

}  // namespace

FXint FXQDriveView::tileCount = 0;
FXint FXQDriveView::widestLabel = 0;
FXImage* FXQDriveView::skin = NULL;
FXImage* FXQDriveView::crossMark = NULL;
FXImage* FXQDriveView::tickMark = NULL;
FXIcon* FXQDriveView::localDiskIcon = NULL;
FXIcon* FXQDriveView::imageDiskIcon = NULL;

FXQDriveView::FXQDriveView() { flags |= TILE_FLAGS; }

FXQDriveView::FXQDriveView(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w,
                           FXint h)
    : FXFrame(p, opts, x, y, w, h, 2, 2, 2, 2) {
    target = tgt;
    message = sel;
    flags |= TILE_FLAGS;
    // Tells the destructor that this tile took part in the count. A tile from the default
    // constructor did not, and must not lower it.
    counted = TRUE;
    if (tileCount++ == 0) {
        FXApp* app = getApp();
        skin = tileImage(app, DRIVE_TILE_SKIN, IMAGE_NEAREST | IMAGE_OPAQUE);
        crossMark = tileImage(app, DRIVE_TILE_CROSS, IMAGE_ALPHA);
        tickMark = tileImage(app, DRIVE_TILE_TICK, IMAGE_ALPHA);
        localDiskIcon = tileIcon(app, DRIVE_TILE_LOCAL_DISK);
        imageDiskIcon = tileIcon(app, DRIVE_TILE_IMAGE_DISK);
    }
    // A starting value until propagateChanges has asked the model which kind of disk this is.
    icon = imageDiskIcon;
}

void FXQDriveView::create() {
    FXFrame::create();
    for (FXImage* image : {skin, crossMark, tickMark, static_cast<FXImage*>(localDiskIcon),
                           static_cast<FXImage*>(imageDiskIcon), static_cast<FXImage*>(icon)})
        createOnce(image);
}

// Giving the same number again does nothing: no message and no new reading. When the target is
// told, the disk field already holds the new number, but texts and icon still describe the former
// disk until the next update pass.
void FXQDriveView::setDisk(FXint number, FXbool notify) {
    if (number == disk) return;
    disk = number;
    if (notify && target) target->handle(this, FXSEL(SEL_SELECTED, message), reinterpret_cast<void*>(std::intptr_t(number)));
    changes = ~0u;
    flags |= FLAG_RECALC;
}

// Flipping the bit is right only because an unchanged state has returned already. Unlike toggle(),
// this does not tell the target, so an owner can set the state without hearing its own change
// back.
void FXQDriveView::setSelected(FXbool on) {
    if (on == isSelected()) return;
    flags ^= FLAG_SELECTED;
    update();
}

void FXQDriveView::setMarked(FXbool on) {
    if (on == isMarked()) return;
    flags ^= FLAG_MARKED;
    update();
}

void FXQDriveView::propagateChanges(FXuint) {
    model_set(api_push, api_stack_mark);
    model_set(api_push, api_cur_disk);
    model_set(api_push, api_sort_disk);
    model_set(api_cur_disk, std::uint64_t(std::uint32_t(disk)));
    // The number is read back from the model instead of reusing the field, so that both settings
    // name the same disk.
    model_set(api_sort_disk, model_get(api_cur_disk));
    const FXbool imageComputer = model_get(api_computer_archive) != 0;
    icon = imageComputer ? imageDiskIcon : localDiskIcon;
    // The kind of disk can change after the tile was created, so the icon may need realising here.
    // Before the tile has a window of its own, create() takes care of it.
    if (icon && id()) createOnce(icon);
    drive.fill();
    // A disk of an image computer shows no number, only its picture and capacity.
    numberText = imageComputer ? FXWString() : FXStringVal(drive.number);
    icu::UnicodeString out;
    format_size(out, double(drive.capacity()), drive.sizeUnit, -1);
    sizeText = FXWString(out);
    update();
    recalc();
    model_set(api_pop, api_stack_mark);
    flags |= FLAG_RECALC;
}

void FXQDriveView::measure() {
    // A tile not yet given a size measures again later.
    if (width > 1 && height > 1) flags &= ~FLAG_RECALC;
    leftMargin = 5;
    const FXFont* bold = getApp()->getBoldFont();
    const FXint fh = bold ? bold->getFontHeight() : 0;
    const FXint ih = icon ? icon->getHeight() : 0;
    const FXint row = std::max(ih, fh);
    // Centres the block made of the picture row, a gap of 3 and the capacity line. With height 60,
    // font height 14 and a picture of 32, the row is 32 and top is (60 - 49) / 2 = 5.
    top = (height - (fh + row + 3)) / 2;
    const FXint iconWidth = icon ? icon->getWidth() : 0;
    const FXint numberWidth = bold ? bold->getTextWidth(numberText) : 0;
    const FXint sizeWidth = bold ? bold->getTextWidth(sizeText) : 0;
    // The wider of the two lines decides. A picture of 32 with a number of 10 needs 45, a capacity
    // text of 50 is wider, so the label becomes 60 with the added 10.
    const FXint w = std::max(iconWidth + 3 + numberWidth, sizeWidth) + 10;
    // A changed width raises the flag again for one more pass. That pass finds the same width and,
    // once the tile has a real size, leaves the flag clear, so the measuring settles.
    if (w != labelWidth) {
        labelWidth = w;
        flags |= FLAG_RECALC;
    }
    // The shared width only grows here: a label of 90 measured after one of 120 leaves 120.
    widestLabel = std::max(widestLabel, labelWidth);
}

void FXQDriveView::layout() {
    if (flags & FLAG_RECALC) measure();
    FXWindow::layout();
    flags &= ~FLAG_DIRTY;
}

FXint FXQDriveView::getDefaultWidth() {
    // Measuring first lets this tile's own label count towards the shared width it answers.
    if (flags & FLAG_RECALC) measure();
    return widestLabel;
}

FXbool FXQDriveView::canFocus() const { return (options & DRIVEVIEW_SELECTABLE) != 0; }

FXint FXQDriveView::paint(FXDCWindow& dc, FXRectangle&) {
    FXint state = 0;
    if (!isEnabled())
        state = 2;
    else if (!checkStyle() && isSelected())
        state = 1;
    if (skin && skin->id()) {
        // The skin holds three faces of equal height, one above the other: normal, selected,
        // disabled. With a skin 90 high, the disabled face starts at 60. Being disabled takes
        // precedence over being selected.
        const FXint t = skin->getHeight() / 3;
        dc.setBackground(backColor);
        fxdrawskin(dc, FXRectangle(FXshort(0), FXshort(0), FXshort(width), FXshort(height)), skin,
                   FXRectangle(FXshort(0), FXshort(state * t), FXshort(skin->getWidth()), FXshort(t)), SKIN_ALL);
    } else {
        dc.setForeground(backColor);
        dc.fillRectangle(0, 0, width, height);
    }
    FXFont* bold = getApp()->getBoldFont();
    if (bold) dc.setTextFont(bold);
    const FXint fh = bold ? bold->getFontHeight() : 0;
    const FXint ih = icon ? icon->getHeight() : 0;
    const FXint row = std::max(ih, fh);
    if (icon && icon->id()) dc.drawIcon(icon, leftMargin, top + (row - ih) / 2);
    FXImage* mark = NULL;
    // In check style the mark shows the selected state and the marked flag is not looked at. If
    // both style bits are set, the cross wins.
    if (checkStyle()) {
        if (isSelected()) mark = (options & DRIVEVIEW_CROSSMARK) ? crossMark : tickMark;
    } else if (isMarked()) {
        mark = tickMark;
    }
    if (mark && mark->id()) dc.drawImage(mark, leftMargin, top + (row - mark->getHeight()) / 2);
    dc.setForeground(getApp()->getForeColor());
    dc.setBackground(backColor);
    if (bold) {
        const FXint x = leftMargin + (icon ? icon->getWidth() : 0) + 3;
        // Text is placed by its baseline, hence the added ascent. Number and picture are each
        // centred in the common row, so either may be the taller one.
        dc.drawText(x, top + (row - fh) / 2 + bold->getFontAscent(), numberText.getBuffer(),
                    FXuint(numberText.length()));
    }
    FXFont* normal = getApp()->getNormalFont();
    if (normal) {
        dc.setTextFont(normal);
        dc.drawText(leftMargin, top + row + 1 + normal->getFontAscent(), sizeText.getBuffer(),
                    FXuint(sizeText.length()));
    }
    if (hasFocus()) drawFocusRectangle(dc, 3, 3, width - 6, height - 6);
    return 1;
}

// The state flips before the target is asked, so a handler that calls isSelected() sees the new
// one. An answer of zero flips it back, and as no repaint was requested the refused state is not
// shown. Without a target the flip stands.
FXbool FXQDriveView::toggle() {
    flags ^= FLAG_SELECTED;
    if (target) {
        void* data = reinterpret_cast<void*>(std::intptr_t(isSelected() ? FXuint(FLAG_SELECTED) : 0u));
        if (!target->handle(this, FXSEL(SEL_CHANGED, message), data)) {
            flags ^= FLAG_SELECTED;
            return FALSE;
        }
    }
    update();
    return TRUE;
}

FXint FXQDriveView::onLeftBtnPress(FXObject*, FXSelector, void* ptr) {
    if (!(options & DRIVEVIEW_SELECTABLE) || !isEnabled()) return 0;
    const auto* ev = static_cast<const FXEvent*>(ptr);
    // In a double click the first press toggles and the second only reports SEL_DOUBLECLICKED, so
    // the pair flips the state once.
    if (ev->click_count == 1) {
        handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
        return toggle() ? 1 : 0;
    }
    if (target) target->handle(this, FXSEL(SEL_DOUBLECLICKED, message), NULL);
    return 1;
}

FXint FXQDriveView::onKeyPress(FXObject* sender, FXSelector sel, void* ptr) {
    const auto* ev = static_cast<const FXEvent*>(ptr);
    if ((options & DRIVEVIEW_SELECTABLE) && ev->code == KEY_SPACE) return toggle() ? 1 : 0;
    return FXWindow::onForwardEnabled(sender, sel, ptr);
}

// The repaint is for the focus rectangle, which paint draws only while the tile has the focus;
// onFocusOut asks for one for the same reason.
FXint FXQDriveView::onFocusIn(FXObject* sender, FXSelector sel, void* ptr) {
    update();
    return FXWindow::onFocusIn(sender, sel, ptr);
}

FXint FXQDriveView::onFocusOut(FXObject* sender, FXSelector sel, void* ptr) {
    update();
    return FXWindow::onFocusOut(sender, sel, ptr);
}

// The pictures belong to the application's cache; the last tile forgets
// them, so that a later application makes its own.
FXQDriveView::~FXQDriveView() {
    FXApp* app = getApp();
    if (counted && --tileCount == 0) {
        for (FXImage* image : {skin, crossMark, tickMark, static_cast<FXImage*>(localDiskIcon),
                               static_cast<FXImage*>(imageDiskIcon)})
            if (image) app->releaseImage(image);
        skin = crossMark = tickMark = NULL;
        localDiskIcon = imageDiskIcon = NULL;
    }
    // This pointer is an alias of one of the shared icons, so it is not released separately.
    icon = fxInvalidPointer<FXIcon>();
}
