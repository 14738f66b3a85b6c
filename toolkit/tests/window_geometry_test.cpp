// Windows on the graphics layer: creation and its notifications, geometry
// and layout requests, showing and the GUI-update walk, damage, exposure
// and painting, the root window, reparenting and the window's state in the
// registry.
#include "graphics/events/gr_event.h"
#include "graphics/windows/gr_window.h"
#include "toolkit/FXAccelTable.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXRegistry.h"
#include "toolkit/FXVisual.h"
#include "toolkit/fox/FXMemoryStream.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXWindow.h"
#include "toolkit/testsupport/headless_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using tktest::headless_app;

namespace {

// Records what create sends it and counts its layouts.
class TestWin : public FXWindow {
    FXDECLARE(TestWin)
protected:
    // Needed by the class machinery of FXDECLARE and FXIMPLEMENT, which makes an object without
    // arguments and lets the stream fill it in; the save and load test brings its shell back this
    // way.
    TestWin() {}

public:
    // One notification as it looked on arrival. The handle is the window's id at that moment, kept
    // so that a test can tell afterwards whether the message came before or after create stored
    // it.
    struct note {
        FXuint type;
        void* handle;
        FXRectangle rect;
    };
    std::vector<note> notes;
    int layouts = 0;
    int paints = 0;
    TestWin(FXApp* a, FXint x, FXint y, FXint w, FXint h) : FXWindow(a, nullptr, 0, x, y, w, h) {}
    TestWin(FXWindow* p, FXint x, FXint y, FXint w, FXint h) : FXWindow(p, 0, x, y, w, h) {}
    // Stands in for the handlers FXWindow has for these two messages and does not call them. The
    // rectangle is copied out of the event, so a note stays usable once the sender's event is
    // gone.
    FXint onNote(FXObject*, FXSelector sel, void* ptr) {
        const FXEvent* ev = static_cast<const FXEvent*>(ptr);
        notes.push_back({FXSELTYPE(sel), id(), FXRectangle(ev->rect.x, ev->rect.y, ev->rect.w, ev->rect.h)});
        return 1;
    }
    // Counts first, then does the real layout. The base call matters: it clears the dirty state
    // that the geometry and show tests depend on.
    void layout() override {
        ++layouts;
        FXWindow::layout();
    }
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override {
        ++paints;
        return FXWindow::paint(dc, rect);
    }
    // Writes the bits straight into the protected flags. No message, layout or repaint follows, so
    // a test can put a window in a state without the side effects of getting there.
    void setFlag(FXuint f) { flags |= f; }
    void clearFlag(FXuint f) { flags &= ~f; }
    // Sets up the one precondition of create that the constructors leave no other way to break
    // here.
    void makeVisualless() { visual = nullptr; }
};

FXDEFMAP(TestWin)
TestWinMap[] = {
    FXMAPFUNC(SEL_CREATE, 0, TestWin::onNote),
    FXMAPFUNC(SEL_CONFIGURE, 0, TestWin::onNote),
};
// The class name registered here is also the prefix of the fatal messages, which is why the death
// tests expect "TestWin::create" and "TestWin::reparent".
FXIMPLEMENT(TestWin, FXWindow, TestWinMap, ARRAYNUMBER(TestWinMap))

// A shell with an owner of its own.
class OwnedShell : public FXWindow {
public:
    // Registers no class of its own, so its fatal messages carry the base name: the owner check
    // below expects "FXWindow::create" and not "OwnedShell::create".
    OwnedShell(FXApp* a, FXWindow* own) : FXWindow(a, own, 0, 0, 0, 10, 10) {}
};

// An exposure carries two corners, the second one exclusive: damage of width 3 starting at x 16
// arrives as x1 16 and x2 19.
GrRect expose_rect(const GrEvent& ev) { return GrRect{ev.x1, ev.y1, ev.x2, ev.y2}; }

TEST(WindowCreate, NotificationsArriveFromInsideCreateBeforeTheHandleIsStored) {
    headless_app h;
    TestWin shell(&h.app(), 100, 50, 200, 150);
    // The parent has to be created before the child, or the child's create ends the program, as
    // the death test below shows.
    shell.create();
    TestWin child(&shell, 10, 20, 30, 40);
    child.create();
    ASSERT_NE(child.grWindow(), nullptr);
    EXPECT_EQ(child.grWindow()->x1, 110) << "the parent's screen origin plus the position";
    EXPECT_EQ(child.grWindow()->y1, 70);
    EXPECT_EQ(child.grWindow()->x2, 140);
    EXPECT_EQ(child.grWindow()->user, &child);
    // More notifications may follow, so only the least number is fixed. It is an ASSERT because
    // the next lines index the first two notes.
    ASSERT_GE(child.notes.size(), 2u);
    EXPECT_EQ(child.notes[0].type, FXuint(SEL_CREATE));
    EXPECT_EQ(child.notes[1].type, FXuint(SEL_CONFIGURE));
    for (size_t i = 0; i < 2; ++i) {
        const auto& n = child.notes[i];
        EXPECT_EQ(n.handle, nullptr) << "the handle is stored after the layer's notifications";
        EXPECT_EQ(n.rect, FXRectangle(10, 20, 30, 40)) << "relative to the parent";
    }

    // A configure later, at (130, 90) on the screen in a parent at (100, 50).
    child.layout();
    // Drops the notes from creation, so that whatever is in the list afterwards comes from the
    // moves below.
    child.notes.clear();
    child.move(10, 20);  // nothing changes: laid out and in place
    EXPECT_TRUE(child.notes.empty());
    // Moves the layer's window directly, past FXWindow::move, so the configure note can only come
    // from the layer. The position is translated into the parent: 130 - 100 = 30 and 90 - 50 = 40.
    child.grWindow()->move(130, 90);
    ASSERT_EQ(child.notes.size(), 1u);
    EXPECT_EQ(child.notes[0].type, FXuint(SEL_CONFIGURE));
    EXPECT_EQ(child.notes[0].rect, FXRectangle(30, 40, 30, 40));
}

TEST(WindowCreate, AWindowlessWindowGetsNoGraphicsLayerWindow) {
    headless_app h;
    TestWin shell(&h.app(), 0, 0, 50, 50);
    shell.create();
    TestWin child(&shell, 1, 1, 5, 5);
    // Has to come before create, which decides there whether to ask the layer for a window.
    child.setWindowless();
    child.create();
    EXPECT_EQ(child.grWindow(), nullptr);
    EXPECT_EQ(child.getContext(), nullptr) << "drawn only inside its parent's exposure";
    // There is no layer window whose mapped flag could be read, and the test never called show,
    // yet the answer is true.
    EXPECT_TRUE(child.isMapped());
}

TEST(WindowCreateDeathTest, CreatingBeforeParentOrOwnerOrWithoutVisualIsFatal) {
    // The threadsafe style starts the test program afresh for each death statement. Each statement
    // therefore builds its own application, which lives only in the process that dies.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            headless_app h;
            TestWin shell(&h.app(), 0, 0, 50, 50);
            TestWin child(&shell, 0, 0, 5, 5);
            child.create();
        },
        "^TestWin::create: trying to create window before creating parent window.\n");
    // The owner exists as an object but was not created. Being a shell, the window has no parent
    // given, so it is the owner check that fires.
    EXPECT_DEATH(
        {
            headless_app h;
            TestWin owner(&h.app(), 0, 0, 50, 50);
            OwnedShell shell(&h.app(), &owner);
            shell.create();
        },
        "^FXWindow::create: trying to create window before creating owner window.\n");
    EXPECT_DEATH(
        {
            headless_app h;
            TestWin shell(&h.app(), 0, 0, 50, 50);
            shell.makeVisualless();
            shell.create();
        },
        "^TestWin::create: trying to create window without a visual.\n");
}

