/*
 * Shows a directory sector as a grid with one row per entry, where the kind held in the sector's
 * entryKinds decides which fields a row is made of. The fields live in cells and not in the base's
 * list, so the three walk methods are overridden, and the base's refreshing, focus and selection
 * then work on the grid. Rows are rebuilt in place when sectorChanged finds another kind or when
 * the user picks one in the row's box; both paths change entryKinds first, because buildRow reads
 * the kind from there.
 */
#include "diskeditor/fx_sve_dir.h"

#include "diskeditor/dir_entries.h"
#include "diskeditor/form_choice_fields.h"
#include "diskeditor/form_rows.h"
#include "diskeditor/form_special_fields.h"
#include "diskeditor/form_text_fields.h"
#include "diskeditor/sve_position.h"
#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_factories.h"
#include "diskeditor/sve_sector.h"
#include "toolkit/FXComboBox.h"
#include "toolkit/FXLabel.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXMatrix.h"
#include "toolkit/fox/FXVerticalFrame.h"

// Indexed by the kind's value, so the order must match the dir_entry constants. onCmdEntryKind
// finds a kind by its text, which requires three different names.
const FXWString dir_kind_names[3] = {form_caption(1292), form_caption(784), form_caption(1438)};

namespace {

// Static (chosen from the list), sunken, filling the cell's width.
constexpr FXuint kind_box_options = 0x191400;
constexpr FXuint check_options = 0x100000;
constexpr FXuint crc_options = 0x4001000;
// Headings of the matrix columns 4 to 12 (the cells 3 to 11).
constexpr uint32_t tail_headings[] = {1294, 162, 288, 1352, 201, 233, 0, 3, 1232};
// The heading's letters and each row's check boxes are both made from this table, so a box and its
// letter share the same order.
constexpr struct {
    uint8_t mask;
    const char16_t* letter;
} attribute_bits[] = {{0x20, u"A"}, {0x10, u"D"}, {0x08, u"V"}, {0x04, u"S"}, {0x02, u"H"}, {0x01, u"R"}};

// A walk over the grid; it stands on the view's own (empty) field list so
// that it is a list walker like every other.
struct grid_walk : sve_list_iterator {
    using sve_list_iterator::sve_list_iterator;
    // The walk's real position; the inherited one over the empty list is not used.
    uint32_t row = 0;
    uint32_t column = 0;
};

}  // namespace

FXDEFMAP(fx_sve_dir) fx_sve_dir_map[] = {
    FXMAPFUNCS(SEL_COMMAND, fx_sve_dir::ID_KIND, fx_sve_dir::ID_KIND_LAST, fx_sve_dir::onCmdEntryKind),
};

FXIMPLEMENT_ABSTRACT(fx_sve_dir, fx_form_view, fx_sve_dir_map, ARRAYNUMBER(fx_sve_dir_map))

fx_sve_dir::fx_sve_dir(FXComposite* parent, sve_view_host* switcher) : fx_form_view(parent, switcher) {
    // One column more than there are cells, for the kind box at the start of each row.
    matrix = make_matrix(content, FXint(columns + 1), this, ID_LABEL);
    addHeader();
    for (uint32_t r = 0; r < rows; ++r) {
        auto* box = new FXComboBox(matrix, 0, 3, this, ID_KIND + r, kind_box_options, 0, 0, 0, 0, 2, 2, 2, 2);
        for (const FXWString& name : dir_kind_names) box->appendItem(name);
        kindBox[r] = box;
        showKind(r);
        buildRow(r, true, false);
    }
}

fx_sve_dir::~fx_sve_dir() = default;

// Must fill exactly one matrix row, or all later cells shift: one blank, two names, the attribute
// frame and nine further headings make 13, for the kind box and cells 0 to 11.
void fx_sve_dir::addHeader() {
    addLabel(matrix, FXWString());
    addFillLabel(matrix, form_caption(950));
    addFillLabel(matrix, form_caption(429));
    FXVerticalFrame* attributes = make_vframe(matrix, this, ID_LABEL, LAYOUT_FILL_X);
    new FXLabel(attributes, form_caption(17), nullptr, 0x100400, 0, 0, 0, 0, 0, 0, 0, 2);
    FXHorizontalFrame* letters = make_hframe(attributes, this, ID_LABEL);
    for (const auto& bit : attribute_bits) addFillLabelTight(letters, FXWString(icu::UnicodeString(bit.letter)));
    for (uint32_t heading : tail_headings) addFillLabel(matrix, form_caption(heading));
}

