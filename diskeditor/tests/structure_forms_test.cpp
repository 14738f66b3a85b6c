// The structure forms of the editor over images the outside tools made and
// read back: each form's fields in order, the values it shows against what
// sfdisk, minfo, mdir and ntfsinfo print, and edits made in the forms that
// the tools then agree with.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "diskeditor/boot_record.h"
#include "diskeditor/boot_sector_forms.h"
#include "diskeditor/dir_entries.h"
#include "diskeditor/field_values.h"
#include "diskeditor/form_choice_fields.h"
#include "diskeditor/form_special_fields.h"
#include "diskeditor/form_text_fields.h"
#include "diskeditor/fx_sve_dir.h"
#include "diskeditor/fx_sve_mbr.h"
#include "diskeditor/sve_sector.h"
#include "diskeditor/view_detection.h"
#include "diskeditor/tests/editor_window_support.h"
#include "diskeditor/tests/tool_output.h"
#include "diskmodel/disks/disk.h"
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXComboBox.h"
#include "toolkit/fxkeysyms.h"

namespace {

using namespace editor_test;
using S = sve_switcher;

// The images of the tests, made once per test in a directory of its own.
class StructureForms : public ::testing::Test {
protected:
    // The forms show dates in the style of the locale, and the tests compare texts such as
    // 29/02/2024, so locale and time zone are fixed first.
    void SetUp() override { use_en_gb_in_utc(); }

    std::string mbr() {
        const std::string image = dir.file("mbr.img");
        testsupport::image_disk::create(image, mbr_sectors);
        // sfdisk takes the layout from its standard input.
        run({"sfdisk", "-q", image}, mbr_layout);
        return image;
    }
    std::string f16() {
        const std::string image = dir.file("f16.img");
        make_fat_image(image, "16", "LBL16", 32);
        return image;
    }
    // f16.img with "A long file name.txt" and README.TXT in its root.
    std::string f16_with_files() {
        const std::string image = f16();
        const std::string long_name = dir.file("A long file name.txt"), readme = dir.file("README.TXT");
        // The times are 1 January 2000, 12:34:56, and 29 February 2024, 23:59:58, both UTC. FAT
        // stores seconds in steps of two, so even seconds survive the copy unchanged.
        for (const auto& [path, when] : {std::pair{long_name, 946730096L}, std::pair{readme, 1709251198L}}) {
            run({"touch", path});
            const timespec times[2] = {{when, 0}, {when, 0}};
            EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        }
        // -m keeps the modification time. FAT stores local time without a zone, so mcopy runs in
        // UTC to make the stored time equal to the one set above.
        run({"env", "TZ=UTC", "mcopy", "-m", "-i", image, long_name, readme, "::"});
        return image;
    }
    std::string f32() {
        const std::string image = dir.file("f32.img");
        make_fat_image(image, "32", "LBL32", 64);
        return image;
    }
    std::string ntfs() {
        const std::string image = dir.file("n.img");
        make_ntfs_image(image);
        return image;
    }

    // An editor window over a copy of the image, the cursor at sector:0.
    std::unique_ptr<window_rig> open(const std::string& image, uint32_t sector, uint32_t screen_width = 900,
                                     uint32_t screen_height = 700) {
        window_rig::options o;
        o.screen_width = screen_width;
        o.screen_height = screen_height;
        // The disk gets as many sectors as the image file holds, 512 bytes each.
        o.sizes = {std::filesystem::file_size(image) / 512};
        o.sector = sector;
        o.prepare = [image](model_disks& d) {
            // The rig works on its own copy. Edits written by a test end up in the rig's
            // images[0], and the file the fixture made stays as the tools left it.
            std::filesystem::copy_file(image, d.images[0], std::filesystem::copy_options::overwrite_existing);
        };
        return std::make_unique<window_rig>(o);
    }

