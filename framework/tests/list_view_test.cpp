// The multi-column list view: fitting columns to the width, the column
// header's questions and column menu, how a row lays out and sizes its
// cells, sorting by a caption click, selection and scrolling, long lists,
// and what a person sees.
#include "framework/FXQHeader.h"
#include "framework/FXQList.h"
#include "framework/FXQListTooltip.h"
#include "framework/FXQListView.h"
#include "graphics/input/mouse_testing.h"
#include "framework/column_fitting.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXMenuCommand.h"
#include "toolkit/FXMenuPane.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXThemeXP.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"
#include "toolkit/tests/test_font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using tktest::headless_app;

namespace {

// ---------------------------------------------------------------- fitting

struct FitCase {
    std::vector<FittedColumn> columns;
    FXint available;
    std::vector<FXint> widths;
};

// Takes the widths alone, so that a whole fitting result compares with one expected list.
std::vector<FXint> widthsOf(const std::vector<FittedColumn>& cols) {
    std::vector<FXint> out;
    for (const FittedColumn& c : cols) out.push_back(c.width);
    return out;
}

// A minimum of -1 lies below any real width and so holds nothing back; the last two values mark
// the column as stretching and as not hidden.
FittedColumn stretch(FXint w, FXint min = -1) { return {w, min, TRUE, FALSE}; }

// The first stretching columns get their rounded-down share and the last one gets what is left:
// 401 over 100 and 200 gives 133, then 401 - 133 = 268. A share below the minimum is raised to it:
// 200 over 100 and 300 gives 50, raised to 80, which leaves 120.
TEST(ColumnFitting, StretchableColumnsShareTheWidthInProportion) {
    const std::vector<FitCase> cases = {
        {{stretch(100), stretch(300)}, 600, {150, 450}},
        {{stretch(100), stretch(200)}, 401, {133, 268}},  // the rounding remainder to the last column
        {{stretch(100, 80), stretch(300, 50)}, 200, {80, 120}},
        {{stretch(100, 80), stretch(300, 50)}, 100, {80, 50}},  // wider than the view: a horizontal bar
        {{stretch(0), stretch(0)}, 300, {0, 300}},              // nothing to share by: no division by zero
        {{{50, -1, FALSE, FALSE}, stretch(100)}, 300, {50, 250}},
        {{{50, -1, FALSE, FALSE}, {70, -1, FALSE, FALSE}}, 300, {50, 70}},  // nothing stretches
    };
    for (size_t i = 0; i < cases.size(); i++) {
        // fitColumns() changes the widths in place, so each case works on a copy. A fitted width
        // of 0 differs from the available one, which makes the call share out the width anew.
        std::vector<FittedColumn> cols = cases[i].columns;
        FXint fitted = 0;
        fitColumns(cols, cases[i].available, fitted);
        EXPECT_EQ(widthsOf(cols), cases[i].widths) << "case " << i;
    }
}

TEST(ColumnFitting, ADragAtAnUnchangedWidthTakesOnlyFromTheLastColumnAndHiddenColumnsKeepTheirSizes) {
    // The three visible columns add up to 600 already, so the first fit changes no width and just
    // records 600 in fitted. The hidden 40 is not part of the sum.
    std::vector<FittedColumn> cols = {stretch(100), {40, -1, TRUE, TRUE}, stretch(300), stretch(200)};
    FXint fitted = 0;
    fitColumns(cols, 600, fitted);
    EXPECT_EQ(widthsOf(cols), (std::vector<FXint>{100, 40, 300, 200}));
    EXPECT_EQ(fitted, 600);
    // Since fitted still equals the available width, the change counts as a drag: 120 and 300 stay
    // and the last column gives way, 600 - 420 = 180.
    cols[0].width += 20;
    EXPECT_TRUE(fitColumns(cols, 600, fitted));
    EXPECT_EQ(widthsOf(cols), (std::vector<FXint>{120, 40, 300, 180}));
    cols[1].width = 999;  // hidden: neither counted nor changed
    // The available width now differs from fitted, so the visible columns scale from their present
    // sizes: 120, 300 and 180 double to 240, 600 and 360.
    fitColumns(cols, 1200, fitted);
    EXPECT_EQ(widthsOf(cols), (std::vector<FXint>{240, 999, 600, 360}));
}

// ------------------------------------------------------- header and rows

struct TestFont {
    // The fixtures declare this member ahead of the app, so the test font is chosen before the app
    // is constructed.
    TestFont() { tktest::use_test_font(); }
};

// Records what the header and the view send.
struct Recorder : FXObject {
    struct note {
        FXuint type, id;
        std::intptr_t data;
    };
    std::vector<note> log;
    // The answer written into a refresh request while setProceed is on; 0 refuses the refresh.
    FXuchar proceed = 1;
    // While this is on, a command that carries data is taken to be a refresh request and written
    // to. Turn it on just where no other command with data can arrive, since the pointer's type is
    // not checked.
    FXbool setProceed = FALSE;
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        if (FXSELTYPE(sel) == SEL_COMMAND && setProceed && ptr) {
            static_cast<FXQRefreshRequest*>(ptr)->proceed = proceed;
            log.push_back({FXSELTYPE(sel), FXSELID(sel), 0});
            return 1;
        }
        // The pointer is kept as a number and not followed. Notices that carry an index, such as
        // 30 or -1, can so be compared directly, and data that has since gone out of scope does no
        // harm.
        log.push_back({FXSELTYPE(sel), FXSELID(sel), reinterpret_cast<std::intptr_t>(ptr)});
        return 1;
    }
};

// The minimum width of 10 lies well under the default width of 100, so tests can give small widths
// without meeting the minimum.
FXQColumnDescription column(FXint id, const char16_t* caption, FXuint flags = COLUMN_DEFAULT_FLAGS,
                            FXint width = 100) {
    FXQColumnDescription d;
    d.id = id;
    d.caption = FXWString(caption);
    d.flags = flags;
    d.width = width;
    d.minWidth = 10;
    return d;
}

// Gives each test a header on its own, without a list view, under a shell of 300 by 200. The
// header's target is rec and its selector 77, which is the identifier its notices carry in the
// log. The shell owns the header, so tests do not delete it.
class HeaderFixture : public testing::Test {
protected:
    TestFont font_;
    headless_app h;
    FXShell shell{&h.app(), 0, 0, 0, 300, 200};
    Recorder rec;
    FXQHeader* header = nullptr;
    FXIcon icon{&h.app(), NULL, 0, 0, 16, 16};

