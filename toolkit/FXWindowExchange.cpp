// Selection, clipboard and drag and drop of a window. All three stay inside
// the process: the owner hands its data to the application's exchange from
// inside the request it is sent, and the requester takes it from there.
#include "toolkit/FXApp.h"
#include "toolkit/FXWindow.h"
#include "toolkit/fxmemory.h"
#include "toolkit/fxmessages.h"

#include "graphics/windows/gr_window.h"

namespace {

// Tracks who owns the selection, the clipboard and the running drag, and with which types, in
// fields of the application object that its windows share. Selection and clipboard go through one
// acquire and one release routine, told apart by the pointers to members passed in. A drag goes
// through beginDrag, handleDrag for the pointer positions and endDrag, and the last two refuse a
// window that is not the current source. While it handles the drag messages, the target answers
// with acceptDrop and setDragRectangle, and the source reads the answer with didAccept. Type lists
// are copied on the way in, so the caller keeps its own array.
FXuint* copy_types(const FXDragType* types, FXuint count) {
    void* copy = NULL;
    fxmemdup(&copy, sizeof(FXuint) * count, types);
    return static_cast<FXuint*>(copy);
}

}  // namespace

// Selection and clipboard: one owner each, which the next acquirer takes
// the role from with a lost message.

FXbool FXWindow::acquireExchange(FXWindow* FXApp::*owner, FXuint* FXApp::*list, FXuint FXApp::*count,
                                 FXuint lost, FXuint gained, const FXDragType* types, FXuint numtypes) {
    if (FXWindow* old = app->*owner) {
        // The role is given up before the lost message goes out, so the old owner's handler finds
        // no owner and may acquire again. If it does, the check below must return, or its new list
        // would be overwritten without being freed.
        app->*owner = NULL;
        fxfree(reinterpret_cast<void**>(&(app->*list)));
        app->*count = 0;
        old->handle(app, FXSEL(lost, 0), &app->event);
        // The lost handler took the role again.
        if (app->*owner) return TRUE;
    }
    app->*list = copy_types(types, numtypes);
    app->*count = numtypes;
    // The list and count are in place before the owner is set, and all three before the gained
    // message, so the handler already sees a complete exchange.
    app->*owner = this;
    handle(this, FXSEL(gained, 0), &app->event);
    return TRUE;
}

FXbool FXWindow::releaseExchange(FXWindow* FXApp::*owner, FXuint* FXApp::*list, FXuint FXApp::*count,
                                 FXuint lost) {
    if (!xid || app->*owner != this) return FALSE;
    // Here the lost message comes first, unlike in acquireExchange: the handler still finds this
    // window as the owner with its type list intact.
    handle(this, FXSEL(lost, 0), &app->event);
    fxfree(reinterpret_cast<void**>(&(app->*list)));
    app->*count = 0;
    app->*owner = NULL;
    return TRUE;
}

FXbool FXWindow::acquireSelection(const FXDragType* types, FXuint numtypes) {
    if (!xid) return FALSE;
    // A window not yet created gets a plain FALSE above, while an empty list on a created one is
    // reported as a caller's error.
    if (!types || !numtypes)
        fxerror("%s::acquireSelection: should have at least one type to select.\n", getClassName());
    return acquireExchange(&FXApp::selectionWindow, &FXApp::selectionTypes, &FXApp::selectionCount,
                           SEL_SELECTION_LOST, SEL_SELECTION_GAINED, types, numtypes);
}

FXbool FXWindow::releaseSelection() {
    return releaseExchange(&FXApp::selectionWindow, &FXApp::selectionTypes, &FXApp::selectionCount,
                           SEL_SELECTION_LOST);
}

FXbool FXWindow::hasSelection() const { return app->selectionWindow == this; }

FXbool FXWindow::acquireClipboard(const FXDragType* types, FXuint numtypes) {
    if (!xid) return FALSE;
    if (!types || !numtypes)
        fxerror("%s::acquireClipboard: should have at least one type to select.\n", getClassName());
    return acquireExchange(&FXApp::clipboardWindow, &FXApp::clipboardTypes, &FXApp::clipboardCount,
                           SEL_CLIPBOARD_LOST, SEL_CLIPBOARD_GAINED, types, numtypes);
}