// Each row starts from a created shell with one child at (5, 5, 20, 10)
// that has been laid out (not dirty).
TEST(WindowGeometry, ResizeMoveAndPositionStoreAndLayOutAsTheyShould) {
    // windowless and dirty are prepared before act runs. The remaining fields are the geometry the
    // window must report afterwards and the number of layouts act alone may cause.
    struct row {
        const char* what;
        bool windowless;
        bool dirty;
        std::function<void(TestWin&)> act;
        FXint x, y, w, h;
        int layouts;
    };
    // The rows fix where each call stops laying out. For resize a width of 1 is already too small,
    // while position still lays out at width 1 and stops at 0. Dirtiness forces a layout even when
    // nothing changes, but not at width 0. A windowless window ignores move but takes a new place
    // from position.
    const std::vector<row> rows = {
        {"resize to 1 x 5 stores without layout", false, false, [](TestWin& w) { w.resize(1, 5); }, 5, 5, 1,
         5, 0},
        {"resize to 30 x 5 lays out", false, false, [](TestWin& w) { w.resize(30, 5); }, 5, 5, 30, 5, 1},
        {"resize to the same size does nothing", false, false, [](TestWin& w) { w.resize(20, 10); }, 5, 5, 20,
         10, 0},
        {"resize of a dirty window to the same size lays out", false, true,
         [](TestWin& w) { w.resize(20, 10); }, 5, 5, 20, 10, 1},
        {"negative sizes are 0", false, false, [](TestWin& w) { w.resize(-3, -4); }, 5, 5, 0, 0, 0},
        {"position to 1 x 5 lays out", false, false, [](TestWin& w) { w.position(7, 8, 1, 5); }, 7, 8, 1, 5,
         1},
        {"position to the same place does not", false, false, [](TestWin& w) { w.position(5, 5, 20, 10); }, 5,
         5, 20, 10, 0},
        {"position of 0 width never lays out", false, true, [](TestWin& w) { w.position(1, 1, 0, 5); }, 1, 1,
         0, 5, 0},
        {"move stores the place", false, false, [](TestWin& w) { w.move(9, 3); }, 9, 3, 20, 10, 0},
        {"move of a dirty window lays out", false, true, [](TestWin& w) { w.move(9, 3); }, 9, 3, 20, 10, 1},
        {"move of a windowless window keeps its place", true, false, [](TestWin& w) { w.move(9, 3); }, 5, 5,
         20, 10, 0},
        {"position of a windowless window changes it", true, false,
         [](TestWin& w) { w.position(9, 3, 20, 10); }, 9, 3, 20, 10, 0},
    };
    // One application and one shell serve all rows. Each child is destroyed at the end of its
    // turn, so no row sees the child of another.
    headless_app h;
    TestWin shell(&h.app(), 40, 30, 100, 80);
    shell.create();
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        TestWin child(&shell, 5, 5, 20, 10);
        if (r.windowless) child.setWindowless();
        child.create();
        // Clears the dirty state a new window starts with. Without this, the rows that expect no
        // layout for an unchanged size would get one.
        child.layout();
        // Forgets the layouts of the preparation, so the count compared below belongs to act.
        child.layouts = 0;
        if (r.dirty) child.setFlag(FLAG_DIRTY);
        r.act(child);
        EXPECT_EQ(child.getX(), r.x);
        EXPECT_EQ(child.getY(), r.y);
        EXPECT_EQ(child.getWidth(), r.w);
        EXPECT_EQ(child.getHeight(), r.h);
        EXPECT_EQ(child.layouts, r.layouts);
        GrWindow* gw = child.grWindow();
        // Windowless children have no layer window, and for an empty size the layer's position is
        // not checked. Elsewhere the shell's origin (40, 30) is added: a move to (9, 3) must put
        // the layer's window at (49, 33).
        if (gw && r.w > 0 && r.h > 0) {
            EXPECT_EQ(gw->x1, 40 + r.x) << "the layer's window follows";
            EXPECT_EQ(gw->y1, 30 + r.y);
        }
    }
}

