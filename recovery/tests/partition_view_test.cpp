// The partition view over the fixture disk on the stand-in screen: the row
// of cells, selection by mouse and keyboard as the target hears it, and
// what a person sees.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "graphics/testsupport/screenshot.h"
#include "recovery/FXQPartitionView.h"
#include "recovery/tests/list_fixture.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/tests/shipped_font.h"
#include "tools/testsupport/tool_path.h"
#include "graphics/input/mouse_testing.h"

namespace partition_view_test {

namespace {

using namespace list_test;

// Records the view's selection messages with the cell index they carry.
struct Recorder : FXObject {
    std::vector<std::pair<FXuint, FXint>> log;
    // The index travels as the pointer's value, so it is cast back and not read through. Messages
    // of other types are answered but not logged, which lets a test compare the whole log.
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        const FXuint t = FXSELTYPE(sel);
        if (t == SEL_SELECTED || t == SEL_DESELECTED || t == SEL_DOUBLECLICKED)
            log.emplace_back(t, FXint(reinterpret_cast<std::intptr_t>(ptr)));
        return 1;
    }
};

struct PartitionView : testing::Test {
    testsupport::temp_dir dir;
    std::unique_ptr<model_on_images> model;
    std::unique_ptr<app_world> world;
    Recorder target;
    std::uint32_t disk = 0;

