// The editor's keys and commands: which commands each key sends, what the
// editing commands do to the text and the caret, movement with and
// without the selection, read-only beeps, the update queries, and the
// clipboard between two editors.
#include "toolkit/FXApp.h"
#include "toolkit/FXEvent.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/tests/text_field_fixture.h"
#include "toolkit/tests/text_fixture.h"
#include "toolkit/tests/text_spy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Feeds hand-built key presses and commands straight into an editor's handle() and checks the
// answer, text, caret, selection and bell that follow. One table test uses SpyText, whose map
// routes the commands from ID_CURSOR_TOP through ID_RIGHT_BLOCK4 to onSpy, so the sequence a key
// sends can be read back from its sent list. The other tests use plain FXText and look at the
// effect. Asker stands at the far end of the update queries, recording what the editor sends back
// and supplying a number when asked for one.
FXDEFMAP(SpyText) SpyTextMap[] = {
    FXMAPFUNCS(SEL_COMMAND, FXText::ID_CURSOR_TOP, FXText::ID_RIGHT_BLOCK4, SpyText::onSpy),
};
// FXText is the base here, so messages outside the spied range are still handled by the editor's
// own map.
FXIMPLEMENT(SpyText, FXText, SpyTextMap, ARRAYNUMBER(SpyTextMap))