TEST(WindowShow, ADirtyWindowIsMappedByTheWalkAfterItsLayout) {
    headless_app h;
    TestWin shell(&h.app(), 10, 10, 100, 80);
    shell.create();
    // The window is still dirty here, so show only records that it should be visible. Mapping it
    // now would put it on the screen before its contents were arranged.
    shell.show();
    EXPECT_TRUE(shell.shown());
    EXPECT_FALSE(shell.grWindow()->flags & GrWindow::flag_mapped) << "layout pending: not mapped yet";
    h.app().refresh();
    h.finish_walk();
    // Exactly one layout, made by the walk: neither create nor show did one earlier.
    EXPECT_EQ(shell.layouts, 1);
    EXPECT_TRUE(shell.grWindow()->flags & GrWindow::flag_mapped);

    // Unmapped behind the window's back, the next walk maps it again.
    shell.grWindow()->unmap();
    // shown() reports what was asked of the window, not the layer's mapped flag. The walk compares
    // the two and repairs the difference.
    EXPECT_TRUE(shell.shown());
    h.app().refresh();
    h.finish_walk();
    EXPECT_TRUE(shell.grWindow()->flags & GrWindow::flag_mapped);

    // Unlike show on a dirty window, hide takes effect in the layer at once and needs no walk.
    shell.hide();
    EXPECT_FALSE(shell.shown());
    EXPECT_FALSE(shell.grWindow()->flags & GrWindow::flag_mapped);
}

TEST(WindowShow, AShownWindowIsMappedWhenCreatedOnceLaidOut) {
    headless_app h;
    TestWin shell(&h.app(), 10, 10, 100, 80);
    shell.show();
    // Laying out before create is allowed and removes the dirty state, so create finds nothing
    // pending and can map the window itself without waiting for a walk.
    shell.layout();
    shell.create();
    EXPECT_TRUE(shell.grWindow()->flags & GrWindow::flag_mapped);
}

// Counts the updates each window gets; one of them may delete itself.
class WalkWin : public FXWindow {
    FXDECLARE(WalkWin)
protected:
    WalkWin() {}

public:
    // Shared by all windows of the class, so that one list shows the order across the whole tree.
    // It points to a local of the running test and onUpdate uses it unchecked: set it before the
    // first step and reset it before the test returns.
    static std::vector<WalkWin*>* visits;
    bool deleteSelf = false;
    WalkWin(FXApp* a) : FXWindow(a, nullptr, 0, 0, 0, 10, 10) {}
    WalkWin(FXWindow* p) : FXWindow(p, 0, 0, 0, 10, 10) {}
    // The visit is recorded before anything else, since after deleting itself the window must not
    // touch its members again; it returns at once. A window with deleteSelf set therefore has to
    // come from new.
    FXint onUpdate(FXObject* s, FXSelector sel, void* p) {
        visits->push_back(this);
        if (deleteSelf) {
            delete this;
            return 1;
        }
        return FXWindow::onUpdate(s, sel, p);
    }
};
std::vector<WalkWin*>* WalkWin::visits = nullptr;
FXDEFMAP(WalkWin) WalkWinMap[] = {FXMAPFUNC(SEL_UPDATE, 0, WalkWin::onUpdate)};
FXIMPLEMENT(WalkWin, FXWindow, WalkWinMap, ARRAYNUMBER(WalkWinMap))

TEST(WindowWalk, VisitsEveryWindowOnceParentsFirstOnePerStep) {
    headless_app h;
    std::vector<WalkWin*> visits;
    // Set before any window exists, because finish_walk below already delivers updates to these
    // windows.
    WalkWin::visits = &visits;
    // Two shells; the first with children and grandchildren: 12 windows.
    WalkWin s1(&h.app());
    WalkWin a(&s1), b(&s1);
    WalkWin a1(&a), a2(&a), a3(&a);
    WalkWin b1(&b);
    WalkWin b1x(&b1), b1y(&b1);
    WalkWin s2(&h.app());
    WalkWin c(&s2), d(&s2);
    std::vector<WalkWin*> preorder = {&s1, &a, &a1, &a2, &a3, &b, &b1, &b1x, &b1y, &s2, &c, &d};
    // The expected order also serves as the creation order: parents stand before their children,
    // which create insists on.
    for (WalkWin* w : preorder) w->create();
    // Creating the windows leaves a walk pending. It is run to its end and its visits are dropped,
    // so the steps counted below start from rest.
    h.finish_walk();
    visits.clear();

    h.app().refresh();
    EXPECT_TRUE(h.app().runGUIUpdateStep()) << "the start";
    EXPECT_TRUE(h.app().runGUIUpdateStep()) << "the root";
    // The desktop, the root's first child, and its scroll bars and corner.
    const FXint desktopWindows = 1 + h.app().getRootWindow()->getFirst()->numChildren();
    for (FXint i = 0; i < desktopWindows; ++i) EXPECT_TRUE(h.app().runGUIUpdateStep()) << "the desktop";
    EXPECT_TRUE(visits.empty());
    for (size_t i = 0; i < preorder.size(); ++i) {
        EXPECT_TRUE(h.app().runGUIUpdateStep());
        // Checked after each step: a step that visited two windows, or none, would fail here even
        // if the final order came out right.
        EXPECT_EQ(visits.size(), i + 1) << "one window per step";
    }
    EXPECT_EQ(visits, preorder);
    EXPECT_FALSE(h.app().runGUIUpdateStep()) << "the walk is over";
    EXPECT_FALSE(h.app().runGUIUpdateStep()) << "until a refresh";
    EXPECT_EQ(visits.size(), preorder.size());
    h.app().refresh();
    EXPECT_TRUE(h.app().runGUIUpdateStep());
    // The list is about to go out of scope, while the static pointer would live on into the next
    // test.
    WalkWin::visits = nullptr;
}