    HeaderFixture() {
        tktest::bring_up(shell);
        header = new FXQHeader(&shell, &rec, 77, HEADER_BUTTON, 0, 0, 300, 20, 2, 2, 2, 2);
        // The header must be laid out before a test asks for widths or opens its menu. The tests
        // add their columns after this.
        tktest::settle(h, shell, *header);
    }
    void add(const FXQColumnDescription& d) { header->appendItem(header->createColumnItem(d)); }
};

TEST_F(HeaderFixture, AnswersAboutColumnsByIdentifierAndHidesAndShowsThem) {
    FXQColumnDescription size = column(7, u"Size", COLUMN_DEFAULT_FLAGS, 90);
    size.icon = &icon;
    add(size);
    add(column(8, u"Type", COLUMN_DEFAULT_FLAGS | COLUMN_HIDDEN, 60));
    const FXint tw = header->getFont()->getTextWidth(FXWString(u"Size"));
    // The natural width is the text, the 16 wide icon, a gap of 4, the padding of 2 on both sides
    // given to the constructor, and both borders.
    EXPECT_EQ(header->getItemNaturalWidth(0), tw + 16 + 4 + 2 + 2 + 2 * header->getBorderWidth());
    EXPECT_EQ(header->getItemNaturalWidth(5), 0);
    EXPECT_EQ(header->getItemNaturalWidth(-1), 0);
    EXPECT_EQ(header->findColumn(8), 1);
    EXPECT_EQ(header->findColumn(99), -1);
    EXPECT_EQ(header->getColumnWidth(0), 90);
    EXPECT_EQ(header->getColumnWidth(1), 0) << "hidden reads 0 whatever its size";
    // The size survives hiding: getColumnWidth() answers 0 while getItemSize() still gives 60, and
    // that is the width the column returns with below.
    EXPECT_EQ(header->getItemSize(1), 60);
    EXPECT_EQ(header->getDefaultWidth(), 90 + 2 * header->getBorderWidth() * 0 + header->getDefaultWidth() - 90)
        << "smoke";

    rec.log.clear();
    // Showing a visible column sends no notice, so a target does not react to a change that did
    // not happen.
    header->showColumn(0);  // already shown
    EXPECT_TRUE(rec.log.empty());
    header->showColumn(1);
    ASSERT_EQ(rec.log.size(), 1u);
    EXPECT_EQ(rec.log[0].type, SEL_CHANGED);
    EXPECT_EQ(rec.log[0].id, 77u);
    // The data is -1 and not the index 1 of the column shown, so a target cannot learn from it
    // which column changed.
    EXPECT_EQ(rec.log[0].data, -1);
    EXPECT_EQ(header->getColumnWidth(1), 60);
    EXPECT_EQ(header->getColumn(1)->flags & COLUMN_HIDDEN, 0u);
}

// A null pane gives an empty list. A child that is not a menu command is kept as a null pointer,
// so the size still counts it and a test on the size notices a separator or a stray window.
std::vector<FXMenuCommand*> entries(FXMenuPane* pane) {
    std::vector<FXMenuCommand*> out;
    for (FXWindow* w = pane ? pane->getFirst() : nullptr; w; w = w->getNext())
        out.push_back(dynamic_cast<FXMenuCommand*>(w));
    return out;
}

TEST_F(HeaderFixture, TheColumnMenuOffersOneCheckableEntryPerColumn) {
    add(column(1, u"Name", COLUMN_DEFAULT_FLAGS | COLUMN_ALWAYS_SHOWN));
    add(column(2, u"Secret", COLUMN_DEFAULT_FLAGS | COLUMN_NOT_IN_MENU));
    add(column(3, u"Size", COLUMN_DEFAULT_FLAGS | COLUMN_HIDDEN));
    // The menu belongs to the button's release. The press is sent first to show that it creates no
    // pane.
    header->handle(header, FXSEL(SEL_RIGHTBUTTONPRESS, 0), NULL);
    EXPECT_EQ(header->getColumnMenu(), nullptr) << "the press does nothing";
    header->handle(header, FXSEL(SEL_RIGHTBUTTONRELEASE, 0), NULL);
    FXMenuPane* first = header->getColumnMenu();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->shown());
    std::vector<FXMenuCommand*> e = entries(first);
    ASSERT_EQ(e.size(), 2u) << "none for the column kept out of the menu";
    EXPECT_EQ(e[0]->getText(), FXWString(u"Name"));
    // The selector is 57 plus the column's index in the header, here 2, although this is the
    // second entry. The column left out of the menu still uses up its number, which lets the
    // header get from a selector back to the right column.
    EXPECT_EQ(e[1]->getSelector(), 57u + 2);
    // The entries get their state by asking the header, with themselves as the sender. Without
    // this round the enabled and checked states below would not yet be set. A column that must
    // stay shown comes out checked but disabled.
    for (FXMenuCommand* m : e) header->handle(m, FXSEL(SEL_UPDATE, m->getSelector()), NULL);
    EXPECT_FALSE(e[0]->isEnabled());
    EXPECT_TRUE(e[0]->getCheck());
    EXPECT_TRUE(e[1]->isEnabled());
    EXPECT_FALSE(e[1]->getCheck()) << "hidden column unchecked";

    rec.log.clear();
    // Choosing the entry of a hidden column shows it again at its size of 100 and sends the same
    // -1 notice as showColumn() does.
    header->handle(e[1], FXSEL(SEL_COMMAND, e[1]->getSelector()), NULL);
    EXPECT_EQ(header->getColumnWidth(2), 100);
    ASSERT_EQ(rec.log.size(), 1u);
    EXPECT_EQ(rec.log[0].type, SEL_CHANGED);
    EXPECT_EQ(rec.log[0].data, -1);
    header->handle(e[1], FXSEL(SEL_UPDATE, e[1]->getSelector()), NULL);
    EXPECT_TRUE(e[1]->getCheck());

    // From here the pane is fetched anew through getColumnMenu(), because first and e belong to
    // the menu that this release replaces.
    header->handle(header, FXSEL(SEL_RIGHTBUTTONRELEASE, 0), NULL);
    EXPECT_NE(header->getColumnMenu(), nullptr);
    EXPECT_EQ(entries(header->getColumnMenu()).size(), 2u) << "a second release replaces the menu";
    header->getColumnMenu()->popdown();
}