    // Removed with the fixture object, so image paths hold for one test.
    testsupport::temp_dir dir;
};

// Null when the current view is not a form, as with the hex view, so tests check it where the view
// is in question.
fx_form_view* form_of(window_rig& r) { return dynamic_cast<fx_form_view*>(r.s->view); }

// Walks the view's fields in its own order, which the tests use as an index. The list is a
// snapshot: once the view is changed or a row of the directory form is rebuilt, it has to be taken
// again.
std::vector<sve_form*> fields_of(fx_form_view& view) {
    std::vector<sve_form*> out;
    sve_list_iterator* holder = nullptr;
    for (sve_form* f = view.firstField(holder); f; f = view.nextField(holder)) out.push_back(f);
    // The holder carries the state of the walk between the calls, and endFields closes it once the
    // loop has run out of fields.
    view.endFields(holder);
    return out;
}

// A field of size 0 has no bytes of its own and is listed as 0. In the FSInfo list, by contrast,
// the leading 0 is the real offset of the first signature.
std::vector<uint32_t> offsets_of(const std::vector<sve_form*>& fields) {
    std::vector<uint32_t> out;
    for (sve_form* f : fields) out.push_back(f->size() ? f->offset() : 0);
    return out;
}

// What a field shows: its text, the number of a type field.
std::string text_of(sve_form* f) {
    if (auto* t = dynamic_cast<FXTextField*>(f)) return utf8(t->getText());
    // The type field is not a text field itself; its number is in the hex field inside it.
    if (auto* p = dynamic_cast<full_partition_type*>(f)) return utf8(p->hexField->getText());
    // Buttons and check boxes have no text but still take up an entry, so the indexes of texts and
    // fields agree.
    return "";
}

// A number a tool printed, perhaps with its unit, as a decimal field shows it.
std::string decimal(const std::string& tool_text) { return std::to_string(number(tool_text)); }

std::vector<std::string> texts_of(const std::vector<sve_form*>& fields) {
    std::vector<std::string> out;
    for (sve_form* f : fields) out.push_back(text_of(f));
    return out;
}

// Typed into the field as the keyboard would, then stored by the view.
void type_into(window_rig& r, FXTextField* field, const std::u16string& text) {
    field->setFocus();
    // With the whole text selected, the first character typed replaces the old content.
    field->selectAll();
    for (char16_t c : text) {
        FXEvent ev;
        ev.type = SEL_KEYPRESS;
        // The character's value doubles as the key code, which holds for the Latin-1 characters
        // typed here.
        ev.code = FXint(c);
        const char16_t one[2] = {c, 0};
        ev.text = FXWString(icu::UnicodeString(one));
        r.w->handle(r.w, FXSEL(SEL_KEYPRESS, 0), &ev);
        ev.type = SEL_KEYRELEASE;
        r.w->handle(r.w, FXSEL(SEL_KEYRELEASE, 0), &ev);
    }
    // Typing changes the field's text; this call is what brings it into the sector.
    r.s->view->applyEdits();
    r.e.idle();
}

void type_into(window_rig& r, sve_form* field, const std::u16string& text) {
    auto* t = dynamic_cast<FXTextField*>(field);
    // An ASSERT in a helper leaves just the helper: the failure is reported, but the calling test
    // runs on.
    ASSERT_NE(t, nullptr);
    type_into(r, t, text);
}

// A key pressed and released at the window, down its focus chain.
void key(window_rig& r, FXint code) {
    FXEvent ev;
    ev.type = SEL_KEYPRESS;
    ev.code = code;
    r.w->handle(r.w, FXSEL(SEL_KEYPRESS, 0), &ev);
    ev.type = SEL_KEYRELEASE;
    r.w->handle(r.w, FXSEL(SEL_KEYRELEASE, 0), &ev);
    r.e.idle();
}

void press(window_rig& r, FXButton* b) {
    // Sends the command straight to the button's target, without a mouse click and without asking
    // whether the button is enabled.
    b->getTarget()->handle(b, FXSEL(SEL_COMMAND, b->getSelector()), nullptr);
    r.e.idle();
}

// The fields of a form's row selected by the mouse, pressed and released
// on the grid just left of a window of that row.
void select_row(window_rig& r, FXWindow* in_row) {
    FXint x = 0, y = 0;
    // Local coordinates count from the window's top left corner, so x = -2 lies outside it, and
    // half the height keeps the point within the row.
    in_row->translateCoordinatesTo(x, y, in_row->getRoot(), -2, in_row->getHeight() / 2);
    r.e.h.press(1, x, y);
    r.e.h.motion(x, y + 1, LEFTBUTTONMASK);
    r.e.h.release(1, x, y + 1);
    r.e.idle();
}

// Keeps the field order. In the partition table form, index 0 is then the boot record's button and
// 1 to 4 are those of the four entries.
std::vector<fx_button*> buttons_of(const std::vector<sve_form*>& fields) {
    std::vector<fx_button*> out;
    for (sve_form* f : fields)
        if (auto* b = dynamic_cast<fx_button*>(f)) out.push_back(b);
    return out;
}

// The order is that of the form, not of the bytes: the serial number's high word at 41 comes
// before its low word at 39.
const uint32_t fat16_offsets[] = {3,  11, 13, 14, 16, 17, 19, 21, 22, 24, 26,
                                  28, 32, 36, 37, 38, 41, 39, 43, 54, 510};
// Here too the high part comes first: 42 before 41 for the version, and 69 before 67 for the
// serial number.
const uint32_t fat32_offsets[] = {3,  11, 13, 14, 16, 17, 19, 21, 22, 24, 26, 28, 32, 36, 40,
                                  42, 41, 43, 44, 48, 50, 64, 65, 66, 69, 67, 71, 82, 510};
// The eight-byte serial number is shown as four words, highest first: 78, 76, 74, 72.
const uint32_t ntfs_offsets[] = {3,  11, 13, 14, 16, 17, 19, 21, 22, 24, 26, 28, 32,
                                 36, 37, 38, 40, 48, 56, 64, 68, 78, 76, 74, 72, 510};
const uint32_t fs32_offsets[] = {0, 484, 488, 492, 510};

TEST_F(StructureForms, FieldListsInTableOrder) {
    // With 4 reserved sectors and FATs of 64 sectors, sector 9 lies inside the first FAT. The
    // views are set by hand on it, so the field lists come from the forms and not from a matching
    // sector.
    auto r = open(f16(), 9);
    struct row {
        int32_t view;
        std::vector<uint32_t> offsets;
    };
    const row rows[] = {
        {view_fat16_boot, {std::begin(fat16_offsets), std::end(fat16_offsets)}},
        {view_fat32_boot, {std::begin(fat32_offsets), std::end(fat32_offsets)}},
        {view_ntfs_boot, {std::begin(ntfs_offsets), std::end(ntfs_offsets)}},
        {view_fat32_info, {std::begin(fs32_offsets), std::end(fs32_offsets)}},
    };
    for (const row& x : rows) {
        r->s->setView(x.view);
        r->e.idle();
        ASSERT_NE(form_of(*r), nullptr) << x.view;
        EXPECT_EQ(offsets_of(fields_of(*form_of(*r))), x.offsets) << x.view;
    }

    r->s->setView(view_partition_table);
    r->e.idle();
    const std::vector<sve_form*> table = fields_of(*form_of(*r));
    // 18 fields for the boot record, 4 * 11 for the entries and one for the signature make 63.
    ASSERT_EQ(table.size(), 63u);
    // The four fields at 435 are flag boxes sharing that byte. The 0 at index 13 is the computed
    // checksum, which has no bytes of its own and follows the stored one at 437.
    const std::vector<uint32_t> record = {426, 0, 430, 431, 432, 433, 434, 435, 435, 435, 435, 436, 437, 0, 438, 0, 440, 444};
    const std::vector<uint32_t> all = offsets_of(table);
    EXPECT_EQ(std::vector<uint32_t>(all.begin(), all.begin() + 18), record);
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t e = 446 + 16 * i;
        // The CHS fields report the dword that holds them and not their own byte: those of the
        // start give e and those of the end e + 4, although the bytes lie at e + 1 to e + 3 and e
        // + 5 to e + 7.
        const std::vector<uint32_t> entry = {0, e + 4, e, e, e, e, e + 4, e + 4, e + 4, e + 8, e + 12};
        EXPECT_EQ(std::vector<uint32_t>(all.begin() + 18 + 11 * i, all.begin() + 29 + 11 * i), entry) << i;
    }
    EXPECT_EQ(table.back()->offset(), 510u);
    EXPECT_EQ(buttons_of(table).size(), 5u);

