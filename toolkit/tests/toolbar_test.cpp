// Tool bars docked in a window and floating in their shells: packing along
// the bar, the grip's drag messages and look, undocking and docking at each
// side by dragging the grip with its outline on the screen, and the shell
// following the bar's visibility.
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXDialogBox.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXMDIClient.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXSwitcher.h"
#include "toolkit/FXTheme.h"
#include "toolkit/FXToolbarShell.h"
#include "toolkit/fox/FXToolbar.h"
#include "toolkit/fox/FXToolbarGrip.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

tktest::headless_options screen800(const std::string& layout = "16") {
    tktest::headless_options o;
    o.layout = layout;
    o.width = 800;
    o.height = 600;
    return o;
}

// The root position of a window's point.
struct point {
    FXint x, y;
};
point onRoot(const FXWindow* w, FXint x = 0, FXint y = 0) {
    point p{0, 0};
    w->translateCoordinatesTo(p.x, p.y, w->getApp()->getRootWindow(), x, y);
    return p;
}

// The sector editor's arrangement: a window with a tool bar docked at its
// top (grip, three buttons) in front of a filling label, and the shell the
// bar floats in.
struct EditorWindow {
    explicit EditorWindow(tktest::headless_app& h, FXuint barOpts = 0xA400)
        : win(&h.app(), u"Editor", DECOR_TITLE | DECOR_BORDER, 100, 80, 400, 260, 0, 0, 0, 0, 0, 0) {
        shell = new FXToolbarShell(&win, u"Tools", 0x302000);
        bar = new FXToolbar(&win, shell, barOpts, 0, 0, 0, 0, 3, 3, 2, 2, 4, 4);
        grip = new FXToolbarGrip(bar, bar, FXToolbar::ID_TOOLBARGRIP, TOOLBARGRIP_DOUBLE);
        for (const char16_t* t : {u"Copy", u"Find", u"Go to"})
            buttons.push_back(new FXButton(bar, t, NULL, NULL, 0, BUTTON_TOOLBAR | FRAME_RAISED));
        body = new FXLabel(&win, u"Sectors", NULL, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        win.create();
        win.show(PLACEMENT_DEFAULT);
        h.run_until_idle();
    }
    ~EditorWindow() { win.destroy(); }
    FXDialogBox win;
    FXToolbarShell* shell;
    FXToolbar* bar;
    FXToolbarGrip* grip;
    std::vector<FXButton*> buttons;
    FXLabel* body;
};

// Drags the grip from its middle to the root point.
void dragGrip(tktest::headless_app& h, FXToolbarGrip* grip, point to) {
    const point from = onRoot(grip, grip->getWidth() / 2, grip->getHeight() / 2);
    h.motion(from.x, from.y);
    h.press(1, from.x, from.y);
    h.motion((from.x + to.x) / 2, (from.y + to.y) / 2, 0x100);
    h.motion(to.x, to.y, 0x100);
    h.release(1, to.x, to.y, 0x100);
    h.run_until_idle();
}

TEST(Toolbar, DockedBarPacksAlongItsEdge) {
    tktest::use_shipped_font();
    tktest::headless_app h(screen800());
    h.app().setAnimSpeed(0);
    EditorWindow e(h);
    EXPECT_TRUE(e.bar->isDocked());
    EXPECT_FALSE(e.shell->shown());
    EXPECT_EQ(e.bar->getY(), 0);
    EXPECT_EQ(e.bar->getWidth(), 400);
    EXPECT_EQ(e.body->getY(), e.bar->getHeight());
    // Left to right after the grip, which spans the bar across; uniform
    // heights with 0x8000.
    FXint x = e.grip->getX() + e.grip->getWidth() + 4;
    EXPECT_EQ(e.grip->getX(), 1 + 3);
    EXPECT_EQ(e.grip->getHeight(), e.bar->getHeight() - 2 - 4);
    for (FXButton* b : e.buttons) {
        EXPECT_EQ(b->getX(), x);
        EXPECT_EQ(b->getY(), 1 + 2);
        EXPECT_EQ(b->getHeight(), e.buttons[0]->getHeight());
        x += b->getWidth() + 4;
    }

    // At a side: top to bottom, the grip lying across.
    e.bar->dock(LAYOUT_SIDE_LEFT);
    h.run_until_idle();
    EXPECT_EQ(e.bar->getX(), 0);
    EXPECT_EQ(e.body->getX(), e.bar->getWidth());
    EXPECT_GT(e.grip->getWidth(), e.grip->getHeight());
    FXint y = e.grip->getY() + e.grip->getHeight() + 4;
    for (FXButton* b : e.buttons) {
        EXPECT_EQ(b->getY(), y);
        y += b->getHeight() + 4;
    }

    // Children that ask for the far end pack from there inwards, in their
    // order: at a side from the bottom, at the top from the right.
    FXButton* const* b = e.buttons.data();
    b[2]->setLayoutHints(LAYOUT_BOTTOM);
    e.bar->recalc();
    h.run_until_idle();
    EXPECT_EQ(b[2]->getY() + b[2]->getHeight(), e.bar->getHeight() - 1 - 2);
    EXPECT_EQ(b[1]->getY(), b[0]->getY() + b[0]->getHeight() + 4) << "the others stay";
    e.bar->dock(LAYOUT_SIDE_TOP);
    b[1]->setLayoutHints(LAYOUT_RIGHT);
    b[2]->setLayoutHints(LAYOUT_RIGHT);
    e.bar->recalc();
    h.run_until_idle();
    EXPECT_EQ(b[0]->getX(), e.grip->getX() + e.grip->getWidth() + 4);
    EXPECT_EQ(b[1]->getX() + b[1]->getWidth(), 400 - 1 - 3) << "the first far-end child at the far end";
    EXPECT_EQ(b[2]->getX() + b[2]->getWidth(), b[1]->getX() - 4);
}

TEST(Toolbar, StreamKeepsTheDockSiteAndTheFloatShell) {
    tktest::headless_app h(screen800("32"));
    FXShell site(&h.app(), 0, 0, 0, 300, 100);
    struct row {
        const char* what;
        FXComposite* wet;
    };
    for (const row& r : {row{"no float shell", nullptr}, row{"the site floats it too", &site}}) {
        SCOPED_TRACE(r.what);
        auto* bar = new FXToolbar(&site, r.wet, 0xA400);
        auto* loaded = dynamic_cast<FXToolbar*>(tktest::stream_round_trip(h.app(), bar));
        ASSERT_NE(loaded, nullptr);
        ASSERT_NE(loaded->getParent(), nullptr);
        EXPECT_NE(loaded->getParent(), &site);
        EXPECT_EQ(loaded->getDryDock(), loaded->getParent()) << "the loaded site";
        EXPECT_EQ(loaded->getWetDock(), r.wet ? loaded->getParent() : nullptr);
        EXPECT_EQ(loaded->getLayoutHints(), bar->getLayoutHints());
        tktest::delete_loaded(loaded);
        delete bar;
    }
}

// Records the drag messages of a grip.
struct DragRecorder : FXObject {
    std::vector<FXuint> types;
    std::vector<FXint> xs;
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        const FXuint type = FXSELTYPE(sel);
        if (type != SEL_BEGINDRAG && type != SEL_DRAGGED && type != SEL_ENDDRAG) return 0;
        types.push_back(type);
        xs.push_back(ptr ? static_cast<FXEvent*>(ptr)->root_x : -1);
        return 1;
    }
};