TEST(WindowWalk, AHandlerThatDeletesItsWindowEndsTheStep) {
    headless_app h;
    std::vector<WalkWin*> visits;
    WalkWin::visits = &visits;
    WalkWin shell(&h.app());
    // On the heap because its handler deletes it. Its neighbours are locals and outlive the walk.
    WalkWin* doomed = new WalkWin(&shell);
    WalkWin after(&shell);
    for (FXWindow* w :
         {static_cast<FXWindow*>(&shell), static_cast<FXWindow*>(doomed), static_cast<FXWindow*>(&after)})
        w->create();
    h.finish_walk();
    doomed->deleteSelf = true;
    h.app().refresh();
    bool ended = false;
    // The limit ends the loop if the walk never reaches the doomed window; the check of ended
    // below then reports it.
    for (int i = 0; i < 10 && !ended; ++i) {
        size_t before = visits.size();
        bool stepped = h.app().runGUIUpdateStep();
        // The growth of the list shows that this very step delivered a visit. The pointer is only
        // compared, never followed, because the window it named is already deleted.
        if (visits.size() > before && visits.back() == doomed) {
            EXPECT_FALSE(stepped) << "the step that lost its window answers false";
            ended = true;
        }
    }
    EXPECT_TRUE(ended);
    // The deleted window has unlinked itself from the shell, leaving the sibling after it, and the
    // walk can be carried on to its end.
    EXPECT_EQ(shell.numChildren(), 1);
    h.finish_walk();
    WalkWin::visits = nullptr;
}

class DamageTest : public testing::Test {
protected:
    // Declared before the shell, so it is destroyed after it: the window still has its application
    // while it is taken down.
    headless_app h;
    TestWin shell{&h.app(), 40, 30, 200, 150};
    // The layout comes before show so that the shell is mapped at once. Running until idle then
    // uses up the exposures this causes, and each test starts with no damage waiting.
    void SetUp() override {
        shell.create();
        shell.layout();
        shell.show();
        h.run_until_idle();
    }
    // The next exposure the layer reports, none when nothing is damaged.
    bool next_expose(GrEvent& ev) { return gr_next_expose(&ev); }
};

TEST_F(DamageTest, UpdateOfAWindowlessGrandchildReachesTheNearestWindowWithAHandle) {
    TestWin p(&shell, 10, 12, 100, 100);
    p.setWindowless();
    TestWin g(&p, 5, 6, 50, 50);
    g.setWindowless();
    p.create();
    g.create();
    // The rectangle climbs through both windowless windows, adding each offset: x is 1 + 5 + 10 =
    // 16 and y is 2 + 6 + 12 = 20. With the size 3 x 4 it ends at (19, 24), in the shell's
    // coordinates.
    g.update(1, 2, 3, 4);
    GrEvent ev;
    ASSERT_TRUE(next_expose(ev));
    EXPECT_EQ(ev.window, shell.grWindow());
    EXPECT_EQ(expose_rect(ev), (GrRect{16, 20, 19, 24}));
    EXPECT_FALSE(next_expose(ev));
}

TEST_F(DamageTest, UpdateClipsToTheWindowAndIgnoresWhatLiesOutside) {
    struct row {
        FXint x, y, w, h;
        bool damage;
        GrRect rect;
    };
    // The shell is 200 x 150. The first four rectangles only touch an edge from outside: one that
    // starts at x 200 lies past the last column, 199. The fifth spans x -5 to 5 and y -6 to 4,
    // which leaves (0, 0) to (5, 4). Results are relative to the window, so its place (40, 30)
    // does not appear in them.
    for (const row& r : std::vector<row>{
             {200, 0, 5, 5, false, {}},
             {0, 150, 5, 5, false, {}},
             {-5, 0, 5, 5, false, {}},
             {0, -5, 5, 5, false, {}},
             {-5, -6, 10, 10, true, {0, 0, 5, 4}},
             {190, 140, 20, 20, true, {190, 140, 200, 150}},
             {3, 4, 5, 6, true, {3, 4, 8, 10}},
         }) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y << " " << r.w << "x" << r.h);
        shell.update(r.x, r.y, r.w, r.h);
        GrEvent ev;
        ASSERT_EQ(next_expose(ev), r.damage);
        if (r.damage) {
            EXPECT_EQ(expose_rect(ev), r.rect);
            // Each row must leave nothing behind, or the next row would read this row's damage.
            EXPECT_FALSE(next_expose(ev));
        }
    }
}