    r->s->setView(view_fat_directory);
    r->e.idle();
    auto* dir_form = dynamic_cast<fx_sve_dir*>(r->s->view);
    ASSERT_NE(dir_form, nullptr);
    const std::vector<sve_form*> cells = fields_of(*dir_form);
    ASSERT_EQ(cells.size(), 192u);
    // 16 rows of 12 cells are listed row by row, so index 12 is the first cell of row 1 and 191
    // the last cell of row 15.
    EXPECT_EQ(cells[12], dir_form->cells[1][0]);
    EXPECT_EQ(cells[191], dir_form->cells[15][11]);
}

// A row of several fields is one place for the cursor: its lowest byte.
TEST_F(StructureForms, SplitRowsReportTheirLowestByte) {
    auto r = open(f16(), 9);
    // The FAT16 serial number fills 39 to 42 in two fields, so 40 and 42 both report 39; in the
    // NTFS form 79 goes back to 72. Byte 100 belongs to no field of the FAT16 form and is reported
    // as it is.
    const struct {
        int32_t view;
        uint32_t cursor, reported;
    } rows[] = {
        {view_fat16_boot, 40, 39}, {view_fat16_boot, 42, 39}, {view_fat32_boot, 42, 41},
        {view_fat32_boot, 41, 41}, {view_fat32_boot, 70, 67}, {view_ntfs_boot, 79, 72},
        {view_fat16_boot, 100, 100},
    };
    for (const auto& x : rows) {
        r->s->setView(x.view);
        r->e.idle();
        r->at(9, x.cursor);
        sve_position place(r->s->disk);
        r->s->view->getCursor(place);
        EXPECT_EQ(place.offset, x.reported) << x.view << " at " << x.cursor;
    }
}

TEST_F(StructureForms, Fat16FormShowsWhatMinfoPrints) {
    const std::string image = f16();
    const auto minfo = key_values(run({"minfo", "-i", image, "::"}));
    auto r = open(image, 0);
    ASSERT_EQ(r->s->viewIndex, view_fat16_boot) << "chosen by detection";
    const std::vector<std::string> shown = texts_of(fields_of(*form_of(*r)));
    // The entries follow fat16_offsets one for one. Byte 37, the two halves of the serial number
    // and the signature are given as fixed texts, the rest comes from minfo.
    const std::vector<std::string> expected = {minfo.at("banner"),
                                               decimal(minfo.at("sector size")),
                                               decimal(minfo.at("cluster size")),
                                               decimal(minfo.at("reserved (boot) sectors")),
                                               decimal(minfo.at("fats")),
                                               decimal(minfo.at("max available root directory slots")),
                                               decimal(minfo.at("small size")),
                                               hex_field_text(minfo.at("media descriptor byte")),
                                               decimal(minfo.at("sectors per fat")),
                                               decimal(minfo.at("sectors per track")),
                                               decimal(minfo.at("heads")),
                                               decimal(minfo.at("hidden sectors")),
                                               decimal(minfo.at("big size")),
                                               hex_field_text(minfo.at("physical drive id")),
                                               "00h",
                                               hex_field_text(minfo.at("dos4")),
                                               "01234h",
                                               "05678h",
                                               minfo.at("disk label"),
                                               minfo.at("disk type"),
                                               "0AA55h"};
    EXPECT_EQ(shown, expected);
    // Fixed values beside those of minfo, so that a mistake in reading its output cannot pass by
    // being the same on both sides. The small size at 19 is 0, which in FAT means that the sector
    // count is in the 32-bit field at 32.
    const std::vector<std::string> literal = {"mkfs.fat", "512", "4", "4", "2", "512", "0", "0F8h", "64"};
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 9), literal);
    // Hex texts are a 0, the digits without padding and an h: 0x29 becomes 029h, and a zero byte
    // 00h.
    EXPECT_EQ(shown[15], "029h");
    // The label field is 11 bytes long, so the blanks that pad the name are part of the text.
    EXPECT_EQ(shown[18], "LBL16      ");
}

TEST_F(StructureForms, Fat32AndFsInfoFormsAsMinfoReadsThem) {
    const std::string image = f32();
    const auto minfo = key_values(run({"minfo", "-i", image, "::"}));
    auto r = open(image, 0);
    ASSERT_EQ(r->s->viewIndex, view_fat32_boot);
    std::vector<std::string> shown = texts_of(fields_of(*form_of(*r)));
    ASSERT_EQ(shown.size(), 29u);
    // Indexes follow fat32_offsets: 13 is the FAT length at 36, and 18, 19 and 20 are the root
    // cluster at 44, the information sector at 48 and the backup boot sector at 50.
    EXPECT_EQ(shown[13], decimal(minfo.at("Big fatlen")));
    EXPECT_EQ(shown[13], "1009");
    EXPECT_EQ(shown[18], decimal(minfo.at("rootCluster")));
    EXPECT_EQ(shown[19], decimal(minfo.at("infoSector location")));
    EXPECT_EQ(shown[20], decimal(minfo.at("backup boot sector")));
    EXPECT_EQ((std::vector<std::string>{shown[18], shown[19], shown[20]}), (std::vector<std::string>{"2", "1", "6"}));
    EXPECT_EQ(shown[24], "01234h");
    EXPECT_EQ(shown[25], "05678h");
    EXPECT_EQ(shown[26], minfo.at("disk label"));
    EXPECT_EQ(shown[27], minfo.at("disk type"));

    // Bytes 40 to 43 as the form splits them: 40 alone, 42 "." 41, 43.
    r->s->view->currentSector()->setDword(*r->s->view->cursor, 40, 0x04030201);
    // The dword went into the sector past the fields, so the form has to be refreshed. Stored low
    // byte first, it puts 1, 2, 3 and 4 at 40 to 43, and the order of the texts shows which field
    // reads which byte.
    r->s->view->refresh();
    shown = texts_of(fields_of(*form_of(*r)));
    EXPECT_EQ((std::vector<std::string>{shown[14], shown[15], shown[16], shown[17]}),
              (std::vector<std::string>{"1", "3", "2", "04h"}));
    r->s->view->currentSector()->release();
    r->s->view->refresh();

    r->at(1, 0);
    r->s->setView(view_fat32_info);
    r->e.idle();
    // Read from the fixture's image, not from the rig's copy. The value at 492 is compared with
    // these raw bytes, the free cluster count at 488 with minfo.
    const std::vector<uint8_t> info = sector_of(image, 1);
    shown = texts_of(fields_of(*form_of(*r)));
    const std::vector<std::string> expected = {"041615252h", "061417272h", decimal(minfo.at("free clusters")),
                                               field_decimal(le_value(info.data() + 492, 4)), "0AA55h"};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(shown[0], hex_field_text(minfo.at("signature")));
}

