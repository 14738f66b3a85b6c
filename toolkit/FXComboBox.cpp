/*
 * Joins a text field, a menu button and a popup list into one control, and reports each choice to
 * the target as one text. The parts send their messages to the box under their own identifiers;
 * the box turns them into SEL_CHANGED or SEL_COMMAND with selector 0 sent to itself, and
 * onTextChanged and onTextCommand pass these on. The field holds the text that counts, while the
 * list keeps its own current item, and the two can differ after typing. Most setters hand the
 * value to the field, the list or both, and changes to the items ask for a new layout.
 */
#include "toolkit/FXComboBox.h"

#include <algorithm>
#include <cstdint>

#include "toolkit/FXApp.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXMenuButton.h"
#include "toolkit/FXPopup.h"
#include "toolkit/FXTextField.h"
#include "toolkit/FXTheme.h"
#include "toolkit/fox/FXList.h"
#include "toolkit/fox/FXStream.h"
#include "toolkit/fxmessages.h"

// Selector 0 is the box's own traffic, ID_TEXT, ID_LIST and ID_BUTTON tell which part is speaking.
// The value messages all go to onFwdToText, so the box can stand in for a plain text field.
FXDEFMAP(FXComboBox) FXComboBoxMap[] = {
    FXMAPFUNC(SEL_FOCUS_UP, 0, FXComboBox::onFocusUp),
    FXMAPFUNC(SEL_FOCUS_DOWN, 0, FXComboBox::onFocusDown),
    FXMAPFUNC(SEL_FOCUS_SELF, 0, FXComboBox::onFocusSelf),
    FXMAPFUNC(SEL_CHANGED, 0, FXComboBox::onTextChanged),
    FXMAPFUNC(SEL_COMMAND, 0, FXComboBox::onTextCommand),
    FXMAPFUNC(SEL_COMMAND, ID_POST, FXComboBox::onListPosted),
    FXMAPFUNC(SEL_COMMAND, ID_UNPOST, FXComboBox::onListUnposted),
    FXMAPFUNC(SEL_UPDATE, FXComboBox::ID_TEXT, FXComboBox::onUpdFmText),
    FXMAPFUNC(SEL_CLICKED, FXComboBox::ID_LIST, FXComboBox::onListClicked),
    FXMAPFUNC(SEL_CHANGED, FXComboBox::ID_LIST, FXComboBox::onListChanged),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, FXComboBox::ID_TEXT, FXComboBox::onTextButton),
    FXMAPFUNC(SEL_CHANGED, FXComboBox::ID_TEXT, FXComboBox::onFieldChanged),
    FXMAPFUNC(SEL_COMMAND, FXComboBox::ID_TEXT, FXComboBox::onFieldCommand),
    FXMAPFUNC(SEL_COMMAND, ID_SETVALUE, FXComboBox::onFwdToText),
    FXMAPFUNC(SEL_COMMAND, FXComboBox::ID_SETINTVALUE, FXComboBox::onFwdToText),
    FXMAPFUNC(SEL_COMMAND, FXComboBox::ID_SETREALVALUE, FXComboBox::onFwdToText),
    FXMAPFUNC(SEL_COMMAND, ID_SETSTRINGVALUE, FXComboBox::onFwdToText),
    FXMAPFUNC(SEL_COMMAND, FXComboBox::ID_GETINTVALUE, FXComboBox::onFwdToText),
    FXMAPFUNC(SEL_COMMAND, FXComboBox::ID_GETREALVALUE, FXComboBox::onFwdToText),
    FXMAPFUNC(SEL_COMMAND, FXComboBox::ID_GETSTRINGVALUE, FXComboBox::onFwdToText),
    FXMAPFUNC(SEL_LEAVE, FXComboBox::ID_LIST, FXComboBox::onListLeave),
    FXMAPFUNC(SEL_KEYPRESS, FXComboBox::ID_BUTTON, FXComboBox::onButtonKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, FXComboBox::ID_BUTTON, FXComboBox::onButtonKeyRelease),
};

FXIMPLEMENT(FXComboBox, FXPacker, FXComboBoxMap, ARRAYNUMBER(FXComboBoxMap))

