/*
 * Edits a search pattern in place, as text and as hex bytes that mirror each other. A change on
 * one side is converted to the other through the chosen code page, and textIsSource records which
 * side the user changed last, so a new code page converts again from that side. The handlers also
 * run with the dialog itself as sender, just to refresh fields, and then record no user change.
 * The pattern's class table is not dropped here, so the caller has to do that before the next
 * search.
 */
#include "diskeditor/sve_search_dlg.h"

#include <cstring>
#include <string>

#include <unicode/ucnv.h>

#include "diskeditor/codepages.h"
#include "diskeditor/sve_factories.h"
#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_help_dlg.h"
#include "diskeditor/sve_hex_field.h"
#include "diskeditor/sve_messages.h"
#include "diskeditor/sve_pattern.h"
#include "diskeditor/sve_switcher.h"
#include "files/text/wide_numbers.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXCheckButton.h"
#include "toolkit/FXComboBox.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXTextField.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXMatrix.h"
#include "toolkit/fox/FXVerticalFrame.h"

FXDEFMAP(sve_search_dlg) sve_search_dlgMap[] = {
    FXMAPFUNC(SEL_CHANGED, sve_search_dlg::ID_TEXT, sve_search_dlg::onChangedText),
    FXMAPFUNC(SEL_VERIFY, sve_search_dlg::ID_TEXT, sve_search_dlg::onVerifyText),
    FXMAPFUNC(SEL_CHANGED, sve_search_dlg::ID_BYTES, sve_search_dlg::onChangedBytes),
    FXMAPFUNC(SEL_COMMAND, sve_search_dlg::ID_CODEPAGE, sve_search_dlg::onCmdCodePage),
    FXMAPFUNC(SEL_COMMAND, sve_search_dlg::ID_MATCH_CASE, sve_search_dlg::onCmdMatchCase),
    FXMAPFUNC(SEL_COMMAND, sve_search_dlg::ID_AT_OFFSET, sve_search_dlg::onCmdAtOffset),
    FXMAPFUNC(SEL_CHANGED, sve_search_dlg::ID_OFFSET, sve_search_dlg::onChangedOffset),
    FXMAPFUNC(SEL_UPDATE, FXDialogBox::ID_ACCEPT, sve_search_dlg::onUpdAccept),
    FXMAPFUNC(SEL_COMMAND, sve_search_dlg::ID_HELP, sve_search_dlg::onCmdHelp),
};

FXIMPLEMENT(sve_search_dlg, FXDialogBox, sve_search_dlgMap, ARRAYNUMBER(sve_search_dlgMap))

namespace {

constexpr uint32_t msg_title = 1266;
constexpr uint32_t msg_text = 16;
constexpr uint32_t msg_bytes = 734;
constexpr uint32_t msg_codepage = 397;
constexpr uint32_t msg_match_case = 155;
constexpr uint32_t msg_at_offset = 1268;
constexpr FXuint dialog_options = DECOR_TITLE | DECOR_CLOSE | DECOR_BORDER;
constexpr FXint text_columns = 48;
constexpr FXint hex_rows = 3;
constexpr FXint codepage_columns = 20;
constexpr FXint codepage_visible = 8;
constexpr FXint offset_columns = 5;
constexpr FXint offset_row_spacing = 60;
// Decoding gives at most two units a byte.
constexpr int32_t max_units = 2 * int32_t(sve_pattern::max_length);

// Without a converter only the printable ASCII characters stand for
// themselves, both ways.
bool printable_ascii(uint32_t c) { return c >= 0x20 && c <= 0x7E; }

// The text in the pattern's code page into out (sve_pattern::max_length
// bytes); false when it does not fit or a character has no byte form
// without a converter. count is what was written.
bool encode_text(UConverter* converter, const char16_t* text, int32_t n, uint8_t* out, uint32_t& count) {
    count = 0;
    if (!converter) {
        // Too long a text writes nothing, while a character without a byte form, below, leaves
        // those before it counted.
        if (uint32_t(n) > sve_pattern::max_length) return false;
        for (int32_t i = 0; i < n; ++i) {
            if (!printable_ascii(text[i])) return false;
            out[count++] = uint8_t(text[i]);
        }
        return true;
    }
    UErrorCode status = U_ZERO_ERROR;
    const int32_t written = ucnv_fromUChars(converter, reinterpret_cast<char*>(out), int32_t(sve_pattern::max_length),
                                            text, n, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        // On overflow the converter returns the length it would need, not what it stored, so count
        // is set to the full buffer.
        count = sve_pattern::max_length;
        return false;
    }
    // A text of exactly 48 bytes draws only a warning that no terminator fitted, which is not a
    // failure.
    if (U_FAILURE(status)) return false;
    count = uint32_t(written);
    return true;
}

// n is at most sve_pattern::max_length, which the fixed array relies on. A failed conversion gives
// an empty text.
FXWString decode_bytes(UConverter* converter, const uint8_t* bytes, uint32_t n) {
    char16_t units[max_units + 2];
    int32_t count = 0;
    if (!converter) {
        // The replacement character has no byte form in encode_text, so such a text cannot be
        // turned back into its bytes.
        for (uint32_t i = 0; i < n; ++i) units[count++] = printable_ascii(bytes[i]) ? char16_t(bytes[i]) : u'\uFFFD';
    } else {
        UErrorCode status = U_ZERO_ERROR;
        count = ucnv_toUChars(converter, units, max_units + 1, reinterpret_cast<const char*>(bytes), int32_t(n),
                              &status);
        if (U_FAILURE(status)) count = 0;
        // The converter is offered 97 places, one more than is kept, so a result that fills them
        // all is cut to 96.
        if (count > max_units) count = max_units;
    }
    return FXWString(units, count);
}

}  // namespace

