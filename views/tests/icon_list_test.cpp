// The icon list: fitting and wrapping texts, how an item lays out and
// paints its cells in the four view styles, groups with captions, the
// list's cell sizes, header and scrolling, columns measured once, the
// check-box column, the saved view settings, and what a person sees.
#include "views/tests/icon_list_fixture.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>

namespace {

// ------------------------------------------------------- fitting and wrapping

using Fitting = ListFixture;

// wrapText fills the cell and returns the width of the widest line it made. Rooms are given in
// characters and multiplied by G, so a case can be checked by counting letters.
TEST_F(Fitting, LinesAreFittedAtBreaksWrappedAndCut) {
    struct Case {
        FXint lines, room;
        const char* text;
        std::vector<std::string> shown;
    };
    // In the fourth case the room is 5 and a line must stay narrower than that, so "abcd" fills
    // the first line. "efgh ij" is too long for the last line: the ellipsis takes 3 of the 5, and
    // what is left must be narrower than 2, which leaves "e...". In the last case "ef gh" would
    // fit by itself, but text remains, so only 2 characters fit beside the ellipsis.
    const std::vector<Case> cases = {
        {1, 10, "abc", {"abc"}},
        {2, 10, "ab\ncd", {"ab", "cd"}},
        {2, 10, "ab  \n", {"ab"}},                // trailing blanks and the line feed are not drawn
        {2, 5, "abcdefgh ij", {"abcd", "e..."}},  // an over-wide word is split, then cut
        {1, 5, "abcdefgh", {"a..."}},
        {1, 2, "abcdefgh", {"..."}},  // narrower than the ellipsis: the ellipsis alone
        {2, 6, "ab cd ef gh", {"ab cd", "ef gh"}},
        {2, 6, "ab cd ef gh ij", {"ab cd", "ef..."}},  // a third line is cut into the second
    };
    for (const Case& c : cases) {
        IconCell cell;
        cell.text = text(c.text);
        const FXint widest = FXQIconItem::wrapText(&h.app(), font(), cell, c.room * G, c.lines);
        EXPECT_EQ(drawn(cell, c.lines), c.shown) << c.text << " in " << c.room;
        // The cell keeps its lines as a flat list with three values to a line, so a size that is
        // not a multiple of three means a half-written line.
        EXPECT_EQ(cell.lines.size() % 3, 0u);
        FXint drawnWidest = 0;
        for (const std::string& s : c.shown) drawnWidest = std::max(drawnWidest, FXint(s.size()) * G);
        // When the room is narrower than the ellipsis, the ellipsis is drawn all the same, and the
        // returned width is not compared.
        if (c.shown != std::vector<std::string>{"..."}) {
            EXPECT_EQ(widest, drawnWidest) << c.text;
        }
    }
    // Laying out again starts afresh: no lines or cut mark are left over.
    IconCell cell;
    cell.text = u"abcdefgh";
    // Eight characters in a room of 5 force a cut, so this first call leaves both a line and the
    // cut mark for the second call to clear.
    FXQIconItem::wrapText(&h.app(), font(), cell, 5 * G, 1);
    cell.text = u"ab";
    FXQIconItem::wrapText(&h.app(), font(), cell, 5 * G, 1);
    EXPECT_EQ(drawn(cell, 1), std::vector<std::string>{"ab"});
    // A cut mark left from the first text would put an ellipsis behind "ab", which fits whole.
    EXPECT_EQ(cell.flags & IconCell::CELL_CUT, 0u);
}

// The width argument goes both ways: the caller passes a width it already knows, or INT_MAX for
// none, and gets back the width of the prefix that fitted. It has to be reset before a call that
// should measure afresh.
TEST_F(Fitting, APrefixAsWideAsTheRoomDoesNotFit) {
    const FXWString s(u"abcde");
    FXint width = INT_MAX;
    // Five characters are exactly 5 * G wide, and a measured prefix must be narrower than the
    // room, so one character is dropped. One more pixel of room, as in the next call, lets all
    // five in.
    EXPECT_EQ(FXQIconItem::fitPrefix(font(), s.getBuffer(), 5, width, 5 * G, FALSE), 4);
    EXPECT_EQ(width, 4 * G);
    width = INT_MAX;
    EXPECT_EQ(FXQIconItem::fitPrefix(font(), s.getBuffer(), 5, width, 5 * G + 1, FALSE), 5);
    width = INT_MAX;
    // With TRUE the room shrinks by the ellipsis, from 5 * G to 2 * G. Two characters would fill
    // that exactly, so just one fits.
    EXPECT_EQ(FXQIconItem::fitPrefix(font(), s.getBuffer(), 5, width, 5 * G, TRUE), 1) << "room less the ellipsis";
    EXPECT_EQ(width, G);
    // A width already measured within the room is taken as it is.
    width = 5 * G;
    // The same text and room gave 4 above, when the width had to be measured. A known width equal
    // to the room is accepted, so the two paths differ at the limit.
    EXPECT_EQ(FXQIconItem::fitPrefix(font(), s.getBuffer(), 5, width, 5 * G, FALSE), 5);
}

// fxfitline returns how many units of the text belong to the first line, counting the blanks or
// the line feed that end it, so a caller can start the next line at that offset.
TEST_F(Fitting, TheFirstLineEndsAtABreakThatFitsOrAfterALineFeed) {
    struct Case {
        const char16_t* text;
        FXint room;
        FXint units;
    };
    // Unlike fitPrefix, a segment exactly as wide as the room fits here: "ab cd" is 5 * G wide in
    // a room of 5 * G, and with its trailing space gives 6 units. With 4 * G the line ends after
    // "ab ", which is 3 units.
    const std::vector<Case> cases = {
        {u"abcdefgh ij", 5 * G, 9},  // the first break segment always goes on the line
        {u"ab cd ef", 5 * G, 6},     // "ab cd " fits, its trailing space not counted
        {u"ab cd ef", 4 * G, 3},
        {u"ab\ncd", 50 * G, 3},      // the line feed belongs to the line
        {u"ab cd ef", 1, 8},         // a room of 1 or less sets no limit
        {u"ab cd ef", 0, 8},
        {u"ab cd", 50 * G, 5},
    };
    for (const Case& c : cases) {
        const FXWString s(c.text);
        EXPECT_EQ(fxfitline(&h.app(), font(), s.getBuffer(), s.length(), c.room), c.units)
            << utf8(s) << " in " << c.room;
    }
}

// ---------------------------------------------------------------- cell layout

class ItemLayout : public ListFixture {
protected:
    // A lone item in a group of its own, outside the browser's items.
    FXQIconItem* lone(bool icons3 = true) {
        make();
        // The tests lay this item out by hand in rectangles of their own choosing, so its group is
        // kept apart from those made for the browser's folder.
        auto* g = new FXQIconGroup(list, reinterpret_cast<const void*>(99));
        auto* item = new FXQIconItem(g, new Item(50));
        item->setText(0, u"abc");
        // With icons3 false the item has its text but no icon, so a test can set just the size it
        // wants to try.
        if (icons3)
            for (FXint s = 0; s < 3; ++s) item->setIcon(0, icons[s], s);
        return item;
    }
};

// c refers to the item's own cell, so the expectations after each layoutCell call read the
// rectangles that call has just written.
TEST_F(ItemLayout, EachStylePlacesIconAndTextItsOwnWay) {
    FXQIconItem* item = lone();
    const IconCell& c = item->cell(0);
    list->setViewStyle(FXQIconList::STYLE_LARGE_ICONS);  // large icon, 32 pixels
    item->layoutCell(0, FXRectangle(0, 0, 72, 72));
    // The icon is centred across the cell: (72 - 32) / 2 puts it at 20. Vertically it is not
    // centred but sits 2 pixels below the top, with the text 2 pixels under it at 36.
    EXPECT_EQ(c.iconRect.x, (72 - 32) / 2);
    EXPECT_EQ(c.iconRect.y, 2);
    EXPECT_EQ(c.textRect.y, 32 + 4);
    EXPECT_EQ(c.textRect.w, 3 * G);
    // The text is centred in the cell less a 2-pixel margin on either side, that is in 68 pixels
    // starting at 2.
    EXPECT_EQ(c.textRect.x, 2 + (72 - 4 - 3 * G) / 2);

    list->setViewStyle(FXQIconList::STYLE_TILES);  // medium icon, 24 pixels
    item->layoutCell(0, FXRectangle(0, 0, 196, 68));
    EXPECT_EQ(c.iconRect.x, 2);
    // A tile centres icon and text vertically, each by its own height: the icon of 24 pixels
    // starts at (68 - 24) / 2 = 22.
    EXPECT_EQ(c.iconRect.y, (68 - 24) / 2);
    EXPECT_EQ(c.textRect.x, 2 + 24 + 4);
    EXPECT_EQ(c.textRect.y, (68 - FH) / 2);

    for (FXint style : {FXQIconList::STYLE_LIST, FXQIconList::STYLE_DETAILS}) {
        list->setViewStyle(style);  // small icon, 16 pixels
        // The rectangle starts at x = 10 to show that the cell's rectangles include that offset:
        // the icon lands at 10 + 2 = 12 and the text at 10 + 2 + 16 + 2 = 30.
        item->layoutCell(0, FXRectangle(10, 0, 100, 20));
        EXPECT_EQ(c.iconRect.x, 12);
        EXPECT_EQ(c.iconRect.y, 2);
        EXPECT_EQ(c.textRect.x, 10 + 2 + 16 + 2);
        EXPECT_EQ(c.textRect.y, (20 - FH) / 2);
        // The text gets the room that is left: 100 less 20 for margin, icon and gap, less 2 at the
        // right, which is 78. In the large icon style above it was the text's own width.
        EXPECT_EQ(c.textRect.w, 100 - 20 - 2) << "the room, not the text's width";
    }
}

TEST_F(ItemLayout, WithoutTheStylesIconSizeNoIconIsPlaced) {
    FXQIconItem* item = lone(false);
    // The item has a large icon alone. Tiles want the medium one and details the small one, and
    // neither style falls back to a size that is there.
    item->setIcon(0, icons[FXQIconList::ICON_LARGE], FXQIconList::ICON_LARGE);
    const IconCell& c = item->cell(0);
    list->setViewStyle(FXQIconList::STYLE_TILES);
    item->layoutCell(0, FXRectangle(0, 0, 196, 68));
    EXPECT_EQ(c.iconRect.w, 0);
    // No room is kept for the absent icon: the text moves from 30 to 4 in a tile, and to the plain
    // 2-pixel margin in the details style.
    EXPECT_EQ(c.textRect.x, 4) << "a tile without icon";
    list->setViewStyle(FXQIconList::STYLE_DETAILS);
    item->layoutCell(0, FXRectangle(0, 0, 100, 20));
    EXPECT_EQ(c.iconRect.w, 0);
    EXPECT_EQ(c.textRect.x, 2);
}

// The order of the calls matters in this test: the cell count is taken before a column is read,
// and the columns 7, 8 and 9 are untouched until their own check.
TEST_F(ItemLayout, SizesAndCellsMadeOnlyByWhatTouchesAColumn) {
    FXQIconItem* item = lone();
    list->setViewStyle(FXQIconList::STYLE_DETAILS);
    EXPECT_EQ(item->getDefaultHeight(0), 16 + 4) << "the small icon is taller than the font";
    list->setViewStyle(FXQIconList::STYLE_TILES);
    EXPECT_EQ(item->getDefaultHeight(0), 24 + 4);
    // Without icon and text the height falls back to the font's, plus the same 4 pixels of margin.
    FXQIconItem* bare = new FXQIconItem(static_cast<FXQIconGroup*>(item->parent), new Item(51));
    EXPECT_EQ(bare->getDefaultHeight(0), FH + 4);

    list->setViewStyle(FXQIconList::STYLE_DETAILS);
    EXPECT_EQ(item->getColumnNaturalWidth(FXQIconItem::CHECK_COLUMN), 20);
    // The natural width is the icon, a gap of 2, the text and 4 pixels of margins. The check-box
    // column has a fixed 20 instead.
    EXPECT_EQ(item->getColumnNaturalWidth(0), 16 + 2 + 3 * G + 4);
    EXPECT_EQ(item->getDefaultWidth(), 16 + 2 + 3 * G + 4);

    const FXint cells = item->getNumCells();
    EXPECT_TRUE(item->getText(7).isEmpty());
    EXPECT_EQ(item->getNumCells(), cells) << "reading a text adds no cell";
    // Its width was asked for above, yet no cell was made: the check-box column is answered
    // without one.
    EXPECT_FALSE(item->hasCell(FXQIconItem::CHECK_COLUMN));
    // For an ordinary column, measuring makes the cell, in contrast to getText, which returns an
    // empty text and leaves the item as it was.
    item->getColumnNaturalWidth(8);
    EXPECT_TRUE(item->hasCell(8));
    item->layoutCell(9, FXRectangle(0, 0, 50, 20));
    EXPECT_TRUE(item->hasCell(9));
    EXPECT_EQ(item->getColumnNaturalWidth(9), 4) << "an empty cell";
}

// -------------------------------------------------------------------- painting

class Painting : public ListFixture {
protected:
    Painting() : ListFixture(false, 400, 300) {}
    grtest::png_picture strip =
        grtest::read_png(testsupport::beside_program(ARTWORK_DIR) + "/check-strip.png");

