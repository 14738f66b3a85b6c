// Searching the editor's text by collation elements, the search, replace
// and go-to commands through their dialogs, the bracket commands, words,
// and the mouse's selections.
#include "toolkit/FXApp.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXTextField.h"
#include "toolkit/fox/FXReplaceDialog.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/tests/dialog_script.h"
#include "toolkit/tests/text_field_fixture.h"
#include "toolkit/tests/text_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace text_search_test {

namespace {

using texttest::narrow;
using texttest::w;
using T = FXText;

// Records the selection and replacement reports.
struct Reports : FXObject {
    // A selection report holds a start and a length, not an end: deselecting "two" at 4 to 7 is
    // recorded as {4, 3}. This differs from sel() below, which gives start and end.
    std::vector<std::vector<FXint>> replaced, selected, deselected;
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        // The pointer is read only in the cases for the three recorded messages; other messages
        // may carry something else, and they return 0 as not handled.
        const FXint* d = static_cast<const FXint*>(ptr);
        switch (FXSELTYPE(sel)) {
        case SEL_REPLACED: replaced.push_back({d[0], d[1], d[2]}); return 1;
        case SEL_SELECTED: selected.push_back({d[0], d[1]}); return 1;
        case SEL_DESELECTED: deselected.push_back({d[0], d[1]}); return 1;
        default: return 0;
        }
    }
};

class TextSearch : public texttest::EditorTest {
public:
    // Dialogs open at once, without the frame's outline animation (its
    // loop would run the scripted steps before the dialog's own).
    TextSearch() { h.app().setAnimSpeed(0); }
    FXint cmd(FXText* t, FXuint id, void* data = nullptr) { return t->handle(t, FXSEL(SEL_COMMAND, id), data); }
    std::vector<FXint> sel(FXText* t) { return {t->getSelStartPos(), t->getSelEndPos()}; }
    // The editor is made empty and filled afterwards, because these texts are UTF-16 literals with
    // accented letters while editor() is given narrow ones.
    FXText* withText(const char16_t* text, FXObject* target = nullptr) {
        FXText* t = editor(0, 200, 100, "", target);
        t->setText(FXWString(text));
        return t;
    }
};

TEST_F(TextSearch, IgnoreCaseComparesPrimaryWeightsOnly) {
    FXText* t = withText(u"x CAF\u00C9 caf\u00E9 cafe");
    // The three words start at 2, 7 and 12. Case and accents are ignored, so a search from 0 takes
    // the first, and one from 3, already inside it, goes on to 7.
    EXPECT_EQ(t->findText(u"cafe", 0, SEARCH_IGNORECASE), 2);
    EXPECT_EQ(t->findText(u"cafe", 3, SEARCH_IGNORECASE), 7);
    EXPECT_EQ(t->findText(u"cafe", 0, 0), 12);  // only the plain one
    EXPECT_EQ(t->findText(u"cafe", 13, 0), -1);
    EXPECT_EQ(t->findText(u"", 0, 0), -1);
    // After the last match nothing is found, with or without wrapping.
    EXPECT_EQ(t->findText(u"cafe", 13, SEARCH_WRAP), -1);
}

TEST_F(TextSearch, AnIgnorablePatternEnds) {
    FXText* t = withText(u"abc");
    // A soft hyphen is ignorable in collation, so the pattern gives the search nothing to compare.
    // What counts is that the call returns, with a position of 0 or 1.
    const FXint r = t->findText(u"\u00AD", 0, 0);
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 1);
}

TEST_F(TextSearch, MatchesKeepTheirOwnLength) {
    FXint end = -1;
    FXText* t = withText(u"a Stra\u00DFe ok");
    // The sharp s counts as "ss", so a pattern of 7 units matches 6 units of text, 2 to 8. The end
    // has to come from the search and cannot be worked out as start plus pattern length.
    EXPECT_EQ(t->findText(u"strasse", 0, SEARCH_IGNORECASE, &end), 2);
    EXPECT_EQ(end, 8);
    delete t;
    t = withText(u"cafe\u0301 x");
    // The opposite case: the text writes the accent as a separate unit, so a pattern of 4 units
    // matches 5. Both spellings compare equal even without SEARCH_IGNORECASE.
    EXPECT_EQ(t->findText(u"caf\u00E9", 0, 0, &end), 0);
    EXPECT_EQ(end, 5);
}

