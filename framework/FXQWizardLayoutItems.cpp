/*
 * Turns the settings of each layout item into the window that will hold its controls. Constructors
 * only store hints, pads and spacings; createContainer reads them when it builds the window, so
 * changes made before that call take effect and later ones wait for the next build. Two kinds also
 * need afterControls, which must run once the children exist, because it works from their number
 * or their heights. The items packer is the odd one: it has neither value nor title, and its kind
 * decides which window it makes.
 */
#include "framework/FXQWizardLayoutItems.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXSwitcher.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXMatrix.h"
#include "toolkit/fox/FXScrollWindow.h"
#include "toolkit/fox/FXVerticalFrame.h"

#include <algorithm>
#include <climits>

namespace {
constexpr FXuint kHorizontalHints = 0x8C29;
constexpr FXuint kColumnHints = 0xC2B;
constexpr FXuint kScrollHints = 0x18C2B;
constexpr FXuint kScrollFrameOptions = 0x3C03;
constexpr FXuint kMatrixHints = 0x20C29;
constexpr FXuint kChooseHints = 0x401;
constexpr FXuint kFill = 0xC00;  // fill-x and fill-y
}  // namespace

FXQWizardHorizontalItem::FXQWizardHorizontalItem(FXQWizardBaseItem* previous, void* val, const FXWString& text)
    : FXQWizardBaseItem(previous, val, text) {
    // Replaces the base class's 0 with a default that setLayoutHints can still change before the
    // container is made.
    layoutHints = kHorizontalHints;
}

FXWindow* FXQWizardHorizontalItem::createContainer(FXComposite* parent) {
    return new FXHorizontalFrame(parent, layoutHints, 0, 0, 0, 0, padLeft, padRight, padTop, padBottom, hSpacing,
                                 vSpacing);
}

FXQWizardVerticalItem::FXQWizardVerticalItem(FXQWizardBaseItem* previous, void* val, const FXWString& text)
    : FXQWizardBaseItem(previous, val, text) {
    layoutHints = kColumnHints;
}

FXWindow* FXQWizardVerticalItem::createContainer(FXComposite* parent) {
    return new FXVerticalFrame(parent, layoutHints, 0, 0, 0, 0, padLeft, padRight, padTop, padBottom, hSpacing,
                               vSpacing);
}

FXQWizardSwitcher::FXQWizardSwitcher(FXQWizardBaseItem* previous, void* val, const FXWString& text)
    : FXQWizardBaseItem(previous, val, text) {
    layoutHints = kColumnHints;
}

FXWindow* FXQWizardSwitcher::createContainer(FXComposite* parent) {
    // The spacings aren't passed on, as a switcher shows one child at a time and has no gaps to
    // fill.
    return new FXSwitcher(parent, layoutHints, 0, 0, 0, 0, padLeft, padRight, padTop, padBottom);
}

FXQWizardScrollItem::FXQWizardScrollItem(FXQWizardBaseItem* previous, void* val, const FXWString& text)
    : FXQWizardBaseItem(previous, val, text) {
    layoutHints = kScrollHints;
}

FXWindow* FXQWizardScrollItem::createContainer(FXComposite* parent) {
    // The pads and spacings go to this outer frame, while layoutHints go to the scroll window
    // inside it. Changing the hints therefore leaves the frame's own layout alone.
    FXVerticalFrame* frame = new FXVerticalFrame(parent, kScrollFrameOptions, 0, 0, 0, 0, padLeft, padRight, padTop,
                                                 padBottom, hSpacing, vSpacing);
    FXScrollWindow* scroller = new FXScrollWindow(frame, layoutHints);
    scroller->verticalScrollbar()->setLine(parent->getApp()->getNormalFont()->getFontHeight());
    // Returns the inner window, not the frame, so that the controls are made inside the part that
    // scrolls.
    return scroller;
}

FXQWizardMatrixItem::FXQWizardMatrixItem(FXQWizardBaseItem* previous, void* val, const FXWString& text, FXint n)
    : FXQWizardBaseItem(previous, val, text), columns(n) {
    layoutHints = kMatrixHints;
}

FXWindow* FXQWizardMatrixItem::createContainer(FXComposite* parent) {
    // FXMatrix takes its number as rows or as columns depending on its options, so hints that
    // replace kMatrixHints must still ask for columns.
    return new FXMatrix(parent, columns, layoutHints, 0, 0, 0, 0, padLeft, padRight, padTop, padBottom, hSpacing,
                        vSpacing);
}