    // The inside of a check-box state of the strip against the screen's
    // 16 x 16 block at (x, y); the strip's corners are transparent.
    // The strip reaches the 16-bit screen dithered: each state is compared
    // channel by channel and the closest one wins, when it is close.
    int distance(FXint x, FXint y, int state) {
        // The loops run from 1 to 13, so 13 x 13 pixels are compared and the outer ring of the 16
        // x 16 box is left out.
        int sum = 0;
        for (int dy = 1; dy < 14; ++dy)
            for (int dx = 1; dx < 14; ++dx) {
                // The states are stacked from top to bottom in the strip, 16 rows apiece, so state
                // 5 begins at row 80.
                const uint32_t a = strip.at(uint32_t(dx), uint32_t(state * 16 + dy)), b = pixel(x + dx, y + dy);
                for (int shift : {0, 8, 16}) sum += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
            }
        return sum;
    }
    int stateAt(FXint x, FXint y) {
        // The starting bound is an average difference of 12 for each colour channel over 169
        // pixels and 3 channels, 6084 in all. When no state comes below it the answer stays -1, so
        // a box that is not drawn does not match the nearest state by chance.
        int best = -1, bestDistance = 13 * 13 * 3 * 12;
        for (int s = 0; s < 12; ++s) {
            const int d = distance(x, y, s);
            if (d < bestDistance) {
                best = s;
                bestDistance = d;
            }
        }
        return best;
    }
    // The top-left corner of an item's check box on the screen.
    void box(int n, FXint& x, FXint& y) {
        FXQPoint p = at(list->viewItem(n));
        // A box of 16 pixels is centred in the column and in a row of 20 pixels, so this holds in
        // the details style only. With a column of 20 the box starts 2 pixels in from the left and
        // the top.
        x = p.x + (list->getColumnSize(FXQIconItem::CHECK_COLUMN) - 16) / 2;
        y = p.y + (20 - 16) / 2;
    }
    void focus() {
        // The shell is told of the focus before the list takes it. The selection colour and the
        // cursor's box depend on it, so tests that look at either call this first.
        shell.handle(&shell, FXSEL(SEL_FOCUSIN, 0), nullptr);
        list->setFocus();
        pump();
    }
};

TEST_F(Painting, CheckBoxesShowMarkEnabledAndCursorStates) {
    ASSERT_TRUE(strip.error.empty()) << strip.error;
    // Twelve states of 16 rows. stateAt reads all twelve, so a strip of another height would be
    // read at the wrong rows.
    ASSERT_EQ(strip.height, 192u);
    browser.kids = {11, 12, 13};
    // The marking mode is set before the list is made, so the check-box column is shown from its
    // first layout.
    browser.setSelectionMode(BROWSER_MARKSELECT);
    make(360, 200);
    focus();
    Item eleven(11), twelve(12);
    // The last argument FALSE sends no notice to the list, here and in the next two calls. The
    // list learns nothing of the changes by itself, which is why update() follows before the
    // pixels are read.
    browser.markItem(&eleven, TRUE, FALSE);
    browser.markItem(&twelve, TRUE, FALSE);
    browser.enableItem(&twelve, FALSE, FALSE);
    list->setCursorItem(list->viewItem(11));
    list->update();
    pump();
    ASSERT_GT(list->getColumnSize(FXQIconItem::CHECK_COLUMN), 0) << "the marking mode shows the column";
    FXint x, y;
    box(11, x, y);
    EXPECT_EQ(stateAt(x, y), 5) << "marked, enabled, cursor";
    box(12, x, y);
    // The marked states lie from block 4 on: 5 is the enabled box with the cursor, 7 the disabled
    // one. The unmarked boxes below use 0 and 1.
    EXPECT_EQ(stateAt(x, y), 7) << "marked, disabled";
    box(13, x, y);
    EXPECT_EQ(stateAt(x, y), 0) << "unmarked";
    list->setCursorItem(list->viewItem(13));
    list->update();
    pump();
    // x and y still hold the corner of item 13, which has not moved: only the cursor came to it.
    EXPECT_EQ(stateAt(x, y), 1) << "unmarked with the cursor";
}

// Item 11 is marked, disabled and under the cursor, item 12 is disabled. With BROWSERVIEW_NOSELECT
// neither the cursor nor the disabled state counts, so the boxes are 4 and 0 rather than 5, 7 or
// 1.
TEST_F(Painting, WithoutSelectionOnlyPlainAndMarkedBoxes) {
    browser.kids = {11, 12};
    browser.setSelectionMode(BROWSER_MARKSELECT);
    make(360, 200, BROWSERVIEW_NOSELECT);
    focus();
    Item eleven(11), twelve(12);
    browser.markItem(&eleven, TRUE, FALSE);
    browser.enableItem(&eleven, FALSE, FALSE);
    browser.enableItem(&twelve, FALSE, FALSE);
    list->setCursorItem(list->viewItem(11));
    list->update();
    pump();
    FXint x, y;
    box(11, x, y);
    EXPECT_EQ(stateAt(x, y), 4);
    box(12, x, y);
    EXPECT_EQ(stateAt(x, y), 0);
}

TEST_F(Painting, SelectionFillsTheRowInDetailsAndTheTextBoxElsewhere) {
    browser.kids = {11, 12};
    make(360, 200);
    // Three colours that cannot be mistaken for one another, so that a pixel tells whether the
    // focused fill, the unfocused fill or the background was painted.
    list->setColor(FXQIconList::COLOR_SELBACK_FOCUS, FXRGB(200, 0, 0));
    list->setColor(FXQIconList::COLOR_SELBACK, FXRGB(0, 0, 200));
    list->setColor(FXQIconList::COLOR_BACK, FXRGB(255, 255, 255));
    Item twelve(12);
    browser.activateItem(&twelve, 0, TRUE);
    focus();
    list->update();
    pump();
    ASSERT_TRUE(browser.isItemSelected(&twelve));
    FXQPoint p = at(list->viewItem(12));
    // The far end of the row, past every text.
    EXPECT_EQ(pixel(p.x + 340, p.y + 10), masked(FXRGB(200, 0, 0)));
    EXPECT_EQ(pixel(p.x + 340, p.y + 30), masked(FXRGB(255, 255, 255))) << "the next row is not selected";
    // Without the focus: colour 4.
    shell.handle(&shell, FXSEL(SEL_FOCUSOUT, 0), nullptr);
    list->killFocus();
    list->update();
    pump();
    EXPECT_EQ(pixel(p.x + 340, p.y + 10), masked(FXRGB(0, 0, 200)));

    focus();
    list->setViewStyle(FXQIconList::STYLE_LIST);
    pump();
    CountingItem* item = list->viewItem(12);
    // The new style has laid the items out again, so the position read for the details row no
    // longer holds and is asked for anew.
    p = at(item);
    const IconCell& c = item->cell(0);
    // The two-pixel margin of the text box takes the selection colour, the
    // icon's left margin does not.
    EXPECT_EQ(pixel(p.x + c.textRect.x - 1, p.y + c.textRect.y), masked(FXRGB(200, 0, 0)));
    EXPECT_EQ(pixel(p.x + c.textRect.x - 2, p.y + c.textRect.y - 2), masked(FXRGB(200, 0, 0)));
    EXPECT_EQ(pixel(p.x, p.y + 1), masked(FXRGB(255, 255, 255)));
    // The right end of the item stays white: in this style the fill ends with the text box and
    // does not reach over the item's whole width.
    EXPECT_EQ(pixel(p.x + item->width - 1, p.y + 1), masked(FXRGB(255, 255, 255)));
    // The icon is drawn shaded: not its plain colour in the middle.
    const uint32_t middle = pixel(p.x + c.iconRect.x + 7, p.y + c.iconRect.y + 7);
    // An offset of 7 lands in the middle of the 16-pixel icon. The test asks only that the colour
    // has changed, not what the shade is.
    EXPECT_NE(middle, masked(FXRGB(220, 40, 40)));
}

// ---------------------------------------------------------------------- groups

class Groups : public ListFixture {
protected:
    Groups() : ListFixture(false, 520, 300) {}
};

TEST_F(Groups, CaptionsMoveTheItemsDownAndAddFourPixels) {
    browser.kids = {11, 13, 15};
    make(300, 200);
    FXQIconGroup* g = list->group(0);
    // An item's y counts from the top of its group, so it is 0 without a caption whatever lies
    // above the group.
    EXPECT_EQ(list->viewItem(11)->y, 0);
    EXPECT_EQ(g->getDefaultHeight(300), 3 * 20);
    g->setCaption(u"Odd");
    // The caption changes the group's height, which the list's layout builds on, so both are
    // marked for a new layout before the events run.
    g->recalc();
    list->recalc();
    pump();
    const FXint bold = list->getCaptionFont()->getFontHeight();
    EXPECT_EQ(list->viewItem(11)->y, bold + 12);
    // The three rows take 60 pixels, the caption its font height plus 12, and 4 more are added
    // below the rows that no item's position shows.
    EXPECT_EQ(g->getDefaultHeight(300), 3 * 20 + bold + 12 + 4);
}

TEST_F(Groups, GridsFillRowsAndListsFlowIntoColumns) {
    browser.kids = {11, 13, 15, 17, 19, 21, 23};
    make(500, 280);
    list->setViewStyle(FXQIconList::STYLE_TILES);
    FXQIconGroup* g = list->group(0);
    // The result is dropped on purpose: the call brings the cell size up to date for the new style
    // before the group is placed by hand, with no run of the event loop between.
    list->getItemWidth();
    g->position(0, 0, 300, 600);
    EXPECT_EQ(list->viewItem(11)->x, 20);
    // A second tile would start at 20 + 196 + 16 = 232 and end at 428, past the width of 300, so
    // it opens a new row 68 + 16 = 84 pixels down.
    EXPECT_EQ(list->viewItem(13)->x, 20) << "tiles of 196 in 300 pixels: one per row";
    EXPECT_EQ(list->viewItem(13)->y, 68 + 16);

    list->setViewStyle(FXQIconList::STYLE_LARGE_ICONS);
    list->getItemWidth();
    g->position(0, 0, 500, 600);
    std::vector<FXint> xs;
    for (int n : {11, 13, 15, 17, 19}) xs.push_back(list->viewItem(n)->x);
    // Large icons step by 72 + 16 = 88 pixels. A sixth would start at 460 and end at 532, past the
    // 500 available, so item 21 begins the second row.
    EXPECT_EQ(xs, (std::vector<FXint>{20, 108, 196, 284, 372}));
    EXPECT_EQ(list->viewItem(21)->x, 20);
    EXPECT_EQ(list->viewItem(21)->y, 72 + 16);
    // Seven icons at five to a row make two rows, and the gap of 16 counts after the last row too.
    EXPECT_EQ(g->getDefaultHeight(500), 2 * (72 + 16));

    list->setViewStyle(FXQIconList::STYLE_LIST);
    list->getItemWidth();
    g->position(0, 0, 500, 50);  // rows 0, 20, 40, then past the height
    const FXint cw = list->getItemWidth();
    EXPECT_EQ(list->viewItem(15)->x, 0);
    EXPECT_EQ(list->viewItem(15)->y, 40) << "placed at 40: not yet past the height";
    // The fourth item would start at 60, past the height of 50, so it goes to the top of the next
    // column, one cell width and a gap of 16 to the right.
    EXPECT_EQ(list->viewItem(17)->x, cw + 16);
    EXPECT_EQ(list->viewItem(17)->y, 0);
    EXPECT_EQ(list->viewItem(19)->y, 20);
}

TEST_F(Groups, TheRuleFadesFromBlueIntoTheBackground) {
    browser.kids = {11, 12};
    make(500, 200);
    list->setColor(FXQIconList::COLOR_BACK, FXRGB(240, 230, 100));
    list->grouped = true;
    list->captions = true;
    // The grouped and captions switches take effect when the groups are built, so the browser is
    // made to announce new contents.
    browser.notifyChanged(FXQBrowser::CHANGED_CONTENTS);
    pump();
    FXQIconGroup* g = list->group(0);
    ASSERT_FALSE(g->getCaption().isEmpty());
    const FXint y = g->y + list->getCaptionFont()->getFontHeight() + 4;
    EXPECT_EQ(pixel(0, y), masked(FXRGB(0, 0, 200)));
    const FXColor end = FXQIconGroup::ruleColor(299, FXRGB(240, 230, 100));
    // At pixel 299 the integer arithmetic gives red 239, green 229 and blue 200 - 99 = 101: close
    // to the background, but not equal to it. Pixel 300 is the first that shows the plain
    // background.
    EXPECT_EQ(end, FXRGB(299 * 240 / 300, 299 * 230 / 300, 200 + 299 * (100 - 200) / 300));
    EXPECT_EQ(pixel(299, y), masked(end));
    EXPECT_EQ(pixel(300, y), masked(FXRGB(240, 230, 100)));
    // A blue channel that the fade takes past 255 wraps around.
    EXPECT_EQ(FXBLUEVAL(FXQIconGroup::ruleColor(299, FXRGB(0, 0, 255))), (200 + 299 * 55 / 300) % 256);

    list->position(0, 0, 200, 200);  // the vertical bar may take its share
    pump();
    const FXint gw = list->group(0)->width;
    // In a narrow group the rule is cut off, not squeezed: the colour at a given x is the same as
    // in a wide group, so the rule ends before it has faded out.
    EXPECT_EQ(pixel(gw - 1, y), masked(FXQIconGroup::ruleColor(gw - 1, FXRGB(240, 230, 100))));
    EXPECT_NE(pixel(gw - 1, y), masked(FXRGB(240, 230, 100)));
}

TEST_F(Groups, TheSameCaptionTwiceRepaintsOnce) {
    browser.kids = {11};
    make(300, 200);
    FXQIconGroup* g = list->group(0);
    g->setCaption(u"First");
    pump();
    // The count is taken after the events have run, so the repaint for the first caption is not
    // counted with the one under test.
    const int before = list->paints;
    g->setCaption(u"Second");
    pump();
    EXPECT_EQ(list->paints, before + 1);
    g->setCaption(u"Second");
    pump();
    EXPECT_EQ(list->paints, before + 1);
}

// ------------------------------------------------------------------------ list

using List = ListFixture;

TEST_F(List, CellSizesFollowTheStyle) {
    browser.kids = {11, 12, 13};
    make(300, 200);
    struct Size {
        FXint style, w, h;
    };
    // Measured while the list is in the details style, whose small icon the list style shares, so
    // the width holds for the list style's cells as well.
    const FXint widest = list->viewItem(11)->getDefaultWidth();
    const std::vector<Size> sizes = {
        {FXQIconList::STYLE_TILES, 196, 68},
        {FXQIconList::STYLE_LARGE_ICONS, 72, 72},
        {FXQIconList::STYLE_LIST, widest, 20},
        {7, 0, 0},
    };
    for (const Size& s : sizes) {
        list->setViewStyle(s.style);
        // No events run between the change of style and these calls, so the sizes have to be
        // worked out on demand. Style 7 is none of the four and gives 0 by 0.
        EXPECT_EQ(list->getItemWidth(), s.w) << "style " << s.style;
        EXPECT_EQ(list->getItemHeight(), s.h) << "style " << s.style;
    }
    list->setViewStyle(FXQIconList::STYLE_DETAILS);
    pump();
    // A details row spans the view or, when the columns need more, the whole header, so that the
    // columns can be scrolled sideways.
    EXPECT_EQ(list->getItemWidth(), std::max(list->getViewportWidth(), list->getHeader()->getDefaultWidth()));
    EXPECT_EQ(list->getItemHeight(), 20);
}

TEST_F(List, TheHeaderShowsOnlyInDetailsAndStaysOnTop) {
    browser.kids = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    // The view is too small both ways for fourteen rows and four columns, which the scrolling
    // below needs.
    make(200, 120);
    FXQHeader* header = list->getHeader();
    EXPECT_TRUE(header->shown());
    const FXint hh = header->getDefaultHeight();
    EXPECT_EQ(list->viewItem(11)->y + list->group(0)->y, hh) << "the first row starts under the header";
    ASSERT_GT(list->getContentWidth(), list->getViewportWidth()) << "four columns are wider than the view";

    list->setColor(FXQIconList::COLOR_BACK, FXRGB(255, 255, 255));
    list->update();
    pump();
    const uint32_t headerLook = pixel(60, hh / 2);
    // Positions are the offset of the content, so scrolling down is negative: -40 moves two rows
    // of 20 out of sight.
    list->setPosition(0, -40);
    pump();
    EXPECT_EQ(header->getY(), 0);
    EXPECT_EQ(pixel(60, hh / 2), headerLook) << "the header stays while the rows scroll";
    EXPECT_EQ(list->viewItem(13)->y + list->group(0)->y - 40, hh) << "row 3 comes under the header";

    list->setPosition(-30, -40);
    pump();
    ASSERT_LT(list->getXPosition(), 0);
    // The header is pinned vertically but not sideways. Its columns would otherwise no longer
    // stand over the cells below them.
    EXPECT_EQ(header->getX(), list->getXPosition()) << "the header moves sideways with the content";
    grtest::save_screenshot(h.screen());

    list->setViewStyle(FXQIconList::STYLE_LIST);
    pump();
    EXPECT_FALSE(header->shown());
    list->setViewStyle(FXQIconList::STYLE_DETAILS);
    pump();
    EXPECT_TRUE(header->shown());
}

TEST_F(List, AnItemAboveTheViewScrollsToJustUnderTheHeader) {
    browser.kids = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    make(300, 100);
    const FXint hh = list->getHeader()->getHeight();
    list->setPosition(0, -100);
    pump();
    CountingItem* item = list->viewItem(12);
    // Item 12 is the second row and lies at hh + 20 in the content. Scrolled by 100 it is 80
    // pixels above the header's lower edge, so the call has something to do.
    ASSERT_LT(at(item).y, hh);
    list->makeItemVisible(item);
    // The target is hh and not 0, because the header covers the top of the view and would hide a
    // row placed there.
    EXPECT_EQ(at(item).y, hh);
    // Below the view: its bottom at the view's bottom.
    CountingItem* last = list->viewItem(20);
    list->makeItemVisible(last);
    EXPECT_EQ(at(last).y + last->height, list->getViewportHeight());
}

TEST_F(List, NoItemsNoContentAndAPictureAtTheBottomRight) {
    browser.kids = {};
    make(300, 200);
    // An empty list reports no height at all, not even that of its header.
    EXPECT_EQ(list->getContentHeight(), 0);

    FXImage picture(&h.app(), nullptr, IMAGE_OWNED, 40, 30);
    FXuchar* px = picture.getData();
    for (int i = 0; i < 40 * 30; ++i) {
        // The picture may have three or four channels to a pixel, so the step follows
        // getChannels() and the alpha byte is written only when there is one.
        FXuchar* p = px + i * picture.getChannels();
        p[0] = 0;
        p[1] = 160;
        p[2] = 0;
        if (picture.getChannels() == 4) p[3] = 255;
    }
    browser.kids = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
    browser.notifyChanged(FXQBrowser::CHANGED_CONTENTS);
    list->setColor(FXQIconList::COLOR_BACK, FXRGB(255, 255, 255));
    list->setBackgroundImage(&picture);
    EXPECT_TRUE(list->hasOwnBackground());
    list->position(0, 0, 300, 200);
    pump();
    const FXRectangle& r = list->getBackgroundRect();
    // The corner comes from the list's full size of 300 x 200, including the strip under the
    // vertical bar: 260 across and 170 down.
    EXPECT_EQ(r.x, 300 - 40);
    EXPECT_EQ(r.y, 200 - 30);
    // Drawn under the rows, where no text is.
    ASSERT_TRUE(list->verticalScrollbar()->shown()) << "twelve rows need the vertical bar";
    const FXint bx = 300 - 40 + 20;  // left of the bar, right of every text
    ASSERT_LT(bx, 300 - list->verticalScrollbar()->getWidth());
    EXPECT_EQ(pixel(bx, 200 - 30 + 2), masked(FXRGB(0, 160, 0)));
    EXPECT_EQ(pixel(bx, 200 - 32), masked(FXRGB(255, 255, 255)));
    list->setPosition(0, -20);
    pump();
    // Scrolled by 20, the picture covers the rows from 150 to 179. Row 152 is inside it now, and
    // row 182, inside it before, shows the background.
    EXPECT_EQ(pixel(bx, 200 - 32 - 20 + 4), masked(FXRGB(0, 160, 0))) << "it scrolls with the content";
    EXPECT_EQ(pixel(bx, 200 - 30 + 12), masked(FXRGB(255, 255, 255))) << "below it now";
    // The picture is a local variable while the list lives on until the fixture goes, so the list
    // has to give it up before the test returns.
    list->setBackgroundImage(nullptr);
    pump();
}

TEST_F(List, ColumnsAreMeasuredOnceAtTheFirstLayoutWithItemsAndWidth) {
    browser.kids = {11, 12, 13};
    // At a width of 1 there is nothing to fit the columns into. The measuring is put off and the
    // flag stays set until a layout with a real width.
    make(1, 200);
    EXPECT_TRUE(list->getFlags() & FXQIconList::FLAG_COLUMNS_UNSIZED) << "not at a width of 1";
    list->position(0, 0, 300, 200);
    pump();
    EXPECT_FALSE(list->getFlags() & FXQIconList::FLAG_COLUMNS_UNSIZED);
    // Five columns: the check-box column and the four with ids 0 to 3. The hidden one is measured
    // with the rest.
    EXPECT_EQ(list->naturalCalls, 3 * 5) << "every item, every column";
    EXPECT_GT(list->getColumnSize(0), 0);
    list->position(0, 0, 350, 220);
    pump();
    browser.notifyChanged(FXQBrowser::CHANGED_CONTENTS);
    pump();
    // Neither a new size nor newly built items measure again, so widths set since the first layout
    // are not overwritten by a change in the folder.
    EXPECT_EQ(list->naturalCalls, 3 * 5) << "measured once";
    // The columns end at the width the view offers.
    FXint total = 0;
    for (FXint id = 0; id < 4; ++id) total += list->getColumnSize(id);
    EXPECT_EQ(total, list->getStretchedWidth());
}

TEST_F(List, TheCheckBoxColumnComesWithMarkingAndStays) {
    browser.kids = {11, 12};
    make(300, 200);
    EXPECT_EQ(list->getColumnSize(FXQIconItem::CHECK_COLUMN), 0);
    // findColumn gives the position in the header. The check-box column stands at position 0, so
    // the column with id 0 is at position 1, and so on.
    EXPECT_EQ(list->getHeader()->findColumn(FXQIconItem::CHECK_COLUMN), 0);
    const FXQColumnDescription* check = list->getHeader()->getColumn(0);
    EXPECT_EQ(check->flags, 0xe24u);
    EXPECT_EQ(list->getHeader()->getColumn(1)->flags & 0x420u, 0x420u) << "column 0: stretchable, always shown";
    browser.setSelectionMode(BROWSER_MARKSELECT);
    browser.notifyChanged(FXQBrowser::CHANGED_MARKS);
    pump();
    EXPECT_EQ(list->getColumnSize(FXQIconItem::CHECK_COLUMN), 0) << "marks alone do not show it";
    browser.notifyChanged(FXQBrowser::CHANGED_ENABLED);
    // A notice of changed marks leaves the column as it is. The notice of a changed enabled state
    // is the one on which the list looks at the selection mode again.
    pump();
    EXPECT_EQ(list->getColumnSize(FXQIconItem::CHECK_COLUMN), 20);
    browser.setSelectionMode(BROWSER_SINGLESELECT);
    browser.notifyChanged(FXQBrowser::CHANGED_CONTENTS);
    pump();
    EXPECT_EQ(list->getColumnSize(FXQIconItem::CHECK_COLUMN), 20) << "it stays";
}

TEST_F(List, APlainListHasOnlyTheHiddenCheckBoxColumn) {
    struct Plain : FXQIconList {
        using FXQIconList::FXQIconList;
    };
    Item zero(0);
    browser.setFolderItem(&zero, FALSE);
    auto* plain = new Plain(&shell, &browser, 0);
    tktest::settle(h, shell, *plain);
    plain->position(0, 0, 300, 200);
    pump();
    // The subclass adds no column of its own, so the check-box column that the list makes for
    // itself is the one column there.
    EXPECT_EQ(plain->getHeader()->getNumItems(), 1);
    EXPECT_EQ(plain->getViewStyle(), FXQIconList::STYLE_DETAILS);
    EXPECT_EQ(plain->getNumItems(), 3);
    auto* item = static_cast<FXQIconItem*>(plain->first().viewItem());
    EXPECT_TRUE(item->getText(0).isEmpty());
    // An index or id without a column answers 0 instead of failing, so callers need not check
    // before they ask.
    EXPECT_EQ(plain->getColumnOffset(-1), 0);
    EXPECT_EQ(plain->getColumnSize(5), 0);
    plain->destroy();
    delete plain;
}

// ------------------------------------------------------------- saved settings

class SavedState : public testing::Test {
protected:
    TestFace face{false};
    // The members are built in this order because the application is started from env. They go in
    // reverse, so the application is gone before the environment that holds its settings file.
    fwtest::app_env env;
    test_message_table texts{scourwell_messages, {{440, u"Name"}}};
    std::unique_ptr<FXQuenmarApp> app = env.start<FXQuenmarApp>(u"prog");
    ListBrowser browser;
    FXShell* shell = nullptr;

