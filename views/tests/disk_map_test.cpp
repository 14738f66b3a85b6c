// The graphical disk map over the model of disk images: lines and
// proportional boxes, scrolling instead of squeezing, the used fill, the
// error marker, texts, tooltips, keys, marks in two maps, pictures rendered
// once, and the colour control changing every map at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "graphics/input/gpm_mouse.h"
#include "graphics/input/mouse_testing.h"
#include "toolkit/FXColorWell.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXLabel.h"
#include "toolkit/fox/FXVerticalFrame.h"
#include "toolkit/fxkeysyms.h"
#include "tools/testsupport/fake_archive.h"
#include "views/FXQDaColorControl.h"
#include "views/graph_map_manifest.h"
#include "views/tests/disk_map_fixture.h"

namespace {

using namespace disk_images;
using namespace disk_map;

// The holders of a disk as the browser walks them.
std::vector<std::unique_ptr<FXQDaHolder>> walk(const FXQBrowserItem* disk) {
    std::vector<std::unique_ptr<FXQDaHolder>> out;
    for (FXQDaBrowserIterator it(nullptr, static_cast<const FXQDaBrowserItem*>(disk)); it.isValid(); it.next()) {
        auto* h = static_cast<FXQDaHolder*>(it.current()->clone());
        h->load();
        out.emplace_back(h);
    }
    return out;
}

// Blended pixels may round one step of a 16-bit screen away.
bool near(std::uint32_t shown, std::uint32_t want, int tolerance = 12) {
    for (int s = 0; s < 24; s += 8)
        if (std::abs(int((shown >> s) & 0xff) - int((want >> s) & 0xff)) > tolerance) return false;
    return true;
}

// Checks a line against the rule: the disk cell at the widest width, each
// box trunc(size x q + 24.0) with q = (R - 24 x (n - 1)) / (sum of sizes),
// the last ending at the right edge.
void expect_proportional(FXQDaGraphViewLine* line, FXint L) {
    auto cs = cells(line);
    ASSERT_GE(cs.size(), 2u);
    ASSERT_EQ(cs[0]->item->getKind(), DA_DISK);
    auto holders = walk(cs[0]->item);
    ASSERT_EQ(cs.size(), holders.size() + 1) << "one box per holder, none for the extended partition";
    const FXint D = FXQDaGraphDiskItem::widestCell;
    EXPECT_EQ(cs[0]->x, 0);
    EXPECT_EQ(cs[0]->width, D);
    std::uint64_t sum = 0;
    for (auto& h : holders) sum += h->size;
    const FXint n = FXint(cs.size());
    const double q = double(std::uint32_t(L - D - 24 * (n - 1))) / double(sum);
    FXint x = D;
    for (std::size_t i = 1; i < cs.size(); ++i) {
        EXPECT_NE(cs[i]->item->getKind(), DA_EXTENDED);
        EXPECT_EQ(cs[i]->item->equals(holders[i - 1].get()), 1) << i;
        const bool last = i + 1 == cs.size();
        const FXint want = last ? L - x : FXint(double(holders[i - 1]->size) * q + 24.0);
        EXPECT_EQ(cs[i]->x, x) << i;
        EXPECT_EQ(cs[i]->width, want) << i;
        if (!last) {
            EXPECT_GE(cs[i]->width, 24) << i;
        }
        x += cs[i]->width;
    }
    EXPECT_EQ(x, L) << "the last box ends at the line's right edge";
}

FXint key(FXQDaGraphView* v, FXint code, FXuint state = 0, FXuint type = SEL_KEYPRESS) {
    FXEvent ev;
    ev.code = code;
    ev.state = state;
    return v->handle(v, FXSEL(type, 0), &ev);
}

struct DiskMap : testing::Test {
    testsupport::temp_dir dir;
    std::string a = dir.file("a.img"), b = dir.file("b.img");
    void SetUp() override {
        make_disk_a(a);
        make_disk_b(b);
    }
};

TEST_F(DiskMap, LinesOfProportionalBoxesUnderEqualDiskCells) {
    world w({a, b});
    FXQDaGraphView* v = w.view(0, 0, 800, 400);
    const FXint H = 2 * v->getFont()->getFontHeight() + 28;
    EXPECT_EQ(v->getLineHeight(), H);
    auto ls = lines(v);
    ASSERT_EQ(ls.size(), 2u);
    FXint widest = 0;
    for (std::size_t i = 0; i < ls.size(); ++i) {
        EXPECT_EQ(ls[i]->y, FXint(i) * H);
        EXPECT_EQ(ls[i]->height, H);
        EXPECT_EQ(ls[i]->width, 800);
        auto* disk = static_cast<FXQDaGraphDiskItem*>(cells(ls[i])[0]);
        widest = std::max(widest, disk->naturalWidth);
        expect_proportional(ls[i], 800);
    }
    EXPECT_EQ(FXQDaGraphDiskItem::widestCell, widest);
    EXPECT_EQ(cells(ls[0])[0]->width, cells(ls[1])[0]->width);
    // The disk cell carries the browser's medium disk icon.
    auto* cellA = static_cast<FXQDaGraphDiskItem*>(cells(ls[0])[0]);
    EXPECT_EQ(cellA->icon, w.browser()->getItemIcon(cellA->item, FXQDaBrowser::ICON_MEDIUM));
    EXPECT_NE(cellA->icon, nullptr);

    // A's line: the primary, both logicals and the free areas.
    std::vector<FXint> kinds;
    for (FXQDaGraphViewItem* c : cells(ls[0])) kinds.push_back(c->item->getKind());
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), DA_PRIMARY), 1);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), DA_LOGICAL), 2);
    EXPECT_GE(std::count(kinds.begin(), kinds.end(), DA_FREE), 1);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), DA_EXTENDED), 0);
    EXPECT_EQ(v->getDefaultWidth(), widest + 24 * FXint(kinds.size() - 1));
}