namespace {

// The insert mode is one value within these bits, not a set of flags, so it is compared as a whole
// in onFieldCommand.
constexpr FXuint INSERT_MODE_MASK = 0x000F0000;
constexpr FXuint PANE_OPTIONS = FRAME_LINE;
// The list fills the pane in both directions, so resizing the pane in layout is enough to size it.
constexpr FXuint LIST_OPTIONS = LIST_BROWSESELECT | HSCROLLER_NEVER | LAYOUT_FILL_X | LAYOUT_FILL_Y;
// A static box's list never scrolls sideways; an editable one has no
// horizontal bar.
constexpr FXuint STATIC_SCROLL_STYLE = HSCROLLING_OFF;
// Used when setComboStyle makes a static box editable again.
constexpr FXuint EDITABLE_SCROLL_STYLE = HSCROLLER_NEVER;
// Drawn by the theme when it can, raised, the pane right-aligned with the
// button, which with the box's border as offsets lines it up with the box.
constexpr FXuint BUTTON_OPTIONS = MENUBUTTON_COMBO | MENUBUTTON_ATTACH_RIGHT | FRAME_RAISED;

// The list passes the item's index as the pointer's value. The signed cast keeps -1 negative,
// which onListClicked relies on.
FXint dataIndex(void* ptr) { return static_cast<FXint>(reinterpret_cast<std::intptr_t>(ptr)); }

// Translates the box's style into the field's. A static box gets a read-only field without text
// selection; COMBOBOX_NOFOCUS is carried over separately, so both can apply.
FXuint fieldOptions(FXuint opts) {
    FXuint f = 0;
    if (opts & COMBOBOX_STATIC) f |= TEXTFIELD_NOSELECT | TEXTFIELD_READONLY;
    if (opts & COMBOBOX_NOFOCUS) f |= TEXTFIELD_NOFOCUS;
    return f;
}

}  // namespace

// Made by the factory before a load, which brings the parts.
FXComboBox::FXComboBox() : field(NULL), button(NULL), list(NULL), pane(NULL) {}

