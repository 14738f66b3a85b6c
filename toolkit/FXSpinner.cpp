/*
 * Keeps one whole number, pos, in step with a text field and two arrow buttons, and reports it to
 * a target. An arrow's command or an Up or Down key runs increment or decrement, which go through
 * stepTo to setValue, where the value is clamped and the text rewritten; notifyCommand then tells
 * the target. Typing takes another path: onChgEntry moves pos but leaves the text alone, and
 * onCmdEntry rewrites the text on commit. setValue itself does not tell the target, so the
 * handlers do that after it.
 */
#include "toolkit/FXSpinner.h"

#include <algorithm>
#include <cstdint>

#include "toolkit/FXApp.h"
#include "toolkit/FXArrowButton.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXTextField.h"
#include "toolkit/FXTheme.h"
#include "toolkit/fox/FXStream.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/fxmessages.h"

// The ids that the constructor gives the arrows and the field come back here. Each arrow id has a
// SEL_UPDATE entry besides its SEL_COMMAND one, through which the arrow learns whether it should
// be enabled.
FXDEFMAP(FXSpinner) FXSpinnerMap[] = {
    FXMAPFUNC(SEL_KEYPRESS, 0, FXSpinner::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXSpinner::onKeyRelease),
    FXMAPFUNC(SEL_UPDATE, FXSpinner::ID_INCREMENT, FXSpinner::onUpdIncrement),
    FXMAPFUNC(SEL_COMMAND, FXSpinner::ID_INCREMENT, FXSpinner::onCmdIncrement),
    FXMAPFUNC(SEL_UPDATE, FXSpinner::ID_DECREMENT, FXSpinner::onUpdDecrement),
    FXMAPFUNC(SEL_COMMAND, FXSpinner::ID_DECREMENT, FXSpinner::onCmdDecrement),
    FXMAPFUNC(SEL_COMMAND, ID_SETVALUE, FXSpinner::onCmdSetValue),
    FXMAPFUNC(SEL_COMMAND, FXSpinner::ID_SETINTVALUE, FXSpinner::onCmdSetIntValue),
    FXMAPFUNC(SEL_COMMAND, FXSpinner::ID_GETINTVALUE, FXSpinner::onCmdGetIntValue),
    FXMAPFUNC(SEL_COMMAND, FXSpinner::ID_SETINTRANGE, FXSpinner::onCmdSetIntRange),
    FXMAPFUNC(SEL_COMMAND, FXSpinner::ID_GETINTRANGE, FXSpinner::onCmdGetIntRange),
    FXMAPFUNC(SEL_COMMAND, FXSpinner::ID_ENTRY, FXSpinner::onCmdEntry),
    FXMAPFUNC(SEL_CHANGED, FXSpinner::ID_ENTRY, FXSpinner::onChgEntry),
};

FXIMPLEMENT(FXSpinner, FXPacker, FXSpinnerMap, ARRAYNUMBER(FXSpinnerMap))

namespace {

constexpr FXuint FIELD_OPTIONS = TEXTFIELD_INTEGER | JUSTIFY_RIGHT;
constexpr FXuint UP_OPTIONS = ARROW_REPEAT | ARROW_UP | FRAME_RAISED | FRAME_THICK;
constexpr FXuint DOWN_OPTIONS = ARROW_REPEAT | ARROW_DOWN | FRAME_RAISED | FRAME_THICK;
// Built by subtraction because 2147483648 does not fit a 32-bit int, so the lowest value cannot be
// written as a plain negated int literal.
constexpr FXint LOWEST = -2147483647 - 1;
constexpr FXint HIGHEST = 2147483647;

// The number itself is packed into the pointer, so the receiver must not dereference it. Going
// through intptr_t keeps the sign: -5 comes back from dataValue as -5 where pointers are 64 bits
// wide too.
void* valueData(FXint v) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(v)); }
FXint dataValue(void* ptr) { return static_cast<FXint>(reinterpret_cast<std::intptr_t>(ptr)); }