TEST_F(DiskMap, ANarrowWindowScrollsInsteadOfSqueezingTheBoxes) {
    world w({a, b});
    FXQDaGraphView* v = w.view(0, 0, 160, 300);
    EXPECT_TRUE(v->horizontalScrollbar()->shown());
    EXPECT_EQ(v->horizontalScrollbar()->getLine(), 24);
    for (FXQDaGraphViewLine* l : lines(v)) {
        EXPECT_EQ(l->width, v->getDefaultWidth()) << "lines as wide as the widest line's default width";
        expect_proportional(l, l->width);
    }
}

// The used part of A's FAT16 after a 16 MiB file was copied in, no fill on
// free areas nor on a partition with all its space free, and the error
// marker only where the analysis left a code.
TEST_F(DiskMap, UsedFillAndErrorMarker) {
    shell(a, "head -c 16777216 /dev/zero > \"$IMG.fill\"\nMTOOLS_SKIP_CHECK=1 mcopy -i \"$IMG@@" +
                 std::to_string(std::uint64_t(fat_begin) * 512) + "\" \"$IMG.fill\" ::FILL.BIN\nrm -f \"$IMG.fill\"\n");
    world w({a, b});
    FXQDaGraphView* v = w.view(0, 0, 800, 400);
    FXQDaGraphViewItem* fat = find_box(v, [](FXQDaHolder* h) { return h->start == fat_begin; });
    ASSERT_NE(fat, nullptr);
    FXQDaHolder* h = holder_of(fat);
    ASSERT_LT(h->free, h->size);
    const FXint used = FXint(double(h->size - h->free) * (double(fat->width - 6) / double(h->size)));
    ASSERT_GT(used, 40) << "16 MiB of 32 MiB";
    FXQPoint p = screen_of(v, fat);
    const std::uint32_t usedEdge = 0x00c88040u;  // the fill's rim, (64, 128, 200)
    EXPECT_EQ(w.pixel(p.x + 3 + used - 1, p.y + 17), usedEdge) << "the fill's last column";
    EXPECT_NE(w.pixel(p.x + 3 + used, p.y + 17), usedEdge) << "just beyond it";
    EXPECT_EQ(w.pixel(p.x + 3 + used / 2, p.y + 17), rgb(map_manifest::used_face));

    FXQDaGraphViewItem* free = find_box(v, [](FXQDaHolder* x) { return x->kind == DA_FREE; });
    ASSERT_NE(free, nullptr);
    FXQPoint fp = screen_of(v, free);
    EXPECT_EQ(w.pixel(fp.x + 4, fp.y + 17), rgb(map_manifest::box_face)) << "no fill on a free area";

    // The error marker's red where the analysis left a code, else the bar.
    const std::uint32_t red = 0x002028d8u;
    EXPECT_FALSE(near(w.pixel(p.x + 5, p.y + 7), red));
    const FXColor colour = fat->color;
    h->fsError = 1;
    h->free = h->size;  // all free: no fill
    fat->setColor(colour ^ 0x10);
    fat->setColor(colour);
    w.pump();
    EXPECT_TRUE(near(w.pixel(p.x + 5, p.y + 7), red));
    EXPECT_EQ(w.pixel(p.x + 4, p.y + 17), rgb(map_manifest::box_face)) << "free equal to size: no fill";
    // A size of 0 draws no fill rather than dividing by it.
    h->size = 0;
    fat->setColor(colour ^ 0x10);
    fat->setColor(colour);
    w.pump();
    EXPECT_EQ(w.pixel(p.x + 4, p.y + 17), rgb(map_manifest::box_face));
}

