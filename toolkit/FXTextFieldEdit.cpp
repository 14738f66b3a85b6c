// Editing in the text field: the caret and selection commands, insert,
// overstrike, backspace and delete, the value messages, the checks every
// typed or pasted text passes, and the clipboard and selection exchange.
//
// Every edit that adds text builds the whole text it would leave and has it
// checked first (SEL_VERIFY to the field itself: the limit, the number
// forms, then the target's veto); a refusal beeps and changes nothing.
// Typed or pasted text that replaces a selection is checked as the whole
// replacement before the selection is deleted, so a refused paste never
// loses the selected text.
#include "toolkit/FXApp.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXTextField.h"

#include <algorithm>
#include <string>

#include <unicode/uchar.h>

namespace {

FXint unitCount(const FXwchar* s) { return s ? FXint(std::char_traits<FXwchar>::length(s)) : 0; }

FXbool isBlank(FXwchar c) { return c == u' ' || (c >= 0x09 && c <= 0x0D); }

// Every unit ICU classes as a number counts as a digit.
FXbool isDigit(FXwchar c) {
    switch (u_charType(c)) {
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER: return TRUE;
    default: return FALSE;
    }
}

// Readers of the number forms over t[0..n); each moves i past what it
// takes. Every part is optional, so incomplete numbers pass while typing.
struct NumberScan {
    const FXwchar* t;
    FXint n;
    FXint i = 0;
    FXbool at(FXwchar c) const { return i < n && t[i] == c; }
    void blanks() {
        while (i < n && isBlank(t[i])) ++i;
    }
    void sign() {
        if (at(u'+') || at(u'-')) ++i;
    }
    void digits() {
        while (i < n && isDigit(t[i])) ++i;
    }
    void integer() {
        blanks();
        sign();
        digits();
        blanks();
    }
    void real() {
        blanks();
        sign();
        digits();
        if (at(u'.')) {
            ++i;
            digits();
        }
        if (at(u'e') || at(u'E')) {
            ++i;
            sign();
            digits();
        }
        blanks();
    }
    FXbool done() const { return i >= n; }
};

}  // namespace

void FXTextField::notifyEdit() {
    flags |= FLAG_EDITED | FLAG_UPDATE;
    if (target) target->handle(this, FXSEL(SEL_CHANGED, message), const_cast<FXwchar*>(contents.text()));
}

FXbool FXTextField::acceptable(const FXWString& text) {
    return !handle(this, FXSEL(SEL_VERIFY, 0), const_cast<FXwchar*>(text.text()));
}

FXWString FXTextField::replacedSelection(const FXWString& s, FXbool overstrike) const {
    const FXint st = std::min(anchor, cursor), en = std::max(anchor, cursor);
    FXWString t(contents);
    t.remove(st, en - st);
    if (overstrike)
        t.replace(st, std::min(s.length(), t.length() - st), s);
    else
        t.insert(st, s);
    return t;
}

void FXTextField::replaceSelectionWith(const FXWString& s, FXbool overstrike) {
    if (hasSelection()) {
        if (!acceptable(replacedSelection(s, overstrike))) {
            getApp()->beep();
            return;
        }
        handle(this, FXSEL(SEL_COMMAND, ID_DELETE_SEL), NULL);
    }
    handle(this, FXSEL(SEL_COMMAND, overstrike ? ID_OVERST_STRING : ID_INSERT_STRING),
           const_cast<FXwchar*>(s.text()));
}

// Values.

FXint FXTextField::onCmdSetValue(FXObject*, FXSelector, void* ptr) {
    setText(FXWString(static_cast<const FXwchar*>(ptr), unitCount(static_cast<const FXwchar*>(ptr))));
    return 1;
}

FXint FXTextField::onCmdSetIntValue(FXObject*, FXSelector, void* ptr) {
    setText(FXStringVal(*static_cast<FXint*>(ptr)));
    return 1;
}

FXint FXTextField::onCmdSetRealValue(FXObject*, FXSelector, void* ptr) {
    setText(FXStringVal(*static_cast<FXdouble*>(ptr), 6, 2));
    return 1;
}

FXint FXTextField::onCmdSetStringValue(FXObject*, FXSelector, void* ptr) {
    setText(*static_cast<FXWString*>(ptr));
    return 1;
}

FXint FXTextField::onCmdGetIntValue(FXObject*, FXSelector, void* ptr) {
    *static_cast<FXint*>(ptr) = FXIntVal(contents);
    return 1;
}

FXint FXTextField::onCmdGetRealValue(FXObject*, FXSelector, void* ptr) {
    *static_cast<FXdouble*>(ptr) = FXDoubleVal(contents);
    return 1;
}

FXint FXTextField::onCmdGetStringValue(FXObject*, FXSelector, void* ptr) {
    *static_cast<FXWString*>(ptr) = contents;
    return 1;
}

