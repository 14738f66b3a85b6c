// Partition cells as they are drawn: the shared pictures, the face painted
// once into a picture, and the marks over it, read back from the screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/testsupport/screenshot.h"
#include "recovery/FXQPartitionSizer.h"
#include "recovery/FXQPartitionView.h"
#include "recovery/FXQPartitionViewItem.h"
#include "recovery/partition_icons.h"
#include "recovery/tests/list_fixture.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXImage.h"
#include "toolkit/tests/shipped_font.h"
#include "tools/testsupport/tool_path.h"

namespace {

using namespace list_test;

// Draws partition cells onto the shell's window and judges them by single pixels read back from
// the screen, since the cell's result exists nowhere else in a form a test can compare. A view
// made for each test keeps the shared pictures loaded while cells are drawn without being part of
// any list. Within a test the cells stand side by side, because later checks compare a pixel of
// one cell with the same offset in another that must still be visible.
constexpr FXint W = 120, H = 60;

// 0xAABBGGRR as the screen reads it back, 0x00BBGGRR.
std::uint32_t onScreen(FXColor c) { return c & 0xffffff; }

// The view serves only as a user of the shared pictures. A test that deletes it gives up its
// count, and must then hold them through another user if it still needs them.
struct PartitionCellPicture : testing::Test {
    std::unique_ptr<app_world> world;
    FXQPartitionView* view = nullptr;  // holds the pictures

