/*
 * Implements form fields whose value is chosen rather than typed, the frame that groups several
 * fields into one, and plain buttons that take part in the form. A field's refresh reads its byte
 * from the view's sector into the widget, and commit writes it back through the current sector at
 * the view's cursor. A frame passes such calls on to its subfields in list order. The partition
 * type row joins a hexadecimal field and a name list over the same byte and keeps the two in step
 * while the user edits.
 */
#include "diskeditor/form_choice_fields.h"

#include "diskeditor/field_values.h"
#include "diskeditor/fx_form_view.h"
#include "diskeditor/sve_number.h"
#include "diskeditor/sve_sector.h"
#include "diskmodel/diskmodel.h"
#include <unicode/uchar.h>
#include "toolkit/FXApp.h"

namespace {

// The type list of a row: static (chosen, never typed), sunken.
constexpr FXuint row_type_list_options = 0x191000;

// Used both to fill the list and to look names up, so a chosen item compares equal to its table
// row.
FXWString type_name_text(const char* name) { return FXWString(icu::UnicodeString::fromUTF8(name)); }

// The type whose name the text is, case ignored; -1 for none.
int32_t named_type(const FXWString& text) {
    // The first matching row decides, so of several types with one name the earliest in the table
    // is returned.
    for (const partition_type_row& row : partition_type_rows())
        if (type_name_text(row.name).caseCompare(text, U_FOLD_CASE_DEFAULT) == 0) return int32_t(row.type);
    return -1;
}

}  // namespace

FXDEFMAP(fx_logic) fx_logic_map[] = {
    FXMAPFUNC(SEL_COMMAND, fx_logic::ID_CLICKED, fx_logic::onClicked),
};

FXIMPLEMENT(fx_logic, FXCheckButton, fx_logic_map, ARRAYNUMBER(fx_logic_map))

fx_logic::fx_logic(fx_form_view* view, uint32_t offset, uint8_t mask, FXComposite* parent, const FXWString& text,
                   FXuint options)
    : FXCheckButton(parent, text, nullptr, ID_CLICKED, options | LAYOUT_FIX_HEIGHT, 0, 0, 0, 20, 2, 2, 2, 2),
      sve_form(view, offset),
      mask(mask) {
    // The box is its own target, so a click comes back through the message map to onClicked.
    setTarget(this);
}

void fx_logic::refresh() {
    // An unreadable sector counts as no byte, and the box then shows unchecked.
    const uint8_t* byte = view->isSectorReadable() ? sectorData() : nullptr;
    setCheck(byte && (*byte & mask) != 0 ? TRUE : FALSE);
    sve_form::refresh();
}

void fx_logic::commit() {
    const uint8_t* byte = view->isSectorReadable() ? sectorData() : nullptr;
    sve_sector* s = view->currentSector();
    if (byte && s) {
        // Touches the masked bits alone: clearing mask 0x01 in 0x21 leaves 0x20. Working from the
        // current byte keeps flags that other boxes on this byte have stored.
        const uint8_t now = getCheck() ? uint8_t(*byte | mask) : uint8_t(*byte & ~mask);
        if (now != *byte) {
            s->setByte(*view->cursor, start, now);
            update();
        }
    }
    // Calls the base version on purpose of scope: the check mark is not read again from the sector
    // here.
    sve_form::refresh();
}

void fx_logic::unhighlight() {
    setBackColor(getApp()->getBaseColor());
    setTextColor(getApp()->getForeColor());
}

void fx_logic::highlight() {
    sve_form::highlight();
    setTextColor(form_selected_text_color);
}

void fx_logic::setFocus() {
    FXCheckButton::setFocus();
    focused(offset());
}

FXint fx_logic::onClicked(FXObject*, FXSelector, void*) {
    // A click is stored at once, without waiting for the focus to leave.
    commit();
    return 1;
}

FXDEFMAP(fx_partition_type) fx_partition_type_map[] = {
    FXMAPFUNC(SEL_FOCUSOUT, 0, fx_partition_type::onFocusOut),
};

FXIMPLEMENT(fx_partition_type, FXComboBox, fx_partition_type_map, ARRAYNUMBER(fx_partition_type_map))

fx_partition_type::fx_partition_type(fx_form_view* view, uint32_t offset, FXComposite* parent, FXint columns,
                                     FXuint options)
    : FXComboBox(parent, columns, 8, view, ID_TYPE, options, 0, 0, 0, 0, 2, 2, 2, 2), sve_form(view, offset) {
    // The list is filled once, here, and stays empty if the sector cannot be read at this moment;
    // showType allows for that.
    if (view->isSectorReadable())
        for (const partition_type_row& row : partition_type_rows()) appendItem(type_name_text(row.name));
}

void fx_partition_type::showType(uint8_t type) {
    FXint position = 0;
    for (const partition_type_row& row : partition_type_rows()) {
        if (row.type == type) {
            // The row's position serves as the item index, which holds because the constructor
            // appends the items in table order. The bound covers an empty list.
            if (position < getNumItems()) {
                setCurrentItem(position);
                return;
            }
            break;
        }
        ++position;
    }
    // As long as no type bears this name, commit finds no match for the text and leaves the byte
    // alone, so an unlisted type survives.
    setText(FXWString(u"Unknown"));
}

void fx_partition_type::refresh() {
    const uint8_t* type = view->isSectorReadable() ? sectorData() : nullptr;
    if (type)
        showType(*type);
    else
        setText(FXWString(u"?"));
    sve_form::refresh();
}