TEST_F(TextSearch, BackwardSearchFindsTheMatchBeforeTheSelection) {
    FXText* t = withText(u"ab ab ab");
    // Another editor holds the selection searched for.
    FXText* other = new FXText(&shell, nullptr, 2, LAYOUT_EXPLICIT, 210, 0, 100, 100);
    tktest::bring_up(*other);
    other->setText(w("ab"));
    other->selectAll();
    // The caret stands at the end of the text, so the walk back meets the matches at 6, 3 and 0 in
    // turn.
    t->setCursorPos(8);
    std::vector<std::vector<FXint>> seen;
    for (int i = 0; i < 3; ++i) {
        cmd(t, T::ID_SEARCH_BACK_SEL);
        seen.push_back(sel(t));
    }
    EXPECT_EQ(seen, (std::vector<std::vector<FXint>>{{6, 8}, {3, 5}, {0, 2}}));
    // The counter starts after the three finds, so it sees only the fourth search. Nothing lies
    // before 0: the command rings, does not wrap round, and leaves the selection as it was.
    fieldtest::bell_counter bell;
    cmd(t, T::ID_SEARCH_BACK_SEL);
    EXPECT_EQ(bell.rings(), 1);
    EXPECT_EQ(sel(t), (std::vector<FXint>{0, 2}));
    // Forward from inside the selection: the next one, the caret after it.
    t->setCursorPos(1);
    cmd(t, T::ID_SEARCH_FORW_SEL);
    EXPECT_EQ(sel(t), (std::vector<FXint>{3, 5}));
    EXPECT_EQ(t->getCursorPos(), 5);
}

TEST_F(TextSearch, ASelectionStartingAtTheSelectionsEndCountsAsSelected) {
    FXText* t = withText(u"abab");
    t->setSelection(0, 2);
    t->setCursorPos(1);
    fieldtest::bell_counter bell;
    // The next "ab" starts at 2, exactly where the selection ends, so the command rings instead of
    // moving to it. In "ab ab ab" above, a space lies between the two and the next match is taken.
    cmd(t, T::ID_SEARCH_FORW_SEL);
    EXPECT_EQ(bell.rings(), 1);
}

TEST_F(TextSearch, TheSearchDialogsPreviousWalksBack) {
    FXText* t = withText(u"ab ab ab");
    t->setCursorPos(8);
    // The steps are queued before the command is sent, because the command returns only once its
    // dialog has closed; the steps run while it is open.
    dialogtest::Script s(h);
    std::vector<std::vector<FXint>> seen;
    s.then([&] {
        s.field()->setText(u"ab");
        s.dialog()->handle(s.dialog(), FXSEL(SEL_COMMAND, FXReplaceDialog::ID_PREV), nullptr);
    });
    for (int i = 0; i < 3; ++i)
        s.then([&] {
            // Each step records what the previous press selected and then presses again. With the
            // first step that makes four presses for three matches, and the fourth one rings the
            // bell.
            seen.push_back(sel(t));
            s.dialog()->handle(s.dialog(), FXSEL(SEL_COMMAND, FXReplaceDialog::ID_PREV), nullptr);
        });
    s.then([&] { s.press(0xFF1B); });
    fieldtest::bell_counter bell;
    cmd(t, T::ID_SEARCH);
    EXPECT_EQ(bell.rings(), 1);
    // Without this check, steps that did not run would take their part of the test with them
    // unnoticed.
    EXPECT_TRUE(s.ran());
    EXPECT_EQ(seen, (std::vector<std::vector<FXint>>{{6, 8}, {3, 5}, {0, 2}}));
}

TEST_F(TextSearch, ReplaceTakesTheMatchNotThePatternsLength) {
    struct Case {
        const char16_t* text;
        const char16_t* find;
        const char16_t* with;
        bool ignoreCase;
        const char* after;
    } cases[] = {
        {u"a Stra\u00DFe ok", u"strasse", u"X", true, "a X ok"},
        {u"cafe\u0301 x", u"caf\u00E9", u"tea", false, "tea x"},
    };
    for (const Case& c : cases) {
        FXText* t = withText(c.text);
        dialogtest::Script s(h);
        s.then([&] {
            // The cast relies on ID_REPLACE opening an FXReplaceDialog; a step queued for another
            // command must not use it.
            auto* d = static_cast<FXReplaceDialog*>(s.dialog());
            d->setSearchText(c.find);
            d->setReplaceText(c.with);
            d->setSearchMode(c.ignoreCase ? FXuint(SEARCH_IGNORECASE) : 0u);
            d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        });
        cmd(t, T::ID_REPLACE);
        // Taking the pattern's 7 units instead of the match's 6 would also remove the space and
        // give "a Xok". In the second case, 4 units instead of 5 would leave the combining accent
        // behind.
        EXPECT_EQ(narrow(t->getText()), c.after);
        delete t;
    }
}

