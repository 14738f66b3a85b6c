// Composites: windowless subtrees, their painting and hit tests, blocking
// while hidden, change bits, the spreading of children along x, and the
// routing of keys.
#include "graphics/windows/gr_window.h"
#include "toolkit/FXAccelTable.h"
#include "toolkit/FXComposite.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXShell.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/testsupport/headless_app.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using tktest::headless_app;

namespace {

// What a paint was asked to cover, and where the context's origin stood.
struct paint_record {
    // Only compared with the scene's own pointers, never followed.
    FXWindow* window;
    // The rectangle handed to paint, counted from the widget's own corner and already cut to the
    // part to be painted.
    FXint x, y, w, h;
    // The context's origin while paint ran. Added to x and y it gives the place in the composite:
    // 10 + 20 = 30 for the first record of the exposure test.
    FXint ox, oy;
};

// A widget that records its paints and fills its rectangle even when it is
// windowless; it takes the focus and the keys when told to.
struct CompositeProbe : FXWindow {
    FXDECLARE(CompositeProbe)
protected:
    CompositeProbe() {}

public:
    // Borrowed, and shared by several probes so that the order of entries across widgets can be
    // checked. Null means that nothing is recorded.
    std::vector<paint_record>* paints = nullptr;
    // Shared in the same way, so that one list shows the order in which widgets were offered a
    // key.
    std::vector<std::string>* keys = nullptr;
    std::string name;
    // Read afresh at each canFocus() call, so a test may switch it on after construction.
    bool focusable = false;
    // Decides only the answer of onKey. A key is logged whether or not it is taken.
    bool takesKeys = false;
    FXuint bits = 0;  // bits propagateChanges received
    FXint updates = 0;

