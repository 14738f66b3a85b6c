/*
 * Lets the user pick a sector by number or by cylinder, head and sector, keeping both forms in
 * step. An edit on either side is checked by the goto_from functions against the same area, its
 * result is written into the other side's fields, and take records the sector and sets the accept
 * button. readPosition then turns the recorded sector into a position.
 */
#include "diskeditor/sve_goto_dlg.h"

#include <unicode/fmtable.h>

#include "diskeditor/field_values.h"
#include "diskeditor/sve_factories.h"
#include "diskeditor/sve_help_dlg.h"
#include "diskeditor/sve_messages.h"
#include "diskeditor/sve_position.h"
#include "diskmodel/disks/disk.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXTextField.h"
#include "toolkit/fox/FXMatrix.h"

// The three CHS fields share one handler through an identifier range, so ID_CYLINDER to
// ID_TRACK_SECTOR must stay consecutive.
FXDEFMAP(sve_goto_dlg) sve_goto_dlgMap[] = {
    FXMAPFUNC(SEL_CHANGED, sve_goto_dlg::ID_SECTOR, sve_goto_dlg::onChangedSector),
    FXMAPFUNCS(SEL_CHANGED, sve_goto_dlg::ID_CYLINDER, sve_goto_dlg::ID_TRACK_SECTOR, sve_goto_dlg::onChangedChs),
    FXMAPFUNC(SEL_COMMAND, sve_goto_dlg::ID_HELP, sve_goto_dlg::onCmdHelp),
};

FXIMPLEMENT(sve_goto_dlg, FXDialogBox, sve_goto_dlgMap, ARRAYNUMBER(sve_goto_dlgMap))

namespace {

constexpr uint32_t msg_title = 507;
constexpr uint32_t msg_sectors = 2;         // sectors {0} to {1}
constexpr uint32_t msg_cylinders = 256;     // cylinders {0} to {1}
constexpr uint32_t msg_heads = 732;         // heads 0 to {0}
constexpr uint32_t msg_track_sectors = 1275;  // sectors 1 to {0}

constexpr FXuint dialog_options = DECOR_TITLE | DECOR_CLOSE | DECOR_BORDER;
constexpr FXuint number_field = TEXTFIELD_LIMITED | FRAME_SUNKEN;
constexpr FXint number_columns = 10;

// Widening to a signed 64-bit number keeps sector numbers above 2147483647 positive in the
// formatted text.
icu::Formattable number(uint32_t n) { return icu::Formattable(int64_t{n}); }

// The cylinder of a sector, "?" when the geometry has no sectors per track.
icu::Formattable cylinder_of(uint32_t sector, const chs_address& geometry) {
    if (geometry.sector == 0) return icu::Formattable(icu::UnicodeString(u"?"));
    return number(lba_to_chs(sector, geometry).cylinder);
}

}  // namespace

sve_goto_dlg::sve_goto_dlg(FXWindow* owner, const sve_position& place, uint32_t first, uint32_t last)
    : FXDialogBox(owner, FXWString(sve_text(msg_title)), dialog_options, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4),
      targetDisk(place.disk),
      firstSector(first),
      lastSector(last) {
    // The geometry is an address used as limits: its head is the highest head number and its
    // sector the count per track, so both go into the range texts unchanged.
    const chs_address& g = targetDisk->geometry;
    FXMatrix* matrix = make_matrix(this, 2);
    // Each call adds a label and a field to the two-column matrix, which makes one row; the order
    // of the calls is the order on screen.
    auto row = [&](uint32_t message, const icu::Formattable* arguments, int32_t count, FXSelector id) {
        make_label(matrix, FXWString(sve_format(message, arguments, count)));
        return make_text_field(matrix, number_columns, this, id, number_field);
    };
    const icu::Formattable sectors[2] = {number(firstSector), number(lastSector)};
    sectorField = row(msg_sectors, sectors, 2, ID_SECTOR);
    sectorField->setText(FXWString(icu::UnicodeString(field_decimal(place.sector).c_str(), "")));
    const icu::Formattable cylinders[2] = {cylinder_of(firstSector, g), cylinder_of(lastSector, g)};
    cylinderField = row(msg_cylinders, cylinders, 2, ID_CYLINDER);
    const icu::Formattable head = number(g.head);
    headField = row(msg_heads, &head, 1, ID_HEAD);
    const icu::Formattable per_track = number(g.sector);
    trackSectorField = row(msg_track_sectors, &per_track, 1, ID_TRACK_SECTOR);

    acceptButton = make_ok_cancel_help(this, this, 10, ID_HELP, 0);
    // Setting the sector text sent no message, so the handler is called directly to fill the CHS
    // fields and the accept state. It must come after acceptButton is made, because take uses that
    // button.
    onChangedSector(sectorField, FXSEL(SEL_CHANGED, ID_SECTOR), NULL);
}

sve_goto_dlg::~sve_goto_dlg() = default;

void sve_goto_dlg::create() {
    FXDialogBox::create();
    sectorField->setFocus();
}

goto_area sve_goto_dlg::area() const {
    return goto_area{targetDisk->geometry, targetDisk->last_sector, firstSector, lastSector};
}

// The value is stored even when the result is refused, so chosenSector means something only while
// the accept button is enabled.
void sve_goto_dlg::take(const goto_result& result) {
    chosenSector = result.value;
    if (result.accept)
        acceptButton->enable();
    else
        acceptButton->disable();
}

// Leaves the disk in place untouched; only the sector and the spot within it are set.
void sve_goto_dlg::readPosition(sve_position& place) const {
    place.sector = chosenSector;
    place.offset = 0;
    place.textPane = false;
    place.lowNibble = false;
}

// Setting the texts here tells nobody, so the two directions never set
// each other off.
FXint sve_goto_dlg::onChangedSector(FXObject*, FXSelector, void*) {
    // The local string keeps the characters alive while the check reads them through a raw
    // pointer.
    const FXWString text = sectorField->getText();
    const goto_result result = goto_from_sector(area(), text.text());
    cylinderField->setText(FXWString(result.chs.cylinder));
    headField->setText(FXWString(result.chs.head));
    trackSectorField->setText(FXWString(result.chs.sector));
    take(result);
    return 1;
}

FXint sve_goto_dlg::onChangedChs(FXObject*, FXSelector, void*) {
    const FXWString cylinder = cylinderField->getText(), head = headField->getText(),
                    sector = trackSectorField->getText();
    const goto_result result = goto_from_chs(area(), cylinder.text(), head.text(), sector.text());
    // Only the sector field is rewritten, so the CHS texts stay exactly as the user is typing
    // them.
    sectorField->setText(FXWString(result.sector));
    take(result);
    return 1;
}

FXint sve_goto_dlg::onCmdHelp(FXObject*, FXSelector, void*) {
    showHelp(this, help_goto);
    return 1;
}
