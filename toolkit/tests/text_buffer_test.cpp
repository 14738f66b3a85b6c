// The editor's text: a new editor, the gap buffer's moves and growth, how a
// replacement moves the selection, anchor and caret, what the target is
// told, line scanning, bracket matching and re-indentation.
#include "toolkit/tests/text_fixture.h"

#include <gtest/gtest.h>

namespace text_buffer_test {

using texttest::EditorTest;
using texttest::narrow;
using texttest::Recorder;
using texttest::w;

namespace {

using TextBuffer = EditorTest;

TEST_F(TextBuffer, ANewEditorIsEmptyWithOneRowAndTheCaretAtTheStart) {
    FXText* t = editor(0);
    FXTextProbe p{t};
    EXPECT_EQ(t->getLength(), 0);
    EXPECT_EQ(p.nrows(), 1);
    EXPECT_EQ(t->getCursorPos(), 0);
    // Equal ends mean that nothing is selected, wherever the two happen to lie.
    EXPECT_EQ(t->getSelStartPos(), t->getSelEndPos());
    EXPECT_EQ(p.prefcol(), -1);
    // Comparing with the mask itself demands all three bits; a test for non-zero would pass with
    // one of them.
    EXPECT_EQ(p.flags() & 0x0020000Au, 0x0020000Au) << "enabled, drop target, keeps Return";
    EXPECT_EQ(p.gap(), 80);

    // Passive only goes with read-only.
    FXText passive(&shell, nullptr, 0, TEXT_PASSIVE);
    EXPECT_EQ(passive.getOptions() & TEXT_PASSIVE, 0u);
    FXText readOnly(&shell, nullptr, 0, TEXT_PASSIVE | TEXT_READONLY);
    EXPECT_NE(readOnly.getOptions() & TEXT_PASSIVE, 0u);
}

TEST_F(TextBuffer, TheGapGrowsOnceForALargeInsertAndTypingMovesItOnce) {
    FXText* t = editor(0);
    FXTextProbe p{t};
    // 100 units do not fit the 80 of a new buffer: one growth to 180, and
    // 80 left once they are in.
    p.sizegap(100);
    EXPECT_EQ(p.gap(), 180);
    EXPECT_EQ(p.growths(), 1u);
    t->insertText(0, FXWString(100, UChar32(u'a'), 100));
    EXPECT_EQ(p.gap(), 80);
    // The insert uses the room made beforehand: 180 - 100 = 80, with no second growth.
    EXPECT_EQ(p.growths(), 1u);
    EXPECT_EQ(t->getLength(), 100);

    // setText leaves 80 units after the text.
    t->setText(FXWString(200, UChar32(u'b'), 200));
    EXPECT_EQ(p.gapstart(), 200);
    EXPECT_EQ(p.gap(), 80);

    // Typing 1000 units one by one in the middle.
    const FXuint movedBefore = p.unitsMoved(), growthsBefore = p.growths();
    for (FXint i = 0; i < 1000; ++i) t->insertText(100 + i, w("x"));
    // The gap stands at 200 after setText, so the first key at 100 moves the 100 units between.
    // Each later key lands where the gap already starts. The room made by growing is not counted
    // as moves here.
    EXPECT_EQ(p.unitsMoved() - movedBefore, 100u) << "only the first key moves the gap";
    const FXuint growths = p.growths() - growthsBefore;
    // The first 80 keys use the gap setText left. If a growth leaves 80 units after the insert, as
    // above, key 81 gets a gap of 81 and the next growth comes 81 keys later: at 81, 162 and so on
    // to 972, which makes 12.
    EXPECT_GE(growths, 12u);
    EXPECT_LE(growths, 13u) << "about one growth per 80 keys";
    const FXWString text = t->getText();
    EXPECT_EQ(text, FXWString(100, UChar32(u'b'), 100) + FXWString(1000, UChar32(u'x'), 1000) +
                        FXWString(100, UChar32(u'b'), 100));
}

TEST_F(TextBuffer, AReplacementMovesSelectionAnchorAndCaretByTheRule) {
    struct fix_case {
        const char* what;
        FXint pos, del, ins;
        FXint selstart, selend, anchor;  // after
    };
    // Each case starts from selection [10, 20) and anchor 14. Positions before the change stay,
    // those after it move by ins - del, and one inside the deleted range goes to pos + ins.
    // Replacing [12, 17) by 2 units moves the end to 20 - 5 + 2 = 17 and the anchor to 12 + 2 =
    // 14, equal to its old value by chance; the deletion before it, where 14 becomes 12, shows the
    // rule more plainly.
    const fix_case cases[] = {
        {"insert 5 inside the selection", 15, 0, 5, 10, 25, 14},
        {"delete 5 across the selection", 12, 5, 0, 10, 15, 12},
        {"replace [12, 17) by 2", 12, 5, 2, 10, 17, 14},
        {"insert before everything", 0, 0, 3, 13, 23, 17},
        {"delete after everything", 25, 3, 0, 10, 20, 14},
    };
    FXText* t = editor(0);
    FXTextProbe p{t};
    for (const fix_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Setting the text anew undoes the previous case, and 30 units keep even the deletion of
        // [25, 28) in range.
        t->setText(FXWString(30, UChar32(u'a'), 30));
        p.setSelection(10, 20);
        p.setAnchor(14);
        t->replaceText(c.pos, c.del, FXWString(c.ins, UChar32(u'z'), c.ins));
        EXPECT_EQ(t->getSelStartPos(), c.selstart);
        EXPECT_EQ(t->getSelEndPos(), c.selend);
        EXPECT_EQ(t->getAnchorPos(), c.anchor);
    }

    // A caret after the changed lines moves by the change, its row by the
    // change in rows.
    t->setText(w("ab\ncd\nef"));
    p.setCursor(7);
    // The rows must be up to date before cursorrow is read. Position 7 lies between e and f, on
    // the third line, which is row 2.
    t->recalc();
    t->layout();
    ASSERT_EQ(p.cursorrow(), 2);
    t->insertText(1, w("x\ny"));
    // Three units, one of them a line feed, went in before the caret: 7 + 3 = 10, and row 2
    // becomes 3.
    EXPECT_EQ(t->getCursorPos(), 10);
    EXPECT_EQ(p.cursorrow(), 3);
    EXPECT_EQ(p.prefcol(), -1);
    // A caret inside the change goes to its end and gets its column anew.
    p.setCursor(1);
    // The text is now "ax\nyb\ncd\nef", and the caret at 1 lies inside the replaced "ax\n". It
    // goes to 0 + 4 = 4. With the line feed gone, the first two lines join and the caret stays on
    // row 0.
    t->replaceText(0, 3, w("pqrs"));
    EXPECT_EQ(t->getCursorPos(), 4);
    EXPECT_EQ(p.cursorcol(), 4);
    EXPECT_EQ(p.cursorrow(), 0);
}

TEST_F(TextBuffer, ChangesAreReportedAsReplacementsWhenAsked) {
    Recorder target;
    FXText* t = editor(0, 200, 100, "", &target);
    t->setText(w("hello"));
    EXPECT_TRUE(target.got.empty()) << "setText tells nothing";
    EXPECT_FALSE(t->isModified());

    target.got.clear();
    t->replaceText(1, 2, w("XYZ"), TRUE);
    ASSERT_EQ(target.got.size(), 2u);
    EXPECT_EQ(target.got[0].type, SEL_REPLACED);
    // The data are the position, the units deleted and the units inserted. SEL_REPLACED comes
    // before SEL_CHANGED, which carries the caret position.
    EXPECT_EQ(target.got[0].data, (std::vector<FXint>{1, 2, 3}));
    EXPECT_EQ(target.got[1].type, SEL_CHANGED);
    EXPECT_EQ(target.got[1].data, (std::vector<FXint>{t->getCursorPos()}));

    target.got.clear();
    const FXint old = t->getLength();
    t->removeText(0, old, TRUE);
    ASSERT_EQ(target.got.size(), 2u);
    // The text was 5 - 2 + 3 = 6 units long after the replacement above, so old is 6 here.
    EXPECT_EQ(target.got[0].data, (std::vector<FXint>{0, old, 0}));
    EXPECT_EQ(target.got[1].data, (std::vector<FXint>{0}));
    EXPECT_EQ(t->getLength(), 0);
    // An empty text still has one row, the same as a new editor.
    EXPECT_EQ(FXTextProbe{t}.nrows(), 1);

    target.got.clear();
    t->insertText(0, w("abc"), FALSE);
    t->appendText(w("d"));
    EXPECT_TRUE(target.got.empty());
    EXPECT_EQ(narrow(t->getText()), "abcd");
    // The modified flag is still clear after all these calls, including the two that notified the
    // target.
    EXPECT_FALSE(t->isModified());
}

TEST_F(TextBuffer, AReplacementBeyondTheTextIsFatal) {
    // In this style the death test runs the test program again for the child instead of going on
    // from a bare fork, which matters when other threads may exist.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    FXText* t = editor(0, 200, 100, "abc");
    // The range would end at 1 + 3 = 4, one past the three units of text.
    EXPECT_DEATH(t->replaceText(1, 3, w("x")), "FXText::replaceText: bad argument range\\.");
    // removeText works through replaceText, so the message names the latter for a negative start
    // too.
    EXPECT_DEATH(t->removeText(-1, 1), "FXText::replaceText: bad argument range\\.");
}

TEST_F(TextBuffer, LinesAreScannedByTheirLineFeeds) {
    FXText* t = editor(0, 200, 100, "ab\ncd\n");
    FXTextProbe p{t};
    struct scan_case {
        FXint pos;
        FXint lineStart, lineEnd, nextLine, prevLine, changeBeg, changeEnd;
    };
    // The line feeds are at 2 and 5. lineEnd is the position of the line feed itself and nextLine
    // the one after it; prevLine on the first line stays at 0. Position 6 is the empty last line,
    // where start, end and next line are all 6, while changeEnd gives 7, one past the length.
    const scan_case cases[] = {
        {0, 0, 2, 3, 0, 0, 3}, {1, 0, 2, 3, 0, 0, 3}, {2, 0, 2, 3, 0, 0, 3}, {3, 3, 5, 6, 0, 3, 6},
        {4, 3, 5, 6, 0, 3, 6}, {5, 3, 5, 6, 0, 3, 6}, {6, 6, 6, 6, 3, 6, 7},
    };
    for (const scan_case& c : cases) {
        SCOPED_TRACE(c.pos);
        EXPECT_EQ(t->lineStart(c.pos), c.lineStart);
        EXPECT_EQ(t->lineEnd(c.pos), c.lineEnd);
        EXPECT_EQ(t->nextLine(c.pos), c.nextLine);
        EXPECT_EQ(t->prevLine(c.pos), c.prevLine);
        EXPECT_EQ(p.changeBeg(c.pos), c.changeBeg);
        EXPECT_EQ(p.changeEnd(c.pos), c.changeEnd);
    }
    EXPECT_EQ(t->nextLine(0, 2), 6);
    // Asking for more lines than there are stops at the end of the text.
    EXPECT_EQ(t->nextLine(0, 5), 6);
    // A count of 0 gives back the position itself, not the start of its line.
    EXPECT_EQ(t->nextLine(4, 0), 4);
    EXPECT_EQ(t->prevLine(6, 2), 0);
    EXPECT_EQ(t->prevLine(4, 0), 4);
    EXPECT_EQ(t->countLines(0, 6), 2);
    EXPECT_EQ(t->countLines(0, 7), 3) << "reaching the end counts one more";
    // The range [3, 5) holds "cd" but not the line feed at 5, so nothing is counted.
    EXPECT_EQ(t->countLines(3, 5), 0);

    t->setText(w("(a(b)c)"));
    // The inner pair at 2 and 4 is skipped by nesting, so the outer bracket matches at 6 and not
    // at 4.
    EXPECT_EQ(p.findMatching(0, u'('), 6);
    EXPECT_EQ(p.findMatching(6, u')'), 0);
    EXPECT_EQ(p.findMatching(2, u'('), 4);
    // A character that is no bracket has no match and gives -1, the same answer as an unmatched
    // bracket.
    EXPECT_EQ(p.findMatching(1, u'a'), -1);
    t->setText(w("((x"));
    EXPECT_EQ(p.findMatching(0, u'('), -1) << "an unmatched bracket";
}

TEST_F(TextBuffer, ShiftingReindentsEachLine) {
    struct shift_case {
        const char* what;
        const char* text;
        FXint amount;
        bool noTabs;
        const char* expect;
    };
    // The indent is measured in columns with tabs of 8, shifted, held at 0 or above, and written
    // anew. A tab less one is 7 columns, too few for a tab, so spaces result; 3 + 8 = 11 becomes a
    // tab and three spaces. A line of blanks loses them instead of being shifted. With
    // TEXT_NO_TABS even an amount of 0 rewrites the tab as 8 spaces.
    const shift_case cases[] = {
        {"a tab less one column", "\tx", -1, false, "       x"},
        {"two spaces and one", "  x", 1, false, "   x"},
        {"eleven columns", "   x", 8, false, "\t   x"},
        {"a tab as spaces", "\tx", 0, true, "        x"},
        {"never below zero", " x\n", -4, false, "x\n"},
        {"a blank line keeps its line feed", "  \t\nx", 2, false, "\n  x"},
        {"blanks at the end of the range go", "x\n   ", 1, false, " x\n"},
        {"every line of the range", "a\n b\n", 2, false, "  a\n   b\n"},
    };
    FXText* t = editor(0);
    for (const shift_case& c : cases) {
        SCOPED_TRACE(c.what);
        t->setTextStyle(c.noTabs ? FXuint(TEXT_NO_TABS) : 0u);
        t->setText(w(c.text));
        const FXint n = t->shiftText(0, t->getLength(), c.amount);
        EXPECT_EQ(narrow(t->getText()), c.expect);
        // shiftText returns the length of the rebuilt range, which is the whole text here.
        EXPECT_EQ(n, FXint(std::string(c.expect).size()));
    }
    t->setTextStyle(0);
    t->setText(w("  x"));
    EXPECT_EQ(t->shiftText(2, 2, 4), 0);
    // A range whose end lies before its start counts as empty as well.
    EXPECT_EQ(t->shiftText(3, 1, 4), 0);
    EXPECT_EQ(narrow(t->getText()), "  x") << "an empty range changes nothing";
    // Only the range is rebuilt; the clamp keeps it inside the text.
    t->setText(w("a\nb"));
    // The end 99 is cut to the length 3, and the line "a" before the start at 2 keeps its indent.
    t->shiftText(2, 99, 1);
    EXPECT_EQ(narrow(t->getText()), "a\n b");
}

}  // namespace

}  // namespace text_buffer_test