// The plain theme on a deep screen while this lives: the classic look.
struct plain_theme {
    plain_theme() {
        fxThemeXPMaker = [](FXApp*) -> FXTheme* { return new FXTheme; };
    }
    ~plain_theme() { fxThemeXPMaker = nullptr; }
};

TEST(ToolbarGrip, DragMessagesAndRaisedLines) {
    plain_theme plain;
    tktest::headless_app h(screen800("32"));
    h.app().setAnimSpeed(0);
    FXDialogBox win(&h.app(), u"W", DECOR_TITLE | DECOR_BORDER, 100, 100, 200, 100, 0, 0, 0, 0, 0, 0);
    DragRecorder rec;
    const FXuint fixed = LAYOUT_FIX_X | LAYOUT_FIX_Y | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT;
    auto* single = new FXToolbarGrip(&win, &rec, 7, TOOLBARGRIP_SINGLE | fixed, 10, 10, 3, 40);
    auto* twin = new FXToolbarGrip(&win, &rec, 7, TOOLBARGRIP_DOUBLE | fixed, 30, 10, 7, 40);
    EXPECT_EQ(single->getDefaultWidth(), 3);
    EXPECT_EQ(twin->getDefaultWidth(), 7);
    win.create();
    win.show(PLACEMENT_DEFAULT);
    h.run_until_idle();

    const point at = onRoot(single, 1, 20);
    h.motion(at.x, at.y);
    h.press(1, at.x, at.y);
    h.motion(at.x + 30, at.y + 5, 0x100);
    h.release(1, at.x + 60, at.y, 0x100);
    EXPECT_EQ(rec.types, (std::vector<FXuint>{SEL_BEGINDRAG, SEL_DRAGGED, SEL_ENDDRAG}));
    EXPECT_EQ(rec.xs, (std::vector<FXint>{at.x, at.x + 30, at.x + 60}));
    // Motion without a press says nothing.
    h.motion(at.x, at.y);
    EXPECT_EQ(rec.types.size(), 3u);

    // A grab taken away mid-drag ends it: the next motion says nothing.
    h.press(1, at.x, at.y);
    ASSERT_TRUE(single->grabbed());
    twin->grab();
    EXPECT_FALSE(single->getFlags() & FLAG_PRESSED);
    twin->ungrab();
    h.motion(at.x + 10, at.y, 0x100);
    h.release(1, at.x + 10, at.y, 0x100);
    EXPECT_EQ(rec.types, (std::vector<FXuint>{SEL_BEGINDRAG, SEL_DRAGGED, SEL_ENDDRAG, SEL_BEGINDRAG}));

    // One raised line, or two with a gap: light left, dark right.
    const std::uint32_t hi = h.app().getHiliteColor() & 0xFFFFFF, sh = h.app().getShadowColor() & 0xFFFFFF;
    auto px = [&](FXToolbarGrip* g, FXint x) {
        const point p = onRoot(g, x, 20);
        return grtest::screen_pixel(h.screen(), p.x, p.y);
    };
    EXPECT_EQ(px(single, 0), hi);
    EXPECT_EQ(px(single, 2), sh);
    EXPECT_NE(px(single, 1), hi);
    EXPECT_NE(px(single, 1), sh);
    for (FXint x : {0, 4}) {
        EXPECT_EQ(px(twin, x), hi) << x;
        EXPECT_EQ(px(twin, x + 2), sh) << x;
    }
    EXPECT_NE(px(twin, 3), hi);
    EXPECT_NE(px(twin, 3), sh);
    win.destroy();
}

