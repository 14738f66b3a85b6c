// The search dialog and its byte field: keys and presses of the field, text
// and bytes following each other through the code pages, the checks of the
// accept button, and the search run from an editor window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "diskeditor/sve_dialog_hooks.h"
#include "diskeditor/sve_help_dlg.h"
#include "diskeditor/sve_hex_field.h"
#include "diskeditor/sve_messages.h"
#include "diskeditor/sve_pattern.h"
#include "diskeditor/sve_search_dlg.h"
#include "diskeditor/sve_switcher.h"
#include "diskeditor/tests/editor_dialog_support.h"
#include "diskeditor/tests/editor_window_support.h"
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXCheckButton.h"
#include "toolkit/FXComboBox.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXText.h"
#include "toolkit/FXTextField.h"

// A shell that counts the changes its byte field reports.
class hex_field_host : public FXDialogBox {
    FXDECLARE(hex_field_host)
protected:
    // The toolkit's FXIMPLEMENT makes objects through a constructor without arguments, so the
    // class needs one; the tests use the public constructor.
    hex_field_host() {}

public:
    explicit hex_field_host(FXWindow* owner) : FXDialogBox(owner, FXWString(u"bytes")) {}
    FXint onChanged(FXObject*, FXSelector, void*) {
        ++changes;
        // A nonzero result tells the toolkit that the message was handled.
        return 1;
    }
    int changes = 0;
};

// The id 62 must equal the one the fixture gives its field, otherwise the reports find no handler
// and changes stays 0.
FXDEFMAP(hex_field_host) hex_field_hostMap[] = {
    FXMAPFUNC(SEL_CHANGED, 62, hex_field_host::onChanged),
};
FXIMPLEMENT(hex_field_host, FXDialogBox, hex_field_hostMap, ARRAYNUMBER(hex_field_hostMap))