// Caret and selection commands.

FXint FXTextField::onCmdCursorHome(FXObject*, FXSelector, void*) {
    setCursorPos(0);
    makePositionVisible(0);
    return 1;
}

FXint FXTextField::onCmdCursorEnd(FXObject*, FXSelector, void*) {
    setCursorPos(contents.length());
    makePositionVisible(cursor);
    return 1;
}

FXint FXTextField::onCmdCursorRight(FXObject*, FXSelector, void*) {
    setCursorPos(cursor + 1);
    makePositionVisible(cursor);
    return 1;
}

FXint FXTextField::onCmdCursorLeft(FXObject*, FXSelector, void*) {
    setCursorPos(cursor - 1);
    makePositionVisible(cursor);
    return 1;
}

FXint FXTextField::onCmdMark(FXObject*, FXSelector, void*) {
    setAnchorPos(cursor);
    return 1;
}

FXint FXTextField::onCmdExtend(FXObject*, FXSelector, void*) {
    extendSelection(cursor);
    return 1;
}

FXint FXTextField::onCmdSelectAll(FXObject*, FXSelector, void*) {
    selectAll();
    makePositionVisible(cursor);
    return 1;
}

FXint FXTextField::onCmdDeselectAll(FXObject*, FXSelector, void*) {
    killSelection();
    return 1;
}

// Edits. None of them looks at the read-only style: the keys, cut and
// paste do.

FXint FXTextField::onCmdInsertString(FXObject*, FXSelector, void* ptr) {
    const FXwchar* s = static_cast<const FXwchar*>(ptr);
    const FXint n = unitCount(s);
    FXWString t(contents);
    t.insert(cursor, s, 0, n);
    takeTyped(t, n);
    return 1;
}

// Replaces as many units from the caret as it brings; past the end the
// text grows.
FXint FXTextField::onCmdOverstString(FXObject*, FXSelector, void* ptr) {
    const FXwchar* s = static_cast<const FXwchar*>(ptr);
    const FXint n = unitCount(s);
    FXWString t(contents);
    t.replace(cursor, std::min(n, t.length() - cursor), s, 0, n);
    takeTyped(t, n);
    return 1;
}

void FXTextField::takeTyped(const FXWString& t, FXint n) {
    if (!acceptable(t)) {
        getApp()->beep();
        return;
    }
    contents = t;
    layout();
    setCursorPos(cursor + n);
    setAnchorPos(cursor);
    makePositionVisible(cursor);
    updateInterior();
    notifyEdit();
}

// Backspace and delete take one UTF-16 unit, half a surrogate pair if
// that is what lies there.
FXint FXTextField::onCmdBackspace(FXObject*, FXSelector, void*) {
    if (cursor == 0) {
        getApp()->beep();
        return 1;
    }
    setCursorPos(cursor - 1);
    setAnchorPos(cursor);
    contents.remove(cursor, 1);
    layout();
    makePositionVisible(cursor);
    updateInterior();
    notifyEdit();
    return 1;
}

FXint FXTextField::onCmdDelete(FXObject*, FXSelector, void*) {
    if (cursor >= contents.length()) {
        getApp()->beep();
        return 1;
    }
    contents.remove(cursor, 1);
    layout();
    setCursorPos(cursor);
    setAnchorPos(cursor);
    makePositionVisible(cursor);
    updateInterior();
    notifyEdit();
    return 1;
}

FXint FXTextField::onCmdDeleteSel(FXObject*, FXSelector, void*) {
    if (!hasSelection()) return 1;
    const FXint st = std::min(anchor, cursor), en = std::max(anchor, cursor);
    setCursorPos(st);
    setAnchorPos(st);
    contents.remove(st, en - st);
    layout();
    makePositionVisible(st);
    killSelection();
    notifyEdit();
    return 1;
}

FXint FXTextField::onCmdToggleEditable(FXObject*, FXSelector, void*) {
    options ^= TEXTFIELD_READONLY;
    return 1;
}

FXint FXTextField::onCmdToggleOverstrike(FXObject*, FXSelector, void*) {
    options ^= TEXTFIELD_OVERSTRIKE;
    return 1;
}

FXint FXTextField::onUpdToggleEditable(FXObject* sender, FXSelector, void*) {
    sender->handle(this, FXSEL(SEL_COMMAND, isEditable() ? ID_CHECK : ID_UNCHECK), NULL);
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SHOW), NULL);
    sender->handle(this, FXSEL(SEL_COMMAND, ID_ENABLE), NULL);
    return 1;
}