    void SetUp() override {
        tktest::use_shipped_font();
        world = std::make_unique<app_world>("32", 640, 480, testsupport::beside_program(RECOVER_MESSAGES));
        view = new FXQPartitionView(world->shell(), NULL, 0, 0);
        // Keeps the view out of the drawing area: the lowest cell drawn here starts at y 200 and
        // is 60 high, so it ends well above 400.
        view->position(0, 400, 10, 10);
        world->settle(*view);
    }
    // With no free sectors out of 1000 the usage bar has to be full, which is what the bar checks
    // count on.
    static FXQPartitionViewItem partition(FXColor color) {
        FXQPartitionViewItem c;
        c.flags = PI_PARTITION | PI_PRIMARY;
        c.holder = 7;
        c.size = 1000;
        c.freeSectors = 0;
        c.sectorSize = 512;
        c.setColor(color);
        return c;
    }
    // Draws the cell at (x, y) straight onto the shell.
    void draw(FXQPartitionViewItem& c, FXint x, FXint y, FXImage* selection = NULL, FXImage* highlight = NULL) {
        // The drawing context ends with this call, so a test reads pixels only after the drawing
        // is closed.
        FXDCWindow dc(world->shell());
        c.draw(dc, world->app().getNormalFont(), x, y, W, H, TRUE, selection, highlight);
    }
    std::uint32_t pixel(FXint x, FXint y) {
        return grtest::screen_pixel(world->screen(), std::uint32_t(x), std::uint32_t(y));
    }
};

TEST_F(PartitionCellPicture, TheEightPicturesAreSharedByViewsAndSizers) {
    struct size {
        FXint w, h;
    };
    // Width and height by picture index; the order has to follow the indices that partitionImage
    // takes.
    const size sizes[CELL_PICTURE_COUNT] = {{60, 116}, {11, 11}, {12, 12}, {14, 12},
                                            {13, 13}, {9, 30},   {11, 22}, {60, 4}};
    // The one user is the view made in SetUp.
    EXPECT_EQ(partitionImageUsers(), 1);
    FXImage* first[CELL_PICTURE_COUNT];
    for (FXint i = 0; i < CELL_PICTURE_COUNT; ++i) {
        first[i] = partitionImage(i);
        ASSERT_NE(first[i], nullptr) << i;
        EXPECT_EQ(first[i]->getWidth(), sizes[i].w) << i;
        EXPECT_EQ(first[i]->getHeight(), sizes[i].h) << i;
    }
    auto* sizer = new FXQPartitionSizer(world->shell());
    world->settle(*sizer);
    EXPECT_EQ(partitionImageUsers(), 2);
    // Comparing pointers, not sizes, shows that the sizer got the same pictures and not equal
    // copies.
    for (FXint i = 0; i < CELL_PICTURE_COUNT; ++i) EXPECT_EQ(partitionImage(i), first[i]) << "made once";
    // The sizer is now the last user, so the pictures must outlive the view that was there first.
    delete view;
    EXPECT_EQ(partitionImageUsers(), 1);
    EXPECT_NE(partitionImage(CELL_FRAME_SKIN), nullptr);
    delete sizer;
    EXPECT_EQ(partitionImageUsers(), 0);
    EXPECT_EQ(partitionImage(CELL_FRAME_SKIN), nullptr) << "handed back by the last user";
}

TEST_F(PartitionCellPicture, TheBandTakesTheMasksSoftCorners) {
    FXQPartitionViewItem cell = partition(0xff0000ff);
    draw(cell, 10, 10);
    // The band starts at (2, 1) of the cell: its corner pixel is clear in the
    // mask, its neighbours half clear, the middle solid.
    const std::uint32_t corner = pixel(10 + 2, 10 + 1), edge = pixel(10 + 3, 10 + 1), inside = pixel(10 + W / 2, 10 + 8);
    const std::uint32_t band = onScreen(0xff0000ff);
    EXPECT_NE(corner, band) << "the clear corner shows the cell under the band";
    EXPECT_NE(edge, band) << "the half-clear pixel mixes";
    EXPECT_NE(edge, corner);
    EXPECT_EQ(inside, band);
    // The band is W - 6 = 114 wide from x 2, so its last column is 2 + 114 - 1 = 115 of the cell.
    // It is 14 high from y 1, so its last row is 14.
    EXPECT_EQ(pixel(10 + 2 + W - 6 - 1, 10 + 1), corner) << "the other corners alike";
    EXPECT_EQ(pixel(10 + 2 + W - 6 - 1, 10 + 1 + 14 - 1), pixel(10 + 2, 10 + 1 + 14 - 1));
}

TEST_F(PartitionCellPicture, BandBarAndBadge) {
    FXQPartitionViewItem full = partition(0xff0000ff);
    full.fsError = 1;
    draw(full, 10, 10);
    EXPECT_EQ(pixel(10 + W / 2, 10 + 8), onScreen(0xff0000ff)) << "the band shows the cell colour";
    // Four rows above the cell's bottom edge lies bare panel, the reference that the bar and the
    // greyed cell are compared with.
    const std::uint32_t panel = pixel(10 + W / 2, 10 + H - 4);
    // No free sectors: the bar runs the whole width w - 6.
    EXPECT_NE(pixel(10 + 3 + W - 6 - 2, 10 + 16 + 5), panel) << "a full bar";
    // The point (7, 7) lies inside the band, which would show its plain colour there if no badge
    // covered it.
    EXPECT_NE(pixel(10 + 7, 10 + 7), onScreen(0xff0000ff)) << "the error badge over the band";

    FXQPartitionViewItem area;
    area.flags = PI_FREE;
    area.holder = 7;  // a region the model lists, not a planned partition
    area.size = 1000;
    // The error is set here as well, so a missing badge comes from the cell being a free area and
    // not from a lack of errors.
    area.fsError = 1;
    area.setColor(0xff0000ff);
    draw(area, 150, 10);
    EXPECT_EQ(pixel(150 + 7, 10 + 7), onScreen(0xff0000ff)) << "no badge on a free area";
    EXPECT_EQ(pixel(150 + 10, 10 + 16 + 5), pixel(150 + W / 2, 10 + H - 4)) << "and no bar";

    FXQPartitionViewItem disabled = partition(0xff0000ff);
    disabled.setEnabled(FALSE);
    draw(disabled, 290, 10);
    EXPECT_EQ(pixel(290 + W / 2, 10 + 8), onScreen(0xff0000ff)) << "a disabled cell keeps its band colour";
    EXPECT_NE(pixel(290 + W / 2, 10 + H - 4), panel) << "on the greyed panel";
    // Both pixels have the same offset in their cells, so only the enabled state can make them
    // differ.
    EXPECT_NE(pixel(290 + 3 + W - 6 - 2, 10 + 16 + 5), pixel(10 + 3 + W - 6 - 2, 10 + 16 + 5))
        << "and the greyed bar";
    EXPECT_FALSE(grtest::save_screenshot(world->screen()).empty());
}

TEST_F(PartitionCellPicture, MarksAreDrawnOverThePictureEveryTime) {
    FXQPartitionViewItem plain = partition(0xff00ffff);
    draw(plain, 10, 100);
    const std::uint32_t bottom = pixel(10 + W / 2, 100 + H - 3);

    FXQPartitionViewItem selected = partition(0xff00ffff);
    selected.setSelected(TRUE);
    draw(selected, 150, 100);
    const std::uint32_t strip = pixel(150 + W / 2, 100 + H - 3);
    EXPECT_NE(strip, bottom);
    EXPECT_GT(strip & 0xff, 0xc0u) << "a red strip along the bottom";
    // Green must be low too, since a light grey would also pass the test for red.
    EXPECT_LT((strip >> 8) & 0xff, 0x80u);

    FXImage* check = partitionImage(CELL_CHECK_MARK);
    FXImage* bullet = partitionImage(CELL_BULLET_MARK);
    draw(selected, 290, 100, check, NULL);
    EXPECT_EQ(pixel(290 + W / 2, 100 + H - 3), bottom) << "with a selection mark no strip";
    // The middle of the 13 x 13 bullet in the top right corner.
    const FXint mx = W - 13 - 2 + 6, my = 2 + 6;
    const std::uint32_t tick = pixel(290 + mx, 100 + my);
    FXQPartitionViewItem both = partition(0xff00ffff);
    both.setSelected(TRUE);
    both.setHighlighted(TRUE);
    draw(both, 430, 100, check, bullet);
    // A cell with the highlight mark alone gives the reference pixel; if the selection mark were
    // drawn last, the cell with both marks would differ from it.
    FXQPartitionViewItem onlyHighlight = partition(0xff00ffff);
    onlyHighlight.setHighlighted(TRUE);
    draw(onlyHighlight, 430, 200, NULL, bullet);
    EXPECT_EQ(pixel(430 + mx, 100 + my), pixel(430 + mx, 200 + my)) << "the highlight mark over the selection mark";
    EXPECT_NE(pixel(430 + mx, 100 + my), tick);
    EXPECT_FALSE(grtest::save_screenshot(world->screen()).empty());
}

TEST_F(PartitionCellPicture, TheFaceIsPaintedAgainOnlyAfterAChange) {
    FXQPartitionViewItem c = partition(0xff00ffff);
    draw(c, 10, 10);
    draw(c, 10, 10);
    EXPECT_EQ(c.renders(), 1u);
    c.setSelected(TRUE);
    c.setCurrent(TRUE);
    draw(c, 10, 10);
    EXPECT_EQ(c.renders(), 1u) << "marks are not part of the face";
    c.setColor(0xff0000ff);
    draw(c, 10, 10);
    EXPECT_EQ(c.renders(), 2u) << "a new colour";
    // The helper still draws at W by H, so the change of size comes from the stored geometry
    // alone.
    c.setGeometry(0, 0, W + 10, H);
    draw(c, 10, 10);
    EXPECT_EQ(c.renders(), 3u) << "a new size";
    EXPECT_EQ(pixel(10 + W / 2, 10 + 8), onScreen(0xff0000ff));
}

}  // namespace
