/*
 * Shows one colour composited over white and over black, and moves it in and out by mouse, keys,
 * selection, drag and drop, and a colour dialog. Input handlers turn events into SEL_CLICKED,
 * SEL_CHANGED or SEL_COMMAND messages that the well sends to itself; onChanged and onCommand then
 * store the colour and tell the target. Later changes are stored through setRGBA, which keeps both
 * composites in step with rgba. Two flag bits carry an outgoing drag from press to release, and
 * oldColor carries the colour to restore during an incoming one. create must run before any
 * exchange, since it registers the drag types.
 */
#include "toolkit/FXColorWell.h"

#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXTopWindow.h"
#include "toolkit/fox/FXColorDialog.h"
#include "toolkit/fox/FXStream.h"
#include "toolkit/fox/fxcolornames.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/fxmemory.h"

#include <cstdint>
#include <cstring>
#include <memory>

// Selector 0 carries the toolkit's events and the messages the well sends itself. The dialog
// reports under ID_COLORDIALOG instead, so its SEL_CHANGED and SEL_COMMAND reach their own
// handlers and don't run through onChanged and onCommand.
FXDEFMAP(FXColorWell) FXColorWellMap[] = {
    FXMAPFUNC(SEL_MOTION, 0, FXColorWell::onMotion),
    FXMAPFUNC(SEL_DRAGGED, 0, FXColorWell::onDragged),
    FXMAPFUNC(SEL_DND_MOTION, 0, FXColorWell::onDNDMotion),
    FXMAPFUNC(SEL_DND_ENTER, 0, FXColorWell::onDNDEnter),
    FXMAPFUNC(SEL_DND_LEAVE, 0, FXColorWell::onDNDLeave),
    FXMAPFUNC(SEL_DND_DROP, 0, FXColorWell::onDNDDrop),
    FXMAPFUNC(SEL_DND_REQUEST, 0, FXColorWell::onDNDRequest),
    FXMAPFUNC(SEL_FOCUSIN, 0, FXColorWell::onFocusIn),
    FXMAPFUNC(SEL_FOCUSOUT, 0, FXColorWell::onFocusOut),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXColorWell::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXColorWell::onLeftBtnRelease),
    FXMAPFUNC(SEL_MIDDLEBUTTONPRESS, 0, FXColorWell::onMiddleBtnPress),
    FXMAPFUNC(SEL_MIDDLEBUTTONRELEASE, 0, FXColorWell::onMiddleBtnRelease),
    FXMAPFUNC(SEL_CLICKED, 0, FXColorWell::onClicked),
    FXMAPFUNC(SEL_DOUBLECLICKED, 0, FXColorWell::onDoubleClicked),
    FXMAPFUNC(SEL_TRIPLECLICKED, 0, FXColorWell::onTripleClicked),
    FXMAPFUNC(SEL_KEYPRESS, 0, FXColorWell::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXColorWell::onKeyRelease),
    FXMAPFUNC(SEL_UNGRABBED, 0, FXColorWell::onUngrabbed),
    FXMAPFUNC(SEL_BEGINDRAG, 0, FXColorWell::onBeginDrag),
    FXMAPFUNC(SEL_ENDDRAG, 0, FXColorWell::onEndDrag),
    FXMAPFUNC(SEL_CHANGED, 0, FXColorWell::onChanged),
    FXMAPFUNC(SEL_COMMAND, 0, FXColorWell::onCommand),
    FXMAPFUNC(SEL_SELECTION_LOST, 0, FXColorWell::onSelectionLost),
    FXMAPFUNC(SEL_SELECTION_GAINED, 0, FXColorWell::onSelectionGained),
    FXMAPFUNC(SEL_SELECTION_REQUEST, 0, FXColorWell::onSelectionRequest),
    FXMAPFUNC(SEL_UPDATE, FXColorWell::ID_QUERY_TIP, FXColorWell::onQueryTip),
    FXMAPFUNC(SEL_UPDATE, ID_QUERY_HELP, FXColorWell::onQueryHelp),
    FXMAPFUNC(SEL_COMMAND, ID_SETVALUE, FXColorWell::onCmdSetValue),
    FXMAPFUNC(SEL_COMMAND, FXColorWell::ID_SETINTVALUE, FXColorWell::onCmdSetIntValue),
    FXMAPFUNC(SEL_COMMAND, FXColorWell::ID_GETINTVALUE, FXColorWell::onCmdGetIntValue),
    FXMAPFUNC(SEL_CHANGED, FXColorWell::ID_COLORDIALOG, FXColorWell::onChgColorDialog),
    FXMAPFUNC(SEL_COMMAND, FXColorWell::ID_COLORDIALOG, FXColorWell::onCmdColorDialog),
};

