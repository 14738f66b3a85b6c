// The disk tile over the model of disk images and over a stand-in model:
// what it reads, how it is selected, what it draws, and its width beside
// other tiles.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "graphics/testsupport/screenshot.h"
#include "recovery/FXQDriveView.h"
#include "recovery/tests/disk_stand_in.h"
#include "recovery/tests/list_fixture.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXIcon.h"
#include "toolkit/tests/shipped_font.h"

namespace {

using namespace list_test;

// Records what the tile tells its target; answers SEL_CHANGED with
// `accept`.
struct Recorder : FXObject {
    // Each entry is the message type and its pointer argument taken as a number, because the tile
    // passes plain values there: a disk number or a selection state.
    std::vector<std::pair<FXuint, std::intptr_t>> log;
    // The answer to SEL_CHANGED; 0 refuses the change and makes the tile undo its toggle.
    FXint accept = 1;
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        const FXuint t = FXSELTYPE(sel);
        // Other messages are answered with 1 but not logged, so that the tests can count entries
        // exactly.
        if (t == SEL_SELECTED || t == SEL_CHANGED || t == SEL_DOUBLECLICKED)
            log.emplace_back(t, reinterpret_cast<std::intptr_t>(ptr));
        return FXSELTYPE(sel) == SEL_CHANGED ? accept : 1;
    }
};

struct Tile {
    app_world& world;
    FXQDriveView* view;
    // Position comes before settling, so the tile has its final size when it is first laid out and
    // drawn. The Tile only points at the view and does not delete it.
    Tile(app_world& w, FXObject* target, FXuint opts, FXint x, FXint y, FXint width = 120, FXint height = 70)
        : world(w), view(new FXQDriveView(w.shell(), target, 9, opts)) {
        view->position(x, y, width, height);
        world.settle(*view);
    }
    // The screen colour at a point of the tile.
    std::uint32_t pixel(FXint x, FXint y) {
        // Painting is queued, so the queue has to run empty before the screen is read; otherwise
        // the pixel could date from before the last change.
        world.app().forceRefresh();
        world.run_until_idle();
        FXint sx = 0, sy = 0;
        view->translateCoordinatesTo(sx, sy, view->getRoot(), x, y);
        return grtest::screen_pixel(world.screen(), std::uint32_t(sx), std::uint32_t(sy));
    }
};

// The application's update pass, in which tiles read their disks.
void updatePass(app_world& world) {
    // setDisk only notes that something changed. The texts and the icon are filled in during this
    // pass, so tests run it before they look at them.
    world.app().forceRefresh();
    world.run_until_idle();
}

