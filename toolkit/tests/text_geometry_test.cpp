// The editor's geometry: points to positions, scrolling a position into
// view, the row table while scrolling, the wrap width of a layout, the
// setters and default sizes, the stream form, drag types and the focus of a
// passive editor.
#include "toolkit/FXApp.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXScrollbar.h"
#include "toolkit/FXVisual.h"
#include "toolkit/fox/FXMemoryStream.h"
#include "toolkit/tests/text_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using texttest::EditorTest;
using texttest::fh;
using texttest::glyph;
using texttest::w;

namespace {

using TextGeometry = EditorTest;

// Thirty lines "line N and more", the first one 40 units wide.
std::string thirtyLines() {
    std::string text = std::string(40, 'x') + "\n";
    for (int i = 1; i < 30; ++i) text += "line" + std::to_string(i) + " and more\n";
    return text;
}

TEST_F(TextGeometry, PointsMapToTheNearestPosition) {
    FXText* t = editor(0, 200, 100, "ab cd\nefg\n");
    struct point_case {
        const char* what;
        FXint x, y, pos;
    };
    const point_case cases[] = {
        {"left of the text area", 1, 2 + fh + 5, 6},    {"right of a row's end", 150, 7, 5},
        {"far below the last row", 10, 500, 10},        {"above the first row", 50, -30, 0},
        {"4 pixels into a glyph", 3 + glyph + 4, 7, 1}, {"5 pixels into a glyph", 3 + glyph + 5, 7, 2},
        {"the empty last row", 40, 2 + 2 * fh + 1, 10},
    };
    for (const point_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(t->getPosAt(c.x, c.y), c.pos);
    }

    // A wrapped row ends before its trailing space.
    FXText* wrapped = editor(FXuint(TEXT_WORDWRAP) | VSCROLLER_NEVER, 54, 100, "aaa bbb ccc");
    EXPECT_EQ(wrapped->getPosAt(50, 7), 3);
    EXPECT_EQ(wrapped->getPosAt(50, 7 + fh), 7);

    // Rows above and below the visible ones of a scrolled editor.
    FXText* s = editor(FXuint(VSCROLLER_ALWAYS) | HSCROLLER_NEVER, 200, 100, thirtyLines().c_str());
    s->setTopLine(s->nextLine(0, 10));
    ASSERT_EQ(FXTextProbe{s}.toprow(), 10);
    EXPECT_EQ(s->getPosAt(3, -8), s->nextLine(0, 9));
    EXPECT_EQ(s->getPosAt(190, 125), s->lineEnd(s->nextLine(0, 22)));
}

TEST_F(TextGeometry, PositionsScrollIntoViewAndRowsToWhereAsked) {
    FXText* t = editor(FXuint(VSCROLLER_ALWAYS) | HSCROLLER_NEVER, 200, 100, thirtyLines().c_str());
    FXTextProbe p{t};
    const FXint line20 = t->nextLine(0, 20);
    EXPECT_EQ(t->getYOfPos(line20 + 3), 2 + 20 * fh);
    EXPECT_EQ(t->getXOfPos(line20 + 3), 3 + 3 * glyph);

    // Below the view: the row becomes the last full row, and the view goes
    // fully left since the position was inside the old horizontal view.
    t->setPosition(-50, 0);
    ASSERT_EQ(p.posX(), -50);
    EXPECT_FALSE(t->isPosVisible(line20 + 10));
    t->makePositionVisible(line20 + 10);
    EXPECT_EQ(p.posX(), 0);
    EXPECT_EQ(p.posY(), 100 - 2 - fh - (2 + 20 * fh));
    EXPECT_EQ(p.toprow(), 11);
    EXPECT_TRUE(t->isPosInView(line20 + 10));
    // Back up to the first row.
    t->makePositionVisible(0);
    EXPECT_EQ(p.posY(), 0);

    const FXint line5 = t->nextLine(0, 5), line15 = t->nextLine(0, 15);
    t->setTopLine(line5);
    EXPECT_EQ(p.posY(), -5 * fh);
    EXPECT_EQ(t->getTopLine(), line5);
    EXPECT_EQ(t->getBottomLine(), t->nextLine(0, 15));
    t->setBottomLine(line20);
    EXPECT_EQ(p.posY(), 100 - fh - 2 - (2 + 20 * fh));
    t->setCenterLine(line15);
    EXPECT_EQ(p.posY(), 50 + fh / 2 - (2 + 15 * fh));
}

TEST_F(TextGeometry, ScrollingShiftsTheRowTable) {
    FXText* t = editor(FXuint(VSCROLLER_ALWAYS) | HSCROLLER_NEVER, 200, 100, thirtyLines().c_str());
    FXTextProbe p{t};
    ASSERT_EQ(p.nvisrows(), 11);
    auto expected = [&](FXint top) {
        std::vector<FXint> rows;
        for (FXint i = 0; i <= p.nvisrows(); ++i) rows.push_back(t->nextLine(0, top + i));
        return rows;
    };
    struct scroll_case {
        const char* what;
        FXint y;       // new scroll position
        FXint top;     // top row after
        FXuint newly;  // table entries computed
    };
    const scroll_case cases[] = {
        {"one row down", -fh, 1, 1},
        {"three rows down", -4 * fh, 4, 3},
        {"more rows than show", -19 * fh, 19, 11},
        {"one row up", -18 * fh, 18, 0},
        {"all the way up", 0, 0, 11},
    };
    for (const scroll_case& c : cases) {
        SCOPED_TRACE(c.what);
        p.entriesComputed() = 0;
        t->setPosition(0, c.y);
        EXPECT_EQ(p.toprow(), c.top);
        EXPECT_EQ(p.visrows(), expected(c.top));
        EXPECT_EQ(p.entriesComputed(), c.newly);
        EXPECT_EQ(p.keeppos(), p.toppos());
    }
}

TEST_F(TextGeometry, LayoutSetsTheWrapWidthAndRewrapsOnlyForANewWidth) {
    FXText* normal = editor(TEXT_WORDWRAP, 200, 100);
    EXPECT_EQ(FXTextProbe{normal}.wrapwidth(), 200 - 6 - normal->verticalScrollbar()->getDefaultWidth());
    FXText* never = editor(FXuint(TEXT_WORDWRAP) | VSCROLLER_NEVER, 200, 100);
    EXPECT_EQ(FXTextProbe{never}.wrapwidth(), 194);
    FXText* fixed = editor(FXuint(TEXT_WORDWRAP) | TEXT_FIXEDWRAP, 200, 100);
    fixed->setWrapColumns(10);
    EXPECT_EQ(FXTextProbe{fixed}.wrapwidth(), 10 * glyph);
    fixed->layout();
    EXPECT_EQ(FXTextProbe{fixed}.wrapwidth(), 10 * glyph);

    FXText* t = editor(FXuint(TEXT_WORDWRAP) | VSCROLLER_NEVER, 54, 100, "aaa bbb ccc");
    FXTextProbe p{t};
    ASSERT_EQ(p.nrows(), 3);
    // Taller only: more row slots, the rows are not counted again (a
    // planted row count survives).
    p.setNRows(99);
    t->position(0, 0, 54, 200);
    t->layout();
    EXPECT_EQ(p.nvisrows(), 21);
    EXPECT_EQ(p.nrows(), 99);
    // Wider: the rows wrap again.
    t->position(0, 0, 62, 200);
    t->layout();
    EXPECT_EQ(p.wrapwidth(), 56);
    EXPECT_EQ(p.nrows(), 2);
}

TEST_F(TextGeometry, SettersClampAndDefaultSizesFollowRowsAndColumns) {
    FXText* t = editor(0, 200, 100, "a\nb\nc");
    FXTextProbe p{t};
    t->setTabColumns(0);
    EXPECT_EQ(t->getTabColumns(), 1);
    EXPECT_EQ(p.tabwidth(), glyph);
    t->setWrapColumns(0);
    EXPECT_EQ(t->getWrapColumns(), 1);
    t->setVisibleRows(-3);
    EXPECT_EQ(t->getVisibleRows(), 0);
    t->setVisibleColumns(-1);
    EXPECT_EQ(t->getVisibleColumns(), 0);
    t->setMarginLeft(7);
    EXPECT_EQ(t->getMarginLeft(), 7);
    t->setMarginLeft(3);

    // Three lines, the last without a line feed: two rows' height.
    EXPECT_EQ(t->getDefaultHeight(1), 4 + 2 * fh);
    EXPECT_EQ(t->getDefaultHeight(0), 4 + 2 * fh);
    t->setVisibleRows(4);
    EXPECT_EQ(t->getDefaultHeight(1), 4 + 4 * fh);
    t->setVisibleColumns(10);
    EXPECT_EQ(t->getDefaultWidth(), 6 + 10 * glyph);

    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH(t->setFont(nullptr), "FXText::setFont: NULL font specified\\.");
}

// The editor written to a stream and read back, in the given byte order.
FXText* roundTrip(FXApp& app, FXText* t, FXbool swapped) {
    return dynamic_cast<FXText*>(tktest::stream_round_trip(app, t, swapped));
}

TEST_F(TextGeometry, SavingAndLoadingKeepsTheEditor) {
    FXText* t = editor(0, 200, 100, "first\nsecond\nthird");
    FXTextProbe p{t};
    t->insertText(3, w("XY"));  // the gap now lies inside the text
    t->setTabColumns(4);
    t->setWrapColumns(30);
    t->setMarginTop(5);
    t->setMarginRight(6);
    p.setColors(FXRGB(1, 2, 3), FXRGB(4, 5, 6), FXRGB(7, 8, 9), FXRGB(10, 11, 12));
    p.setHelp(w("help text"));
    p.setTip(w("tip text"));
    p.setMatchTime(250000);
    for (FXbool swapped : {FALSE, TRUE}) {
        SCOPED_TRACE(swapped ? "swapped" : "native");
        FXText* g = roundTrip(h.app(), t, swapped);
        ASSERT_NE(g, nullptr);
        FXTextProbe q{g};
        EXPECT_EQ(g->getText(), t->getText());
        EXPECT_EQ(q.gapstart(), g->getLength());
        EXPECT_EQ(q.gap(), 80);
        EXPECT_EQ(q.visrows(), p.visrows());
        EXPECT_EQ(g->getTabColumns(), 4);
        EXPECT_EQ(g->getWrapColumns(), 30);
        EXPECT_EQ(g->getMarginTop(), 5);
        EXPECT_EQ(g->getMarginBottom(), 2);
        EXPECT_EQ(g->getMarginLeft(), 3);
        EXPECT_EQ(g->getMarginRight(), 6);
        EXPECT_EQ(q.colors(), p.colors());
        EXPECT_EQ(q.matchtime(), 250000u);
        EXPECT_EQ(q.help(), w("help text"));
        EXPECT_EQ(q.tip(), w("tip text"));
        // What the load made goes: the windows, children first, then the
        // cursors, visuals and font they refer to.
        FXWindow* parent = g->getParent();
        FXWindow* root = parent->getParent();
        std::set<FXObject*> shared = {g->getFont()};
        for (FXWindow* win : {static_cast<FXWindow*>(g), parent, root}) {
            shared.insert(win->getDefaultCursor());
            shared.insert(win->getDragCursor());
            shared.insert(win->getVisual());
        }
        shared.erase(nullptr);
        delete g;
        delete parent;
        delete root;
        for (FXObject* o : shared) delete o;
    }
}

TEST_F(TextGeometry, AStreamWithAnImpossibleTextLengthLoadsAnEmptyEditor) {
    for (FXint badLength : {-1, 0x7FFFFFFF}) {
        SCOPED_TRACE(badLength);
        // The window part without references, then the text's length.
        FXMemoryStream out(&h.app());
        out.open(nullptr, FXStreamSave);
        out.saveObject(&h.app());
        out.saveObject(nullptr);
        out << FXint(10) << FXint(10);
        for (int i = 0; i < 11; ++i) out.saveObject(nullptr);
        out << FXuint(0) << FXint(0) << FXint(0) << FXColor(0) << FXuint(0) << FXuint(0);
        out << badLength;
        FXuchar* data = nullptr;
        FXuint size = 0;
        out.takeBuffer(data, size);
        out.close();
        FXMemoryStream in(&h.app());
        in.open(data, size, FXStreamLoad);
        FXText* t = static_cast<FXText*>(FXText::manufacture());
        t->load(in);
        EXPECT_EQ(in.status(), FXStreamFormat);
        in.close();
        std::free(data);
        EXPECT_EQ(t->getLength(), 0);
        EXPECT_EQ(t->getText(), FXWString());
        EXPECT_EQ(t->getFont(), h.app().getNormalFont());
        delete t;
    }
}

TEST_F(TextGeometry, DragTypesAreRegisteredByTheFirstCreateAndForgottenByDetach) {
    FXText* a = editor(0);
    ASSERT_NE(FXTextProbe::deleteType(), 0u);
    ASSERT_NE(FXTextProbe::textType(), 0u);
    EXPECT_EQ(h.app().getDragTypeName(FXTextProbe::deleteType()), FXWString(u"DELETE"));
    EXPECT_EQ(h.app().getDragTypeName(FXTextProbe::textType()), FXWString(u"text/plain"));
    const FXuint del = FXTextProbe::deleteType(), txt = FXTextProbe::textType();

    // A second editor does not register them again.
    FXTextProbe::deleteType() = 1000;
    FXTextProbe::textType() = 1001;
    editor(0);
    EXPECT_EQ(FXTextProbe::deleteType(), 1000u);
    EXPECT_EQ(FXTextProbe::textType(), 1001u);

    // Detached after its windows and its font's resource went, so that
    // nothing of them stays behind; the next create makes the font again.
    a->destroy();
    a->getFont()->destroy();
    a->detach();
    EXPECT_EQ(FXTextProbe::deleteType(), 0u);
    EXPECT_EQ(FXTextProbe::textType(), 0u);
    editor(0);
    EXPECT_EQ(FXTextProbe::deleteType(), del);
    EXPECT_EQ(FXTextProbe::textType(), txt);
}

TEST_F(TextGeometry, APassiveEditorTakesTheFocusOnlyWithAScrollBar) {
    FXText* t = editor(FXuint(TEXT_READONLY) | TEXT_PASSIVE, 200, 100, "short");
    EXPECT_FALSE(t->canFocus());
    t->setText(w(thirtyLines().c_str()));
    h.run_until_idle();
    ASSERT_TRUE(t->verticalScrollbar()->shown());
    EXPECT_TRUE(t->canFocus());
    FXText* plain = editor(0, 200, 100, "short");
    EXPECT_TRUE(plain->canFocus());
}

}  // namespace