FXIMPLEMENT(FXColorWell, FXFrame, FXColorWellMap, ARRAYNUMBER(FXColorWellMap))

FXDragType FXColorWell::colorType = 0;
// Zero means not yet registered, for both types; create tests for it and detach restores it.
FXDragType FXColorWell::textType = 0;

namespace {

// Window flags of the well's own pointer states.
constexpr FXuint FLAG_DRAG_ARMED = 0x00020000;  // a single-click press: a drag may begin
// Set once SEL_BEGINDRAG has been handled; cleared by the button release or by losing the grab.
constexpr FXuint FLAG_DRAGGING = 0x00040000;

constexpr FXint KEY_space = 0x20;
// Both sides without padding: 3 pixels of margin, 2 of sunken frame, 9 of colour, then 2 and 3
// again make 19. paint uses the same offsets, so the two must change together.
constexpr FXint WELL_SIZE = 19;
// Four channels of 2 bytes each, in the layout that offerColor writes and fetchColor reads.
constexpr FXuint COLOR_DATA_SIZE = 8;

// Default cursors of the drag source.
constexpr FXint CURSOR_NORMAL = 0;
constexpr FXint CURSOR_DRAG_COPY = 5;
// Shown while the place under the pointer does not accept a copy; see onDragged.
constexpr FXint CURSOR_DRAG_REFUSED = 11;

// The 32-bit colour travels in the pointer's own value, so nothing has to be kept alive for the
// receiver. Such a pointer must never be dereferenced; fromData turns it back.
void* asData(FXColor c) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(c)); }
FXColor fromData(void* ptr) { return static_cast<FXColor>(reinterpret_cast<std::uintptr_t>(ptr)); }

// Compositing rounds to the nearest value.
FXuint over(FXuint c, FXuint a, FXuint back) { return (c * a + (255 - a) * back + 127) / 255; }

// Blends each channel with a grey background of level back, 255 for white and 0 for black.
// Half-transparent red, 0x800000FF, has alpha 128: over white it gives red 255, green 127, blue
// 127, and over black red 128, green 0, blue 0.
FXColor composite(FXColor clr, FXuint back) {
    const FXuint a = FXALPHAVAL(clr);
    return FXRGB(over(FXREDVAL(clr), a, back), over(FXGREENVAL(clr), a, back), over(FXBLUEVAL(clr), a, back));
}

// Brings a 16-bit channel back to 8 bits, rounding to the nearest step of 257. The value 0x8080
// gives (32896 + 128) / 257 = 128, and 65535 gives 255, so a channel widened by offerColor returns
// unchanged.
FXuint narrow(FXushort v) { return (FXuint(v) + 128) / 257; }

// Looks the title up in the message table by the number in the program's profile. An absent table
// or profile, number 0, a number at or past count, or a null entry gives an empty title, so the
// dialog can open in each of these cases.
FXWString dialogTitle() {
    if (!message_table || !program_message_profile) return FXWString();
    const std::uint32_t n = program_message_profile->colour_dialog_title;
    if (n == 0 || n >= program_message_profile->count) return FXWString();
    const char16_t* text = message_table[n];
    return text ? FXWString(text) : FXWString();
}

}  // namespace