namespace {

using texttest::narrow;
using texttest::w;
using T = FXText;

constexpr FXint kBackSpace = 0xFF08, kDelete = 0xFF1C, kInsert = 0xFF63;
// Bit masks that can be joined, as S | C does for Shift+Ctrl+End.
constexpr FXuint S = SHIFTMASK, C = CONTROLMASK, A = ALTMASK;

class TextKeys : public texttest::EditorTest {
public:
    // The text goes in after the window is brought up; the recalc and the idle run then settle the
    // layout, so a key meets a finished editor. The caller deletes the result.
    SpyText* spy(FXuint opts, const char* text) {
        auto* t = new SpyText(&shell, nullptr, 1, opts | LAYOUT_EXPLICIT, 0, 0, 200, 100);
        tktest::bring_up(*t);
        t->setText(texttest::w(text));
        shell.recalc();
        h.run_until_idle();
        return t;
    }
    // Returns what the editor answered: 1 when it took the key, 0 when it did not. The code and
    // the text are set independently, which lets a case pair the code 'q' with a control character
    // as its text.
    FXint key(FXText* t, FXint code, FXuint state = 0, const char* text = "") {
        FXEvent ev;
        ev.type = SEL_KEYPRESS;
        ev.code = code;
        ev.state = state;
        ev.text = texttest::w(text);
        return t->handle(&h.app(), FXSEL(SEL_KEYPRESS, 0), &ev);
    }
    // The editor itself is the sender, so this suits commands that need no reply from whoever sent
    // them. Queries go through Asker instead.
    FXint cmd(FXText* t, FXuint id, void* data = nullptr) { return t->handle(t, FXSEL(SEL_COMMAND, id), data); }
};

// The lists are compared whole, so a missing, extra or reordered command fails. Order carries the
// meaning: a plain movement deselects, moves, then marks, while with Shift it moves and then
// extends, with no deselect. An unbound key must answer 0 and send nothing.
TEST_F(TextKeys, EachKeySendsItsCommands) {
    struct Case {
        const char* name;
        FXint code;
        FXuint state;
        const char* text;
        FXint answer;
        std::vector<FXuint> sent;
    } cases[] = {
        {"Right", KEY_Right, 0, "", 1, {T::ID_DESELECT_ALL, T::ID_CURSOR_RIGHT, T::ID_MARK}},
        {"Shift+Right", KEY_Right, S, "", 1, {T::ID_CURSOR_RIGHT, T::ID_EXTEND}},
        {"Ctrl+Right", KEY_Right, C, "", 1, {T::ID_DESELECT_ALL, T::ID_CURSOR_WORD_RIGHT, T::ID_MARK}},
        {"Ctrl+Left", KEY_Left, C, "", 1, {T::ID_DESELECT_ALL, T::ID_CURSOR_WORD_LEFT, T::ID_MARK}},
        {"Home", KEY_Home, 0, "", 1, {T::ID_DESELECT_ALL, T::ID_CURSOR_HOME, T::ID_MARK}},
        {"Ctrl+Home", KEY_Home, C, "", 1, {T::ID_DESELECT_ALL, T::ID_CURSOR_TOP, T::ID_MARK}},
        {"Shift+Ctrl+End", KEY_End, S | C, "", 1, {T::ID_CURSOR_BOTTOM, T::ID_EXTEND}},
        {"Up", KEY_Up, 0, "", 1, {T::ID_DESELECT_ALL, T::ID_CURSOR_UP, T::ID_MARK}},
        {"Ctrl+Up", KEY_Up, C, "", 1, {T::ID_SCROLL_UP}},
        {"Ctrl+Down", KEY_Down, C, "", 1, {T::ID_SCROLL_DOWN}},
        {"Page Down", KEY_Next, 0, "", 1, {T::ID_DESELECT_ALL, T::ID_CURSOR_PAGEDOWN, T::ID_MARK}},
        {"Insert", kInsert, 0, "", 1, {T::ID_TOGGLE_OVERSTRIKE}},
        {"Ctrl+Insert", kInsert, C, "", 1, {T::ID_COPY_SEL}},
        {"Shift+Insert", kInsert, S, "", 1, {T::ID_PASTE_SEL}},
        {"Delete", kDelete, 0, "", 1, {T::ID_DESELECT_ALL, T::ID_DELETE}},
        {"Ctrl+Delete", kDelete, C, "", 1, {T::ID_DESELECT_ALL, T::ID_DELETE_WORD}},
        {"Shift+Delete", kDelete, S, "", 1, {T::ID_DESELECT_ALL, T::ID_DELETE_EOL}},
        {"BackSpace", kBackSpace, 0, "", 1, {T::ID_DESELECT_ALL, T::ID_BACKSPACE}},
        {"Ctrl+BackSpace", kBackSpace, C, "", 1, {T::ID_DESELECT_ALL, T::ID_BACKSPACE_WORD}},
        {"Shift+BackSpace", kBackSpace, S, "", 1, {T::ID_DESELECT_ALL, T::ID_BACKSPACE_BOL}},
        {"Return", KEY_Return, 0, "", 1, {T::ID_DESELECT_ALL, T::ID_INSERT_NEWLINE}},
        {"Tab", KEY_Tab, 0, "", 1, {T::ID_DESELECT_ALL, T::ID_INSERT_TAB}},
        {"Ctrl+Tab", KEY_Tab, C, "", 1, {T::ID_DESELECT_ALL, T::ID_INSERT_STRING}},
        {"Ctrl+a", 'a', C, "a", 1, {T::ID_SELECT_ALL}},
        {"Ctrl+c", 'c', C, "c", 1, {T::ID_COPY_SEL}},
        {"Ctrl+v", 'v', C, "v", 1, {T::ID_PASTE_SEL}},
        {"Ctrl+x", 'x', C, "x", 1, {T::ID_CUT_SEL}},
        {"Ctrl+A is not bound", 'A', C, "A", 0, {}},
        {"q", 'q', 0, "q", 1, {T::ID_DESELECT_ALL, T::ID_INSERT_STRING}},
        {"Alt+q", 'q', A, "q", 0, {}},
        {"a control character", 'q', 0, "\x11", 0, {}},
    };
    for (const Case& c : cases) {
        SpyText* t = spy(0, "abc def\nghi");
        t->setCursorPos(4);
        // Only what the key sends may count, so anything recorded during setup is dropped.
        t->sent.clear();
        EXPECT_EQ(key(t, c.code, c.state, c.text), c.answer) << c.name;
        EXPECT_EQ(t->sent, c.sent) << c.name;
        delete t;
    }
}

// Each row gives a starting state, one action and the expected text, caret and bell count. With
// tabs off, Tab at column 3 adds 5 spaces to reach column 8, but Ctrl+Tab still inserts a real
// tab. With "bc" selected in "abcd", BackSpace from the selection's end and Delete from its start
// both remove the whole selection, leaving "ad" with the caret at 1.
TEST_F(TextKeys, EditingChangesTextAndCaret) {
    struct Case {
        const char* name;
        FXuint opts;
        const char* text;
        FXint caret;
        FXint selStart, selEnd;  // selected first when they differ
        std::function<void(TextKeys&, FXText*)> act;
        const char* after;
        FXint caretAfter;
        int bells;
    } cases[] = {
        {"Ctrl+Tab with no tabs", TEXT_NO_TABS, "ab", 1, 0, 0, [](TextKeys& k, FXText* t) { k.key(t, KEY_Tab, C); },
         "a\tb", 2, 0},
        {"Tab with no tabs at column 3", TEXT_NO_TABS, "abc", 3, 0, 0, [](TextKeys& k, FXText* t) { k.key(t, KEY_Tab); },
         "abc     ", 8, 0},
        {"BackSpace at 0", 0, "ab", 0, 0, 0, [](TextKeys& k, FXText* t) { k.key(t, kBackSpace); }, "ab", 0, 1},
        {"Delete at the end", 0, "ab", 2, 0, 0, [](TextKeys& k, FXText* t) { k.key(t, kDelete); }, "ab", 2, 1},
        {"BackSpace at the selection's end", 0, "abcd", 3, 1, 3,
         [](TextKeys& k, FXText* t) { k.key(t, kBackSpace); }, "ad", 1, 0},
        {"Delete at the selection's start", 0, "abcd", 1, 1, 3, [](TextKeys& k, FXText* t) { k.key(t, kDelete); },
         "ad", 1, 0},
        {"overstrike", TEXT_OVERSTRIKE, "abc", 0, 0, 0, [](TextKeys& k, FXText* t) { k.key(t, 'x', 0, "x"); }, "xbc",
         1, 0},
        {"overstrike keeps a tab", TEXT_OVERSTRIKE, "\tb", 0, 0, 0,
         [](TextKeys& k, FXText* t) { k.key(t, 'x', 0, "x"); }, "x\tb", 1, 0},
        {"Return with auto-indent", TEXT_AUTOINDENT, "  ab", 4, 0, 0,
         [](TextKeys& k, FXText* t) { k.key(t, KEY_Return); }, "  ab\n  ", 7, 0},
        {"delete line", 0, "ab\ncd", 1, 0, 0, [](TextKeys& k, FXText* t) { k.cmd(t, T::ID_DELETE_LINE); }, "cd", 0, 0},
        {"delete to the end of the row", 0, "abc\nd", 1, 0, 0,
         [](TextKeys& k, FXText* t) { k.cmd(t, T::ID_DELETE_EOL); }, "a\nd", 1, 0},
        {"backspace a word", 0, "abc def", 7, 0, 0, [](TextKeys& k, FXText* t) { k.cmd(t, T::ID_BACKSPACE_WORD); },
         "abc", 3, 0},
        {"typing replaces the selection", 0, "abcd", 3, 1, 3, [](TextKeys& k, FXText* t) { k.key(t, 'x', 0, "x"); },
         "axd", 2, 0},
    };
    for (const Case& c : cases) {
        FXText* t = editor(c.opts, 200, 100, c.text);
        // setSelection takes a start and a length, so a selection from 1 to 3 is passed as 1 and
        // 2. Equal ends mean the case runs without one.
        if (c.selStart != c.selEnd) t->setSelection(c.selStart, c.selEnd - c.selStart);
        t->setCursorPos(c.caret);
        // Created after the setup, so it counts the rings of the action alone.
        fieldtest::bell_counter bell;
        // The lambdas capture nothing, so the fixture hands itself over to give them key() and
        // cmd().
        c.act(*this, t);
        EXPECT_EQ(bell.rings(), c.bells) << c.name;
        EXPECT_EQ(narrow(t->getText()), c.after) << c.name;
        EXPECT_EQ(t->getCursorPos(), c.caretAfter) << c.name;
        delete t;
    }
}

// Both commands change the length of the text, so the selection's end has to move with it.
// Shifting "a\nb\n" adds one space to each of two rows, taking the end from 4 to 6; the row of "c"
// stays put because the selection stops at its start.
TEST_F(TextKeys, ShiftAndCaseCommandsReselectWhatTheyChanged) {
    FXText* t = editor(0, 200, 100, "a\nb\nc");
    t->setSelection(0, 4);
    cmd(t, T::ID_SHIFT_RIGHT);
    EXPECT_EQ(narrow(t->getText()), " a\n b\nc");
    EXPECT_EQ(t->getSelStartPos(), 0);
    EXPECT_EQ(t->getSelEndPos(), 6);
    delete t;

    t = editor(0, 200, 100, "");
    t->setText(FXWString(u"stra\u00DFe"));
    t->setSelection(0, 6);
    // The sharp s becomes two letters in upper case, so six characters grow to seven and the
    // selection must end at 7.
    cmd(t, T::ID_UPPER_CASE);
    EXPECT_EQ(narrow(t->getText()), "STRASSE");
    EXPECT_EQ(t->getSelStartPos(), 0);
    EXPECT_EQ(t->getSelEndPos(), 7);
    EXPECT_TRUE(t->isModified());
    delete t;
}

TEST_F(TextKeys, ReadOnlyBeepsOnEveryEditingKeyAndStillMoves) {
    FXText* t = editor(TEXT_READONLY, 200, 100, "abc def");
    t->setSelection(0, 3);
    t->setCursorPos(1);
    struct Key {
        FXint code;
        FXuint state;
        const char* text;
    } keys[] = {{kDelete, 0, ""},    {kBackSpace, 0, ""}, {KEY_Return, 0, ""}, {KEY_Tab, 0, ""},
                {'q', 0, "q"},       {'v', C, "v"},       {'x', C, "x"},       {kInsert, S, ""}};
    // One editor serves all the keys, so a key that slipped an edit through would also spoil the
    // checks after it. A new counter for each key demands exactly one ring apiece.
    for (const Key& k : keys) {
        fieldtest::bell_counter bell;
        key(t, k.code, k.state, k.text);
        EXPECT_EQ(bell.rings(), 1) << std::hex << k.code;
        EXPECT_EQ(narrow(t->getText()), "abc def");
    }
    // Going from 1 to 2 shows that movement still works and that the refused keys left the caret
    // where it was.
    key(t, KEY_Right);
    EXPECT_EQ(t->getCursorPos(), 2);
}

TEST_F(TextKeys, MovementKeepsColumnsAndSelectsWithShift) {
    FXText* t = editor(0, 200, 100, "abcdef\nab\nabcdef");
    t->setCursorPos(5);
    // Shift+Right extends from the anchor to the caret, so the anchor has to be at 5 for the
    // selection to come out as 5 to 6.
    t->setAnchorPos(5);  // as a click or a plain movement leaves it
    key(t, KEY_Right, S);
    EXPECT_EQ(t->getSelStartPos(), 5);
    EXPECT_EQ(t->getSelEndPos(), 6);
    EXPECT_TRUE(t->isPosSelected(5));
    key(t, KEY_Right);
    EXPECT_FALSE(t->isPosSelected(6));
    EXPECT_EQ(t->getCursorPos(), 7);
    // The rows start at 0, 7 and 10. Down from column 5 stops at 7 + 2 = 9 on the two-letter row,
    // yet the wanted column is remembered, so the next Down reaches 10 + 5 = 15.
    t->setCursorPos(5);
    key(t, KEY_Down);
    EXPECT_EQ(t->getCursorPos(), 9);  // the end of the short row
    key(t, KEY_Down);
    EXPECT_EQ(t->getCursorPos(), 15);  // column 5 again
    delete t;

    // Page Down: caret and top row move by the rows the viewport holds.
    std::string many;
    for (int i = 0; i < 40; ++i) many += "row\n";
    t = editor(0, 200, 100, many.c_str());
    // Integer division drops a partly visible row, so only whole rows count.
    const FXint rows = t->getViewportHeight() / texttest::fh;
    key(t, KEY_Next);
    EXPECT_EQ(t->getCursorRow(), rows);
    // The top line is given as a text position, not a row number; "row\n" takes 4 characters,
    // hence the factor.
    EXPECT_EQ(t->getTopLine(), 4 * rows);
}

// Answers the editor's update queries and value requests.
struct Asker : FXObject {
    // Holds the last number the editor sent with ID_SETINTVALUE. It starts at 0, so a 1 proves
    // that a message arrived.
    FXint value = 0;
    // Handed to the editor when it asks with ID_GETINTVALUE; far beyond the three rows of the test
    // text, to exercise the clamp.
    FXint answer = 999;
    // Command ids in order of arrival. They pile up until the test clears them.
    std::vector<FXuint> got;
    // Takes the editor's replies, which arrive as SEL_COMMAND; other message types are answered 0,
    // as not handled. For both value messages ptr must point to an FXint, read in one case and
    // written in the other.
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        if (FXSELTYPE(sel) != SEL_COMMAND) return 0;
        got.push_back(FXSELID(sel));
        if (FXSELID(sel) == FXText::ID_SETINTVALUE) value = *static_cast<FXint*>(ptr);
        if (FXSELID(sel) == FXText::ID_GETINTVALUE) *static_cast<FXint*>(ptr) = answer;
        return 1;
    }
};

