/*
 * Builds the form for a master boot record: a block of boot record fields, a grid with the four
 * partition entries, and the signature word. The constructor adds the parts from top to bottom,
 * and each field is bound to a byte offset in the sector and appended to the shared field list,
 * whose order focusFirstField depends on. Most boot record fields also carry a link to the field
 * with the computed checksum, which is created partway through.
 */
#include "diskeditor/fx_sve_mbr.h"

#include "diskeditor/boot_record.h"
#include "diskeditor/form_choice_fields.h"
#include "diskeditor/form_rows.h"
#include "diskeditor/form_special_fields.h"
#include "diskeditor/sve_factories.h"
#include "diskeditor/sve_messages.h"
#include "diskeditor/sve_switcher.h"
#include "diskeditor/table_links.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXMatrix.h"
#include "toolkit/fox/FXVerticalFrame.h"

namespace {

// Must match the offset that addEntryGrid gives the type field of entry 0, as focusFirstField
// searches for it.
constexpr uint32_t first_entry_type = table_entries_at + 4;
constexpr FXuint static_options = FRAME_SUNKEN | TEXTFIELD_READONLY;
// The headings over the entry grid's columns 2 to 11.
constexpr uint32_t grid_headings[] = {1072, 41, 35, 36, 37, 399, 400, 401, 1196, 963};
// The bits of byte 435 that have a box, with their texts.
constexpr struct {
    uint8_t mask;
    uint32_t message;
} record_flags[] = {{0x01, 488}, {0x04, 913}, {0x40, 489}, {0x80, 1025}};

}  // namespace

fx_sve_mbr::fx_sve_mbr(FXComposite* parent, sve_view_host* switcher) : fx_form_view(parent, switcher) {
    addBootRecord();
    addEntryGrid();
    FXMatrix* signature = make_matrix(content, 2, this, ID_LABEL);
    // The signature takes the last two bytes of a 512-byte sector.
    addHexWordField(signature, 510, form_caption(1078));
}

fx_sve_mbr::~fx_sve_mbr() = default;

void fx_sve_mbr::addBootRecord() {
    // The address of the member is handed out, not its value, because the first linked fields are
    // made before checksumField is set further down.
    sve_form** sum = &checksumField;
    FXMatrix* record = make_matrix(content, 2, this, ID_LABEL);

    addCaption(record, form_caption(1027));
    FXHorizontalFrame* sector_row = make_hframe(record, this, ID_LABEL);
    auto* start = new fx_dword_field(this, boot_record_first, sector_row, FRAME_SUNKEN, 10);
    start->link = sum;
    fields.append(start);
    addFollowButton(sector_row, sve_switcher::ID_FOLLOW_LINK);

    addTypeRow(record, 430, form_caption(736), sum);
    // Bytes 431 to 433 continue the row of byte 430, so their captions are empty.
    for (uint32_t at = 431; at <= 433; ++at) addTypeRow(record, at, FXWString(), sum);
    addHexByteField(record, 434, form_caption(43), sum);

    addCaption(record, form_caption(44));
    FXHorizontalFrame* flags = make_hframe(record);
    // The four boxes share byte 435, each with its own mask.
    for (const auto& flag : record_flags) addLogicField(flags, 435, flag.mask, form_caption(flag.message), sum);
    addHexByteField(record, 436, form_caption(1026), sum);

    addCaption(record, form_caption(160));
    FXHorizontalFrame* checksum_row = make_hframe(record, this, ID_LABEL);
    auto* stored = new fx_hex_byte_field(this, boot_record_checksum_at, checksum_row, FRAME_SUNKEN, 4);
    stored->link = sum;
    fields.append(stored);
    addLabel(checksum_row, form_caption(1434));
    // The byte stored on disk can be edited; the one beside it is read only, so the two can be
    // compared.
    auto* needed = new fx_static_byte(this, boot_record_checksum, checksum_row, static_options);
    fields.append(needed);
    checksumField = needed;

    addCaption(record, form_caption(1296));
    FXHorizontalFrame* length_row = make_hframe(record, this, ID_LABEL);
    auto* length = new fx_word_field(this, 438, length_row, FRAME_SUNKEN, 6);
    length->link = sum;
    fields.append(length);
    addLabel(length_row, form_caption(1434));
    fields.append(new fx_static_word(this, boot_record_checksum_length, length_row, static_options));

    addHexDwordField(record, 440, form_caption(961), nullptr);
    addHexWordField(record, 444, form_caption(1028));
}

// Cells fill the grid in the order they are added, so the heading row and each entry must add
// exactly 11: the button, type and flag, two addresses of three fields, and two dwords.
void fx_sve_mbr::addEntryGrid() {
    FXMatrix* grid = make_matrix(content, 11, this, ID_LABEL);
    addLabel(grid, FXWString());
    for (uint32_t heading : grid_headings) addFillLabel(grid, form_caption(heading));
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t e = table_entries_at + table_entry_bytes * i;
        // Entry i sends ID_FOLLOW_ENTRY + i, so those four ids must stay consecutive.
        addFollowButton(grid, sve_switcher::ID_FOLLOW_ENTRY + FXSelector(i));
        fields.append(new full_partition_type(this, grid, e + 4, 1, LAYOUT_FILL_X));
        fields.append(new fx_logic(this, e, 0x80, grid, FXWString(), 0x100000));
        // The offset passed is that of the byte ahead of the packed address: the active flag at e
        // for the start, the type at e + 4 for the end.
        addChsFields(grid, e);
        addChsFields(grid, e + 4);
        fields.append(new fx_dword_field(this, e + 8, grid, FRAME_SUNKEN, 10));
        fields.append(new fx_dword_field(this, e + 12, grid, FRAME_SUNKEN, 10));
    }
}

void fx_sve_mbr::addTypeRow(FXComposite* parent, uint32_t offset, const FXWString& caption, sve_form** link) {
    addCaption(parent, caption);
    auto* type = new full_partition_type(this, parent, offset, 1, LAYOUT_FILL_X);
    type->setLinks(link);
    fields.append(type);
}

// Cylinder, head and sector share packed bytes, so all three fields get the same offset and each
// takes out its own part.
void fx_sve_mbr::addChsFields(FXComposite* parent, uint32_t offset) {
    fields.append(new fx_pack_cylinder(this, offset, parent, FRAME_SUNKEN, 5));
    fields.append(new fx_pack_head(this, offset, parent, FRAME_SUNKEN, 4));
    fields.append(new fx_pack_sector(this, offset, parent, FRAME_SUNKEN, 4));
}

void fx_sve_mbr::addFollowButton(FXComposite* parent, FXSelector id) {
    // The switcher is held as a host interface, so a dynamic_cast is needed to reach the FXObject
    // that receives the message.
    fields.append(new fx_button(this, parent, sve_text(90), dynamic_cast<FXObject*>(switcher), id));
}

void fx_sve_mbr::focusFirstField() {
    sve_list_iterator* holder = nullptr;
    for (sve_form* f = firstField(holder); f; f = nextField(holder)) {
        // Fields without bytes are passed over. The type field is appended before the end address
        // fields made with the same offset, so it is the first match.
        if (f->size() == 0 || f->offset() != first_entry_type) continue;
        // The cursor follows the field to the type of the first entry.
        f->focusWidget()->setFocus();
        ensureCursorVisible(f);
        break;
    }
    // Reached after a match as well as after a full walk, so the iterator is given back either
    // way.
    endFields(holder);
}
