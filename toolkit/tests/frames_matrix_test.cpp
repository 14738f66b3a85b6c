// Rows, columns and grids of children, titled group boxes and menu
// separators: geometry, default sizes and paint.
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXShell.h"
#include "toolkit/fox/FXGroupBox.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXMatrix.h"
#include "toolkit/fox/FXMenuSeparator.h"
#include "toolkit/fox/FXVerticalFrame.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/test_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tktest::headless_app;

namespace {

// A child with a default size of its own; counts unchecks.
struct Box : FXWindow {
    // Reported as the default size, while the window itself starts at zero size. The tests read dw
    // back when a fixed-width child needs its real width set.
    FXint dw, dh;
    FXint unchecks = 0;
    Box(FXComposite* p, FXuint hints, FXint w, FXint h) : FXWindow(p, hints, 0, 0, 0, 0), dw(w), dh(h) {
        enable();
        show();
    }
    FXint getDefaultWidth() override { return dw; }
    FXint getDefaultHeight(FXint) override { return dh; }
    // Answering 1 marks the uncheck as handled, so the group box test can count it here. Other
    // messages take the normal route through FXWindow.
    FXint onDefault(FXObject* sender, FXSelector sel, void* ptr) override {
        if (FXSELTYPE(sel) == SEL_UNCHECK_RADIO) {
            ++unchecks;
            return 1;
        }
        return FXWindow::onDefault(sender, sel, ptr);
    }
};

// Layout hints and default size of one child; fill() turns a list of these into boxes.
struct child_spec {
    FXuint hints;
    FXint w, h;
};

// Creation order is the order in which the frames lay the children out, so index i here matches
// index i in the expected rectangles. The boxes are created as children of p, and the callers do
// not delete them.
std::vector<Box*> fill(FXComposite* p, const std::vector<child_spec>& kids) {
    std::vector<Box*> boxes;
    for (const auto& k : kids) boxes.push_back(new Box(p, k.hints, k.w, k.h));
    return boxes;
}

// Compares position and size by index. placed needs at least one rectangle per box, since boxes
// sets the loop's length; surplus rectangles would go unnoticed.
void expect_placed(const std::vector<Box*>& boxes, const std::vector<FXRectangle>& placed) {
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE("child " + std::to_string(i));
        EXPECT_EQ(boxes[i]->getX(), placed[i].x);
        EXPECT_EQ(boxes[i]->getY(), placed[i].y);
        EXPECT_EQ(boxes[i]->getWidth(), placed[i].w);
        EXPECT_EQ(boxes[i]->getHeight(), placed[i].h);
    }
}

// Frames of 100 x 60, border 1, pads 2, spacing 4: room from 3 to 97
// across (94) and from 3 to 57 down (54).
TEST(LineFrames, HorizontalAndVerticalGeometry) {
    struct frame_case {
        std::string what;
        bool vertical;
        std::vector<child_spec> kids;
        std::vector<FXRectangle> placed;
    };
    // First case: 94 less three gaps of 4 leaves 82, the children want 72, and the spare 10 is
    // split 3, 3, 4, so the last filler takes the remainder and the fixed child ends at 97.
    // Second: right-hand children start at 97 - 10 = 87 and 87 - 4 - 20 = 63, while the left ones
    // go on from 3. Third: 54 less 35 of children and 12 of gaps leaves 7, split 3 and 4; a
    // full-width hint wins over centring.
    const std::vector<frame_case> cases = {
        {"three fillers share 10 spare pixels as 3, 3, 4", false,
         {{LAYOUT_FILL_X, 20, 10}, {LAYOUT_FILL_X, 20, 10}, {LAYOUT_FILL_X, 20, 10}, {LAYOUT_FIX_WIDTH, 12, 10}},
         {{3, 3, 23, 10}, {30, 3, 23, 10}, {57, 3, 24, 10}, {85, 3, 12, 10}}},
        {"right-hand children pack from the right; y hints across", false,
         {{LAYOUT_RIGHT, 10, 10}, {LAYOUT_RIGHT | LAYOUT_BOTTOM, 20, 10}, {LAYOUT_CENTER_Y, 5, 10},
          {LAYOUT_FILL_Y, 5, 10}},
         {{87, 3, 10, 10}, {63, 47, 20, 10}, {3, 25, 5, 10}, {12, 3, 5, 54}}},
        {"vertical: fillers share the spare height, bottom ones from the bottom", true,
         {{LAYOUT_FILL_Y, 10, 10}, {LAYOUT_FILL_Y, 10, 10}, {LAYOUT_BOTTOM | LAYOUT_RIGHT, 10, 10},
          {LAYOUT_FILL_X | LAYOUT_CENTER_X, 10, 5}},
         {{3, 3, 10, 13}, {3, 20, 10, 14}, {87, 47, 10, 10}, {3, 38, 94, 5}}},
    };
    tktest::use_test_font();
    headless_app h;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FXShell shell(&h.app(), 0, 0, 0, 300, 200);
        FXPacker* frame;
        if (c.vertical)
            frame = new FXVerticalFrame(&shell, FRAME_LINE | LAYOUT_EXPLICIT, 0, 0, 100, 60, 2, 2, 2, 2, 4, 4);
        else
            frame = new FXHorizontalFrame(&shell, FRAME_LINE | LAYOUT_EXPLICIT, 0, 0, 100, 60, 2, 2, 2, 2, 4, 4);
        auto boxes = fill(frame, c.kids);
        // A fixed-width child is laid out at its current width, not its default one. The boxes are
        // built with width 0, so the 12 of the first case has to be set before the layout.
        for (Box* b : boxes)
            if (b->getLayoutHints() & LAYOUT_FIX_WIDTH) b->setWidth(b->dw);
        // Called directly, so the geometry is settled without creating windows or running the
        // event loop.
        frame->layout();
        expect_placed(boxes, c.placed);
    }
}