// Padding goes to the field, while the box itself gets none. The parts are made in the order they
// need each other: the pane before the list that lives in it and before the button that opens it.
FXComboBox::FXComboBox(FXComposite* p, FXint cols, FXint nvis, FXObject* tgt, FXSelector sel, FXuint opts, FXint x,
                       FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXPacker(p, opts, x, y, w, h, 0, 0, 0, 0, 0, 0) {
    flags |= FLAG_ENABLED;
    target = tgt;
    message = sel;
    field = new FXTextField(this, cols, this, ID_TEXT, fieldOptions(opts), 0, 0, 0, 0, pl, pr, pt, pb);
    pane = new FXPopup(this, PANE_OPTIONS, 0, 0, 0, 0);
    list = new FXList(pane, nvis, this, ID_LIST, LIST_OPTIONS, 0, 0, 0, 0);
    if (opts & COMBOBOX_STATIC) list->setScrollStyle(STATIC_SCROLL_STYLE);
    button = new FXMenuButton(this, FXWString(), NULL, pane, BUTTON_OPTIONS, 0, 0, 0, 0);
    button->setTarget(this);
    button->setSelector(ID_BUTTON);
    button->setXOffset(border);
    button->setYOffset(border);
    // The box asks for no updates itself; the field does, and onUpdFmText relays its requests to
    // the target.
    flags &= ~FLAG_UPDATE;
}

// The pane is not covered by the base class's pass over the children, so create, detach and
// destroy each handle it by name.
void FXComboBox::create() {
    FXPacker::create();
    pane->create();
}

void FXComboBox::detach() {
    FXPacker::detach();
    pane->detach();
}

void FXComboBox::destroy() {
    // The pane goes first, while the box it belongs to still exists.
    pane->destroy();
    FXPacker::destroy();
}

// The button keeps its default width and the field takes the rest. With width 120, border 2 and a
// button of 16, the field is 120 - 16 - 4 = 100 wide at 2, and the button runs from 102 to 118.
// The pane gets the full width of the box.
void FXComboBox::layout() {
    const FXint b = border;
    const FXint hh = height - (b << 1);
    const FXint bw = button->getDefaultWidth();
    const FXint tw = width - bw - (b << 1);
    field->position(b, b, tw, hh);
    button->position(b + tw, b, bw, hh);
    pane->resize(width, pane->getDefaultHeight());
    flags &= ~FLAG_DIRTY;
}

FXint FXComboBox::getDefaultWidth() {
    // The pane's width counts too, so the box is wide enough for its items; this is why the item
    // methods call recalc.
    return std::max(field->getDefaultWidth(), pane->getDefaultWidth()) + button->getDefaultWidth() + (border << 1);
}

FXint FXComboBox::getDefaultHeight(FXint) {
    return std::max(field->getDefaultHeight(), button->getDefaultHeight()) + (border << 1);
}

FXbool FXComboBox::canFocus() const { return field->canFocus(); }

FXint FXComboBox::paint(FXDCWindow& dc, FXRectangle& rect) {
    FXTheme* theme = getApp()->getTheme();
    // A theme that draws the frame answers nonzero, and the classic frame is then left out.
    if (theme && theme->drawComboFrame(dc, this)) return 1;
    return FXPacker::paint(dc, rect);
}

// The parts keep their own enabled state and have to be switched along with the box. The early
// return avoids a needless repaint.
void FXComboBox::enable() {
    if (flags & FLAG_ENABLED) return;
    FXWindow::enable();
    field->enable();
    button->enable();
    update();
}

void FXComboBox::disable() {
    if (!(flags & FLAG_ENABLED)) return;
    FXWindow::disable();
    field->disable();
    button->disable();
    update();
}

// Colours the field and the list only; the box's own background stays, and getBackColor answers
// with the field's.
void FXComboBox::setBackColor(FXColor clr) {
    field->setBackColor(clr);
    list->setBackColor(clr);
}

// Text.

FXbool FXComboBox::isEditable() const { return field->isEditable(); }
// Changes the field alone. COMBOBOX_STATIC stays as it was, and the handlers go by that option,
// not by the field.
void FXComboBox::setEditable(FXbool edit) { field->setEditable(edit); }
// Neither the list's current item nor the target learns of the new text.
void FXComboBox::setText(const FXWString& text) { field->setText(text); }
FXWString FXComboBox::getText() const { return field->getText(); }
void FXComboBox::setNumColumns(FXint cols) { field->setNumColumns(cols); }
FXint FXComboBox::getNumColumns() const { return field->getNumColumns(); }

// Items.

FXint FXComboBox::getNumItems() const { return list->getNumItems(); }
void FXComboBox::setNumVisible(FXint nvis) { list->setNumVisible(nvis); }
FXint FXComboBox::getNumVisible() const { return list->getNumVisible(); }

// Keeps list and field in step and sends no message. A negative index means no current item and
// empties the field.
void FXComboBox::setCurrentItem(FXint index) {
    list->setCurrentItem(index);
    field->setText(index >= 0 ? list->getItemText(index) : FXWString());
}

FXint FXComboBox::getCurrentItem() const { return list->getCurrentItem(); }
FXWString FXComboBox::getItem(FXint index) const { return list->getItemText(index); }
FXWString FXComboBox::getItemText(FXint index) const { return list->getItemText(index); }
FXbool FXComboBox::isItemCurrent(FXint index) const { return list->isItemCurrent(index); }

// Changes the list only: the field keeps its text even if the replaced item is the current one,
// unlike with setItemText.
FXint FXComboBox::replaceItem(FXint index, const FXWString& text, void* ptr) {
    const FXint i = list->replaceItem(index, text, NULL, ptr);
    recalc();
    return i;
}

// The returned index is the list's own answer. The NULL stands for the item's icon, which the box
// does not offer.
FXint FXComboBox::insertItem(FXint index, const FXWString& text, void* ptr) {
    const FXint i = list->insertItem(index, text, NULL, ptr);
    recalc();
    return i;
}

FXint FXComboBox::appendItem(const FXWString& text, void* ptr) {
    const FXint i = list->appendItem(text, NULL, ptr);
    recalc();
    return i;
}

FXint FXComboBox::prependItem(const FXWString& text, void* ptr) {
    const FXint i = list->prependItem(text, NULL, ptr);
    recalc();
    return i;
}

void FXComboBox::removeItem(FXint index) {
    list->removeItem(index);
    // Asked again after the removal, since the current item may have moved or gone. The field then
    // shows that item or nothing, so typed text is replaced as well.
    const FXint current = list->getCurrentItem();
    field->setText(current >= 0 ? list->getItemText(current) : FXWString());
    recalc();
}

void FXComboBox::clearItems() {
    list->clearItems();
    field->setText(FXWString());
    recalc();
}

void FXComboBox::setItemText(FXint index, const FXWString& text) {
    // The field follows only if the changed item is the current one; otherwise its text stays.
    if (list->isItemCurrent(index)) field->setText(text);
    list->setItemText(index, text);
    recalc();
}

void FXComboBox::setItemData(FXint index, void* ptr) const { list->setItemData(index, ptr); }
void* FXComboBox::getItemData(FXint index) const { return list->getItemData(index); }
FXbool FXComboBox::isPaneShown() const { return pane->shown(); }

// Looks.

void FXComboBox::setFont(FXFont* fnt) {
    // Checked before any part gets the font, because field and list must both have a usable one.
    if (!fnt) fxerror("%s::setFont: NULL font specified.\n", getClassName());
    field->setFont(fnt);
    list->setFont(fnt);
    recalc();
}

FXFont* FXComboBox::getFont() const { return field->getFont(); }

// Bits outside COMBOBOX_MASK in mode are ignored, and the box's other options survive. Any change
// within the mask sets the field's editability anew, so an earlier setEditable is overridden even
// when the static bit stays the same.
void FXComboBox::setComboStyle(FXuint mode) {
    const FXuint opts = (options & ~COMBOBOX_MASK) | (mode & COMBOBOX_MASK);
    if (opts == options) return;
    options = opts;
    if (options & COMBOBOX_STATIC) {
        field->setEditable(FALSE);
        list->setScrollStyle(STATIC_SCROLL_STYLE);
    } else {
        field->setEditable(TRUE);
        list->setScrollStyle(EDITABLE_SCROLL_STYLE);
    }
    recalc();
}

// Field and list get the same colour so the open list matches the text; the getter can therefore
// ask the field alone.
void FXComboBox::setTextColor(FXColor clr) {
    field->setTextColor(clr);
    list->setTextColor(clr);
}

FXColor FXComboBox::getTextColor() const { return field->getTextColor(); }

void FXComboBox::setSelBackColor(FXColor clr) {
    field->setSelBackColor(clr);
    list->setSelBackColor(clr);
}

FXColor FXComboBox::getSelBackColor() const { return field->getSelBackColor(); }

void FXComboBox::setSelTextColor(FXColor clr) {
    field->setSelTextColor(clr);
    list->setSelTextColor(clr);
}

FXColor FXComboBox::getSelTextColor() const { return field->getSelTextColor(); }
FXColor FXComboBox::getBackColor() const { return field->getBackColor(); }
// Help and tip go to the field, the part that covers most of the box; they are not stored in the
// box itself.
void FXComboBox::setHelpText(const FXWString& text) { field->setHelpText(text); }
FXWString FXComboBox::getHelpText() const { return field->getHelpText(); }
void FXComboBox::setTipText(const FXWString& text) { field->setTipText(text); }
FXWString FXComboBox::getTipText() const { return field->getTipText(); }

// Handlers.

// The target gets a text of its own for the time of the call, whatever it
// does to the box meanwhile.
void FXComboBox::chooseItem(FXint index) {
    // Has to come first, as the text sent below is read back from the field.
    setCurrentItem(index);
    FXWString text = field->getText();
    handle(this, FXSEL(SEL_COMMAND, 0), const_cast<FXwchar*>(text.text()));
}

// Moves one item up and commits it. With five items, current 3 goes to 2, 0 stays at 0 and is sent
// again, and no current item (-1) starts at the last, 4. In an empty list the result is -1 and the
// range test stops it.
FXint FXComboBox::onFocusUp(FXObject* sender, FXSelector sel, void* ptr) {
    if (options & COMBOBOX_STATIC) return FXPacker::onFocusUp(sender, sel, ptr);
    const FXint n = list->getNumItems();
    const FXint current = list->getCurrentItem();
    const FXint i = current < 0 ? n - 1 : std::max(current - 1, 0);
    if (0 <= i && i < n) chooseItem(i);
    return 1;
}

FXint FXComboBox::onFocusDown(FXObject*, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    // A static box opens its list on the down key, an editable one only with Control or Alt held.
    // The event may be null, which counts as no modifier.
    const FXbool opens = (options & COMBOBOX_STATIC) || (event && (event->state & (CONTROLMASK | ALTMASK)));
    if (!opens) {
        const FXint n = list->getNumItems();
        const FXint current = list->getCurrentItem();
        // Stops at the last item: with five items, 4 gives min(5, 4) = 4. An empty list gives 0,
        // which fails the test against n.
        const FXint i = current < 0 ? 0 : std::min(current + 1, n - 1);
        if (0 <= i && i < n) chooseItem(i);
    } else if (!pane->shown()) {
        button->handle(this, FXSEL(SEL_COMMAND, ID_POST), NULL);
    }
    return 1;
}

// Focus belongs to the field, since the box has no text cursor of its own.
FXint FXComboBox::onFocusSelf(FXObject* sender, FXSelector sel, void* ptr) { return field->handle(sender, sel, ptr); }

// Reports a change on the way with the text pointer passed through untouched; the box keeps no
// copy.
FXint FXComboBox::onTextChanged(FXObject*, FXSelector, void* ptr) {
    if (target) target->handle(this, FXSEL(SEL_CHANGED, message), ptr);
    return 1;
}

// A commit is announced as a change first and then as a command, so a target that listens only for
// changes still hears of a chosen item. The cursor then goes to the end of the text.
FXint FXComboBox::onTextCommand(FXObject*, FXSelector, void* ptr) {
    if (target) {
        target->handle(this, FXSEL(SEL_CHANGED, message), ptr);
        target->handle(this, FXSEL(SEL_COMMAND, message), ptr);
    }
    field->setCursorPos(field->getText().length());
    return 1;
}

// In a static box the list opens on the item that shows the field's text.
FXint FXComboBox::onListPosted(FXObject*, FXSelector, void* ptr) {
    if (options & COMBOBOX_STATIC) {
        const FXWString text = field->getText();
        // With equal texts the first item wins. If none matches, the current item stays where it
        // was.
        for (FXint i = 0; i < list->getNumItems(); ++i) {
            if (list->getItemText(i) == text) {
                list->setCurrentItem(i);
                break;
            }
        }
    }
    // The selection is dropped while the list is open, and onListUnposted selects the whole text
    // again when the box still has the focus.
    if (!(options & COMBOBOX_NOFOCUS)) {
        field->handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
        field->killSelection();
    }
    return 1;
}

FXint FXComboBox::onListUnposted(FXObject*, FXSelector, void*) {
    if (!(options & COMBOBOX_NOFOCUS) && hasFocus()) field->selectAll();
    return 1;
}

// The field's own update queries are the box's target's only while the
// list is closed.
FXint FXComboBox::onUpdFmText(FXObject*, FXSelector, void*) {
    // Returns 1 only when the target handled the request; with no target, an open list or no
    // answer the field gets 0.
    return target && !pane->shown() && target->handle(this, FXSEL(SEL_UPDATE, message), NULL) ? 1 : 0;
}

// The list has already made the clicked item its current one, so only the field needs the text. A
// click outside the items gives a negative index and just closes the list.
FXint FXComboBox::onListClicked(FXObject*, FXSelector, void* ptr) {
    const FXint index = dataIndex(ptr);
    if (index >= 0) {
        field->setText(list->getItemText(index));
        FXWString text = field->getText();
        handle(this, FXSEL(SEL_COMMAND, 0), const_cast<FXwchar*>(text.text()));
    }
    // Closing comes after the command, so the list is still open while the target handles the
    // choice.
    button->handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), NULL);
    return 1;
}

