/*
 * Describes four sector layouts as tables of rows, which each constructor hands to add_form_rows
 * together with a fresh matrix inside the view. A row gives the kind of value, then its byte
 * offset in the sector; text rows add a length in bytes. Rows made of parts have 0 in the offset
 * place and list the real offsets in display order, followed by their count. The first three forms
 * use the same offsets up to byte 32 and differ after that, so a change to a shared row usually
 * concerns all three.
 */
#include "diskeditor/boot_sector_forms.h"

#include "diskeditor/form_rows.h"
#include "diskeditor/sve_factories.h"
#include "toolkit/fox/FXMatrix.h"
#include "toolkit/fox/FXVerticalFrame.h"

namespace {

using k = form_row_kind;

// Needs view.content, so it can be called only once the base constructor has run, as it has in the
// constructor bodies below.
FXMatrix* field_matrix(fx_form_view& view) { return make_matrix(view.content, 2, &view, fx_form_view::ID_LABEL); }

}  // namespace

// The serial number is stored low byte first, so its high word is at 41 and its low word at 39.
// Bytes CD AB 34 12 from offset 39 read as the words ABCD and 1234, and listing 41 first shows
// them as 1234-ABCD.
fx_sve_fat16::fx_sve_fat16(FXComposite* parent, sve_view_host* switcher) : fx_form_view(parent, switcher) {
    add_form_rows(*this, field_matrix(*this),
                  {
                      {k::text, 3, 972, 8},
                      {k::word, 11, 1277},
                      {k::byte, 13, 1272},
                      {k::word, 14, 1231},
                      {k::byte, 16, 434},
                      {k::word, 17, 1238},
                      {k::word, 19, 1379},
                      {k::hex_byte, 21, 876},
                      {k::word, 22, 436},
                      {k::word, 24, 1273},
                      {k::word, 26, 962},
                      {k::dword, 28, 737},
                      {k::dword, 32, 38},
                      {k::hex_byte, 36, 730},
                      {k::hex_byte, 37, 1226},
                      {k::hex_byte, 38, 428},
                      {k::hex_word_parts, 0, 1284, 0, u"-", {41, 39}, 2},
                      {k::text, 43, 1457, 11},
                      {k::text, 54, 493, 8},
                      {k::hex_word, 510, 42},
                  });
}

fx_sve_fat16::~fx_sve_fat16() = default;

// FAT32 puts its own fields at 36 to 63, which moves the FAT16 rows from 36 on up by 28 bytes: 36
// becomes 64, the serial number's words 39 and 41 become 67 and 69, and the texts at 43 and 54
// become 71 and 82. Both the 16-bit FAT size at 22 and the 32-bit one at 36 have a row.
fx_sve_fat32::fx_sve_fat32(FXComposite* parent, sve_view_host* switcher) : fx_form_view(parent, switcher) {
    add_form_rows(*this, field_matrix(*this),
                  {
                      {k::text, 3, 972, 8},
                      {k::word, 11, 1277},
                      {k::byte, 13, 1272},
                      {k::word, 14, 1229},
                      {k::byte, 16, 434},
                      {k::word, 17, 1240},
                      {k::word, 19, 1379},
                      {k::hex_byte, 21, 876},
                      {k::word, 22, 431},
                      {k::word, 24, 1273},
                      {k::word, 26, 962},
                      {k::dword, 28, 737},
                      {k::dword, 32, 38},
                      {k::dword, 36, 436},
                      {k::byte, 40, 6},
                      {k::byte_parts, 0, 497, 0, u".", {42, 41}, 2},
                      {k::hex_byte, 43, 1226},
                      {k::dword, 44, 476},
                      {k::word, 48, 471},
                      {k::word, 50, 34},
                      {k::hex_byte, 64, 730},
                      {k::hex_byte, 65, 1226},
                      {k::hex_byte, 66, 428},
                      {k::hex_word_parts, 0, 1284, 0, u"-", {69, 67}, 2},
                      {k::text, 71, 1457, 11},
                      {k::text, 82, 493, 8},
                      {k::hex_word, 510, 42},
                  });
}

fx_sve_fat32::~fx_sve_fat32() = default;

// The sector total and the two cluster positions are 64-bit values here, at 40, 48 and 56. The
// serial number fills the 8 bytes from 72, low byte first, so its four words are listed from 78
// down to 72 to read as one number.
fx_sve_ntfs::fx_sve_ntfs(FXComposite* parent, sve_view_host* switcher) : fx_form_view(parent, switcher) {
    add_form_rows(*this, field_matrix(*this),
                  {
                      {k::text, 3, 493, 8},
                      {k::word, 11, 1277},
                      {k::byte, 13, 1272},
                      {k::word, 14, 1230},
                      {k::byte, 16, 435},
                      {k::word, 17, 1239},
                      {k::word, 19, 39},
                      {k::hex_byte, 21, 876},
                      {k::word, 22, 437},
                      {k::word, 24, 1273},
                      {k::word, 26, 962},
                      {k::dword, 28, 737},
                      {k::dword, 32, 39},
                      {k::hex_byte, 36, 730},
                      {k::hex_byte, 37, 1227},
                      {k::hex_word, 38, 1228},
                      {k::qword, 40, 38},
                      {k::qword, 48, 904},
                      {k::qword, 56, 903},
                      {k::hex_dword, 64, 905},
                      {k::hex_dword, 68, 750},
                      {k::hex_word_parts, 0, 1284, 0, u"-", {78, 76, 74, 72}, 4},
                      {k::hex_word, 510, 42},
                  });
}

fx_sve_ntfs::~fx_sve_ntfs() = default;

// The closing signature of this sector takes four bytes from 508; the row at 510 shows its upper
// half, the same place where the boot sectors keep theirs.
fx_sve_fs32::fx_sve_fs32(FXComposite* parent, sve_view_host* switcher) : fx_form_view(parent, switcher) {
    add_form_rows(*this, field_matrix(*this),
                  {
                      {k::hex_dword, 0, 490},
                      {k::hex_dword, 484, 491},
                      {k::dword, 488, 483},
                      {k::dword, 492, 957},
                      {k::hex_word, 510, 42},
                  });
}

fx_sve_fs32::~fx_sve_fs32() = default;