// The last six arguments are left, right, top and bottom pads, then horizontal and vertical
// spacing. All differ, so a mix-up changes a sum. The thick frame adds 2 per side, the closing 4:
// the row is 60 + 10 + 3 + 4 = 77 wide and the column 24 + 12 + 7 + 4 = 47 high.
TEST(LineFrames, DefaultSizesSumAlongAndTakeTheMaximumAcross) {
    tktest::use_test_font();
    headless_app h;
    FXShell shell(&h.app(), 0, 0, 0, 300, 200);
    auto* row = new FXHorizontalFrame(&shell, FRAME_THICK, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6);
    fill(row, {{0, 10, 7}, {0, 20, 9}, {0, 30, 8}});
    EXPECT_EQ(row->getDefaultWidth(), 10 + 20 + 30 + 2 * 5 + 1 + 2 + 4);
    EXPECT_EQ(row->getDefaultHeight(), 9 + 3 + 4 + 4);
    auto* column = new FXVerticalFrame(&shell, FRAME_THICK, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6);
    fill(column, {{0, 10, 7}, {0, 20, 9}, {0, 30, 8}});
    EXPECT_EQ(column->getDefaultWidth(), 30 + 1 + 2 + 4);
    EXPECT_EQ(column->getDefaultHeight(), 7 + 9 + 8 + 2 * 6 + 3 + 4 + 4);
}

// A child whose height depends on the width it is given, as wrapped text:
// `area` pixels laid out in rows of the width.
struct Wrapping : Box {
    FXint area;
    // Logs each width asked about, so a test can look at the latest with back().
    std::vector<FXint> askedWidths;
    Wrapping(FXComposite* p, FXuint hints, FXint w, FXint a) : Box(p, hints, w, 0), area(a) {}
    FXint getDefaultHeight(FXint width) override {
        askedWidths.push_back(width);
        // Rounds up, so a partly filled last row counts: 1000 at width 100 gives 10, at 130 gives
        // 8. Width 0 stands for no width offered and also avoids dividing by zero.
        return width > 0 ? (area + width - 1) / width : area;
    }
};

TEST(LineFrames, ARowOfferedAWidthAsksEachChildForItsHeightAtItsShare) {
    tktest::use_test_font();
    headless_app h;
    FXShell shell(&h.app(), 0, 0, 0, 300, 200);
    // Pads 2 + 3, spacing 5: offered 130, the filler gets 130 - 5 - 20 - 5 = 100.
    auto* row = new FXHorizontalFrame(&shell, 0, 0, 0, 0, 0, 2, 3, 1, 1, 5, 0);
    new Box(row, 0, 20, 4);
    auto* text = new Wrapping(row, LAYOUT_FILL_X, 1000, 1000);
    // At its share of 100 the text needs 10 rows, more than the plain box's 4, and the pads add 1
    // above and below. Asked at its own default width of 1000 it would have answered 1.
    EXPECT_EQ(row->getDefaultHeight(130), 10 + 1 + 1);
    EXPECT_EQ(text->askedWidths.back(), 100);
    // No width offered: the children are asked as before.
    text->askedWidths.clear();
    EXPECT_EQ(row->getDefaultHeight(), 1000 + 1 + 1);
    EXPECT_EQ(text->askedWidths.back(), 0);
    // The asking leaves the row's own layout as it was.
    row->position(0, 0, 130, 12);
    row->layout();
    EXPECT_EQ(text->getX(), 2 + 20 + 5);
    EXPECT_EQ(text->getWidth(), 100);
    // Ten rows at width 100, not the 1000 of the question asked without a width.
    EXPECT_EQ(text->getHeight(), 10);
}

