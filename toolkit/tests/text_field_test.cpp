// The text field's model: construction, the checks a tentative text passes,
// the editing commands and what they report, commits, setText, the value
// messages, the clipboard and selection between two fields, replacing a
// selection only as a whole, and the stream form.
#include "toolkit/FXApp.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXVisual.h"
#include "toolkit/tests/text_field_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace text_field_test {

using fieldtest::bell_counter;
using fieldtest::bench;
using fieldtest::Recorder;
using fieldtest::utf8;

namespace {

// Construction strips FRAME_THICK even though the options ask for it, so the border is one pixel
// instead of two. Colours and the text cursor come from the application, which is why the test
// compares with the application's values and not with constants.
TEST(TextField, ConstructionDropsTheThickFrameAndMarksTheFieldForInitialFocus) {
    bench b;
    FXTextField* f = b.field(TEXTFIELD_NORMAL);
    EXPECT_EQ(f->getOptions() & FRAME_THICK, 0u);
    EXPECT_EQ(f->getBorderWidth(), 1) << "sunken alone: a one-pixel border";
    EXPECT_EQ(f->getFlags() & (FLAG_ENABLED | FLAG_INITIAL), FXuint(FLAG_ENABLED | FLAG_INITIAL));
    EXPECT_EQ(f->getBackColor(), b.h.app().getBackColor());
    EXPECT_EQ(f->getTextColor(), b.h.app().getForeColor());
    EXPECT_EQ(f->getSelBackColor(), b.h.app().getSelbackColor());
    EXPECT_EQ(f->getSelTextColor(), b.h.app().getSelforeColor());
    EXPECT_EQ(f->getDefaultCursor(), b.h.app().getDefaultCursor(DEF_TEXT_CURSOR));
    // A negative column count is stored as 0. Without any frame option the border is 0, and
    // TEXTFIELD_NOSELECT leaves the field without the text cursor that a selectable field gets.
    auto* plain = new FXTextField(b.shell, -3, nullptr, 0, TEXTFIELD_NOSELECT);
    EXPECT_EQ(plain->getNumColumns(), 0);
    EXPECT_EQ(plain->getBorderWidth(), 0);
    EXPECT_NE(plain->getDefaultCursor(), b.h.app().getDefaultCursor(DEF_TEXT_CURSOR));
    // Default size: columns of the wider of W and M, pads and border.
    EXPECT_EQ(f->getDefaultWidth(), 2 + 2 + 2 + 10 * fieldtest::C);
    // Height is two border pixels, two pairs of two-pixel pads and one row of ten: 16 in all. It
    // does not depend on the column count.
    EXPECT_EQ(f->getDefaultHeight(), 2 + 2 + 2 + 10);
}

// One row of the table: the options added to TEXTFIELD_NORMAL, the text offered in a single
// insertion to an empty field, and whether the field takes it.
struct check_case {
    FXuint options;
    const char16_t* text;
    bool accepted;
};

// The number forms must let through texts that are only the start of a number, such as "-" or
// "1e", since a number typed unit by unit passes through them. A misplaced sign, a second point or
// a blank between digits is refused. With both number options set the integer form decides, so
// "1.5" fails there although the real form alone would take it.
TEST(TextField, TentativeTextsAreCheckedByLimitNumberFormsAndTarget) {
    const check_case cases[] = {
        {TEXTFIELD_INTEGER, u"", true},
        {TEXTFIELD_INTEGER, u"-", true},
        {TEXTFIELD_INTEGER, u" 12 ", true},
        {TEXTFIELD_INTEGER, u"+7", true},
        {TEXTFIELD_INTEGER, u"\u0663", true},  // an Arabic-Indic digit
        {TEXTFIELD_INTEGER, u"\u00BD", true},  // a fraction counts as a digit too
        {TEXTFIELD_INTEGER, u"\t9\r\n", true},
        {TEXTFIELD_INTEGER, u"1.5", false},
        {TEXTFIELD_INTEGER, u"1-", false},
        {TEXTFIELD_INTEGER, u"1 2", false},
        {TEXTFIELD_INTEGER, u"\u00A012", false},  // no-break space is not white space here
        {TEXTFIELD_REAL, u"-1.5e+3", true},
        {TEXTFIELD_REAL, u".", true},
        {TEXTFIELD_REAL, u"1e", true},
        {TEXTFIELD_REAL, u"2E-", true},
        {TEXTFIELD_REAL, u" 3.25 ", true},
        {TEXTFIELD_REAL, u"1.5.2", false},
        {TEXTFIELD_REAL, u"e5x", false},
        {TEXTFIELD_INTEGER | TEXTFIELD_REAL, u"12", true},
        {TEXTFIELD_INTEGER | TEXTFIELD_REAL, u"1.5", false},
        {TEXTFIELD_LIMITED, u"abcde", true},
        {TEXTFIELD_LIMITED, u"abcdef", false},
    };
    bench b;
    for (const check_case& c : cases) {
        // The last argument gives five columns, which is a limit only under TEXTFIELD_LIMITED:
        // "abcdef" is refused there, while the seven units of "-1.5e+3" pass in a real field of
        // the same width.
        FXTextField* f = b.field(TEXTFIELD_NORMAL | c.options, 120, 10, 10, 5);
        b.target.log.clear();
        bell_counter bells;
        // The command answers 1 for refused texts too: it was handled, and the refusal shows only
        // in the bell, the unchanged text and the missing report.
        EXPECT_EQ(b.send(f, FXTextField::ID_INSERT_STRING, c.text), 1);
        const std::string expect = c.accepted ? utf8(FXWString(c.text)) : "";
        EXPECT_EQ(utf8(f->getText()), expect) << utf8(FXWString(c.text)) << " options " << std::hex << c.options;
        EXPECT_EQ(bells.rings(), c.accepted ? 0 : 1) << utf8(FXWString(c.text));
        // An accepted text is reported once even when it is empty, as in the first case, where the
        // text before and after is the same.
        EXPECT_EQ(b.target.of(SEL_CHANGED).size(), c.accepted ? 1u : 0u);
        delete f;
    }
}

TEST(TextField, ASixthUnitTypedIntoAFullLimitedFieldBeepsAndChangesNothing) {
    bench b;
    FXTextField* f = b.field(TEXTFIELD_NORMAL | TEXTFIELD_LIMITED, 120, 10, 10, 5);
    b.send(f, FXTextField::ID_INSERT_STRING, u"abcde");
    // The counter starts after the field is full, so the one ring counted belongs to the sixth
    // unit.
    bell_counter bells;
    EXPECT_EQ(b.type(f, u"f"), 1);
    EXPECT_EQ(bells.rings(), 1);
    EXPECT_EQ(utf8(f->getText()), "abcde");
    EXPECT_EQ(f->getCursorPos(), 5);
}

TEST(TextField, ATargetThatAnswersVerifyVetoesEveryText) {
    bench b;
    FXTextField* f = b.field();
    // A nonzero answer to SEL_VERIFY means refusal. Both insertion and overstrike ask, so each of
    // the two commands below rings once and leaves the field empty.
    b.target.answers[SEL_VERIFY] = 1;
    bell_counter bells;
    b.send(f, FXTextField::ID_INSERT_STRING, u"ok");
    b.send(f, FXTextField::ID_OVERST_STRING, u"x");
    EXPECT_EQ(bells.rings(), 2);
    EXPECT_TRUE(f->getText().isEmpty());
    ASSERT_EQ(b.target.of(SEL_VERIFY).size(), 2u);
    // The question comes before the field changes: the message carries "ok" while the field itself
    // never holds it.
    EXPECT_EQ(b.target.of(SEL_VERIFY)[0].text, "ok") << "the target sees the tentative text";
    EXPECT_EQ(b.target.of(SEL_VERIFY)[0].id, 7u);
    EXPECT_TRUE(b.target.of(SEL_CHANGED).empty());
}

// Overstrike replaces as many units as it writes, as far as there are any, and appends the rest.
// "xy" at 1 in "abc" covers "bc" and gives "axy"; "xyz" at 2 covers "c" and adds two units, giving
// "abxyz". Caret and anchor both end after the written text, so nothing is left selected.
TEST(TextField, OverstrikeReplacesFromTheCaretAndGrowsAtTheEnd) {
    bench b;
    FXTextField* f = b.field();
    f->setText(u"abc");
    f->setCursorPos(1);
    b.send(f, FXTextField::ID_OVERST_STRING, u"xy");
    EXPECT_EQ(utf8(f->getText()), "axy");
    EXPECT_EQ(f->getCursorPos(), 3);
    EXPECT_EQ(f->getAnchorPos(), 3);
    f->setText(u"abc");
    f->setCursorPos(2);
    b.send(f, FXTextField::ID_OVERST_STRING, u"xyz");
    EXPECT_EQ(utf8(f->getText()), "abxyz");
    EXPECT_EQ(f->getCursorPos(), 5);
}

// Editing steps count UTF-16 units, not characters. The emoji is stored as D83D DE00, so removing
// one unit splits the pair and leaves a lone DE00. Code that changes the step to whole characters
// must change the expected texts and caret positions here as well.
TEST(TextField, BackspaceAndDeleteTakeExactlyOneUnitAndBeepAtTheEnds) {
    bench b;
    FXTextField* f = b.field();
    const FXWString pair(u"a\U0001F600b");  // a, two surrogates, b
    ASSERT_EQ(pair.length(), 4);
    f->setText(pair);
    // Position 2 lies between the two surrogates: backspace takes the high one before it and the
    // caret moves to 1.
    f->setCursorPos(2);
    b.send(f, FXTextField::ID_BACKSPACE);
    // The literal is split because a hexadecimal escape takes in every hex digit that follows, and
    // "b" is one: written together it would be read as a single escape DE00b.
    EXPECT_EQ(f->getText(), FXWString(u"a\xDE00" u"b"));
    EXPECT_EQ(f->getCursorPos(), 1);
    f->setText(pair);
    // From position 1 delete takes the same high surrogate, now after the caret, so the text comes
    // out equal but the caret stays.
    f->setCursorPos(1);
    b.send(f, FXTextField::ID_DELETE);
    EXPECT_EQ(f->getText(), FXWString(u"a\xDE00" u"b"));
    EXPECT_EQ(f->getCursorPos(), 1);

    f->setText(u"ab");
    bell_counter bells;
    // At 0 there is no unit before the caret and at 2, the length of "ab", none after it. Each
    // command rings once and leaves the text alone.
    f->setCursorPos(0);
    b.send(f, FXTextField::ID_BACKSPACE);
    f->setCursorPos(2);
    b.send(f, FXTextField::ID_DELETE);
    EXPECT_EQ(bells.rings(), 2);
    EXPECT_EQ(utf8(f->getText()), "ab");
}

// The edits build on one another. With the caret at 2 in "abcd", inserting X gives "abXcd";
// backspace removes it again; delete takes "c" and gives "abd"; deleting the selection leaves "d";
// overstriking at 0 turns that into "Z". Changing one step shifts all the later expected texts.
TEST(TextField, EveryAcceptedEditMarksTheFieldChangedAndReportsItsOwnText) {
    bench b;
    FXTextField* f = b.field();
    f->setText(u"abcd");
    EXPECT_EQ(f->getFlags() & FXTextField::FLAG_EDITED, 0u) << "setText is no edit";
    EXPECT_TRUE(b.target.reports().empty()) << "setText never tells the target";
    f->setCursorPos(2);
    b.send(f, FXTextField::ID_INSERT_STRING, u"X");
    b.send(f, FXTextField::ID_BACKSPACE);
    b.send(f, FXTextField::ID_DELETE);
    // The arguments are a start and a length, not two positions: this selects "ab". It puts the
    // anchor at the start and the caret at the end.
    f->setSelection(0, 2);
    b.send(f, FXTextField::ID_DELETE_SEL);
    b.send(f, FXTextField::ID_OVERST_STRING, u"Z");
    const std::vector<std::string> want{"abXcd", "abcd", "abd", "d", "Z"};
    const auto changed = b.target.of(SEL_CHANGED);
    ASSERT_EQ(changed.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(changed[i].text, want[i]);
        EXPECT_TRUE(changed[i].ownText) << "a pointer to the field's own units, " << i;
        EXPECT_EQ(changed[i].id, 7u);
    }
    EXPECT_NE(f->getFlags() & FXTextField::FLAG_EDITED, 0u);
}

// Enter sends SEL_COMMAND whether or not the text was edited, unlike leaving the field, which
// sends it only after an edit.
TEST(TextField, EnterCommitsEvenUnchangedTextAndBeepsWhenReadOnly) {
    bench b;
    FXTextField* f = b.field();
    f->setText(u"same");
    EXPECT_EQ(b.key(f, 0xFF0D), 1);
    ASSERT_EQ(b.target.of(SEL_COMMAND).size(), 1u);
    EXPECT_EQ(b.target.of(SEL_COMMAND)[0].text, "same");
    EXPECT_TRUE(b.target.of(SEL_COMMAND)[0].ownText);
    b.send(f, FXTextField::ID_INSERT_STRING, u"!");
    EXPECT_EQ(b.key(f, 0xFF8D), 1) << "keypad Enter";
    EXPECT_EQ(b.target.of(SEL_COMMAND).size(), 2u);
    EXPECT_EQ(f->getFlags() & FXTextField::FLAG_EDITED, 0u) << "Enter clears the changed flag";

    // The two earlier commands are dropped from the log, so that the final check sees only what
    // the read-only field sends.
    b.target.log.clear();
    f->setEditable(FALSE);
    bell_counter bells;
    // The key still counts as handled when the field is read-only; it rings and sends no command.
    EXPECT_EQ(b.key(f, 0xFF0D), 1);
    EXPECT_EQ(bells.rings(), 1);
    EXPECT_TRUE(b.target.of(SEL_COMMAND).empty());
}

// Both variants run the same steps on a new bench. TEXTFIELD_ENTER_ONLY suppresses the command but
// not the clearing of FLAG_EDITED: after leaving such a field the typed text is no longer marked
// as changed, although the target was not sent a command for it.
TEST(TextField, LeavingAChangedFieldCommitsUnlessOnlyEnterMay) {
    for (FXuint extra : {0u, TEXTFIELD_ENTER_ONLY}) {
        bench b;
        FXTextField* f = b.field(TEXTFIELD_NORMAL | extra);
        FXTextField* other = b.field(TEXTFIELD_NORMAL, 120, 10, 40);
        b.focus(f);
        other->setFocus();
        EXPECT_TRUE(b.target.of(SEL_COMMAND).empty()) << "leaving an unchanged field sends nothing";
        b.focus(f);
        b.type(f, u"q");
        other->setFocus();
        EXPECT_EQ(b.target.of(SEL_COMMAND).size(), extra ? 0u : 1u) << std::hex << extra;
        EXPECT_EQ(f->getFlags() & FXTextField::FLAG_EDITED, 0u) << "leaving clears the changed flag";
        EXPECT_NE(f->getFlags() & FLAG_UPDATE, 0u);
        // Neither field stays the application's focus window when the bench goes at the end of the
        // pass.
        b.h.app().setFocusWindow(nullptr);
    }
}

TEST(TextField, SetTextOfTheSameTextRepaintsNothingAndAShorterOneClampsCaretAndAnchor) {
    bench b;
    FXTextField* f = b.field();
    f->setText(u"hello");
    // Anchor 4 and caret 5, the end of "hello". The selected range counts its end position too,
    // which is why position 5 passes the next check.
    f->setSelection(4, 1);
    ASSERT_TRUE(f->isPosSelected(5));
    // The painting still owed for the first text and the selection is done here; otherwise it
    // would be counted against the setText that follows.
    b.h.run_until_idle();
    f->setText(u"hello");
    EXPECT_EQ(b.h.run_until_idle(), 0) << "no damage to repaint";
    // The new length is 2, so caret 5 and anchor 4 are both cut to 2.
    f->setText(u"hi");
    EXPECT_EQ(f->getCursorPos(), 2);
    EXPECT_EQ(f->getAnchorPos(), 2);
    EXPECT_FALSE(f->hasSelection()) << "caret and anchor met: no selection";
    EXPECT_GT(b.h.run_until_idle(), 0);
    EXPECT_TRUE(b.target.reports().empty());
}

// Each message passes a pointer to its value, read or filled in according to the message. Setting
// through them acts like setText: the target hears nothing, so a program can update a field
// without setting off its own change handler.
TEST(TextField, ValueMessagesSetAndReadTheText) {
    bench b;
    FXTextField* f = b.field();
    const FXdouble eighth = 0.125, twoAndAHalf = 2.5;
    b.send(f, FXTextField::ID_SETREALVALUE, &eighth);
    // Real values are written in exponent form with six decimals, so 0.125 becomes 1.250000E-01.
    EXPECT_EQ(utf8(f->getText()), "1.250000E-01");
    b.send(f, FXTextField::ID_SETREALVALUE, &twoAndAHalf);
    EXPECT_EQ(utf8(f->getText()), "2.500000E+00");
    FXdouble real = 0;
    b.send(f, FXTextField::ID_GETREALVALUE, &real);
    EXPECT_DOUBLE_EQ(real, 2.5);

    const FXint big = 1234567;
    b.send(f, FXTextField::ID_SETINTVALUE, &big);
    EXPECT_EQ(f->getText(), FXStringVal(big)) << "the shared number format";
    FXint back = 0;
    b.send(f, FXTextField::ID_GETINTVALUE, &back);
    EXPECT_EQ(back, big);

    const FXWString s(u"words");
    // This message takes a pointer to an FXWString, while ID_SETVALUE below takes the UTF-16 units
    // themselves, and a null pointer there empties the field.
    b.send(f, ID_SETSTRINGVALUE, &s);
    FXWString got;
    b.send(f, FXTextField::ID_GETSTRINGVALUE, &got);
    EXPECT_EQ(utf8(got), "words");
    b.send(f, ID_SETVALUE, u"plain");
    EXPECT_EQ(utf8(f->getText()), "plain");
    b.send(f, ID_SETVALUE, nullptr);
    EXPECT_TRUE(f->getText().isEmpty());
    EXPECT_TRUE(b.target.reports().empty()) << "value messages do not report";
}

// The bench is built inside the statement, so it exists only in the child process that dies. The
// pattern is a regular expression, hence the escaped full stop.
TEST(TextFieldDeathTest, ANullFontEndsTheProgram) {
    EXPECT_DEATH(
        {
            bench b;
            b.field()->setFont(nullptr);
        },
        "FXTextField::setFont: NULL font specified\\.");
}

TEST(TextField, ToggleCommandsAndTheirUpdateAnswers) {
    bench b;
    FXTextField* f = b.field();
    Recorder asker;
    // Update queries are answered to the sender, so a separate recorder is passed as sender and
    // collects the answers apart from the target's log.
    f->handle(&asker, FXSEL(SEL_UPDATE, FXTextField::ID_TOGGLE_EDITABLE), nullptr);
    b.send(f, FXTextField::ID_TOGGLE_EDITABLE);
    EXPECT_FALSE(f->isEditable());
    f->handle(&asker, FXSEL(SEL_UPDATE, FXTextField::ID_TOGGLE_EDITABLE), nullptr);
    f->handle(&asker, FXSEL(SEL_UPDATE, FXTextField::ID_TOGGLE_OVERSTRIKE), nullptr);
    b.send(f, FXTextField::ID_TOGGLE_OVERSTRIKE);
    EXPECT_NE(f->getTextStyle() & TEXTFIELD_OVERSTRIKE, 0u);
    f->handle(&asker, FXSEL(SEL_UPDATE, FXTextField::ID_TOGGLE_OVERSTRIKE), nullptr);
    std::vector<FXuint> ids;
    for (const auto& e : asker.log) ids.push_back(e.id);
    // Each query yields three messages: the check state, then show, then enable. The four queries
    // give editable before and after its toggle (check, uncheck), then overstrike before and after
    // its toggle (uncheck, check).
    const std::vector<FXuint> want{FXTextField::ID_CHECK,   ID_SHOW, ID_ENABLE, FXTextField::ID_UNCHECK, ID_SHOW,
                                   ID_ENABLE,               FXTextField::ID_UNCHECK, ID_SHOW, ID_ENABLE,
                                   FXTextField::ID_CHECK,   ID_SHOW, ID_ENABLE};
    EXPECT_EQ(ids, want);
}

TEST(TextField, TipAndHelpAreAnsweredOnlyWhileArmed) {
    bench b;
    FXTextField* f = b.field();
    f->setTipText(u"a tip");
    f->setHelpText(u"a help line");
    Recorder asker;
    // The texts are set but the flags are off, so both queries return 0 and the asker gets no
    // message.
    f->clearFlags(FLAG_TIP | FLAG_HELP);
    EXPECT_EQ(f->handle(&asker, FXSEL(SEL_UPDATE, FXTextField::ID_QUERY_TIP), nullptr), 0);
    EXPECT_EQ(f->handle(&asker, FXSEL(SEL_UPDATE, ID_QUERY_HELP), nullptr), 0);
    EXPECT_TRUE(asker.log.empty());
    f->addFlags(FLAG_TIP | FLAG_HELP);
    EXPECT_EQ(f->handle(&asker, FXSEL(SEL_UPDATE, FXTextField::ID_QUERY_TIP), nullptr), 1);
    EXPECT_EQ(f->handle(&asker, FXSEL(SEL_UPDATE, ID_QUERY_HELP), nullptr), 1);
    ASSERT_EQ(asker.log.size(), 2u);
    EXPECT_EQ(asker.log[0].id, FXuint(ID_SETSTRINGVALUE));
    // The flag alone is not enough: with an empty tip the query returns 0 again, so the asker can
    // tell that nobody supplied a text.
    f->setTipText(FXWString());
    EXPECT_EQ(f->handle(&asker, FXSEL(SEL_UPDATE, FXTextField::ID_QUERY_TIP), nullptr), 0) << "no tip, no answer";
}

// Two fields of one shell exchanging through the clipboard and the
// primary selection.
struct Pair : testing::Test {
    // Must stay the first member: members are initialised in declaration order, and the
    // initialisers of both fields call it.
    bench b;
    FXTextField* A = b.field(TEXTFIELD_NORMAL, 120, 10, 10);
    FXTextField* B = b.field(TEXTFIELD_NORMAL, 120, 10, 40);
};

TEST_F(Pair, CopyWorksOnAReadOnlyFieldAndCutThereBeeps) {
    A->setText(u"keep this");
    A->setEditable(FALSE);
    A->setSelection(0, 4);
    b.send(A, FXTextField::ID_COPY_SEL);
    EXPECT_TRUE(A->hasClipboard());
    EXPECT_EQ(utf8(A->getClipped()), "keep");
    bell_counter bells;
    // The refused cut does not disturb the clipboard either: "keep" from the earlier copy is what
    // the other field pastes below.
    b.send(A, FXTextField::ID_CUT_SEL);
    EXPECT_EQ(bells.rings(), 1);
    EXPECT_EQ(utf8(A->getText()), "keep this");
    b.send(B, FXTextField::ID_PASTE_SEL);
    EXPECT_EQ(utf8(B->getText()), "keep");
}

TEST_F(Pair, CutThenPasteMovesTheText) {
    A->setText(u"move me");
    // Five units in, two long: "me". The blank before it stays, so "move " remains.
    A->setSelection(5, 2);
    b.send(A, FXTextField::ID_CUT_SEL);
    EXPECT_EQ(utf8(A->getText()), "move ");
    B->setText(u"<>");
    // Pasting between the brackets puts the two units at 1 and leaves the caret after them, at 3.
    B->setCursorPos(1);
    b.send(B, FXTextField::ID_PASTE_SEL);
    EXPECT_EQ(utf8(B->getText()), "<me>");
    EXPECT_EQ(B->getCursorPos(), 3);
    bell_counter bells;
    B->setEditable(FALSE);
    b.send(B, FXTextField::ID_PASTE_SEL);
    EXPECT_EQ(bells.rings(), 1) << "no paste into a read-only field";
}

// The field keeps the real units for itself and masks them when another field asks, on the
// clipboard and the primary selection alike. The length still shows: "3cre" comes out as four
// bullets.
TEST_F(Pair, APasswordFieldCopiesItsTextButHandsOutBulletsOnly) {
    A->setTextStyle(TEXTFIELD_PASSWD);
    A->setText(u"s3cret");
    A->setSelection(1, 4);
    b.send(A, FXTextField::ID_COPY_SEL);
    EXPECT_EQ(utf8(A->getClipped()), "3cre") << "the real text is kept";
    FXWString fromClipboard, fromSelection;
    // The other field does the asking, so the text takes the path of a real exchange between
    // windows instead of being read from the owner.
    ASSERT_TRUE(B->getDNDData(FROM_CLIPBOARD, 1, fromClipboard));
    EXPECT_EQ(fromClipboard, FXWString(4, UChar32(fieldtest::BULLET), 4));
    ASSERT_TRUE(B->getDNDData(FROM_SELECTION, 1, fromSelection));
    EXPECT_EQ(fromSelection, FXWString(4, UChar32(fieldtest::BULLET), 4));
    FXuchar* data = nullptr;
    FXuint size = 0;
    EXPECT_FALSE(B->getDNDData(FROM_CLIPBOARD, 7, data, size)) << "only the string type is offered";
}

// Extending from anchor 2 to position 2 selects nothing, yet it must still take the primary
// selection from the other field. Afterwards no window owns it, which is what the null selection
// window shows.
TEST_F(Pair, ExtendingToTheAnchorReleasesTheOtherFieldsSelectionToo) {
    A->setText(u"abcdef");
    B->setText(u"uvwxyz");
    B->setSelection(1, 3);
    ASSERT_TRUE(B->hasSelection());
    A->setAnchorPos(2);
    A->extendSelection(2);
    EXPECT_FALSE(B->hasSelection());
    EXPECT_EQ(b.h.app().getSelectionWindow(), nullptr);
}

TEST_F(Pair, LosingTheClipboardForgetsTheClippedText) {
    A->setText(u"first");
    A->selectAll();
    b.send(A, FXTextField::ID_COPY_SEL);
    ASSERT_EQ(utf8(A->getClipped()), "first");
    B->setText(u"second");
    B->selectAll();
    // The second copy moves the clipboard to the other field, and the first one drops its kept
    // text on losing it. Only the current owner holds clipped text.
    b.send(B, FXTextField::ID_COPY_SEL);
    EXPECT_TRUE(A->getClipped().isEmpty());
    EXPECT_EQ(utf8(B->getClipped()), "second");
}

// Replacing a selection is checked as a whole before the selection goes.
TEST_F(Pair, ARefusedPasteLeavesTheSelectedTextWhereItWas) {
    auto* limited = b.field(TEXTFIELD_NORMAL | TEXTFIELD_LIMITED, 120, 10, 70, 5);
    B->setText(u"xyz");
    B->selectAll();
    b.send(B, FXTextField::ID_COPY_SEL);
    limited->setText(u"abcde");
    // Selects "cd". Putting "xyz" in its place would give "abxyze", six units against a limit of
    // five. The check runs on that whole result before anything is deleted; deleting first would
    // lose "cd" when the paste is then refused.
    limited->setSelection(2, 2);
    b.target.log.clear();
    bell_counter bells;
    b.send(limited, FXTextField::ID_PASTE_SEL);
    EXPECT_EQ(bells.rings(), 1);
    EXPECT_EQ(utf8(limited->getText()), "abcde");
    EXPECT_TRUE(limited->hasSelection());
    // Anchor and caret still enclose the two selected units, so the user can try again with
    // another text.
    EXPECT_EQ(limited->getAnchorPos(), 2);
    EXPECT_EQ(limited->getCursorPos(), 4);
    EXPECT_TRUE(b.target.of(SEL_CHANGED).empty());
}

TEST_F(Pair, TypingOverASelectionIsRefusedOrTakenAsAWhole) {
    auto* number = b.field(TEXTFIELD_NORMAL | TEXTFIELD_INTEGER, 120, 10, 70);
    number->setText(u"12");
    number->selectAll();
    {
        // The inner scope ends this counter before the accepted key is typed.
        bell_counter bells;
        EXPECT_EQ(b.type(number, u"a"), 1);
        EXPECT_EQ(bells.rings(), 1);
    }
    EXPECT_EQ(utf8(number->getText()), "12");
    EXPECT_TRUE(number->hasSelection());
    b.target.log.clear();
    // Replacing is checked once but reported twice: a target sees the field empty for a moment
    // before "7" arrives, and must cope with that intermediate text.
    b.type(number, u"7");
    EXPECT_EQ(utf8(number->getText()), "7");
    const auto changed = b.target.of(SEL_CHANGED);
    ASSERT_EQ(changed.size(), 2u) << "the deletion, then the insertion";
    EXPECT_EQ(changed[0].text, "");
    EXPECT_EQ(changed[1].text, "7");
}

TEST_F(Pair, OverstrikingASelectionChecksTheTextItWouldLeave) {
    // With TEXTFIELD_LIMITED the column count set next is the greatest length: four units.
    A->setTextStyle(TEXTFIELD_LIMITED | TEXTFIELD_OVERSTRIKE);
    A->setNumColumns(4);
    A->setText(u"abcd");
    A->setSelection(1, 2);  // "bc"
    // Removing "bc" leaves "ad" with the caret at 1; X then overstrikes the "d", giving "aX" and
    // not "aXd".
    b.type(A, u"X");
    EXPECT_EQ(utf8(A->getText()), "aX") << "selection removed, then X over its start";
    A->setText(u"abcd");
    B->setText(u"12345");
    B->selectAll();
    b.send(B, FXTextField::ID_COPY_SEL);
    // Selects just "a". The clipboard's five units alone already pass the limit of four, so the
    // paste is refused and "a" stays.
    A->setSelection(0, 1);
    bell_counter bells;
    b.send(A, FXTextField::ID_PASTE_SEL);
    EXPECT_EQ(bells.rings(), 1) << "12345bcd passes the limit";
    EXPECT_EQ(utf8(A->getText()), "abcd");
}

TEST(TextField, TheStreamFormKeepsTextColumnsColoursHelpAndTip) {
    bench b;
    FXTextField* f = b.field();
    f->setText(u"stored");
    f->setNumColumns(17);
    // The three colours differ from one another, so a load that reads them in the wrong order
    // fails.
    f->setTextColor(FXRGB(1, 2, 3));
    f->setSelBackColor(FXRGB(4, 5, 6));
    f->setSelTextColor(FXRGB(7, 8, 9));
    f->setHelpText(u"help line");
    f->setTipText(u"tip");
    // The same field is written and read in both byte orders, since a stream may come from a
    // machine of the other order.
    for (FXbool swapped : {FALSE, TRUE}) {
        FXWindow* w = tktest::stream_round_trip(b.h.app(), f, swapped);
        auto* copy = dynamic_cast<FXTextField*>(w);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(utf8(copy->getText()), "stored");
        EXPECT_EQ(copy->getNumColumns(), 17);
        EXPECT_EQ(copy->getTextColor(), FXRGB(1, 2, 3));
        EXPECT_EQ(copy->getSelBackColor(), FXRGB(4, 5, 6));
        EXPECT_EQ(copy->getSelTextColor(), FXRGB(7, 8, 9));
        EXPECT_EQ(utf8(copy->getHelpText()), "help line");
        EXPECT_EQ(utf8(copy->getTipText()), "tip");
        EXPECT_NE(copy->getFont(), nullptr);
        // What the load made goes: the windows, children first, then the
        // cursors, visuals and font they refer to.
        FXWindow* parent = w->getParent();
        FXWindow* root = parent ? parent->getParent() : nullptr;
        // A set, because the loaded windows may refer to the same cursor or visual and each object
        // must be deleted once. It is filled while the windows are alive, as their getters are
        // needed to reach these objects.
        std::set<FXObject*> shared = {copy->getFont(), copy->getTarget()};
        for (FXWindow* win : {w, parent, root}) {
            if (!win) continue;
            shared.insert(win->getDefaultCursor());
            shared.insert(win->getDragCursor());
            shared.insert(win->getVisual());
        }
        shared.erase(nullptr);
        delete w;
        delete parent;
        delete root;
        for (FXObject* o : shared) delete o;
    }
}

}  // namespace

}  // namespace text_field_test