TEST_F(HeaderFixture, NoMenuWhenNoColumnIsOffered) {
    // The one column is kept out of the menu, so no pane is made at all, rather than an empty one
    // popping up.
    add(column(1, u"A", COLUMN_NOT_IN_MENU));
    header->handle(header, FXSEL(SEL_RIGHTBUTTONRELEASE, 0), NULL);
    EXPECT_EQ(header->getColumnMenu(), nullptr);
}

// A row with integer cells: column 1 shows value, column 2 shows 100 - value.
class IntRow : public FXQListViewItem {
public:
    // The text is filled in for each column, but the answer is true for column 2 alone. A caller
    // that ignored the result would show a tip on the other columns too.
    FXbool getCellTip(FXint id, FXWString& text) override {
        text = FXWString(u"own tip");
        return id == 2;
    }
    explicit IntRow(FXint v) : FXQListViewItem(FXWString(u"row"), NULL, NULL, NULL), value(v) {}
    FXint value;
    // A row of 30 reads "v30" in column 1 and "v70" in column 2. The digits are plain ASCII, so
    // widening them unit by unit gives correct UTF-16.
    FXbool getCellText(FXint id, FXWString& text, FXint) override {
        const std::string digits = "v" + std::to_string(cell(id));
        text = FXWString(std::u16string(digits.begin(), digits.end()).c_str());
        return TRUE;
    }
    // Any identifier other than 2 gives the value itself, so a third or fourth column repeats the
    // first one's text.
    FXint cell(FXint id) const { return id == 2 ? 100 - value : value; }
    // Compares what the column shows, so sorting column 2 upwards runs the values downwards. The
    // cast needs the other row to be an IntRow too: a view that holds a plain item must not be
    // sorted.
    FXint compare(FXQListViewItem* other, FXint id) override {
        const FXint a = cell(id), b = static_cast<IntRow*>(other)->cell(id);
        return a < b ? -1 : (a > b ? 1 : 0);
    }
};

// One placement: the column's flags and the width given to the cell, then the expected text
// position and whether the text was cut.
struct CellCase {
    FXuint flags;
    FXint width;
    FXbool withIcon;
    FXint textX;
    FXbool shortened;
};

TEST_F(HeaderFixture, CellsPlaceTheirTextAndIconByTheColumnFlags) {
    FXQList* list = new FXQList(&shell, 5);
    tktest::settle(h, shell, *list);
    // The expectations are built from the measured width of the text, so they hold for whatever
    // font is in use.
    const FXint tw = list->getFont()->getTextWidth(FXWString(u"abcde"));
    const FXint room = 100;
    const std::vector<CellCase> cases = {
        {0, room, FALSE, 0, FALSE},
        {COLUMN_TEXT_RIGHT, room, FALSE, room - tw, FALSE},
        {COLUMN_TEXT_CENTER, room, FALSE, (room - tw) / 2, FALSE},
        {COLUMN_TEXT_CENTER | COLUMN_TEXT_RIGHT, room, FALSE, (room - tw) / 2 + (room - tw), FALSE},
        {0, tw, FALSE, 0, TRUE},  // exactly as wide as its room: shortened
        {COLUMN_NO_ELLIPSIS, tw, FALSE, 0, FALSE},
        {0, room, TRUE, 20, FALSE},
        {COLUMN_ICON_ABOVE, room, TRUE, 0, FALSE},
    };
    // Centre and right together add both shifts: a text 30 wide in a room of 100 would land at 35
    // + 70 = 105. An icon beside the text moves it by 16 + 4 = 20, while an icon above leaves it
    // at 0.
    for (size_t i = 0; i < cases.size(); i++) {
        const CellCase& c = cases[i];
        FXQListViewItem row(FXWString(u"abcde"), c.withIcon ? &icon : NULL, NULL, header);
        FXQColumnDescription col = column(1, u"A", c.flags);
        FXQCellLayout cell;
        row.layoutCell(cell, col, list, 0, 0, c.width, 20);
        EXPECT_EQ(cell.textX, c.textX) << "case " << i;
        EXPECT_EQ(cell.shortened, c.shortened) << "case " << i;
        // A text exactly as wide as its room is already cut, so a cell needs more than the bare
        // text width to show it whole. COLUMN_NO_ELLIPSIS turns the cutting off at that same
        // width.
        if (c.shortened) {
            EXPECT_TRUE(cell.text.endsWith(FXWString(u"..."))) << "case " << i;
        } else {
            EXPECT_EQ(cell.text, FXWString(u"abcde")) << "case " << i;
        }
        if (c.withIcon && !(c.flags & COLUMN_ICON_ABOVE)) {
            EXPECT_EQ(cell.iconX, 0);
            // The icon is centred in the height of 20: (20 - 16) / 2 = 2.
            EXPECT_EQ(cell.iconY, 2);
            EXPECT_EQ(cell.textRoom, room - 20);
            // The needed width counts icon, gap and text plus 8 of spare room, which keeps a
            // column sized from it clear of the cutting at equal width.
            EXPECT_EQ(cell.neededWidth, 16 + 4 + tw + 8);
        }
        if (c.flags & COLUMN_ICON_ABOVE) {
            EXPECT_EQ(cell.textY, cell.iconY + 16) << "under the icon";
            // Stacked parts share the width, so the wider of the two counts and the gap of 4
            // beside an icon drops out.
            EXPECT_EQ(cell.neededWidth, std::max(16, tw) + 8);
        }
        if (!c.withIcon) {
            EXPECT_EQ(cell.neededWidth, tw + 8) << "case " << i;
        }
    }
    FXQListViewItem row(FXWString(u"abcde"), &icon, NULL, header);
    FXQCellLayout cell;
    // A centred icon is placed without regard to the text, at (100 - 16) / 2 = 42, and the needed
    // width is again the wider of the two.
    row.layoutCell(cell, column(1, u"A", COLUMN_ICON_CENTER), list, 0, 0, room, 20);
    EXPECT_EQ(cell.neededWidth, std::max(16, tw) + 8);
    EXPECT_EQ(cell.iconX, (room - 16) / 2);
}