FXint FXTextField::onUpdToggleOverstrike(FXObject* sender, FXSelector, void*) {
    sender->handle(this, FXSEL(SEL_COMMAND, (options & TEXTFIELD_OVERSTRIKE) ? ID_CHECK : ID_UNCHECK), NULL);
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SHOW), NULL);
    sender->handle(this, FXSEL(SEL_COMMAND, ID_ENABLE), NULL);
    return 1;
}

// A tentative text: the unit limit, then the integer form, then the real
// form from where the integer form stopped (so with both styles the
// integer form governs), then the target. 1 refuses.
FXint FXTextField::onVerify(FXObject*, FXSelector, void* ptr) {
    const FXwchar* t = static_cast<const FXwchar*>(ptr);
    NumberScan scan{t, unitCount(t)};
    if ((options & TEXTFIELD_LIMITED) && scan.n > columns) return 1;
    if (options & TEXTFIELD_INTEGER) {
        scan.integer();
        if (!scan.done()) return 1;
    }
    if (options & TEXTFIELD_REAL) {
        scan.real();
        if (!scan.done()) return 1;
    }
    if (target && target->handle(this, FXSEL(SEL_VERIFY, message), ptr)) return 1;
    return 0;
}

// Clipboard and selection.

FXint FXTextField::onCmdCopySel(FXObject*, FXSelector, void*) {
    if (!hasSelection()) return 1;
    const FXint st = std::min(anchor, cursor), en = std::max(anchor, cursor);
    // Taking the clipboard tells the old owner, this field too, that it
    // lost it; the copy comes after.
    if (acquireClipboard(&stringType, 1)) clipped = FXWString(contents, st, en - st);
    return 1;
}

FXint FXTextField::onCmdCutSel(FXObject*, FXSelector, void*) {
    if (!hasSelection()) return 1;
    if (!isEditable()) {
        getApp()->beep();
        return 1;
    }
    const FXint st = std::min(anchor, cursor), en = std::max(anchor, cursor);
    if (acquireClipboard(&stringType, 1)) {
        clipped = FXWString(contents, st, en - st);
        handle(this, FXSEL(SEL_COMMAND, ID_DELETE_SEL), NULL);
    }
    return 1;
}

FXint FXTextField::onCmdPasteSel(FXObject*, FXSelector, void*) {
    if (!isEditable()) {
        getApp()->beep();
        return 1;
    }
    FXWString data;
    if (getDNDData(FROM_CLIPBOARD, stringType, data)) {
        replaceSelectionWith(data, FALSE);
    } else if (hasSelection()) {
        handle(this, FXSEL(SEL_COMMAND, ID_DELETE_SEL), NULL);
    }
    return 1;
}

FXint FXTextField::onSelectionLost(FXObject* sender, FXSelector sel, void* ptr) {
    FXFrame::onExchangeNotice(sender, sel, ptr);
    update();
    return 1;
}

FXint FXTextField::onSelectionGained(FXObject* sender, FXSelector sel, void* ptr) {
    FXFrame::onExchangeNotice(sender, sel, ptr);
    update();
    return 1;
}

FXint FXTextField::onClipboardLost(FXObject* sender, FXSelector sel, void* ptr) {
    FXFrame::onExchangeNotice(sender, sel, ptr);
    if (options & TEXTFIELD_PASSWD) wipe(clipped);
    clipped.remove();
    return 1;
}

FXint FXTextField::onClipboardGained(FXObject* sender, FXSelector sel, void* ptr) {
    FXFrame::onExchangeNotice(sender, sel, ptr);
    return 1;
}

// What a password field hands out: one bullet a unit, never the text.
FXWString FXTextField::exchangeForm(const FXWString& text) const {
    if (!(options & TEXTFIELD_PASSWD)) return text;
    return FXWString(text.length(), UChar32(passwordChar), text.length());
}

FXint FXTextField::onClipboardRequest(FXObject* sender, FXSelector sel, void* ptr) {
    if (FXFrame::onForward(sender, sel, ptr)) return 1;
    if (static_cast<FXEvent*>(ptr)->target != stringType) return 0;
    setDNDData(FROM_CLIPBOARD, stringType, exchangeForm(clipped));
    return 1;
}

FXint FXTextField::onSelectionRequest(FXObject* sender, FXSelector sel, void* ptr) {
    if (FXFrame::onForward(sender, sel, ptr)) return 1;
    if (static_cast<FXEvent*>(ptr)->target != stringType) return 0;
    const FXint st = std::min(anchor, cursor), en = std::max(anchor, cursor);
    setDNDData(FROM_SELECTION, stringType, exchangeForm(FXWString(contents, st, en - st)));
    return 1;
}

void FXTextField::wipe(FXWString& s) {
    const FXint capacity = s.getCapacity();
    if (FXwchar* units = s.getBuffer(capacity)) {
        std::fill(units, units + capacity, FXwchar(0));
        s.releaseBuffer(0);
    }
    s.remove();
}