// A 24-pixel box shows no text: its region is the same as that of the box
// drawn with no texts at all.
TEST_F(DiskMap, TextsFitTheBoxOrVanish) {
    world w({a, b});
    FXQDaGraphView* v = w.view(0, 0, 800, 400);
    FXQDaGraphViewItem* fat = find_box(v, [](FXQDaHolder* h) { return h->start == fat_begin; });
    ASSERT_NE(fat, nullptr);
    auto* box = static_cast<FXQDaGraphHolderItem*>(fat);
    EXPECT_EQ(str(box->labelText()), "DOSPART (C:)");
    const FXQPoint p = screen_of(v, fat);
    auto crc = [&](FXint cw) {
        return grtest::screen_crc(w.h->screen(), std::uint32_t(p.x), std::uint32_t(p.y), std::uint32_t(p.x + cw),
                                  std::uint32_t(p.y + fat->height));
    };
    // The same box 24 pixels wide, with and without texts.
    fat->position(fat->x, fat->y, 24, fat->height);
    fat->update();
    w.pump();
    const std::uint32_t narrow = crc(24);
    FXQDaHolder* h = holder_of(fat);
    const FXWString label = h->label;
    const FXwchar letter = h->letter;
    h->label = FXWString();
    h->letter = 0;
    const FXColor colour = fat->color;
    fat->setColor(colour ^ 0x10);
    fat->setColor(colour);
    w.pump();
    EXPECT_EQ(crc(24), narrow) << "no text in a 24-pixel box";
    h->label = label;
    h->letter = letter;
}

TEST(DiskMapBig, ABoxOfMoreThanTwoToTheThirtyOneSectorsStaysPositiveAndWider) {
    testsupport::temp_dir dir;
    const std::string big = dir.file("big.img");
    make_disk_big(big);
    world w({big});
    FXQDaGraphView* v = w.view(0, 0, 800, 300);
    auto ls = lines(v);
    ASSERT_EQ(ls.size(), 1u);
    FXQDaGraphViewItem* large = find_box(v, [](FXQDaHolder* h) { return h->size == big_size; });
    FXQDaGraphViewItem* fat = find_box(v, [](FXQDaHolder* h) { return h->start == big_fat_begin; });
    ASSERT_NE(large, nullptr);
    ASSERT_NE(fat, nullptr);
    EXPECT_GE(large->width, 24);
    EXPECT_GE(fat->width, 24);
    EXPECT_LT(large->x, fat->x);
    EXPECT_GT(large->width, fat->width);
    expect_proportional(ls[0], 800);
}