TEST_F(TextKeys, UpdateQueriesAndValueCommands) {
    FXText* t = editor(0, 200, 100, "a\nb\nc");
    Asker a;
    // The row is reported counting from 1, while getCursorRow() counts from 0: the caret on the
    // first row gives 1 here, and the last of three rows is 2 below.
    t->handle(&a, FXSEL(SEL_UPDATE, T::ID_CURSOR_ROW), nullptr);
    EXPECT_EQ(a.value, 1);
    t->handle(&a, FXSEL(SEL_COMMAND, T::ID_CURSOR_ROW), nullptr);
    EXPECT_EQ(t->getCursorRow(), 2);  // past the last row: the last row
    // Toggles flip their bit and nothing else.
    h.run_until_idle();
    const FXuint before = t->getTextStyle();
    cmd(t, T::ID_TOGGLE_OVERSTRIKE);
    EXPECT_EQ(t->getTextStyle(), before ^ TEXT_OVERSTRIKE);
    // Selection commands are disabled without a selection; paste never.
    for (FXuint id : {T::ID_CUT_SEL, T::ID_COPY_SEL, T::ID_DELETE_SEL, T::ID_UPPER_CASE, T::ID_LOWER_CASE}) {
        // Each query adds to the list, so without this the exact comparison would also see the
        // replies to earlier ids.
        a.got.clear();
        t->handle(&a, FXSEL(SEL_UPDATE, id), nullptr);
        EXPECT_EQ(a.got, std::vector<FXuint>{FXuint(ID_DISABLE)}) << id;
    }
    a.got.clear();
    t->handle(&a, FXSEL(SEL_UPDATE, T::ID_PASTE_SEL), nullptr);
    EXPECT_EQ(a.got, (std::vector<FXuint>{FXuint(ID_ENABLE), FXuint(ID_SHOW)}));
    // With one character selected the same copy query must now answer with ID_ENABLE alone.
    t->setSelection(0, 1);
    a.got.clear();
    t->handle(&a, FXSEL(SEL_UPDATE, T::ID_COPY_SEL), nullptr);
    EXPECT_EQ(a.got, std::vector<FXuint>{FXuint(ID_ENABLE)});
}