namespace search_dialog_test {

using editor_test::dialog_test;
using editor_test::press_key;
using editor_test::text_of;
using editor_test::type_into;
using S = sve_switcher;

// These codes lie far above the character literals used for digits, so one list of FXint can mix
// typed digits and editing keys.
constexpr FXint key_backspace = 0xFF08;
constexpr FXint key_delete = 0xFF1C;
constexpr FXint key_escape = 0xFF1B;
constexpr FXint key_page_up = 0xFF55;
constexpr FXint key_page_down = 0xFF56;
constexpr FXint key_tab = 0xFF09;
constexpr FXint key_end = 0xFF57;
constexpr FXint key_right = 0xFF53;

// The code pages of the tests' message file, by position.
constexpr int32_t cp_oem = 0;      // ibm-437, "OEM United States"
constexpr int32_t cp_western = 1;  // windows-1252, "Western European"
constexpr int32_t cp_utf16 = 3;    // UTF-16LE, "Unicode"

// A pattern without storage compares as an empty one; length is read only when bytes is set.
std::vector<uint8_t> bytes_of(const sve_pattern& p) {
    return p.bytes ? std::vector<uint8_t>(p.bytes.get(), p.bytes.get() + p.length) : std::vector<uint8_t>();
}

// Replaces the pattern directly, behind the back of a field that shows it. setLength comes first
// because the copy needs the storage, and an empty list skips the copy since memcpy may not be
// given a null pointer even for zero bytes.
void set_bytes(sve_pattern& p, const std::vector<uint8_t>& bytes) {
    p.setLength(uint32_t(bytes.size()));
    if (!bytes.empty()) std::memcpy(p.bytes.get(), bytes.data(), bytes.size());
}

// Sends one key press straight to the widget, without the window system, and returns the handler's
// answer: nonzero for handled, zero for a key left to others.
FXint key(FXWindow* w, FXint code, FXuint state = 0) {
    FXEvent ev;
    ev.code = code;
    ev.state = state;
    return w->handle(w, FXSEL(SEL_KEYPRESS, 0), &ev);
}

// Holds a byte field in a shell of its own. The field is given the addresses of the pattern's
// bytes and length, so tests can change p directly and then press keys. Members are initialised in
// the order they are declared: p, host, font and cw must stay above field, whose constructor uses
// them all.
class EditorHexField : public dialog_test {
protected:
    sve_pattern p;
    hex_field_host* host = new hex_field_host(root());
    FXFont* font = app->getNormalFont();
    FXint cw = font->getTextWidth(u"0", 1);
    sve_hex_field* field = new sve_hex_field(host, 62, &p.bytes, &p.length, font, cw, 3);
    // Runs after the field was made as a child, so that creating the shell creates the field too.
    EditorHexField() { host->create(); }
    ~EditorHexField() override {
        host->destroy();
        // Deleting the shell deletes its child field as well, which is why field has no delete of
        // its own. This happens while p, to which the field points, is still alive.
        delete host;
    }
    // A press at a cell's left or right half.
    void press(FXint col, FXint row, bool right_half = false) {
        FXEvent ev;
        // Cells are cw pixels wide. For column 5 the left half gives x = 5 * cw, the cell's first
        // pixel, and the right half 6 * cw - 1, its last.
        ev.win_x = col * cw + (right_half ? cw - 1 : 0);
        ev.win_y = row * font->getFontHeight() + 1;
        field->handle(field, FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
    }
};

// Each row starts from given bytes and a cursor made of a byte index and a digit, presses its keys
// and compares bytes, cursor, handling and reporting. An index equal to the length is the append
// position.
TEST_F(EditorHexField, KeysFromAStartState) {
    // Forty-eight bytes are the most a pattern takes, so from here a digit can only overwrite.
    std::vector<uint8_t> full(48, 0x11);
    struct row {
        const char* name;
        std::vector<uint8_t> start;
        uint32_t index;
        bool low;
        std::vector<FXint> keys;
        std::vector<uint8_t> bytes;
        uint32_t end_index;
        bool end_low;
        // The answer to the last key of the list alone; earlier answers are overwritten in the
        // loop.
        bool handled;
        bool changed;
    };
    std::vector<uint8_t> full_typed = full;
    // Typing 7 on the high digit of 0x11 replaces that digit and keeps the low one: 0x71.
    full_typed[5] = 0x71;
    // With room left, a digit typed on a high position inserts a new byte with low digit 0, so 3
    // before 11 22 gives 30 11 22; the next digit fills the low half and moves on. BackSpace goes
    // the other way: on a high digit it steps back and zeroes the previous low digit (41 becomes
    // 40), on a low digit whose byte is x0 it takes the byte out. Delete removes the whole byte
    // under the cursor and keeps the digit side.
    const row rows[] = {
        {"4 1 into empty", {}, 0, false, {'4', '1'}, {0x41}, 1, false, true, true},
        {"4 1 4 inserts 40", {}, 0, false, {'4', '1', '4'}, {0x41, 0x40}, 1, true, true, true},
        {"3 before 11 22", {0x11, 0x22}, 0, false, {'3'}, {0x30, 0x11, 0x22}, 0, true, true, true},
        {"lower-case digit", {}, 0, false, {'c', '3'}, {0xC3}, 1, false, true, true},
        {"full overwrites", full, 5, false, {'7'}, full_typed, 5, true, true, true},
        {"End when full", full, 0, false, {key_end}, full, 47, true, true, false},
        {"Right at the last cell", full, 47, true, {key_right}, full, 47, true, true, false},
        {"End when not full", {0x11, 0x22}, 0, false, {key_end}, {0x11, 0x22}, 2, false, true, false},
        {"BackSpace after one digit", {}, 0, false, {'4', key_backspace}, {}, 0, false, true, true},
        {"BackSpace on byte 1's high digit", {0x41}, 1, false, {key_backspace}, {0x40}, 0, true, true, true},
        {"BackSpace at the start", {0x41}, 0, false, {key_backspace}, {0x41}, 0, false, true, false},
        {"Delete on the last byte", {0x11, 0x22}, 1, false, {key_delete}, {0x11}, 1, false, true, true},
        {"Delete in the middle", {0x11, 0x22, 0x33}, 1, true, {key_delete}, {0x11, 0x33}, 1, true, true, true},
        {"Delete at the append position", {0x11}, 1, false, {key_delete}, {0x11}, 1, false, true, false},
        {"Page Up", {0x11}, 0, false, {key_page_up}, {0x11}, 0, false, false, false},
        {"Page Down", {0x11}, 0, false, {key_page_down}, {0x11}, 0, false, false, false},
        {"Tab", {0x11}, 0, false, {key_tab}, {0x11}, 0, false, false, false},
        {"Escape", {0x11}, 0, false, {key_escape}, {0x11}, 0, false, false, false},
        {"a letter past F", {0x11}, 0, false, {'g'}, {0x11}, 0, false, false, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        set_bytes(p, r.start);
        // The cursor is set after the bytes, as its index is meant for the new length.
        field->setCursor(r.index, r.low);
        // Cleared after the set-up, so that only reports caused by the keys count.
        host->changes = 0;
        FXint handled = 0;
        for (FXint k : r.keys) handled = key(field, k);
        // Handling and changing are separate: BackSpace at the start is handled but reports
        // nothing, while Page Up, Tab and Escape return zero so that the dialog can use them.
        EXPECT_EQ(handled != 0, r.handled);
        EXPECT_EQ(bytes_of(p), r.bytes);
        EXPECT_EQ(field->cursorIndex(), r.end_index);
        EXPECT_EQ(field->onLowDigit(), r.end_low);
        EXPECT_EQ(host->changes > 0, r.changed) << "SEL_CHANGED 62 to the dialog";
    }
    set_bytes(p, {0x11});
    field->setCursor(0, false);
    // 4 is a valid digit, so only the modifier can be the reason for the refusal.
    EXPECT_EQ(key(field, '4', CONTROLMASK), 0) << "Ctrl is left to others";
    EXPECT_EQ(key(field, '4', ALTMASK), 0);
    EXPECT_EQ(bytes_of(p), std::vector<uint8_t>{0x11});
}

TEST_F(EditorHexField, PressesRightOfTheLastByteKeepTheCursor) {
    // Eighteen bytes fill the first row of sixteen and two places of the second. The append
    // position, 18, thus lies in the second row and the third row is empty.
    set_bytes(p, std::vector<uint8_t>(18, 0xAB));
    struct row {
        const char* name;
        FXint col, row;
        bool right_half;
        uint32_t index;
        bool low;
    };
    // Byte 17 is the second row's second byte (cells 3 and 4, blank 5).
    const row rows[] = {
        {"byte 17 high", 3, 1, false, 17, false},
        {"byte 17 low", 4, 1, false, 17, true},
        {"blank after 17, left half: 17 high", 5, 1, false, 17, false},
        {"blank after 17, right half: 18 high", 5, 1, true, 18, false},
        {"byte 18 high (append position)", 6, 1, false, 18, false},
        {"byte 18 low keeps", 7, 1, false, 2, true},
        {"byte 20 keeps", 12, 1, false, 2, true},
        {"third row keeps", 0, 2, false, 2, true},
        {"byte 0 low", 1, 0, false, 0, true},
    };
    // A byte takes three cells, two digits and a blank, so column 12 of row 1 is byte 16 + 12 / 3
    // = 20, beyond the append position. The blank belongs half to the byte on its left and half to
    // the one on its right.
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // Byte 2, low digit, is a place no accepted press of the table leads to, so finding the
        // cursor there proves that the press was ignored.
        field->setCursor(2, true);
        press(r.col, r.row, r.right_half);
        EXPECT_EQ(field->cursorIndex(), r.index);
        EXPECT_EQ(field->onLowDigit(), r.low);
    }
}

// Opens the dialog on the fixture's own pattern. The dialog edits p in place, so tests read
// results from p and may also change p under an open dialog.
class EditorSearchDialog : public dialog_test {
protected:
    sve_pattern p;
    sve_search_dlg* dialog = nullptr;
    ~EditorSearchDialog() override { close(); }
    void open(int32_t code_page, uint32_t sector_size = 512) {
        // The code page goes into the pattern before the dialog is built from it.
        p.codePage = code_page;
        dialog = new sve_search_dlg(root(), app->getNormalFont(), app->getNormalFont()->getTextWidth(u"0", 1),
                                    rig.editor->codepages, p, sector_size);
        dialog->create();
    }
    void close() {
        // Also called by the destructor, so it must do nothing when no dialog is open or a test
        // has closed it already.
        if (!dialog) return;
        dialog->destroy();
        delete dialog;
        dialog = nullptr;
    }
    std::u16string text() const { return text_of(dialog->getTextField()->getText()); }
    void choose(const char16_t* title) {
        // setText on its own notifies nobody, so the command that a user's choice would cause is
        // sent by hand.
        dialog->getCodePageBox()->setText(FXWString(title));
        dialog->handle(dialog->getCodePageBox(), FXSEL(SEL_COMMAND, sve_search_dlg::ID_CODEPAGE), nullptr);
    }
    void check(FXCheckButton* b, bool on, FXSelector id) {
        // Like setText, setCheck is silent; the message that follows is what makes the dialog act
        // on the new state.
        b->setCheck(on ? TRUE : FALSE);
        dialog->handle(b, FXSEL(SEL_COMMAND, id), nullptr);
    }
    // Sends the update message that the toolkit would send when idle; the dialog's handler then
    // enables or disables the button, whose state is the answer.
    bool acceptable() {
        FXButton* ok = dialog->getAcceptButton();
        dialog->handle(ok, FXSEL(SEL_UPDATE, FXDialogBox::ID_ACCEPT), nullptr);
        return ok->isEnabled();
    }
};

TEST_F(EditorSearchDialog, TextIsRefusedKeystrokeByKeystrokePastFortyEightBytes) {
    struct row {
        int32_t code_page;
        char16_t unit;
        size_t fits;
    };
    // The limit is counted in bytes: a windows-1252 letter takes one, giving 48 letters, and a
    // UTF-16 unit two, giving 24.
    const row rows[] = {{cp_western, u'a', 48}, {cp_utf16, u'a', 24}, {-1, u'a', 48}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.code_page);
        // From the second round on, p still holds the 48 bytes of the round before. They do no
        // harm because the dialog opens with its text selected and the first typed letter replaces
        // it.
        open(r.code_page);
        type_into(dialog->getTextField(), std::u16string(50, r.unit));
        EXPECT_EQ(text().size(), r.fits);
        EXPECT_EQ(p.length, 48u);
        close();
    }
}

// Whichever side was changed last, text or bytes, is the source. A new code page keeps the source
// and converts the other side from it.
TEST_F(EditorSearchDialog, TextAndBytesFollowTheLastChangedThroughTheCodePage) {
    open(cp_western);
    type_into(dialog->getTextField(), u"\u00e9");
    EXPECT_EQ(bytes_of(p), std::vector<uint8_t>{0xE9});
    EXPECT_TRUE(p.textIsSource);
    choose(u"OEM United States");
    EXPECT_EQ(p.codePage, cp_oem);
    EXPECT_EQ(bytes_of(p), std::vector<uint8_t>{0x82}) << "the same text in new bytes";
    EXPECT_EQ(text(), u"\u00e9");

    // The text is still the source here, so the single byte returns to E9.
    choose(u"Western European");
    // Two BackSpaces from the append position empty the pattern: E9 becomes E0, then the byte
    // goes. From then on the bytes are the source.
    dialog->getHexField()->setCursor(p.length, false);
    key(dialog->getHexField(), key_backspace);
    key(dialog->getHexField(), key_backspace);
    type_into(dialog->getHexField(), u"E9");
    EXPECT_FALSE(p.textIsSource);
    EXPECT_EQ(text(), u"\u00e9") << "bytes show at once as text";
    choose(u"OEM United States");
    EXPECT_EQ(bytes_of(p), std::vector<uint8_t>{0xE9}) << "the same bytes";
    EXPECT_EQ(text(), u"\u0398") << "in new text";

    // The cursor stands behind E9, so C3 is appended; with the bytes as source both are read again
    // as windows-1252.
    type_into(dialog->getHexField(), u"C3");
    choose(u"Western European");
    EXPECT_EQ(text(), u"\u00e9\u00c3");
}

TEST_F(EditorSearchDialog, WithoutACodePageOnlyPrintableAsciiCorresponds) {
    open(-1);
    type_into(dialog->getTextField(), u"A\u00e9B");
    EXPECT_EQ(text(), u"AB") << "no byte form: refused";
    EXPECT_EQ(bytes_of(p), (std::vector<uint8_t>{'A', 'B'}));
    // The byte field's cursor was never moved and stands at 0, so 80 goes in front of 41 42. It is
    // no ASCII character and shows as U+FFFD.
    type_into(dialog->getHexField(), u"80");
    EXPECT_EQ(text(), u"\ufffdAB");
}

TEST_F(EditorSearchDialog, OffsetFieldFollowsItsCheckButton) {
    // The field stays blank while its check button is off, although the pattern has an offset.
    p.offset = 0;
    open(cp_western);
    FXTextField* offset = dialog->getOffsetField();
    EXPECT_FALSE(offset->isEnabled());
    EXPECT_EQ(text_of(offset->getText()), u"");
    check(dialog->getAtOffsetButton(), true, sve_search_dlg::ID_AT_OFFSET);
    EXPECT_TRUE(p.atOffset);
    EXPECT_TRUE(offset->isEnabled());
    EXPECT_EQ(text_of(offset->getText()), u"0");
    offset->setText(FXWString(u"300"));
    // Stands for the user's typing, as setText does not report the change.
    dialog->handle(offset, FXSEL(SEL_CHANGED, sve_search_dlg::ID_OFFSET), nullptr);
    EXPECT_EQ(p.offset, 300u);
    check(dialog->getAtOffsetButton(), false, sve_search_dlg::ID_AT_OFFSET);
    EXPECT_EQ(text_of(offset->getText()), u"");
    check(dialog->getAtOffsetButton(), true, sve_search_dlg::ID_AT_OFFSET);
    EXPECT_EQ(text_of(offset->getText()), u"300") << "the last offset";
    // The button and the pattern have opposite senses: checked means ignoreCase is false.
    check(dialog->getMatchCaseButton(), true, sve_search_dlg::ID_MATCH_CASE);
    EXPECT_FALSE(p.ignoreCase);
}

// The offset counts only when atOffset is set, and it must be below the sector size, so 511 passes
// and 512 does not. Ignoring case compares UTF-16 units and needs an even number of bytes;
// matching case compares plain bytes, so one byte will do.
TEST_F(EditorSearchDialog, AcceptNeedsAPatternAnOffsetInsideTheSectorAndWholeUnits) {
    struct row {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t code_page;
        bool ignore_case, at_offset;
        uint32_t offset;
        bool acceptable;
    };
    const row rows[] = {
        {"empty", {}, cp_western, true, false, 0, false},
        {"one byte", {'a'}, cp_western, true, false, 0, true},
        {"offset 511", {'a'}, cp_western, true, true, 511, true},
        {"offset 512", {'a'}, cp_western, true, true, 512, false},
        {"offset 512, not at offset", {'a'}, cp_western, true, false, 512, true},
        {"UTF-16, one byte, ignore case", {'a'}, cp_utf16, true, false, 0, false},
        {"UTF-16, one byte, match case", {'a'}, cp_utf16, false, false, 0, true},
        {"UTF-16, three bytes, ignore case", {'a', 0, 'b'}, cp_utf16, true, false, 0, false},
        {"UTF-16, two bytes, ignore case", {'a', 0}, cp_utf16, true, false, 0, true},
    };
    open(cp_western);
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // The rows write to the pattern and leave the controls alone, so this tests that the
        // button follows the pattern itself.
        set_bytes(p, r.bytes);
        p.codePage = r.code_page;
        p.ignoreCase = r.ignore_case;
        p.atOffset = r.at_offset;
        p.offset = r.offset;
        EXPECT_EQ(acceptable(), r.acceptable);
    }
}