// The code pages and the pattern are kept by address and must outlive the dialog. The controls are
// made first, then the text and offset fields are filled by the two messages at the end.
sve_search_dlg::sve_search_dlg(FXWindow* owner, FXFont* font, FXint char_width, const sve_codepages& pages_,
                               sve_pattern& pattern_, uint32_t sector_size)
    : FXDialogBox(owner, FXWString(sve_text(msg_title)), dialog_options, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4),
      pages(&pages_),
      pattern(&pattern_),
      sectorSize(sector_size) {
    if (!font) font = getApp()->getNormalFont();
    FXMatrix* matrix = make_matrix(this, 2);
    make_label(matrix, sve_text(msg_text));
    textField = make_text_field(matrix, text_columns, this, ID_TEXT, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FIX_WIDTH);
    textField->setWidth(47 * char_width);
    make_label(matrix, sve_text(msg_bytes));
    auto* bytesFrame = new FXVerticalFrame(matrix, FRAME_SUNKEN | FRAME_THICK, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // The field gets the addresses of the pattern's own pointer and length, so it need not be told
    // when setLength replaces the array.
    hexField = new sve_hex_field(bytesFrame, ID_BYTES, &pattern->bytes, &pattern->length, font, char_width, hex_rows);
    make_label(matrix, sve_text(msg_codepage));
    codePageBox = new FXComboBox(matrix, codepage_columns, codepage_visible, this, ID_CODEPAGE,
                                 COMBOBOX_STATIC | FRAME_SUNKEN | FRAME_THICK);
    // Pages without a converter are left out, so a position in the box is not a code page index;
    // onCmdCodePage looks the title up instead.
    for (int32_t i = 0; pages->names.item(i) && pages->titles.item(i); ++i)
        if (codepage_converter(*pages, i)) codePageBox->appendItem(FXWString(pages->titles.item(i)));
    const char16_t* title =
        codepage_converter(*pages, pattern->codePage) ? pages->titles.item(pattern->codePage) : nullptr;
    codePageBox->setText(title ? FXWString(title) : FXWString());
    matchCaseButton = new FXCheckButton(this, FXWString(sve_text(msg_match_case)), this, ID_MATCH_CASE);
    matchCaseButton->setCheck(pattern->ignoreCase ? FALSE : TRUE);
    auto* offsetRow = new FXHorizontalFrame(this, 0, 0, 0, 0, 0, 0, 0, 0, 0, offset_row_spacing, 0);
    atOffsetButton = new FXCheckButton(offsetRow, FXWString(sve_text(msg_at_offset)), this, ID_AT_OFFSET);
    atOffsetButton->setCheck(pattern->atOffset ? TRUE : FALSE);
    offsetField = make_text_field(offsetRow, offset_columns, this, ID_OFFSET, FRAME_SUNKEN | FRAME_THICK);
    acceptButton = make_ok_cancel_help(this, this, 10, ID_HELP, 0);
    // With the dialog as sender, the fields take the pattern's content while textIsSource and
    // atOffset keep their values.
    handle(this, FXSEL(SEL_CHANGED, ID_BYTES), nullptr);
    handle(this, FXSEL(SEL_COMMAND, ID_AT_OFFSET), nullptr);
}

sve_search_dlg::~sve_search_dlg() = default;

void sve_search_dlg::create() {
    FXDialogBox::create();
    // With everything selected, typing replaces the text of the previous search.
    textField->selectAll();
    textField->setFocus();
}

FXint sve_search_dlg::onChangedText(FXObject* sender, FXSelector, void*) {
    const FXWString text = textField->getText();
    uint8_t buffer[sve_pattern::max_length];
    uint32_t count = 0;
    // A code page change comes here without passing onVerifyText, so the text may no longer fit.
    // The pattern then takes the part that was written: 30 characters of two bytes need 60, and
    // the first 48 bytes stay.
    encode_text(codepage_converter(*pages, pattern->codePage), text.text(), int32_t(text.length()), buffer,
                count);
    pattern->setLength(count);
    if (count) std::memcpy(pattern->bytes.get(), buffer, count);
    hexField->update();
    if (sender != this) pattern->textIsSource = true;
    return 1;
}

// A nonzero answer makes the text field refuse the edit. The text is encoded into a scratch buffer
// just to learn whether it fits and has a byte form; the pattern is not touched.
FXint sve_search_dlg::onVerifyText(FXObject*, FXSelector, void* ptr) {
    const auto* text = static_cast<const char16_t*>(ptr);
    const int32_t n = text ? int32_t(std::char_traits<char16_t>::length(text)) : 0;
    uint8_t buffer[sve_pattern::max_length];
    uint32_t count = 0;
    return encode_text(codepage_converter(*pages, pattern->codePage), text, n, buffer, count) ? 0 : 1;
}

FXint sve_search_dlg::onChangedBytes(FXObject* sender, FXSelector, void*) {
    if (pattern->bytes) {
        textField->setText(decode_bytes(codepage_converter(*pages, pattern->codePage), pattern->bytes.get(),
                                        pattern->length));
        textField->update();
    }
    if (sender != this) pattern->textIsSource = false;
    return 1;
}

FXint sve_search_dlg::onCmdCodePage(FXObject*, FXSelector, void*) {
    pattern->codePage = codepage_index_by_title(*pages, codePageBox->getText());
    // The side changed last is kept and the other is worked out again: typed text gets new bytes,
    // typed bytes get a new text.
    handle(this, FXSEL(SEL_CHANGED, pattern->textIsSource ? ID_TEXT : ID_BYTES), nullptr);
    return 1;
}

FXint sve_search_dlg::onCmdMatchCase(FXObject*, FXSelector, void*) {
    // The button asks for matching case, the pattern stores the opposite.
    pattern->ignoreCase = !matchCaseButton->getCheck();
    return 1;
}

FXint sve_search_dlg::onCmdAtOffset(FXObject* sender, FXSelector, void*) {
    // The constructor's call just shows the pattern's state; a click changes it.
    if (sender != this) pattern->atOffset = atOffsetButton->getCheck() == TRUE;
    if (pattern->atOffset) {
        offsetField->enable();
        offsetField->setText(FXWString(icu::UnicodeString::fromUTF8(std::to_string(pattern->offset))));
    } else {
        offsetField->disable();
        // This empties the field but not pattern->offset, which is shown again when the button is
        // next checked.
        offsetField->setText(FXWString());
    }
    return 1;
}

FXint sve_search_dlg::onChangedOffset(FXObject*, FXSelector, void*) {
    uint64_t value = 0;
    const FXWString text = offsetField->getText();
    wide_parse_number(value, text.text(), 10);
    // Whether the offset lies inside a sector is tested in onUpdAccept, not here.
    pattern->offset = uint32_t(value);
    return 1;
}

// Enables or disables OK. The toolkit sends the update message repeatedly, so the other handlers
// need not call this after a change. It holds back patterns that search_range would refuse: an
// empty one, an offset outside the sector, or 3 bytes of UTF-16 with case ignored.
FXint sve_search_dlg::onUpdAccept(FXObject* sender, FXSelector, void*) {
    // Case-blind UTF-16 compares whole 16-bit units: an odd byte would go
    // uncompared.
    const bool half_unit = pattern->ignoreCase && pattern->isUtf16(*pages) && pattern->length % 2 == 1;
    const bool acceptable =
        pattern->length != 0 && !half_unit && (!pattern->atOffset || pattern->offset < sectorSize);
    auto* button = static_cast<FXWindow*>(sender);
    if (acceptable)
        button->enable();
    else
        button->disable();
    return 1;
}

FXint sve_search_dlg::onCmdHelp(FXObject*, FXSelector, void*) {
    showHelp(this, help_search);
    return 1;
}

// Edits go into the pattern as they are made, so a false answer does not mean that it is
// unchanged.
bool run_search_dlg(sve_editor& editor, FXWindow* owner, sve_pattern& pattern, uint32_t sector_size) {
    sve_search_dlg dialog(owner, editor.fixed_font, editor.char_width, editor.codepages, pattern,
                          sector_size);
    return dialog.execute(PLACEMENT_SCREEN) != 0;
}