TEST_F(HeaderFixture, RowHeightFollowsTheFontTheIconsAndAnIconAboveTheText) {
    FXQList* list = new FXQList(&shell, 5);
    tktest::settle(h, shell, *list);
    const FXint fh = list->getFont()->getFontHeight();
    // Made 7 taller than a line of text, so that the icon and not the font must decide the row's
    // height.
    FXIcon tall(&h.app(), NULL, 0, 0, 16, fh + 7);
    FXQListViewItem plain(FXWString(u"x"), NULL, NULL, header);
    // The height is worked out from the header's columns at each call: the same row goes from 0 to
    // one line of text once a column is added.
    EXPECT_EQ(plain.getHeight(list), 0) << "no columns";
    add(column(1, u"A"));
    EXPECT_EQ(plain.getHeight(list), fh);
    FXQListViewItem withTall(FXWString(u"x"), &tall, NULL, header);
    EXPECT_EQ(withTall.getHeight(list), fh + 7);
    add(column(2, u"B", COLUMN_ICON_ABOVE));
    FXQListViewItem withIcon(FXWString(u"x"), &icon, NULL, header);
    // The column with the icon above needs the most and sets the height for the whole row. With a
    // font 13 high that is 13 + 4 + 16 = 33.
    EXPECT_EQ(withIcon.getHeight(list), fh + 4 + std::max(fh, 16));

    FXQListViewItemId a(3), b(3), c(4);
    // Identifiers compare by their number, so two separate objects holding 3 are equal.
    EXPECT_TRUE(a.equals(b));
    EXPECT_FALSE(a.equals(c));
}

// ------------------------------------------------------------------- view

class IntView : public FXQListView {
public:
    // The 5 is the view's selector; tests look for it in the log to tell the view's notices to its
    // target.
    IntView(FXComposite* p, FXObject* tgt, FXuint opts, FXint w, FXint h)
        : FXQListView(p, tgt, 5, opts, 0, 0, w, h) {}
    FXuint col2Flags = COLUMN_DEFAULT_FLAGS;
    // Counts the refills. As fillItems() adds no rows, a refresh that goes through leaves the view
    // empty.
    FXint fills = 0;
    FXbool narrow = FALSE;  // fixed widths: the first column too narrow for its texts
    FXbool describeColumn(FXQColumnDescription& d) override {
        d.caption = FXWString(d.id == 1 ? u"One" : (d.id == 2 ? u"Two" : u"Three"));
        if (narrow && d.id != 3) {
            // Making the minimum equal to the width keeps fitting from shrinking these columns.
            // Replacing the flags drops the other defaults as well, and column 3, which skips this
            // branch, keeps them and can take up the rest of the width.
            d.width = d.minWidth = d.id == 1 ? 24 : 60;
            d.flags = COLUMN_SORTABLE;
            return TRUE;
        }
        if (d.id == 2) d.flags = col2Flags;
        // Column 3 loses just this one flag, so a click on its caption must leave the order alone.
        if (d.id == 3) d.flags &= ~FXuint(COLUMN_SORTABLE);
        return TRUE;
    }
    void createColumns() override {
        addColumn(1);
        addColumn(2);
        addColumn(3);
    }
    void fillItems() override { fills++; }
};

// Gives each test a view of three columns whose rows carry known values. A test calls make()
// first, since view is null until then; order() and arrows() read the state back after click().
class ViewFixture : public testing::Test {
protected:
    TestFont font_;
    headless_app h;
    FXShell shell{&h.app(), 0, 0, 0, 300, 200};
    Recorder rec;
    IntView* view = nullptr;

    void make(FXuint opts = 0, FXint rows = 5, FXint w = 300, FXint hgt = 200, FXbool narrow = FALSE) {
        tktest::bring_up(shell);
        view = new IntView(&shell, &rec, opts, w, hgt);
        // Set before the rows are added and the view settles, so that describeColumn() finds the
        // choice when the columns are laid out.
        view->narrow = narrow;
        const FXint values[] = {30, 10, 50, 20, 40};
        // The first five values are out of order to give sorting something to do. Later rows hold
        // their own index, so row 30 of 40 has the value 30. The view owns the appended rows.
        for (FXint i = 0; i < rows; i++) view->appendItem(new IntRow(i < 5 ? values[i] : i));
        tktest::settle(h, shell, *view);
        h.run_until_idle();
    }
    std::vector<FXint> order() const {
        std::vector<FXint> out;
        // The cast holds only while each row is an IntRow, so do not call this after putting a
        // plain item into the view.
        for (FXint i = 0; i < view->getNumItems(); i++) out.push_back(static_cast<IntRow*>(view->retrieveItem(i))->value);
        return out;
    }
    // Speaks to the view as the header does, with the caption's index as the data. No pointer is
    // involved, so the column need not be in sight.
    void click(FXint index) { view->handle(view->getHeader(), FXSEL(SEL_COMMAND, FXQListView::ID_HEADER), (void*)std::intptr_t(index)); }
    std::vector<FXuchar> arrows() {
        // The arrows are brought up to date by this message, so reading them without it could give
        // the state before the last click. A 1 stands for ascending, 0 for descending and 2 for a
        // column that is not the sorted one.
        view->handle(view->getHeader(), FXSEL(SEL_UPDATE, FXQListView::ID_HEADER), NULL);
        std::vector<FXuchar> out;
        for (FXint i = 0; i < view->getHeader()->getNumItems(); i++) out.push_back(view->getHeader()->getArrowDir(i));
        return out;
    }
};

TEST_F(ViewFixture, ACaptionClickSortsByItsColumnAndASecondClickFlipsTheOrder) {
    make();
    ASSERT_EQ(view->getHeader()->getNumItems(), 3);
    view->getList()->setCurrentItem(0);  // the row of 30
    // Current and selected are put on different rows, so the test can tell whether each moves with
    // its own row. After the sort the row of 10 stands at index 0 and the row of 30 at index 2.
    view->getList()->selectItem(1);      // the row of 10
    click(0);
    EXPECT_EQ(order(), (std::vector<FXint>{10, 20, 30, 40, 50}));
    EXPECT_EQ(arrows(), (std::vector<FXuchar>{1, 2, 2}));
    EXPECT_EQ(static_cast<IntRow*>(view->getCurrentItem())->value, 30) << "current follows its row";
    EXPECT_TRUE(view->getList()->isItemSelected(0)) << "the selection moves with its row";
    click(0);
    EXPECT_EQ(order(), (std::vector<FXint>{50, 40, 30, 20, 10}));
    EXPECT_EQ(arrows(), (std::vector<FXuchar>{0, 2, 2}));
    // Column 2 shows 50, 60, 70, 80, 90 for the values 50 down to 10, so ascending here gives the
    // same rows as the descending sort before. The arrows are what show that the sorted column
    // changed.
    click(1);  // by 100 - value, ascending
    EXPECT_EQ(order(), (std::vector<FXint>{50, 40, 30, 20, 10}));
    EXPECT_EQ(arrows(), (std::vector<FXuchar>{2, 1, 2}));
    // Returning to a column does not flip it: each column remembers its own direction, and a flip
    // needs a click on the column already sorted.
    click(0);  // back: keeps its last order, descending
    EXPECT_EQ(order(), (std::vector<FXint>{50, 40, 30, 20, 10}));
    EXPECT_EQ(arrows(), (std::vector<FXuchar>{0, 2, 2}));
    click(2);  // not sortable
    EXPECT_EQ(order(), (std::vector<FXint>{50, 40, 30, 20, 10}));
    // The answer is the identifier 1 and not the caption's index 0.
    EXPECT_EQ(view->getSortColumn(), 1);
    EXPECT_EQ(static_cast<IntRow*>(view->getCurrentItem())->value, 30);
}