TEST_F(StructureForms, NtfsFormAsNtfsinfoReadsIt) {
    const std::string image = ntfs();
    const auto info = key_values(run({"ntfsinfo", "-m", image}));
    // Done after ntfsinfo has run and before open copies the file. Eight different bytes make each
    // word of the serial number distinct: 0x22 and 0x11 at 78 and 79 must show as 01122h, the
    // first of the four.
    put_bytes(image, 72, {0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11});
    auto r = open(image, 0);
    ASSERT_EQ(r->s->viewIndex, view_ntfs_boot);
    const std::vector<sve_form*> fields = fields_of(*form_of(*r));
    const std::vector<std::string> shown = texts_of(fields);
    ASSERT_EQ(shown.size(), 26u);
    // Index 17 is the cluster of the MFT at 48 and index 18 that of its mirror at 56.
    EXPECT_EQ(shown[17], std::to_string(number(info.at("LCN of Data Attribute for FILE_MFT"))));
    EXPECT_EQ(shown[18], std::to_string(number(info.at("LCN of Data Attribute for File_MFTMirr"))));
    EXPECT_EQ(shown[17], "4");
    // 0xF6 is -10 as a signed byte, by which NTFS means file records of 2 to the power of 10, or
    // 1024, bytes.
    EXPECT_EQ(shown[19], "0F6h");
    EXPECT_EQ(shown[15], "080h");
    EXPECT_EQ((std::vector<std::string>(shown.begin() + 21, shown.begin() + 25)),
              (std::vector<std::string>{"01122h", "03344h", "05566h", "07788h"}));

    // The word at 38 is one field: a change writes both of its bytes.
    type_into(*r, fields[15], u"0A181h");
    const uint8_t* held = r->s->view->currentSector()->data();
    // 0xA181 is stored low byte first, so 0x81 is at 38 and 0xA1 at 39.
    EXPECT_EQ(held[38], 0x81);
    EXPECT_EQ(held[39], 0xA1);
}

// One line of `sfdisk -d` per partition: start, size and type.
struct sfdisk_entry {
    uint32_t start = 0, size = 0;
    // Hex digits without a 0x in front; the comparisons add it before the text is read as a
    // number.
    std::string type;
};

std::map<int, sfdisk_entry> sfdisk_entries(const std::string& image) {
    std::map<int, sfdisk_entry> out;
    std::istringstream in(run({"sfdisk", "-d", image}));
    for (std::string line; std::getline(in, line);) {
        // Partition lines begin with the path of the image, which the header lines of the dump do
        // not.
        if (line.rfind(image, 0) != 0) continue;
        const size_t colon = line.find(" : ");
        if (colon == std::string::npos) continue;
        const auto values = key_values(line.substr(colon + 3));
        sfdisk_entry e;
        std::istringstream parts(line.substr(colon + 3));
        for (std::string part; std::getline(parts, part, ',');) {
            const size_t eq = part.find('=');
            // Parts without an equals sign, such as the bootable mark, are passed over.
            if (eq == std::string::npos) continue;
            const std::string k = trimmed(part.substr(0, eq)), v = trimmed(part.substr(eq + 1));
            if (k == "start") e.start = uint32_t(number(v));
            if (k == "size") e.size = uint32_t(number(v));
            if (k == "type") e.type = v;
        }
        // The partition number is what stands between the path and the colon. This needs a path
        // that ends in a letter, as mbr.img does: after a digit sfdisk puts a p before the number,
        // and atoi would give 0.
        out[std::atoi(line.substr(image.size(), colon - image.size()).c_str())] = e;
    }
    return out;
}

// The cylinder, head and sector of the three CHS bytes at `at`.
std::vector<std::string> chs_texts(const uint8_t* at) {
    // Byte 0 is the head. The low six bits of byte 1 are the sector, and its top two bits are bits
    // 8 and 9 of the cylinder, whose low eight are byte 2. FE FF FF gives cylinder 0xFF + 0x300 =
    // 1023, head 254, sector 63.
    return {std::to_string(at[2] | (at[1] & 0xC0) << 2), std::to_string(at[0]), std::to_string(at[1] & 0x3F)};
}

