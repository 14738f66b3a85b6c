// Packers: the packing geometry, default sizes, focus by position, setters,
// the stream form and the eight frame styles.
#include "graphics/windows/gr_window.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXPacker.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXTheme.h"
#include "toolkit/FXVisual.h"
#include "toolkit/fox/FXMemoryStream.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/testsupport/headless_app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace packer_test {

using tktest::headless_app;

namespace {

// A child of a given size that takes the focus and remembers the width it
// was asked its height for.
struct Box : FXWindow {
    FXint askedWidth = -1;
    Box(FXWindow* p, FXuint hints, FXint x, FXint y, FXint w, FXint h) : FXWindow(p, hints, x, y, w, h) {
        enable();
        show();
    }
    // The default size is the current size, so a given size survives a layout that asks for
    // defaults, and setWidth in a test changes what the packer measures.
    FXint getDefaultWidth() override { return width; }
    FXint getDefaultHeight(FXint w) override {
        askedWidth = w;
        return height;
    }
    FXbool canFocus() const override { return TRUE; }
};

struct geometry_case {
    std::string what;
    struct child {
        FXuint hints;
        FXint x, y, w, h;
    };
    // The order matters: a child that takes a strip leaves less room for the later ones. The
    // results in placed go by the same index.
    std::vector<child> children;
    std::vector<FXRectangle> placed;
};

// 200 x 100 with a one-pixel frame, pads of 2 and spacings of 4: the room
// runs from 3 to 197 across and from 3 to 97 down.
TEST(PackerLayout, PlacesChildrenAsTheTableSays) {
    headless_app h;
    const FXuint fixed = LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT;
    // A strip is the child's size plus the spacing of 4. First case: 3, then 3 + 10 + 4 = 17, then
    // 17 + 20 + 4 = 41, and filling to 97 gives 56. Centring uses the middle of the room: (3 +
    // 197) / 2 - 10 = 90. In the fifth case the bottom child sits at 97 - 10 = 87 and the room
    // then ends at 83; the left child moves its start to 17, so the fill is 180 by 80.
    const std::vector<geometry_case> cases = {
        {"two against the top stack, a third fills the rest of the height",
         {{fixed, 0, 0, 50, 10}, {fixed, 0, 0, 60, 20}, {LAYOUT_FIX_WIDTH | LAYOUT_FILL_Y, 0, 0, 30, 5}},
         {{3, 3, 50, 10}, {3, 17, 60, 20}, {3, 41, 30, 56}}},
        {"centred against the right side: in the middle of the room, no strip taken",
         {{fixed | LAYOUT_SIDE_RIGHT | LAYOUT_CENTER_X, 0, 0, 20, 10}, {fixed | LAYOUT_SIDE_RIGHT, 0, 0, 10, 10}},
         {{90, 3, 20, 10}, {187, 3, 10, 10}}},
        {"right-aligned against the top, bottom-aligned against the left",
         {{fixed | LAYOUT_RIGHT, 0, 0, 20, 10}, {fixed | LAYOUT_SIDE_LEFT | LAYOUT_BOTTOM, 0, 0, 10, 20}},
         {{177, 3, 20, 10}, {3, 77, 10, 20}}},
        {"fixed places stay and take no strip",
         {{LAYOUT_EXPLICIT, 50, 60, 10, 10}, {fixed, 0, 0, 10, 10}},
         {{50, 60, 10, 10}, {3, 3, 10, 10}}},
        {"against the bottom and the left, strips from those sides",
         {{fixed | LAYOUT_SIDE_BOTTOM, 0, 0, 30, 10},
          {fixed | LAYOUT_SIDE_LEFT, 0, 0, 10, 15},
          {LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 1, 1}},
         {{3, 87, 30, 10}, {3, 3, 10, 15}, {17, 3, 180, 80}}},
        {"centred vertically against the left",
         {{fixed | LAYOUT_SIDE_LEFT | LAYOUT_CENTER_Y, 0, 0, 10, 20}},
         {{3, 40, 10, 20}}},
    };
    for (const geometry_case& c : cases) {
        SCOPED_TRACE(c.what);
        FXShell shell(&h.app(), 0, 0, 0, 300, 200);
        auto* packer = new FXPacker(&shell, FRAME_LINE | LAYOUT_EXPLICIT, 0, 0, 200, 100, 2, 2, 2, 2, 4, 4);
        std::vector<FXWindow*> kids;
        for (const auto& k : c.children) kids.push_back(new Box(packer, k.hints, k.x, k.y, k.w, k.h));
        packer->layout();
        for (size_t i = 0; i < kids.size(); ++i) {
            EXPECT_EQ(kids[i]->getX(), c.placed[i].x) << "child " << i;
            EXPECT_EQ(kids[i]->getY(), c.placed[i].y) << "child " << i;
            EXPECT_EQ(kids[i]->getWidth(), c.placed[i].w) << "child " << i;
            EXPECT_EQ(kids[i]->getHeight(), c.placed[i].h) << "child " << i;
        }
        EXPECT_FALSE(packer->getFlags() & FLAG_DIRTY);
    }
}

TEST(PackerLayout, DefaultSizesAddPadsAndTwiceTheBorder) {
    headless_app h;
    FXShell shell(&h.app(), 0, 0, 0, 300, 200);
    auto* packer = new FXPacker(&shell, FRAME_LINE, 0, 0, 0, 0, 2, 3, 4, 5, 4, 6);
    auto* a = new Box(packer, 0, 0, 0, 50, 10);
    auto* b = new Box(packer, 0, 0, 0, 60, 20);
    // The top stack is as wide as its widest child, plus the left and right pads and a border of 1
    // on both sides: 60 + 5 + 2 = 67. Heights add up with the vertical spacing between them: 10 +
    // 6 + 20, plus 9 for pads and 2 for the border, is 47.
    EXPECT_EQ(packer->getDefaultWidth(), 60 + 2 + 3 + 2);
    EXPECT_EQ(packer->getDefaultHeight(100), 10 + 6 + 20 + 4 + 5 + 2);
    EXPECT_EQ(a->askedWidth, 100 - 2 - 3 - 2) << "children are asked with the inner width";
    EXPECT_EQ(b->askedWidth, 100 - 2 - 3 - 2);
    // Side children add up across with the spacing between them.
    auto* side = new Box(packer, LAYOUT_SIDE_LEFT, 0, 0, 15, 40);
    // An uncounted child adds nothing of its 99, but the spacing before it still counts: 15 + 4 +
    // 0 = 19 here, and 70 + 4 + 0 = 74 once side grows, which then beats the 60 of the stack.
    new Box(packer, LAYOUT_SIDE_LEFT | LAYOUT_NOWIDTHCOUNT, 0, 0, 99, 5);
    EXPECT_EQ(packer->getDefaultWidth(), 60 + 2 + 3 + 2) << "15 + 4 + 0 (not counted) stays under 60";
    side->setWidth(70);
    EXPECT_EQ(packer->getDefaultWidth(), 70 + 4 + 2 + 3 + 2);
}

// Counts the layout requests of a packer.
struct CountingPacker : FXPacker {
    FXint recalcs = 0;
    explicit CountingPacker(FXWindow* p) : FXPacker(p) {}
    // Counts, then does the real work so the packer behaves as usual. Calls made while the base
    // constructor runs do not reach this override, so they are not counted.
    void recalc() override {
        ++recalcs;
        FXPacker::recalc();
    }
};

TEST(PackerSetters, AnUnchangedValueNeitherRecalculatesNorRepaints) {
    headless_app h;
    FXShell shell(&h.app(), 0, 0, 0, 300, 200);
    auto* packer = new CountingPacker(&shell);
    shell.create();
    shell.show();
    // Drains the work that showing the shell causes, so that it is not mistaken for work the
    // setters ask for.
    h.run_until_idle();
    GrWindow* gw = packer->grWindow();
    ASSERT_NE(gw, nullptr);
    packer->setPadLeft(packer->getPadLeft());
    packer->setHSpacing(packer->getHSpacing());
    packer->setPackingHints(packer->getPackingHints());
    EXPECT_EQ(packer->recalcs, 0);
    EXPECT_FALSE(h.run_until_idle() > 1) << "no damage, no walk";
    packer->setPadLeft(packer->getPadLeft() + 1);
    EXPECT_EQ(packer->recalcs, 1);
    EXPECT_EQ(packer->getPadLeft(), DEFAULT_SPACING + 1);
    // The extra bit 0x800 must not survive in the stored style, and the border width follows the
    // style: 2 for thick, 1 for raised, 0 for none.
    packer->setFrameStyle(FRAME_THICK | 0x800);
    EXPECT_EQ(packer->getFrameStyle(), FXuint(FRAME_GROOVE));
    EXPECT_EQ(packer->getBorderWidth(), 2);
    packer->setFrameStyle(FRAME_RAISED);
    EXPECT_EQ(packer->getBorderWidth(), 1);
    packer->setFrameStyle(FRAME_NONE);
    EXPECT_EQ(packer->getBorderWidth(), 0);
}

TEST(PackerFocus, ArrowKeysMoveByPositionAndAnswerZeroWhenNothingLiesThatWay) {
    headless_app h;
    FXShell shell(&h.app(), 0, 0, 0, 300, 200);
    shell.enable();
    auto* column = new FXPacker(&shell);
    column->enable();
    // Explicit places, since no layout runs here and the search goes by position: 0, 20 and 40
    // down.
    auto* top = new Box(column, LAYOUT_EXPLICIT, 0, 0, 10, 10);
    auto* mid = new Box(column, LAYOUT_EXPLICIT, 0, 20, 10, 10);
    auto* low = new Box(column, LAYOUT_EXPLICIT, 0, 40, 10, 10);
    FXEvent down;
    down.code = KEY_Down;
    top->setFocus();
    // The key goes straight to the packer; 1 means it was used, 0 that it was not and the focus
    // stays.
    EXPECT_EQ(column->handle(&shell, FXSEL(SEL_KEYPRESS, 0), &down), 1);
    EXPECT_EQ(column->getFocus(), mid);
    mid->disable();
    top->setFocus();
    EXPECT_EQ(column->handle(&shell, FXSEL(SEL_KEYPRESS, 0), &down), 1);
    EXPECT_EQ(column->getFocus(), low) << "a disabled pick is passed over";

    auto* row = new FXPacker(&shell);
    row->enable();
    auto* left = new Box(row, LAYOUT_EXPLICIT, 0, 0, 10, 10);
    // Level with left, so Down finds nothing and Right finds this one.
    new Box(row, LAYOUT_EXPLICIT, 20, 0, 10, 10);
    left->setFocus();
    EXPECT_EQ(row->handle(&shell, FXSEL(SEL_KEYPRESS, 0), &down), 0);
    EXPECT_EQ(row->getFocus(), left) << "the composite's traversal did not run";
    FXEvent right;
    right.code = KEY_Right;
    EXPECT_EQ(row->handle(&shell, FXSEL(SEL_KEYPRESS, 0), &right), 1);
    EXPECT_NE(row->getFocus(), left);
}

TEST(PackerStream, SaveAndLoadKeepTheColoursPadsSpacingsAndBorder) {
    headless_app h;
    FXWindow* shell = new FXShell(&h.app(), 0, 0, 0, 100, 100);
    // The pads and spacings all differ, as do the colours below, so two fields swapped between
    // save and load would show.
    auto* packer = new FXPacker(shell, FRAME_THICK, 0, 0, 10, 10, 1, 2, 3, 5, 7, 11);
    packer->setBaseColor(FXRGB(1, 1, 1));
    packer->setHiliteColor(FXRGB(2, 2, 2));
    packer->setShadowColor(FXRGB(3, 3, 3));
    packer->setBorderColor(FXRGB(4, 4, 4));

    // Both streams have the app as their container, so a reference to it is written as number 0
    // and loads as this same app, not a copy.
    FXMemoryStream out(&h.app());
    out.open(nullptr, FXStreamSave);
    out << static_cast<FXWindow*>(packer);
    FXuchar* data = nullptr;
    FXuint size = 0;
    out.takeBuffer(data, size);
    out.close();
    FXMemoryStream in(&h.app());
    in.open(data, size, FXStreamLoad);
    FXWindow* loadedWindow = nullptr;
    in >> loadedWindow;
    ASSERT_EQ(in.status(), FXStreamOK);
    in.close();
    // The block was handed to the load stream, so it is released only after that stream is closed.
    std::free(data);
    auto* loaded = dynamic_cast<FXPacker*>(loadedWindow);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getBaseColor(), FXRGB(1, 1, 1));
    EXPECT_EQ(loaded->getHiliteColor(), FXRGB(2, 2, 2));
    EXPECT_EQ(loaded->getShadowColor(), FXRGB(3, 3, 3));
    EXPECT_EQ(loaded->getBorderColor(), FXRGB(4, 4, 4));
    EXPECT_EQ(loaded->getPadLeft(), 1);
    EXPECT_EQ(loaded->getPadRight(), 2);
    EXPECT_EQ(loaded->getPadTop(), 3);
    EXPECT_EQ(loaded->getPadBottom(), 5);
    EXPECT_EQ(loaded->getHSpacing(), 7);
    EXPECT_EQ(loaded->getVSpacing(), 11);
    EXPECT_EQ(loaded->getBorderWidth(), 2);
    EXPECT_TRUE(loaded->shown());