// Movement within the open list is swallowed; the target hears of an item only once it is clicked.
FXint FXComboBox::onListChanged(FXObject*, FXSelector, void*) { return 1; }

// A click on a static box's text opens or closes the list.
FXint FXComboBox::onTextButton(FXObject*, FXSelector, void*) {
    // Returning 0 leaves the press to the field, which an editable box needs for placing the
    // cursor.
    if (!(options & COMBOBOX_STATIC)) return 0;
    button->handle(this, FXSEL(SEL_COMMAND, pane->shown() ? ID_UNPOST : ID_POST), NULL);
    return 1;
}

// Sent through the box's own handler, so typing takes the same path to the target as other
// changes.
FXint FXComboBox::onFieldChanged(FXObject*, FXSelector, void* ptr) {
    handle(this, FXSEL(SEL_CHANGED, 0), ptr);
    return 1;
}

// A committed typed text goes into the list by the insert mode; the list's
// current item stays the item it was.
FXint FXComboBox::onFieldCommand(FXObject*, FXSelector, void* ptr) {
    if (!(options & COMBOBOX_STATIC)) {
        const FXWString text = field->getText();
        const FXint current = list->getCurrentItem();
        // With items A, B, C, current item B and text X, replace gives A, X, C; before gives A, X,
        // B, C; after gives A, B, X, C. These three do nothing without a current item, so an empty
        // list can grow only through the first and last modes.
        switch (options & INSERT_MODE_MASK) {
        case COMBOBOX_REPLACE:
            if (current >= 0) replaceItem(current, text, NULL);
            break;
        case COMBOBOX_INSERT_BEFORE:
            if (current >= 0) insertItem(current, text, NULL);
            break;
        case COMBOBOX_INSERT_AFTER:
            if (current >= 0) insertItem(current + 1, text, NULL);
            break;
        case COMBOBOX_INSERT_FIRST:
            insertItem(0, text, NULL);
            break;
        case COMBOBOX_INSERT_LAST:
            appendItem(text, NULL);
            break;
        default:
            break;
        }
    }
    // The command follows the insertion, so the target finds the list already updated.
    handle(this, FXSEL(SEL_COMMAND, 0), ptr);
    return 1;
}