TEST_F(StructureForms, PartitionTableFormAsSfdiskWroteIt) {
    const std::string image = mbr();
    // Marks the second table of the chain like a FAT boot sector, so that following a link to it
    // must choose the table view in spite of this text.
    put_bytes(image, 53248ull * 512 + 54, {'F', 'A', 'T'});
    const std::map<int, sfdisk_entry> sfdisk = sfdisk_entries(image);
    const std::vector<uint8_t> table = sector_of(image, 0);
    auto r = open(image, 0);
    ASSERT_EQ(r->s->viewIndex, view_partition_table);
    // 16065 is 255 heads times 63 sectors, so the 254 is the highest head number and not the
    // number of heads.
    r->s->disk->geometry = {63, 254, uint32_t(mbr_sectors / 16065)};
    r->s->view->refresh();
    r->e.idle();
    EXPECT_EQ(r->s->cursor.offset, 450u) << "the first entry's type took the focus";

    std::vector<sve_form*> fields = fields_of(*form_of(*r));
    for (int p = 1; p <= 3; ++p) {
        // Entry p starts at e, and its 11 fields begin at index first, after the 18 of the boot
        // record. Partition 2 has e = 462 and first = 29.
        const uint32_t e = 446 + 16 * uint32_t(p - 1);
        const size_t first = 18 + 11 * size_t(p - 1);
        SCOPED_TRACE(p);
        // Ties sfdisk's type to the raw byte as well, so that the field, the tool and the table
        // all have to agree.
        EXPECT_EQ(number("0x" + sfdisk.at(p).type), table[e + 4]);
        EXPECT_EQ(text_of(fields[first + 1]), field_hex(number("0x" + sfdisk.at(p).type)));
        EXPECT_EQ(text_of(fields[first + 9]), std::to_string(sfdisk.at(p).start));
        EXPECT_EQ(text_of(fields[first + 10]), std::to_string(sfdisk.at(p).size));
        const std::vector<std::string> chs = {text_of(fields[first + 3]), text_of(fields[first + 4]),
                                              text_of(fields[first + 5]), text_of(fields[first + 6]),
                                              text_of(fields[first + 7]), text_of(fields[first + 8])};
        // The start's three bytes are at e + 1 and the end's at e + 5, in the order of the fields
        // at first + 3 to first + 8.
        std::vector<std::string> written = chs_texts(table.data() + e + 1);
        for (const std::string& t : chs_texts(table.data() + e + 5)) written.push_back(t);
        EXPECT_EQ(chs, written);
    }
    const std::vector<fx_button*> buttons = buttons_of(fields);
    ASSERT_EQ(buttons.size(), 5u);
    EXPECT_FALSE(buttons[0]->isEnabled()) << "the boot record's link is 0, the own sector";
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(buttons[size_t(i)]->isEnabled()) << i;
    EXPECT_FALSE(buttons[4]->isEnabled()) << "the empty entry leads to its own sector";

    // Return on the extended entry's start follows it into the chain.
    r->at(0, 486);
    // 486 is 478 + 8, the start field of the third entry.
    key(*r, KEY_Return);
    EXPECT_EQ(r->s->cursor.sector, 43008u);
    EXPECT_EQ(r->s->viewIndex, view_partition_table);
    // Button 2 belongs to the second entry of a chain table, the link to the next table; button 1,
    // used below, belongs to the logical partition.
    press(*r, buttons_of(fields_of(*form_of(*r)))[2]);
    EXPECT_EQ(r->s->cursor.sector, 53248u);
    EXPECT_EQ(r->s->viewIndex, view_partition_table) << "a link is a table, FAT at 54 or not";
    r->at(43008, 0);
    r->s->setView(view_partition_table);
    r->e.idle();
    press(*r, buttons_of(fields_of(*form_of(*r)))[1]);
    // The first entry of a chain table counts from that table's sector: 45056 is 43008 + 2048.
    EXPECT_EQ(r->s->cursor.sector, 45056u);
    // A partition's first sector is opened in the view that detection chooses, unlike a link. This
    // one has nothing that detection knows, so the hex view comes up.
    EXPECT_EQ(r->s->viewIndex, r->s->detect_sector_view());
    EXPECT_EQ(r->s->viewIndex, view_hex);

    // Opened on a byte a field covers, the cursor stays.
    sve_switcher* at_446 = r->e.open(0, uint32_t(mbr_sectors), 0, 446, 72, 40, -1);
    EXPECT_EQ(at_446->viewIndex, view_partition_table);
    // When the table was opened at byte 0 above, which none of its fields covers, the cursor moved
    // to 450 instead.
    EXPECT_EQ(at_446->cursor.offset, 446u);
}