// A line whose boxes all weigh nothing: each gets 24 pixels, the last the rest.
TEST_F(DiskMap, ALineOfWeightlessBoxesGivesEachTheMinimum) {
    world w({a});
    FXQDaGraphView* v = w.view(0, 0, 800, 300);
    auto ls = lines(v);
    ASSERT_EQ(ls.size(), 1u);
    auto cs = cells(ls[0]);
    for (std::size_t i = 1; i < cs.size(); ++i) holder_of(cs[i])->size = 0;
    ls[0]->recalc();
    ls[0]->layout();
    FXint x = cs[0]->width;
    for (std::size_t i = 1; i + 1 < cs.size(); ++i) {
        EXPECT_EQ(cs[i]->width, 24);
        x += 24;
    }
    EXPECT_EQ(cs.back()->x + cs.back()->width, 800);
}

struct DiskMapTips : DiskMap {};

// The pointer stays at the screen's origin, over the first disk cell; the
// other cells are asked for their tips directly.
TEST_F(DiskMapTips, TipsOfBoxesFreeAreasAndDisks) {
    world w({a, b});
    // The view is placed with its first disk cell under the pointer.
    std::int32_t mx = 0, my = 0;
    std::uint32_t buttons = 0;
    gr_mouse_state(mx, my, buttons);
    const FXint vx = std::clamp(FXint(mx) - 10, 0, 500), vy = std::clamp(FXint(my) - 10, 0, 400);
    FXQDaGraphView* v = w.view(vx, vy, 800 - vx, 200);
    tip_catcher catcher;
    auto tip = [&]() -> std::string {
        catcher.tips.clear();
        if (!v->handle(&catcher, FXSEL(SEL_UPDATE, 28), nullptr)) return "(none)";
        return catcher.tips.empty() ? "(empty)" : catcher.tips.back();
    };
    auto text = [](FXQBrowserItem* item, FXint column) {
        FXWString t;
        static_cast<FXQDaBrowserItem*>(item)->getText(column, t);
        return str(t);
    };
    // The model line when the disk names one; images have none.
    auto model = [&](FXQBrowserItem* item) { return text(item, 4).empty() ? "" : "\n" + text(item, 4); };

    FXQDaGraphViewItem* fat = find_box(v, [](FXQDaHolder* h) { return h->start == fat_begin; });
    ASSERT_NE(fat, nullptr);
    EXPECT_EQ(str(fat->getTipText()), "DOSPART (C:)\n" + text(fat->item, 0) + " " + text(fat->item, 8));
    FXQDaGraphViewItem* free = find_box(v, [](FXQDaHolder* h) { return h->kind == DA_FREE; });
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(str(free->getTipText()), text(free->item, 0) + " " + text(free->item, 8));
    FXQDaGraphViewItem* diskB = cells(lines(v)[1])[0];
    EXPECT_EQ(str(diskB->getTipText()), "Disk 2\nM300 " + text(diskB->item, 1) + model(diskB->item));

    // No tip before the pointer moved over the view; a motion arms it and
    // the cell under the pointer answers.
    EXPECT_EQ(tip(), "(none)");
    FXEvent motion;
    EXPECT_EQ(v->handle(v, FXSEL(SEL_MOTION, 0), &motion), 1);
    FXQDaGraphViewItem* diskA = cells(lines(v)[0])[0];
    EXPECT_EQ(tip(), "Disk 1\nM300 " + text(diskA->item, 1) + model(diskA->item));
    // A key press disarms it.
    EXPECT_EQ(key(v, 'q'), 0);
    EXPECT_EQ(tip(), "(none)");

    // The pointer put over each cell in turn: the tip follows it, a box
    // "<label>\n<name> <size>" (no label line when there is none), a free
    // area "<name> <size>", a disk three lines at most.
    gr_mouse_set_position_for_tests(0, 0);
    v->setPosition(0, 0);
    v->position(0, 0, 800, 200);
    w.pump();
    int visited = 0;
    for (FXQDaGraphViewLine* l : lines(v))
        for (FXQDaGraphViewItem* c : cells(l)) {
            const FXQPoint p = screen_of(v, c);
            gr_mouse_set_position_for_tests(p.x + c->width / 2, p.y + c->height / 2);
            EXPECT_EQ(v->handle(v, FXSEL(SEL_MOTION, 0), &motion), 1);
            std::string want;
            if (c->item->getKind() == DA_DISK) {
                const int n = l == lines(v)[0] ? 1 : 2;
                want = "Disk " + std::to_string(n) + "\nM300 " + text(c->item, 1) + model(c->item);
            } else {
                auto* h = holder_of(c);
                std::string label = str(h->label);
                if (h->letter) {
                    const std::string drive = std::string(1, char(h->letter)) + ":";
                    label = label.empty() ? drive : label + " (" + drive + ")";
                }
                want = (label.empty() ? "" : label + "\n") + text(c->item, 0) + " " + text(c->item, 8);
            }
            EXPECT_EQ(tip(), want) << "cell at " << p.x << "," << p.y;
            ++visited;
        }
    EXPECT_GE(visited, 10);
}