TEST_F(DamageTest, AnUncreatedWindowIgnoresDamageAndScrollDamagesTheWholeRectangle) {
    TestWin uncreated(&shell, 0, 0, 10, 10);
    uncreated.update();
    GrEvent ev;
    EXPECT_FALSE(next_expose(ev));

    shell.scroll(10, 10, 30, 20, 0, 0);
    EXPECT_FALSE(next_expose(ev)) << "nothing moves";
    // A shift of 5 rows would let most pixels be copied, but the whole scrolled rectangle is
    // reported for repainting: (10, 10) with size 30 x 20 ends at (40, 30).
    shell.scroll(10, 10, 30, 20, 0, 5);
    ASSERT_TRUE(next_expose(ev));
    EXPECT_EQ(expose_rect(ev), (GrRect{10, 10, 40, 30}));
}

TEST_F(DamageTest, RepaintOfAWindowWithAHandleDoesNothing) {
    // The fixture leaves no damage waiting, so an exposure read below could only come from this
    // call.
    shell.repaint();
    GrEvent ev;
    EXPECT_FALSE(next_expose(ev));
}

TEST_F(DamageTest, ADoubleBufferedWindowPaintsOncePerChange) {
    TestWin w(&shell, 10, 10, 60, 40);
    w.setFlag(FLAG_DOUBLEBUFFERED);
    w.create();
    w.layout();
    w.show();
    h.run_until_idle();
    EXPECT_EQ(w.paints, 1) << "mapped and exposed: painted into the back buffer";
    // Makes the back buffer stale, so that the first exposure below has to paint. The counter is
    // reset only afterwards.
    w.layout();
    w.paints = 0;
    FXRectangle r(0, 0, 60, 40);
    EXPECT_EQ(w.expose(r, nullptr), 1);
    FXRectangle part(5, 5, 10, 10);
    EXPECT_EQ(w.expose(part, nullptr), 1);
    EXPECT_EQ(w.paints, 1) << "the second exposure copies from the back buffer";
    // The damaged square, (1, 1) to (3, 3), lies outside the part exposed next, and still the
    // window paints again: the buffer is stale as a whole and not by region.
    w.update(1, 1, 2, 2);
    EXPECT_EQ(w.expose(part, nullptr), 1);
    EXPECT_EQ(w.paints, 2) << "a change paints again";
    w.layout();
    EXPECT_EQ(w.expose(part, nullptr), 1);
    EXPECT_EQ(w.paints, 3) << "so does a layout";
    EXPECT_EQ(w.expose(r, nullptr), 1);
    // The point is the middle of the window: shell origin, plus the window's place, plus (30, 20),
    // which gives (80, 60). The mask keeps the 5, 6 and 5 upper bits that a 16-bit pixel can hold
    // of each colour part.
    EXPECT_EQ(grtest::screen_pixel(h.screen(), 40 + 10 + 30, 30 + 10 + 20), h.app().getBaseColor() & 0xF8FCF8u)
        << "the copy shows the window's colour";
}

TEST_F(DamageTest, ExposuresPaintTheBackColour) {
    TestWin w(&shell, 10, 10, 60, 40);
    w.setBackColor(FXRGB(255, 0, 0));
    w.create();
    w.layout();
    w.show();
    h.run_until_idle();
    EXPECT_GE(w.paints, 1);
    // Red sits in the low byte of a colour, and of its 255 the upper five bits survive, 0xF8.
    EXPECT_EQ(grtest::screen_pixel(h.screen(), 40 + 10 + 5, 30 + 10 + 5), 0x0000F8u) << "red on 16 bits";
    // The window covers x 50 to 109 on the screen, so x 110 is the first column that belongs to
    // the shell again.
    EXPECT_EQ(grtest::screen_pixel(h.screen(), 40 + 10 + 60, 30 + 10 + 5), h.app().getBaseColor() & 0xF8FCF8u)
        << "the shell's base colour beside it";
}

TEST(RootWindow, CreateBindsTheLayersRootWindow) {
    headless_app h({"16", 320, 200});
    // The root object belongs to the application and is bound to the layer's own root, so no
    // second layer window is made for it.
    FXWindow* root = h.root();
    EXPECT_EQ(root->grWindow(), &gr_root_window());
    EXPECT_EQ(gr_root_window().user, root);
    EXPECT_EQ(root->getWidth(), 320);
    EXPECT_EQ(root->getHeight(), 200);
    EXPECT_TRUE(root->doesSaveUnder());
    // Both calls must leave the root as it is, since its size is that of the screen, here 320 x
    // 200.
    root->move(5, 5);
    root->resize(10, 10);
    EXPECT_EQ(root->getWidth(), 320) << "the root never changes its geometry";
    EXPECT_EQ(root->getX(), 0);

    // A layout request anywhere restarts the walk at the root.
    TestWin shell(&h.app(), 0, 0, 10, 10);
    shell.create();
    // The refresher is null only when no walk is under way, so the walk left over from create has
    // to finish before that can be checked.
    h.finish_walk();
    EXPECT_EQ(h.app().getRefresher(), nullptr);
    shell.recalc();
    EXPECT_EQ(h.app().getRefresher(), root);
    EXPECT_TRUE(h.app().refreshRequested());

    // Destroying unties both directions, the layer's user pointer and the window's handle. The
    // root object itself still exists and can be asked.
    h.app().destroy();
    EXPECT_EQ(gr_root_window().user, nullptr);
    EXPECT_EQ(root->grWindow(), nullptr);
}