FXbool FXWindow::releaseClipboard() {
    return releaseExchange(&FXApp::clipboardWindow, &FXApp::clipboardTypes, &FXApp::clipboardCount,
                           SEL_CLIPBOARD_LOST);
}

FXbool FXWindow::hasClipboard() const { return app->clipboardWindow == this; }

// Data.

FXbool FXWindow::setDNDData(FXDNDOrigin origin, FXDragType type, FXuchar* data, FXuint size) {
    if (!xid) fxerror("%s::setDNDData: window has not yet been created.\n", getClassName());
    switch (origin) {
    case FROM_SELECTION: app->selectionSetData(this, type, data, size); break;
    case FROM_CLIPBOARD: app->clipboardSetData(this, type, data, size); break;
    case FROM_DRAGNDROP: app->dragdropSetData(this, type, data, size); break;
    }
    // TRUE says only that the call was made: an origin outside the three cases gives the same
    // result.
    return TRUE;
}

// Sends the text with a closing 0 unit, so "ab" travels as 3 units and 3 * sizeof(FXwchar) bytes.
// The pointer itself is passed on to the raw form and is not freed here.
FXbool FXWindow::setDNDData(FXDNDOrigin origin, FXDragType type, const FXWString& string) {
    const FXuint units = FXuint(string.length()) + 1;
    void* buffer = NULL;
    fxmalloc(&buffer, units * sizeof(FXwchar));
    FXwchar* out = static_cast<FXwchar*>(buffer);
    // If the allocation fails, the request is still answered, with a NULL pointer and size 0.
    if (out) {
        for (FXuint i = 0; i + 1 < units; ++i) out[i] = string.charAt(FXint(i));
        out[units - 1] = 0;
    }
    return setDNDData(origin, type, static_cast<FXuchar*>(buffer), out ? units * FXuint(sizeof(FXwchar)) : 0);
}

FXbool FXWindow::getDNDData(FXDNDOrigin origin, FXDragType type, FXuchar*& data, FXuint& size) {
    if (!xid) fxerror("%s::getDNDData: window has not yet been created.\n", getClassName());
    // Both outputs are cleared first, so an exchange that leaves them untouched reads as no data.
    // Success depends on the pointer alone; a non-NULL pointer with size 0 still returns TRUE.
    data = NULL;
    size = 0;
    switch (origin) {
    case FROM_SELECTION: app->selectionGetData(this, type, data, size); break;
    case FROM_CLIPBOARD: app->clipboardGetData(this, type, data, size); break;
    case FROM_DRAGNDROP: app->dragdropGetData(this, type, data, size); break;
    }
    return data != NULL;
}

FXbool FXWindow::getDNDData(FXDNDOrigin origin, FXDragType type, FXWString& string) {
    FXuchar* data = NULL;
    FXuint size = 0;
    // On failure the caller's string keeps its old value.
    if (!getDNDData(origin, type, data, size)) return FALSE;
    const FXwchar* units = reinterpret_cast<const FXwchar*>(data);
    // The division drops an incomplete last unit. With 2-byte units, 6 bytes give 3 units, and a
    // final 0 unit brings the count to 2; text that arrives without the terminator is taken whole.
    FXint count = FXint(size / sizeof(FXwchar));
    // The string form travels with its terminating 0 unit, which is no part
    // of the text.
    if (count > 0 && units[count - 1] == 0) --count;
    string = FXWString(icu::UnicodeString(units, count));
    // The raw form leaves its buffer to the caller. It can go now because the ICU constructor from
    // pointer and length copies the units.
    fxfree(reinterpret_cast<void**>(&data));
    return TRUE;
}

// The list that comes back belongs to the caller, who releases it with fxfree as offeredDNDType
// does. On FALSE there is nothing to release.
FXbool FXWindow::inquireDNDTypes(FXDNDOrigin origin, FXDragType*& types, FXuint& numtypes) {
    types = NULL;
    numtypes = 0;
    switch (origin) {
    case FROM_SELECTION: app->selectionGetTypes(this, types, numtypes); break;
    case FROM_CLIPBOARD: app->clipboardGetTypes(this, types, numtypes); break;
    case FROM_DRAGNDROP: app->dragdropGetTypes(this, types, numtypes); break;
    }
    return types != NULL;
}