// A disk of an image computer: its cell shows no number, its tip all three
// lines, the model text the archive gave.
TEST_F(DiskMapTips, ADiskOfAnImageComputerHasNoNumberButAFullTip) {
    world w({a, b});
    testsupport::fake_item disk;
    disk.disk = true;
    disk.image = a;
    disk.disk_info.position = 1;
    disk.disk_info.last_sector = 524287;
    disk.disk_info.sectors_per_track = 63;
    disk.disk_info.last_head = 15;
    disk.disk_info.last_cylinder = 519;
    disk.disk_info.sector_size = 512;
    disk.disk_info.model = "Archived disk";
    testsupport::fake_item fat;
    fat.begin = fat_begin;
    fat.size = fat_size;
    fat.info.type = 0x06;
    auto log = std::make_shared<testsupport::fake_archive_log>();
    da_set(api_open_archive, std::uint64_t(std::uintptr_t(testsupport::fake_archive::create({disk, fat}, log))));
    ASSERT_EQ(da_get(api_error), 0u);
    ASSERT_NE(da_get(api_computer_archive), 0u);

    // A browser made now shows the image computer.
    FXQDaGraphView* v = w.view(0, 0, 800, 200, 0, 1);
    auto ls = lines(v);
    ASSERT_EQ(ls.size(), 1u);
    auto* cell = static_cast<FXQDaGraphDiskItem*>(cells(ls[0])[0]);
    EXPECT_EQ(str(cell->numberText), "");
    FXWString size, model;
    static_cast<FXQDaBrowserItem*>(cell->item)->getText(1, size);
    static_cast<FXQDaBrowserItem*>(cell->item)->getText(4, model);
    EXPECT_EQ(str(model), "Archived disk");
    EXPECT_EQ(str(cell->getTipText()), "Disk 1\nM300 " + str(size) + "\nArchived disk");
}

struct DiskMapKeys : DiskMap {};