TEST_F(StructureForms, BootRecordChecksumAndFlags) {
    auto r = open(mbr(), 5);
    r->s->setView(view_partition_table);
    r->e.idle();
    const std::vector<sve_form*> fields = fields_of(*form_of(*r));
    // Index 13 holds the sum the record needs, a display that is computed and not read from the
    // sector.
    auto* sum = dynamic_cast<fx_static_byte*>(fields[13]);
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(text_of(sum), "00h");
    // 14 is the length of the record, bytes 426 to 439, and the sample record below has the same
    // number at 438.
    EXPECT_EQ(text_of(fields[15]), "14");
    EXPECT_EQ(dynamic_cast<fx_sve_mbr*>(r->s->view)->checksumField, sum);

    sve_sector* sector = r->s->view->currentSector();
    const sve_position& place = *r->s->view->cursor;
    // The bytes other than the stored sum add up to 0x08 + 0x07 + 0x80 + 0x40 + 0x0E = 0xDD. The
    // needed sum brings the total to 0x100, so it is 0x23.
    const uint8_t record[14] = {0x00, 0x08, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x80, 0x40, 0x00, 0x00, 0x0E, 0x00};
    for (uint8_t stored : {0x00, 0x5A, 0xFF}) {
        // Index 11 is offset 437, the stored sum itself. Whatever it holds, the needed sum must
        // come out the same.
        for (uint32_t i = 0; i < 14; ++i) sector->setByte(place, 426 + i, i == 11 ? stored : record[i]);
        r->s->view->refresh();
        EXPECT_EQ(text_of(sum), "023h") << int(stored);
    }

    // A type chosen from a list is stored and the needed sum follows at once.
    auto* type = dynamic_cast<full_partition_type*>(fields[2]);
    ASSERT_NE(type, nullptr);
    type->typeList->setCurrentItem(1);
    // Selecting an item by code sends no message, so the command that a person's choice would
    // cause is sent by hand.
    type->handle(type->typeList, FXSEL(SEL_COMMAND, fx_partition_type::ID_TYPE), nullptr);
    type->commit();
    // Had the first list item been type 07, the record would not have changed and the checks of
    // the sum would prove nothing.
    ASSERT_NE(sector->data()[430], 0x07);
    EXPECT_EQ(text_of(sum), field_hex(boot_record_checksum_of(sector->data())));
    EXPECT_NE(text_of(sum), "023h");

    // The flag boxes: bits 0, 2, 6 and 7 of byte 435, the others kept.
    std::vector<fx_logic*> flags;
    for (size_t i = 7; i < 11; ++i) flags.push_back(dynamic_cast<fx_logic*>(fields[i]));
    // 0x3A has bits 1, 3, 4 and 5 set, just those without a box, so the four boxes must be clear.
    sector->setByte(place, 435, 0x3A);
    r->s->view->refresh();
    for (fx_logic* f : flags) EXPECT_FALSE(f->getCheck());
    const std::string before = text_of(sum);
    flags[0]->setCheck(TRUE);
    flags[0]->handle(flags[0], FXSEL(SEL_COMMAND, fx_logic::ID_CLICKED), nullptr);
    // 0x3A with bit 0 added is 0x3B; the bits without a box came through unchanged.
    EXPECT_EQ(sector->data()[435], 0x3B);
    EXPECT_EQ(text_of(sum), field_hex(boot_record_checksum_of(sector->data())));
    EXPECT_NE(text_of(sum), before);
    // 0xC5 is the opposite case: bits 0, 2, 6 and 7 are set and the others clear.
    sector->setByte(place, 435, 0xC5);
    r->s->view->refresh();
    for (fx_logic* f : flags) EXPECT_TRUE(f->getCheck());

    // The disk signature is outside the record: the sum stays.
    const std::string with_flags = text_of(sum);
    type_into(*r, fields[16], u"0DEADBEEFh");
    // The signature starts at 440, right after the record's last byte at 439.
    EXPECT_EQ(le_value(sector->data() + 440, 4), 0xDEADBEEFu);
    EXPECT_EQ(text_of(sum), with_flags);

    // An entry's boot box is bit 7 only.
    auto* boot = dynamic_cast<fx_logic*>(fields[20]);
    ASSERT_NE(boot, nullptr);
    // 0x7F has every bit but bit 7 set, so a box that tested the byte for being nonzero would fail
    // here.
    sector->setByte(place, 446, 0x7F);
    r->s->view->refresh();
    EXPECT_FALSE(boot->getCheck());
    sector->setByte(place, 446, 0x80);
    r->s->view->refresh();
    EXPECT_TRUE(boot->getCheck());
}

std::string kind_of(fx_sve_dir& d, uint32_t row) { return utf8(d.kindBox[row]->getText()); }
std::string kind_name(uint32_t kind) { return utf8(dir_kind_names[kind]); }

// The root directory's first sector of a FAT12/16 image.
uint32_t root_sector(const std::string& image) {
    const std::vector<uint8_t> boot = sector_of(image, 0);
    // Reserved sectors plus the FATs, here 4 + 2 * 64 = 132. This does not hold for FAT32, where
    // the word at 22 is 0 and the root directory is a cluster chain.
    return uint32_t(le_value(boot.data() + 14, 2) + boot[16] * le_value(boot.data() + 22, 2));
}