// Points into the sector's own array, so writing through it changes the kind for that sector. Null
// when there is no current sector; rows are then built as short entries.
uint32_t* fx_sve_dir::kinds() {
    sve_sector* s = currentSector();
    return s ? s->entryKinds : nullptr;
}

void fx_sve_dir::showKind(uint32_t row) {
    const uint32_t* k = kinds();
    const uint32_t kind = k ? k[row] : dir_entry_short;
    kindBox[row]->setText(kind < 3 ? dir_kind_names[kind] : FXWString());
}

// A kind other than these three leaves the row's cells as they are.
void fx_sve_dir::buildRow(uint32_t row, bool initial, bool keep_shared) {
    const uint32_t* k = kinds();
    const uint32_t kind = k ? k[row] : dir_entry_short;
    if (kind == dir_entry_short || kind == dir_entry_label)
        buildShortRow(row, kind, initial, keep_shared);
    else if (kind == dir_entry_long_name)
        buildLongNameRow(row, initial);
}

// Short entries and labels differ only in cells 0 and 1. With keep_shared the cells 2 to 11 stay,
// as they show the same bytes for both kinds. Offsets count from the entry's start: for an entry
// at byte 32 the size field is at 60.
void fx_sve_dir::buildShortRow(uint32_t row, uint32_t kind, bool initial, bool keep_shared) {
    const uint32_t e = entryOffset(row);
    if (kind == dir_entry_short) {
        setCell(row, 0, new fx_sfn(this, e, 0, matrix, FRAME_SUNKEN), initial);
        setCell(row, 1, new fx_sfn(this, e, 1, matrix, FRAME_SUNKEN), initial);
    } else {
        setCell(row, 0, new fx_sfn(this, e, 2, matrix, FRAME_SUNKEN), initial);
        setCell(row, 1, new fx_empty(this, matrix), initial);
    }
    if (keep_shared) return;
    // The boxes all edit the one byte at e + 11 and sit in a frame, so the walk meets them as a
    // single cell.
    auto* attributes = new form_frame(this, matrix, e + 11, 1, LAYOUT_FILL_X);
    for (const auto& bit : attribute_bits)
        attributes->subfields.append(new fx_logic(this, e + 11, bit.mask, attributes, FXWString(), check_options));
    setCell(row, 2, attributes, initial);
    setCell(row, 3, new fx_dword_field(this, e + 28, matrix, FRAME_SUNKEN, 10), initial);
    setCell(row, 4, new fx_clu_number(this, e, matrix, FRAME_SUNKEN, 10), initial);
    setCell(row, 5, new fx_date(this, e + 24, matrix, FRAME_SUNKEN), initial);
    setCell(row, 6, new fx_time(this, e + 22, matrix, FRAME_SUNKEN), initial);
    setCell(row, 7, new fx_date(this, e + 16, matrix, FRAME_SUNKEN), initial);
    setCell(row, 8, new fx_time(this, e + 14, matrix, FRAME_SUNKEN), initial);
    setCell(row, 9, new fx_byte_field(this, e + 13, matrix, FRAME_SUNKEN, 4), initial);
    setCell(row, 10, new fx_date(this, e + 18, matrix, FRAME_SUNKEN), initial);
    setCell(row, 11, new fx_hex_byte_field(this, e + 12, matrix, FRAME_SUNKEN, 4), initial);
}

