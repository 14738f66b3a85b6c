// The editor's rows: where word wrapping cuts, what happens without a line
// break iterator, row starts and ends, the navigation functions against
// each other, character widths, and what a change repaints.
#include "toolkit/FXApp.h"
#include "toolkit/FXScrollbar.h"
#include "toolkit/tests/text_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using texttest::EditorTest;
using texttest::fh;
using texttest::w;

namespace {

using TextRows = EditorTest;

// The rows wrap cuts the whole text into.
std::vector<std::string> rowsOf(FXText* t) {
    FXTextProbe p{t};
    std::vector<std::string> out;
    const std::string text = texttest::narrow(t->getText());
    // wrap gives the start of the row after the one at s, so the loop ends only because each call
    // moves forward; an empty text gives no rows at all. The positions also index the narrowed
    // text, which works while each unit becomes one character there, as with the plain texts used
    // here.
    for (FXint s = 0; s < t->getLength();) {
        const FXint e = p.wrap(s);
        out.push_back(text.substr(size_t(s), size_t(e - s)));
        s = e;
    }
    return out;
}

TEST_F(TextRows, WrappingCutsAtLineBreakOpportunitiesToTheWrapWidth) {
    struct wrap_case {
        const char* what;
        const char* text;
        FXint width;
        std::vector<std::string> rows;
    };
    // Characters are 8 wide here, so 48 holds six and 56 holds seven. At 56 "aaa bbb" fills the
    // row exactly and the space after it hangs over uncounted; at 48 the same seven characters are
    // one too many, so the row is cut after "aaa ".
    const std::vector<wrap_case> cases = {
        {"three words at 48", "aaa bbb ccc", 48, {"aaa ", "bbb ", "ccc"}},
        {"one trailing space does not count", "aaa bbb ccc", 56, {"aaa bbb ", "ccc"}},
        {"a long word stays whole", "abcdefghij", 48, {"abcdefghij"}},
        {"a line feed ends the row", "ab\ncd", 800, {"ab\n", "cd"}},
        {"a line too wide breaks before its last piece", "aaa bbbbbb\nc", 48, {"aaa ", "bbbbbb\n", "c"}},
    };
    FXText* t = editor(TEXT_WORDWRAP);
    FXTextProbe p{t};
    for (const wrap_case& c : cases) {
        SCOPED_TRACE(c.what);
        t->setText(w(c.text));
        // The width goes in through the probe, so each case gets its own without resizing the one
        // editor they share.
        p.setWrapWidth(c.width);
        EXPECT_EQ(rowsOf(t), c.rows);
    }
}

TEST_F(TextRows, WithoutALineBreakIteratorEveryUnitIsARow) {
    // The hook turns the status of service 1 into a failure, and it has to be in place while the
    // editor below is being set up.
    fxIcuStatusHook = [](FXint service, UErrorCode& status) {
        if (service == 1) status = U_MISSING_RESOURCE_ERROR;
    };
    FXText* t = editor(TEXT_WORDWRAP, 200, 100, "ab c");
    // Taken out before the first check: a failing ASSERT leaves the test at once, and a hook still
    // set would reach later tests. The null iterator on the next line shows that the failure
    // outlasts the hook.
    fxIcuStatusHook = nullptr;
    ASSERT_EQ(h.app().getLineBreakIterator(), nullptr);
    // Four units of 8 would fit easily in an editor 200 wide, so these cuts come from the lack of
    // an iterator and not from the width.
    EXPECT_EQ(rowsOf(t), (std::vector<std::string>{"a", "b", " ", "c"}));
    EXPECT_EQ(FXTextProbe{t}.nrows(), 4);
}

TEST_F(TextRows, RowsStartAndEndWhereTheTextSays) {
    for (FXuint style : {0u, FXuint(TEXT_WORDWRAP)}) {
        SCOPED_TRACE(style);
        FXText* t = editor(style);
        FXTextProbe p{t};
        struct count_case {
            const char* text;
            FXint rows;
        };
        // A text has one row more than it has line feeds: "" is one empty row, and "abc\n" ends
        // with an empty second one. No line here needs wrapping, so both styles share the counts.
        for (const count_case& c : {count_case{"", 1}, {"abc", 1}, {"abc\n", 2}, {"a\n\nb", 3}}) {
            SCOPED_TRACE(c.text);
            t->setText(w(c.text));
            t->layout();
            EXPECT_EQ(p.nrows(), c.rows);
            EXPECT_EQ(p.textHeight(), c.rows * fh);
        }
        t->setText(w("abc\n"));
        EXPECT_EQ(t->rowEnd(0), 3) << "before the line feed";
        // Position 4 is the end of the text behind the line feed, an empty row that both starts
        // and ends there.
        EXPECT_EQ(t->rowEnd(4), 4);
        EXPECT_EQ(t->rowStart(2), 0);
        EXPECT_EQ(t->rowStart(4), 4);
        delete t;
    }

    // A wrapped row ends before its trailing space.
    FXText* t = editor(FXuint(TEXT_WORDWRAP) | VSCROLLER_NEVER, 54, 100, "aaa bbb ccc");
    // Without a vertical scroll bar an editor 54 wide keeps 48 for text, so the rows start at 0, 4
    // and 8. All the pairs below depend on that, hence the ASSERT.
    ASSERT_EQ(FXTextProbe{t}.wrapwidth(), 48);
    // Each pair is a position and the end of its row. The space at 3 is itself the end of the
    // first row, and 11 ends the last row, which has no trailing space.
    const std::vector<std::pair<FXint, FXint>> ends = {{0, 3}, {3, 3}, {4, 7}, {7, 7}, {9, 11}, {11, 11}};
    for (auto [pos, end] : ends) EXPECT_EQ(t->rowEnd(pos), end) << pos;
    EXPECT_EQ(t->rowStart(6), 4);
    EXPECT_EQ(t->rowStart(11), 8);
}

TEST_F(TextRows, NavigationAndCountingAgreeOverAWrappedParagraph) {
    FXText* t = editor(FXuint(TEXT_WORDWRAP) | VSCROLLER_NEVER, 54, 100, "aaa bbb ccc ddd\neee fff");
    FXTextProbe p{t};
    const std::vector<FXint> starts = {0, 4, 8, 12, 16, 20};
    EXPECT_EQ(p.nrows(), 6);
    for (size_t i = 0; i < starts.size(); ++i) {
        for (size_t j = i; j < starts.size(); ++j) {
            SCOPED_TRACE(testing::Message() << "rows " << i << " to " << j);
            const FXint n = FXint(j - i);
            EXPECT_EQ(t->nextRow(starts[i], n), n ? starts[j] : starts[i]);
            // A count of 0 returns the position as given, even inside a row, while a larger count
            // lands on a row start: from 5, one row on is 8 and not 9.
            EXPECT_EQ(t->nextRow(starts[i] + 1, n), n ? starts[j] : starts[i] + 1) << "from inside a row";
            EXPECT_EQ(t->prevRow(starts[j], n), n ? starts[i] : starts[j]);
            if (n) {
                EXPECT_EQ(t->prevRow(starts[j] + 1, n), starts[i]) << "from inside a row";
            }
            EXPECT_EQ(p.countRows(starts[i], starts[j]), n);
        }
    }
    // Counts too large stop at the ends of the text, here 23 and 0.
    EXPECT_EQ(t->nextRow(0, 99), t->getLength());
    EXPECT_EQ(t->prevRow(22, 99), 0);
    // Position 13 lies in "ddd", and a shorter word there might fit behind "ccc", so wrapping has
    // to start again from 8. Position 17 lies in the first row after a line feed, where nothing
    // can move up.
    EXPECT_EQ(p.changeBeg(13), 8) << "a change may pull a word up into the row before";
    EXPECT_EQ(p.changeBeg(17), 16) << "but not across a line feed";
}

TEST_F(TextRows, ControlCharactersTakeRoomOnlyWhenShown) {
    FXText* t = editor(0, 200, 100, "\tx\n\a");
    FXTextProbe p{t};
    EXPECT_EQ(p.charWidth(0, 10), 0);
    EXPECT_EQ(p.charWidth(2, 0), 0) << "a line feed";
    EXPECT_EQ(p.lineWidth(0, 2), 8) << "the text after a tab does not move";
    EXPECT_EQ(p.charWidth(3, 0), 0);

    t->setTextStyle(TEXT_SHOWCONTROL);
    p.setTabWidth(48);
    // The second argument is the width already used on the line. From 10 the tab reaches the stop
    // at 48 and is 38 wide; from 48, already on a stop, it takes a full 48.
    EXPECT_EQ(p.charWidth(0, 10), 38);
    EXPECT_EQ(p.charWidth(0, 48), 48);
    EXPECT_EQ(p.charWidth(3, 0), 16) << "U+0007 measures as ^G";
    EXPECT_EQ(p.lineWidth(0, 2), 56);
}

TEST_F(TextRows, AChangeRepaintsOnlyWhatMoved) {
    FXText* t = editor(0, 200, 100, "abc\ndef\nghi");
    // An empty rectangle is the baseline: anything still pending from the first paint would mix
    // with the changes measured below.
    ASSERT_EQ(damage(t).x2, 0) << "all painted before the change";

    // One unit in one row: that row from the change's start (its line
    // start) to the right edge.
    t->insertText(5, w("x"));
    GrRect d = damage(t);
    EXPECT_EQ(d.x1, 3);
    EXPECT_EQ(d.x2, 200);
    EXPECT_EQ(d.y1, 2 + fh);
    EXPECT_EQ(d.y2, 2 + 2 * fh);
    // Paints what is pending, so that the next rectangle holds the next change alone.
    h.run_until_idle();

    // A new line: from that row to the bottom.
    t->insertText(1, w("\n"));
    d = damage(t);
    EXPECT_EQ(d.x1, 0);
    EXPECT_EQ(d.x2, 200);
    EXPECT_EQ(d.y1, 2);
    EXPECT_EQ(d.y2, 100);
    h.run_until_idle();
}

TEST_F(TextRows, AChangeAboveTheVisibleRowsKeepsTheVisibleTextInPlace) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "line" + std::to_string(i) + "\n";
    FXText* t = editor(VSCROLLER_ALWAYS, 200, 100, text.c_str());
    FXTextProbe p{t};
    t->setTopLine(t->nextLine(0, 10));
    h.run_until_idle();
    ASSERT_EQ(p.toprow(), 10);
    const std::vector<FXint> before = p.visrows();
    const FXint posY = p.posY();
    // The scroll bar's strip is left out of the measured area, since the bar follows the new
    // position and may repaint.
    const FXint viewW = 200 - t->verticalScrollbar()->getWidth();