    // What the load made goes, children first.
    tktest::delete_loaded(loaded);
    delete shell;
}

// A theme that gives packers a border colour of their own.
struct BorderTheme : FXTheme {
    // Returns FALSE for the other indexes and leaves c untouched, so the caller can tell that the
    // theme has no colour of its own there.
    FXbool getColor(FXColor& c, FXint index) override {
        if (index != 8) return FALSE;
        c = FXRGB(0, 128, 255);
        return TRUE;
    }
};

struct frame_case {
    FXuint style;
    // top-left, top-right, bottom-left, bottom-right, then the middle of the
    // top, right, bottom and left edges; letters: b base, h hilite,
    // s shadow, B border, - the back colour.
    std::string expect;
};

// Anything but the four letters, the dash included, gives the back colour.
FXColor colour_of(char c, const FXPacker& p) {
    switch (c) {
        case 'b':
            return p.getBaseColor();
        case 'h':
            return p.getHiliteColor();
        case 's':
            return p.getShadowColor();
        case 'B':
            return p.getBorderColor();
        default:
            return p.getBackColor();
    }
}

// The corners that a light and a dark edge share are the telling ones: for both FRAME_SUNKEN and
// FRAME_RAISED, top right and bottom left take the hilite, so there the light lines win. For
// FRAME_GROOVE and FRAME_RIDGE they take the shadow.
TEST(PackerFrames, EachStyleColoursItsCornersAndEdges) {
    // On 6 x 5: corners (0,0) (5,0) (0,4) (5,4); edges (2,0) (5,2) (2,4) (0,2).
    const std::vector<frame_case> cases = {
        {FRAME_NONE, "--------"},
        {FRAME_SUNKEN, "shhhshhs"},
        {FRAME_RAISED, "hhhshssh"},
        {FRAME_LINE, "BBBBBBBB"},
        {FRAME_GROOVE, "ssshshhs"},
        {FRAME_RIDGE, "hssshssh"},
        {FRAME_NORMAL, "shhhshhs"},
        {FRAME_DOUBLE_RAISED, "hBBBhBBh"},
    };
    for (const bool themed : {false, true}) {
        // The maker must be set before headless_app is built to have an effect on it, and is
        // cleared right after so that later tests do not pick it up.
        fxThemeXPMaker = [](FXApp*) -> FXTheme* { return new FXTheme; };
        if (themed) fxThemeXPMaker = [](FXApp*) -> FXTheme* { return new BorderTheme; };
        headless_app h({"32", 320, 240});
        fxThemeXPMaker = nullptr;
        FXShell shell(&h.app(), 0, 0, 0, 100, 100);
        std::vector<FXPacker*> packers;
        for (size_t i = 0; i < cases.size(); ++i) {
            // The shell is at 0,0 and each packer is 6 wide at a step of 10, so packer 3 starts at
            // x = 40 and neighbours stay 4 apart.
            auto* p = new FXPacker(&shell, cases[i].style | LAYOUT_EXPLICIT, 10 + FXint(i) * 10, 10, 6, 5);
            p->setBackColor(FXRGB(200, 100, 50));
            p->setBaseColor(FXRGB(10, 20, 30));
            packers.push_back(p);
        }
        shell.create();
        shell.show();
        h.run_until_idle();
        EXPECT_EQ(packers[0]->getBorderColor(), themed ? FXRGB(0, 128, 255) : h.app().getShadowColor());
        // In the order of the letters in expect: k = 5 is (5, 2), the middle of the right edge.
        const FXint px[] = {0, 5, 0, 5, 2, 5, 2, 0}, py[] = {0, 0, 4, 4, 0, 2, 4, 2};
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(std::to_string(cases[i].style) + (themed ? " themed" : ""));
            for (int k = 0; k < 8; ++k)
                EXPECT_EQ(grtest::screen_pixel(h.screen(), 10 + i * 10 + px[k], 10 + py[k]),
                          colour_of(cases[i].expect[k], *packers[i]) & 0xFFFFFF)
                    << "point " << k;
        }
    }
}