FXbool FXWindow::offeredDNDType(FXDNDOrigin origin, FXDragType type) {
    if (!xid) fxerror("%s::offeredDNDType: window has not yet been created.\n", getClassName());
    FXDragType* types = NULL;
    FXuint count = 0;
    FXbool found = FALSE;
    if (inquireDNDTypes(origin, types, count)) {
        for (FXuint i = 0; i < count && !found; ++i) found = types[i] == type;
        fxfree(reinterpret_cast<void**>(&types));
    }
    return found;
}

// Drag source.

FXbool FXWindow::beginDrag(const FXDragType* types, FXuint numtypes) {
    if (!xid) fxerror("%s::beginDrag: window has not yet been created.\n", getClassName());
    // A source that is already dragging is refused before anything is touched, so the running drag
    // keeps its state.
    if (app->dragWindow == this) return FALSE;
    if (!types || !numtypes)
        fxerror("%s::beginDrag: should have at least one type to drag.\n", getClassName());
    fxfree(reinterpret_cast<void**>(&app->dragTypes));
    app->dragTypes = copy_types(types, numtypes);
    app->dragCount = numtypes;
    app->dropGrWindow = NULL;
    // Nothing counts as accepted until a target calls acceptDrop.
    app->acceptAction = DRAG_REJECT;
    app->motionSent = FALSE;
    app->dragRect[0] = app->dragRect[1] = app->dragRect[2] = app->dragRect[3] = 0;
    app->dragWindow = this;
    return TRUE;
}

FXbool FXWindow::handleDrag(FXint x, FXint y, FXDragAction action) {
    if (!xid) fxerror("%s::handleDrag: window has not yet been created.\n", getClassName());
    if (action < DRAG_COPY || action > DRAG_PRIVATE)
        fxerror("%s::handleDrag: illegal drag action.\n", getClassName());
    if (app->dragWindow != this) return FALSE;
    // Stored before any message is sent, because the target's handlers read it through
    // inquireDNDAction and acceptDrop copies it.
    app->dragAction = action;
    GrWindow* under = gr_window_at(x, y, false);
    FXbool entered = FALSE;
    // Crossing into another graphics window sends leave to the old one before enter to the new
    // one. Either may have no toolkit window behind it, in which case its message is skipped.
    if (under != app->dropGrWindow) {
        if (app->dropGrWindow)
            if (FXWindow* old = static_cast<FXWindow*>(app->dropGrWindow->user))
                old->handle(this, FXSEL(SEL_DND_LEAVE, 0), xid);
        app->dropGrWindow = under;
        // The answer belonged to the previous target. Without this reset, a window that never
        // called acceptDrop could receive a drop.
        app->acceptAction = DRAG_REJECT;
        app->motionSent = FALSE;
        app->dragRect[0] = FXshort(x);
        app->dragRect[1] = FXshort(y);
        // The quiet rectangle starts as the single pixel under the pointer, so a target that sets
        // none of its own hears of the motion as soon as the pointer leaves that pixel.
        app->dragRect[2] = app->dragRect[3] = 1;
        if (under)
            if (FXWindow* now = static_cast<FXWindow*>(under->user)) {
                now->handle(this, FXSEL(SEL_DND_ENTER, 0), xid);
                entered = TRUE;
            }
    }
    GrWindow* drop = app->dropGrWindow;
    FXWindow* target = drop ? static_cast<FXWindow*>(drop->user) : NULL;
    // The window under the drag answers isDropTarget, so that a source can
    // tell a drop onto itself (a move) from one elsewhere.
    app->dropWindow = target;
    if (target) {
        const FXshort* r = app->dragRect;
        // Motion inside the rectangle is not reported; the right and bottom edges lie outside it.
        // With x 100 and width 20, positions 100 to 119 are quiet and 120 is sent. The entered
        // flag forces the first motion, since the pointer then lies inside the one-pixel
        // rectangle.
        if (entered || x < r[0] || y < r[1] || x >= r[0] + r[2] || y >= r[1] + r[3]) {
            FXEvent ev;
            ev.type = SEL_DND_MOTION;
            ev.time = 0;
            // The corner of the graphics window turns root into window coordinates: root x 130
            // over a window starting at 100 gives 30.
            ev.win_x = x - drop->x1;
            ev.win_y = y - drop->y1;
            ev.root_x = x;
            ev.root_y = y;
            target->handle(this, FXSEL(SEL_DND_MOTION, 0), &ev);
            app->motionSent = TRUE;
        }
    }
    return TRUE;
}