TEST_F(StructureForms, DirectoryFormReadsEntriesAsMdirDoes) {
    const std::string image = f16_with_files();
    const uint32_t root = root_sector(image);
    auto r = open(image, root);
    r->s->setView(view_fat_directory);
    r->e.idle();
    auto* d = dynamic_cast<fx_sve_dir*>(r->s->view);
    ASSERT_NE(d, nullptr);
    // The 20 characters of the long name need two entries of 13 each. FAT stores the last part
    // first, ahead of the short entry, which is why the name is put together below from row 2 and
    // then row 1.
    const uint32_t kinds[5] = {dir_entry_label, dir_entry_long_name, dir_entry_long_name, dir_entry_short,
                               dir_entry_short};
    for (uint32_t row = 0; row < 5; ++row) EXPECT_EQ(kind_of(*d, row), kind_name(kinds[row])) << row;
    EXPECT_EQ(text_of(d->cells[0][0]), "LBL16");
    EXPECT_EQ(text_of(d->cells[2][0]) + text_of(d->cells[1][0]), "A long file name.txt");
    EXPECT_EQ(text_of(d->cells[3][0]), "ALONGF~1");
    EXPECT_EQ(text_of(d->cells[4][0]) + "." + text_of(d->cells[4][1]), "README.TXT");

    // The stored checksum beside the one the entry after it needs.
    auto* frame2 = dynamic_cast<form_frame*>(d->cells[2][3]);
    // Row 2 stands right before the short entry in row 3, so its stored and needed checksums
    // agree. Row 1 is followed by another long-name entry, so its needed value comes out
    // different.
    auto* frame1 = dynamic_cast<form_frame*>(d->cells[1][3]);
    ASSERT_NE(frame2, nullptr);
    ASSERT_NE(frame1, nullptr);
    auto subfield = [](form_frame* f, int n) {
        return static_cast<sve_form*>(n == 0 ? f->subfields.head()->element : f->subfields.head()->next->element);
    };
    EXPECT_EQ(text_of(subfield(frame2, 0)), "02h");
    EXPECT_EQ(text_of(subfield(frame2, 1)), "02h");
    EXPECT_EQ(text_of(subfield(frame1, 0)), "02h");
    EXPECT_NE(text_of(subfield(frame1, 1)), "02h") << "computed from a long-name entry";

    const std::string mdir = run({"env", "TZ=UTC", "mdir", "-i", image, "::"});
    EXPECT_NE(mdir.find("README   TXT         0 2024-02-29  23:59"), std::string::npos) << mdir;
    EXPECT_EQ(text_of(d->cells[4][5]), "29/02/2024");
    // mdir prints no seconds; the 58 is known from the time the fixture set.
    EXPECT_EQ(text_of(d->cells[4][6]), "23:59:58");

    // Any kind chosen in a box rebuilds the whole row, its own kind too.
    for (uint32_t kind : {dir_entry_long_name, dir_entry_short}) {
        sve_form* before[12];
        // The old pointers are kept for comparison and never followed, since the rebuild replaces
        // the cells.
        std::copy(std::begin(d->cells[3]), std::end(d->cells[3]), before);
        // The message carries the chosen text as a pointer, so this copy has to live until the
        // call returns.
        const std::u16string name(dir_kind_names[kind].getBuffer(), size_t(dir_kind_names[kind].length()));
        d->kindBox[3]->setText(dir_kind_names[kind]);
        d->kindBox[3]->getTarget()->handle(d->kindBox[3], FXSEL(SEL_COMMAND, fx_sve_dir::ID_KIND + 3),
                                           const_cast<char16_t*>(name.c_str()));
        r->e.idle();
        EXPECT_EQ(r->s->view->currentSector()->entryKinds[3], kind);
        for (uint32_t c = 0; c < 12; ++c) EXPECT_NE(d->cells[3][c], before[c]) << kind << " cell " << c;
        EXPECT_EQ(fields_of(*d).size(), 192u);
    }
    // Choosing kinds changed how the entry is shown and not its bytes, so the short name is back.
    EXPECT_EQ(text_of(d->cells[3][0]), "ALONGF~1");

    // The next sector holds zeros: the label row keeps its shared cells,
    // the long-name rows are rebuilt whole.
    sve_form* label_row[12];
    sve_form* long_row[12];
    std::copy(std::begin(d->cells[0]), std::end(d->cells[0]), label_row);
    std::copy(std::begin(d->cells[1]), std::end(d->cells[1]), long_row);
    d->cells[3][3]->widget()->setFocus();
    // The key goes down the focus chain, so a cell was given the focus before the form is sent to
    // the next sector.
    key(*r, KEY_Next);
    ASSERT_EQ(r->s->cursor.sector, root + 1);
    for (uint32_t row = 0; row < 16; ++row) EXPECT_EQ(kind_of(*d, row), kind_name(dir_entry_short)) << row;
    // A label shows its name in other cells than a short entry, so the first two are replaced
    // while cells 2 to 11 serve both kinds.
    EXPECT_NE(d->cells[0][0], label_row[0]);
    EXPECT_NE(d->cells[0][1], label_row[1]);
    for (uint32_t c = 2; c < 12; ++c) EXPECT_EQ(d->cells[0][c], label_row[c]) << c;
    for (uint32_t c = 0; c < 12; ++c) EXPECT_NE(d->cells[1][c], long_row[c]) << c;
    for (uint32_t row = 0; row < 16; ++row) {
        EXPECT_EQ(text_of(d->cells[row][0]), "") << row;
        EXPECT_EQ(text_of(d->cells[row][3]), "0") << row;
        EXPECT_EQ(text_of(d->cells[row][4]), "0") << row;
    }

    // Return in a number cell of row 15 (identifier 74 of the field) or
    // leaving it after a change leaves every kind as it was.
    d->kindBox[15]->setText(dir_kind_names[dir_entry_short]);
    auto* size15 = dynamic_cast<FXTextField*>(d->cells[15][3]);
    ASSERT_NE(size15, nullptr);
    type_into(*r, size15, u"7");
    key(*r, KEY_Return);
    d->cells[14][3]->widget()->setFocus();
    r->e.idle();
    for (uint32_t row = 0; row < 16; ++row) EXPECT_EQ(r->s->view->currentSector()->entryKinds[row], 0u) << row;
    // The size is at byte 28 of an entry, so for row 15 it is at 15 * 32 + 28 = 508, the last
    // dword of the sector.
    EXPECT_EQ(le_value(r->s->view->currentSector()->data() + 15 * 32 + 28, 4), 7u);
}

// The exit status and both outputs of a checker.
testsupport::command_result check(const std::vector<std::string>& argv) {
    return testsupport::run_command(argv, "", true);
}

TEST_F(StructureForms, FatEditsTheToolsAgreeWith) {
    const std::string fixture = f16_with_files();
    // Computed from the fixture, whose layout the rig's copy shares.
    const uint32_t root = root_sector(fixture);
    auto r = open(fixture, 0);
    // The copy that the editor writes to; the tools have to read this one to see the edits.
    const std::string& image = r->e.disks.images[0];
    ASSERT_EQ(r->s->viewIndex, view_fat16_boot);
    std::vector<sve_form*> boot = fields_of(*form_of(*r));
    // The text fields fill with zero bytes; the blanks that FAT names
    // end with are typed.
    type_into(*r, boot[18], u"NEWLABEL   ");
    type_into(*r, boot[0], u"MYOEM   ");
    // Written before the cursor goes to the root directory. The volume label is stored in both
    // places, and fsck.fat accepts the image once both have the new name.
    r->run(S::ID_WRITE_SECTOR);

    r->at(root, 0);
    r->s->setView(view_fat_directory);
    r->e.idle();
    auto* d = dynamic_cast<fx_sve_dir*>(r->s->view);
    ASSERT_NE(d, nullptr);
    // Eight characters fill the name cell exactly, and the blanks in the extension stay as they
    // were.
    type_into(*r, d->cells[0][0], u"NEWLABEL");
    type_into(*r, d->cells[4][0], u"READ2");
    // Day first: this is 1 February 2003, which mdir prints as 2003-02-01.
    type_into(*r, d->cells[4][5], u"01/02/2003");
    r->run(S::ID_WRITE_SECTOR);

    const auto minfo = key_values(run({"minfo", "-i", image, "::"}));
    EXPECT_EQ(minfo.at("disk label"), "NEWLABEL   ");
    EXPECT_EQ(minfo.at("banner"), "MYOEM   ");
    const std::string mdir = run({"env", "TZ=UTC", "mdir", "-i", image, "::"});
    EXPECT_NE(mdir.find("Volume in drive : is NEWLABEL"), std::string::npos) << mdir;
    EXPECT_NE(mdir.find("READ2    TXT         0 2003-02-01"), std::string::npos) << mdir;
    // -n checks without writing, and status 0 means that nothing was found.
    const auto fsck = check({"fsck.fat", "-n", image});
    EXPECT_EQ(fsck.status, 0) << fsck.out << fsck.err;
}