TEST(PackerScreenshot, EightFrameStylesInAShell) {
    // 8 bits: the plain theme; 16 bits: a theme with a border colour of its
    // own.
    for (const std::string layout : {"8", "16"}) {
        SCOPED_TRACE(layout);
        fxThemeXPMaker = [](FXApp*) -> FXTheme* { return new BorderTheme; };
        headless_app h({layout, 320, 240});
        fxThemeXPMaker = nullptr;
        FXShell shell(&h.app(), 0, 20, 20, 280, 200);
        const FXuint styles[] = {FRAME_NONE,   FRAME_SUNKEN, FRAME_RAISED, FRAME_LINE,
                                 FRAME_GROOVE, FRAME_RIDGE,  FRAME_NORMAL, FRAME_DOUBLE_RAISED};
        std::vector<FXPacker*> packers;
        // Four to a row, with steps of 66 and 90: packer 5 is at 10 + 66 = 76 across and 20 + 90 =
        // 110 down.
        for (int i = 0; i < 8; ++i)
            packers.push_back(new FXPacker(&shell, styles[i] | LAYOUT_EXPLICIT, 10 + (i % 4) * 66, 20 + (i / 4) * 90,
                                           56, 70));
        tktest::bring_up(shell);
        h.run_until_idle();
        grtest::save_screenshot(h.screen(), layout);

        auto at = [&](int i, int x, int y) {
            return grtest::screen_pixel(h.screen(), 20 + packers[i]->getX() + x, 20 + packers[i]->getY() + y);
        };
        // Colours are taken from the picture and compared with each other, since neither depth
        // need hold the exact 24-bit values.
        const uint32_t back = at(0, 0, 0);
        EXPECT_EQ(at(0, 28, 35), back) << "an empty packer is its back colour";
        // The sunken packer gives the reference pair: its first pixel is shadow and its last, (55,
        // 69) of 56 x 70, is hilite.
        const uint32_t shadow = at(1, 0, 0), hilite = at(1, 55, 69);
        EXPECT_NE(shadow, back);
        EXPECT_NE(hilite, shadow);
        EXPECT_EQ(at(2, 0, 0), hilite) << "raised: light top left";
        EXPECT_EQ(at(2, 55, 69), shadow) << "raised: dark bottom right";
        EXPECT_EQ(at(4, 1, 1), hilite) << "groove: light inner line";
        EXPECT_EQ(at(5, 1, 1), shadow) << "ridge: dark inner line";
        const uint32_t line = at(3, 0, 0);
        EXPECT_EQ(at(3, 55, 69), line);
        EXPECT_EQ(at(3, 28, 0), line);
        // The maker is the same for both depths, so the 8-bit result shows that the theme's border
        // colour is not used there.
        if (layout == "8") {
            EXPECT_EQ(line, shadow) << "the plain theme draws lines in the shadow colour";
        } else {
            EXPECT_NE(line, shadow) << "the theme's border colour";
        }
        EXPECT_EQ(at(6, 1, 1), line) << "normal: the border colour inside the shadow";
        EXPECT_EQ(at(7, 55, 69), line) << "double raised: the border colour outside";
        EXPECT_EQ(at(7, 28, 35), back);
    }
}

}  // namespace

}  // namespace packer_test