TEST_F(DiskMapKeys, ArrowsMoveAlongAndBetweenLinesAndSpaceActivatesOrMarks) {
    world w({a, b});
    FXQDaGraphView* v = w.view(0, 0, 800, 400);
    FXQDaGraphView* second = w.view(0, 400, 800, 200);
    auto ls = lines(v);
    auto line0 = cells(ls[0]);
    auto line1 = cells(ls[1]);
    FXQBrowserItem* start = line0[1]->item->clone();
    w.browser()->activateItem(start, 0, TRUE);
    delete start;
    w.pump();
    ASSERT_EQ(v->getCursorItem(), line0[1]);

    struct row {
        FXint code;
        FXQDaGraphViewItem* from;
        FXQDaGraphViewItem* to;  // the cursor afterwards
    };
    const row rows[] = {
        {KEY_Right, line0[1], line0[2]},
        {KEY_KP_Right, line0[2], line0[3]},
        {KEY_Left, line0[3], line0[2]},
        {KEY_KP_Left, line0[2], line0[1]},
        {KEY_Left, line0[1], line0[0]},
        {KEY_Left, line0[0], line0[0]},  // nothing further: the cursor stays
        {KEY_Up, line0[0], line0[0]},
        {KEY_Down, line0[0], line1[0]},
        {KEY_Down, line1[0], line1[0]},
        {KEY_Up, line1[0], line0[0]},
    };
    for (const row& r : rows) {
        v->setCursorItem(r.from);
        EXPECT_EQ(key(v, r.code), 1) << std::hex << r.code;
        w.pump();
        EXPECT_EQ(v->getCursorItem(), r.to) << std::hex << r.code;
    }

    // Space activates the cursor's item.
    v->setCursorItem(line1[1]);
    EXPECT_EQ(key(v, ' '), 1);
    w.pump();
    EXPECT_EQ(w.browser()->getCurrentItem()->equals(line1[1]->item), 1);
    // Not with Control or Alt.
    EXPECT_EQ(key(v, ' ', CONTROLMASK), 0);
    EXPECT_EQ(key(v, ' ', ALTMASK), 0);

    // In marking mode space toggles the mark, drawn in both maps.
    w.browser()->setSelectionMode(w.browser()->getSelectionMode() | BROWSER_MARKSELECT);
    v->setCursorItem(line0[1]);
    EXPECT_EQ(key(v, ' '), 1);
    w.pump();
    EXPECT_TRUE(w.browser()->isItemMarked(line0[1]->item));
    FXImage* mark = v->markImage;
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->getWidth(), 13);
    for (FXQDaGraphView* map : {v, second}) {
        FXQDaGraphViewItem* cell = static_cast<FXQDaGraphViewItem*>(map->findItem(line0[1]->item).viewItem());
        ASSERT_NE(cell, nullptr);
        const FXQPoint p = screen_of(map, cell);
        // The mark symbol's centre: its green disc at (w - 13 - 2 + 6, 2 + 3).
        EXPECT_TRUE(near(w.pixel(p.x + cell->width - 15 + 6, p.y + 2 + 3), 0x0040a830u)) << (map == v ? "first" : "second");
    }
    EXPECT_EQ(key(v, ' '), 1);
    w.pump();
    EXPECT_FALSE(w.browser()->isItemMarked(line0[1]->item));

    // Key release consumes Left and Right only.
    for (FXint code : {KEY_Left, KEY_Right, KEY_KP_Left, KEY_KP_Right})
        EXPECT_EQ(key(v, code, 0, SEL_KEYRELEASE), 1) << std::hex << code;
    EXPECT_EQ(key(v, KEY_Up, 0, SEL_KEYRELEASE), 0);
}