FXbool isUpKey(FXint code) { return code == KEY_Up || code == KEY_KP_Up; }
FXbool isDownKey(FXint code) { return code == KEY_Down || code == KEY_KP_Down; }

}  // namespace

// Sets placeholder child pointers that load replaces; methods that use the children must not run
// before that.
FXSpinner::FXSpinner()
    : textField(fxInvalidPointer<FXTextField>()),
      upButton(fxInvalidPointer<FXArrowButton>()),
      downButton(fxInvalidPointer<FXArrowButton>()),
      range{LOWEST, HIGHEST},
      incr(1),
      pos(1) {
    flags |= FLAG_SHOWN | FLAG_ENABLED;
}

// The range starts as 0 to 100, and each SPIN_NO bit opens its own end: SPIN_NOMAX alone gives 0
// to 2147483647. The padding arguments go to the field, while the packer itself gets none.
FXSpinner::FXSpinner(FXComposite* p, FXint cols, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y,
                     FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXPacker(p, opts, x, y, w, h, 0, 0, 0, 0, 0, 0),
      range{(opts & SPIN_NOMIN) ? LOWEST : 0, (opts & SPIN_NOMAX) ? HIGHEST : 100},
      incr(1),
      pos(0) {
    flags |= FLAG_SHOWN | FLAG_ENABLED;
    target = tgt;
    message = sel;
    textField = new FXTextField(this, cols, this, ID_ENTRY, FIELD_OPTIONS, 0, 0, 0, 0, pl, pr, pt, pb);
    upButton = new FXArrowButton(this, this, ID_INCREMENT, UP_OPTIONS, 0, 0, 0, 0, 0, 0, 0, 0);
    downButton = new FXArrowButton(this, this, ID_DECREMENT, DOWN_OPTIONS, 0, 0, 0, 0, 0, 0, 0, 0);
    // Set directly because pos is already 0, so setValue(0) would return without writing any text.
    textField->setText(u"0");
    matchTextShown();
}

void FXSpinner::create() { FXPacker::create(); }

// The field left of a column of two arrows of half the inner height each;
// an odd inner height leaves one row between them uncovered.
void FXSpinner::layout() {
    const FXint b = border;
    const FXint hh = height - (b << 1);
    // With height 21 and border 2, hh is 17 and half is 8: the upper arrow covers rows 2 to 9, the
    // lower one rows 11 to 18, and row 10 stays bare.
    const FXint half = hh / 2;
    if (options & SPIN_NOTEXT) {
        const FXint aw = width - (b << 1);
        upButton->position(b, b, aw, half);
        downButton->position(b, height - half - b, aw, half);
    } else {
        const FXint tw = width - ARROW_WIDTH - (b << 1);
        textField->position(b, b, tw, hh);
        upButton->position(b + tw, b, ARROW_WIDTH, half);
        downButton->position(b + tw, height - half - b, ARROW_WIDTH, half);
    }
    flags &= ~FLAG_DIRTY;
}

FXint FXSpinner::getDefaultWidth() {
    const FXint tw = (options & SPIN_NOTEXT) ? 0 : textField->getDefaultWidth();
    return tw + ARROW_WIDTH + (border << 1);
}

// Asks the field even when it is hidden, so the default height does not depend on SPIN_NOTEXT.
FXint FXSpinner::getDefaultHeight(FXint) { return textField->getDefaultHeight() + (border << 1); }

// A theme that draws the frame ends the painting here; without a theme, or when it declines, the
// packer paints.
FXint FXSpinner::paint(FXDCWindow& dc, FXRectangle& rect) {
    FXTheme* theme = getApp()->getTheme();
    if (theme && theme->drawComboFrame(dc, this)) return 1;
    return FXPacker::paint(dc, rect);
}

// Both arrows are enabled even if the value sits at an end of the range; the next SEL_UPDATE lets
// onUpdIncrement or onUpdDecrement disable the one that cannot step.
void FXSpinner::enable() {
    if (flags & FLAG_ENABLED) return;
    FXWindow::enable();
    textField->enable();
    upButton->enable();
    downButton->enable();
    // The XP outline and fill follow the state.
    update();
}

void FXSpinner::disable() {
    if (!(flags & FLAG_ENABLED)) return;
    FXWindow::disable();
    textField->disable();
    upButton->disable();
    downButton->disable();
    update();
}

// Value, range and steps.

void FXSpinner::setValue(FXint value) {
    // std::clamp needs range[0] <= range[1], which setRange enforces.
    value = std::clamp(value, range[0], range[1]);
    if (value == pos) return;
    FXWString text;
    if (options & SPIN_PLAIN)
        text.format(u"%d", value);
    else
        text = FXStringVal(value);
    textField->setText(text);
    pos = value;
}

void FXSpinner::setRange(FXint lo, FXint hi) {
    if (lo > hi) fxerror("%s::setRange: trying to set negative range.\n", getClassName());
    if (range[0] == lo && range[1] == hi) return;
    // The bounds must be stored before setValue, which clamps against them. With pos 50, a new
    // range of 60 to 80 moves the value to 60 and rewrites the text, without a message to the
    // target.
    range[0] = lo;
    range[1] = hi;
    setValue(pos);
}

void FXSpinner::setIncrement(FXint inc) {
    if (inc < 1) fxerror("%s::setIncrement: negative or zero increment specified.\n", getClassName());
    incr = inc;
}

// The clamp must come before the cast: 2147483647 + 1 cast straight to 32 bits would turn into the
// lowest value, and setValue would then jump to the bottom of the range.
void FXSpinner::stepTo(FXlong value) { setValue(FXint(std::clamp<FXlong>(value, LOWEST, HIGHEST))); }

// Steps and the wrap are computed in 64 bits: the span of the full 32-bit
// range and a sum past either end do not fit in 32. The remainder truncates
// toward zero; setValue clamps what lands outside the range.
void FXSpinner::increment() {
    const FXlong lo = range[0], hi = range[1];
    if (lo >= hi) return;
    // Counts from lo and wraps by the number of values in the range. In 0 to 100 with incr 5, pos
    // 98 gives 103 % 101 = 2.
    if (options & SPIN_CYCLIC)
        stepTo((FXlong(pos) + incr - lo) % (hi - lo + 1) + lo);
    else
        stepTo(FXlong(pos) + incr);
}

void FXSpinner::decrement() {
    const FXlong lo = range[0], hi = range[1];
    if (lo >= hi) return;
    // One whole span, hi - lo + 1, is added before the remainder so that the dividend is not
    // negative while incr is no larger than the span. In 0 to 100 with incr 1, pos 0 gives 100 %
    // 101 = 100, and pos 50 gives 150 % 101 = 49.
    if (options & SPIN_CYCLIC)
        stepTo((hi - lo - incr + pos - lo + 1) % (hi - lo + 1) + lo);
    else
        stepTo(FXlong(pos) - incr);
}

// Only the bit changes; the arrows pick it up at their next SEL_UPDATE, so one disabled at an end
// becomes usable again.
void FXSpinner::setCyclic(FXbool cyclic) {
    if (cyclic)
        options |= SPIN_CYCLIC;
    else
        options &= ~SPIN_CYCLIC;
}

// Text and style.

void FXSpinner::matchTextShown() {
    if (options & SPIN_NOTEXT)
        textField->hide();
    else
        textField->show();
}

void FXSpinner::setTextVisible(FXbool shown) {
    const FXuint opts = shown ? (options & ~SPIN_NOTEXT) : (options | SPIN_NOTEXT);
    if (opts == options) return;
    options = opts;
    matchTextShown();
    // The default width depends on whether the field counts, so a new layout is needed.
    recalc();
}

FXbool FXSpinner::isTextVisible() const { return textField->shown(); }

// Setting SPIN_NOMIN or SPIN_NOMAX opens that end, but clearing it leaves the bound as it was. The
// range can only widen here, so pos needs no new clamp. An unchanged style returns early and does
// not touch the range.
void FXSpinner::setSpinnerStyle(FXuint style) {
    const FXuint opts = (options & ~SPIN_MASK) | (style & SPIN_MASK);
    if (opts == options) return;
    options = opts;
    if (style & SPIN_NOMIN) range[0] = LOWEST;
    if (style & SPIN_NOMAX) range[1] = HIGHEST;
    matchTextShown();
    recalc();
}

// These pass straight through to the field; the spinner stores no font, editable state or texts of
// its own.
void FXSpinner::setFont(FXFont* fnt) { textField->setFont(fnt); }
FXFont* FXSpinner::getFont() const { return textField->getFont(); }
void FXSpinner::setEditable(FXbool edit) { textField->setEditable(edit); }
FXbool FXSpinner::isEditable() const { return textField->isEditable(); }
void FXSpinner::setHelpText(const FXWString& text) { textField->setHelpText(text); }
FXWString FXSpinner::getHelpText() const { return textField->getHelpText(); }
void FXSpinner::setTipText(const FXWString& text) { textField->setTipText(text); }
FXWString FXSpinner::getTipText() const { return textField->getTipText(); }

// Handlers.

void FXSpinner::notifyCommand() {
    // Sent after every step, even one that left pos unchanged: Up at 100 in a range of 0 to 100
    // without wrap reports 100 again.
    if (target) target->handle(this, FXSEL(SEL_COMMAND, message), valueData(pos));
}

FXint FXSpinner::onKeyPress(FXObject* sender, FXSelector sel, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    if (!isEnabled()) return 0;
    // The target sees the key first and can take it over by returning nonzero, Up and Down
    // included.
    if (target && target->handle(this, FXSEL(SEL_KEYPRESS, message), ptr)) return 1;
    if (isUpKey(event->code)) {
        increment();
        notifyCommand();
        return 1;
    }
    if (isDownKey(event->code)) {
        decrement();
        notifyCommand();
        return 1;
    }
    // Other keys go to the field, so typing works while the spinner receives the keys; resulting
    // edits return as ID_ENTRY messages.
    return textField->handle(sender, sel, ptr);
}

FXint FXSpinner::onKeyRelease(FXObject* sender, FXSelector sel, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    if (!isEnabled()) return 0;
    if (target && target->handle(this, FXSEL(SEL_KEYRELEASE, message), ptr)) return 1;
    // The matching press was used up here and not passed to the field, so its release is kept from
    // the field as well.
    if (isUpKey(event->code) || isDownKey(event->code)) return 1;
    return textField->handle(sender, sel, ptr);
}

FXint FXSpinner::onUpdIncrement(FXObject* sender, FXSelector, void*) {
    // A cyclic spinner has no end, so its arrow stays enabled at the upper bound. The answer goes
    // back to the sender, the arrow that asked.
    const FXbool atEnd = !(options & SPIN_CYCLIC) && pos >= range[1];
    sender->handle(this, FXSEL(SEL_COMMAND, (!isEnabled() || atEnd) ? ID_DISABLE : ID_ENABLE), NULL);
    return 1;
}

FXint FXSpinner::onCmdIncrement(FXObject*, FXSelector, void*) {
    if (!isEnabled()) return 0;
    increment();
    notifyCommand();
    return 1;
}

FXint FXSpinner::onUpdDecrement(FXObject* sender, FXSelector, void*) {
    // The mirror of onUpdIncrement, tested against the lower bound.
    const FXbool atEnd = !(options & SPIN_CYCLIC) && pos <= range[0];
    sender->handle(this, FXSEL(SEL_COMMAND, (!isEnabled() || atEnd) ? ID_DISABLE : ID_ENABLE), NULL);
    return 1;
}

FXint FXSpinner::onCmdDecrement(FXObject*, FXSelector, void*) {
    if (!isEnabled()) return 0;
    decrement();
    notifyCommand();
    return 1;
}

FXint FXSpinner::onCmdSetValue(FXObject*, FXSelector, void* ptr) {
    // Here the data word is the value itself, unlike onCmdSetIntValue, which reads it through a
    // pointer.
    setValue(dataValue(ptr));
    return 1;
}

FXint FXSpinner::onCmdSetIntValue(FXObject*, FXSelector, void* ptr) {
    setValue(*static_cast<FXint*>(ptr));
    return 1;
}

FXint FXSpinner::onCmdGetIntValue(FXObject*, FXSelector, void* ptr) {
    *static_cast<FXint*>(ptr) = pos;
    return 1;
}

FXint FXSpinner::onCmdSetIntRange(FXObject*, FXSelector, void* ptr) {
    // Expects two adjacent integers, lower bound first, the layout onCmdGetIntRange writes. A
    // reversed pair ends the program in setRange.
    const FXint* bounds = static_cast<const FXint*>(ptr);
    setRange(bounds[0], bounds[1]);
    return 1;
}

FXint FXSpinner::onCmdGetIntRange(FXObject*, FXSelector, void* ptr) {
    FXint* bounds = static_cast<FXint*>(ptr);
    bounds[0] = range[0];
    bounds[1] = range[1];
    return 1;
}

// A commit shows the value in the locale's number style, also with
// SPIN_PLAIN.
FXint FXSpinner::onCmdEntry(FXObject*, FXSelector, void*) {
    // Rewriting from pos settles what typing left open: in 0 to 100 a typed 500 has already made
    // pos 100, and now the text follows. An emptied field gets the last value back.
    textField->setText(FXStringVal(pos));
    notifyCommand();
    return 1;
}

// While typing the field keeps the typed text; only the value is clamped.
FXint FXSpinner::onChgEntry(FXObject*, FXSelector, void*) {
    const FXWString text = textField->getText();
    // An empty field is a stage of editing, not a zero, so pos stays.
    if (text.isEmpty()) return 1;
    // In a range of 50 to 100, typing 75 passes through 7, which makes the value 50, and then 75.
    // Writing the clamped 50 into the field would disrupt the typing.
    const FXint v = std::clamp(FXIntVal(text), range[0], range[1]);
    if (v != pos) {
        // Stored before the message, so a target that calls getValue sees the new number.
        pos = v;
        if (target) target->handle(this, FXSEL(SEL_CHANGED, message), valueData(v));
    }
    return 1;
}

void FXSpinner::save(FXStream& store) const {
    // load must read in exactly this order: base, field, up arrow, down arrow, then the numbers.
    FXPacker::save(store);
    store.saveObject(textField);
    store.saveObject(upButton);
    store.saveObject(downButton);
    store << range[0] << range[1] << incr << pos;
}

void FXSpinner::load(FXStream& store) {
    FXPacker::load(store);
    FXObject* object = NULL;
    store.loadObject(object);
    textField = static_cast<FXTextField*>(object);
    store.loadObject(object);
    upButton = static_cast<FXArrowButton*>(object);
    store.loadObject(object);
    downButton = static_cast<FXArrowButton*>(object);
    // Read straight into the members, without setValue, so neither the clamp nor the text update
    // runs.
    store >> range[0] >> range[1] >> incr >> pos;
}

FXSpinner::~FXSpinner() {
    // The children are not deleted here; only the spinner's pointers to them are overwritten.
    textField = fxInvalidPointer<FXTextField>();
    upButton = fxInvalidPointer<FXArrowButton>();
    downButton = fxInvalidPointer<FXArrowButton>();
}