    // LAYOUT_EXPLICIT goes with the fixed rectangle. The probe enables and shows itself, so a test
    // that wants a hidden one has to call hide() afterwards.
    CompositeProbe(FXWindow* p, std::string n, FXint x, FXint y, FXint w, FXint h)
        : FXWindow(p, LAYOUT_EXPLICIT, x, y, w, h), name(std::move(n)) {
        enable();
        show();
    }
    FXbool canFocus() const override { return focusable; }
    // The base version is not called, so when a test finds bits gone from getChanges(), the sender
    // cleared them and not this override.
    void propagateChanges(FXuint b) override { bits |= b; }
    // Reads the origin before drawing and fills just the rectangle it was given. The screen
    // therefore shows which probe painted a pixel last, as long as each has its own back colour.
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override {
        FXint ox, oy;
        dc.getOrigin(ox, oy);
        if (paints) paints->push_back({this, rect.x, rect.y, rect.w, rect.h, ox, oy});
        dc.setForeground(backColor);
        dc.fillRectangle(rect.x, rect.y, rect.w, rect.h);
        return 1;
    }
    // Logs first and answers second, so the log also holds offers that were declined. The 0 of a
    // declining probe is what lets the sender go on to the next candidate.
    FXint onKey(FXObject*, FXSelector sel, void*) {
        if (keys) keys->push_back(name + (FXSELTYPE(sel) == SEL_KEYPRESS ? " press" : " release"));
        return takesKeys ? 1 : 0;
    }
    // 7 differs from the usual 0 and 1, so a caller that gets it back knows that the answer came
    // from this handler and was passed on unchanged.
    FXint onQueryMenuProbe(FXObject*, FXSelector, void*) { return 7; }
    FXint onUpdateProbe(FXObject*, FXSelector, void*) {
        ++updates;
        return 1;
    }
};
using Probe = CompositeProbe;

// Presses and releases share one handler, which tells them apart by the selector type. The id 0
// matches the FXSEL(SEL_KEYPRESS, 0) that the tests send.
FXDEFMAP(CompositeProbe) CompositeProbeMap[] = {
    FXMAPFUNC(SEL_KEYPRESS, 0, CompositeProbe::onKey),
    FXMAPFUNC(SEL_KEYRELEASE, 0, CompositeProbe::onKey),
    FXMAPFUNC(SEL_COMMAND, ID_QUERY_MENU, CompositeProbe::onQueryMenuProbe),
    FXMAPFUNC(SEL_COMMAND, ID_UPDATE, CompositeProbe::onUpdateProbe),
};
FXIMPLEMENT(CompositeProbe, FXWindow, CompositeProbeMap, ARRAYNUMBER(CompositeProbeMap))

FXEvent key_event(FXint code, FXuint state = 0) {
    FXEvent e;
    // The type is a press whatever the code; a test that needs a release would have to change both
    // this and the selector it sends.
    e.type = SEL_KEYPRESS;
    e.code = code;
    e.state = state;
    return e;
}

TEST(CompositeWindowless, DescendantsOfAWindowlessChildrenCompositeGetNoLayerWindow) {
    headless_app h;
    FXShell shell(&h.app(), 0, 10, 10, 200, 150);
    auto* box = new FXComposite(&shell, LAYOUT_EXPLICIT, 5, 5, 150, 100);
    // Set on box alone. The checks below expect it on inner and leaf too, so it has to travel down
    // two levels.
    box->addFlags(FLAG_WINDOWLESS_CHILDREN);
    auto* inner = new FXComposite(box, LAYOUT_EXPLICIT, 10, 10, 80, 60);
    auto* leaf = new Probe(inner, "leaf", 2, 2, 20, 20);
    // The counterpart: its parent is the shell, which lacks the flag, so it must get a window of
    // its own.
    auto* plain = new Probe(&shell, "plain", 160, 5, 20, 20);
    shell.create();
    EXPECT_NE(box->grWindow(), nullptr) << "the composite itself keeps its window";
    for (FXWindow* w : std::vector<FXWindow*>{inner, leaf}) {
        EXPECT_TRUE(w->isWindowless());
        EXPECT_EQ(w->grWindow(), nullptr);
        // Masks out the one flag, since the widgets carry others. The leaf is expected to carry it
        // as well, although it has no children.
        EXPECT_EQ(w->getFlags() & FLAG_WINDOWLESS_CHILDREN, FXuint(FLAG_WINDOWLESS_CHILDREN));
    }
    EXPECT_FALSE(plain->isWindowless());
    EXPECT_NE(plain->grWindow(), nullptr);
}

// In the box's coordinates a covers x 20 to 79 and y 20 to 59, b covers x 50 to 109 and y 40 to
// 79, so they share x 50 to 79 and y 40 to 59. The members are built in the order written, which
// puts a before b among the children; reordering them changes what the tests below expect.
struct WindowlessScene : testing::Test {
    headless_app h{{"32", 320, 240}};
    // Declared before the shell and so destroyed after it: the probes' pointers to it stay valid
    // for as long as the shell lives.
    std::vector<paint_record> paints;
    FXShell shell{&h.app(), 0, 0, 0, 300, 200};
    FXComposite* box = new FXComposite(&shell, LAYOUT_EXPLICIT, 10, 10, 200, 150);
    Probe* a = new Probe(box, "a", 20, 20, 60, 40);
    Probe* b = new Probe(box, "b", 50, 40, 60, 40);  // overlaps a, later in the list
    Probe* c = new Probe(box, "c", 150, 100, 30, 30);