TEST_F(DiskMapKeys, WithoutSelectionTheArrowsScrollByPages) {
    world w({a, b});
    FXQDaGraphView* v = w.view(0, 0, 150, 90, BROWSERVIEW_NOSELECT);
    ASSERT_TRUE(v->horizontalScrollbar()->shown());
    ASSERT_TRUE(v->verticalScrollbar()->shown());
    const FXint hp = v->horizontalScrollbar()->getPage(), vp = v->verticalScrollbar()->getPage();
    const FXint xmin = -FXint(v->horizontalScrollbar()->getRange() - hp);
    const FXint ymin = -FXint(v->verticalScrollbar()->getRange() - vp);
    // Left lowers the horizontal position by a page, Right raises it; Up
    // scrolls toward the top, Down toward the bottom.
    struct row {
        FXint code;
        FXint dx, dy;
    };
    const row rows[] = {{KEY_Left, -1, 0}, {KEY_KP_Left, -1, 0}, {KEY_Right, 1, 0}, {KEY_KP_Right, 1, 0},
                        {KEY_Down, 0, -1}, {KEY_KP_Down, 0, -1}, {KEY_Up, 0, 1}, {KEY_KP_Up, 0, 1}};
    for (const row& r : rows) {
        const FXint x0 = v->getXPosition(), y0 = FXint(v->getYPosition());
        EXPECT_EQ(key(v, r.code), 1) << std::hex << r.code;
        EXPECT_EQ(v->getXPosition(), std::clamp(x0 + r.dx * hp, xmin, 0)) << std::hex << r.code;
        EXPECT_EQ(FXint(v->getYPosition()), std::clamp(y0 + r.dy * vp, ymin, 0)) << std::hex << r.code;
    }
    // Every cell looks enabled and none has the focus rectangle.
    w.browser()->enableItemKind(DA_FREE, FALSE, TRUE);
    w.pump();
    for (FXQDaGraphViewLine* l : lines(v))
        for (FXQDaGraphViewItem* c : cells(l)) {
            EXPECT_TRUE(v->isEnabled(c));
            EXPECT_FALSE(v->hasCursor(c));
        }
    w.browser()->enableAllKinds(TRUE, FALSE);
}

TEST_F(DiskMap, CellsAreRenderedOnceUntilTheirSizeOrColourChanges) {
    world w({a, b});
    FXQDaGraphView* v = w.view(0, 0, 800, 400, FXQDaGraphView::GRAPHVIEW_MARK_A);
    ASSERT_NE(v->markImage, nullptr);
    EXPECT_EQ(v->markImage->getWidth(), 14);
    EXPECT_EQ(v->markImage->getHeight(), 12);
    FXQDaGraphViewItem* box = cells(lines(v)[0])[1];
    ASSERT_EQ(box->renders, 1);
    for (int i = 0; i < 3; ++i) {
        v->update();
        w.pump();
    }
    EXPECT_EQ(box->renders, 1) << "three paints from the picture";
    box->position(box->x, box->y, box->width - 1, box->height);
    w.pump();
    EXPECT_EQ(box->renders, 2) << "a size change";
    box->setColor(box->color ^ 0x08);
    w.pump();
    EXPECT_EQ(box->renders, 3) << "a colour change";
    // The images are the process's, made once.
    FXImage* skin = FXQDaBaseGraphView::mapImage(FXQDaBaseGraphView::MAP_BOX_SKIN);
    FXQDaGraphView* other = w.view(0, 400, 800, 150);
    EXPECT_EQ(FXQDaBaseGraphView::mapImage(FXQDaBaseGraphView::MAP_BOX_SKIN), skin);
    EXPECT_EQ(FXQDaBaseGraphView::createdViews(), 2);
    EXPECT_EQ(other->markImage->getWidth(), 13) << "mark symbol B without the option";
    for (FXint i = 0; i < FXQDaBaseGraphView::MAP_IMAGES; ++i) {
        FXImage* image = FXQDaBaseGraphView::mapImage(i);
        ASSERT_NE(image, nullptr) << i;
        EXPECT_EQ(image->getWidth(), map_manifest::sizes[i].w) << i;
        EXPECT_EQ(image->getHeight(), map_manifest::sizes[i].h) << i;
    }
}

class DiskMapColours : public DiskMap, public testing::WithParamInterface<const char*> {};

// The centre of a box's colour bar.
std::uint32_t bar_centre(world& w, FXQDaGraphView* v, FXQDaGraphViewItem* box) {
    const FXQPoint p = screen_of(v, box);
    return w.pixel(p.x + 2 + (box->width - 6) / 2, p.y + 1 + 7);
}