TEST_F(EditorSearchDialog, OpensWithTheControlsOfThePatternAndTheTextSelected) {
    set_bytes(p, {'A', 'B'});
    p.ignoreCase = false;
    open(cp_western);
    EXPECT_EQ(text(), u"AB");
    EXPECT_TRUE(dialog->getMatchCaseButton()->getCheck());
    EXPECT_EQ(text_of(dialog->getCodePageBox()->getText()), u"Western European");
    // Positions run up to 3 at least, so with three items an index in the box cannot be taken for
    // a code page's position.
    EXPECT_EQ(dialog->getCodePageBox()->getNumItems(), 3) << "the code pages whose converters opened";
    type_into(dialog->getTextField(), u"x");
    EXPECT_EQ(text(), u"x") << "typing replaces the selected text";
}

TEST_F(EditorSearchDialog, CancelKeepsTheEditsAndHelpShowsTopicFive) {
    p.codePage = cp_western;
    const bool ran = with_modal(
        [&](FXWindow* w) {
            auto* d = dynamic_cast<sve_search_dlg*>(w);
            ASSERT_NE(d, nullptr);
            type_into(d->getTextField(), u"keep");
            // Escape ends the modal dialog with a refusal, so run_search_dlg returns false
            // although the typed text stays in p.
            press_key(d, key_escape);
        },
        [&] { EXPECT_FALSE(run_search_dlg(*rig.editor, root(), p, 512)); });
    EXPECT_TRUE(ran);
    EXPECT_EQ(bytes_of(p), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));

    open(cp_western);
    std::u16string shown;
    with_modal(
        [&](FXWindow* help) {
            // The text is reached as the first child three levels down, so this line depends on
            // the help dialog's layout.
            shown = text_of(static_cast<FXText*>(help->getFirst()->getFirst()->getFirst())->getText());
            // Ends the help dialog's modal loop; without it the call below would not return.
            help->handle(help, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        },
        [&] { dialog->handle(dialog, FXSEL(SEL_COMMAND, sve_search_dlg::ID_HELP), nullptr); });
    EXPECT_EQ(shown, editor_test::expected_text16(1269));
}

