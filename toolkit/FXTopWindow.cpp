/*
 * Puts top-level windows on the application's own desktop by wrapping each in an MDI child that
 * serves as its frame. create() builds the frame and a placeholder inside it, and the top window
 * takes over the placeholder's graphics window as its own. From then on size, position, stacking
 * and state requests go out to the frame, while close, minimise, restore and focus events come
 * back from it as messages or calls. A state set or restored while the window is hidden waits in
 * pendingState until show() applies it. The rest packs the children, moves the focus among them
 * and saves the window's settings.
 */
#include "toolkit/FXTopWindow.h"

#include "toolkit/FXAccelTable.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXMDIClient.h"
#include "toolkit/FXMDIWindowButton.h"
#include "toolkit/FXPopup.h"
#include "toolkit/FXRegistry.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/fox/FXStream.h"

#include "graphics/windows/gr_window.h"
#include "toolkit/FXTrace.h"

#include <algorithm>
#include <cstdint>

namespace {
// Alt+Space and the Menu key open the window menu.
constexpr FXuint kAltSpace = 0x80020;
constexpr FXuint kMenuKey = 0xFF67;
// Only these bits of the top window's options go to its frame.
constexpr FXuint kFrameOptionMask = 0x1FE0800;
// These bits all lie within kFrameOptionMask too, so decorations given at construction and those
// set later both reach the frame.
constexpr FXuint kDecorationMask = 0xFE0000;
// Codes the frame sends to its top window with ID_OWNERSTATE.
constexpr FXint kOwnerStateHide = 0, kOwnerStateShow = 1, kOwnerStateRaise = 3, kOwnerStateSelect = 4,
                kOwnerStateDeselect = 5;

// The code travels as the pointer's own value, so a handler must convert it back and must not
// dereference it.
void* ownerState(FXint code) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(code)); }
}  // namespace

// ---------------------------------------------------------------- frame

FXDEFMAP(FXTopMDIChild) FXTopMDIChildMap[] = {
    FXMAPFUNC(SEL_CLOSE, 0, FXTopMDIChild::onClose),
    FXMAPFUNC(SEL_CLOSEALL, 0, FXTopMDIChild::onCloseAll),
    FXMAPFUNC(SEL_MINIMIZE, 0, FXTopMDIChild::onMinimize),
    FXMAPFUNC(SEL_RESTORE, 0, FXTopMDIChild::onRestore),
    FXMAPFUNC(SEL_SELECTED, 0, FXTopMDIChild::onSelected),
    FXMAPFUNC(SEL_DESELECTED, 0, FXTopMDIChild::onDeselected),
};

// The frame's parent is the desktop and its owner is the top window it wraps. It decides little
// itself: focus, closing, minimising and restoring are passed to the owner, and each such step is
// skipped when there is no owner.
FXIMPLEMENT(FXTopMDIChild, FXMDIChild, FXTopMDIChildMap, ARRAYNUMBER(FXTopMDIChildMap))