TEST(WindowReparent, MovesTheWindowAndItsLayerWindowUnderTheNewParent) {
    headless_app h;
    TestWin shell(&h.app(), 10, 10, 200, 150);
    TestWin p1(&shell, 0, 0, 50, 50), p2(&shell, 60, 40, 50, 50);
    TestWin c(&p1, 5, 6, 10, 10);
    for (FXWindow* w : {static_cast<FXWindow*>(&shell), static_cast<FXWindow*>(&p1),
                        static_cast<FXWindow*>(&p2), static_cast<FXWindow*>(&c)})
        w->create();
    c.reparent(&p1);
    EXPECT_EQ(c.getParent(), &p1) << "to the current parent: nothing";
    // The window keeps its position inside the parent, (5, 6), so on the screen it moves to 10 +
    // 60 + 5 = 75 and 10 + 40 + 6 = 56. Owner, child lists and layer parent all have to follow.
    c.reparent(&p2);
    EXPECT_EQ(c.getParent(), &p2);
    EXPECT_EQ(c.getOwner(), &p2);
    EXPECT_EQ(p1.numChildren(), 0);
    EXPECT_EQ(p2.getFirst(), &c);
    EXPECT_EQ(c.grWindow()->parent, p2.grWindow());
    EXPECT_EQ(c.grWindow()->x1, 10 + 60 + 5);
    EXPECT_EQ(c.grWindow()->y1, 10 + 40 + 6);
}

TEST(WindowReparentDeathTest, EachMisuseIsFatalInTheOrderOfTheChecks) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The text is a regular expression matched against the error output, and act gets a fresh
    // application that exists only in the dying process.
    struct row {
        const char* text;
        std::function<void(headless_app&)> act;
    };
    // Several rows break more than one rule, and the text shows which check comes first. The
    // windows of the toplevel and child-of-window rows were not created either, so those checks
    // must run before the two for creation. The last two rows leave out one creation each.
    const std::vector<row> rows = {
        {"^TestWin::reparent: NULL parent specified.\n",
         [](headless_app& h) {
             TestWin shell(&h.app(), 0, 0, 10, 10);
             shell.reparent(nullptr);
         }},
        {"^FXRootWindow::reparent: cannot reparent root window.\n",
         [](headless_app& h) {
             TestWin shell(&h.app(), 0, 0, 10, 10);
             h.root()->reparent(&shell);
         }},
        {"^TestWin::reparent: cannot reparent toplevel window.\n",
         [](headless_app& h) {
             TestWin shell(&h.app(), 0, 0, 10, 10), other(&h.app(), 0, 0, 10, 10);
             TestWin child(&other, 0, 0, 5, 5);
             shell.reparent(&child);
         }},
        {"^TestWin::reparent: cannot reparent toplevel window.\n",
         [](headless_app& h) {
             TestWin shell(&h.app(), 0, 0, 10, 10);
             TestWin child(&shell, 0, 0, 5, 5);
             child.reparent(h.root());
         }},
        {"^TestWin::reparent: new parent is child of window.\n",
         [](headless_app& h) {
             TestWin shell(&h.app(), 0, 0, 10, 10);
             TestWin p(&shell, 0, 0, 5, 5);
             TestWin c(&p, 0, 0, 5, 5);
             TestWin g(&c, 0, 0, 5, 5);
             // The new parent is two levels down, so looking only at direct children would miss
             // it; the check has to follow the parents from g through c up to p.
             p.reparent(&g);
         }},
        {"^TestWin::reparent: new parent not created yet.\n",
         [](headless_app& h) {
             TestWin shell(&h.app(), 0, 0, 10, 10);
             TestWin a(&shell, 0, 0, 5, 5), b(&shell, 0, 0, 5, 5);
             shell.create();
             a.create();
             a.reparent(&b);
         }},
        {"^TestWin::reparent: window not created yet.\n",
         [](headless_app& h) {
             TestWin shell(&h.app(), 0, 0, 10, 10);
             TestWin a(&shell, 0, 0, 5, 5), b(&shell, 0, 0, 5, 5);
             shell.create();
             b.create();
             a.reparent(&b);
         }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_DEATH(
            {
                headless_app h;
                r.act(h);
            },
            r.text);
    }
}

TEST(WindowState, SavedIntoTheRegistryAndRestoredBeforeTheWindowIsMade) {
    headless_app h;
    FXRegistry& reg = h.app().reg();
    {
        // The inner scope destroys the window before the registry is read, so the values come from
        // the registry and not from a living window.
        TestWin w(&h.app(), 12, 34, 56, 78);
        EXPECT_EQ(w.restoreState(), 0) << "no key, no state";
        EXPECT_EQ(w.getX(), 12);
        w.setStateKey(u"Placement");
        w.show();
        // Saving does not need a created window. It is called by hand here, while the end of the
        // test relies on destroy to do it.
        w.saveState();
    }
    // The default of -1 is none of the expected values, so a missing entry cannot pass for a
    // stored one.
    EXPECT_EQ(reg.readIntEntry(u"Placement", u"X", -1), 12);
    EXPECT_EQ(reg.readIntEntry(u"Placement", u"Y", -1), 34);
    EXPECT_EQ(reg.readIntEntry(u"Placement", u"Width", -1), 56);
    EXPECT_EQ(reg.readIntEntry(u"Placement", u"Height", -1), 78);
    EXPECT_EQ(reg.readIntEntry(u"Placement", u"Shown", -1), 1);

    // Made with a geometry unlike the stored one, so the values seen after create can only come
    // from the registry.
    TestWin again(&h.app(), 0, 0, 5, 5);
    again.setStateKey(u"Placement");
    again.create();
    EXPECT_EQ(again.getX(), 12);
    EXPECT_EQ(again.getHeight(), 78);
    EXPECT_TRUE(again.shown());
    EXPECT_EQ(again.grWindow()->x1, 12) << "restored before the layer's window was made";
    EXPECT_EQ(again.grWindow()->y2, 34 + 78);

    // Destroying a created window keeps its last state.
    again.position(20, 21, 30, 31);
    // destroy saves before it takes the window down, so the new geometry replaces the old entries
    // without a call of saveState.
    again.destroy();
    EXPECT_EQ(reg.readIntEntry(u"Placement", u"X", -1), 20);
    EXPECT_EQ(reg.readIntEntry(u"Placement", u"Height", -1), 31);
}

}  // namespace