    void SetUp() override {
        // The children already exist here, so the flag is set after their construction but still
        // before shell.create() makes any windows.
        box->addFlags(FLAG_WINDOWLESS_CHILDREN);
        box->show();
        a->setBackColor(FXRGB(255, 0, 0));
        b->setBackColor(FXRGB(0, 0, 255));
        c->setBackColor(FXRGB(0, 255, 0));
        for (Probe* p : {a, b, c}) p->paints = &paints;
        shell.enable();
        shell.create();
        shell.show();
        // Lets the paints caused by showing the shell happen now. The clear() below then drops
        // them, and each test counts only the exposures it makes itself.
        h.run_until_idle();
        paints.clear();
    }
};

TEST_F(WindowlessScene, AnExposurePaintsExactlyTheChildrenItMeetsEachClippedToItsPart) {
    FXRectangle rect(30, 30, 40, 20);  // meets a and b, not c
    box->expose(rect, nullptr);
    ASSERT_EQ(paints.size(), 2u);
    EXPECT_EQ(paints[0].window, a);
    // The exposure covers x 30 to 69 and y 30 to 49, all of it inside a, so the size stays 40 x 20
    // and the corner becomes 30 - 20 = 10 both ways.
    EXPECT_EQ(paints[0].x, 10);
    EXPECT_EQ(paints[0].y, 10);
    EXPECT_EQ(paints[0].w, 40);
    EXPECT_EQ(paints[0].h, 20);
    EXPECT_EQ(paints[0].ox, 20) << "the origin moves to the child";
    EXPECT_EQ(paints[0].oy, 20);
    EXPECT_EQ(paints[1].window, b);
    // b begins at (50, 40), inside the exposure. What is left is x 50 to 69 and y 40 to 49, which
    // is 20 x 10 from b's own corner.
    EXPECT_EQ(paints[1].x, 0);
    EXPECT_EQ(paints[1].y, 0);
    EXPECT_EQ(paints[1].w, 20);
    EXPECT_EQ(paints[1].h, 10);
    EXPECT_EQ(paints[1].ox, 50);

    paints.clear();
    // Ends at x 14 and y 14, short of a's corner at (20, 20), so no child may be asked to paint.
    FXRectangle away(0, 0, 15, 15);
    box->expose(away, nullptr);
    EXPECT_TRUE(paints.empty());
}

TEST_F(WindowlessScene, TheLaterChildShowsOnTopWhileTheEarlierAnswersTheHitTest) {
    // Covers the whole box, so a and b both paint in full and the overlap keeps the colour of
    // whichever came last.
    FXRectangle all(0, 0, 200, 150);
    box->expose(all, nullptr);
    // (60, 50) in the box lies in a and b; the screen is 32 bits deep.
    EXPECT_EQ(grtest::screen_pixel(h.screen(), 10 + 60, 10 + 50), FXRGB(0, 0, 255) & 0xFFFFFF);
    // The 10 added is the box's place in the shell, which itself stands at 0, 0. The point (25,
    // 25) lies in a alone, and the mask drops the top byte, which is no part of the colour
    // compared.
    EXPECT_EQ(grtest::screen_pixel(h.screen(), 10 + 25, 10 + 25), FXRGB(255, 0, 0) & 0xFFFFFF);
    // Where children overlap, the first in the list wins the hit test, the reverse of what
    // painting shows. (100, 70) is in b only, and (5, 5) is in no child, so the composite answers
    // with itself.
    EXPECT_EQ(box->childAtPoint(60, 50), a);
    EXPECT_EQ(box->childAtPoint(100, 70), b);
    EXPECT_EQ(box->childAtPoint(5, 5), box);
    // c covers (160, 110), so before this call that point would belong to it.
    c->hide();
    EXPECT_EQ(box->childAtPoint(160, 110), box) << "hidden children are not hit";
}

TEST(CompositeShown, HidingBlocksShownDescendantsDownToTheFirstHiddenComposite) {
    headless_app h;
    FXShell shell(&h.app(), 0, 0, 0, 100, 100);
    shell.show();
    auto* top = new FXComposite(&shell);
    auto* shownLeaf = new Probe(top, "s", 0, 0, 5, 5);
    auto* hiddenBox = new FXComposite(top);
    auto* underHidden = new Probe(hiddenBox, "u", 0, 0, 5, 5);
    auto* shownBox = new FXComposite(top);
    auto* deep = new Probe(shownBox, "d", 0, 0, 5, 5);
    // hiddenBox is left out on purpose of this loop and stays hidden; the probes have shown
    // themselves in their constructor.
    for (FXWindow* w : std::vector<FXWindow*>{top, shownBox}) w->show();
    EXPECT_TRUE(top->isComposite());

    // The block passes from top to its shown children and on through shownBox to deep, two levels
    // down.
    top->hide();
    EXPECT_TRUE(shownLeaf->getFlags() & FLAG_BLOCKED);
    EXPECT_TRUE(shownBox->getFlags() & FLAG_BLOCKED);
    EXPECT_TRUE(deep->getFlags() & FLAG_BLOCKED);
    // It is hidden already and gets no block of its own. The walk stops here, so underHidden stays
    // unblocked although its own shown state is set.
    EXPECT_FALSE(hiddenBox->getFlags() & FLAG_BLOCKED);
    EXPECT_FALSE(underHidden->getFlags() & FLAG_BLOCKED) << "below a hidden composite nothing changes";
    // isComposite() depends on state as well as on type: the same object answers true again once
    // the block is lifted, as checked at the end.
    EXPECT_FALSE(shownBox->isComposite()) << "a blocked composite is not entered";

    top->show();
    // Showing must undo the block on everything that hide() marked, and must not leave one on the
    // branch that was skipped.
    for (FXWindow* w : std::vector<FXWindow*>{shownLeaf, shownBox, deep, hiddenBox, underHidden})
        EXPECT_FALSE(w->getFlags() & FLAG_BLOCKED);
    EXPECT_TRUE(shownBox->isComposite());
}

TEST(CompositeChanges, PropagationReachesEveryChildAndClearsTheirBits) {
    headless_app h;
    FXShell shell(&h.app(), 0, 0, 0, 100, 100);
    auto* box = new FXComposite(&shell);
    auto* p = new Probe(box, "p", 0, 0, 5, 5);
    auto* q = new Probe(box, "q", 0, 0, 5, 5);
    // One child is hidden to show that change bits, unlike updates and exposures, do not pass
    // hidden children by.
    q->hide();
    box->propagateChanges(0x6);
    for (Probe* w : {p, q}) {
        EXPECT_EQ(w->bits, 0x6u) << w->name;
        // Just the two propagated bits go: with all 32 set, taking away 0x6 leaves 0xFFFFFFF9.
        EXPECT_EQ(w->getChanges(), ~0u & ~0x6u) << w->name;
    }
}

TEST(CompositeCommands, QueryMenuGoesToTheFocusChildAndUpdateToShownChildren) {
    headless_app h;
    FXShell shell(&h.app(), 0, 0, 0, 100, 100);
    auto* box = new FXComposite(&shell);
    auto* p = new Probe(box, "p", 0, 0, 5, 5);
    auto* q = new Probe(box, "q", 0, 0, 5, 5);
    q->hide();
    p->focusable = true;
    // p could take the focus but does not have it yet, so there is no child to ask and the answer
    // is 0.
    EXPECT_EQ(box->handle(&shell, FXSEL(SEL_COMMAND, ID_QUERY_MENU), nullptr), 0);
    p->setFocus();
    EXPECT_EQ(box->handle(&shell, FXSEL(SEL_COMMAND, ID_QUERY_MENU), nullptr), 7);
    // An update is not bound to the focus: it goes to the shown child p, while the hidden q must
    // not count one.
    EXPECT_EQ(box->handle(&shell, FXSEL(SEL_COMMAND, ID_UPDATE), nullptr), 1);
    EXPECT_EQ(p->updates, 1);
    EXPECT_EQ(q->updates, 0);
}

// The spreading of children along x: positions and sizes it writes.
struct along_case {
    std::string what;
    FXuint packing;
    // Its length sets the number of children. The lists below are read with the same index and no
    // check, so each must be as long as this one.
    std::vector<FXuint> hints;  // one child each; default width 10 unless fixed
    std::vector<bool> hidden;
    std::vector<FXint> pos, size;  // a size below 0 is not looked at
};

TEST(CompositeLayoutAlong, SpreadsTheRoomAsTheHintsSay) {
    headless_app h;
    // The cases work in a room of 40 pixels. A fixed child stays at the x of 7 it was built with
    // and takes no room, so the next starts at 0. A right-aligned child starts at 40 - 10 = 30. A
    // centred one gets the 20 spare pixels, half of them before it: 10 + 20 / 2 = 20. A lone shown
    // stretchable child fills all 40.
    const std::vector<along_case> cases = {
        {"three stretchable children share 10 spare pixels 3, 3, 4",
         0,
         {LAYOUT_FILL_X, LAYOUT_FILL_X, LAYOUT_FILL_X},
         {false, false, false},
         {0, 13, 26},
         {13, 13, 14}},
        {"a fixed x keeps its place",
         0,
         {LAYOUT_FIX_X, 0},
         {false, false},
         {7, 0},
         {-1, 10}},
        {"right-aligned children come from the right end",
         0,
         {0, LAYOUT_RIGHT},
         {false, false},
         {0, 30},
         {10, 10}},
        {"a centred child takes its share and sits in its middle",
         0,
         {0, LAYOUT_CENTER_X},
         {false, false},
         {0, 20},
         {10, 10}},
        {"uniform width gives every child the widest default",
         PACK_UNIFORM_WIDTH,
         {0, 0},
         {false, false},
         {0, 10},
         {10, 10}},
        {"hidden children get nothing",
         0,
         {LAYOUT_FILL_X, LAYOUT_FILL_X},
         {true, false},
         {0, 0},
         {0, 40}},
    };
    for (const along_case& c : cases) {
        SCOPED_TRACE(c.what);
        FXShell shell(&h.app(), 0, 0, 0, 100, 100);
        auto* box = new FXComposite(&shell, c.packing);
        std::vector<FXWindow*> kids;
        for (size_t i = 0; i < c.hints.size(); ++i) {
            // A fixed-size child: its default width is its width.
            auto* w = new FXComposite(box, c.hints[i], 7, 0, 0, 0);
            // This inner 10 x 5 window gives w its default width of 10, as w is built with a width
            // and height of 0.
            new FXWindow(w, LAYOUT_EXPLICIT, 0, 0, 10, 5);
            w->getFirst()->show();
            w->show();
            // Comes after show(), so the hidden case differs from the others in nothing but this
            // call.
            if (c.hidden[i]) w->hide();
            kids.push_back(w);
        }
        // 40 pixels without spacing: three children of 10 leave 10 spare.
        box->layoutAlong(40, 0, 0, 0);
        for (size_t i = 0; i < kids.size(); ++i) {
            EXPECT_EQ(kids[i]->layoutPos, c.pos[i]) << "child " << i;
            // The fixed-x case gives -1, as only the position of that child matters there.
            if (c.size[i] >= 0) {
                EXPECT_EQ(kids[i]->layoutSize, c.size[i]) << "child " << i;
            }
        }
    }
}

struct KeyScene : testing::Test {
    headless_app h;
    std::vector<std::string> keys;
    FXShell shell{&h.app(), 0, 0, 0, 200, 100};
    Probe* field = new Probe(&shell, "field", 0, 0, 10, 10);
    Probe* ok = new Probe(&shell, "ok", 20, 0, 10, 10);
    // Records the keys a target is offered and the commands an accelerator
    // sends.
    struct Target : FXObject {
        std::vector<std::string>* keys = nullptr;
        bool takes = false;
        // Target has no message map, so keys and commands both end up here. A command is answered
        // with 1 whatever takes says; takes governs the keys alone. The list pointer is not
        // checked, so it must be set before a key or command arrives.
        FXint onDefault(FXObject*, FXSelector sel, void*) override {
            if (FXSELTYPE(sel) == SEL_KEYPRESS) keys->push_back("target");
            if (FXSELTYPE(sel) == SEL_COMMAND) {
                keys->push_back("accel");
                return 1;
            }
            return takes ? 1 : 0;
        }
    } target;