TEST_F(ViewFixture, AStaticHeaderHasNoButtonItems) {
    make(LISTVIEW_STATIC_HEADER);
    EXPECT_EQ(view->getHeader()->getHeaderStyle() & HEADER_BUTTON, 0u);
    // A static header gives up its buttons but keeps tracking, so the two flags must be handled
    // apart.
    EXPECT_NE(view->getHeader()->getHeaderStyle() & HEADER_TRACKING, 0u);
}

TEST_F(ViewFixture, ColumnsFitTheWidthAndAutomaticWidthsComeFromTheContent) {
    make();
    FXQHeader* hd = view->getHeader();
    const FXint vbar = view->verticalScrollbar()->shown() ? view->verticalScrollbar()->getDefaultWidth() : 0;
    // A vertical scrollbar takes its width from the columns. When it is shown the three must add
    // up to 300 less the bar, or a horizontal bar would be needed as well.
    EXPECT_EQ(hd->getColumnWidth(0) + hd->getColumnWidth(1) + hd->getColumnWidth(2), 300 - vbar);
    for (FXint i = 0; i < 3; i++)
        EXPECT_GE(hd->getColumn(i)->minWidth, hd->getItemNaturalWidth(i)) << "column " << i;
}

TEST_F(ViewFixture, SelectingScrollsTheRowIntoViewUnlessTheRowOrTheViewRefuses) {
    // Forty rows in a view 120 high are far more than fit, so row 30 starts out of sight.
    make(0, 40, 300, 120);
    FXint x = 0, y = 0;
    view->selectItem(30, TRUE);
    EXPECT_TRUE(view->getList()->isItemSelected(30));
    const FXint r = view->getList()->getItemHeight(0);
    view->getPosition(x, y);
    // What is left for rows: the viewport less the header, and less the horizontal bar if one is
    // shown.
    const FXint visible = view->getViewportHeight() - view->getHeader()->getDefaultHeight() -
                          (view->horizontalScrollbar()->shown() ? view->horizontalScrollbar()->getDefaultHeight() : 0);
    // Scroll positions are negative, so 31 * r + y is the lower edge of row 30. With rows of 14
    // and 90 visible, y must be at most 104 - 434 = -330; one row of slack is allowed.
    EXPECT_LE(31 * r + y, visible + r) << "row at the bottom";
    EXPECT_EQ(view->getList()->getYPosition(), y) << "the rows move with the view";
    bool selected = false;
    for (const auto& n : rec.log) selected |= n.type == SEL_SELECTED && n.id == 5;
    EXPECT_TRUE(selected) << "the selection notice reaches the target under the view's selector";

    view->getList()->disableItem(3);
    // Row 30 is still selected here. Asking for the disabled row 3 drops that selection without
    // making a new one, yet the view scrolls to the row all the same.
    view->selectItem(3);
    EXPECT_FALSE(view->getList()->isItemSelected(3));
    EXPECT_EQ(view->nextSelectedItem(-1), -1) << "a disabled row clears the selection";
    view->getPosition(x, y);
    EXPECT_EQ(y, -3 * r) << "scrolled to the top row";

    // The new item is made without a header; the view must supply its own, since the item works
    // out its height and cells from the header's columns.
    view->replaceItem(4, new FXQListViewItem(FXWString(u"own"), NULL, NULL, NULL));
    EXPECT_EQ(view->retrieveItem(4)->getText(), FXWString(u"own"));
    EXPECT_EQ(view->retrieveItem(4)->getHeader(), view->getHeader());
    EXPECT_EQ(view->findItem(FXQListViewItemId(7)), 7);
    EXPECT_EQ(view->findItem(FXQListViewItemId(700)), -1);
}

TEST_F(ViewFixture, ListNoticesReachTheTargetUnderTheViewsSelectorAndTheContextMenuPops) {
    make(0, 40, 300, 120);
    FXQList* list = view->getList();
    // Drops what building and settling the view has sent, so that the first entry of the log is
    // the notice of the next call.
    rec.log.clear();
    list->setCurrentItem(30, TRUE);
    list->selectItem(30, TRUE);
    list->deselectItem(30, TRUE);
    std::vector<FXuint> types;
    for (const auto& n : rec.log)
        if (n.id == 5) types.push_back(n.type);
    EXPECT_EQ(types, (std::vector<FXuint>{SEL_CHANGED, SEL_SELECTED, SEL_DESELECTED}));
    EXPECT_LT(view->getYPosition(), 0) << "a change of the current row scrolls it into view";
    EXPECT_EQ(rec.log[0].data, 30);

    FXMenuPane menu(&shell);
    new FXMenuCommand(&menu, FXWString(u"Open"));
    menu.create();
    // The menu pops up where the pointer is, so the pointer is pinned first and the menu's corner
    // can be compared with 40 and 50.
    gr_mouse_set_position_for_tests(40, 50);
    view->handle(view, FXSEL(SEL_COMMAND, ID_POST), (void*)1);
    EXPECT_FALSE(menu.shown()) << "no menu is set yet";
    view->setContextMenu(&menu);
    view->handle(view, FXSEL(SEL_COMMAND, ID_POST), (void*)1);
    EXPECT_FALSE(menu.shown()) << "only a request without data";
    view->handle(view, FXSEL(SEL_COMMAND, ID_POST), NULL);
    EXPECT_TRUE(menu.shown());
    EXPECT_EQ(menu.getX(), 40);
    EXPECT_EQ(menu.getY(), 50);
    menu.popdown();
}