namespace {

// A window saved with the application as the stream's container comes back
// with its links, cursors, accelerator table, target and fields, but with
// the flags of a new window.
TEST(WindowStream, SaveAndLoadKeepEverythingButTheFlags) {
    headless_app h;
    TestWin shell(&h.app(), 3, 4, 100, 90);
    TestWin first(&shell, 1, 2, 10, 20);
    TestWin window(&shell, 5, 6, 30, 40);
    // The target is a sibling that the window's own links reach as well, which lets the test check
    // that both paths lead to one loaded object.
    window.setTarget(&first);
    window.setSelector(77);
    window.setBackColor(FXRGB(1, 2, 3));
    window.setAccelTable(new FXAccelTable);
    window.show();
    // Guards the later check: if the saved window already had the flags of a new one, finding them
    // on the loaded window would prove nothing.
    ASSERT_NE(window.getFlags(), 0x64u);

    // With the application as container, a pointer to it is written as a mark and not as an
    // object. The loading stream has to name the same container.
    FXMemoryStream out(&h.app());
    out.open(nullptr, FXStreamSave);
    // Saving one window pulls in everything its links reach: sibling, shell, root, cursors, visual
    // and accelerator table. The load therefore builds a complete second tree.
    out << static_cast<FXWindow*>(&window);
    FXuchar* data = nullptr;
    FXuint size = 0;
    // Hands the buffer over to the caller, so closing the stream leaves it alone. It is released
    // with std::free once loading is done.
    out.takeBuffer(data, size);
    out.close();

    FXMemoryStream in(&h.app());
    in.open(data, size, FXStreamLoad);
    FXWindow* loaded = nullptr;
    in >> loaded;
    ASSERT_EQ(in.status(), FXStreamOK);
    in.close();
    std::free(data);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded, &window);

    EXPECT_EQ(loaded->getApp(), &h.app()) << "the container stands for the application";
    EXPECT_EQ(loaded->getX(), 5);
    EXPECT_EQ(loaded->getY(), 6);
    EXPECT_EQ(loaded->getWidth(), 30);
    EXPECT_EQ(loaded->getHeight(), 40);
    EXPECT_EQ(loaded->getSelector(), 77u);
    EXPECT_EQ(loaded->getBackColor(), FXRGB(1, 2, 3));
    EXPECT_EQ(loaded->getKey(), window.getKey());
    EXPECT_EQ(loaded->getOptions(), window.getOptions());
    EXPECT_EQ(loaded->getFlags(), 0x64u) << "flags are not saved";
    FXWindow* parent = loaded->getParent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->getX(), 3);
    EXPECT_EQ(loaded->getOwner(), parent);
    EXPECT_EQ(parent->getLast(), loaded);
    FXWindow* loadedFirst = parent->getFirst();
    EXPECT_EQ(loaded->getPrev(), loadedFirst);
    EXPECT_EQ(loaded->getTarget(), loadedFirst) << "the target is a link like the others";
    EXPECT_EQ(loadedFirst->getY(), 2);
    ASSERT_NE(loaded->getAccelTable(), nullptr);
    EXPECT_NE(loaded->getAccelTable(), window.getAccelTable());
    ASSERT_NE(loaded->getDefaultCursor(), nullptr);
    // The object was written once and referred to the second time. The clean-up below relies on
    // this when it deletes a single cursor.
    EXPECT_EQ(loaded->getDefaultCursor(), loaded->getDragCursor()) << "one cursor object, shared";
    FXWindow* root = parent->getParent();
    ASSERT_NE(root, nullptr);
    // The saved root was written out as an ordinary object, so its copy is not the application's
    // root and the test has to delete it too.
    EXPECT_NE(root, h.root());
    EXPECT_EQ(root->getParent(), nullptr);

    // Everything the load made goes, children first.
    FXCursor* cursor = loaded->getDefaultCursor();
    // Cursor and visual are fetched while the window still exists, since they are reached through
    // it, and are deleted only after all windows that use them.
    FXVisual* visual = loaded->getVisual();
    loaded->setTarget(nullptr);
    delete loaded;
    delete loadedFirst;
    delete parent;
    delete root;
    delete cursor;
    delete visual;
}

}  // namespace