TEST_F(TextSearch, ReplaceAllReplacesEveryMatchOnce) {
    // In the second case the replacement contains the pattern, so inserted text must not be
    // searched again. The caret ends behind the last replacement, at 9 or 12; without a match the
    // text and caret stay and the bell rings once.
    struct Case {
        const char* text;
        const char* with;
        const char* after;
        size_t reports;
        FXint caret;
        int bells;
    } cases[] = {
        {"a b a b a", "x", "x b x b x", 3, 9, 0},
        {"a b a b a", "aa", "aa b aa b aa", 3, 12, 0},
        {"b c", "x", "b c", 0, 0, 1},
    };
    for (const Case& c : cases) {
        Reports r;
        // The editor reports to r, so r is declared first and the editor is deleted before r goes
        // out of scope.
        FXText* t = editor(0, 200, 100, c.text, &r);
        dialogtest::Script s(h);
        s.then([&] {
            auto* d = static_cast<FXReplaceDialog*>(s.dialog());
            d->setSearchText(u"a");
            d->setReplaceText(w(c.with));
            d->handle(d, FXSEL(SEL_COMMAND, FXReplaceDialog::ID_ALL), nullptr);
        });
        fieldtest::bell_counter bell;
        cmd(t, T::ID_REPLACE);
        EXPECT_EQ(bell.rings(), c.bells) << c.text << " " << c.with;
        EXPECT_EQ(narrow(t->getText()), c.after);
        EXPECT_EQ(r.replaced.size(), c.reports);
        EXPECT_EQ(t->getCursorPos(), c.caret);
        delete t;
    }
}

TEST_F(TextSearch, GoToLineAndSelectedNumber) {
    FXText* t = editor(0, 200, 100, "a\nb\nc\nd");
    dialogtest::Script s(h);
    s.then([&] {
        s.field()->setText(u"3");
        s.press(KEY_Return);
    });
    cmd(t, T::ID_GOTO_LINE);
    // Lines are numbered from 1 in the dialog and rows from 0 in the editor.
    EXPECT_EQ(t->getCursorRow(), 2);
    // The number selected in another window.
    FXText* other = new FXText(&shell, nullptr, 2, LAYOUT_EXPLICIT, 210, 0, 100, 100);
    tktest::bring_up(*other);
    // Numbers outside the text go to the nearest row: 0 to the first and 999 to the last of the
    // four.
    for (auto [number, row] : {std::pair{"0", 0}, std::pair{"999", 3}, std::pair{"2", 1}}) {
        other->setText(w(number));
        other->selectAll();
        cmd(t, T::ID_GOTO_SELECTED);
        EXPECT_EQ(t->getCursorRow(), row) << number;
    }
}

TEST_F(TextSearch, BracketBlocks) {
    FXText* t = editor(0, 200, 100, "(a[b]c)");
    t->setCursorPos(4);
    cmd(t, T::ID_SELECT_BRACK);
    // The block runs from the "[" at 2 to behind the "]" at 4, so both brackets are part of it.
    // Asking again finds no wider pair of that kind and rings.
    EXPECT_EQ(sel(t), (std::vector<FXint>{2, 5}));
    fieldtest::bell_counter bell;
    cmd(t, T::ID_SELECT_BRACK);
    EXPECT_EQ(bell.rings(), 1);
    t->killSelection();
    t->setCursorPos(4);
    cmd(t, T::ID_SELECT_PAREN);
    EXPECT_EQ(sel(t), (std::vector<FXint>{0, 7}));
    t->setCursorPos(4);
    cmd(t, T::ID_RIGHT_PAREN);
    // The caret stops in front of the closing parenthesis at 6, while the selection above reached
    // behind it, to 7.
    EXPECT_EQ(t->getCursorPos(), 6);
    // A second counter, so that the ring from the bracket command is not counted among these
    // three.
    fieldtest::bell_counter bell4;
    cmd(t, T::ID_SELECT_BLOCK4);
    cmd(t, T::ID_LEFT_BLOCK4);
    cmd(t, T::ID_RIGHT_BLOCK4);
    EXPECT_EQ(bell4.rings(), 3);
}