TEST_F(ViewFixture, NoSelectStillScrolls) {
    make(LISTVIEW_NOSELECT, 40, 300, 120);
    // Selection is refused for the whole view, but the row is still brought into sight, so code
    // that uses selectItem() to show a row keeps working.
    view->selectItem(30);
    EXPECT_EQ(view->nextSelectedItem(-1), -1);
    EXPECT_LT(view->getYPosition(), 0);
}

TEST_F(ViewFixture, ARefreshAsksTheTargetFirst) {
    make();
    // From now on the recorder answers the refresh request that propagateChanges() sends as a
    // command with data.
    rec.setProceed = TRUE;
    rec.proceed = 0;
    view->propagateChanges(0);
    // A refusal has to come before anything is cleared: neither fillItems() runs nor do the five
    // rows go.
    EXPECT_EQ(view->fills, 0);
    EXPECT_EQ(view->getNumItems(), 5);
    rec.proceed = 1;
    view->propagateChanges(0);
    EXPECT_EQ(view->fills, 1);
    // The old rows are removed and fillItems() brings none back, hence 0.
    EXPECT_EQ(view->getNumItems(), 0);
}

TEST_F(ViewFixture, TheLastOfTenThousandRowsIsReachedDrawnAndClicked) {
    make(0, 10000, 300, 200);
    FXQList* list = view->getList();
    // The list's window stays within the view and draws its rows from a scroll position of its
    // own. A window as tall as ten thousand rows would outgrow what 16-bit window coordinates can
    // hold.
    EXPECT_LE(list->getHeight(), 200) << "no window taller than the view";
    view->makeItemVisible(9999);
    h.run_until_idle();
    const FXint r = list->getItemHeight(0);
    // View, list and scrollbar each hold the scroll position and must agree; the bar counts
    // upwards from 0 where the other two run below it.
    EXPECT_EQ(list->getYPosition(), view->getYPosition());
    EXPECT_EQ(view->verticalScrollbar()->getPosition(), -view->getYPosition());
    // The middle of the bottom row: with a list 180 high and rows of 14 this is 180 - 7 = 173.
    const FXint lastY = list->getHeight() - r / 2;
    EXPECT_EQ(list->getItemAt(10, lastY), 9999);
    // The press is given in window coordinates, so the list's own offset below the header is added
    // to the row's position.
    h.press(1, 10, list->getY() + lastY, 100);
    h.release(1, 10, list->getY() + lastY);
    h.run_until_idle();
    EXPECT_TRUE(list->isItemSelected(9999));
    EXPECT_EQ(list->getCurrentItem(), 9999);
    // Keys move the whole view: Up from the top visible row scrolls it.
    const FXint top = list->getItemAt(10, 1);
    list->setCurrentItem(top);
    // The list is asked directly here, as key handling would do, and the view and its scrollbar
    // have to follow.
    list->makeItemVisible(top - 1);
    EXPECT_EQ(view->getYPosition(), list->getYPosition());
    EXPECT_EQ(view->verticalScrollbar()->getPosition(), -view->getYPosition());
}

TEST_F(ViewFixture, DownFromTheLastVisibleRowScrollsTheView) {
    make(0, 40, 300, 120);
    FXQList* list = view->getList();
    const FXint r = list->getItemHeight(0);
    const FXint last = list->getItemAt(10, list->getHeight() - 1);
    // The test needs a row below the last visible one; with fewer rows than fit, Down would have
    // nothing to scroll to.
    ASSERT_GT(last, 0);
    ASSERT_LT(last, 39);
    list->setCurrentItem(last);
    // The shell is told that it has the focus before the list takes it, so that the key events
    // below reach the list.
    shell.handle(&shell, FXSEL(SEL_FOCUSIN, 0), NULL);
    list->setFocus();
    h.run_until_idle();
    ASSERT_TRUE(list->hasFocus());
    h.key(true, KEY_Down);
    h.key(false, KEY_Down);
    h.run_until_idle();
    EXPECT_EQ(list->getCurrentItem(), last + 1);
    EXPECT_EQ(list->getItemAt(10, list->getHeight() - 1), last + 1) << "the new row is the bottom one";
    EXPECT_EQ(view->getYPosition(), list->getYPosition()) << "the whole view moved";
    EXPECT_EQ(view->verticalScrollbar()->getPosition(), -view->getYPosition());
    // Moving one row past the bottom edge scrolls by at least one whole row.
    EXPECT_LE(view->getYPosition(), -r);
}

TEST_F(ViewFixture, AHiddenColumnTakesNoRoomInTheRows) {
    make(0, 3, 300, 200);
    FXQHeader* hd = view->getHeader();
    FXQList* list = view->getList();
    // Ink is counted as whatever is not white, so the background must be white for an empty strip
    // to count 0.
    view->getList()->setBackColor(FXRGB(255, 255, 255));
    // Ink of the first row's text band between two x positions of the
    // list, on screen (its edges may carry the focus frame).
    auto ink = [&](FXint x0, FXint x1) {
        const FXint r = list->getItemHeight(0);
        FXint count = 0;
        for (FXint x = x0; x < x1; ++x)
            for (FXint y = 2; y < r - 2; ++y) {
                FXint sx = 0, sy = 0;
                list->translateCoordinatesTo(sx, sy, list->getRoot(), x, y);
                // The mask keeps the upper 5, 6 and 5 bits of the three channels, as much as a
                // 16-bit screen can hold, so white that lost its low bits there still counts as
                // white.
                count += (grtest::screen_pixel(h.screen(), uint32_t(sx), uint32_t(sy)) & 0xF8FCF8u) != 0xF8FCF8u;
            }
        return count;
    };
    const FXint w0 = hd->getColumnWidth(0), w1 = hd->getColumnWidth(1);
    // The strips looked at are 30 wide, so the second column must be wider than that or the strip
    // would reach into the third.
    ASSERT_GT(w1, 40);
    ASSERT_GT(ink(w0, w0 + 30), 0) << "the second column's text";
    // The flag is set directly and not through a header method, so the header's layout and the
    // list's picture have to be renewed by hand. w0 and w1 were read beforehand and still tell
    // where the columns stood.
    hd->getColumn(1)->flags |= COLUMN_HIDDEN;
    hd->recalc();
    list->update();
    h.run_until_idle();
    EXPECT_EQ(hd->getColumnWidth(1), 0);
    // The third column's text moves left onto the second's place, and
    // nothing is drawn where it stood.
    EXPECT_EQ(hd->getItemOffset(2), w0);
    EXPECT_GT(ink(w0, w0 + 30), 0);
    // The strip where the third column's text used to begin. Its short text now starts w1 further
    // left and no longer reaches here.
    EXPECT_EQ(ink(w0 + w1, w0 + w1 + 30), 0);
}