namespace {

using wbytes = std::vector<FXuchar>;

// Least significant byte first, whatever the machine: 9 becomes 09 00 00 00.
wbytes wword(FXuint v) { return {FXuchar(v), FXuchar(v >> 8), FXuchar(v >> 16), FXuchar(v >> 24)}; }
// The top bit tells a reference from a length. Numbers count the objects in the order in which
// their records begin, so 0 is the outermost window.
wbytes wref(FXuint number) { return wword(0x80000000u | number); }
const wbytes wnone = wword(0);

// One plain window as a stream holds it: its parent and owner as given (a
// reference, none, or a whole window), every other link none, every field 0.
wbytes window_record(const wbytes& parent, const wbytes& owner) {
    const std::string name = "FXWindow";
    // The length includes the closing zero: 8 letters and 1 make 9. With 4-byte links for parent
    // and owner, a record comes to 101 bytes.
    wbytes b = wword(FXuint(name.size() + 1));
    auto add = [&b](const wbytes& part) { b.insert(b.end(), part.begin(), part.end()); };
    add(wnone);  // escape
    b.insert(b.end(), name.begin(), name.end());
    b.push_back(0);
    for (int i = 0; i < 4; ++i) add(wnone);  // application, visual, width, height
    // A nested record takes its number here, after the window around it and before anything that
    // follows. In a window whose parent is a whole record, that parent is number 1, and the owner
    // can refer to it as such.
    add(parent);
    add(owner);
    for (int i = 0; i < 15; ++i) add(wnone);  // the other links, then the fields
    return b;
}

// A refused load gives back no object, so the list of what the stream made is the only way to
// inspect those windows and to delete them.
class KeptLoad : public FXMemoryStream {
public:
    using FXMemoryStream::FXMemoryStream;
    const std::vector<FXObject*>& made() const { return objects; }
};

// How many steps up `link` goes from w before it ends; -1 when it comes back
// to a window it passed, within as many steps as there are windows.
int steps_up(const FXWindow* w, FXWindow* (FXWindow::*link)() const, std::size_t windows) {
    // The link is a pointer to a member function, so one walk serves parents and owners. Without a
    // cycle, n windows allow at most n - 1 steps. A single window that is its own parent reaches
    // step 2, more than 1, and answers -1.
    int steps = 0;
    for (const FXWindow* up = (w->*link)(); up; up = (up->*link)()) {
        if (static_cast<std::size_t>(++steps) > windows) return -1;
    }
    return steps;
}

// A stream that makes a window its own parent or owner, directly or through
// others, is refused, and nothing it made is left in a cycle: deleting the
// windows walks up their parents. A window whose links go elsewhere loads.
TEST(WindowStream, NoWindowLoadsAsItsOwnParentOrOwner) {
    // The 49 bytes a fuzz run found: the window's parent is number 0, the
    // window itself, and its owner's reference is refused.
    const char found_text[] =
        "\x09\0\0\0\0\0\0\0FXWindow\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"
        "\x80\0\0\0\x09\0\0\0\0\0\0\0\0";
    // The length comes from the array because the text contains zero bytes; the 1 taken off is the
    // literal's own closing zero.
    const wbytes found(found_text, found_text + sizeof found_text - 1);
    // References count from the outermost window. In the case under a sound window, that window is
    // 0, its owner is 1, the owner's parent is 2, and 2 names 1 as its parent: the cycle does not
    // include the window being loaded. The last case has the same shape of links without a cycle
    // and must load.
    struct {
        const char* what;
        wbytes stream;
        FXStreamStatus status;
    } cases[] = {
        {"its own parent, the stream cut after it", found, FXStreamFormat},
        {"its own parent", window_record(wref(0), wnone), FXStreamFormat},
        {"its own owner", window_record(wnone, wref(0)), FXStreamFormat},
        {"the parent of its parent", window_record(window_record(wref(0), wnone), wnone), FXStreamFormat},
        {"three parents round", window_record(window_record(window_record(wref(0), wnone), wnone), wnone),
         FXStreamFormat},
        {"the owner of its owner", window_record(wnone, window_record(wnone, wref(0))), FXStreamFormat},
        {"two parents round, under a window that is sound",
         window_record(wnone, window_record(window_record(wref(1), wnone), wnone)), FXStreamFormat},
        {"a child of another window, owned by it", window_record(window_record(wnone, wnone), wref(1)),
         FXStreamOK},
    };
    // Catches a slip in the long row of escapes above, which would otherwise quietly test another
    // stream.
    ASSERT_EQ(found.size(), 49u);
    for (const auto& c : cases) {
        KeptLoad in;
        // open wants a writable pointer although this stream is only read. The bytes stay with the
        // case, which outlives the stream.
        in.open(const_cast<FXuchar*>(c.stream.data()), FXuint(c.stream.size()), FXStreamLoad);
        FXObject* object = NULL;
        in.loadObject(object);
        EXPECT_EQ(in.status(), c.status) << c.what;
        EXPECT_EQ(object != NULL, c.status == FXStreamOK) << c.what;

        std::vector<FXWindow*> windows;
        // The list is read while the stream is still open. Anything that is not a window becomes
        // null and is caught by the assertion below.
        for (FXObject* o : in.made()) windows.push_back(dynamic_cast<FXWindow*>(o));
        bool cyclic = false;
        std::vector<std::pair<int, FXWindow*>> by_depth;
        for (FXWindow* w : windows) {
            ASSERT_NE(w, nullptr) << c.what;
            const int depth = steps_up(w, &FXWindow::getParent, windows.size());
            // Both links are checked, but only the depth by parent is kept, since that is the one
            // that decides the order of deletion.
            cyclic |= depth < 0 || steps_up(w, &FXWindow::getOwner, windows.size()) < 0;
            by_depth.emplace_back(depth, w);
        }
        EXPECT_FALSE(cyclic) << c.what;
        in.close();
        if (cyclic) continue;  // deleting them would never end
        // Children before their parents.
        std::sort(by_depth.begin(), by_depth.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        // A window's depth is one more than its parent's, so the descending sort puts it first,
        // and it is deleted while its parent still exists.
        for (auto& [depth, w] : by_depth) delete w;
    }
}

}  // namespace
