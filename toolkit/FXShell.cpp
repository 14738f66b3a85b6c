/*
 * Gives a top-level window its first size and focus, follows the size reported to it, and routes
 * keys and focus among its children. create() settles the size before the initial focus; later
 * configure events update the stored rectangle and lay out again when the size differs. The focus
 * is shared with the application through app->focusWindow, which setFocus() claims and killFocus()
 * hands on to the owner's shell. An ID_OWNERSTATE command walks the root's children and acts on
 * the shells owned from within this one.
 */
#include "toolkit/FXShell.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/fxmessages.h"

#include "graphics/windows/gr_window.h"

#include <cstdint>

FXDEFMAP(FXShell) FXShellMap[] = {
    FXMAPFUNC(SEL_CONFIGURE, 0, FXShell::onConfigure),
    FXMAPFUNC(SEL_KEYPRESS, 0, FXShell::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXShell::onKeyRelease),
    FXMAPFUNC(SEL_FOCUS_NEXT, 0, FXShell::onFocusNext),
    FXMAPFUNC(SEL_FOCUS_PREV, 0, FXShell::onFocusPrev),
    FXMAPFUNC(SEL_COMMAND, ID_OWNERSTATE, FXShell::onOwnerState),
};

FXIMPLEMENT(FXShell, FXComposite, FXShellMap, ARRAYNUMBER(FXShellMap))

FXShell::FXShell() : defaultButton(NULL) {}

FXShell::FXShell(FXApp* a, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXComposite(a, NULL, opts, x, y, w, h), defaultButton(NULL) {}

FXShell::FXShell(FXWindow* own, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXComposite(own->getApp(), own, opts, x, y, w, h), defaultButton(NULL) {}

void FXShell::create() {
    FXComposite::create();
    updateFrameButtons();
    // A side below 2 counts as not given. A shell made 300 by 0 keeps its width and gets
    // getDefaultHeight(300), so the height can depend on the width chosen.
    const FXint w = width < 2 ? getDefaultWidth() : width;
    const FXint h = height < 2 ? getDefaultHeight(w) : height;
    if (GrWindow* gw = grWindow()) gw->setShadow(true);
    defaultButton = findDefault();
    resize(w, h);
    if (!focus) {
        FXWindow* initial = findInitial();
        if (!initial) {
            for (FXWindow* c = first; c; c = c->getNext())
                if (c->canFocus()) {
                    initial = c;
                    break;
                }
        }
        if (initial) initial->handle(this, FXSEL(SEL_FOCUS_SELF, 0), NULL);
    }
}

void FXShell::recalc() {
    app->refresher = this;
    app->refreshPending = TRUE;
    flags |= FLAG_DIRTY;
}

void FXShell::setFocus() {
    app->focusWindow = this;
    flags |= FLAG_HELP;
}

void FXShell::killFocus() {
    if (focus) focus->killFocus();
    // If another shell has already taken the focus, it must keep it. The pointer is cleared before
    // the owner's shell claims it; without an owner it stays as it is.
    if (app->focusWindow == this && owner) {
        app->focusWindow = NULL;
        if (FXWindow* shell = owner->getShell()) shell->setFocus();
    }
    flags &= ~FLAG_HELP;
    flags |= FLAG_UPDATE;
}

FXWindow* FXShell::getDefaultButton() { return defaultButton; }

FXWindow* FXShell::getFocusWindow() const {
    if (!focus) return NULL;
    const FXWindow* w = this;
    while (w->getFocus()) w = w->getFocus();
    // The chain can end at a window that lacks the keyboard focus, hence the flag test.
    return (w->getFlags() & FLAG_FOCUSED) ? const_cast<FXWindow*>(w) : NULL;
}

void FXShell::updateFrameButtons() {}

FXint FXShell::onConfigure(FXObject*, FXSelector sel, void* ptr) {
    forward(sel, ptr);
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    xpos = event->rect.x;
    ypos = event->rect.y;
    if (event->rect.w != width || event->rect.h != height) {
        // The new size must be stored before layout() runs, so that the children are placed for
        // it. A mere move skips the layout.
        width = event->rect.w;
        height = event->rect.h;
        layout();
    }
    return 1;
}

FXint FXShell::onKeyPress(FXObject* sender, FXSelector sel, void* ptr) {
    if (FXComposite::onKeyPress(sender, sel, ptr)) return 1;
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    if (event->code == KEY_Return || event->code == KEY_KP_Enter) {
        if (FXWindow* w = findDefault()) w->handle(sender, sel, ptr);
    }
    return 0;
}

FXint FXShell::onKeyRelease(FXObject* sender, FXSelector sel, void* ptr) {
    if (FXComposite::onKeyRelease(sender, sel, ptr)) return 1;
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    if (event->code == KEY_Return || event->code == KEY_KP_Enter) {
        if (FXWindow* w = findDefault()) w->handle(sender, sel, ptr);
    }
    return 0;
}

FXint FXShell::wrapFocus(FXSelector sel, void* ptr, FXbool forward) {
    FXWindow* start = focus ? (forward ? focus->getNext() : focus->getPrev()) : (forward ? first : last);
    if (focusAlong(start, forward, sel, ptr)) return 1;
    // With no focus child the first pass already began at the end, so a second would repeat it.
    // Otherwise, with children A, B and C and the focus on C, Tab finds nothing after C and the
    // second pass starts at A.
    if (!focus) return 0;
    // Past the end: start over from the other end.
    focus->killFocus();
    return focusAlong(forward ? first : last, forward, sel, ptr);
}

FXint FXShell::onFocusNext(FXObject*, FXSelector sel, void* ptr) { return wrapFocus(sel, ptr, TRUE); }
FXint FXShell::onFocusPrev(FXObject*, FXSelector sel, void* ptr) { return wrapFocus(sel, ptr, FALSE); }

FXint FXShell::onOwnerState(FXObject*, FXSelector, void* ptr) {
    const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(ptr);
    if (value > 5) return 0;
    FXWindow* myShell = getShell();
    FXWindow* next;
    for (FXWindow* w = app->getRootWindow()->getFirst(); w; w = next) {
        // Taken before the action, since destroying or raising w can change the sibling list.
        next = w->getNext();
        FXWindow* own = w->getOwner();
        // A dialog owned by another dialog has that dialog as its owner's shell, so it is passed
        // over here.
        if (!own || own->getShell() != myShell || w == this) continue;
        switch (value) {
            case 0:
                if (w->shown()) {
                    w->hide();
                    // The mark lets value 1 bring back just the shells hidden here, not those that
                    // were hidden before.
                    w->addFlags(FLAG_HIDDENWITHOWNER);
                }
                break;
            case 1:
                if (w->getFlags() & FLAG_HIDDENWITHOWNER) {
                    w->clearFlags(FLAG_HIDDENWITHOWNER);
                    w->show();
                }
                break;
            case 2:
                w->destroy();
                break;
            case 3:
                w->raise();
                break;
            case 4:
                w->handle(this, FXSEL(SEL_SELECTED, 0), NULL);
                break;
            case 5:
                w->handle(this, FXSEL(SEL_DESELECTED, 0), NULL);
                break;
        }
    }
    return 0;
}

FXShell::~FXShell() {}