TEST_F(TextSearch, WordsAndClicks) {
    Reports r;
    FXText* t = editor(0, 200, 100, "one two three", &r);
    EXPECT_EQ(t->leftWord(13), 7);  // the end of "two"
    t->setText(w("abc def"));
    // The two directions differ: leftWord stops at the end of the word before, here 3, while
    // rightWord goes on to the start of the next word, 4, or to the end of the text.
    EXPECT_EQ(t->leftWord(7), 3);
    EXPECT_EQ(t->leftWord(3), 0);
    EXPECT_EQ(t->rightWord(0), 4);
    EXPECT_EQ(t->rightWord(4), 7);
    t->setText(w("one two three\nnext"));
    // Sends a press and a release at one point. The click count is set by hand, so the tests do
    // not depend on timing.
    auto click = [&](FXint x, FXint clicks, FXuint state = 0) {
        FXEvent ev;
        ev.win_x = ev.click_x = x;
        ev.win_y = ev.click_y = 5;
        ev.click_count = clicks;
        ev.state = state;
        t->handle(&h.app(), FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
        t->handle(&h.app(), FXSEL(SEL_LEFTBUTTONRELEASE, 0), &ev);
    };
    // Text starts 3 from the left edge, so left + 5 * g + 2 is a point just inside the character
    // at 5, the "w" of "two".
    const FXint g = texttest::glyph, left = 3;
    click(left + 5 * g + 2, 1);
    click(left + 5 * g + 2, 2);
    EXPECT_EQ(sel(t), (std::vector<FXint>{4, 7}));  // "two"
    click(left + 3 * g + 2, 1);
    EXPECT_FALSE(r.deselected.empty());
    EXPECT_EQ(r.deselected.back(), (std::vector<FXint>{4, 3}));
    click(left + 3 * g + 2, 2);
    EXPECT_EQ(sel(t), (std::vector<FXint>{3, 4}));  // the space
    click(left + 3 * g + 2, 3);
    EXPECT_EQ(sel(t), (std::vector<FXint>{0, 14}));  // the row and its line feed
    click(left + 1 * g + 2, 1);
    // With shift the click extends from the position of the plain click before it, 1, to 6.
    click(left + 6 * g + 2, 1, SHIFTMASK);
    EXPECT_EQ(sel(t), (std::vector<FXint>{1, 6}));
    // With no selection allowed a double click selects nothing.
    t->killSelection();
    t->setTextStyle(t->getTextStyle());
    FXText* n = editor(TEXT_NOSELECT, 200, 100, "one two");
    FXEvent ev;
    ev.win_x = ev.click_x = left + 5 * g;
    ev.win_y = ev.click_y = 5;
    // In the editor above a double click on this word selected 4 to 7, so position 5 tells whether
    // anything was selected.
    ev.click_count = 2;
    n->handle(&h.app(), FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
    EXPECT_FALSE(n->isPosSelected(5));
}

TEST_F(TextSearch, DraggingSelectsPastTheDragDeltaAndBackToTheAnchorReleases) {
    Reports r;
    FXText* t = editor(0, 200, 100, "one two three", &r);
    const FXint g = texttest::glyph, left = 3;
    FXEvent ev;
    ev.win_x = ev.click_x = left + 1 * g;
    ev.win_y = ev.click_y = 5;
    ev.click_count = 1;
    t->handle(&h.app(), FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
    // click_x keeps the point of the press while win_x moves, and the distance between them
    // decides whether this is a drag: 5 is still too little, the four characters further down are
    // enough.
    ev.win_x = left + 1 * g + 5;  // within the drag delta
    t->handle(&h.app(), FXSEL(SEL_MOTION, 0), &ev);
    EXPECT_FALSE(t->isPosSelected(1));
    ev.win_x = left + 5 * g;
    t->handle(&h.app(), FXSEL(SEL_MOTION, 0), &ev);
    EXPECT_EQ(sel(t), (std::vector<FXint>{1, 5}));
    EXPECT_EQ(t->getCursorPos(), 5);
    t->handle(&h.app(), FXSEL(SEL_LEFTBUTTONRELEASE, 0), &ev);
    // Extending back to the anchor itself releases the selection.
    t->extendSelection(1, 0, TRUE);
    EXPECT_FALSE(t->isPosSelected(1));
    // An ASSERT, because back() must not be called on an empty vector.
    ASSERT_FALSE(r.deselected.empty());
    EXPECT_EQ(r.deselected.back(), (std::vector<FXint>{1, 4}));
}

}  // namespace

}  // namespace text_search_test