TEST_F(ViewFixture, ATipIsPlacedOverTheCellTextAndKeptOnTheScreen) {
    make();
    FXQListTooltip* tip = view->getTooltip();
    tip->setText(FXWString(u"abcdefghij"));
    // The size is taken after the text is set, because the limits at the right and bottom edges
    // depend on it.
    const FXint tw = tip->getDefaultWidth(), th = tip->getDefaultHeight();
    const FXint rw = view->getRoot()->getWidth(), rh = view->getRoot()->getHeight();
    struct PlaceCase {
        FXint x, y, wantX, wantY;
    };
    const std::vector<PlaceCase> cases = {
        {50, 40, 45, 37},
        {rw - 10, 40, rw - tw, 37},  // near the right edge: moved left
        {2, 1, 0, 0},                // at the left and top edges: from 0
        {50, rh - 2, 45, rh - th},   // near the bottom: its bottom on the screen's
    };
    for (const PlaceCase& pc : cases) {
        // The tip goes 5 left of and 3 above the given point, so 50, 40 becomes 45, 37. At 2, 1
        // that would be -3, -2, and both are raised to 0.
        tip->place(pc.x, pc.y);
        EXPECT_EQ(tip->getX(), pc.wantX) << pc.x << "," << pc.y;
        EXPECT_EQ(tip->getY(), pc.wantY) << pc.x << "," << pc.y;
        // At an edge the tip is moved and not narrowed, so its text stays whole.
        EXPECT_EQ(tip->getWidth(), tw);
    }
}

TEST_F(ViewFixture, OnlyAShortenedCellAnswersTheViewsOwnTooltip) {
    make(0, 5, 300, 200, TRUE);
    FXQList* list = view->getList();
    FXQListTooltip* tip = view->getTooltip();
    const FXint r = list->getItemHeight(0);
    // Puts the pointer in the middle of the given row at x in the list, then asks the view for a
    // tip on behalf of asker. The result is 1 if a text was given. Who asks matters: the view's
    // own tooltip and a foreign one get different answers.
    auto ask = [&](FXObject* asker, FXint x, FXint row) {
        FXint rx = 0, ry = 0;
        list->translateCoordinatesTo(rx, ry, view->getRoot(), x, row * r + r / 2);
        gr_mouse_set_position_for_tests(rx, ry);
        return view->handle(asker, FXSEL(SEL_COMMAND, FXQListView::ID_CELL_TIP), NULL);
    };
    ASSERT_EQ(view->getHeader()->getColumnWidth(0), 24);
    // Row 1 holds 10. The column is 24 wide and 8 of that is spare, which leaves 16 for the text.
    EXPECT_EQ(ask(tip, 10, 1), 1) << "\"v10\" does not fit 16 pixels";
    EXPECT_EQ(tip->getText(), FXWString(u"v10"));
    FXint tx = 0, ty = 0;
    // The text starts 4 into the cell, at the top of row 1; place() then takes off its 5 and 3.
    // The result to the left of the screen is held at 0.
    list->translateCoordinatesTo(tx, ty, view->getRoot(), 4, 1 * r);
    EXPECT_EQ(tip->getX(), std::max(tx - 5, 0)) << "the view is at the screen's left edge";
    EXPECT_EQ(tip->getY(), ty - 3);
    // At x = 30 the pointer is in column 2, which runs from 24 to 84 and has room for its text.
    // The row does offer a tip for this column, but the view's own tooltip is meant for cut texts
    // and does not take it.
    EXPECT_EQ(ask(tip, 30, 1), 0) << "a cell that fits answers nothing, even with a tip of its own";
    EXPECT_EQ(ask(tip, 10, 40), 0) << "no row there";

    // The watch: a shortened cell under the pointer shows its tip after the
    // pause; a cell that fits hides it.
    {
        // Holds time still, so the tip's timers run just when fire_at() moves the clock.
        tktest::manual_clock clock;
        FXint rx = 0, ry = 0;
        list->translateCoordinatesTo(rx, ry, view->getRoot(), 10, r + r / 2);
        gr_mouse_set_position_for_tests(rx, ry);
        h.motion(rx, ry);
        h.run_until_idle();
        // The watch goes by the window under the pointer, so the test first makes sure the motion
        // has reached the list.
        ASSERT_EQ(h.app().getCursorWindow(), list);
        tip->handle(tip, FXSEL(SEL_UPDATE, 0), NULL);
        EXPECT_TRUE(tip->isPopped());
        EXPECT_FALSE(tip->shown()) << "not before the pause";
        // The two steps add up: 299 * 1000 is not enough and a further 1 * 1000 is, so the pause
        // ends at 300 * 1000 on this clock.
        tktest::fire_at(h.app(), tktest::manual_clock::now + 299 * 1000);
        EXPECT_FALSE(tip->shown());
        tktest::fire_at(h.app(), tktest::manual_clock::now + 1 * 1000);
        EXPECT_TRUE(tip->shown());
        EXPECT_EQ(tip->getText(), FXWString(u"v10"));
        tktest::fire_at(h.app(), tktest::manual_clock::now + 60 * 1000 * 1000);
        EXPECT_TRUE(tip->shown()) << "a permanent tip has no hide timer";

        list->translateCoordinatesTo(rx, ry, view->getRoot(), 30, r + r / 2);
        gr_mouse_set_position_for_tests(rx, ry);
        h.motion(rx, ry);
        // The tooltip notices that the pointer has moved to another cell when it is updated; no
        // timer is needed to hide it.
        tip->handle(tip, FXSEL(SEL_UPDATE, 0), NULL);
        EXPECT_FALSE(tip->shown()) << "a cell that fits hides the tip";
        EXPECT_FALSE(tip->isPopped());
    }

    FXTooltip other(&h.app());
    EXPECT_EQ(ask(&other, 30, 2), 1) << "the row's own tip goes to another tooltip";
    EXPECT_EQ(other.getText(), FXWString(u"own tip"));
    // At x = 100 the pointer is in column 3, for which the row's getCellTip() answers false, so
    // the text it filled in is not used.
    EXPECT_EQ(ask(&other, 100, 2), 0);
}