TEST(Matrix, FillsByColumnsOrRowsWithCellsOfTheLargestChild) {
    tktest::use_test_font();
    headless_app h;
    FXShell shell(&h.app(), 0, 0, 0, 300, 200);
    // No border or pads, spacing 2.
    auto* m = new FXMatrix(&shell, 2, MATRIX_BY_COLUMNS | LAYOUT_EXPLICIT, 0, 0, 200, 100, 0, 0, 0, 0, 2, 2);
    auto boxes = fill(m, {{0, 10, 5}, {LAYOUT_RIGHT, 20, 5}, {LAYOUT_FILL_X, 30, 8},
                          {LAYOUT_CENTER_X | LAYOUT_CENTER_Y, 10, 4}, {0, 5, 5}});
    // Five children in two columns need three rows, the last one half empty.
    EXPECT_EQ(m->getNumRows(), 3);
    m->layout();
    // Columns 30 and 20 wide; rows 5, 8 and 5 tall.
    expect_placed(boxes, {{0, 0, 10, 5}, {32, 0, 20, 5}, {0, 7, 30, 8}, {37, 9, 10, 4}, {0, 17, 5, 5}});
    // The default size comes from the cells and gaps, not from the 200 x 100 the matrix was given.
    EXPECT_EQ(m->getDefaultWidth(), 30 + 2 + 20);
    EXPECT_EQ(m->getDefaultHeight(), 5 + 8 + 5 + 2 * 2);

    // By rows, child i goes to row i % 2 and column i / 2. The rows become 8 and 5 tall, so the
    // second starts at 8 + 2 = 10. The centred child sits at 22 + (30 - 10) / 2 = 32, and its one
    // spare pixel of height rounds down to no offset.
    m->setMatrixStyle(MATRIX_BY_ROWS);
    m->setNumRows(2);
    m->layout();
    // Down the first column, then the next: columns 20, 30, 5 wide.
    expect_placed(boxes, {{0, 0, 10, 5}, {0, 10, 20, 5}, {22, 0, 30, 8}, {32, 10, 10, 4}, {54, 0, 5, 5}});
    m->setNumRows(0);
    EXPECT_EQ(m->getNumRows(), 1) << "fewer than one row is one";
    EXPECT_EQ(m->getNumColumns(), 5);
}

// One column is laid over the matrix's whole room, as a vertical frame
// does: children that fill across take the room, however wide they would
// like to be or however narrow, and the others keep their own widths.
TEST(Matrix, OneColumnTakesTheWholeRoom) {
    tktest::use_test_font();
    headless_app h;
    FXShell shell(&h.app(), 0, 0, 0, 300, 200);
    // Pads 3 and 5, border none, spacing 2.
    auto* m = new FXMatrix(&shell, 1, MATRIX_BY_COLUMNS | LAYOUT_EXPLICIT, 0, 0, 200, 100, 3, 5, 0, 0, 2, 2);
    // The room is 200 - 3 - 5 = 192. Filling children get exactly that, whether they asked for
    // 4000 or 30, and the right-hand one starts at 3 + 192 - 10 = 185.
    auto boxes = fill(m, {{LAYOUT_FILL_X, 4000, 5}, {0, 20, 5}, {LAYOUT_FILL_X, 30, 8}, {LAYOUT_RIGHT, 10, 4}});
    m->layout();
    expect_placed(boxes, {{3, 0, 192, 5}, {3, 7, 20, 5}, {3, 14, 192, 8}, {185, 24, 10, 4}});
    EXPECT_EQ(m->getDefaultWidth(), 4000 + 3 + 5) << "asked, it still wants its widest child";
}