    void SetUp() override {
        shell.enable();
        shell.show();  // the target is asked only while the shell is enabled and shown
        for (Probe* p : {field, ok}) p->keys = &keys;
        field->focusable = true;
        field->setFocus();
        field->addFlags(FLAG_FOCUSED);
        shell.setDefaultButton(ok);
        target.keys = &keys;
        shell.setTarget(&target);
    }
    // target is declared after shell and so is destroyed before it. Without this the shell would
    // still point to a dead object while it is torn down.
    void TearDown() override { shell.setTarget(nullptr); }
    // Calls the shell's handler directly, so the whole routing is over and logged when it returns.
    // The result is 1 when somebody took the key.
    FXint press(FXint code) {
        FXEvent e = key_event(code);
        return shell.handle(&shell, FXSEL(SEL_KEYPRESS, 0), &e);
    }
};

TEST_F(KeyScene, ReturnReachesTheDefaultButtonUnlessTheFocusedWidgetWantsIt) {
    // ok still declines, so the 1 below comes from field. Taking Return is not enough to keep it
    // from the default button; only FLAG_WANTRETURN does that.
    field->takesKeys = true;
    EXPECT_EQ(press(KEY_Return), 1);
    EXPECT_EQ(keys, (std::vector<std::string>{"field press", "ok press"}));
    keys.clear();
    field->addFlags(FLAG_WANTRETURN);
    EXPECT_EQ(press(KEY_Return), 1);
    EXPECT_EQ(keys, (std::vector<std::string>{"field press"}));
}

TEST_F(KeyScene, TheTargetAndThenTheAcceleratorsComeAfterFocusAndDefaultButtonDecline) {
    // Nobody takes 'a': focus child, (not the default button: not Return),
    // target, then the accelerator table.
    auto* accel = new FXAccelTable;
    // The command goes to the same object as the shell's target, but as SEL_COMMAND, so the log
    // shows "accel" instead of "target".
    accel->addAccel('a', &target, FXSEL(SEL_COMMAND, 1));
    shell.setAccelTable(accel);
    EXPECT_EQ(press('a'), 1);
    EXPECT_EQ(keys, (std::vector<std::string>{"field press", "target", "accel"}));
    keys.clear();
    // Once the target takes the key the accelerator table is not asked, and "accel" is missing
    // from the log.
    target.takes = true;
    EXPECT_EQ(press('a'), 1);
    EXPECT_EQ(keys, (std::vector<std::string>{"field press", "target"}));
    keys.clear();
    // The target declines again, so its absence from the log shows that the default button ended
    // the routing before it.
    ok->takesKeys = true;
    target.takes = false;
    EXPECT_EQ(press(KEY_Return), 1);
    EXPECT_EQ(keys, (std::vector<std::string>{"field press", "ok press"})) << "the default button took Return";
}

// The focus message each navigation key becomes, seen by a composite that
// records the focus messages it is sent.
struct FocusLog : FXComposite {
    std::vector<FXuint> types;
    explicit FocusLog(FXWindow* p) : FXComposite(p) {}
    // The range test relies on the focus types being numbered in a row from SEL_FOCUS_SELF to
    // SEL_FOCUS_PREV. Each message still goes on to the base class, so logging changes no result.
    FXint onDefault(FXObject* s, FXSelector sel, void* ptr) override {
        const FXuint t = FXSELTYPE(sel);
        if (t >= SEL_FOCUS_SELF && t <= SEL_FOCUS_PREV) types.push_back(t);
        return FXComposite::onDefault(s, sel, ptr);
    }
};

TEST(CompositeKeys, NavigationKeysBecomeFocusMessagesAndOtherKeysAnswerZero) {
    headless_app h;
    FXShell shell(&h.app(), 0, 0, 0, 100, 100);
    auto* box = new FocusLog(&shell);
    box->enable();
    struct row {
        FXint code;
        FXuint state;
        FXuint type;
    };
    // HOME and END are the only ones the composite maps to nothing of its
    // own, so they reach onDefault; the others land in its traversal.
    for (const row& r : std::vector<row>{{KEY_Home, 0, SEL_FOCUS_HOME},
                                         {KEY_KP_Home, 0, SEL_FOCUS_HOME},
                                         {KEY_End, 0, SEL_FOCUS_END},
                                         {KEY_KP_End, 0, SEL_FOCUS_END}}) {
        // Empties the log for each row, so the comparison below also fails if one key sends two
        // focus messages.
        box->types.clear();
        FXEvent e = key_event(r.code, r.state);
        box->handle(&shell, FXSEL(SEL_KEYPRESS, 0), &e);
        EXPECT_EQ(box->types, (std::vector<FXuint>{r.type})) << std::hex << r.code;
    }
    // The rest, by their effect: each moves the focus among two children.
    auto* p = new Probe(box, "p", 0, 0, 5, 5);
    auto* q = new Probe(box, "q", 0, 10, 5, 5);
    // The probes exist only from here on; the HOME and END rows above ran on a composite without
    // children.
    p->focusable = q->focusable = true;
    struct move {
        FXint code;
        FXuint state;
        Probe* from;
        Probe* to;
    };
    for (const move& m : std::vector<move>{{KEY_Tab, 0, p, q},
                                           {KEY_Tab, SHIFTMASK, q, p},
                                           {KEY_ISO_Left_Tab, 0, q, p},
                                           {KEY_Next, 0, p, q},
                                           {KEY_Prior, 0, q, p},
                                           {KEY_Right, 0, p, q},
                                           {KEY_KP_Right, 0, p, q},
                                           {KEY_Left, 0, q, p},
                                           {KEY_KP_Left, 0, q, p},
                                           {KEY_Down, 0, p, q},
                                           {KEY_KP_Down, 0, p, q},
                                           {KEY_Up, 0, q, p},
                                           {KEY_KP_Up, 0, q, p}}) {
        // Sets the starting child for each row, so no row depends on where the one before left the
        // focus. Tab with Shift, for example, starts at q and must end at p.
        m.from->setFocus();
        FXEvent e = key_event(m.code, m.state);
        EXPECT_EQ(box->handle(&shell, FXSEL(SEL_KEYPRESS, 0), &e), 1) << std::hex << m.code;
        EXPECT_EQ(box->getFocus(), m.to) << std::hex << m.code;
    }
    FXEvent other = key_event('x');
    EXPECT_EQ(box->handle(&shell, FXSEL(SEL_KEYPRESS, 0), &other), 0);
}

TEST(CompositeKeys, TabWithoutFocusableChildrenAnswersZero) {
    headless_app h;
    FXShell shell(&h.app(), 0, 0, 0, 100, 100);
    auto* box = new FXComposite(&shell);
    box->enable();
    // Probes are not focusable unless told to be, so the traversal finds no one to move to and the
    // key counts as not handled.
    new Probe(box, "p", 0, 0, 5, 5);
    FXEvent e = key_event(KEY_Tab);
    EXPECT_EQ(box->handle(&shell, FXSEL(SEL_KEYPRESS, 0), &e), 0);
}

}  // namespace
