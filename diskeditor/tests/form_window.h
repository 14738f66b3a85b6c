#pragma once
// A structure form with one row per field class, over sectors of an image
// with known bytes, in a switcher of a bare top window on the headless
// screen (en_GB, UTC, the manual clock). The form tests share it.
#include <cstdint>
#include <string>
#include <vector>

#include "diskeditor/form_choice_fields.h"
#include "diskeditor/form_special_fields.h"
#include "diskeditor/form_text_fields.h"
#include "diskeditor/fx_form_view.h"
#include "diskeditor/sve_number.h"
#include "diskeditor/sve_switcher.h"
#include "diskeditor/tests/hex_window.h"

namespace editor_test {

// A switcher that counts the follow-at-cursor commands it gets.
class counting_switcher : public sve_switcher {
    FXDECLARE(counting_switcher)
protected:
    counting_switcher() {}

public:
    using sve_switcher::sve_switcher;
    FXint onFollow(FXObject*, FXSelector, void*);
    int follows = 0;
};

// Every field class in a row of its own (the three sizes share one row).
class test_form : public fx_form_view {
public:
    explicit test_form(sve_switcher* s);

    fx_word_field* bytesPerSector;
    fx_byte_field* perCluster;
    fx_hex_byte_field* media;
    fx_word_field* signature;
    fx_hex_word_field* signatureHex;
    fx_dword_field* size32;
    fx_hex_dword_field* serial;
    fx_qword_field* size64;
    fx_clu_number* cluster;
    fx_pack_cylinder* cylinder;
    fx_pack_head* head;
    fx_pack_sector* sector;
    fx_static_byte* tableSum;
    fx_static_word* entrySize;
    fx_short_name_crc* checksum;
    fx_date* date;
    fx_time* time;
    fx_text* label;
    fx_sfn* name;
    fx_sfn* extension;
    fx_lfn* longName;
    fx_empty* placeholder;
    fx_logic* archived;
    full_partition_type* type;
    fx_text* foreign;
    fx_date* zeroDate;
    fx_time* badTime;
    fx_button* button;

private:
    template <typename Field>
    Field* own(Field* f) {
        fields.append(f);
        return f;
    }
};

// Offsets of the bytes the rows show.
namespace at {
constexpr uint32_t date = 48, time = 50, label = 52, extension_entry = 64, archived = 80, long_name = 96,
                   short_entry = 128, foreign = 200, zero_date = 208, bad_time = 210, chs = 446, type = 450;
}

// The form's sector: a FAT-like record with every value the rows show.
std::vector<uint8_t> form_sector();

// The locale set before the editor starts.
struct en_gb_in_utc {
    en_gb_in_utc();
};

// The image (2048 sectors) with form_sector() in sectors 4 to 7, and the
// form on sector 4, byte 0, in a window 600 by `height` pixels.
class form_screen {
public:
    explicit form_screen(FXint height = 330, uint32_t sector = 4, uint32_t offset = 0);
    ~form_screen();

    // A key pressed and released at the top window, as the keyboard sends
    // it down the focus chain; the press's answer.
    FXint key(FXint code, const char16_t* text = u"", FXuint state = 0);
    // Focuses the field as a click would, selects its text and types.
    void type(FXTextField* field, const std::u16string& text);
    // A field's text as UTF-8.
    static std::string text(FXTextField* field);
    // The bytes of the cursor's sector as the editor holds them.
    std::vector<uint8_t> held(uint32_t offset, uint32_t n);
    uint32_t undo_records();
    // The image's bytes at a byte offset.
    std::vector<uint8_t> image(uint64_t offset, size_t n) const;

    en_gb_in_utc locale;
    editor_screen e;
    FXShell* shell = nullptr;
    counting_switcher* s = nullptr;
    test_form* form = nullptr;
};

}  // namespace editor_test
