/*
 * Replaces the step between sector bytes and field value for numbers that are split, packed,
 * computed or written as dates. Each readValue starts from the view's current sector or from a
 * callback, and the writeValue functions put the value back at the view's cursor sector. The
 * computed fields are disabled and claim no bytes, while the date and time fields change only the
 * text form and the commit of a plain word field. An offset given to a constructor is kept in
 * start, which the code uses even where offset() reports something else.
 */
#include "diskeditor/form_special_fields.h"

#include "diskeditor/fat_datetime_text.h"
#include "diskeditor/field_values.h"
#include "diskeditor/fx_form_view.h"
#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_view_host.h"
#include "diskeditor/sve_sector.h"
#include "diskmodel/diskmodel.h"

uint64_t fx_clu_number::readValue() {
    const uint8_t* entry = sectorData();
    return entry ? cluster_value(entry) : 0;
}

void fx_clu_number::writeValue(uint64_t value) {
    sve_sector* s = view->currentSector();
    if (!s) return;
    // The value 0x00012345 stores 0x2345 at byte 26 and 0x0001 at byte 20 of the entry.
    s->setWord(*view->cursor, start + 26, uint16_t(value & 0xFFFF));
    s->setWord(*view->cursor, start + 20, uint16_t(value >> 16));
}

fx_pack_chs::fx_pack_chs(fx_form_view* view, uint32_t offset, FXComposite* parent, FXuint options, FXint columns,
                         uint32_t part)
    : fx_dword_field(view, offset, parent, options, columns), part(part) {}

// Without a disk the geometry counts as not translated. Reading and storing both ask here, so a
// part is written back under the same rule it was shown with.
bool fx_pack_chs::translated() { return view->disk && geometry_is_translated(*view->disk); }

uint64_t fx_pack_chs::readValue() {
    const uint8_t* at = sectorData();
    return at ? chs_part_value(at, chs_part(part), translated()) : 0;
}

void fx_pack_chs::writeValue(uint64_t value) {
    // The present bytes are needed even for a store: chs_part_store gets them along with the one
    // new part and returns the whole dword, so a missing sector ends the store here.
    const uint8_t* at = sectorData();
    sve_sector* s = view->currentSector();
    if (!at || !s) return;
    s->setDword(*view->cursor, start, chs_part_store(at, chs_part(part), uint32_t(value), translated()));
}

fx_pack_cylinder::fx_pack_cylinder(fx_form_view* view, uint32_t offset, FXComposite* parent, FXuint options,
                                   FXint columns)
    : fx_pack_chs(view, offset, parent, options, columns, chs_part_cylinder) {}

fx_pack_head::fx_pack_head(fx_form_view* view, uint32_t offset, FXComposite* parent, FXuint options, FXint columns)
    : fx_pack_chs(view, offset, parent, options, columns, chs_part_head) {}

fx_pack_sector::fx_pack_sector(fx_form_view* view, uint32_t offset, FXComposite* parent, FXuint options,
                               FXint columns)
    : fx_pack_chs(view, offset, parent, options, columns, chs_part_sector) {}

fx_static_byte::fx_static_byte(fx_form_view* view, value_function function, FXComposite* parent, FXuint options)
    : fx_hex_byte_field(view, 0, parent, options, 4), function(function) {
    disable();
}

// The function receives the current sector unchecked and must accept null, which is what it gets
// when the view has none.
uint64_t fx_static_byte::readValue() { return function ? function(view->currentSector()) : 0; }

fx_static_word::fx_static_word(fx_form_view* view, value_function function, FXComposite* parent, FXuint options)
    : fx_word_field(view, 0, parent, options, 6), function(function) {
    disable();
}

// Unlike fx_static_byte, this passes null and never the sector, so the function must get its value
// from elsewhere.
uint64_t fx_static_word::readValue() { return function ? function(nullptr) : 0; }

fx_short_name_crc::fx_short_name_crc(fx_form_view* view, uint32_t offset, FXComposite* parent, FXuint options)
    : fx_hex_byte_field(view, offset, parent, options, 4) {
    disable();
}

uint64_t fx_short_name_crc::readValue() {
    sve_sector* s = view->currentSector();
    const uint8_t* bytes = s ? s->data() : nullptr;
    // The whole sector goes in together with its size, because the short entry lies after the
    // entry at start and has to be looked for within bounds.
    return bytes ? short_name_checksum(bytes, s->size(), start) : 0;
}

fx_date::fx_date(fx_form_view* view, uint32_t offset, FXComposite* parent, FXuint options)
    : fx_word_field(view, offset, parent, options) {}

// Formatting and parsing use the same dates object of the editor, so shown and typed text follow
// one set of conventions.
FXWString fx_date::formatValue(uint64_t value) {
    return FXWString(fat_date_text(view->switcher->editor().dates, uint16_t(value)));
}

void fx_date::commit() {
    uint16_t value = 0;
    // The text is parsed only when changed is set, so a date that was merely shown is never
    // rewritten. Text that does not parse leaves the word in the sector as it was.
    if (changed && fat_date_parse(view->switcher->editor().dates, getText(), value)) writeValue(value);
    changed = false;
    committed();
}

fx_time::fx_time(fx_form_view* view, uint32_t offset, FXComposite* parent, FXuint options)
    : fx_word_field(view, offset, parent, options) {}

FXWString fx_time::formatValue(uint64_t value) {
    return FXWString(fat_time_text(view->switcher->editor().dates, uint16_t(value)));
}

void fx_time::commit() {
    uint16_t value = 0;
    // FAT times count seconds in steps of two, so writing back an untouched field would gain
    // nothing; as with dates, only changed text that parses is stored.
    if (changed && fat_time_parse(view->switcher->editor().dates, getText(), value)) writeValue(value);
    changed = false;
    committed();
}