void fx_sve_dir::buildLongNameRow(uint32_t row, bool initial) {
    const uint32_t e = entryOffset(row);
    setCell(row, 0, new fx_lfn(this, e, matrix, FRAME_SUNKEN), initial);
    setCell(row, 1, new fx_hex_byte_field(this, e, matrix, FRAME_SUNKEN, 4), initial);
    setCell(row, 2, new fx_hex_byte_field(this, e + 11, matrix, FRAME_SUNKEN, 4), initial);
    // The stored checksum beside the one the following entry's name needs.
    auto* checksum = new form_frame(this, matrix, 0, 0, LAYOUT_FILL_X);
    checksum->subfields.append(new fx_hex_byte_field(this, e + 13, checksum, FRAME_SUNKEN, 4));
    checksum->subfields.append(new fx_short_name_crc(this, e, checksum, crc_options));
    setCell(row, 3, checksum, initial);
    setCell(row, 4, new fx_word_field(this, e + 26, matrix, FRAME_SUNKEN, 6), initial);
    // The unused cells are filled too: the matrix places its children by order, and nextField
    // would take a null cell for the end of the walk.
    for (uint32_t c = 5; c <= 10; ++c) setCell(row, c, new fx_empty(this, matrix), initial);
    setCell(row, 11, new fx_hex_byte_field(this, e + 12, matrix, FRAME_SUNKEN, 4), initial);
}

// While the grid is first built, creation order already puts the cell in place. Later a new window
// is added at the end of the matrix, so it is created and linked after the old one before that one
// is destroyed. The focus, which may be in a child of the old cell, is checked before the
// destruction and then handed to the new cell.
void fx_sve_dir::setCell(uint32_t row, uint32_t column, sve_form* cell, bool initial) {
    sve_form* old = cells[row][column];
    cells[row][column] = cell;
    if (initial || !old) return;
    FXWindow* fresh = cell->widget();
    FXWindow* gone = old->widget();
    fresh->create();
    fresh->linkAfter(gone);
    const bool had_focus = gone->hasFocus() || gone->getFocus() != nullptr;
    gone->destroy();
    delete old;
    if (had_focus) placeFocus(cell);
}

void fx_sve_dir::create() {
    fx_form_view::create();
    sve_form* first_name = cells[0][0];
    if (!first_name) return;
    first_name->widget()->setFocus();
    // The first entry's name is where the user starts.
    if (editor().follow_focus) {
        sve_position place(*cursor);
        place.offset = first_name->offset();
        cursor->moveTo(place);
    }
}

sve_form* fx_sve_dir::firstField(sve_list_iterator*& holder) {
    holder = new grid_walk(fields);
    return cells[0][0];
}

// Goes row by row: after row 0, column 11 comes row 1, column 0. Once past the last row, further
// calls keep returning null.
sve_form* fx_sve_dir::nextField(sve_list_iterator*& holder) {
    auto* walk = static_cast<grid_walk*>(holder);
    if (walk->row >= rows) return nullptr;
    if (++walk->column == columns) {
        walk->column = 0;
        ++walk->row;
    }
    if (walk->row >= rows) return nullptr;
    return cells[walk->row][walk->column];
}

// Deleted through its real type, the one firstField created.
void fx_sve_dir::endFields(sve_list_iterator*& holder) {
    delete static_cast<grid_walk*>(holder);
    holder = nullptr;
}

void fx_sve_dir::sectorChanged() {
    sve_sector* s = currentSector();
    if (!s) return;
    uint32_t shown[rows];
    // The old kinds are copied because classifyEntries writes into the same array. Only rows whose
    // kind changed are rebuilt, and between short entry and label only their first two cells.
    for (uint32_t r = 0; r < rows; ++r) shown[r] = s->entryKinds[r];
    s->classifyEntries();
    for (uint32_t r = 0; r < rows; ++r) {
        const uint32_t now = s->entryKinds[r];
        if (now == shown[r]) continue;
        buildRow(r, false, shown[r] != dir_entry_long_name && now != dir_entry_long_name);
        showKind(r);
    }
}

FXint fx_sve_dir::onCmdEntryKind(FXObject* sender, FXSelector sel, void* data) {
    const uint32_t r = FXSELID(sel) - ID_KIND;
    // The same identifiers come from fields that are their own targets: only
    // the row's kind box chooses a kind.
    if (r >= rows || sender != kindBox[r] || !data) return 1;
    const icu::UnicodeString chosen(static_cast<const char16_t*>(data));
    uint32_t* k = kinds();
    if (!k) return 1;
    for (uint32_t kind = 0; kind < 3; ++kind) {
        if (dir_kind_names[kind] == chosen) {
            // Stored before buildRow, which reads it back. The new fields are then filled by
            // refresh; the entry's bytes are not changed here.
            k[r] = kind;
            buildRow(r, false, false);
            refresh();
            break;
        }
    }
    return 1;
}