TEST_P(DiskMapColours, AColourControlRepaintsEveryMapOnEveryBrowser) {
    world w({a, b}, GetParam());
    FXQDaGraphView* one = w.view(0, 0, 800, 150);
    FXQDaGraphView* two = w.view(0, 150, 800, 150, 0, 1);
    auto* frame = w.place(new FXVerticalFrame(w.shell.get(), 0), 0, 300, 400, 200);
    FXQDaColorControl* controls[5];
    for (FXint k = 0; k < 4; ++k) controls[k] = new FXQDaColorControl(frame, w.browser(), k, LAYOUT_FILL_X);
    controls[4] = new FXQDaColorControl(frame, w.browser(1), 1, LAYOUT_FILL_X);
    frame->create();
    frame->recalc();
    w.shell->layout();
    w.pump();
    const char* labels[] = {"M774", "M773", "M775", ""};
    for (FXint k = 0; k < 4; ++k) {
        EXPECT_EQ(str(controls[k]->getLabel()->getText()), labels[k]) << k;
        EXPECT_EQ(controls[k]->getWell()->getRGBA(), FXQDaBrowser::getColor(k)) << k;
    }
    const FXColor before = FXQDaBrowser::getColor(FXQDaBrowser::COLOR_LOGICAL);
    auto logicals = [](FXQDaGraphView* v) {
        std::vector<FXQDaGraphViewItem*> out;
        for (FXQDaGraphViewLine* l : lines(v))
            for (FXQDaGraphViewItem* c : cells(l))
                if (c->item->getKind() == DA_LOGICAL) out.push_back(c);
        return out;
    };
    for (FXQDaGraphView* v : {one, two})
        for (FXQDaGraphViewItem* c : logicals(v)) EXPECT_TRUE(near(bar_centre(w, v, c), rgb(before), 8));

    const FXColor chosen = 0xff2060f8u;  // exact on a 16-bit screen
    controls[1]->handle(controls[1]->getWell(), FXSEL(SEL_COMMAND, 56),
                        reinterpret_cast<void*>(std::uintptr_t(chosen)));
    w.pump();
    EXPECT_EQ(FXQDaBrowser::getColor(FXQDaBrowser::COLOR_LOGICAL), chosen);
    for (FXQDaGraphView* v : {one, two}) {
        ASSERT_EQ(logicals(v).size(), 2u);
        for (FXQDaGraphViewItem* c : logicals(v)) EXPECT_EQ(bar_centre(w, v, c), rgb(chosen));
    }
    EXPECT_EQ(controls[4]->getWell()->getRGBA(), before) << "the other control's well keeps its colour";

    // The same colour again sends nothing and keeps the pictures.
    std::vector<FXImage*> pictures;
    for (FXQDaGraphViewItem* c : logicals(one)) pictures.push_back(c->picture);
    controls[4]->handle(controls[4]->getWell(), FXSEL(SEL_COMMAND, 56),
                        reinterpret_cast<void*>(std::uintptr_t(chosen)));
    w.pump();
    std::vector<FXImage*> after;
    for (FXQDaGraphViewItem* c : logicals(one)) after.push_back(c->picture);
    EXPECT_EQ(after, pictures);

    // A picture for people: both maps with a selected, a marked and the
    // focused cell, and the four controls under them.
    one->setCursorItem(cells(lines(one)[0])[2]);
    w.h->app().setFocusWindow(one);
    one->setFocus();
    one->handle(&w.h->app(), FXSEL(SEL_FOCUSIN, 0), nullptr);
    w.browser()->activateItem(cells(lines(one)[0])[2]->item, 0, TRUE);
    w.browser()->setSelectionMode(w.browser()->getSelectionMode() | BROWSER_MARKSELECT);
    w.browser()->toggleItemMark(cells(lines(one)[1])[1]->item, 0, TRUE);
    w.pump();
    grtest::save_screenshot(w.h->screen(), std::string("-") + GetParam());

    // Restored for whatever runs next in this process.
    FXQDaBrowser::setItemColor(FXQDaBrowser::COLOR_LOGICAL, before);
    w.pump();
}

INSTANTIATE_TEST_SUITE_P(Depths, DiskMapColours, testing::Values("16", "32"));

}  // namespace