    t->insertText(0, w("new\n"));
    EXPECT_EQ(p.toprow(), 11);
    EXPECT_EQ(p.toppos(), before[0] + 4);
    EXPECT_EQ(p.posY(), posY - fh);
    // Thirty lines that each end in a line feed make 31 rows, the last one empty, and the inserted
    // line makes 32.
    EXPECT_EQ(p.nrows(), 32);
    std::vector<FXint> after = p.visrows();
    // The same rows stay in view, with each start 4 further on, the length of "new\n".
    for (FXint& v : after) v -= 4;
    EXPECT_EQ(after, before);
    const GrRect d = damage(t, viewW);
    EXPECT_EQ(d.x2, 0) << "nothing of the text area repainted";
    EXPECT_EQ(t->verticalScrollbar()->getPosition(), -p.posY());
}

// After each change, the row bookkeeping a change keeps up by itself must
// equal what a full recomputation finds for the same text and top row.
TEST_F(TextRows, ChangesKeepTheRowsAFullRecomputationFinds) {
    struct edit {
        const char* what;
        FXint from;  // offset from the top row's start
        FXint del;
        const char* ins;
    };
    // The edits build on each other: each one meets the text and the top row that the one before
    // it left behind.
    const edit edits[] = {
        {"a word in view", 30, 0, "zz "},
        {"a line feed in view", 40, 0, "\n"},
        {"a line in view goes", 20, 22, ""},
        {"a word above the view", -100, 0, "qqq "},
        {"a line above the view goes", -60, 22, ""},
        {"across the top of the view", -10, 30, "r"},
        {"new lines across the top", -5, 10, "s\nt\nu\n"},
        {"lines across the top go", -30, 50, ""},
        {"below the view", 400, 0, "v\nw\n"},
        {"a long word wraps alone", 50, 0, "abcdefghijklmnop"},
        {"from above the top to the end", -3, 9999, ""},
    };
    std::string text;
    // A line of 20 or 21 characters needs at least 160, and an editor 160 wide also gives room to
    // margins and a scroll bar, so in the wrapped round each of these lines takes more than one
    // row.
    for (int i = 0; i < 40; ++i) text += "word" + std::to_string(i) + " and more words\n";
    for (FXuint style : {0u, FXuint(TEXT_WORDWRAP)}) {
        SCOPED_TRACE(style ? "wrapped" : "lines");
        FXText* t = editor(style | VSCROLLER_ALWAYS, 160, 100, text.c_str());
        FXTextProbe p{t};
        t->setTopLine(t->nextRow(0, 8));
        h.run_until_idle();
        for (const edit& e : edits) {
            SCOPED_TRACE(e.what);
            const FXint pos = t->validPos(p.toppos() + e.from);
            // Cuts a count that runs past the end: the 9999 of the last edit becomes whatever is
            // left after pos.
            const FXint del = std::min(e.del, t->getLength() - pos);
            t->replaceText(pos, del, w(e.ins));
            // Copied before recalc and layout, because the probe reads the live editor and the
            // recomputed values would otherwise be compared with themselves.
            const FXint nrows = p.nrows(), toprow = p.toprow(), toppos = p.toppos(), posY = p.posY();
            const std::vector<FXint> rows = p.visrows();
            t->recalc();
            t->layout();
            EXPECT_EQ(nrows, p.nrows());
            EXPECT_EQ(toprow, p.toprow());
            EXPECT_EQ(toppos, p.toppos());
            EXPECT_EQ(posY, p.posY());
            EXPECT_EQ(rows, p.visrows());
            h.run_until_idle();
        }
        delete t;
    }
}

}  // namespace