FXQWizardChooseItem::FXQWizardChooseItem(FXQWizardBaseItem* previous, void* val, const FXWString& text)
    : FXQWizardBaseItem(previous, val, text) {
    layoutHints = kChooseHints;
    setPadding(30, 20, 10, 10);
    // Vertical comes first here, so this is 10 between choices and 4 across. The 10 lasts only
    // until afterControls works out the real gap.
    setSpacing(10, 4);
}

FXWindow* FXQWizardChooseItem::createContainer(FXComposite* parent) {
    return new FXVerticalFrame(parent, layoutHints, 0, 0, 0, 0, padLeft, padRight, padTop, padBottom, hSpacing,
                               vSpacing);
}

void FXQWizardChooseItem::afterControls(FXWindow* box) {
    // The more choices, the closer together, so that long lists still fit.
    FXPacker* packer = dynamic_cast<FXPacker*>(box);
    // Integer division: 2 choices give 45 / 3 = 15, 8 give 45 / 9 = 5, and from 45 choices on the
    // gap is 0. Adding 1 keeps an empty item from dividing by zero. Setting vSpacing to 0
    // beforehand turns the adjustment off.
    if (packer && vSpacing != 0) packer->setVSpacing(45 / (subitemCount() + 1));
}

FXQWizardItemsPacker::FXQWizardItemsPacker(FXQWizardBaseItem* previous, FXint kind, FXuint hints, FXint n, FXint px,
                                           FXint py, FXint pw, FXint ph, FXint pl, FXint pr, FXint pt, FXint pb,
                                           FXint hs, FXint vs)
    : FXQWizardBaseItem(previous, NULL, FXWString()),
      x(px),
      y(py),
      w(pw),
      h(ph),
      columns(n),
      packContainer(NULL),
      scrollWindow(NULL) {
    nestingKind = kind;
    layoutHints = hints;
    setPadding(pl, pr, pt, pb);
    // The constructor takes the horizontal spacing first, as the toolkit's frames do, but
    // setSpacing takes the vertical first, hence the swapped order.
    setSpacing(vs, hs);
}

FXWindow* FXQWizardItemsPacker::createContainer(FXComposite* parent) {
    switch (nestingKind) {
    case WIZARD_NEST_HORIZONTAL:
        packContainer = new FXHorizontalFrame(parent, layoutHints, x, y, w, h, padLeft, padRight, padTop, padBottom,
                                              hSpacing, vSpacing);
        break;
    case WIZARD_NEST_VERTICAL:
        packContainer = new FXVerticalFrame(parent, layoutHints, x, y, w, h, padLeft, padRight, padTop, padBottom,
                                            hSpacing, vSpacing);
        break;
    case WIZARD_NEST_MATRIX:
        packContainer = new FXMatrix(parent, columns, layoutHints, x, y, w, h, padLeft, padRight, padTop, padBottom,
                                     hSpacing, vSpacing);
        break;
    case WIZARD_NEST_SCROLL:
        // Position and size belong to the scroll window; the column inside gets zeros and fills
        // it, but carries the pads and spacings.
        scrollWindow = new FXScrollWindow(parent, layoutHints, x, y, w, h);
        packContainer = new FXVerticalFrame(scrollWindow, kFill, 0, 0, 0, 0, padLeft, padRight, padTop, padBottom,
                                            hSpacing, vSpacing);
        break;
    default: break;
    }
    // For a scroll packer this is the inner column, so nested items stack there. For
    // WIZARD_NEST_END no window is made, and the pointer is still the constructor's NULL.
    return packContainer;
}

void FXQWizardItemsPacker::afterControls(FXWindow*) {
    // Only the scroll kind sets scrollWindow, so the other kinds stop here.
    if (!scrollWindow || !packContainer) return;
    // The children are not laid out yet: their wanted heights are what
    // they will get in the column.
    FXint step = INT_MAX;
    // Children wanting 40, 22 and 30 give a step of 22, so one step never skips past a whole
    // child.
    for (FXWindow* c = packContainer->getFirst(); c; c = c->getNext()) step = std::min(step, c->getDefaultHeight());
    // INT_MAX is left over only when the column has no children; the scroll bar then keeps the
    // step it had.
    if (step != INT_MAX) scrollWindow->verticalScrollbar()->setLine(step);
}