TEST_F(StructureForms, Fat32LabelInTheBootSectorAloneIsFoundByFsck) {
    auto r = open(f32(), 0);
    const std::string& image = r->e.disks.images[0];
    ASSERT_EQ(r->s->viewIndex, view_fat32_boot);
    // Index 26 is the label at 71. The label entry in the root directory keeps its old name, and
    // that is the mismatch fsck.fat has to report.
    type_into(*r, fields_of(*form_of(*r))[26], u"NEWLABEL");
    r->run(S::ID_WRITE_SECTOR);
    const auto fsck = check({"fsck.fat", "-n", image});
    // fsck.fat returns 1 for errors that it could repair.
    EXPECT_EQ(fsck.status, 1) << fsck.out << fsck.err;
    EXPECT_NE(fsck.out.find("differ"), std::string::npos) << fsck.out;
    EXPECT_NE(fsck.out.find("label"), std::string::npos) << fsck.out;
}

TEST_F(StructureForms, PartitionTypeTypedAsSfdiskReadsIt) {
    auto r = open(mbr(), 0);
    const std::string& image = r->e.disks.images[0];
    ASSERT_EQ(r->s->viewIndex, view_partition_table);
    // 18 fields of the boot record, 11 of the first entry and one button come before the second
    // entry's type, which is byte 466.
    auto* type = dynamic_cast<full_partition_type*>(fields_of(*form_of(*r))[18 + 11 + 1]);
    ASSERT_NE(type, nullptr);
    type_into(*r, static_cast<FXTextField*>(type->hexField), u"08eh");
    r->run(S::ID_WRITE_SECTOR);
    EXPECT_EQ(run({"sfdisk", "--part-type", image, "2"}), "8e\n");
    const auto verify = check({"sfdisk", "-V", image});
    EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
}

TEST_F(StructureForms, PasteInTheForms) {
    auto r = open(mbr(), 0);
    ASSERT_EQ(r->s->viewIndex, view_partition_table);
    // Taken before any edit, as the reference for what a paste must and must not change.
    const std::vector<uint8_t> table = sector_of(r->e.disks.images[0], 0);

    // An entry copied in the table view pastes onto an entry; from 500 it
    // would run past the sector, which a form does not show.
    select_row(*r, buttons_of(fields_of(*form_of(*r)))[2]);
    // Button 2 stands in the row of the second entry, so 16 bytes from 462 are copied.
    r->run(S::ID_COPY);
    // 500 + 16 = 516, four bytes more than the sector has.
    r->at(0, 500);
    r->ui.clear();
    r->run(S::ID_PASTE);
    EXPECT_EQ(r->boxes(), std::vector<std::string>{expected_text(1029)});
    const uint8_t* held = r->s->view->currentSector()->data();
    EXPECT_TRUE(std::equal(held + 494, held + 512, table.begin() + 494)) << "nothing pasted at 500";
    r->at(0, 494);
    ASSERT_TRUE(r->enabled(S::ID_PASTE));
    r->run(S::ID_PASTE);
    // Fetched again, because a change goes into a changed copy and the pointer from before the
    // paste may not show it.
    held = r->s->view->currentSector()->data();
    // Bytes 494 to 509 now equal the second entry at 462 to 477, and the signature after them is
    // untouched.
    EXPECT_TRUE(std::equal(held + 494, held + 510, table.begin() + 462));
    EXPECT_EQ(held[510], 0x55);

    // A block of the hex view pastes in every view.
    r->s->setView(view_hex);
    r->e.idle();
    r->select(0, 0, 0, 15);
    r->run(S::ID_COPY);
    // Relies on the view numbers being consecutive from the partition table to the directory.
    for (int32_t v = view_partition_table; v <= view_fat_directory; ++v) {
        r->s->setView(v);
        r->e.idle();
        // 32 + 16 = 48 is well inside the sector, so the length of the block cannot be what
        // disables the paste.
        r->at(0, 32);
        EXPECT_TRUE(r->enabled(S::ID_PASTE)) << v;
    }

    // A form shows one sector: a block running past it is refused with a
    // notice, and nothing is asked.
    r->s->setView(view_partition_table);
    r->e.idle();
    r->at(0, 500);
    // Cleared so that the boxes compared below come from this paste alone.
    r->ui.clear();
    r->run(S::ID_PASTE);
    EXPECT_EQ(r->boxes(), std::vector<std::string>{expected_text(1029)});
    EXPECT_TRUE(r->ui.calls_of("askSave").empty());
}

// Each form on its image, as a person sees it.
TEST_F(StructureForms, EachFormForAPerson) {
    const std::string f16_image = f16_with_files();
    // The rows are evaluated in order, so f32() has already made f32.img when the fsinfo row names
    // the file.
    const struct {
        std::string image;
        uint32_t sector;
        int32_t view;
        const char* name;
    } shots[] = {
        {mbr(), 0, view_partition_table, "partition_table"},
        {f16_image, 0, view_fat16_boot, "fat16_boot"},
        {f32(), 0, view_fat32_boot, "fat32_boot"},
        {dir.file("f32.img"), 1, view_fat32_info, "fsinfo"},
        {ntfs(), 0, view_ntfs_boot, "ntfs_boot"},
        {f16_image, root_sector(f16_image), view_fat_directory, "fat_directory"},
    };
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.name);
        // The window fills a screen wide enough for the widest form.
        auto r = open(shot.image, shot.sector, 1400, 820);
        r->w->position(0, 0, 1380, 790);
        r->w->layout();
        // Set by hand, so the picture does not depend on which view detection would choose for the
        // sector.
        r->s->setView(shot.view);
        r->e.idle();
        ASSERT_NE(form_of(*r), nullptr);
        if (shot.view == view_partition_table) {
            r->s->disk->geometry = {63, 254, uint32_t(mbr_sectors / 16065)};
            r->s->view->refresh();
            r->e.idle();
        }
        // The pictures are for looking at. The test itself fails just when a form does not come
        // up.
        grtest::save_screenshot(r->e.h.screen(), std::string("_") + shot.name);
    }
}

}  // namespace