// Text cut or copied in one editor must be what the other pastes. The first paste leaves the caret
// of b after "hello", so the second adds " world" at the end without moving it.
TEST_F(TextKeys, CutCopyAndPasteBetweenTwoEditors) {
    FXText* a = editor(0, 150, 100, "hello world");
    FXText* b = new FXText(&shell, nullptr, 2, LAYOUT_EXPLICIT, 160, 0, 150, 100);
    tktest::bring_up(*b);
    b->setText(w("x"));
    a->setSelection(0, 5);
    key(a, 'c', C, "c");
    b->setCursorPos(1);
    key(b, 'v', C, "v");
    EXPECT_EQ(narrow(b->getText()), "xhello");
    a->setSelection(5, 6);
    key(a, 'x', C, "x");
    EXPECT_EQ(narrow(a->getText()), "hello");
    key(b, 'v', C, "v");
    EXPECT_EQ(narrow(b->getText()), "xhello world");
    // Read-only: cut and paste beep and change nothing.
    a->setEditable(FALSE);
    // A selection is made so that the cut has something it could remove; its refusal then comes
    // from the read-only state and not from an empty selection.
    a->setSelection(0, 2);
    fieldtest::bell_counter bell;
    key(a, 'x', C, "x");
    key(a, 'v', C, "v");
    EXPECT_EQ(bell.rings(), 2);
    EXPECT_EQ(narrow(a->getText()), "hello");
}

}  // namespace