    SavedState() {
        shell = new FXShell(app.get(), 0, 0, 0, 300, 200);
        shell->create();
    }
    ~SavedState() override {
        // The shell goes first, while the application it was made with still exists.
        delete shell;
        app->destroy();
    }
    TestList* make(const char16_t* key) {
        auto* l = new TestList(shell, &browser, 0, nullptr);
        l->withIcons = false;
        // The key has to be set before create(), which is when the saved settings are read.
        if (key) l->setStateKey(FXWString(key));
        l->create();
        return l;
    }
    std::string settings() {
        // This reads the file as it is on disk, so changes in the registry show up only after
        // write(). A file that is not there gives an empty text.
        std::ifstream in(env.settings_file());
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    FXRegistry& reg() { return app->reg(); }
    std::vector<FXint> shownColumns(TestList* l) {
        std::vector<FXint> ids;
        // The ids come out in the header's order, not in that of the saved text, so "3,77,0," is
        // compared with 0 and 3.
        for (FXint i = 0; i < l->getHeader()->getNumItems(); ++i)
            if (l->getHeader()->isColumnShown(i)) ids.push_back(l->getHeader()->getColumn(i)->id);
        return ids;
    }
};

TEST_F(SavedState, SavedUnderTheStateKey) {
    TestList* l = make(u"TESTLIST");
    l->setViewStyle(FXQIconList::STYLE_LIST);
    l->getHeader()->getColumn(2)->flags |= COLUMN_HIDDEN;  // column 1
    l->getHeader()->getColumn(4)->order = -1;              // column 3
    // sortColumn is a position in the header, but the id is what is saved: position 4 is written
    // as column 3, because the check-box column takes position 0.
    l->sortColumn = 4;
    l->saveState();
    EXPECT_EQ(reg().readIntEntry(u"TESTLIST", u"ViewStyle", 0), 3);
    EXPECT_EQ(reg().readIntEntry(u"TESTLIST", u"SortColumn", 0), 3);
    EXPECT_EQ(reg().readIntEntry(u"TESTLIST", u"SortOrder", 0), -1);
    // The shown columns are saved as ids with a comma after each, the last one included. The
    // hidden column 1 is left out, and so is the check-box column.
    EXPECT_EQ(utf8(reg().readStringEntry(u"TESTLIST", u"Columns", u"")), "0,2,3,");
    ASSERT_TRUE(reg().write());
    const std::string file = settings();
    EXPECT_NE(file.find("[TESTLIST]"), std::string::npos) << file;
    EXPECT_NE(file.find("0,2,3,"), std::string::npos) << file;
    // No column at the sort index: no sort entries.
    reg().deleteSection(u"TESTLIST");
    l->sortColumn = 9;
    l->saveState();
    EXPECT_FALSE(reg().existingEntry(u"TESTLIST", u"SortColumn"));
    EXPECT_TRUE(reg().existingEntry(u"TESTLIST", u"Columns"));
    l->destroy();
    delete l;
}

TEST_F(SavedState, RestoredWhenCreated) {
    struct Case {
        const char16_t* columns;  // nullptr: no entry
        std::vector<FXint> shown;
    };
    const std::vector<Case> cases = {
        {u"0,2,3,", {0, 2, 3}},
        {u"0,,3,", {0}},              // an empty field ends the list
        {u"3,77,0,", {0, 3}},         // an unknown id is skipped
        {nullptr, {0, 1, 2, 3}},      // the columns' own options
    };
    for (const Case& c : cases) {
        // The case without a column entry needs a clean section: the entry written by the case
        // before it would be read otherwise.
        reg().deleteSection(u"TESTLIST");
        reg().writeIntEntry(u"TESTLIST", u"ViewStyle", 2);
        reg().writeIntEntry(u"TESTLIST", u"SortColumn", 2);
        reg().writeIntEntry(u"TESTLIST", u"SortOrder", -1);
        if (c.columns) reg().writeStringEntry(u"TESTLIST", u"Columns", c.columns);
        TestList* l = make(u"TESTLIST");
        EXPECT_EQ(shownColumns(l), c.shown) << (c.columns ? utf8(FXWString(c.columns)) : "none");
        EXPECT_EQ(l->getViewStyle(), 2);
        EXPECT_EQ(l->sortColumn, 3) << "header index of column 2";
        EXPECT_EQ(l->sortDirection, -1);
        // The saved direction is put into the column's own order as well as into the list, at
        // position 3 for the column with id 2.
        EXPECT_EQ(l->getHeader()->getColumn(3)->order, -1);
        l->destroy();
        delete l;
    }
}

TEST_F(SavedState, AnUnknownStyleLaysOutNothing) {
    reg().writeIntEntry(u"TESTLIST", u"ViewStyle", 7);
    browser.kids = {11, 12};
    Item zero(0);
    browser.setFolderItem(&zero, FALSE);
    TestList* l = make(u"TESTLIST");
    EXPECT_EQ(l->getViewStyle(), 7);
    // The notice is handed to the list directly, which builds its group and items without running
    // the event loop.
    l->propagateChanges(FXQBrowser::CHANGED_ALL);
    EXPECT_EQ(l->getItemWidth(), 0);
    EXPECT_EQ(l->getItemHeight(), 0);
    // Two items, yet no height: with cells of 0 by 0 an unknown style leaves the group
    // empty-looking instead of failing.
    EXPECT_EQ(l->group(0)->getDefaultHeight(300), 0);
    l->destroy();
    delete l;
}

TEST_F(SavedState, WithoutAKeyNothingIsReadOrWritten) {
    reg().writeIntEntry(u"TESTLIST", u"ViewStyle", 2);
    // Writing first leaves the registry unmodified, so the check after saveState() shows whether
    // that call has put anything in.
    ASSERT_TRUE(reg().write());
    const std::string before = settings();
    TestList* l = make(nullptr);
    // The entry written above asks for style 2. A list without a key does not look at it and keeps
    // the default.
    EXPECT_EQ(l->getViewStyle(), FXQIconList::STYLE_DETAILS);
    EXPECT_FALSE(l->restoreState());
    l->setViewStyle(FXQIconList::STYLE_TILES);
    l->saveState();
    EXPECT_FALSE(reg().isModified());
    ASSERT_TRUE(reg().write());
    EXPECT_EQ(settings(), before);
    l->destroy();
    delete l;
}

// ------------------------------------------------------------------ screenshot

class Screenshot : public ListFixture {
protected:
    Screenshot() : ListFixture(true, 640, 480) {}
};

TEST_F(Screenshot, EightItemsInTheFourStyles) {
    browser.kids = {11, 12, 13, 14, 15, 16, 17, 18};
    browser.setSelectionMode(BROWSER_SINGLESELECT | BROWSER_MARKSELECT);
    Item zero(0);
    browser.setFolderItem(&zero, FALSE);
    // The list is made by hand here, since the grouping, the captions and the background colour
    // are to be set before its first layout.
    list = new TestList(&shell, &browser, 0, icons);
    list->grouped = true;
    list->captions = true;
    list->setColor(FXQIconList::COLOR_BACK, FXRGB(255, 255, 255));
    tktest::settle(h, shell, *list);
    list->position(0, 0, 640, 480);
    pump();
    shell.handle(&shell, FXSEL(SEL_FOCUSIN, 0), nullptr);
    list->setFocus();
    Item twelve(12), thirteen(13), fifteen(15);
    browser.activateItem(&twelve, 0, TRUE);  // selected
    browser.markItem(&thirteen, TRUE, TRUE);
    pump();
    // Activating item 12 has moved the cursor there. It is put on 15, so that the selection, the
    // mark and the cursor can be seen on three different items.
    list->setCursorItem(list->viewItem(15));
    list->update();
    pump();

    const FXColor selected = h.app().getSelbackColor();
    struct Probe {
        FXint style;
        const char* name;
    };
    for (const Probe& s : std::vector<Probe>{{FXQIconList::STYLE_DETAILS, "details"},
                                             {FXQIconList::STYLE_TILES, "tiles"},
                                             {FXQIconList::STYLE_LARGE_ICONS, "large"},
                                             {FXQIconList::STYLE_LIST, "list"}}) {
        list->setViewStyle(s.style);
        // Each style starts from the top with the cursor on the same item, so nothing is carried
        // over from the style before into the picture.
        list->setPosition(0, 0);
        list->setCursorItem(list->viewItem(15));
        list->update();
        pump();
        grtest::save_screenshot(h.screen(), s.name);
        // The odd group comes first, under its caption; its rule starts blue.
        FXQIconGroup* odd = list->group(0);
        EXPECT_EQ(utf8(odd->getCaption()), "Odd items") << s.name;
        const FXint ruleY = odd->y + list->getCaptionFont()->getFontHeight() + 4;
        // The group's position is in the content, so the scroll offset is added to get to the
        // screen.
        EXPECT_EQ(pixel(0, ruleY + list->getYPosition()), masked(FXRGB(0, 0, 200))) << s.name;
        // The selected item's text box shows the selection colour.
        CountingItem* sel = list->viewItem(12);
        const FXQPoint p = at(sel);
        const IconCell& c = sel->cell(0);
        EXPECT_EQ(pixel(p.x + c.textRect.x - 1, p.y + c.textRect.y - 1), masked(selected)) << s.name;
        // The marked item's check box shows in the details style only.
        if (s.style == FXQIconList::STYLE_DETAILS) {
            const FXQPoint q = at(list->viewItem(13));
            const FXint bx = q.x + (list->getColumnSize(FXQIconItem::CHECK_COLUMN) - 16) / 2;
            // The box starts 2 pixels down in the row of 20. Its row 11 crosses the check mark,
            // while row 4 in the same column is still the empty inside of the box.
            EXPECT_EQ(pixel(bx + 7, q.y + 2 + 11), masked(FXRGB(33, 161, 33))) << "the check mark";
            EXPECT_EQ(pixel(bx + 7, q.y + 2 + 4), masked(FXRGB(255, 255, 255))) << "above the mark";
        }
    }
}

}  // namespace