// Leaves the colours at 0 for load to fill. oldColor is not part of the stream; onDNDEnter sets it
// before a leave or drop needs it.
FXColorWell::FXColorWell() : wellColor{0, 0}, rgba(0), oldColor(0) {
    flags |= FLAG_ENABLED | FLAG_DROPTARGET | FLAG_WANTRETURN;
}

// Fills the composites directly and does not go through setRGBA, so neither a repaint nor the
// opaque-only rule applies to the first colour. Nothing is sent to the target.
FXColorWell::FXColorWell(FXComposite* p, FXColor clr, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y,
                         FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXFrame(p, opts, x, y, w, h, pl, pr, pt, pb),
      wellColor{composite(clr, 255), composite(clr, 0)},
      rgba(clr),
      oldColor(clr) {
    // FLAG_DROPTARGET lets drags arrive here, and FLAG_WANTRETURN asks for the Return key, which
    // onKeyRelease turns into a double click.
    flags |= FLAG_ENABLED | FLAG_DROPTARGET | FLAG_WANTRETURN;
    target = tgt;
    message = sel;
    defaultCursor = getApp()->getDefaultCursor(CURSOR_NORMAL);
}

// The types are static and shared by all wells, so the zero test keeps later wells from
// registering them again.
void FXColorWell::create() {
    FXFrame::create();
    if (!colorType) colorType = getApp()->registerDragType(colorTypeName);
    if (!textType) textType = getApp()->registerDragType(textTypeName);
}

// Zeroing the shared types makes the next create, of whichever well, register them anew.
void FXColorWell::detach() {
    FXFrame::detach();
    colorType = 0;
    textType = 0;
}

FXint FXColorWell::getDefaultWidth() { return padleft + padright + WELL_SIZE; }
FXint FXColorWell::getDefaultHeight(FXint) { return padtop + padbottom + WELL_SIZE; }
FXbool FXColorWell::canFocus() const { return TRUE; }

// Works inwards from the padding: focus rectangle at the padding edge, selection rectangle 1 pixel
// in, sunken frame 3 pixels in, colour 5 pixels in. At the default size of 19 plus padding the
// coloured square is 9 pixels wide.
FXint FXColorWell::paint(FXDCWindow& dc, FXRectangle&) {
    const FXint pl = padleft, pr = padright, pt = padtop, pb = padbottom;
    const FXint w = width, h = height;
    // A windowless well leaves its margin to the parent's skin.
    if (!isWindowless()) {
        dc.setForeground(backColor);
        // Four strips cover the area around the frame and leave out the middle, which the
        // triangles and the frame paint themselves. That way the colour is not wiped with the
        // background first.
        dc.fillRectangle(0, 0, w, pt + 3);
        dc.fillRectangle(0, pt + 3, pl + 3, h - pt - pb - 6);
        dc.fillRectangle(w - pr - 3, pt + 3, pr + 3, h - pt - pb - 6);
        dc.fillRectangle(0, h - pb - 3, w, pb + 3);
    }
    // The rectangle marks the well as the selection's owner; onSelectionGained and onSelectionLost
    // repaint for its sake.
    if (hasSelection()) {
        dc.setForeground(borderColor);
        dc.drawRectangle(pl + 1, pt + 1, w - pl - pr - 3, h - pt - pb - 3);
    }
    const FXshort left = FXshort(pl + 5), top = FXshort(pt + 5);
    const FXshort right = FXshort(w - pr - 5), bottom = FXshort(h - pb - 5);
    // Both triangles share the diagonal from bottom left to top right, so together they cover the
    // square.
    const FXPoint overWhite[3] = {{left, top}, {left, bottom}, {right, top}};
    const FXPoint overBlack[3] = {{left, bottom}, {right, bottom}, {right, top}};
    dc.setForeground(wellColor[0]);
    dc.fillPolygon(overWhite, 3);
    dc.setForeground(wellColor[1]);
    dc.fillPolygon(overBlack, 3);
    drawDoubleSunkenRectangle(dc, pl + 3, pt + 3, w - pl - pr - 6, h - pt - pb - 6);
    if (hasFocus()) drawFocusRectangle(dc, pl, pt, w - pl - pr, h - pt - pb);
    return 1;
}

// The opaque bit goes in before the comparison, so a colour that differs from the current one only
// in alpha causes no repaint on an opaque-only well. Both composites have to follow rgba, as paint
// reads them and not rgba.
void FXColorWell::setRGBA(FXColor clr) {
    if (options & COLORWELL_OPAQUEONLY) clr |= 0xFF000000;
    if (clr == rgba) return;
    rgba = clr;
    wellColor[0] = composite(rgba, 255);
    wellColor[1] = composite(rgba, 0);
    update();
}

void FXColorWell::setOpaqueOnly(FXbool opaque) {
    if (opaque) {
        // The option has to be set before setRGBA runs, because setRGBA reads it to force alpha to
        // 255.
        options |= COLORWELL_OPAQUEONLY;
        setRGBA(rgba);
    } else {
        options &= ~COLORWELL_OPAQUEONLY;
    }
}

FXbool FXColorWell::isOpaqueOnly() const { return (options & COLORWELL_OPAQUEONLY) != 0; }

// Helpers.

FXint FXColorWell::sendSelf(FXuint type, FXColor clr) { return handle(this, FXSEL(type, 0), asData(clr)); }

// The target's answer comes back to the caller; onClicked and onDoubleClicked skip their own
// action when it is nonzero.
FXint FXColorWell::tell(FXuint type, FXColor clr) {
    return target ? target->handle(this, FXSEL(type, message), asData(clr)) : 0;
}

// Writes clr only on success. Data longer than 8 bytes is accepted and the rest ignored.
FXbool FXColorWell::fetchColor(FXDNDOrigin origin, FXColor& clr) {
    FXuchar* data = NULL;
    FXuint size = 0;
    if (!getDNDData(origin, colorType, data, size)) return FALSE;
    // Data shorter than four channels is no colour: reading it would run
    // past the buffer.
    const FXbool whole = size >= COLOR_DATA_SIZE;
    if (whole) {
        FXushort channel[4];
        std::memcpy(channel, data, sizeof(channel));
        clr = FXRGBA(narrow(channel[0]), narrow(channel[1]), narrow(channel[2]), narrow(channel[3]));
    }
    // The buffer belongs to the caller once getDNDData succeeds, so it is freed for short data
    // too.
    fxfree(reinterpret_cast<void**>(&data));
    return whole;
}

// TRUE says only that text arrived, not that it named a colour; callers that care must test clr
// for 0.
FXbool FXColorWell::fetchColorName(FXDNDOrigin origin, FXColor& clr) {
    FXWString name;
    if (!getDNDData(origin, stringType, name)) return FALSE;
    clr = fxcolorfromname(name);
    return TRUE;
}

void FXColorWell::offerColor(FXDNDOrigin origin) {
    // Multiplying by 257 repeats the byte, so 0x80 becomes 0x8080 and 255 becomes 65535, the full
    // 16-bit range.
    const FXushort channel[4] = {FXushort(FXREDVAL(rgba) * 257), FXushort(FXGREENVAL(rgba) * 257),
                                 FXushort(FXBLUEVAL(rgba) * 257), FXushort(FXALPHAVAL(rgba) * 257)};
    void* data = NULL;
    // Without memory no data is set, though the request handlers still report the request as
    // handled.
    if (!fxmalloc(&data, COLOR_DATA_SIZE)) return;
    std::memcpy(data, channel, COLOR_DATA_SIZE);
    // The buffer is handed over here and must not be freed afterwards by this method.
    setDNDData(origin, colorType, static_cast<FXuchar*>(data), COLOR_DATA_SIZE);
}

// Pointer.

FXint FXColorWell::onMotion(FXObject*, FXSelector, void* ptr) {
    // A running drag comes first; the armed state matters only until the pointer has moved far
    // enough for the event to count as moved.
    if (flags & FLAG_DRAGGING) {
        handle(this, FXSEL(SEL_DRAGGED, 0), ptr);
        return 1;
    }
    if ((flags & FLAG_DRAG_ARMED) && static_cast<FXEvent*>(ptr)->moved) {
        // Dragging starts only if the begin message was handled. The armed bit is dropped either
        // way, so one press makes one attempt.
        if (handle(this, FXSEL(SEL_BEGINDRAG, 0), ptr)) flags |= FLAG_DRAGGING;
        flags &= ~FLAG_DRAG_ARMED;
        return 1;
    }
    return 0;
}

// A target that handles the message takes over the whole start of the drag. Otherwise the well
// offers the colour data and the name as text, the two types onDNDRequest can answer.
FXint FXColorWell::onBeginDrag(FXObject*, FXSelector sel, void* ptr) {
    if (forward(sel, ptr)) return 1;
    const FXDragType types[2] = {colorType, textType};
    beginDrag(types, 2);
    setDragCursor(getApp()->getDefaultCursor(CURSOR_DRAG_COPY));
    return 1;
}

FXint FXColorWell::onDragged(FXObject*, FXSelector sel, void* ptr) {
    if (forward(sel, ptr)) return 1;
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    // The position is reported first in root coordinates, since the cursor choice below depends on
    // what the place under the pointer answers.
    handleDrag(event->root_x, event->root_y, DRAG_COPY);
    const FXint shape = didAccept() == DRAG_COPY ? CURSOR_DRAG_COPY : CURSOR_DRAG_REFUSED;
    setDragCursor(getApp()->getDefaultCursor(shape));
    return 1;
}

FXint FXColorWell::onEndDrag(FXObject*, FXSelector sel, void* ptr) {
    if (forward(sel, ptr)) return 1;
    // The drop is completed only if the last answer was a copy; otherwise the drag ends without
    // one.
    endDrag(didAccept() == DRAG_COPY);
    setDragCursor(getApp()->getDefaultCursor(CURSOR_NORMAL));
    return 1;
}

// Focus is requested even for a disabled well, but the grab and the arming need an enabled one. A
// target that handles the press also prevents arming, so no drag starts from it.
FXint FXColorWell::onLeftBtnPress(FXObject*, FXSelector sel, void* ptr) {
    flags &= ~FLAG_TIP;
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    if (!isEnabled()) return 1;
    grab();
    if (forward(sel, ptr)) return 1;
    if (static_cast<FXEvent*>(ptr)->click_count == 1) {
        // Holds off the toolkit's update requests, so the target can't change the colour through
        // them while the button is down; the release turns them on again.
        flags &= ~FLAG_UPDATE;
        flags |= FLAG_DRAG_ARMED;
    }
    return 1;
}

FXint FXColorWell::onLeftBtnRelease(FXObject*, FXSelector sel, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    if (!isEnabled()) return 1;
    ungrab();
    // Remembered before the flags are cleared, because the end of the drag is sent after the
    // target has had its chance at the release.
    const FXbool dragging = (flags & FLAG_DRAGGING) != 0;
    flags |= FLAG_UPDATE;
    flags &= ~(FLAG_DRAG_ARMED | FLAG_DRAGGING);
    if (forward(sel, ptr)) return 1;
    if (dragging) handle(this, FXSEL(SEL_ENDDRAG, 0), ptr);
    switch (event->click_count) {
        case 1:
            sendSelf(SEL_CLICKED, rgba);
            // A press that moved still counts as a click, but sends no command, so dragging the
            // colour away does not commit it to the target.
            if (!event->moved) sendSelf(SEL_COMMAND, rgba);
            break;
        case 2: sendSelf(SEL_DOUBLECLICKED, rgba); break;
        case 3: sendSelf(SEL_TRIPLECLICKED, rgba); break;
        default: break;
    }
    return 1;
}

// Losing the grab means no normal release will finish the gesture: the flags are reset here and a
// running drag is ended without a drop.
FXint FXColorWell::onUngrabbed(FXObject* sender, FXSelector sel, void* ptr) {
    FXFrame::onUngrabbed(sender, sel, ptr);
    flags &= ~(FLAG_DRAG_ARMED | FLAG_DRAGGING);
    flags |= FLAG_UPDATE;
    if (isDragging()) endDrag(FALSE);
    return 1;
}

// The press only takes focus and grab; the paste happens on release. The target's answer is
// ignored here.
FXint FXColorWell::onMiddleBtnPress(FXObject*, FXSelector sel, void* ptr) {
    flags &= ~FLAG_TIP;
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    if (!isEnabled()) return 0;
    grab();
    forward(sel, ptr);
    return 1;
}

// A pasted text that names no colour gives colour 0, which is applied; a
// dragged one is refused instead (see onDNDMotion).
FXint FXColorWell::onMiddleBtnRelease(FXObject*, FXSelector sel, void* ptr) {
    if (!isEnabled()) return 0;
    ungrab();
    if (forward(sel, ptr)) return 1;
    FXColor clr = 0;
    // Exact colour data is preferred, and the name is tried only when that fails. With neither,
    // nothing changes and 0 is returned.
    if (!fetchColor(FROM_SELECTION, clr) && !fetchColorName(FROM_SELECTION, clr)) return 0;
    // The order matters: onChanged stores the colour, while onCommand ignores its data and reports
    // the stored one.
    sendSelf(SEL_CHANGED, clr);
    sendSelf(SEL_COMMAND, clr);
    return 1;
}

FXint FXColorWell::onClicked(FXObject*, FXSelector, void*) {
    if (tell(SEL_CLICKED, rgba)) return 1;
    // Owning the selection already needs no second claim. The types listed are the ones
    // onSelectionRequest answers, with the toolkit's string type in place of the drag's plain
    // text.
    if (!hasSelection()) {
        const FXDragType types[2] = {stringType, colorType};
        acquireSelection(types, 2);
    }
    return 1;
}

FXint FXColorWell::onDoubleClicked(FXObject*, FXSelector, void*) {
    // A nonzero answer from the target replaces the dialog, as does COLORWELL_NODIALOG.
    if (tell(SEL_DOUBLECLICKED, rgba)) return 1;
    if (!(options & COLORWELL_NODIALOG)) runColorDialog();
    return 1;
}

FXint FXColorWell::onTripleClicked(FXObject*, FXSelector, void*) { return tell(SEL_TRIPLECLICKED, rgba); }

// Keys.

FXint FXColorWell::onKeyPress(FXObject*, FXSelector sel, void* ptr) {
    flags &= ~FLAG_TIP;
    if (!isEnabled()) return 0;
    if (forward(sel, ptr)) return 1;
    switch (static_cast<FXEvent*>(ptr)->code) {
        case KEY_Return:
        case KEY_KP_Enter:
        case KEY_space:
            // The press only claims the key and holds off updates; the action follows in
            // onKeyRelease.
            flags &= ~FLAG_UPDATE;
            return 1;
        default: return 0;
    }
}

// Space acts as a click followed by a command, Return and keypad Enter as a double click. Updates
// are turned on again before the target sees the key, so this happens even if it handles the
// release.
FXint FXColorWell::onKeyRelease(FXObject*, FXSelector sel, void* ptr) {
    if (!isEnabled()) return 0;
    flags |= FLAG_UPDATE;
    if (forward(sel, ptr)) return 1;
    switch (static_cast<FXEvent*>(ptr)->code) {
        case KEY_space:
            sendSelf(SEL_CLICKED, rgba);
            sendSelf(SEL_COMMAND, rgba);
            return 1;
        case KEY_Return:
        case KEY_KP_Enter:
            sendSelf(SEL_DOUBLECLICKED, rgba);
            return 1;
        default: return 0;
    }
}

// The repaint draws or removes the focus rectangle, which paint bases on hasFocus.
FXint FXColorWell::onFocusIn(FXObject* sender, FXSelector sel, void* ptr) {
    FXFrame::onFocusIn(sender, sel, ptr);
    update();
    return 1;
}

FXint FXColorWell::onFocusOut(FXObject* sender, FXSelector sel, void* ptr) {
    FXFrame::onFocusOut(sender, sel, ptr);
    update();
    return 1;
}

// Colour changes: the well's own handlers, through which every change
// reaches the target.

FXint FXColorWell::onChanged(FXObject*, FXSelector, void* ptr) {
    // An unchanged colour is dropped here, so repeated drag motions over the well don't send the
    // target the same change again.
    const FXColor clr = fromData(ptr);
    if (clr == rgba) return 1;
    setRGBA(clr);
    // Passes the stored value, not the argument, since setRGBA may have made it opaque.
    tell(SEL_CHANGED, rgba);
    return 1;
}

FXint FXColorWell::onCommand(FXObject*, FXSelector, void*) { return tell(SEL_COMMAND, rgba); }

// Takes the colour from the pointer's value, while onCmdSetIntValue reads it through the pointer.
// Neither notifies the target, so a target may use them in answer to an update.
FXint FXColorWell::onCmdSetValue(FXObject*, FXSelector, void* ptr) {
    setRGBA(fromData(ptr));
    return 1;
}

FXint FXColorWell::onCmdSetIntValue(FXObject*, FXSelector, void* ptr) {
    setRGBA(*static_cast<FXColor*>(ptr));
    return 1;
}

FXint FXColorWell::onCmdGetIntValue(FXObject*, FXSelector, void* ptr) {
    *static_cast<FXColor*>(ptr) = rgba;
    return 1;
}

// The colour dialog: while it runs, each step the user makes reaches the
// well and its target at once; a cancel puts the colour from before back.

void FXColorWell::runColorDialog() {
    // Kept because the dialog's steps overwrite rgba while execute runs.
    const FXColor before = rgba;
    std::unique_ptr<FXColorDialog> dialog(new FXColorDialog(this, dialogTitle(), 0, 0, 0, 0, 0));
    dialog->setTarget(this);
    dialog->setSelector(ID_COLORDIALOG);
    dialog->setRGBA(rgba);
    dialog->setOpaqueOnly(isOpaqueOnly());
    if (!dialog->execute(PLACEMENT_CURSOR)) {
        // Going through the well's own messages restores the colour first and then reports it as
        // final. If nothing changed, onChanged stays silent but the command is still sent.
        sendSelf(SEL_CHANGED, before);
        sendSelf(SEL_COMMAND, before);
    }
}

FXint FXColorWell::onChgColorDialog(FXObject*, FXSelector, void* ptr) {
    // While the user edits, updates are held off so the target's older value can't replace the one
    // being tried; onCmdColorDialog allows them again.
    flags &= ~FLAG_UPDATE;
    setRGBA(fromData(ptr));
    if (target) target->handle(this, FXSEL(SEL_CHANGED, message), ptr);
    return 1;
}

FXint FXColorWell::onCmdColorDialog(FXObject*, FXSelector, void* ptr) {
    setRGBA(fromData(ptr));
    if (target) target->handle(this, FXSEL(SEL_COMMAND, message), ptr);
    flags |= FLAG_UPDATE;
    return 1;
}

// Selection.

FXint FXColorWell::onSelectionLost(FXObject* sender, FXSelector sel, void* ptr) {
    FXFrame::onExchangeNotice(sender, sel, ptr);
    update();
    return 1;
}

FXint FXColorWell::onSelectionGained(FXObject* sender, FXSelector sel, void* ptr) {
    FXFrame::onExchangeNotice(sender, sel, ptr);
    update();
    return 1;
}

// Data is produced only when someone asks, so a paste gets the colour as it is at that moment and
// not as it was at the click.
FXint FXColorWell::onSelectionRequest(FXObject*, FXSelector sel, void* ptr) {
    if (forward(sel, ptr)) return 1;
    const FXDragType type = static_cast<FXEvent*>(ptr)->target;
    if (type == colorType) {
        offerColor(FROM_SELECTION);
        return 1;
    }
    if (type == stringType) {
        setDNDData(FROM_SELECTION, stringType, fxnamefromcolor(rgba));
        return 1;
    }
    return 0;
}

// Drag and drop: as the source the well hands out its colour and name, as
// the target it previews a dragged colour and keeps it only on a drop.

FXint FXColorWell::onDNDRequest(FXObject*, FXSelector sel, void* ptr) {
    if (forward(sel, ptr)) return 1;
    const FXDragType type = static_cast<FXEvent*>(ptr)->target;
    if (type == colorType) {
        offerColor(FROM_DRAGNDROP);
        return 1;
    }
    if (type == textType) {
        setDNDData(FROM_DRAGNDROP, textType, fxnamefromcolor(rgba));
        return 1;
    }
    return 0;
}

FXint FXColorWell::onDNDEnter(FXObject*, FXSelector sel, void* ptr) {
    if (forward(sel, ptr)) return 1;
    flags &= ~FLAG_UPDATE;
    // Taken before the first motion previews a colour over it; onDNDLeave and onDNDDrop compare
    // against it.
    oldColor = rgba;
    return 1;
}

FXint FXColorWell::onDNDLeave(FXObject*, FXSelector sel, void* ptr) {
    if (forward(sel, ptr)) return 1;
    flags |= FLAG_UPDATE;
    // Undoes the preview through onChanged, so the target also hears of the way back. No command
    // follows, as nothing was committed.
    if (rgba != oldColor) sendSelf(SEL_CHANGED, oldColor);
    return 1;
}

FXint FXColorWell::onDNDMotion(FXObject*, FXSelector sel, void* ptr) {
    if (forward(sel, ptr)) return 1;
    // No further motion while the pointer stays on the well; the rectangle
    // is given in the parent's coordinates.
    setDragRectangle(xpos, ypos, width, height);
    FXColor clr = 0;
    // Colour data wins over text when both are offered, because it carries exact channels. A zero
    // colour from text is refused, which covers unknown names.
    if (offeredDNDType(FROM_DRAGNDROP, colorType)) {
        if (!fetchColor(FROM_DRAGNDROP, clr)) return 0;
    } else if (offeredDNDType(FROM_DRAGNDROP, stringType)) {
        if (!fetchColorName(FROM_DRAGNDROP, clr) || !clr) return 0;
    } else {
        return 0;
    }
    // The preview is shown before the drop is accepted; an early return above leaves both undone.
    sendSelf(SEL_CHANGED, clr);
    acceptDrop(DRAG_COPY);
    return 1;
}

FXint FXColorWell::onDNDDrop(FXObject*, FXSelector sel, void* ptr) {
    flags |= FLAG_UPDATE;
    if (forward(sel, ptr)) return 1;
    // The motion has already stored the colour, so the drop only has to commit it. Dropping the
    // same colour returns 0 and sends no command.
    if (rgba == oldColor) return 0;
    sendSelf(SEL_COMMAND, rgba);
    // The dropped colour becomes the one to go back to, so a later leave would not undo it.
    oldColor = rgba;
    return 1;
}

// Tip and help.

FXint FXColorWell::onQueryTip(FXObject* sender, FXSelector, void*) {
    // Answers only while the toolkit has asked for tips through FLAG_TIP; the press handlers clear
    // that flag. The sender gets the address of the text, not a copy.
    if (tip.isEmpty() || !(flags & FLAG_TIP)) return 0;
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &tip);
    return 1;
}

FXint FXColorWell::onQueryHelp(FXObject* sender, FXSelector, void*) {
    if (help.isEmpty() || !(flags & FLAG_HELP)) return 0;
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &help);
    return 1;
}

// The composites are written along with rgba, so load needs no recalculation. load must read the
// fields in exactly this order.
void FXColorWell::save(FXStream& store) const {
    FXFrame::save(store);
    store << wellColor[0] << wellColor[1] << rgba;
    store << tip << help;
}

void FXColorWell::load(FXStream& store) {
    FXFrame::load(store);
    store >> wellColor[0] >> wellColor[1] >> rgba;
    store >> tip >> help;
}

FXColorWell::~FXColorWell() {}
