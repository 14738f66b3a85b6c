/*
 * Builds an editor window around a form of fields bound to fixed byte offsets, and the 512-byte
 * sector those fields read. The form_screen constructor pokes that sector into the disk image,
 * then makes the shell, the switcher and the form, and runs the loop until the window has settled.
 * Its helpers send keys through the shell and read back the field's text, the bytes in memory or
 * the bytes in the image file, so a test can tell an edit from a saved edit.
 */
#include "diskeditor/tests/form_window.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "diskeditor/sve_sector.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXShell.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXMatrix.h"
#include "toolkit/fxkeysyms.h"

// Messages without an entry here fall through to the map of sve_switcher, named as the base class
// below.
FXDEFMAP(editor_test::counting_switcher) counting_switcher_map[] = {
    FXMAPFUNC(SEL_COMMAND, sve_switcher::ID_FOLLOW_AT_CURSOR, editor_test::counting_switcher::onFollow),
};

FXIMPLEMENT(editor_test::counting_switcher, sve_switcher, counting_switcher_map, ARRAYNUMBER(counting_switcher_map))

namespace editor_test {

// Returning 1 marks the command as handled. The base class's handler is not called, so the command
// is counted and goes no further.
FXint counting_switcher::onFollow(FXObject*, FXSelector, void*) {
    ++follows;
    return 1;
}

namespace {

FXWString w(const char16_t* text) { return FXWString(icu::UnicodeString(text)); }

// The byte a partition-table sector must hold at 437 for the 14 bytes at
// 426 to sum to 0.
uint8_t table_sum(sve_sector* s) {
    const uint8_t* d = s ? s->data() : nullptr;
    if (!d) return 0;
    uint8_t sum = 0;
    for (uint32_t i = 426; i < 440; ++i) sum = uint8_t(sum + d[i]);
    // The sum includes the byte at 437 itself, so subtracting it from that byte leaves minus the
    // sum of the other 13. If those add up to 0x30 the result is 0xD0, whatever 437 holds now.
    return uint8_t(d[437] - sum);
}

uint16_t entry_size(sve_sector*) { return 14; }

}  // namespace

test_form::test_form(sve_switcher* s) : fx_form_view(s, s) {
    // The matrix fills its two columns in the order of creation, so each caption has to be made
    // just before the field it names.
    auto* m = new FXMatrix(content, 2, MATRIX_BY_COLUMNS);
    bytesPerSector = addWordField(m, 11, w(u"Bytes per sector"));
    perCluster = addByteField(m, 13, w(u"Sectors per cluster"));
    media = addHexByteField(m, 14, w(u"Media"), nullptr);
    signature = addWordField(m, 510, w(u"Signature"));
    signatureHex = addHexWordField(m, 510, w(u"Signature (hex)"));
    addCaption(m, w(u"Sizes"));
    // The row takes one cell of the matrix, which lets three fields share the caption "Sizes".
    auto* row = new FXHorizontalFrame(m, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0);
    size32 = own(new fx_dword_field(this, 32, row, FRAME_SUNKEN, 10));
    serial = own(new fx_hex_dword_field(this, 36, row, FRAME_SUNKEN, 10));
    size64 = own(new fx_qword_field(this, 40, row, FRAME_SUNKEN, 20));
    addCaption(m, w(u"First cluster"));
    cluster = own(new fx_clu_number(this, 0, m, FRAME_SUNKEN, 10));
    addCaption(m, w(u"Cylinder"));
    cylinder = own(new fx_pack_cylinder(this, at::chs, m, FRAME_SUNKEN, 5));
    addCaption(m, w(u"Head"));
    head = own(new fx_pack_head(this, at::chs, m, FRAME_SUNKEN, 4));
    addCaption(m, w(u"Sector"));
    sector = own(new fx_pack_sector(this, at::chs, m, FRAME_SUNKEN, 4));
    addCaption(m, w(u"Table sum"));
    tableSum = own(new fx_static_byte(this, table_sum, m, FRAME_SUNKEN | TEXTFIELD_READONLY));
    addCaption(m, w(u"Entry size"));
    entrySize = own(new fx_static_word(this, entry_size, m, FRAME_SUNKEN | TEXTFIELD_READONLY));
    addCaption(m, w(u"Checksum"));
    checksum = own(new fx_short_name_crc(this, at::long_name, m, FRAME_SUNKEN | TEXTFIELD_READONLY));
    addCaption(m, w(u"Date"));
    date = own(new fx_date(this, at::date, m, FRAME_SUNKEN));
    addCaption(m, w(u"Time"));
    time = own(new fx_time(this, at::time, m, FRAME_SUNKEN));
    label = addTextField(m, 11, at::label, w(u"Label"));
    addCaption(m, w(u"Name"));
    name = own(new fx_sfn(this, at::short_entry, 0, m, FRAME_SUNKEN));
    addCaption(m, w(u"Extension"));
    extension = own(new fx_sfn(this, at::extension_entry, 1, m, FRAME_SUNKEN));
    addCaption(m, w(u"Long name"));
    longName = own(new fx_lfn(this, at::long_name, m, FRAME_SUNKEN));
    placeholder = own(new fx_empty(this, m));
    archived = addLogicField(m, at::archived, 0x80, w(u"Archived"), nullptr);
    addCaption(m, w(u"Type"));
    type = own(new full_partition_type(this, m, at::type, 1, 0));
    foreign = addTextField(m, 8, at::foreign, w(u"Foreign text"));
    addCaption(m, w(u"Zero date"));
    zeroDate = own(new fx_date(this, at::zero_date, m, FRAME_SUNKEN));
    addCaption(m, w(u"Bad time"));
    badTime = own(new fx_time(this, at::bad_time, m, FRAME_SUNKEN));
    addCaption(m, w(u"Action"));
    // The command goes to the switcher given to the form. In form_screen that is a
    // counting_switcher, so a click shows up in its follows.
    button = own(new fx_button(this, m, u"Follow", s, sve_switcher::ID_FOLLOW_AT_CURSOR));
}

std::vector<uint8_t> form_sector() {
    std::vector<uint8_t> b(512, 0);
    // Neither helper checks the range: offset plus length must stay within the 512 bytes.
    auto put = [&](uint32_t offset, const std::vector<uint8_t>& bytes) {
        std::memcpy(b.data() + offset, bytes.data(), bytes.size());
    };
    auto text = [&](uint32_t offset, const char* t) { std::memcpy(b.data() + offset, t, std::strlen(t)); };
    // Words are little-endian: 00 02 is 512 bytes per sector, then come 8 sectors per cluster and
    // media 0xF8.
    put(11, {0x00, 0x02, 0x08, 0xF8});
    // A FAT directory entry at offset 0 keeps the high half of its first cluster at 20 and the low
    // half at 26: 1 and 2 make 0x10002, or 65538.
    put(20, {0x01, 0x00});
    put(26, {0x02, 0x00});
    put(32, {0xE8, 0x03, 0x00, 0x00, 0xCD, 0xAB, 0x34, 0x12});
    // In FAT's packed form 0x2821 is 1 January 2000 and 0xBF7D is 23:59:58.
    put(at::date, {0x21, 0x28, 0x7D, 0xBF});
    text(at::label, "NO NAME    ");
    text(at::extension_entry, "FORMS   BIN");
    // A long-name entry of 13 characters, then the short entry README.TXT.
    const char16_t* long_name = u"readme-01.txt";
    std::vector<uint8_t> units;
    for (const char16_t* c = long_name; *c; ++c) units.insert(units.end(), {uint8_t(*c), 0});
    b[at::long_name] = 0x41;
    // The 26 bytes of the 13 UTF-16 units are split as a long-name entry wants them: 5 units at 1,
    // 6 at 14 and 2 at 28. A name of exactly 13 needs no terminator or padding.
    std::memcpy(b.data() + at::long_name + 1, units.data(), 10);
    std::memcpy(b.data() + at::long_name + 14, units.data() + 10, 12);
    std::memcpy(b.data() + at::long_name + 28, units.data() + 22, 4);
    b[at::long_name + 11] = 0x0F;
    // The VFAT checksum of the short name "README  TXT" below. Changing that name means changing
    // this byte too.
    b[at::long_name + 13] = 0x73;
    text(at::short_entry, "README  TXT");
    for (uint32_t i = 0; i < 8; ++i) b[at::foreign + i] = uint8_t(0x80 + i);
    // As a packed time this would be hour 31 and minute 63, which no clock shows.
    put(at::bad_time, {0xFF, 0xFF});
    // The bytes of a partition entry: head 0xFE is 254, the low six bits of the first 0xFF are
    // sector 63, and its top two bits with the next 0xFF make cylinder 1023.
    put(at::chs, {0x80, 0xFE, 0xFF, 0xFF, 0x0B});
    put(510, {0x55, 0xAA});
    return b;
}

en_gb_in_utc::en_gb_in_utc() { use_en_gb_in_utc(); }

form_screen::form_screen(FXint height, uint32_t sector, uint32_t offset) {
    for (uint64_t n = 4; n < 8; ++n) e.disks.poke(0, n * 512, form_sector());
    shell = new FXShell(&e.h.app(), 0, 0, 0, 600, height);
    s = new counting_switcher(*e.editor, 0, shell, model_disks::number(1), 0, 2048, sector, offset, nullptr);
    form = new test_form(s);
    s->showView(2, form);
    s->position(0, 0, 600, height);
    tktest::bring_up(*shell);
    e.idle();
}

form_screen::~form_screen() {
    // The shell takes its child windows with it when it is deleted.
    shell->destroy();
    delete shell;
}

FXint form_screen::key(FXint code, const char16_t* text, FXuint state) {
    FXEvent ev;
    ev.type = SEL_KEYPRESS;
    ev.code = code;
    ev.state = state;
    ev.text = FXWString(icu::UnicodeString(text));
    // The shell passes the key on to the window with the focus. The result is the answer to the
    // press, not to the release.
    const FXint r = shell->handle(shell, FXSEL(SEL_KEYPRESS, 0), &ev);
    ev.type = SEL_KEYRELEASE;
    shell->handle(shell, FXSEL(SEL_KEYRELEASE, 0), &ev);
    e.idle();
    return r;
}

void form_screen::type(FXTextField* field, const std::u16string& text) {
    field->setFocus();
    // With the old text selected, the first key replaces it. An empty text sends no key and leaves
    // the field as it was.
    field->selectAll();
    for (char16_t c : text) {
        const char16_t one[2] = {c, 0};
        key(FXint(c), one);
    }
}

std::string form_screen::text(FXTextField* field) { return utf8(field->getText()); }

std::vector<uint8_t> form_screen::held(uint32_t offset, uint32_t n) {
    // These are the bytes in memory, unsaved edits included; image() reads the file instead.
    const uint8_t* d = form->currentSector()->data();
    return std::vector<uint8_t>(d + offset, d + offset + n);
}

uint32_t form_screen::undo_records() { return form->currentSector()->undoCount(); }

std::vector<uint8_t> form_screen::image(uint64_t offset, size_t n) const {
    std::vector<uint8_t> out(n);
    const int fd = ::open(e.disks.images[0].c_str(), O_RDONLY);
    if (fd >= 0) {
        // A short read gives an empty vector, so a comparison with n expected bytes fails.
        if (::pread(fd, out.data(), n, off_t(offset)) != ssize_t(n)) out.clear();
        ::close(fd);
    }
    return out;
}

}  // namespace editor_test