// The original sender is kept, so a query for the value is answered to whoever asked.
FXint FXComboBox::onFwdToText(FXObject* sender, FXSelector sel, void* ptr) { return field->handle(sender, sel, ptr); }

FXint FXComboBox::onListLeave(FXObject* sender, FXSelector sel, void* ptr) {
    FXPacker::onLeave(sender, sel, ptr);
    // While the list is open the button is told as well, since it is the part that controls the
    // pane.
    if (pane->shown()) button->handle(this, FXSEL(SEL_LEAVE, 0), ptr);
    return 1;
}

// Keys pressed on the button are handled as if the box had received them, with the first sender
// kept.
FXint FXComboBox::onButtonKeyPress(FXObject* sender, FXSelector, void* ptr) {
    return handle(sender, FXSEL(SEL_KEYPRESS, 0), ptr);
}

FXint FXComboBox::onButtonKeyRelease(FXObject* sender, FXSelector, void* ptr) {
    return handle(sender, FXSEL(SEL_KEYRELEASE, 0), ptr);
}

// The parts are stored as objects in the order field, button, list, pane; load reads them back by
// position, so both must change together.
void FXComboBox::save(FXStream& store) const {
    FXPacker::save(store);
    store.saveObject(field);
    store.saveObject(button);
    store.saveObject(list);
    store.saveObject(pane);
}

void FXComboBox::load(FXStream& store) {
    FXPacker::load(store);
    // One variable serves all four reads. The casts rely on the order alone and check no types.
    FXObject* object = NULL;
    store.loadObject(object);
    field = static_cast<FXTextField*>(object);
    store.loadObject(object);
    button = static_cast<FXMenuButton*>(object);
    store.loadObject(object);
    list = static_cast<FXList*>(object);
    store.loadObject(object);
    pane = static_cast<FXPopup*>(object);
}

// The pane is the box's own (it takes the list with it); the field and the
// button go with the composite.
FXComboBox::~FXComboBox() {
    // The button must let go of the pane before it is deleted, because the button itself lives
    // until the base class removes the children. The test covers a box made by the factory that
    // was never loaded, where the parts are NULL.
    if (button) button->setMenu(NULL);
    delete pane;
    // The parts get a recognisably invalid address, so a use after destruction does not look like
    // a part that was never made.
    field = fxInvalidPointer<FXTextField>();
    button = fxInvalidPointer<FXMenuButton>();
    list = fxInvalidPointer<FXList>();
    pane = fxInvalidPointer<FXPopup>();
}