TEST(GroupBox, TitleFrameChildrenAndRadioExclusion) {
    tktest::use_test_font();
    headless_app h({"32", 320, 240});
    FXShell shell(&h.app(), 0, 0, 0, 300, 200);
    shell.setBackColor(FXRGB(1, 2, 3));
    // The box sits at (10, 10) in a shell at the screen's origin, so the pixel checks below add 10
    // to coordinates inside the box.
    auto* box = new FXGroupBox(&shell, u"Title", FRAME_LINE | LAYOUT_EXPLICIT, 10, 10, 120, 60, 2, 2, 2, 2, 4, 4);
    box->setBackColor(FXRGB(250, 250, 250));
    box->setBorderColor(FXRGB(0, 0, 255));
    box->setTextColor(FXRGB(0, 0, 0));
    auto kids = fill(box, {{0, 10, 10}, {0, 10, 10}, {0, 10, 10}});
    shell.create();
    shell.show();
    h.run_until_idle();
    FXFont* font = box->getFont();
    const FXint th = font->getFontHeight();
    EXPECT_EQ(kids[0]->getY(), th + 2) << "children start below the title";
    EXPECT_GE(box->getDefaultWidth(), font->getTextWidth(FXWString(u"Title")) + 16);
    // The top edge runs through the title line, broken by the title; the
    // chamfered corner leaves the very corner pixel.
    EXPECT_EQ(grtest::screen_pixel(h.screen(), 10 + 110, 10 + th / 2), FXRGB(0, 0, 255) & 0xFFFFFF);
    // Nine pixels in lies within the title, which starts 8 from the left edge, so the border line
    // must be interrupted there.
    EXPECT_NE(grtest::screen_pixel(h.screen(), 10 + 9, 10 + th / 2), FXRGB(0, 0, 255) & 0xFFFFFF);
    EXPECT_NE(grtest::screen_pixel(h.screen(), 10 + 0, 10 + 59), FXRGB(0, 0, 255) & 0xFFFFFF);
    EXPECT_EQ(grtest::screen_pixel(h.screen(), 10 + 0, 10 + 40), FXRGB(0, 0, 255) & 0xFFFFFF);
    bool text = false;
    // Looks for one pure black pixel in the title's rectangle. Black is the text colour set above;
    // the box's back and border colours differ from it, so a hit can only be the lettering.
    for (FXint x = 8; x < 8 + font->getTextWidth(FXWString(u"Title")); ++x)
        for (FXint y = 0; y < th; ++y) text |= grtest::screen_pixel(h.screen(), 10 + x, 10 + y) == 0;
    EXPECT_TRUE(text) << "the title is drawn";
    grtest::save_screenshot(h.screen(), "groupbox");

    // The box answers for the sender by sending SEL_UNCHECK_RADIO to its other children, which
    // Box::onDefault counts.
    EXPECT_EQ(box->handle(kids[1], FXSEL(SEL_UNCHECK_OTHER, 0), nullptr), 1);
    EXPECT_EQ(kids[0]->unchecks, 1);
    EXPECT_EQ(kids[1]->unchecks, 0) << "the sender keeps its check";
    EXPECT_EQ(kids[2]->unchecks, 1);
}

TEST(MenuSeparator, TwoEtchedRowsAndNoActivation) {
    tktest::use_test_font();
    headless_app h({"32", 320, 240});
    FXShell shell(&h.app(), 0, 0, 0, 100, 100);
    shell.setBackColor(FXRGB(1, 2, 3));
    auto* sep = new FXMenuSeparator(&shell, LAYOUT_EXPLICIT);
    sep->position(10, 10, 20, 2);
    EXPECT_EQ(sep->getDefaultHeight(), 2);
    // Returning 0 means the separator did not handle the activation.
    EXPECT_EQ(sep->handle(&shell, FXSEL(SEL_ACTIVATE, 0), nullptr), 0);
    shell.create();
    shell.show();
    h.run_until_idle();
    const FXColor bg = h.app().getBaseColor() & 0xFFFFFF;
    EXPECT_EQ(grtest::screen_pixel(h.screen(), 10, 10), bg);
    EXPECT_EQ(grtest::screen_pixel(h.screen(), 10, 11), bg);
    // Starts at 1 because the first column keeps the base colour, as checked above. A shadow row
    // over a hilite row gives the etched look.
    for (FXint x = 1; x < 20; ++x) {
        EXPECT_EQ(grtest::screen_pixel(h.screen(), 10 + x, 10), h.app().getShadowColor() & 0xFFFFFF);
        EXPECT_EQ(grtest::screen_pixel(h.screen(), 10 + x, 11), h.app().getHiliteColor() & 0xFFFFFF);
    }
}

}  // namespace
