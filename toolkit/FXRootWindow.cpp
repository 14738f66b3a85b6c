/*
 * Represents the screen's root window, which the graphics layer already owns, as the top of the
 * widget tree. The constructor adds a desktop child and registers it with the application; create
 * then binds to the layer's window and creates the children. Geometry and focus calls do nothing.
 */
#include "toolkit/FXRootWindow.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXMDIClient.h"
#include "toolkit/FXVisual.h"
#include "toolkit/fxmessages.h"

#include "graphics/windows/gr_window.h"

FXIMPLEMENT(FXRootWindow, FXComposite, NULL, 0)

namespace {
// The desktop never scrolls: both scroll bars are off.
constexpr FXuint kDesktopOptions = 0x78000;
constexpr FXColor kDesktopColor = 0xFFA56E3A;
}  // namespace

FXRootWindow::FXRootWindow(FXApp* a, FXVisual* vis) : FXComposite(a, vis) {
    FXRootMDIClient* desktop = new FXRootMDIClient(this, kDesktopOptions);
    app->setRootMDIClient(desktop);
    desktop->setBackColor(kDesktopColor);
}

void FXRootWindow::create() {
    // A set xid means that the window is already bound, so a second call does nothing.
    if (xid) return;
    if (!visual) fxerror("%s::create: trying to create window without a visual.\n", getClassName());
    visual->create();
    GrWindow& gw = gr_root_window();
    xid = &gw;
    width = gw.x2 - gw.x1;
    height = gw.y2 - gw.y1;
    gw.user = this;
    // The desktop is sized directly because layout here arranges no children.
    if (FXRootMDIClient* desktop = app->getRootMDIClient()) desktop->resize(width, height);
    for (FXWindow* c = first; c; c = c->getNext()) c->create();
}

void FXRootWindow::detach() {
    if (visual) visual->detach();
    if (!xid) return;
    for (FXWindow* c = first; c; c = c->getNext()) c->detach();
    xid = NULL;
}

void FXRootWindow::destroy() {
    if (!xid) return;
    // Every top window, popup and tooltip goes before the desktop.
    if (FXRootMDIClient* desktop = app->getRootMDIClient())
        if (desktop->getParent() == this) desktop->linkBefore(NULL);
    for (FXWindow* c = first; c; c = c->getNext()) c->destroy();
    // The back pointer is cleared only if it still names this object, so another root that has
    // taken the window over keeps its link.
    if (gr_root_window().user == this) gr_root_window().user = NULL;
    xid = NULL;
}

FXint FXRootWindow::getDefaultWidth() { return FXint(app->getScreenWidth()); }
FXint FXRootWindow::getDefaultHeight(FXint) { return FXint(app->getScreenHeight()); }
void FXRootWindow::move(FXint, FXint) {}
void FXRootWindow::position(FXint, FXint, FXint, FXint) {}
void FXRootWindow::resize(FXint, FXint) {}
void FXRootWindow::setFocus() {}
void FXRootWindow::killFocus() {}
void FXRootWindow::layout() { flags &= ~FLAG_DIRTY; }

// Names the root as the window to refresh and marks it dirty; layout clears that mark.
void FXRootWindow::recalc() {
    FXWindow::recalc();
    app->refresher = this;
    app->refreshPending = TRUE;
    flags |= FLAG_DIRTY;
}

FXbool FXRootWindow::doesSaveUnder() const { return TRUE; }

// app may be a marker value instead of a live pointer, so it is compared before use. The desktop
// can still be asked for its parent because the children are deleted later, by the base
// destructor.
FXRootWindow::~FXRootWindow() {
    // The desktop goes with the root's children.
    if (app && app != fxInvalidPointer<FXApp>() && app->getRootMDIClient() &&
        app->getRootMDIClient()->getParent() == this)
        app->setRootMDIClient(NULL);
    // The layer's root window is not freed: only forgotten.
    if (gr_root_window().user == this) gr_root_window().user = NULL;
    xid = NULL;
}