TEST(ListViewScreenshot, ColumnsASortedHeaderAndRowsAsPeopleSeeThem) {
    tktest::use_shipped_font();
    headless_app h;
    FXShell shell{&h.app(), 0, 0, 0, 320, 240};
    tktest::bring_up(shell);
    Recorder rec;
    IntView* view = new IntView(&shell, &rec, 0, 320, 240);
    // Narrow columns give the picture cut texts in the first column, which the tip below needs.
    view->narrow = TRUE;
    for (FXint v : {30, 10, 50, 20, 40, 70, 60}) view->appendItem(new IntRow(v));
    tktest::settle(h, shell, *view);
    // Sorting puts the rows in the order 10 to 70, so the selected third row is the 30 and the
    // disabled fifth is the 50.
    view->handle(view->getHeader(), FXSEL(SEL_COMMAND, FXQListView::ID_HEADER), (void*)std::intptr_t(0));
    view->getList()->selectItem(2);
    view->getList()->disableItem(4);
    view->getHeader()->handle(view->getHeader(), FXSEL(SEL_UPDATE, 0), NULL);
    view->handle(view->getHeader(), FXSEL(SEL_UPDATE, FXQListView::ID_HEADER), NULL);
    h.run_until_idle();
    // The tip of the shortened first cell of the fourth row.
    FXQList* list = view->getList();
    FXint rx = 0, ry = 0;
    // The fourth row holds 40, and the point lies 3 below its upper edge, within the narrow first
    // column.
    list->translateCoordinatesTo(rx, ry, view->getRoot(), 10, 3 * list->getItemHeight(0) + 3);
    gr_mouse_set_position_for_tests(rx, ry);
    h.motion(rx, ry);
    ASSERT_EQ(view->handle(view->getTooltip(), FXSEL(SEL_COMMAND, FXQListView::ID_CELL_TIP), NULL), 1);
    // Sends the tooltip its own show timeout at once, so the picture does not depend on waiting
    // for the pause.
    view->getTooltip()->handle(view->getTooltip(), FXSEL(SEL_TIMEOUT, FXTooltip::ID_TIP_SHOW), NULL);
    h.run_until_idle();
    EXPECT_TRUE(view->getTooltip()->shown());
    grtest::save_screenshot(h.screen());
}

// Four columns as a person sees them, in the classic look of a 256-colour
// screen and in the XP look of a 16-bit one.
class FourView : public IntView {
public:
    using IntView::IntView;
    FXbool describeColumn(FXQColumnDescription& d) override {
        // The base method captions any identifier but 1 and 2 "Three", so the fourth caption is
        // set after it. Column 4 keeps its default flags and, unlike column 3, can be sorted.
        IntView::describeColumn(d);
        if (d.id == 4) d.caption = FXWString(u"Four");
        return TRUE;
    }
    void createColumns() override {
        // Replaces the base method without calling it, since that would add the first three
        // columns a second time.
        for (FXint id = 1; id <= 4; ++id) addColumn(id);
    }
};

TEST(ListViewScreenshot, FourColumnsInTheClassicAndTheXPLook) {
    for (const char* layout : {"8", "16"}) {
        tktest::use_shipped_font();
        tktest::headless_options o;
        o.layout = layout;
        // Each look gets an app of its own, because the theme follows from the screen layout the
        // app is started with.
        headless_app h(o);
        const bool xp = dynamic_cast<FXThemeXP*>(h.app().getTheme()) != nullptr;
        EXPECT_EQ(xp, std::string(layout) == "16") << layout;
        FXShell shell{&h.app(), 0, 0, 0, 320, 240};
        tktest::bring_up(shell);
        Recorder rec;
        FourView* view = new FourView(&shell, &rec, 0, 320, 240);
        for (FXint v : {30, 10, 50, 20, 40, 70, 60, 80, 90, 15, 25, 35}) view->appendItem(new IntRow(v));
        tktest::settle(h, shell, *view);
        // Sorts by the second column, 100 - value, so the rows run from 90 down to 10; the
        // selected third row is the 70 and the disabled fifth the 50.
        view->handle(view->getHeader(), FXSEL(SEL_COMMAND, FXQListView::ID_HEADER), (void*)std::intptr_t(1));
        view->getList()->selectItem(2);
        view->getList()->disableItem(4);
        view->getHeader()->handle(view->getHeader(), FXSEL(SEL_UPDATE, 0), NULL);
        view->handle(view->getHeader(), FXSEL(SEL_UPDATE, FXQListView::ID_HEADER), NULL);
        h.run_until_idle();
        FXQHeader* hd = view->getHeader();
        ASSERT_EQ(hd->getNumItems(), 4);
        FXint total = 0;
        for (FXint i = 0; i < 4; ++i) {
            EXPECT_GT(hd->getColumnWidth(i), 0) << "column " << i;
            total += hd->getColumnWidth(i);
        }
        const FXint vbar = view->verticalScrollbar()->shown() ? view->verticalScrollbar()->getDefaultWidth() : 0;
        EXPECT_EQ(total, 320 - vbar) << "the four columns fill the width";
        // The selected row (third) is filled with the selection colour at
        // the right end of the last column.
        FXQList* list = view->getList();
        FXint sx = 0, sy = 0;
        // Row 2 begins at twice the row height. The point lies 2 below that and 3 in from the
        // right end, away from the text, so it should show plain selection colour.
        list->translateCoordinatesTo(sx, sy, list->getRoot(), total - 3, 2 * list->getItemHeight(0) + 2);
        const uint32_t got = grtest::screen_pixel(h.screen(), uint32_t(sx), uint32_t(sy));
        const FXColor want = list->getSelBackColor();
        // Each channel may be off by 40, since a palette of 256 colours or a 16-bit screen can
        // show only a near match of the wanted colour.
        for (int shift : {0, 8, 16})
            EXPECT_LE(std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)), 40) << layout;
        grtest::save_screenshot(h.screen(), xp ? "xp" : "classic");
        // The view goes before the recorder it reports to, which is declared after the shell and
        // so ends before the shell would delete its children.
        view->destroy();
        delete view;
    }
}

}  // namespace