FXint press(FXQDriveView* v, FXint clicks) {
    // The event goes straight to the tile's handler, which gives the test the handler's own return
    // value. The point (10, 10) lies inside every tile used here.
    FXEvent ev;
    ev.win_x = 10;
    ev.win_y = 10;
    ev.click_count = clicks;
    return v->handle(v, FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
}

FXint space(FXQDriveView* v) {
    FXEvent ev;
    // The code of the space key.
    ev.code = 0x20;
    return v->handle(v, FXSEL(SEL_KEYPRESS, 0), &ev);
}

// Despite its name this yields UTF-16 units, to be compared with u"" literals.
std::u16string utf8(const FXWString& s) { return std::u16string(s.text(), size_t(s.length())); }

TEST(DriveView, ReadsItsDiskAndGivesTheModelsCurrentDisksBack) {
    testsupport::temp_dir dir;
    const std::string a = dir.file("a.img"), b = dir.file("b.img");
    make_fixture_disk(a);
    // 3 * 1024 * 1024 sectors of 512 bytes are 1.5 GiB.
    make_blank_disk(b, 3 * 1024 * 1024);
    model_on_images model({a, b});
    app_world world("32");
    Tile tile(world, NULL, 0, 10, 10);
    const std::uint32_t second = disk_at(2), first = disk_at(1);
    // The first disk is current while the tile shows the second, so reading the tile's disk
    // without putting the old one back would be noticed.
    da_set(api_cur_disk, first);
    da_set(api_sort_disk, first);
    tile.view->setDisk(FXint(second));
    updatePass(world);
    EXPECT_EQ(utf8(tile.view->numberText), u"2");
    EXPECT_EQ(utf8(tile.view->sizeText), u"1.5 GB");
    EXPECT_EQ(tile.view->drive.disk, second);
    EXPECT_EQ(std::uint32_t(da_get(api_cur_disk)), first) << "the model's current disk comes back";
    EXPECT_EQ(std::uint32_t(da_get(api_sort_disk)), first);
    EXPECT_EQ(tile.view->icon, FXQDriveView::getDiskIcon(FALSE)) << "a disk of this computer";
}

TEST(DriveView, ADiskOfAnImageComputerShowsTheImagePictureNoNumberAndItsCapacity) {
    app_world world("32");
    disk_stand_in model({{5, 131071, 0, {}}});
    // Set before the pass in which the tile reads its disk, since the picture and the number are
    // chosen there.
    model.imageComputer = true;
    Tile tile(world, NULL, 0, 10, 10);
    tile.view->setDisk(5);
    updatePass(world);
    EXPECT_EQ(tile.view->icon, FXQDriveView::getDiskIcon(TRUE));
    EXPECT_NE(FXQDriveView::getDiskIcon(TRUE), FXQDriveView::getDiskIcon(FALSE));
    EXPECT_TRUE(tile.view->numberText.isEmpty());
    // 131071 is the last sector, so the size is 131072 * 512 bytes = 64 MiB.
    EXPECT_EQ(utf8(tile.view->sizeText), u"64 MB");
}

TEST(DriveView, SetDiskSendsAndRefreshesOnlyForANewNumber) {
    app_world world("32");
    disk_stand_in model({{5, 131071, 0, {}}, {6, 262143, 0, {}}});
    Recorder rec;
    Tile tile(world, &rec, 0, 10, 10);
    tile.view->setDisk(5, TRUE);
    ASSERT_EQ(rec.log.size(), 1u);
    EXPECT_EQ(rec.log[0].first, FXuint(SEL_SELECTED));
    EXPECT_EQ(rec.log[0].second, 5);
    // The pass also clears the pending changes; only then does a zero after the second setDisk
    // prove that it requested nothing.
    updatePass(world);
    EXPECT_EQ(utf8(tile.view->sizeText), u"64 MB");
    EXPECT_EQ(tile.view->getChanges(), 0u);

    tile.view->setDisk(5, TRUE);
    EXPECT_EQ(rec.log.size(), 1u) << "the number shown: nothing sent";
    EXPECT_EQ(tile.view->getChanges(), 0u) << "and nothing refreshed";

    // Notifying and refreshing are separate: a new number marks the tile as changed even when the
    // target is not told.
    tile.view->setDisk(6, FALSE);
    EXPECT_EQ(rec.log.size(), 1u) << "no message without notify";
    EXPECT_NE(tile.view->getChanges(), 0u);
    updatePass(world);
    EXPECT_EQ(utf8(tile.view->sizeText), u"128 MB") << "but a refresh";
}

TEST(DriveView, ClicksAndSpaceToggleTheSelectionUnlessTheTargetRefuses) {
    app_world world("32");
    disk_stand_in model({{5, 131071, 0, {}}});
    Recorder rec;
    // This tile shares the recorder with the next one, and the click it ignores must not reach the
    // log.
    Tile plain(world, &rec, 0, 10, 10);
    EXPECT_FALSE(plain.view->canFocus());
    EXPECT_EQ(press(plain.view, 1), 0) << "a tile that is not selectable ignores clicks";
    EXPECT_FALSE(plain.view->isSelected());

    Tile tile(world, &rec, DRIVEVIEW_SELECTABLE, 150, 10);
    EXPECT_TRUE(tile.view->canFocus());
    EXPECT_EQ(press(tile.view, 1), 1);
    EXPECT_TRUE(tile.view->isSelected());
    EXPECT_EQ(world.shell()->getFocus(), tile.view) << "the tile takes the focus";
    ASSERT_FALSE(rec.log.empty());
    // The argument carries the new state: 0x2000 when the tile became selected, and 0 when the
    // selection was cleared.
    EXPECT_EQ(rec.log.back(), std::make_pair(FXuint(SEL_CHANGED), std::intptr_t(0x2000)));

    EXPECT_EQ(press(tile.view, 2), 1);
    EXPECT_TRUE(tile.view->isSelected()) << "a double click keeps the state";
    EXPECT_EQ(rec.log.back(), std::make_pair(FXuint(SEL_DOUBLECLICKED), std::intptr_t(0)));

    EXPECT_EQ(space(tile.view), 1);
    EXPECT_FALSE(tile.view->isSelected());
    EXPECT_EQ(rec.log.back(), std::make_pair(FXuint(SEL_CHANGED), std::intptr_t(0)));

    // The tile toggles first and asks the target afterwards, so a refusal has to restore the old
    // state for the mouse and the keyboard alike.
    rec.accept = 0;
    EXPECT_EQ(press(tile.view, 1), 0);
    EXPECT_FALSE(tile.view->isSelected()) << "the target refused: the toggle is undone";
    EXPECT_EQ(space(tile.view), 0);
    EXPECT_FALSE(tile.view->isSelected());

    tile.view->disable();
    // The target accepts again, so the 0 below can come only from the tile being disabled.
    rec.accept = 1;
    EXPECT_EQ(press(tile.view, 1), 0) << "a disabled tile";
}

TEST(DriveView, SkinStatesAndMarks) {
    app_world world("32");
    disk_stand_in model({{5, 131071, 0, {}}});
    struct row {
        const char* name;
        FXuint opts;
        bool selected, marked, enabled;
        // In the two mark styles a selected tile keeps the normal skin and shows the selection by
        // its mark alone. Disabled wins over selected.
        int skinState;      // 0 normal, 1 selected, 2 disabled
        const char* mark;   // over the picture: "", "cross", "tick"
    };
    const row rows[] = {
        {"normal", DRIVEVIEW_SELECTABLE, false, false, true, 0, ""},
        {"selected", DRIVEVIEW_SELECTABLE, true, false, true, 1, ""},
        {"disabled and selected", DRIVEVIEW_SELECTABLE, true, false, false, 2, ""},
        {"check style, selected", DRIVEVIEW_SELECTABLE | DRIVEVIEW_CROSSMARK, true, false, true, 0, "cross"},
        {"tick style, selected", DRIVEVIEW_SELECTABLE | DRIVEVIEW_TICKMARK, true, false, true, 0, "tick"},
        {"marked", 0, false, true, true, 0, "tick"},
        {"check style, marked, not selected", DRIVEVIEW_CROSSMARK, false, true, true, 0, ""},
    };
    // The first colour seen for each skin state; 0 means none has been seen yet. Later tiles in
    // that state must match it, so no colour value is written into the test.
    std::uint32_t skinColour[3] = {0, 0, 0};
    std::vector<std::unique_ptr<Tile>> tiles;
    for (size_t i = 0; i < std::size(rows); ++i) {
        const row& r = rows[i];
        // Four tiles to a row, 150 by 90 apart for tiles of 120 by 70, so none covers another. The
        // seventh, i = 6, lands at (310, 100).
        tiles.push_back(std::make_unique<Tile>(world, nullptr, r.opts, 10 + FXint(i % 4) * 150, 10 + FXint(i / 4) * 90));
        FXQDriveView* v = tiles.back()->view;
        v->setDisk(5);
        v->setSelected(r.selected);
        v->setMarked(r.marked);
        if (!r.enabled) v->disable();
    }
    updatePass(world);
    for (size_t i = 0; i < std::size(rows); ++i) {
        const row& r = rows[i];
        Tile& t = *tiles[i];
        // Inside the skin's top-left corner, which is copied unchanged.
        const std::uint32_t skin = t.pixel(12, 3);
        if (!skinColour[r.skinState]) skinColour[r.skinState] = skin;
        EXPECT_EQ(skin, skinColour[r.skinState]) << r.name;
        // The middle of the mark over the disk picture: the cross is red,
        // the tick green, the disk picture grey.
        const FXint row = std::max(t.view->icon->getHeight(), world.app().getBoldFont()->getFontHeight());
        const std::uint32_t c = t.pixel(t.view->leftMargin + 6, t.view->top + row / 2);
        // Screen pixels hold red in the low byte, then green, then blue.
        const int red = int(c & 0xff), green = int((c >> 8) & 0xff), blue = int((c >> 16) & 0xff);
        const std::string mark = std::string(r.mark);
        // Each colour test is compared with the expected mark for equality, so a missing mark
        // fails as well as an unwanted one. The margin of 60 keeps the grey picture from counting
        // as red or green.
        EXPECT_EQ(red > green + 60 && red > blue + 60, mark == "cross") << r.name << std::hex << " " << c;
        EXPECT_EQ(green > red + 60 && green > blue + 60, mark == "tick") << r.name << std::hex << " " << c;
    }
    // The loop only shows that tiles in one state agree; these three show that the states can be
    // told apart.
    EXPECT_NE(skinColour[0], skinColour[1]);
    EXPECT_NE(skinColour[0], skinColour[2]);
    EXPECT_NE(skinColour[1], skinColour[2]);
}

TEST(DriveView, AllTilesAnswerTheWidestLabelEverMeasured) {
    app_world world("32");
    disk_stand_in model({{5, 131071, 0, {}}});
    Tile a(world, NULL, 0, 10, 10), b(world, NULL, 0, 10, 100);
    // The widest width is shared by all tiles and outlives them, so tiles of earlier tests count
    // too. Both texts must be longer than anything those showed, or the default width would not be
    // b's.
    a.view->sizeText = FXWString(u"a size text long enough to pass every earlier tile");
    b.view->sizeText = FXWString(u"a size text long enough to pass every earlier tile, and longer");
    a.view->measure();
    b.view->measure();
    ASSERT_LT(a.view->labelWidth, b.view->labelWidth);
    EXPECT_EQ(a.view->getDefaultWidth(), b.view->labelWidth);
    EXPECT_EQ(b.view->getDefaultWidth(), b.view->labelWidth);
    // Kept in a local because the view is deleted next.
    const FXint widest = b.view->labelWidth;
    delete b.view;
    EXPECT_EQ(a.view->getDefaultWidth(), widest) << "the widest label only grows";
}

TEST(DriveView, ATileTooLowGetsANegativeTop) {
    app_world world("32");
    disk_stand_in model({{5, 131071, 0, {}}});
    Tile low(world, NULL, 0, 10, 10, 120, 20);
    low.view->setDisk(5);
    updatePass(world);
    // Measured again by hand so that top follows from the current height and texts, whatever the
    // pass did.
    low.view->measure();
    const FXint fh = world.app().getBoldFont()->getFontHeight();
    // The content is the font height plus 32 plus 3 pixels. With a font height of 12 that is 47,
    // and (20 - 47) / 2 gives -13: the content stays centred and sticks out above and below.
    EXPECT_EQ(low.view->top, (20 - (fh + 32 + 3)) / 2);
    EXPECT_LT(low.view->top, 0);
    EXPECT_EQ(low.view->leftMargin, 5);
}

// Tiles as a person sees them: two disks of this computer beside one of an
// image computer, one selected tile, a marked one and a tile in check
// style.
TEST(DriveView, ScreenshotOfTiles) {
    // Chosen before the application exists, so that the texts are drawn with this font from the
    // start.
    tktest::use_shipped_font();
    testsupport::temp_dir dir;
    const std::string a = dir.file("a.img"), b = dir.file("b.img");
    make_fixture_disk(a);
    make_blank_disk(b, 3 * 1024 * 1024);
    auto model = std::make_unique<model_on_images>(std::vector<std::string>{a, b});
    app_world world("32");
    const FXuint opts[5] = {0, DRIVEVIEW_SELECTABLE, 0, DRIVEVIEW_SELECTABLE | DRIVEVIEW_CROSSMARK, 0};
    std::vector<std::unique_ptr<Tile>> tiles;
    for (int i = 0; i < 5; ++i) {
        tiles.push_back(std::make_unique<Tile>(world, nullptr, opts[i], 10, 10 + 66 * i, 110, 60));
        // i % 2 + 1 alternates between the two disks: 1, 2, 1, 2, 1.
        tiles.back()->view->setDisk(FXint(disk_at(i % 2 + 1)));
    }
    // The tiles must read their disks while the image model is still alive; the states set
    // afterwards change only how they are drawn.
    updatePass(world);
    tiles[1]->view->setSelected(TRUE);
    tiles[2]->view->setMarked(TRUE);
    tiles[3]->view->setSelected(TRUE);
    tiles[4]->view->disable();
    // Tiles stacked in a column line up at the widest label.
    for (auto& t : tiles) t->view->position(10, t->view->getY(), t->view->getDefaultWidth(), 60);
    model.reset();
    {
        disk_stand_in image({{5, 4194303, 0, {}}});
        image.imageComputer = true;
        tiles.push_back(std::make_unique<Tile>(world, nullptr, 0, 200, 10, 110, 60));
        tiles.back()->view->setDisk(5);
        updatePass(world);
    }
    // Draws all six tiles once more after both models are gone, with the texts and pictures they
    // already hold.
    updatePass(world);
    // Checks only that a picture was saved; how the tiles look is left to the person viewing it.
    EXPECT_FALSE(grtest::save_screenshot(world.screen()).empty());
}

}  // namespace