FXTopMDIChild::FXTopMDIChild(FXMDIClient* p, FXTopWindow* top, const FXWString& name, FXIcon* ic, FXPopup* pup,
                             FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXMDIChild(p, name, ic, pup, (opts | MDI_TOPWINDOW) & kFrameOptionMask, x, y, w, h) {
    owner = top;
    // The frame starts hidden; FXTopWindow::show() brings it up together with the window.
    flags &= ~FLAG_SHOWN;
}

FXTopWindow* FXTopMDIChild::topWindow() const { return static_cast<FXTopWindow*>(owner); }

void FXTopMDIChild::create() {
    // The frame is made before its top window has a graphics window.
    FXWindow* top = owner;
    owner = NULL;
    FXMDIChild::create();
    owner = top;
    // The shadow belongs to the outer frame. FXTopWindow::create() turns it off again for the
    // content's graphics window, which lies inside.
    if (GrWindow* gw = grWindow()) gw->setShadow(true);
    // The application's icon is only a default: FXTopWindow::create() sets the window's own icon
    // after this call and so replaces it.
    if (FXIcon* ic = getApp()->getMainIcon()) setWindowIcon(ic);
}

void FXTopMDIChild::setFocus() {
    if (owner) owner->setFocus();
}

void FXTopMDIChild::killFocus() {
    if (owner) owner->killFocus();
}

// Brings the frame to the front unless the only frames above it belong to windows owned by its top
// window, such as its dialogs; those keep their place in front. A frame that is already topmost
// has nothing above it, so the loop does not run and nothing is raised or reported.
void FXTopMDIChild::raise() {
    FXTopWindow* top = topWindow();
    GrWindow* gw = grWindow();
    if (!gw) return;
    // Frames above this one: are they all frames of windows this one owns?
    FXbool onlyOwned = TRUE;
    for (GrWindow* above = gw->previousSibling; above; above = above->previousSibling) {
        // The user field leads from a graphics window back to its toolkit window. A null or any
        // window other than a top window's frame fails the cast and counts as foreign, which
        // forces the raise.
        FXWindow* w = static_cast<FXWindow*>(above->user);
        FXTopMDIChild* f = dynamic_cast<FXTopMDIChild*>(w);
        FXWindow* ownerOfTop = f && f->owner ? f->owner->getOwner() : NULL;
        // The owner may be a control deep inside the top window, so its shell is compared and not
        // the owner itself.
        if (!f || !ownerOfTop || ownerOfTop->getShell() != top) {
            onlyOwned = FALSE;
            break;
        }
    }
    if (onlyOwned) return;
    FXWindow::raise();
    if (top) top->handle(this, FXSEL(SEL_COMMAND, ID_OWNERSTATE), ownerState(kOwnerStateRaise));
}

// The frame does not close itself. The top window gets SEL_CLOSE as if it had sent it, and its
// onClose() lets the target refuse before hiding the window.
FXint FXTopMDIChild::onClose(FXObject*, FXSelector, void*) {
    if (owner) owner->handle(owner, FXSEL(SEL_CLOSE, 0), NULL);
    return 0;
}

// Closing all documents never closes a top window's frame.
FXint FXTopMDIChild::onCloseAll(FXObject*, FXSelector, void*) { return 0; }

// Minimising is only reported to the top window, as the hide code; onRestore() is the counterpart
// with the show code.
FXint FXTopMDIChild::onMinimize(FXObject*, FXSelector, void*) {
    if (owner) owner->handle(this, FXSEL(SEL_COMMAND, ID_OWNERSTATE), ownerState(kOwnerStateHide));
    return 0;
}

FXint FXTopMDIChild::onRestore(FXObject*, FXSelector, void*) {
    if (owner) owner->handle(this, FXSEL(SEL_COMMAND, ID_OWNERSTATE), ownerState(kOwnerStateShow));
    return 0;
}

// The owner hears of the selection only while one of its menus is up. The base class handles it in
// either case.
FXint FXTopMDIChild::onSelected(FXObject* sender, FXSelector sel, void* ptr) {
    if (owner && (owner->getFlags() & FLAG_MENUUP))
        owner->handle(this, FXSEL(SEL_COMMAND, ID_OWNERSTATE), ownerState(kOwnerStateSelect));
    return FXMDIChild::onSelected(sender, sel, ptr);
}

// The data pointer is the window being activated and may be null. While a menu is up, a window
// that carries FLAG_KEEPOWNERACTIVE and is owned from within this top window, as a floating tool
// bar can be, stops the deselection here: neither the owner nor the base class sees it, so the
// frame stays selected.
FXint FXTopMDIChild::onDeselected(FXObject* sender, FXSelector sel, void* ptr) {
    if (owner && (owner->getFlags() & FLAG_MENUUP)) {
        FXWindow* activating = static_cast<FXWindow*>(ptr);
        if (activating && (activating->getFlags() & FLAG_KEEPOWNERACTIVE) && activating->getOwner() &&
            activating->getOwner()->getShell() == owner)
            return 0;
        owner->handle(this, FXSEL(SEL_COMMAND, ID_OWNERSTATE), ownerState(kOwnerStateDeselect));
    }
    return FXMDIChild::onDeselected(sender, sel, ptr);
}

// ---------------------------------------------------------------- placeholder

FXDEFMAP(FXDummyContentWindow) FXDummyContentWindowMap[] = {
    FXMAPFUNC(SEL_FOCUSIN, 0, FXDummyContentWindow::onFocusIn),
    FXMAPFUNC(SEL_FOCUSOUT, 0, FXDummyContentWindow::onFocusOut),
};

// The placeholder fills the frame's content area and supplies the graphics window that the top
// window adopts. It also relays focus changes on that window to the top window.
FXIMPLEMENT(FXDummyContentWindow, FXWindow, FXDummyContentWindowMap, ARRAYNUMBER(FXDummyContentWindowMap))

FXDummyContentWindow::FXDummyContentWindow(FXComposite* p, FXTopWindow* tw) : FXWindow(p, 0, 0, 0, 0, 0), top(tw) {
    flags |= FLAG_ENABLED | FLAG_DEFAULT;
}

// The graphics window is shared with the top window, which holds it as its xid, so the placeholder
// detaches from it instead of destroying it.
void FXDummyContentWindow::destroy() { detach(); }

FXint FXDummyContentWindow::onFocusIn(FXObject* sender, FXSelector sel, void* ptr) {
    FXWindow::onFocusIn(sender, sel, ptr);
    if (top) top->handle(top, FXSEL(SEL_FOCUSIN, 0), NULL);
    return 0;
}

// The order mirrors onFocusIn(): the top window hears of the loss before the placeholder handles
// it, just as it hears of a gain after.
FXint FXDummyContentWindow::onFocusOut(FXObject* sender, FXSelector sel, void* ptr) {
    if (top) top->handle(top, FXSEL(SEL_FOCUSOUT, 0), NULL);
    FXWindow::onFocusOut(sender, sel, ptr);
    return 0;
}

// ---------------------------------------------------------------- top window

FXDEFMAP(FXTopWindow) FXTopWindowMap[] = {
    FXMAPFUNC(SEL_CLOSE, 0, FXTopWindow::onClose),
    FXMAPFUNC(SEL_FOCUS_UP, 0, FXTopWindow::onFocusUp),
    FXMAPFUNC(SEL_FOCUS_DOWN, 0, FXTopWindow::onFocusDown),
    FXMAPFUNC(SEL_FOCUS_LEFT, 0, FXTopWindow::onFocusLeft),
    FXMAPFUNC(SEL_FOCUS_RIGHT, 0, FXTopWindow::onFocusRight),
    FXMAPFUNC(SEL_COMMAND, ID_SETSTRINGVALUE, FXTopWindow::onCmdSetStringValue),
    FXMAPFUNC(SEL_COMMAND, FXTopWindow::ID_MINIMIZE, FXTopWindow::onCmdMinimize),
    FXMAPFUNC(SEL_COMMAND, FXTopWindow::ID_RESTORE, FXTopWindow::onCmdRestore),
    FXMAPFUNC(SEL_COMMAND, ID_QUERY_MENU, FXTopWindow::onCmdQueryMenu),
    FXMAPFUNC(SEL_KEYPRESS, ID_HOTKEY, FXTopWindow::onHotKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, ID_HOTKEY, FXTopWindow::onHotKeyRelease),
};

FXIMPLEMENT_ABSTRACT(FXTopWindow, FXShell, FXTopWindowMap, ARRAYNUMBER(FXTopWindowMap))

FXTopWindow::FXTopWindow()
    : icon(NULL),
      miniIcon(NULL),
      padtop(0),
      padbottom(0),
      padleft(0),
      padright(0),
      hspacing(0),
      vspacing(0),
      frame(NULL),
      content(NULL) {}

FXTopWindow::FXTopWindow(FXApp* a, const FXWString& name, FXIcon* ic, FXIcon* mi, FXuint opts, FXint x, FXint y,
                         FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXShell(a, opts, x, y, w, h) {
    init(name, ic, mi, pl, pr, pt, pb, hs, vs);
    addHotKey(kAltSpace);
}

// An owned window answers to the Menu key as well as Alt+Space; one made directly on the
// application registers only Alt+Space.
FXTopWindow::FXTopWindow(FXWindow* own, const FXWString& name, FXIcon* ic, FXIcon* mi, FXuint opts, FXint x,
                         FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXShell(own, opts, x, y, w, h) {
    init(name, ic, mi, pl, pr, pt, pb, hs, vs);
    addHotKey(kMenuKey);
    addHotKey(kAltSpace);
}

void FXTopWindow::init(const FXWString& name, FXIcon* ic, FXIcon* mi, FXint pl, FXint pr, FXint pt, FXint pb,
                       FXint hs, FXint vs) {
    title = name;
    icon = ic;
    miniIcon = mi;
    padleft = pl;
    padright = pr;
    padtop = pt;
    padbottom = pb;
    hspacing = hs;
    vspacing = vs;
    frame = NULL;
    content = NULL;
    setAccelTable(new FXAccelTable);
    // WINDOWSTATE_NONE means that no state is waiting, so show() leaves the geometry alone and is
    // free to apply a placement.
    pendingState.state = WINDOWSTATE_NONE;
    pendingState.x = FXshort(xpos);
    pendingState.y = FXshort(ypos);
    pendingState.width = FXshort(width);
    pendingState.height = FXshort(height);
}

// Finds the shared menu among the root window's children, and recognises it by its owner and by
// the target of its first entry. destroy() compares against this result to tell a private menu
// from the shared one.
FXPopup* FXTopWindow::getWindowMenu() {
    // One menu for the application: made on first use on the root window,
    // aimed at the desktop, and kept there.
    FXRootWindow* root = getApp()->getRootWindow();
    FXRootMDIClient* desktop = getApp()->getRootMDIClient();
    for (FXWindow* w = root->getFirst(); w; w = w->getNext()) {
        FXMDIMenu* menu = dynamic_cast<FXMDIMenu*>(w);
        // A window menu a top window owns is its own, not the shared one.
        if (menu && menu->getOwner() == root && menu->getFirst() && menu->getFirst()->getTarget() == desktop)
            return menu;
    }
    return new FXMDIMenu(root, desktop);
}

void FXTopWindow::create() {
    // Frame and content are built once. A further call with xid set goes straight on to the
    // children, icons and title.
    if (!xid) {
        // Saved settings only go into pendingState here; show() applies them when the window first
        // appears.
        restoreState();
        FXPopup* menu = getWindowMenu();
        FXRootMDIClient* desktop = getApp()->getRootMDIClient();
        frame = new FXTopMDIChild(desktop, this, title, miniIcon, NULL, options, xpos, ypos, width, height);
        content = new FXDummyContentWindow(frame, this);
        frame->setWindowMenu(menu);
        frame->create();
        // The window's rectangle is its content's: the frame goes round it.
        frame->positionClient(xpos, ypos, width, height);
        if (menu && !menu->grWindow()) menu->create();
        GrWindow* gw = content->grWindow();
        // The top window takes over the content's graphics window and redirects its user pointer,
        // so a lookup from that graphics window finds this object and not the placeholder. This
        // comes before FXShell::create(), which therefore runs with xid already set.
        xid = gw;
        gw->user = this;
    }
    FXShell::create();
    if (GrWindow* gw = grWindow()) gw->setShadow(false);
    if (icon) icon->create();
    if (miniIcon) miniIcon->create();
    // An empty title is not passed on; the frame keeps the one it was constructed with.
    if (!title.isEmpty() && frame) frame->setTitle(title);
    if (icon && frame) {
        icon->create();
        frame->setWindowIcon(icon);
    }
}

void FXTopWindow::detach() {
    FXComposite::detach();
    if (icon) icon->detach();
    if (miniIcon) miniIcon->detach();
}

void FXTopWindow::destroy() {
    // A window that was not created has no frame or graphics window to take down, so the
    // destructor can call this at any stage.
    if (!xid) return;
    FXComposite::destroy();
    if (frame) {
        FXPopup* menu = frame->getWindowMenu();
        FXPopup* shared = getWindowMenu();
        // A private window menu goes with its window, and is unhooked from the frame first so that
        // the frame holds no pointer to a deleted menu. The shared menu stays, since other frames
        // use it.
        if (menu && menu != shared) {
            frame->setWindowMenu(NULL);
            menu->destroy();
            delete menu;
        }
        frame->handle(this, FXSEL(SEL_DELETE, 0), NULL);
        // The placeholder is a child of the frame, so both pointers are cleared together. Methods
        // that test frame then do nothing to it.
        frame = NULL;
        content = NULL;
    }
    if (FXRootMDIClient* desktop = getApp()->getRootMDIClient()) desktop->recalc();
}

void FXTopWindow::show() { show(0); }

// A placement of 0 keeps the current position. Any other value is applied only if no state is
// pending, so a position restored from the registry wins over the caller's placement, and it also
// raises the window at the end.
void FXTopWindow::show(FXuint placement) {
    if (placement != 0 && pendingState.state == WINDOWSTATE_NONE) place(placement);
    if (!shown()) {
        if (frame) frame->show();
        setFocus();
        fxTraceShown(this);
    }
    // The shown flag is still clear at this point; passing TRUE makes setWindowState() apply the
    // state at once instead of storing it again. It is then reset, so a later hide and show keeps
    // the place the user gave the window.
    if (!shown() && pendingState.state != WINDOWSTATE_NONE) {
        setWindowState(pendingState, TRUE);
        pendingState.state = WINDOWSTATE_NONE;
    }
    FXComposite::show();
    if (placement != 0) raise();
}

void FXTopWindow::hide() {
    if (!shown()) return;
    // Focus is given up while the window still counts as shown; only then are the flag and the
    // frame taken down.
    killFocus();
    flags &= ~FLAG_SHOWN;
    if (frame) {
        frame->hide();
        if (FXRootMDIClient* desktop = getApp()->getRootMDIClient()) desktop->recalc();
    }
}

void FXTopWindow::place(FXuint placement) {
    FXint x = xpos, y = ypos, w = width, h = height;
    FXRootWindow* root = getApp()->getRootWindow();
    const FXint W = root->getWidth(), H = root->getHeight();
    // Pulls the window back inside the root with a margin of 10. On a root 800 wide, a window of
    // width 300 at x = 600 would end at 900, so it moves to 800 - 300 - 10 = 490.
    auto clamp = [&]() {
        if (x < 0) x = 10;
        if (y < 0) y = 10;
        if (x + w > W) x = W - w - 10;
        if (y + h > H) y = H - h - 10;
    };
    // Centres the window over its owner, or over the root if it has none. The owner's origin is
    // first turned into root coordinates, because the owner may be nested.
    auto overOwner = [&]() {
        FXWindow* over = getOwner() ? getOwner() : root;
        FXint ox = 0, oy = 0;
        if (over != root) root->translateCoordinatesFrom(ox, oy, over, 0, 0);
        x = ox + (over->getWidth() - w) / 2;
        y = oy + (over->getHeight() - h) / 2;
    };
    switch (placement) {
        case PLACEMENT_VISIBLE: clamp(); break;
        case PLACEMENT_CURSOR: {
            FXint cx, cy;
            FXuint buttons;
            root->getCursorPosition(cx, cy, buttons);
            // A window that already lies under the cursor stays put, unless it is at (0, 0), which
            // is taken as not yet placed. Otherwise it is centred and then shifted until the
            // cursor is 20 pixels inside the nearer edge: with the cursor at 700 and a window of
            // width 200 at 300, x becomes 700 - 200 + 20 = 520, and the right edge falls at 720.
            if ((x == 0 && y == 0) || cx < x || cx >= x + w || cy < y || cy >= y + h) {
                overOwner();
                if (cx < x)
                    x = cx - 20;
                else if (x + w <= cx)
                    x = cx - w + 20;
                if (cy < y)
                    y = cy - 20;
                else if (y + h <= cy)
                    y = cy - h + 20;
            }
            clamp();
            break;
        }
        case PLACEMENT_OWNER:
            overOwner();
            clamp();
            break;
        case PLACEMENT_SCREEN:
            x = (W - w) / 2;
            y = (H - h) / 2;
            break;
        // This fills the root through plain geometry; the frame is not asked to maximise.
        case PLACEMENT_MAXIMIZED:
            x = 0;
            y = 0;
            w = W;
            h = H;
            break;
        default: break;
    }
    position(x, y, w, h);
}

// Before create() only the fields change, and create() positions the frame from them. A move
// leaves the size alone, so no layout follows.
void FXTopWindow::move(FXint x, FXint y) {
    if (x == xpos && y == ypos) return;
    xpos = x;
    ypos = y;
    if (xid && frame) {
        frame->moveClient(x, y);
        getApp()->getRootMDIClient()->recalc();
    }
}

void FXTopWindow::resize(FXint w, FXint h) {
    // A dirty window passes even at an unchanged size, so that a layout still due is carried out.
    if (w == width && h == height && !(flags & FLAG_DIRTY)) return;
    width = std::max(w, 1);
    height = std::max(h, 1);
    if (xid && frame) {
        frame->resizeClient(w, h);
        getApp()->getRootMDIClient()->recalc();
        update();
        if (width > 1 && height > 0) layout();
    }
}

void FXTopWindow::position(FXint x, FXint y, FXint w, FXint h) {
    if (x == xpos && y == ypos && w == width && h == height && !(flags & FLAG_DIRTY)) return;
    // This is compared before the fields are overwritten below; a pure move needs no new layout.
    const FXbool sized = w != width || h != height;
    xpos = x;
    ypos = y;
    width = std::max(w, 1);
    height = std::max(h, 1);
    if (xid && frame) {
        frame->positionClient(x, y, w, h);
        getApp()->getRootMDIClient()->recalc();
        if (sized && width > 1 && height > 0) layout();
    }
}

void FXTopWindow::raise() {
    if (frame) frame->raise();
}

void FXTopWindow::lower() {
    if (frame) frame->lower();
}

// Children are taken from last to first, because each one packs around the room needed by those
// after it. Side-packed widths add up and stacked ones take the maximum. A side-packed child of 50
// followed by a stacked one of 80, with a spacing of 4, needs 80 + 50 + 4 = 134 plus padding.
// Children at a fixed x stand outside the packing and only have to fit.
FXint FXTopWindow::getDefaultWidth() {
    FXint wmax = 0, wcum = 0;
    const FXint mw = (options & PACK_UNIFORM_WIDTH) ? maxChildWidth() : 0;
    for (FXWindow* c = last; c; c = c->getPrev()) {
        if (!c->shown()) continue;
        const FXuint hints = c->getLayoutHints();
        const FXint w = (hints & LAYOUT_FIX_WIDTH)        ? c->getWidth()
                        : (options & PACK_UNIFORM_WIDTH)  ? mw
                        : (hints & LAYOUT_NOWIDTHCOUNT)   ? 0
                                                          : c->getDefaultWidth();
        if ((hints & LAYOUT_FIX_X) == LAYOUT_FIX_X)
            wmax = std::max(wmax, c->getX() + w);
        else if (hints & LAYOUT_SIDE_LEFT)
            wcum += w + (c->getNext() ? hspacing : 0);
        else
            wcum = std::max(wcum, w);
    }
    return std::max(wmax, wcum) + padleft + padright;
}

// The same walk with the roles swapped: stacked heights add up and side-packed ones take the
// maximum. The parameter hides the member width, so children are measured for the width asked
// about and not the current one.
FXint FXTopWindow::getDefaultHeight(FXint width) {
    FXint hmax = 0, hcum = 0;
    const FXint inner = width - padleft - padright;
    const FXint mh = (options & PACK_UNIFORM_HEIGHT) ? maxChildHeight(inner) : 0;
    for (FXWindow* c = last; c; c = c->getPrev()) {
        if (!c->shown()) continue;
        const FXuint hints = c->getLayoutHints();
        const FXint h = (hints & LAYOUT_FIX_HEIGHT)        ? c->getHeight()
                        : (options & PACK_UNIFORM_HEIGHT)  ? mh
                                                           : c->getDefaultHeight(inner);
        if ((hints & LAYOUT_FIX_Y) == LAYOUT_FIX_Y)
            hmax = std::max(hmax, c->getY() + h);
        else if (!(hints & LAYOUT_SIDE_LEFT))
            hcum += h + (c->getNext() ? vspacing : 0);
        else
            hcum = std::max(hcum, h);
    }
    return std::max(hmax, hcum) + padtop + padbottom;
}

// Each child takes a slice off the free area between left, right, top and bottom, and the next
// gets what remains. With a width of 200 and side padding of 4 the area runs from 4 to 196. A left
// child of 50 sits at 4 and, with a spacing of 4, moves left to 58, so a following child that
// fills x gets 138. The order of the children therefore decides the result.
void FXTopWindow::layout() {
    if (width == 0 || height == 0) return;
    FXint left = padleft, right = width - padright, top = padtop, bottom = height - padbottom;
    const FXint mw = (options & PACK_UNIFORM_WIDTH) ? maxChildWidth() : 0;
    const FXint mh = (options & PACK_UNIFORM_HEIGHT) ? maxChildHeight(right - left) : 0;
    for (FXWindow* c = first; c; c = c->getNext()) {
        if (!c->shown()) continue;
        const FXuint hints = c->getLayoutHints();
        // LAYOUT_FIX_X and LAYOUT_FIX_Y serve as masks over the whole placement field. The result
        // must be compared for equality, since testing it for non-zero would also accept centred
        // or right-aligned children.
        const FXuint xhint = hints & LAYOUT_FIX_X, yhint = hints & LAYOUT_FIX_Y;
        FXint x = c->getX(), y = c->getY(), w, h;
        if (hints & LAYOUT_SIDE_LEFT) {
            // Height first, then the width for that height.
            h = (hints & LAYOUT_FIX_HEIGHT)        ? c->getHeight()
                : (options & PACK_UNIFORM_HEIGHT)  ? mh
                : (hints & LAYOUT_FILL_Y)          ? bottom - top
                                                   : c->getDefaultHeight(0);
            w = (hints & LAYOUT_FIX_WIDTH)        ? c->getWidth()
                : (options & PACK_UNIFORM_WIDTH)  ? mw
                : (hints & LAYOUT_FILL_X)         ? right - left
                                                  : c->getWidthForHeight(h);
            if (yhint != LAYOUT_FIX_Y)
                y = yhint == LAYOUT_CENTER_Y ? top + (bottom - top - h) / 2 : yhint == LAYOUT_BOTTOM ? bottom - h : top;
            if (xhint != LAYOUT_FIX_X) {
                // A centred child takes nothing off the free area, so later children may overlap
                // it. For side-packed children LAYOUT_SIDE_BOTTOM means packing from the right.
                if (xhint == LAYOUT_CENTER_X) {
                    x = left + (right - left - w) / 2;
                } else if (hints & LAYOUT_SIDE_BOTTOM) {
                    x = right - w;
                    right -= w + hspacing;
                } else {
                    x = left;
                    left += w + hspacing;
                }
            }
        } else {
            // Stacked children settle the width first, because their default height may depend on
            // it.
            w = (hints & LAYOUT_FIX_WIDTH)        ? c->getWidth()
                : (options & PACK_UNIFORM_WIDTH)  ? mw
                : (hints & LAYOUT_FILL_X)         ? right - left
                                                  : c->getDefaultWidth();
            h = (hints & LAYOUT_FIX_HEIGHT)        ? c->getHeight()
                : (options & PACK_UNIFORM_HEIGHT)  ? mh
                : (hints & LAYOUT_FILL_Y)          ? bottom - top
                                                   : c->getDefaultHeight(w);
            if (xhint != LAYOUT_FIX_X)
                x = xhint == LAYOUT_CENTER_X ? left + (right - left - w) / 2 : xhint == LAYOUT_RIGHT ? right - w : left;
            if (yhint != LAYOUT_FIX_Y) {
                if (yhint == LAYOUT_CENTER_Y) {
                    y = top + (bottom - top - h) / 2;
                } else if (hints & LAYOUT_SIDE_BOTTOM) {
                    y = bottom - h;
                    bottom -= h + vspacing;
                } else {
                    y = top;
                    top += h + vspacing;
                }
            }
        }
        c->position(x, y, w, h);
    }
    flags &= ~FLAG_DIRTY;
}

// The previous focus window lets go before this one takes over. The frame is told by message and
// not through its setFocus(), which would call straight back into this method.
void FXTopWindow::setFocus() {
    FXWindow* old = getApp()->getFocusWindow();
    if (old && old != this) old->killFocus();
    FXShell::setFocus();
    handle(this, FXSEL(SEL_FOCUSIN, 0), NULL);
    if (xid && frame) frame->handle(this, FXSEL(SEL_FOCUSIN, 0), NULL);
}

void FXTopWindow::killFocus() {
    // Another window may hold the focus by now, so the application's pointer is cleared only if it
    // still names this one.
    if (app->focusWindow == this) app->focusWindow = NULL;
    handle(this, FXSEL(SEL_FOCUSOUT, 0), NULL);
    if (xid && frame) frame->handle(this, FXSEL(SEL_FOCUSOUT, 0), NULL);
}

// The frame reads this flag in onSelected() and onDeselected() to decide whether to involve its
// top window.
void FXTopWindow::setMenuState(FXbool posted) {
    if (posted)
        flags |= FLAG_MENUUP;
    else
        flags &= ~FLAG_MENUUP;
}

void FXTopWindow::updateFrameButtons() {
    if (frame) frame->updateButtons();
}

void FXTopWindow::getWindowState(FXWindowState& state) {
    if (!frame) return;
    FXint x, y, w, h;
    // The normal rectangle is reported even for a maximised or minimised window, so the saved
    // geometry is the one to return to later.
    frame->getNormalRectangle(x, y, w, h);
    state.x = FXshort(x);
    state.y = FXshort(y);
    state.width = FXshort(w);
    state.height = FXshort(h);
    state.state = frame->isMaximized()   ? WINDOWSTATE_MAXIMIZED
                  : frame->isMinimized() ? WINDOWSTATE_MINIMIZED
                                         : WINDOWSTATE_NORMAL;
}

void FXTopWindow::setWindowState(const FXWindowState& state, FXbool now) {
    // A hidden window only remembers the state. show() hands it back with now set, which gets past
    // this test.
    if (!shown() && !now) {
        pendingState = state;
        return;
    }
    if (frame) {
        if (state.state == WINDOWSTATE_MAXIMIZED)
            frame->maximize(FALSE);
        else if (state.state == WINDOWSTATE_MINIMIZED)
            frame->minimize(FALSE);
        else
            frame->position(state.x, state.y, state.width, state.height);
        // The normal rectangle is set last, so a window that starts maximised still has its saved
        // size to go back to.
        frame->setNormalRectangle(state.x, state.y, state.width, state.height);
    }
    if (now) FXComposite::show();
}

void FXTopWindow::saveState() {
    // Without a key or a registry nothing is saved; restoreState() makes the same test.
    if (stateKey.isEmpty() || !getApp()->getRegistry()) return;
    FXWindowState s;
    getWindowState(s);
    FXRegistry* reg = getApp()->getRegistry();
    reg->writeIntEntry(stateKey, u"Xnormal", s.x);
    reg->writeIntEntry(stateKey, u"Ynormal", s.y);
    reg->writeIntEntry(stateKey, u"Widthnormal", s.width);
    reg->writeIntEntry(stateKey, u"Heightnormal", s.height);
    // A minimised window comes back in its normal state.
    reg->writeIntEntry(stateKey, u"TopState", s.state == WINDOWSTATE_MINIMIZED ? WINDOWSTATE_NORMAL : s.state);
}

FXint FXTopWindow::restoreState() {
    if (stateKey.isEmpty() || !getApp()->getRegistry()) return 0;
    FXRegistry* reg = getApp()->getRegistry();
    // A missing entry reads as WINDOWSTATE_NONE, so show() ignores the rest. The geometry falls
    // back to the current values one by one. The result is 1 once the registry has been read, even
    // if it held nothing for this key.
    pendingState.state = reg->readIntEntry(stateKey, u"TopState", WINDOWSTATE_NONE);
    pendingState.x = FXshort(reg->readIntEntry(stateKey, u"Xnormal", xpos));
    pendingState.y = FXshort(reg->readIntEntry(stateKey, u"Ynormal", ypos));
    pendingState.width = FXshort(reg->readIntEntry(stateKey, u"Widthnormal", width));
    pendingState.height = FXshort(reg->readIntEntry(stateKey, u"Heightnormal", height));
    return 1;
}

FXint FXTopWindow::getMinWidth() const { return 50; }
FXint FXTopWindow::getMinHeight() const { return 20; }

// The request goes by way of the frame, whose onMinimize() sends the hide code back to this
// window. It does nothing before create().
void FXTopWindow::minimize() {
    if (xid && frame) frame->handle(this, FXSEL(SEL_MINIMIZE, 0), NULL);
}

void FXTopWindow::restore() {
    if (xid && frame) frame->handle(this, FXSEL(SEL_RESTORE, 0), NULL);
}

FXbool FXTopWindow::isMaximized() const { return frame && xid && frame->isMaximized(); }
FXbool FXTopWindow::isMinimized() const { return frame && xid && frame->isMinimized(); }

void FXTopWindow::setTitle(const FXWString& name) {
    if (name == title) return;
    title = name;
    // Before create() the title is only stored, and create() passes it on. An empty title is kept
    // here but does not reach the frame.
    if (xid && frame && !title.isEmpty()) frame->setTitle(title);
}

void FXTopWindow::setIcon(FXIcon* ic) {
    icon = ic;
    if (xid && frame && icon) {
        icon->create();
        frame->setWindowIcon(icon);
    }
}

void FXTopWindow::setMiniIcon(FXIcon* ic) {
    miniIcon = ic;
    if (xid && frame) {
        // The small icon is set second and so is the one the frame ends up with; the large one
        // remains only when there is no small one.
        if (icon) {
            icon->create();
            frame->setWindowIcon(icon);
        }
        if (miniIcon) {
            miniIcon->create();
            frame->setWindowIcon(miniIcon);
        }
    }
}

void FXTopWindow::setDecorations(FXuint decorations) {
    // Only the decoration bits change, here and on the frame, which keeps its
    // own state and frame bits.
    const FXuint d = decorations & kDecorationMask;
    options = (options & ~kDecorationMask) | d;
    if (frame) frame->setOptions((frame->getOptions() & ~kDecorationMask) | d);
}

void FXTopWindow::setPackingHints(FXuint ph) {
    const FXuint mask = PACK_UNIFORM_HEIGHT | PACK_UNIFORM_WIDTH;
    // Only the two uniform-size bits are taken from the argument; other bits passed in are dropped
    // without notice.
    const FXuint opts = (options & ~mask) | (ph & mask);
    if (opts == options) return;
    options = opts;
    recalc();
    update();
}

// Padding and spacing affect both the default size and the children's places, so each setter asks
// for a new layout and a repaint, but only when the value really changes.
#define FX_TOP_SETTER(name, field)      \
    void FXTopWindow::name(FXint v) {   \
        if (field == v) return;         \
        field = v;                      \
        recalc();                       \
        update();                       \
    }
FX_TOP_SETTER(setPadTop, padtop)
FX_TOP_SETTER(setPadBottom, padbottom)
FX_TOP_SETTER(setPadLeft, padleft)
FX_TOP_SETTER(setPadRight, padright)
FX_TOP_SETTER(setHSpacing, hspacing)
FX_TOP_SETTER(setVSpacing, vspacing)
#undef FX_TOP_SETTER

FXint FXTopWindow::onClose(FXObject*, FXSelector, void*) {
    // A target that returns non-zero has dealt with the request, and the window stays as the
    // target left it. Otherwise closing only hides the window; it is not destroyed.
    if (target && target->handle(this, FXSEL(SEL_CLOSE, message), NULL)) return 1;
    hide();
    return 1;
}

// Moves the focus to the next child in the given direction. Without a focused child it tries them
// in sibling order, from the first or the last. Otherwise it goes by position along one axis and
// ignores the other. A composite that cannot take the focus itself is offered the message, to look
// among its own children. It returns 0 when no child accepts, with no wrap to the other end.
FXint FXTopWindow::moveFocus(FXuint type, void* ptr) {
    const FXbool vertical = type == SEL_FOCUS_UP || type == SEL_FOCUS_DOWN;
    const FXbool forward = type == SEL_FOCUS_DOWN || type == SEL_FOCUS_RIGHT;
    const FXSelector sel = FXSEL(type, 0);
    if (!focus) {
        for (FXWindow* c = forward ? first : last; c; c = forward ? c->getNext() : c->getPrev()) {
            if (!c->shown()) continue;
            if (c->isEnabled() && c->canFocus()) {
                c->handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
                return 1;
            }
            if (c->isComposite() && c->handle(this, sel, ptr)) return 1;
        }
        return 0;
    }
    FXint at = vertical ? focus->getY() : focus->getX();
    // Each round finds the nearest child strictly beyond at. With children at x = 10, 60 and 110
    // and the focus on the first, moving right tries 60; if that one is disabled, at becomes 60
    // and the next round finds 110. Since at moves on each time, the loop ends. Of several
    // children at the same coordinate only the first is tried.
    for (;;) {
        FXWindow* best = NULL;
        FXint bestAt = forward ? 10000000 : -10000000;
        for (FXWindow* c = first; c; c = c->getNext()) {
            if (!c->shown() || c == focus) continue;
            const FXint v = vertical ? c->getY() : c->getX();
            if (forward ? (v > at && v < bestAt) : (v < at && v > bestAt)) {
                best = c;
                bestAt = v;
            }
        }
        if (!best) return 0;
        if (best->isEnabled() && best->canFocus()) {
            best->handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
            return 1;
        }
        if (best->isComposite() && best->handle(this, sel, ptr)) return 1;
        at = bestAt;
    }
}

FXint FXTopWindow::onFocusUp(FXObject*, FXSelector, void* ptr) { return moveFocus(SEL_FOCUS_UP, ptr); }
FXint FXTopWindow::onFocusDown(FXObject*, FXSelector, void* ptr) { return moveFocus(SEL_FOCUS_DOWN, ptr); }
FXint FXTopWindow::onFocusLeft(FXObject*, FXSelector, void* ptr) { return moveFocus(SEL_FOCUS_LEFT, ptr); }
FXint FXTopWindow::onFocusRight(FXObject*, FXSelector, void* ptr) { return moveFocus(SEL_FOCUS_RIGHT, ptr); }

FXint FXTopWindow::onCmdSetStringValue(FXObject*, FXSelector, void* ptr) {
    if (ptr) setTitle(*static_cast<const FXWString*>(ptr));
    return 1;
}

FXint FXTopWindow::onCmdMinimize(FXObject*, FXSelector, void*) {
    minimize();
    return 1;
}

FXint FXTopWindow::onCmdRestore(FXObject*, FXSelector, void*) {
    restore();
    return 1;
}

FXint FXTopWindow::onCmdQueryMenu(FXObject* sender, FXSelector sel, void* ptr) {
    // When this window is the sender, as with a hot key, the base class is passed over and the
    // frame gets the query directly. For other senders the base class goes first, and the frame is
    // asked only if it declines.
    if (sender != this && FXComposite::onCmdQueryMenu(sender, sel, ptr)) return 1;
    if (frame) frame->handle(this, FXSEL(SEL_COMMAND, ID_QUERY_MENU), ptr);
    return 1;
}

FXint FXTopWindow::onHotKeyPress(FXObject*, FXSelector, void* ptr) {
    handle(this, FXSEL(SEL_COMMAND, ID_QUERY_MENU), ptr);
    return 1;
}

// The release is reported as handled, like the press, though there is nothing left to do.
FXint FXTopWindow::onHotKeyRelease(FXObject*, FXSelector, void*) { return 1; }

void FXTopWindow::save(FXStream& store) const {
    FXShell::save(store);
    // load() reads in this same order. The frame and content are not written, since create()
    // builds them.
    store << title << icon << miniIcon;
    store << padtop << padbottom << padleft << padright << hspacing << vspacing;
}

void FXTopWindow::load(FXStream& store) {
    FXShell::load(store);
    store >> title >> icon >> miniIcon;
    store >> padtop >> padbottom >> padleft >> padright >> hspacing >> vspacing;
}

// A window deleted while shown goes as destroy() takes it down: its frame
// leaves the desktop, which activates another, and nothing of the frame
// still points at this window.
FXTopWindow::~FXTopWindow() { destroy(); }
