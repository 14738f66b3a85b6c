// The floating shell of a tool bar: its options, border and size, following
// its child's visibility, the frame styles drawn at their corners and
// edges, and the stream form.
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXMDIChild.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXToolbarShell.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace toolbar_shell_test {

namespace {

// Checks how a floating tool bar shell sizes itself, paints its frame and mirrors whether its
// child is shown, on a headless screen whose pixels can be read back. A stub child with known
// default sizes is placed in each shell under test, so expected widths are plain sums of child and
// frame. Tests of visibility and layout create the shell and then let the event loop run idle
// before looking at the result. The size and stream tests work on shells that are never created.
tktest::headless_options screen(const std::string& layout, uint32_t w = 640, uint32_t h = 480) {
    tktest::headless_options o;
    o.layout = layout;
    o.width = w;
    o.height = h;
    return o;
}

// A child of a fixed default size.
class Block : public FXWindow {
public:
    // Sets the shown flag directly, so the block counts as visible without a call to show(). The
    // shell leaves hidden children out of its size, and the 54 by 34 expected below depends on
    // this.
    Block(FXWindow* p, FXint dw, FXint dh, FXuint opts = 0) : FXWindow(p, opts), dw(dw), dh(dh) {
        flags |= FLAG_SHOWN;
    }
    FXint getDefaultWidth() override { return dw; }
    FXint getDefaultHeight(FXint) override { return dh; }
    // The offset of 1000 marks the answer: a result above 1000 can only have come through this
    // call, and the remainder tells which height was passed in.
    FXint getWidthForHeight(FXint h) override { return 1000 + h; }
    FXint paint(FXDCWindow& dc, FXRectangle& r) override {
        dc.setForeground(getApp()->getBaseColor());
        dc.fillRectangle(r.x, r.y, r.w, r.h);
        return 1;
    }
    FXint dw, dh;
};

constexpr FXuint EDITOR_SHELL = 0x302000;

// The order of the members matters: owner is built from h.app(), so h has to be declared first.
// The owner is not brought up here; tests that create shells do that themselves.
class ToolbarShellTest : public testing::Test {
protected:
    tktest::headless_app h{screen("32")};
    FXShell* owner = new FXShell(&h.app(), 0, 0, 0, 200, 100);
};

TEST_F(ToolbarShellTest, OptionsBorderAndDefaultSize) {
    auto* ts = new FXToolbarShell(owner, u"Tools", EDITOR_SHELL);
    EXPECT_EQ(ts->getOptions(), EDITOR_SHELL | 0x1020000u);
    EXPECT_TRUE(ts->getFlags() & FLAG_KEEPOWNERACTIVE);
    EXPECT_FALSE(ts->doesSaveUnder());
    EXPECT_TRUE(ts->doesOverrideRedirect());
    EXPECT_EQ(ts->getFrameStyle(), FRAME_RAISED);
    EXPECT_EQ(ts->getBorderWidth(), 1);

    auto* ds = new FXToolbarShell(owner, u"Tools", FRAME_DOUBLE_RAISED);
    EXPECT_EQ(ds->getBorderWidth(), 2);
    // No child: the frame alone.
    EXPECT_EQ(ds->getDefaultWidth(), 4);
    auto* b = new Block(ds, 50, 30);
    // The frame counts on both sides: 50 + 2 * 2 = 54, and 30 + 2 * 2 = 34 for the height.
    EXPECT_EQ(ds->getDefaultWidth(), 54);
    EXPECT_EQ(ds->getDefaultHeight(), 34);
    // A hidden child counts as none.
    b->hide();
    EXPECT_EQ(ds->getDefaultWidth(), 4);
    EXPECT_EQ(ds->getDefaultHeight(), 4);
    b->show();
    // Docked at a side: the width for its height.
    b->setLayoutHints(LAYOUT_SIDE_LEFT);
    // The block is asked for its width at its default height of 30, giving 1030, and the frame
    // adds 4.
    EXPECT_EQ(ds->getDefaultWidth(), 1000 + 30 + 4);
    // Fixed sizes are taken as they are.
    b->setLayoutHints(LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT);
    b->resize(70, 20);
    // The size set by resize() wins over the block's defaults of 50 and 30: 70 + 4 = 74 and 20 + 4
    // = 24.
    EXPECT_EQ(ds->getDefaultWidth(), 74);
    EXPECT_EQ(ds->getDefaultHeight(), 24);

    struct row {
        FXuint style;
        FXint border;
    };
    // Each style replaces the one left by the row before, so bits that are not cleared show up.
    // FRAME_NONE after FRAME_SUNKEN, for example, must bring the border from 1 down to 0.
    for (row r : {row{FRAME_SUNKEN, 1}, row{FRAME_NONE, 0}, row{FRAME_LINE, 1}, row{FRAME_NORMAL, 2},
                  row{FRAME_RIDGE, 2}, row{FRAME_RAISED, 1}}) {
        ds->setFrameStyle(r.style);
        EXPECT_EQ(ds->getFrameStyle(), r.style);
        EXPECT_EQ(ds->getBorderWidth(), r.border) << std::hex << r.style;
        // The other option bits stay.
        EXPECT_EQ(ds->getOptions() & ~FRAME_MASK, 0x1020000u);
    }
}

TEST_F(ToolbarShellTest, RecalculatesOnlyWhenTheBorderChanges) {
    tktest::bring_up(*owner);
    auto* ts = new FXToolbarShell(owner, u"Tools", FRAME_SUNKEN, 100, 100, 60, 40);
    new Block(ts, 50, 30);
    ts->create();
    // Lets the pending layout finish. The dirty flag must be clear before the style changes, or
    // the checks after them would prove nothing.
    h.run_until_idle();
    ASSERT_FALSE(ts->getFlags() & FLAG_DIRTY);
    ts->setFrameStyle(FRAME_RAISED);  // border 1 either way
    EXPECT_FALSE(ts->getFlags() & FLAG_DIRTY);
    ts->setFrameStyle(FRAME_NONE);
    // The border goes from 1 to 0, which changes the room left for the child. The flag is read
    // before the loop runs again, while the layout is still pending.
    EXPECT_TRUE(ts->getFlags() & FLAG_DIRTY);
}

TEST_F(ToolbarShellTest, FollowsItsChildsVisibility) {
    tktest::bring_up(*owner);
    // A hidden first child: create leaves the shell down.
    auto* quiet = new FXToolbarShell(owner, u"Quiet", EDITOR_SHELL, 300, 300, 60, 40);
    auto* hidden = new Block(quiet, 50, 30);
    hidden->hide();
    quiet->create();
    EXPECT_FALSE(quiet->shown());

    auto* ts = new FXToolbarShell(owner, u"Tools", EDITOR_SHELL, 100, 100, 60, 40);
    auto* b = new Block(ts, 50, 30);
    ts->create();
    // There was no call to show(): create() itself brings the shell up when its child is shown.
    EXPECT_TRUE(ts->shown());
    h.run_until_idle();
    // The child fills the inside of the frame.
    EXPECT_EQ(b->getX(), 1);
    EXPECT_EQ(b->getY(), 1);
    EXPECT_EQ(b->getWidth(), ts->getWidth() - 2);
    EXPECT_EQ(b->getHeight(), ts->getHeight() - 2);

    // Hidden and shown as the tool bar toggles do it: the command, which
    // asks for a layout.
    b->handle(&h.app(), FXSEL(SEL_COMMAND, ID_TOGGLESHOWN), nullptr);
    // The shell follows its child during layout, so the loop has to run before its state is read.
    h.run_until_idle();
    EXPECT_FALSE(ts->shown());
    EXPECT_FALSE(ts->getFrame()->shown());
    b->handle(&h.app(), FXSEL(SEL_COMMAND, ID_TOGGLESHOWN), nullptr);
    h.run_until_idle();
    EXPECT_TRUE(ts->shown());
    EXPECT_TRUE(ts->getFrame()->shown());

    // An empty shell does nothing at layout.
    auto* empty = new FXToolbarShell(owner, u"Empty", EDITOR_SHELL, 400, 100, 60, 40);
    empty->create();
    empty->show();
    empty->layout();
    // Having no child is not the same as having a hidden one: layout leaves an empty shell up and
    // still clears its dirty flag.
    EXPECT_TRUE(empty->shown());
    EXPECT_FALSE(empty->getFlags() & FLAG_DIRTY);
}

// 0x00BBGGRR, as the screen reads back at 32 bits.
std::uint32_t rgb(FXColor c) { return c & 0xFFFFFF; }

TEST(ToolbarShellFrames, EachStyleAtItsCornersAndEdges) {
    tktest::use_shipped_font();
    tktest::headless_app h(screen("32", 640, 300));
    h.app().setAnimSpeed(0);
    auto* owner = new FXShell(&h.app(), 0, 0, 0, 10, 10);
    tktest::bring_up(*owner);
    const FXColor base = h.app().getBaseColor(), hi = h.app().getHiliteColor(), sh = h.app().getShadowColor(),
                  bd = h.app().getBorderColor();
    // Expected colours: outer top-left corner, outer top edge, inner top
    // edge, inner bottom edge, outer bottom edge, outer bottom-right corner,
    // outer top-right and bottom-left corners.
    struct row {
        FXuint style;
        std::uint32_t corner, top, innerTop, innerBottom, bottom, farCorner, topRight, bottomLeft;
    };
    // The zeros under innerTop and innerBottom are placeholders for styles with a border of 1,
    // whose inner edges are not compared. The FRAME_NONE row is not compared at all.
    const std::vector<row> rows = {
        {FRAME_LINE, bd, bd, 0, 0, bd, bd, bd, bd},
        {FRAME_RAISED, hi, hi, 0, 0, sh, sh, sh, sh},
        {FRAME_SUNKEN, sh, sh, 0, 0, hi, hi, hi, hi},
        {FRAME_GROOVE, sh, sh, hi, sh, hi, hi, hi, hi},
        {FRAME_RIDGE, hi, hi, sh, hi, sh, sh, sh, sh},
        {FRAME_NORMAL, sh, sh, bd, base, hi, hi, hi, hi},
        {FRAME_DOUBLE_RAISED, base, base, hi, sh, bd, bd, bd, bd},
        {FRAME_NONE, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    std::vector<FXToolbarShell*> shells;
    FXint x = 20;
    for (const row& r : rows) {
        auto* ts = new FXToolbarShell(owner, u"Bar", r.style, x, 60, 60, 80);
        // The shell needs a shown child to come up at create(); without one there might be no
        // frame on the screen to read.
        new Block(ts, 10, 10);
        ts->create();
        shells.push_back(ts);
        // Shells 60 wide at steps of 76 leave gaps of 16. The eighth starts at 20 + 7 * 76 = 552
        // and ends at 612, within the 640 of the screen.
        x += 76;
    }
    h.run_until_idle();
    for (size_t i = 0; i < rows.size(); ++i) {
        const row& r = rows[i];
        FXToolbarShell* ts = shells[i];
        if (r.style == FRAME_NONE) continue;
        FXint rx = 0, ry = 0;
        // Maps the shell's own corner to root coordinates, which are the ones the screen is read
        // in.
        ts->translateCoordinatesTo(rx, ry, h.app().getRootWindow(), 0, 0);
        const FXint w = ts->getWidth(), hh = ts->getHeight();
        auto px = [&](FXint dx, FXint dy) { return grtest::screen_pixel(h.screen(), rx + dx, ry + dy); };
        SCOPED_TRACE(testing::Message() << "style 0x" << std::hex << r.style);
        EXPECT_EQ(px(0, 0), rgb(r.corner));
        // Edges are sampled at their middle, clear of the corners. The left edge shares the colour
        // of the top one, and the right edge that of the bottom one.
        EXPECT_EQ(px(w / 2, 0), rgb(r.top));
        EXPECT_EQ(px(0, hh / 2), rgb(r.top));
        EXPECT_EQ(px(w / 2, hh - 1), rgb(r.bottom));
        EXPECT_EQ(px(w - 1, hh / 2), rgb(r.bottom));
        EXPECT_EQ(px(w - 1, hh - 1), rgb(r.farCorner));
        EXPECT_EQ(px(w - 1, 0), rgb(r.topRight));
        EXPECT_EQ(px(0, hh - 1), rgb(r.bottomLeft));
        // Only a border of 2 has an inner ring, one pixel in from each edge: at a width of 60,
        // columns 1 and 58.
        if (ts->getBorderWidth() == 2) {
            EXPECT_EQ(px(w / 2, 1), rgb(r.innerTop));
            EXPECT_EQ(px(1, hh / 2), rgb(r.innerTop));
            EXPECT_EQ(px(w / 2, hh - 2), rgb(r.innerBottom));
            EXPECT_EQ(px(w - 2, hh / 2), rgb(r.innerBottom));
        }
    }
    grtest::save_screenshot(h.screen(), "toolbarshells");
}

TEST_F(ToolbarShellTest, StreamKeepsColoursAndBorder) {
    auto* ts = new FXToolbarShell(owner, u"Tools", FRAME_DOUBLE_RAISED);
    // All twelve components differ, so two colours swapped between writing and reading cannot go
    // unnoticed.
    ts->setBaseColor(FXRGB(1, 2, 3));
    ts->setHiliteColor(FXRGB(4, 5, 6));
    ts->setShadowColor(FXRGB(7, 8, 9));
    ts->setBorderColor(FXRGB(10, 11, 12));
    // The cast gives null if the stream returns an object of another class, and the assertion then
    // stops the test before it is used.
    auto* loaded = dynamic_cast<FXToolbarShell*>(tktest::stream_round_trip(h.app(), ts));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getBaseColor(), FXRGB(1, 2, 3));
    EXPECT_EQ(loaded->getHiliteColor(), FXRGB(4, 5, 6));
    EXPECT_EQ(loaded->getShadowColor(), FXRGB(7, 8, 9));
    EXPECT_EQ(loaded->getBorderColor(), FXRGB(10, 11, 12));
    EXPECT_EQ(loaded->getBorderWidth(), 2);
    EXPECT_EQ(loaded->getTitle(), FXWString(u"Tools"));
    tktest::delete_loaded(loaded);
}

}  // namespace

}  // namespace toolbar_shell_test
