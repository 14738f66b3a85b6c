/*
 * Builds a read-only dialog from answers of the partition model. The constructor selects the disk
 * in the model first, then turns each answer into a caption in one column and a value in the
 * other. Rows for the name, the model and the interface appear only when the model has something
 * to say about them. The static show function runs the dialog modally and frees it afterwards.
 */
#include "diskeditor/disk_prop_dlg.h"

#include <unicode/ucnv.h>

#include "diskeditor/sve_factories.h"
#include "diskeditor/sve_messages.h"
#include "diskmodel/diskmodel.h"
#include "files/text/formatting.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXLabel.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXVerticalFrame.h"

namespace {

constexpr uint32_t msg_title = 731;
constexpr uint32_t msg_sysname = 1132;
constexpr uint32_t msg_model = 1124;
constexpr uint32_t msg_sectors = 1129;
constexpr uint32_t msg_heads = 1120;
constexpr uint32_t msg_cylinders = 1117;
constexpr uint32_t msg_size = 1133;
constexpr uint32_t msg_interface = 1121;
constexpr uint32_t msg_ok = 974;
// The captions of host, bus and target: of a controller with buses and
// targets (kinds 2 and 3), and of every other interface.
constexpr uint32_t msg_host = 1116, msg_bus = 1115, msg_target = 1122;
constexpr uint32_t msg_plain_host = 1111, msg_plain_bus = 1114, msg_plain_target = 1118;
constexpr uint32_t msg_bus_second = 1128, msg_bus_first = 1125;
constexpr uint32_t msg_target_second = 1130, msg_target_first = 1123;
// Interface names by kind 1 to 8.
constexpr uint32_t interface_names[] = {1127, 1113, 1112, 1110, 1131, 1119, 1134, 1126};

constexpr FXuint dialog_options = DECOR_TITLE | DECOR_CLOSE | DECOR_BORDER;
constexpr int size_digits_cap = 1000;

FXWString decimal(uint64_t value) { return FXStringVal(FXuint(uint32_t(value))); }

// Reads 32-bit units up to a zero unit. The pointer must not be null, which the constructor checks
// before calling.
FXWString system_name(const uint32_t* units) {
    FXWString out;
    for (; *units; ++units) out.append(char16_t(*units));
    return out;
}

FXWString model_name(const char* bytes) {
    UErrorCode status = U_ZERO_ERROR;
    // The length -1 tells ICU that the bytes end at a zero. If the conversion fails, the row still
    // appears, with an empty value.
    FXWString out(icu::UnicodeString(bytes, -1, default_converter(), status));
    return U_SUCCESS(status) ? out : FXWString();
}

FXWString size_text(uint64_t last_sector, uint64_t sector_size) {
    // The model gives the number of the last sector, so one is added for the count: 2047 with
    // 512-byte sectors makes 2048 * 512 = 1048576 bytes. Converting to double before adding keeps
    // the sum from wrapping at 64 bits.
    const double size = (double(last_sector) + 1.0) * double(sector_size);
    const int unit = size_unit_for_value(size, 0);
    icu::UnicodeString out;
    format_size(out, size, unit, size_fraction_digits(size, unit, size_digits_cap));
    return FXWString(out);
}

}  // namespace

disk_prop_dlg::disk_prop_dlg(FXWindow* owner, uint32_t disk)
    : FXDialogBox(owner, FXWString(sve_text(msg_title)), dialog_options, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4) {
    // The queries below name no disk, so this selection has to precede the first of them.
    da_set(api_cur_disk, disk);
    auto* columns = new FXHorizontalFrame(this, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    labelColumn = new FXVerticalFrame(columns, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    valueColumn = new FXVerticalFrame(columns, PACK_UNIFORM_WIDTH | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);

    // Texts come back as addresses inside a 64-bit number; 0 means there is none, and the row is
    // left out.
    if (const uint64_t name = da_get(api_disk_sysname))
        addRow(sve_text(msg_sysname), system_name(reinterpret_cast<const uint32_t*>(uintptr_t(name))));
    if (const uint64_t model = da_get(api_disk_model))
        addRow(sve_text(msg_model), model_name(reinterpret_cast<const char*>(uintptr_t(model))));
    addRow(sve_text(msg_sectors), decimal(da_get(api_max_sect)));
    // Heads and cylinders are numbered from 0, so the highest number is one short of the count:
    // 254 shows as 255. Sectors are numbered from 1 and need no correction.
    addRow(sve_text(msg_heads), decimal(da_get(api_max_head) + 1));
    addRow(sve_text(msg_cylinders), decimal(da_get(api_max_cyl) + 1));
    // The last sector as the model answers it, all 64 bits of it.
    addRow(sve_text(msg_size), size_text(da_get(api_disk_size1), uint32_t(da_get(api_sector_size))));

    const uint64_t kind = da_get(api_disk_iface_type);
    if (kind != 0) {
        // Kind 1 uses index 0 of the table, so 8 is the last named kind. A higher kind gets an
        // empty name but keeps its host, bus and target rows.
        const bool named = kind <= sizeof interface_names / sizeof interface_names[0];
        addRow(sve_text(msg_interface), named ? FXWString(sve_text(interface_names[kind - 1])) : FXWString());
        const uint64_t host = da_get(api_disk_iface_host), bus = da_get(api_disk_iface_bus),
                       target = da_get(api_disk_iface_target);
        if (kind == 2 || kind == 3) {
            addRow(sve_text(msg_host), decimal(host));
            // For these two kinds bus and target are shown as words: 0 picks the first caption,
            // any other value the second.
            addRow(sve_text(msg_bus), FXWString(sve_text(bus ? msg_bus_second : msg_bus_first)));
            addRow(sve_text(msg_target), FXWString(sve_text(target ? msg_target_second : msg_target_first)));
        } else {
            addRow(sve_text(msg_plain_host), decimal(host));
            addRow(sve_text(msg_plain_bus), decimal(bus));
            addRow(sve_text(msg_plain_target), decimal(target));
        }
    }

    // The button sends ID_ACCEPT to the dialog itself, which ends the modal loop that show waits
    // in.
    make_button(this, sve_text(msg_ok), this, ID_ACCEPT,
                BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | ICON_BEFORE_TEXT | LAYOUT_CENTER_X);
}

disk_prop_dlg::~disk_prop_dlg() = default;

void disk_prop_dlg::show(FXWindow* owner, uint32_t disk) {
    auto* dialog = new disk_prop_dlg(owner, disk);
    dialog->execute(PLACEMENT_SCREEN);
    delete dialog;
}

void disk_prop_dlg::addRow(const char16_t* caption, const FXWString& value) {
    // Nothing but the order of insertion pairs a caption with its value, so both columns must get
    // one label per row.
    make_label(labelColumn, caption);
    make_label(valueColumn, value.text(), NULL, 0, JUSTIFY_LEFT | LAYOUT_RIGHT);
}

void disk_prop_dlg::layout() {
    FXDialogBox::layout();
    const FXint title_width = getApp()->getNormalFont()->getTextWidth(FXWString(sve_text(msg_title)));
    // Runs after the base layout and only ever widens. Once the width reaches the title's, the
    // condition is false, so a repeated layout changes nothing.
    if (width < title_width) resize(title_width, height);
}