    void SetUp() override {
        const std::string image = dir.file("disk.img");
        make_fixture_disk(image);
        model = std::make_unique<model_on_images>(std::vector<std::string>{image});
        disk = disk_at(1);
    }
    // The first call creates the world, so a test that wants the shipped font chooses it before
    // calling make(). Later calls add views to the same shell with the same target, so entries
    // from an earlier view stay in the log until it is cleared.
    FXQPartitionView* make(FXuint options, FXint width = 600) {
        if (!world) world = std::make_unique<app_world>("32", 640, 480, testsupport::beside_program(RECOVER_MESSAGES));
        auto* view = new FXQPartitionView(world->shell(), &target, 7, options);
        view->setDisk(disk);
        view->position(10, 10, width, view->getDefaultHeight(width));
        world->settle(*view);
        return view;
    }
    // The index of the shown cell that begins at begin, with that flag.
    static FXint cellAt(FXQPartitionView* v, FXuint begin, FXuint flag) {
        // Hidden cells are passed over but keep their index, so the result is a place in items,
        // not in the visible row. It is -1 when nothing matches.
        for (FXint i = 0; i < v->count; ++i)
            if (v->items[i]->isShown() && v->items[i]->begin == begin && (v->items[i]->flags & flag)) return i;
        return -1;
    }
    // Sends the press alone, as the view selects on that. 10 pixels in lies inside a cell at least
    // 24 wide, while dx = 1 falls on its border. No scroll offset is added, so the row must stand
    // at its left end.
    static FXint click(FXQPartitionView* v, FXint index, FXint clicks = 1, FXint dx = 10) {
        FXEvent ev;
        ev.win_x = v->items[index]->x + dx;
        ev.win_y = v->items[index]->y + 20;
        ev.click_count = clicks;
        return v->handle(v, FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
    }
    static FXint key(FXQPartitionView* v, FXint code, FXuint state = 0) {
        FXEvent ev;
        ev.code = code;
        ev.state = state;
        return v->handle(v, FXSEL(SEL_KEYPRESS, 0), &ev);
    }
};

constexpr FXuint ALL = PARTITIONVIEW_PRIMARY | PARTITIONVIEW_LOGICAL | PARTITIONVIEW_FREE;

TEST_F(PartitionView, CellsFillTheRowInSortedOrderAtLeast24PixelsWide) {
    FXQPartitionView* v = make(ALL);
    ASSERT_GT(v->shownCount(), 3);
    EXPECT_EQ(v->getDefaultWidth(), 24 * v->shownCount());
    EXPECT_EQ(v->rowHeight(), v->getContentHeight());
    // x runs along the right edge of the cells so far. Each shown cell must begin there, so the
    // row has neither gaps nor overlaps and hidden cells take no room.
    FXint x = 0;
    for (FXint i = 0; i < v->count; ++i) {
        const FXQPartitionViewItem* c = v->items[i];
        if (!c->isShown()) continue;
        EXPECT_EQ(c->x, x) << i;
        EXPECT_GE(c->width, 24) << i;
        EXPECT_EQ(c->height, v->rowHeight());
        x += c->width;
    }
    EXPECT_EQ(x, v->getContentWidth());
    // Tables are never hit.
    FXint index = 0;
    // x is now the end of the row, so this point lies past the last cell. index starts at 0 to
    // prove that a miss sets it to -1.
    EXPECT_EQ(v->hitItem(x + 5, 20, index), 0);
    EXPECT_EQ(index, -1);
}

TEST_F(PartitionView, SelectionByMouseAndKeys) {
    FXQPartitionView* v = make(ALL);
    const FXint fat = cellAt(v, fat_begin, PI_PRIMARY), ext2 = cellAt(v, ext2_begin, PI_PARTITION);
    ASSERT_GE(fat, 0);
    ASSERT_GE(ext2, 0);
    using log_t = std::vector<std::pair<FXuint, FXint>>;

    click(v, fat);
    EXPECT_EQ(target.log, (log_t{{SEL_SELECTED, fat}}));
    EXPECT_EQ(v->current, fat);
    target.log.clear();
    click(v, fat);  // the selected cell again
    EXPECT_TRUE(target.log.empty());
    click(v, ext2);
    // In single selection the old cell is reported before the new one, so the target does not hear
    // of two selected cells at once.
    EXPECT_EQ(target.log, (log_t{{SEL_DESELECTED, fat}, {SEL_SELECTED, ext2}}));
    target.log.clear();
    click(v, fat, 1, 1);  // on the cell's border
    EXPECT_TRUE(target.log.empty());
    // The ext2 cell is still selected here. A press with a click count of 2 sends the double-click
    // message alone and no change of selection.
    click(v, fat, 2);
    EXPECT_EQ(target.log, (log_t{{SEL_DOUBLECLICKED, fat}}));
    target.log.clear();

    // Tab and Shift+Tab step between selectable cells; Space selects.
    const FXint before = v->current;
    EXPECT_EQ(key(v, KEY_Tab), 1);
    // The test asks for a greater index, not the next one, because cells that cannot be selected
    // may lie between and are stepped over.
    EXPECT_GT(v->current, before);
    EXPECT_EQ(key(v, KEY_Tab, SHIFTMASK), 1);
    EXPECT_EQ(v->current, before);
    EXPECT_EQ(key(v, 0x20), 1);
    EXPECT_EQ(v->nextSelectedItem(-1), before);
    // Left with no selectable cell further left is consumed without a move;
    // Right with none further right is left unhandled.
    while (v->movePrevious()) {}
    const FXint first = v->current;
    EXPECT_EQ(key(v, KEY_Left), 1);
    EXPECT_EQ(v->current, first);
    while (v->moveNext()) {}
    const FXint last = v->current;
    // Right is tried just when cells that cannot be selected still follow. The answer 0 leaves the
    // key to others, whereas Left at its end returns 1.
    if (last < v->count - 1) {
        EXPECT_EQ(key(v, KEY_Right), 0);
    }
    EXPECT_EQ(v->current, last);
}

TEST_F(PartitionView, MultipleToggleReadOnlyAndMarkedOnly) {
    using log_t = std::vector<std::pair<FXuint, FXint>>;
    FXQPartitionView* v = make(ALL | PARTITIONVIEW_MULTIPLE);
    const FXint fat = cellAt(v, fat_begin, PI_PRIMARY);
    // With PARTITIONVIEW_MULTIPLE a click flips the cell under it, so the second click takes the
    // selection back where single selection would send nothing.
    click(v, fat);
    click(v, fat);
    EXPECT_EQ(target.log, (log_t{{SEL_SELECTED, fat}, {SEL_DESELECTED, fat}}));
    target.log.clear();

    // Read-only stops selection by mouse and by Space but not the move of the current cell, and it
    // does not disable the cells.
    FXQPartitionView* ro = make(PARTITIONVIEW_PRIMARY | PARTITIONVIEW_READONLY);
    const FXint rofat = cellAt(ro, fat_begin, PI_PRIMARY);
    click(ro, rofat);
    key(ro, 0x20);
    EXPECT_TRUE(target.log.empty());
    EXPECT_EQ(ro->nextSelectedItem(-1), -1);
    EXPECT_EQ(ro->current, rofat);  // the focus moves all the same
    for (FXint i = 0; i < ro->count; ++i) EXPECT_TRUE(ro->items[i]->isEnabled()) << i;

    FXQPartitionView* marked = make(ALL | PARTITIONVIEW_MARKEDONLY);
    click(marked, cellAt(marked, fat_begin, PI_PRIMARY));
    EXPECT_TRUE(target.log.empty());
    EXPECT_EQ(marked->nextSelectedItem(-1), -1);
}

TEST_F(PartitionView, CellTextsCutToTheCell) {
    // Chosen before make() creates the world, since the measured widths depend on the font.
    tktest::use_shipped_font();
    FXQPartitionView* v = make(ALL);
    FXFont* font = world->app().getNormalFont();
    FXQPartitionViewItem* fat = v->items[cellAt(v, fat_begin, PI_PRIMARY)];
    auto s = [](const FXWString& t) { return std::u16string(t.getBuffer(), size_t(t.length())); };
    FXWString first, second;
    fat->textLines(font, 400, first, second);
    EXPECT_EQ(s(first), u"BOOTVOL (C:)");
    EXPECT_EQ(s(second), s(fat->sizeText()));
    // Too long for the cell with a letter: the letter alone.
    const FXint narrow = font->getTextWidth(FXWString(icu::UnicodeString(u"BOOTVOL"))) + 16;
    // narrow is the width of BOOTVOL plus 16 pixels, too little for the whole of "BOOTVOL (C:)".
    // The letter is preferred to a cut label, while the size line has no shorter form and is cut
    // with dots.
    fat->textLines(font, narrow, first, second);
    EXPECT_EQ(s(first), u"C:");
    EXPECT_EQ(s(second).substr(s(second).size() - 3), u"...");
    // Without a letter the label cut with "...".
    fat->letter = 0;
    fat->label = FXWString(icu::UnicodeString(u"AVERYLONGVOLUMELABEL"));
    fat->textLines(font, narrow, first, second);
    EXPECT_EQ(s(first).substr(s(first).size() - 3), u"...");
    EXPECT_EQ(s(first).substr(0, 2), u"AV");
    // Cut so that only "..." would be left (the kept blank is dropped):
    // nothing drawn.
    fat->label = FXWString(icu::UnicodeString(u" AVERYLONGVOLUMELABEL"));
    fat->textLines(font, 18, first, second);
    EXPECT_TRUE(s(first).empty()) << std::string(s(first).begin(), s(first).end());
    // The rule that drops a bare "..." leaves the second line alone: at the same 18 pixels it
    // still returns text.
    EXPECT_FALSE(s(second).empty());
}

// What a tip window is told to show.
struct TipSender : FXObject {
    std::u16string shown;
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        // The view answers a tip query by sending the text back to whoever asked. The characters
        // are copied here, so shown does not depend on the view's string after the call.
        if (FXSELTYPE(sel) == SEL_COMMAND && FXSELID(sel) == ID_SETSTRINGVALUE) {
            const auto* text = static_cast<const FXWString*>(ptr);
            shown.assign(text->text(), size_t(text->length()));
        }
        return 1;
    }
};

// A view whose tip state a test may set, as the toolkit does when the
// pointer rests on it.
struct TipView : FXQPartitionView {
    using FXQPartitionView::FXQPartitionView;
    void armTip(bool on) { flags = on ? (flags | FLAG_TIP) : (flags & ~FLAG_TIP); }
};

TEST_F(PartitionView, TheTipNamesTheCellUnderThePointer) {
    world = std::make_unique<app_world>("32", 640, 480, testsupport::beside_program(RECOVER_MESSAGES));
    auto* view = new TipView(world->shell(), &target, 7, ALL);
    view->setDisk(disk);
    view->position(10, 10, 600, view->getDefaultHeight(600));
    world->settle(*view);
    const FXint fat = cellAt(view, fat_begin, PI_PARTITION);
    ASSERT_GE(fat, 0);
    TipSender tip;
    const FXSelector query = FXSEL(SEL_UPDATE, FXQPartitionView::ID_QUERY_TIP);
    FXint sx = 0, sy = 0;
    // The query carries no event, so the view has to ask the mouse for the place, and that is set
    // in root coordinates. 20 pixels in is still inside a cell of the least width, 24.
    view->translateCoordinatesTo(sx, sy, view->getRoot(), view->items[fat]->x + 20, 20);
    gr_mouse_set_position_for_tests(sx, sy);
    // The pointer is already over the cell, so the missing flag alone accounts for the refusal.
    view->armTip(false);
    EXPECT_EQ(view->handle(&tip, query, NULL), 0) << "no tip unless the pointer rests";
    view->armTip(true);
    EXPECT_EQ(view->handle(&tip, query, NULL), 1);
    const FXWString expected = view->items[fat]->tipText();
    EXPECT_EQ(tip.shown, std::u16string(expected.text(), size_t(expected.length())));
    EXPECT_NE(tip.shown.find(u"BOOTVOL (C:)\n"), std::u16string::npos) << "label part, line feed, type and size";
    // On the border between two cells there is still a cell; past the last
    // cell there is none.
    view->translateCoordinatesTo(sx, sy, view->getRoot(), 599, view->getHeight() + 5);
    // This point is within the view's 600 pixels across but 5 pixels below its bottom edge. The
    // tip stays armed, so the 0 comes from the position.
    gr_mouse_set_position_for_tests(sx, sy);
    tip.shown.clear();
    EXPECT_EQ(view->handle(&tip, query, NULL), 0);
    EXPECT_TRUE(tip.shown.empty());
}

TEST_F(PartitionView, MakeItemVisibleScrollsTheCellIntoTheViewport) {
    FXQPartitionView* v = make(ALL, 100);
    ASSERT_LT(v->getViewportWidth(), v->getContentWidth()) << "the row does not fit";
    // The cells before the last include the boot record's entry and the
    // extended table, which take no room: the cell's own place counts.
    const FXint last = cellAt(v, free_begin, PI_FREE);
    // With no hidden cell before it, the last of n shown cells would have index n - 1. A larger
    // index proves that scrolling by index times width would miss the cell.
    ASSERT_GT(last, v->shownCount() - 1) << "hidden cells come before it";
    v->makeItemVisible(last);
    world->run_until_idle();
    // The scroll position is zero or negative and is added to the cell's place in the row. In a
    // viewport of 100, for example, a cell 24 wide at 96 needs a position of -20: 96 - 20 = 76,
    // and 76 + 24 = 100 just fits.
    const FXint left = v->items[last]->x + v->getXPosition();
    EXPECT_GE(left, 0);
    EXPECT_LE(left + v->items[last]->width, v->getViewportWidth()) << "the last cell whole in view";
    EXPECT_LT(v->getXPosition(), 0);
    FXint first = -1;
    for (FXint i = 0; i < v->count && first < 0; ++i)
        if (v->items[i]->isShown()) first = i;
    v->makeItemVisible(first);
    world->run_until_idle();
    EXPECT_EQ(v->getXPosition(), 0) << "back to the first cell";
    v->makeItemVisible(-1);
    v->makeItemVisible(v->count);
    EXPECT_EQ(v->getXPosition(), 0) << "no such cell: nothing moves";
}

TEST_F(PartitionView, SelectionAndHighlightMarks) {
    tktest::use_shipped_font();
    struct row {
        const char* name;
        FXuint options;
        bool highlight;
        const char* corner;  // top right: "", "tick" (green), "bullet" (blue)
        bool strip;          // the red strip along the bottom
    };
    // The strip marks the selection when no mark option is set, highlighted or not. A highlight
    // puts the bullet in the corner and takes the check mark's place there.
    const row rows[] = {
        {"no mark option", ALL, false, "", true},
        {"check marks", ALL | PARTITIONVIEW_CHECKMARK, false, "tick", false},
        {"bullet marks", ALL | PARTITIONVIEW_BULLETMARK, false, "bullet", false},
        {"highlighted over the check", ALL | PARTITIONVIEW_CHECKMARK, true, "bullet", false},
        {"highlighted, no mark option", ALL, true, "bullet", true},
    };
    FXint y = 10;
    for (const row& r : rows) {
        FXQPartitionView* v = make(r.options, 600);
        v->move(10, y);
        const FXint cell = cellAt(v, fat_begin, PI_PARTITION);
        ASSERT_GE(cell, 0);
        v->selectItem(cell);
        // The flag is set on the cell directly, not through the view, so updateItem() follows to
        // have it repainted.
        if (r.highlight) v->items[cell]->setHighlighted(TRUE);
        v->updateItem(cell);
        world->run_until_idle();
        FXint sx = 0, sy = 0;
        const FXQPartitionViewItem* c = v->items[cell];
        // The middle of a 13-pixel mark in the top right corner, and a
        // bottom row.
        v->translateCoordinatesTo(sx, sy, v->getRoot(), c->x + c->width - 2 - 7, c->y + 2 + 6);
        const std::uint32_t mark = grtest::screen_pixel(world->screen(), std::uint32_t(sx), std::uint32_t(sy));
        v->translateCoordinatesTo(sx, sy, v->getRoot(), c->x + c->width / 2, c->y + c->height - 3);
        const std::uint32_t bottom = grtest::screen_pixel(world->screen(), std::uint32_t(sx), std::uint32_t(sy));
        // Red is the lowest byte and blue the third. The primary colour 0xff00ffff is thus red ff,
        // green ff, blue 00: green does not exceed red by 60, so a bare face counts as neither
        // mark, and its green is too high for the red strip.
        const int red = int(mark & 0xff), green = int((mark >> 8) & 0xff), blue = int((mark >> 16) & 0xff);
        const std::string corner = r.corner;
        EXPECT_EQ(green > red + 60 && green > blue, corner == "tick") << r.name << std::hex << " " << mark;
        EXPECT_EQ(blue > red + 60 && blue > green, corner == "bullet") << r.name << std::hex << " " << mark;
        EXPECT_EQ((bottom & 0xff) > 0xc0 && ((bottom >> 8) & 0xff) < 0x80, r.strip) << r.name << std::hex << " " << bottom;
        // The earlier views stay on the screen, so each new one goes 4 pixels below the last and
        // the screenshot shows them together.
        y += v->getHeight() + 4;
    }
    EXPECT_FALSE(grtest::save_screenshot(world->screen()).empty());
}

TEST_F(PartitionView, ScreenshotOfTheFixtureDisk) {
    tktest::use_shipped_font();
    FXQPartitionView* v = make(ALL, 620);
    click(v, cellAt(v, ext2_begin, PI_PARTITION));
    FXQPartitionView* narrow = make(ALL, 100);
    // make() puts each view at 10, 10, so the narrow one is moved below the first and settled
    // again at its new place.
    narrow->position(10, 150, 100, narrow->getDefaultHeight(100));
    world->settle(*narrow);
    world->run_until_idle();
    EXPECT_FALSE(grtest::save_screenshot(world->screen()).empty());
}

}  // namespace

}  // namespace partition_view_test