TEST(Toolbar, GripDragsUndockAndDock) {
    tktest::use_shipped_font();
    for (FXuint barOpts : {0xA400u, 0x2400u}) {
        SCOPED_TRACE(barOpts);
        tktest::headless_app h(screen800());
        h.app().setAnimSpeed(0);
        EditorWindow e(h, barOpts);
        const point site = onRoot(&e.win);

        // Released inside the site: nothing moves.
        dragGrip(h, e.grip, {site.x + 200, site.y + 100});
        EXPECT_TRUE(e.bar->isDocked());

        // Released outside: the bar floats in the shell at the release
        // point, less the grab offset within the bar.
        const point grab = onRoot(e.grip, e.grip->getWidth() / 2, e.grip->getHeight() / 2);
        const point barAt = onRoot(e.bar);
        dragGrip(h, e.grip, {600, 450});
        EXPECT_FALSE(e.bar->isDocked());
        EXPECT_EQ(e.bar->getParent(), e.shell);
        EXPECT_TRUE(e.shell->shown());
        const point floating = onRoot(e.bar);
        EXPECT_EQ(floating.x, 600 - (grab.x - barAt.x) + e.shell->getBorderWidth());
        EXPECT_EQ(floating.y, 450 - (grab.y - barAt.y) + e.shell->getBorderWidth());
        EXPECT_EQ(e.shell->getWidth(), e.bar->getDefaultWidth() + 2);
        // The window lays out without it.
        EXPECT_EQ(e.body->getY(), 0);

        // Dragged about while floating: the shell follows; released far from
        // the site's top edge it stays afloat.
        dragGrip(h, e.grip, {site.x + 100, site.y + 60});
        EXPECT_FALSE(e.bar->isDocked());
        EXPECT_TRUE(e.shell->shown());

        // Hiding the floating bar hides the shell; showing shows it again.
        e.bar->handle(&h.app(), FXSEL(SEL_COMMAND, ID_TOGGLESHOWN), nullptr);
        h.run_until_idle();
        EXPECT_FALSE(e.shell->shown());
        e.bar->handle(&h.app(), FXSEL(SEL_COMMAND, ID_TOGGLESHOWN), nullptr);
        h.run_until_idle();
        EXPECT_TRUE(e.shell->shown());

        // Within 20 pixels of the site's top edge: docked there again, shell
        // hidden, first in the window.
        dragGrip(h, e.grip, {site.x + 150, site.y - 15});
        EXPECT_TRUE(e.bar->isDocked());
        EXPECT_EQ(e.bar->getParent(), &e.win);
        EXPECT_FALSE(e.shell->shown());
        EXPECT_EQ(e.bar->getY(), 0);
        EXPECT_EQ(e.body->getY(), e.bar->getHeight());
    }
}