FXbool FXWindow::endDrag(FXbool drop) {
    if (!xid) fxerror("%s::endDrag: window has not yet been created.\n", getClassName());
    if (app->dragWindow != this) return FALSE;
    FXWindow* target = app->dropGrWindow ? static_cast<FXWindow*>(app->dropGrWindow->user) : NULL;
    // A drop needs a motion delivered to this target and an accepted action. Otherwise the target
    // gets a leave, so each enter is closed by a drop or a leave.
    if (app->motionSent && drop && app->acceptAction != DRAG_REJECT) {
        if (target) target->handle(this, FXSEL(SEL_DND_DROP, 0), xid);
    } else if (target) {
        target->handle(this, FXSEL(SEL_DND_LEAVE, 0), xid);
    }
    // The drag state is cleared only after the handler has returned, so during the drop it can
    // still ask for the action and see itself as the drop target.
    fxfree(reinterpret_cast<void**>(&app->dragTypes));
    app->dragCount = 0;
    app->dropGrWindow = NULL;
    app->dropWindow = NULL;
    app->acceptAction = DRAG_REJECT;
    app->motionSent = FALSE;
    app->dragRect[0] = app->dragRect[1] = app->dragRect[2] = app->dragRect[3] = 0;
    app->dragWindow = NULL;
    return FALSE;
}

FXbool FXWindow::isDragging() const { return app->dragWindow == this; }

// Drop target.

void FXWindow::setDragRectangle(FXint x, FXint y, FXint w, FXint h) {
    if (!xid) fxerror("%s::setDragRectangle: window has not yet been created.\n", getClassName());
    // x and y count from the corner of the parent's graphics window and are stored as root
    // coordinates, which handleDrag compares with the pointer. With the parent at 200, x 10 is
    // stored as 210; without a parent window they are taken as root coordinates already.
    FXint px = 0, py = 0;
    if (parent && parent->grWindow()) {
        px = parent->grWindow()->x1;
        py = parent->grWindow()->y1;
    }
    app->dragRect[0] = FXshort(x + px);
    app->dragRect[1] = FXshort(y + py);
    app->dragRect[2] = FXshort(w);
    app->dragRect[3] = FXshort(h);
}

void FXWindow::clearDragRectangle() {
    if (!xid) fxerror("%s::clearDragRectangle: window has not yet been created.\n", getClassName());
    // A rectangle of zero size contains no point, so handleDrag then reports each position it is
    // given.
    app->dragRect[0] = app->dragRect[1] = app->dragRect[2] = app->dragRect[3] = 0;
}

FXbool FXWindow::isDropTarget() const { return app->dropWindow == this; }

// DRAG_ACCEPT takes whatever the source proposes: during a DRAG_COPY drag it stores DRAG_COPY. The
// answer stands until it is changed, the pointer enters another graphics window or the drag ends.
void FXWindow::acceptDrop(FXDragAction action) {
    if (action == DRAG_REJECT)
        app->acceptAction = DRAG_REJECT;
    else
        app->acceptAction = action == DRAG_ACCEPT ? app->dragAction : FXuint(action);
}

// The source's proposal, for the target to read; didAccept below is the target's answer, for the
// source.
FXDragAction FXWindow::inquireDNDAction() const { return FXDragAction(app->dragAction); }
FXDragAction FXWindow::didAccept() const { return FXDragAction(app->acceptAction); }