// Types the pattern as text, case matched, into the Find dialog.
void type_pattern(FXDialogBox* box, const std::u16string& text) {
    auto* d = dynamic_cast<sve_search_dlg*>(box);
    ASSERT_NE(d, nullptr);
    type_into(d->getTextField(), text);
    d->getMatchCaseButton()->setCheck(TRUE);
    d->handle(d->getMatchCaseButton(), FXSEL(SEL_COMMAND, sve_search_dlg::ID_MATCH_CASE), nullptr);
}

TEST(EditorSearch, FindFromTheWindowSelectsAMatchAcrossSectors) {
    editor_test::window_rig::options o;
    o.prepare = [](editor_test::model_disks& d) {
        // NEE fills bytes 509 to 511 of sector 5 and DLE bytes 0 to 2 of sector 6, so the match
        // crosses a sector border. The selection runs from the cursor on its first byte to the
        // anchor on its last, 6:2.
        d.poke(0, 5 * 512 + 509, {'N', 'E', 'E', 'D', 'L', 'E'});
        d.poke(0, 9 * 512 + 40, {'N', 'E', 'E', 'D', 'L', 'E'});
    };
    editor_test::window_rig r(o);
    r.at(3, 0);
    ASSERT_TRUE(r.with_dialog(S::ID_SEARCH, true, [](FXDialogBox* b) { type_pattern(b, u"NEEDLE"); }));
    EXPECT_EQ(r.s->cursor.sector, 5u);
    EXPECT_EQ(r.s->cursor.offset, 509u);
    EXPECT_TRUE(r.s->view->hasSelection());
    EXPECT_EQ(r.s->view->anchor.sector, 6u) << "selected to the last byte";
    EXPECT_EQ(r.s->view->anchor.offset, 2u);

    // Accepting again searches from the cursor itself; find next one on.
    ASSERT_TRUE(r.with_dialog(S::ID_SEARCH, true));
    EXPECT_EQ(r.s->cursor.sector, 5u);
    EXPECT_EQ(r.s->cursor.offset, 509u);
    r.run(S::ID_FIND_NEXT);
    EXPECT_EQ(r.s->cursor.sector, 9u);
    EXPECT_EQ(r.s->cursor.offset, 40u);

    // Cancelled: nothing searched, the edits kept for the next Find.
    ASSERT_TRUE(r.with_dialog(S::ID_SEARCH, false, [](FXDialogBox* b) { type_pattern(b, u"HAY"); }));
    EXPECT_EQ(r.s->cursor.sector, 9u);
    EXPECT_EQ(r.s->cursor.offset, 40u);
    EXPECT_EQ(bytes_of(r.s->search), (std::vector<uint8_t>{'H', 'A', 'Y'}));

    // Not found: the search runs to the area's end, nothing selected.
    ASSERT_TRUE(r.with_dialog(S::ID_SEARCH, true));
    EXPECT_EQ(r.s->cursor.sector, 2047u);
    EXPECT_EQ(r.s->cursor.offset, 511u);
    // The selection left by the earlier match must be gone too.
    EXPECT_FALSE(r.s->view->hasSelection());
}

}  // namespace search_dialog_test