TEST(ToolbarScreenshot, DockedAndFloatingBarsWithASwitcher) {
    tktest::use_shipped_font();
    tktest::headless_app h(screen800("16"));
    h.app().setAnimSpeed(0);
    FXDialogBox win(&h.app(), u"Sector editor", DECOR_TITLE | DECOR_BORDER, 60, 60, 460, 300, 0, 0, 0, 0, 0,
                    0);
    auto makeBar = [&](FXToolbarShell* shell, std::vector<const char16_t*> texts) {
        auto* bar = new FXToolbar(&win, shell, 0xA400, 0, 0, 0, 0, 3, 3, 2, 2, 4, 4);
        new FXToolbarGrip(bar, bar, FXToolbar::ID_TOOLBARGRIP, TOOLBARGRIP_DOUBLE);
        for (const char16_t* t : texts) new FXButton(bar, t, NULL, NULL, 0, BUTTON_TOOLBAR | FRAME_RAISED);
        return bar;
    };
    auto* docked = makeBar(new FXToolbarShell(&win, u"Tools", 0x302000), {u"Copy", u"Find", u"Go to"});
    auto* floatShell = new FXToolbarShell(&win, u"Encoding", 0x302000);
    auto* floating = makeBar(floatShell, {u"ASCII", u"UTF-16"});
    auto* sw = new FXSwitcher(&win, LAYOUT_FILL_X | LAYOUT_FILL_Y | FRAME_SUNKEN);
    new FXLabel(sw, u"Hex view", NULL, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    new FXLabel(sw, u"Text view", NULL, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    sw->setCurrent(1);
    win.create();
    win.show(PLACEMENT_DEFAULT);
    h.run_until_idle();
    floating->undock(560, 120);
    h.run_until_idle();

    EXPECT_TRUE(docked->isDocked());
    EXPECT_FALSE(floating->isDocked());
    ASSERT_TRUE(floatShell->shown());
    // The floating shell's raised frame: light at its top-left corner, dark
    // at its bottom-right one.
    const point tl = onRoot(floatShell);
    const point br = onRoot(floatShell, floatShell->getWidth() - 1, floatShell->getHeight() - 1);
    FXColor hi, sh;
    {
        FXDCWindow dc(h.app().getRootMDIClient());
        dc.setForeground(h.app().getHiliteColor());
        dc.drawPoint(1, 1);
        hi = dc.readPixel(1, 1) & 0xFFFFFF;
        dc.setForeground(h.app().getShadowColor());
        dc.drawPoint(1, 1);
        sh = dc.readPixel(1, 1) & 0xFFFFFF;
    }
    EXPECT_EQ(grtest::screen_pixel(h.screen(), tl.x, tl.y), hi);
    EXPECT_EQ(grtest::screen_pixel(h.screen(), br.x, br.y), sh);
    // The docked bar's raised frame at the window's top-left corner, the
    // switcher's sunken one below it.
    const point bar = onRoot(docked);
    EXPECT_EQ(grtest::screen_pixel(h.screen(), bar.x, bar.y), hi);
    const point s = onRoot(sw);
    EXPECT_EQ(grtest::screen_pixel(h.screen(), s.x, s.y), sh);
    EXPECT_EQ(s.y, bar.y + docked->getHeight());
    grtest::save_screenshot(h.screen(), "toolbars");
    win.destroy();
}

// The whole screen, one pixel a row after another.
std::vector<uint32_t> wholeScreen(tktest::headless_app& h) {
    std::vector<uint32_t> px;
    px.reserve(800 * 600);
    for (uint32_t y = 0; y < 600; ++y)
        for (uint32_t x = 0; x < 800; ++x) px.push_back(grtest::screen_pixel(h.screen(), x, y));
    return px;
}

// The box around the pixels that differ from an earlier screen, each of
// them inverted; empty when none differ.
FXRectangle invertedBox(tktest::headless_app& h, const std::vector<uint32_t>& before) {
    const std::vector<uint32_t> now = wholeScreen(h);
    FXint x0 = 800, y0 = 600, x1 = -1, y1 = -1;
    for (FXint y = 0; y < 600; ++y)
        for (FXint x = 0; x < 800; ++x) {
            const size_t i = size_t(y) * 800 + size_t(x);
            if (now[i] == before[i]) continue;
            EXPECT_EQ((now[i] ^ before[i]) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y << " is not inverted";
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    if (x1 < 0) return FXRectangle();
    return FXRectangle(FXshort(x0), FXshort(y0), FXshort(x1 - x0 + 1), FXshort(y1 - y0 + 1));
}

FXRectangle box(FXint x, FXint y, FXint w, FXint h) {
    return FXRectangle(FXshort(x), FXshort(y), FXshort(w), FXshort(h));
}

std::string show(const FXRectangle& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
           std::to_string(r.h);
}

TEST(Toolbar, GripDragDrawsAnOutlineWhereTheReleaseTakesTheBar) {
    tktest::use_shipped_font();
    tktest::headless_app h(screen800("32"));
    h.app().setAnimSpeed(0);
    EditorWindow e(h);
    const point site = onRoot(&e.win);
    const FXint barH = e.bar->getHeight();
    const point from = onRoot(e.grip, e.grip->getWidth() / 2, e.grip->getHeight() / 2);
    const point barAt = onRoot(e.bar);
    h.motion(from.x, from.y);
    h.run_until_idle();
    const std::vector<uint32_t> before = wholeScreen(h);

    // The press outlines the bar where it lies, docked along the top.
    h.press(1, from.x, from.y);
    EXPECT_EQ(show(invertedBox(h, before)), show(box(site.x, site.y, 400, barH)));
    const std::vector<uint32_t> pressed = wholeScreen(h);

    // Out of the site: the floating shell's outline at the pointer less the
    // grab offset; each outline erased by the next.
    const FXint floatW = e.bar->getDefaultWidth() + 2, floatH = barH + 2;
    for (point to : {point{600, 450}, point{620, 300}}) {
        h.motion(to.x, to.y, 0x100);
        EXPECT_EQ(show(invertedBox(h, before)),
                  show(box(to.x - (from.x - barAt.x), to.y - (from.y - barAt.y), floatW, floatH)));
    }
    grtest::save_screenshot(h.screen(), "toolbar_drag_outline");
    // Inside the site away from its sides a release changes nothing, and
    // the outline says so.
    h.motion(site.x + 200, site.y + 100, 0x100);
    EXPECT_EQ(wholeScreen(h), pressed);

    // The release erases the outline before the bar floats; nothing of it
    // is left once everything has painted again.
    h.motion(600, 450, 0x100);
    h.release(1, 600, 450, 0x100);
    h.run_until_idle();
    ASSERT_FALSE(e.bar->isDocked());
    const std::vector<uint32_t> afloat = wholeScreen(h);
    h.root()->update(0, 0, 800, 600);
    h.run_until_idle();
    EXPECT_EQ(wholeScreen(h), afloat);

    // A grab lost mid-drag takes the outline away with it; the bar stays.
    const point floatGrip = onRoot(e.grip, e.grip->getWidth() / 2, e.grip->getHeight() / 2);
    const point was = onRoot(e.bar);
    h.motion(floatGrip.x, floatGrip.y);
    h.run_until_idle();
    const std::vector<uint32_t> hovered = wholeScreen(h);
    h.press(1, floatGrip.x, floatGrip.y);
    h.motion(300, 500, 0x100);
    EXPECT_FALSE(invertedBox(h, hovered).empty());
    e.body->grab();
    e.body->ungrab();
    EXPECT_EQ(wholeScreen(h), hovered);
    h.release(1, 300, 500, 0x100);
    h.run_until_idle();
    EXPECT_FALSE(e.bar->isDocked());
    EXPECT_EQ(onRoot(e.bar).x, was.x);
    EXPECT_EQ(onRoot(e.bar).y, was.y);
}

TEST(Toolbar, GripDragDocksAtEachSideWithinReach) {
    tktest::use_shipped_font();
    tktest::headless_app h(screen800("32"));
    h.app().setAnimSpeed(0);
    EditorWindow e(h);
    const point s = onRoot(&e.win);
    const FXint W = 400, H = 260;
    FXint rowH = e.bar->getHeight(), columnW = 0;
    struct row {
        const char* what;
        FXuint side;
        point at;  // relative to the site's corner
    };
    const row rows[] = {
        {"above the top", LAYOUT_SIDE_TOP, {150, -15}},
        {"below the bottom", LAYOUT_SIDE_BOTTOM, {150, H + 20}},
        {"just inside the bottom", LAYOUT_SIDE_BOTTOM, {150, H - 10}},
        {"left of the left", LAYOUT_SIDE_LEFT, {-18, 100}},
        {"on the right", LAYOUT_SIDE_RIGHT, {W, 120}},
        {"inside the top", LAYOUT_SIDE_TOP, {300, 19}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        e.bar->undock(560, 420);
        h.run_until_idle();
        ASSERT_FALSE(e.bar->isDocked());
        const point from = onRoot(e.grip, e.grip->getWidth() / 2, e.grip->getHeight() / 2);
        const point to{s.x + r.at.x, s.y + r.at.y};
        h.motion(from.x, from.y);
        h.run_until_idle();
        const std::vector<uint32_t> before = wholeScreen(h);
        h.press(1, from.x, from.y);
        h.motion(to.x, to.y, 0x100);
        const FXRectangle outline = invertedBox(h, before);
        h.release(1, to.x, to.y, 0x100);
        h.run_until_idle();
        ASSERT_TRUE(e.bar->isDocked());
        EXPECT_EQ(e.bar->getDockingSide(), r.side);
        EXPECT_FALSE(e.shell->shown());
        // Docked against its side, the body beside it; the outline showed
        // that place.
        const point at = onRoot(e.bar);
        EXPECT_EQ(show(outline), show(box(at.x, at.y, e.bar->getWidth(), e.bar->getHeight())));
        switch (r.side) {
        case LAYOUT_SIDE_TOP:
            EXPECT_EQ(e.bar->getY(), 0);
            EXPECT_EQ(e.body->getY(), rowH);
            break;
        case LAYOUT_SIDE_BOTTOM:
            EXPECT_EQ(e.bar->getY() + e.bar->getHeight(), H);
            EXPECT_EQ(e.body->getY() + e.body->getHeight(), H - rowH);
            break;
        case LAYOUT_SIDE_LEFT:
            columnW = e.bar->getWidth();
            EXPECT_EQ(e.bar->getX(), 0);
            EXPECT_EQ(e.body->getX(), columnW);
            break;
        default:
            EXPECT_EQ(e.bar->getX() + e.bar->getWidth(), W);
            EXPECT_EQ(e.body->getX() + e.body->getWidth(), W - e.bar->getWidth());
        }
    }

    // A click on the grip of a bar docked at a side, near the corner with
    // the top, leaves it where it is.
    e.bar->dock(LAYOUT_SIDE_LEFT);
    h.run_until_idle();
    const point g = onRoot(e.grip, e.grip->getWidth() / 2, e.grip->getHeight() / 2);
    ASSERT_LE(g.y - s.y, FXToolbar::DOCK_DISTANCE) << "within reach of the top";
    h.motion(g.x, g.y);
    h.press(1, g.x, g.y);
    h.release(1, g.x, g.y);
    h.run_until_idle();
    EXPECT_EQ(e.bar->getDockingSide(), FXuint(LAYOUT_SIDE_LEFT));
    EXPECT_EQ(e.bar->getX(), 0);

    // Beyond reach of every side, outside the site: afloat.
    const point from = onRoot(e.grip, e.grip->getWidth() / 2, e.grip->getHeight() / 2);
    h.motion(from.x, from.y);
    h.press(1, from.x, from.y);
    h.motion(s.x + W + 21, s.y + 100, 0x100);
    h.release(1, s.x + W + 21, s.y + 100, 0x100);
    h.run_until_idle();
    EXPECT_FALSE(e.bar->isDocked());
    EXPECT_EQ(e.bar->getDockingSide(), FXuint(LAYOUT_SIDE_TOP)) << "a floating bar lies in a row";
}

TEST(ToolbarGripScreenshot, XPGripsAreDottedAndHotUnderThePointer) {
    tktest::use_shipped_font();
    tktest::headless_app h(screen800("16"));
    h.app().setAnimSpeed(0);
    FXDialogBox win(&h.app(), u"Grips", DECOR_TITLE | DECOR_BORDER, 60, 60, 360, 200, 0, 0, 0, 0, 0, 0);
    auto* shell = new FXToolbarShell(&win, u"Tools", 0x302000);
    auto makeBar = [&](FXuint gripOpts, std::vector<const char16_t*> texts) {
        auto* bar = new FXToolbar(&win, shell, 0xA400, 0, 0, 0, 0, 3, 3, 2, 2, 4, 4);
        auto* grip = new FXToolbarGrip(bar, bar, FXToolbar::ID_TOOLBARGRIP, gripOpts);
        for (const char16_t* t : texts) new FXButton(bar, t, NULL, NULL, 0, BUTTON_TOOLBAR | FRAME_RAISED);
        return grip;
    };
    FXToolbarGrip* twin = makeBar(TOOLBARGRIP_DOUBLE, {u"Copy", u"Find", u"Go to"});
    FXToolbarGrip* single = makeBar(TOOLBARGRIP_SINGLE, {u"ASCII", u"UTF-16"});
    new FXLabel(&win, u"Sectors", NULL, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    win.create();
    win.show(PLACEMENT_DEFAULT);
    h.run_until_idle();

    // A colour as this screen shows it.
    auto onScreen = [&](FXColor c) {
        FXDCWindow dc(h.app().getRootMDIClient());
        dc.setForeground(c);
        dc.drawPoint(1, 1);
        return dc.readPixel(1, 1) & 0xFFFFFF;
    };
    auto px = [&](FXToolbarGrip* g, FXint x, FXint y) {
        const point p = onRoot(g, x, y);
        return grtest::screen_pixel(h.screen(), p.x, p.y);
    };
    const std::uint32_t back = onScreen(twin->getBackColor()), shadow = onScreen(twin->getShadowColor());
    const std::uint32_t face = onScreen(0xffeed2c1), hotDot = onScreen(0xffc56a31);
    // Dots in rows along the grip: two rows on the double one, one on the
    // single; the ends plain while the pointer is elsewhere.
    auto dotColumns = [&](FXToolbarGrip* g, std::uint32_t dot) {
        std::vector<FXint> xs;
        for (FXint x = 0; x < g->getWidth(); ++x)
            for (FXint y = 0; y < g->getHeight(); ++y)
                if (px(g, x, y) == dot && (xs.empty() || xs.back() < x - 1)) {
                    xs.push_back(x);
                    break;
                }
        return xs;
    };
    EXPECT_EQ(dotColumns(twin, shadow).size(), 2u);
    EXPECT_EQ(dotColumns(single, shadow).size(), 1u);
    for (FXToolbarGrip* g : {twin, single}) EXPECT_EQ(px(g, 0, 0), back);

    // Under the pointer: blue dots on the pale face; the other stays plain.
    const point over = onRoot(single, single->getWidth() / 2, single->getHeight() / 2);
    h.motion(over.x, over.y);
    h.run_until_idle();
    EXPECT_TRUE(single->isHot());
    EXPECT_EQ(px(single, 0, 0), face);
    EXPECT_EQ(dotColumns(single, hotDot).size(), 1u);
    EXPECT_TRUE(dotColumns(single, shadow).empty());
    EXPECT_EQ(px(twin, 0, 0), back);
    grtest::save_screenshot(h.screen(), "toolbar_grips_xp");

    // The pointer gone, the grip is plain again; a disabled grip is never hot.
    h.motion(over.x + 200, over.y + 100);
    h.run_until_idle();
    EXPECT_FALSE(single->isHot());
    EXPECT_EQ(px(single, 0, 0), back);
    single->disable();
    h.motion(over.x, over.y);
    h.run_until_idle();
    EXPECT_FALSE(single->isHot());
    win.destroy();
}

}  // namespace