void fx_partition_type::commit() {
    const int32_t type = named_type(getText());
    sve_sector* s = view->currentSector();
    // The type is looked up by the displayed text; when that names no type, nothing is written.
    if (type >= 0 && s) s->setByte(*view->cursor, start, uint8_t(type));
    update();
    sve_form::refresh();
}

void fx_partition_type::applyColors() {
    setTextColor(view->isSectorReadable() ? getApp()->getForeColor() : form_unreadable_color);
}

void fx_partition_type::highlight() {
    sve_form::highlight();
    setTextColor(view->isSectorReadable() ? form_selected_text_color : form_unreadable_color);
}

void fx_partition_type::setFocus() {
    FXComboBox::setFocus();
    focused(offset());
}

FXint fx_partition_type::onFocusOut(FXObject* sender, FXSelector sel, void* ptr) {
    // Stores the choice before the base class handles the loss of focus.
    commit();
    FXComboBox::onFocusOut(sender, sel, ptr);
    return 1;
}

// The form base gets offset 0, while the range the frame covers is kept separately in frameOffset
// and frameSize.
form_frame::form_frame(fx_form_view* view, FXComposite* parent, uint32_t offset, uint32_t size, FXuint options)
    : FXHorizontalFrame(parent, options, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4),
      sve_form(view, 0),
      frameOffset(offset),
      frameSize(size) {}

namespace {

template <typename Step>
void each_subfield(sve_list& fields, Step step) {
    // The cast is unchecked, so subfields may hold nothing but form fields.
    for (sve_list::node* n = fields.head(); n; n = n->next) step(*static_cast<sve_form*>(n->element));
}

}  // namespace

FXWindow* form_frame::focusWidget() {
    // The first subfield receives the focus, so the order of appending matters; an empty frame
    // stands in for itself.
    return subfields.empty() ? this : static_cast<sve_form*>(subfields.head()->element)->widget();
}

void form_frame::refresh() {
    each_subfield(subfields, [](sve_form& f) { f.refresh(); });
}

void form_frame::commit() {
    each_subfield(subfields, [](sve_form& f) { f.commit(); });
}

void form_frame::applyColors() {
    each_subfield(subfields, [](sve_form& f) { f.applyColors(); });
}

void form_frame::unhighlight() {
    each_subfield(subfields, [](sve_form& f) { f.unhighlight(); });
}

void form_frame::highlight() {
    each_subfield(subfields, [](sve_form& f) { f.highlight(); });
}

void form_frame::setLinks(sve_form** link) {
    // All subfields share one link, while the frame's own is not set here.
    each_subfield(subfields, [link](sve_form& f) { f.link = link; });
}

FXDEFMAP(full_partition_type) full_partition_type_map[] = {
    FXMAPFUNC(SEL_CHANGED, sve_number::ID_FIELD, full_partition_type::onHexChanged),
    FXMAPFUNC(SEL_COMMAND, fx_partition_type::ID_TYPE, full_partition_type::onTypeChosen),
};

FXIMPLEMENT(full_partition_type, FXHorizontalFrame, full_partition_type_map, ARRAYNUMBER(full_partition_type_map))

full_partition_type::full_partition_type(fx_form_view* view, FXComposite* parent, uint32_t offset, uint32_t size,
                                         FXuint options)
    : form_frame(view, parent, offset, size, options) {
    hexField = new fx_hex_byte_field(view, offset, this, FRAME_SUNKEN, 4);
    hexField->setTarget(this);
    typeList = new fx_partition_type(view, offset, this, 10, row_type_list_options);
    // Replaces the view, which the list's constructor set as target, so that a choice reaches
    // onTypeChosen in this row.
    typeList->setTarget(this);
    // Appended first, the hexadecimal field takes the focus and commits before the list.
    subfields.append(hexField);
    subfields.append(typeList);
}

FXint full_partition_type::onHexChanged(FXObject* sender, FXSelector, void*) {
    if (sender != hexField) return 0;
    // Marked even when the text does not parse; the list then goes on showing its former entry.
    hexField->changed = true;
    uint64_t type = 0;
    // The list commits after this field and writes the type its text names, so it must follow the
    // typed number. The limit 0xFF means the cast loses nothing.
    if (field_parse(hexField->getText().getTerminatedBuffer(), 0, 0xFF, type)) typeList->showType(uint8_t(type));
    return 1;
}

FXint full_partition_type::onTypeChosen(FXObject* sender, FXSelector, void*) {
    if (sender != typeList) return 0;
    const int32_t type = named_type(typeList->getText());
    // A chosen type 7 appears as 007h, and a text that names no type as 000h. Like onHexChanged,
    // this changes only the widgets; the sector waits for commit.
    hexField->setText(form_number_text(type_hex(uint8_t(type < 0 ? 0 : type))));
    hexField->changed = true;
    return 1;
}

fx_empty::fx_empty(fx_form_view* view, FXComposite* parent) : FXWindow(parent), sve_form(view, 0) {}

// A null text gives a button without a caption.
fx_button::fx_button(fx_form_view* view, FXComposite* parent, const char16_t* text, FXObject* target, FXSelector id)
    : FXButton(parent, FXWString(text ? text : u""), nullptr, target, id, 0x106000, 0, 0, 0, 0, 30, 30, 2, 2),
      sve_form(view, 0) {}

void fx_button::setFocus() {
    view->ensureCursorVisible(this);
    FXButton::setFocus();
}
