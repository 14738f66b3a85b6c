// The window's input side: the focus chain, default and initial windows,
// enabling, pointer and keyboard grabs with their cursors, hot keys,
// coordinate translation, and change bits for change-driven windows.
#include "graphics/cursor/gr_cursor.h"
#include "graphics/input/gpm_mouse.h"
#include "graphics/windows/gr_window.h"
#include "toolkit/FXAccelTable.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXWindow.h"
#include "toolkit/testsupport/headless_app.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace window_input_test {

using tktest::bring_up;
using tktest::headless_app;
using tktest::LoggedWindow;
using tktest::message_log;

namespace {

using windows = std::vector<FXWindow*>;

// Adds to the logging window what these tests must control or see: whether it accepts the focus,
// and which change bits reach it.
class TestWin : public LoggedWindow {
    FXDECLARE(TestWin)
protected:
    TestWin() {}

public:
    // Off at first, so a search for a focusable window finds nothing until a test turns one on.
    bool focusable = false;
    FXuint propagated = 0;
    int propagations = 0;
    TestWin(FXApp* a, message_log* l, FXint x, FXint y, FXint w, FXint h) : LoggedWindow(a, l, x, y, w, h) {}
    TestWin(FXWindow* p, message_log* l, FXint x, FXint y, FXint w, FXint h)
        : LoggedWindow(p, l, x, y, w, h) {}
    FXbool canFocus() const override { return focusable; }
    // Keeps the bits of the last call and the number of calls, and passes nothing on. The count is
    // what shows that several changes came in one call.
    void propagateChanges(FXuint bits) override {
        ++propagations;
        propagated = bits;
    }
    void setFlag(FXuint f) { flags |= f; }
    void clearFlag(FXuint f) { flags &= ~f; }
};
FXIMPLEMENT(TestWin, LoggedWindow, NULL, 0)

// A shell S holding P, which holds A and B; S has the focus.
class Input : public testing::Test {
protected:
    // Members are destroyed in reverse order, so the children go before their parents, and the log
    // and the application outlast all the windows.
    headless_app h;
    message_log log;
    TestWin S{&h.app(), &log, 20, 20, 200, 150};
    TestWin P{&S, &log, 10, 10, 180, 130};
    TestWin A{&P, &log, 0, 0, 50, 50};
    TestWin B{&P, &log, 60, 0, 50, 50};
    void SetUp() override {
        // These windows are plain ones, so the flag is set by hand to make S count as the shell
        // that default, initial and focus searches stop at.
        S.setFlag(FLAG_SHELL);
        for (FXWindow* w : windows{&S, &P, &A, &B}) bring_up(*w);
        h.run_until_idle();
        // The focus message is sent directly, as no window system does it here. The log is cleared
        // after it, so tests see only their own messages.
        S.handle(&S, FXSEL(SEL_FOCUSIN, 0), nullptr);
        log.clear();
    }
    // The windows whose areas the layer reports damaged, in order.
    std::set<GrWindow*> damaged() {
        // A set, so several exposures of one window count once. Reading them also uses them up,
        // which makes every call report only the damage since the last.
        std::set<GrWindow*> out;
        GrEvent ev;
        while (gr_next_expose(&ev)) out.insert(ev.window);
        return out;
    }
};

TEST_F(Input, SetFocusClimbsToTheFocusedWindowAndKillFocusComesBack) {
    // The request travels up until it meets S, which has the focus, and the messages come on the
    // way back down: P first, then A.
    A.setFocus();
    EXPECT_EQ(log.receivers(SEL_FOCUSIN), (windows{&P, &A}));
    EXPECT_TRUE(A.hasFocus());
    EXPECT_TRUE(P.hasFocus());
    EXPECT_EQ(S.getFocusWindow(), &P);
    EXPECT_EQ(P.getFocusWindow(), &A);
    EXPECT_TRUE(A.getFlags() & FLAG_HELP);

    log.clear();
    // P already has the focus and stays out of it; only the change among its children is
    // announced.
    B.setFocus();
    EXPECT_EQ(log.receivers(SEL_FOCUSOUT), (windows{&A}));
    EXPECT_EQ(log.receivers(SEL_FOCUSIN), (windows{&B}));

    log.clear();
    P.killFocus();
    EXPECT_EQ(log.receivers(SEL_FOCUSOUT), (windows{&B, &P})) << "innermost first";
    EXPECT_EQ(S.getFocusWindow(), nullptr);
    EXPECT_FALSE(P.hasFocus());
    EXPECT_FALSE(B.hasFocus());
}

TEST_F(Input, DisablingTheFocusedWindowTakesTheFocusFirst) {
    A.setFocus();
    log.clear();
    A.disable();
    ASSERT_EQ(log.receivers(SEL_FOCUSOUT), (windows{&A}));
    // The log keeps the flags as they were when the message arrived, which is the only way to see
    // this order after disable has returned.
    EXPECT_TRUE(log.entries[0].flags & FLAG_ENABLED) << "still enabled while it loses the focus";
    EXPECT_FALSE(A.getFlags() & FLAG_ENABLED);
    EXPECT_FALSE(A.isEnabled());
    A.enable();
    EXPECT_TRUE(A.isEnabled());
    A.hide();
    EXPECT_FALSE(A.isEnabled()) << "enabled only while shown";
}

TEST_F(Input, OneDefaultWindowPerShellAndEachChangeRepaints) {
    // Called for its effect: it takes away whatever exposure is left, so the next call shows just
    // what setDefault damaged.
    damaged();
    A.setDefault(TRUE);
    EXPECT_TRUE(A.isDefault());
    EXPECT_EQ(S.findDefault(), &A);
    EXPECT_EQ(damaged(), (std::set<GrWindow*>{A.grWindow()}));

    B.setDefault(TRUE);
    EXPECT_FALSE(A.isDefault());
    EXPECT_TRUE(B.isDefault());
    EXPECT_EQ(damaged(), (std::set<GrWindow*>{A.grWindow(), B.grWindow()})) << "the old default repaints too";

    // Nothing changes hands, yet two windows are damaged: B as the shell's default, and A as the
    // one that was asked.
    A.setDefault(2);
    EXPECT_TRUE(B.isDefault()) << "2 only repaints the shell's default";
    EXPECT_FALSE(A.isDefault());
    EXPECT_EQ(damaged(), (std::set<GrWindow*>{A.grWindow(), B.grWindow()}));

    B.setDefault(FALSE);
    EXPECT_FALSE(B.isDefault());
    EXPECT_EQ(S.findDefault(), nullptr);
}

TEST_F(Input, TheInitialWindowIsMarkedOrTheFirstFocusableDepthFirst) {
    EXPECT_EQ(S.findInitial(), nullptr);
    B.focusable = true;
    EXPECT_EQ(S.findInitial(), &B);
    A.focusable = true;
    EXPECT_EQ(S.findInitial(), &A) << "depth first in child order";
    // The search stops at the first window that is either marked or focusable, and A comes before
    // B. The mark alone does not put a window ahead.
    B.setInitial(TRUE);
    EXPECT_EQ(S.findInitial(), &A) << "a focusable window before the marked one wins";
    A.focusable = false;
    EXPECT_EQ(S.findInitial(), &B);
    // A is not focusable at this point, so it is found through its mark alone. Setting it takes
    // the mark from B.
    A.setInitial(TRUE);
    EXPECT_EQ(S.findInitial(), &A);
    EXPECT_TRUE(A.isInitial());
    EXPECT_FALSE(B.isInitial()) << "one initial window per shell";
    A.setInitial(FALSE);
    EXPECT_FALSE(A.isInitial());
}

TEST_F(Input, FocusSelfTakesTheFocusOnlyForAnEnabledFocusableWindow) {
    // The answer tells the sender whether the focus was taken, 0 for a refusal and 1 for success.
    EXPECT_EQ(A.handle(&A, FXSEL(SEL_FOCUS_SELF, 0), nullptr), 0);
    EXPECT_FALSE(A.hasFocus());
    A.focusable = true;
    EXPECT_EQ(A.handle(&A, FXSEL(SEL_FOCUS_SELF, 0), nullptr), 1);
    EXPECT_TRUE(A.hasFocus());
}

// A cursor that becomes a block sprite of the layer when created.
class StubCursor : public FXCursor {
public:
    explicit StubCursor(FXApp* a) : FXCursor(a, CURSOR_ARROW) {}
    // The test of xid keeps a second create from making another sprite and losing the first.
    void create() override {
        if (!xid) xid = grtest::make_block_cursor(0x00FF00, 0, 0);
    }
    // The sprite is deleted here, and the handle is cleared so that the base destructor, which
    // runs next, finds none. A cursor that was never created has a null handle, and deleting that
    // does nothing.
    ~StubCursor() override {
        delete static_cast<GrCursor*>(xid);
        xid = nullptr;
    }
};

TEST_F(Input, GrabsSwitchBetweenTheDragAndTheDefaultCursor) {
    StubCursor normal(&h.app()), dragging(&h.app());
    A.setDragCursor(&dragging);
    EXPECT_NE(gr_current_cursor(), dragging.id()) << "a drag cursor shows only during a grab";
    A.setDefaultCursor(&normal);
    EXPECT_EQ(gr_current_cursor(), normal.id());

    A.grab();
    EXPECT_TRUE(A.grabbed());
    EXPECT_EQ(h.app().getMouseGrabWindow(), &A);
    EXPECT_EQ(gr_current_cursor(), dragging.id());
    A.ungrab();
    EXPECT_FALSE(A.grabbed());
    EXPECT_EQ(gr_current_cursor(), normal.id());

    // Under the wait cursor neither changes what shows.
    h.app().setWaitCount(1);
    A.grab();
    EXPECT_EQ(gr_current_cursor(), normal.id());
    A.ungrab();
    h.app().setWaitCount(0);
}

TEST_F(Input, ASecondGrabTellsTheHolderAndAHiddenWindowGrabsWithAWarning) {
    A.grab();
    log.clear();
    B.grab();
    EXPECT_EQ(log.receivers(SEL_UNGRABBED), (windows{&A}));
    EXPECT_EQ(h.app().getMouseGrabWindow(), &B);

    B.hide();
    // Captures only around the grab, so the comparison sees exactly the warning and nothing
    // written earlier.
    testing::internal::CaptureStderr();
    B.grab();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "TestWin::grab: Window is not visible.\n");
    EXPECT_TRUE(B.grabbed()) << "grabbed all the same";
    B.ungrab();

    A.grabKeyboard();
    EXPECT_TRUE(A.grabbedKeyboard());
    // B does not hold the keyboard, and the call still frees it from A: there is one keyboard grab
    // for the application, and releasing it does not ask who owns it.
    B.ungrabKeyboard();
    EXPECT_EQ(h.app().getKeyboardGrabWindow(), nullptr) << "whichever window held it";
    A.grabKeyboard();
    A.disable();
    EXPECT_EQ(h.app().getKeyboardGrabWindow(), nullptr) << "a disabled window lets go of the keyboard";
}

TEST_F(Input, UnmappingOrDestroyingTheGrabberReleasesTheGrabs) {
    A.grab();
    A.grabKeyboard();
    A.hide();
    EXPECT_EQ(h.app().getMouseGrabWindow(), nullptr);
    EXPECT_EQ(h.app().getKeyboardGrabWindow(), nullptr);
    // destroy is tried without hiding first, so the release cannot be credited to hide.
    B.grab();
    B.destroy();
    EXPECT_EQ(h.app().getMouseGrabWindow(), nullptr);
}

TEST_F(Input, CursorPositionAndCoordinatesAreRelativeToTheWindow) {
    int32_t mx, my;
    uint32_t mb;
    gr_mouse_state(mx, my, mb);
    FXint x = 0, y = 0;
    // A start value that no button state is expected to match, so a call that leaves it unwritten
    // is noticed.
    FXuint buttons = 99;
    EXPECT_EQ(B.getCursorPosition(x, y, buttons), 1);
    // B's origin on the screen is the sum of the offsets: 20 + 10 + 60 = 90 across and 20 + 10 + 0
    // = 30 down.
    EXPECT_EQ(x, mx - 90);
    EXPECT_EQ(y, my - 30);
    EXPECT_EQ(buttons, mb);
    TestWin uncreated(&P, &log, 0, 0, 5, 5);
    EXPECT_EQ(uncreated.getCursorPosition(x, y, buttons), 0);

    // The same answers from the layer's windows and from the positions.
    struct pair {
        FXWindow *to, *from;
    };
    // Twins of A and B at the same places that are never created. Having no layer window, they can
    // only be translated from the stored positions.
    TestWin A2(&P, &log, 0, 0, 50, 50), B2(&P, &log, 60, 0, 50, 50);
    for (const pair& p : std::vector<pair>{{&A, &B}, {&B, &A}, {&P, &A}, {&A, h.root()}, {h.root(), &B}}) {
        FXint hx, hy;
        p.to->translateCoordinatesFrom(hx, hy, p.from, 7, 9);
        // Swaps in the uncreated twin for A or B; P and the root stay as they are. Each pair is
        // thus worked out both ways and must agree.
        FXWindow* to = p.to == &A ? static_cast<FXWindow*>(&A2) : p.to == &B ? &B2 : p.to;
        FXWindow* from = p.from == &A ? static_cast<FXWindow*>(&A2) : p.from == &B ? &B2 : p.from;
        FXint px, py;
        to->translateCoordinatesFrom(px, py, from, 7, 9);
        EXPECT_EQ(hx, px);
        EXPECT_EQ(hy, py);
        FXint tx, ty;
        // Asked from the other side, with the same point and windows, so the result has to equal
        // that of translateCoordinatesFrom.
        p.from->translateCoordinatesTo(tx, ty, p.to, 7, 9);
        EXPECT_EQ(tx, hx);
        EXPECT_EQ(ty, hy);
    }
    FXint ax, ay;
    // Ties the comparisons to a known value: B starts 60 to the right of A in the same parent, so
    // 7 becomes 67 and 9 stays.
    A.translateCoordinatesFrom(ax, ay, &B, 7, 9);
    EXPECT_EQ(ax, 67);
    EXPECT_EQ(ay, 9);
}

TEST_F(Input, HotKeysGoIntoTheNearestTableUpTheTree) {
    auto* table = new FXAccelTable;
    S.setAccelTable(table);
    const FXuint code = MKUINT_ACCEL('x', 0x8);
    // Neither A nor P has a table, so the key goes into the one of S, with A as the window to be
    // told.
    A.addHotKey(code);
    EXPECT_TRUE(table->hasAccel(code));
    EXPECT_EQ(table->targetOfAccel(code), &A);
    A.remHotKey(code);
    EXPECT_FALSE(table->hasAccel(code));
    TestWin lonely(&h.app(), &log, 0, 0, 5, 5);
    lonely.addHotKey(code);  // no table anywhere: nothing
}

TEST_F(Input, EnterAndLeaveSetTheCursorWindowAndTheTipAndHelpFlags) {
    FXEvent ev;
    A.handle(&h.app(), FXSEL(SEL_ENTER, 0), &ev);
    EXPECT_EQ(h.app().getCursorWindow(), &A);
    EXPECT_TRUE(A.getFlags() & FLAG_TIP);
    EXPECT_TRUE(A.getFlags() & FLAG_HELP);
    // Leaving hands the cursor over to the parent P and not to nothing.
    A.handle(&h.app(), FXSEL(SEL_LEAVE, 0), &ev);
    EXPECT_EQ(h.app().getCursorWindow(), &P);
    EXPECT_FALSE(A.getFlags() & (FLAG_TIP | FLAG_HELP));
    ev.state = LEFTBUTTONMASK;
    B.handle(&h.app(), FXSEL(SEL_ENTER, 0), &ev);
    EXPECT_FALSE(B.getFlags() & FLAG_TIP) << "no tip while a button is down";
}

// The message's data pointer is used as a plain number and is never followed; the bits are widened
// to pointer size before the cast.
void* bits(FXuint b) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(b)); }

TEST_F(Input, ChangeBitsWaitForAShownUnblockedWindowAndArriveInOneCall) {
    // From here on updates go through propagateChanges. Each delivery empties the pending bits, so
    // the all-ones start value is sent once.
    A.setFlag(FLAG_CHANGEDRIVEN);
    A.handle(&h.app(), FXSEL(SEL_UPDATE, 0), nullptr);
    EXPECT_EQ(A.propagations, 1);
    EXPECT_EQ(A.propagated, ~0u) << "everything is pending at first";
    EXPECT_EQ(A.getChanges(), 0u);

    A.hide();
    // The bit is noted though the window is hidden. Together with the 0x4 that arrives while it is
    // blocked it gives 0x1 | 0x4 = 0x5.
    EXPECT_EQ(A.handle(&h.app(), FXSEL(SEL_CHANGED, ID_CHANGES), bits(0x1)), 0);
    A.handle(&h.app(), FXSEL(SEL_UPDATE, 0), nullptr);
    A.show();
    // A data value of 0 says that a parent was hidden and blocks the window, although A itself is
    // shown again. The later message with 1 lifts this.
    A.handle(&h.app(), FXSEL(SEL_COMMAND, ID_PARENTSHOWN), bits(0));
    EXPECT_TRUE(A.getFlags() & FLAG_BLOCKED);
    A.handle(&h.app(), FXSEL(SEL_CHANGED, ID_CHANGES), bits(0x4));
    A.handle(&h.app(), FXSEL(SEL_UPDATE, 0), nullptr);
    EXPECT_EQ(A.propagations, 1) << "hidden, then blocked: kept";
    EXPECT_EQ(A.getChanges(), 0x5u);

    A.handle(&h.app(), FXSEL(SEL_COMMAND, ID_PARENTSHOWN), bits(1));
    A.handle(&h.app(), FXSEL(SEL_UPDATE, 0), nullptr);
    EXPECT_EQ(A.propagations, 2);
    EXPECT_EQ(A.propagated, 0x5u) << "all of them at once";
    A.handle(&h.app(), FXSEL(SEL_UPDATE, 0), nullptr);
    EXPECT_EQ(A.propagations, 2) << "nothing pending, nothing sent";
}

// Answers the updates it is sent.
class UpdateTarget : public FXObject {
    FXDECLARE(UpdateTarget)
public:
    int updates = 0;
    FXint onUpdate(FXObject*, FXSelector, void*) {
        ++updates;
        return 1;
    }
};
// Matches by message type with any id, since the window puts its own selector into the update it
// sends.
FXDEFMAP(UpdateTarget) UpdateTargetMap[] = {FXMAPTYPE(SEL_UPDATE, UpdateTarget::onUpdate)};
FXIMPLEMENT(UpdateTarget, FXObject, UpdateTargetMap, ARRAYNUMBER(UpdateTargetMap))

TEST_F(Input, TheUpdateAsksTheTargetUnlessChangeDriven) {
    UpdateTarget t;
    A.setTarget(&t);
    EXPECT_EQ(A.handle(&h.app(), FXSEL(SEL_UPDATE, 0), nullptr), 1);
    EXPECT_EQ(t.updates, 1);
    A.setFlag(FLAG_CHANGEDRIVEN);
    EXPECT_EQ(A.handle(&h.app(), FXSEL(SEL_UPDATE, 0), nullptr), 1);
    // The update was answered with 1, but the count has not moved: a change-driven window does not
    // ask its target.
    EXPECT_EQ(t.updates, 1);
    // The window belongs to the fixture and outlives the local target. An update that finds a
    // deleted target ends the program, as the next test shows.
    A.setTarget(nullptr);
}

TEST(InputDeathTest, AnUpdateOfAWindowWhoseTargetWasDeletedIsFatal) {
    // The window is given no log here, as the only thing looked at is the error text. The pattern
    // leaves both addresses open, since they differ between runs.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            headless_app h;
            TestWin w(&h.app(), nullptr, 0, 0, 10, 10);
            auto* t = new UpdateTarget;
            w.setTarget(t);
            delete t;
            w.handle(&h.app(), FXSEL(SEL_UPDATE, 0), nullptr);
        },
        "^TestWin::onUpdate: 0x[0-9a-f]+ references a deleted target object at 0x[0-9a-f]+\\.\n");
}

}  // namespace

namespace {

// Records the commands a window sends it while answering an update.
class Sender : public FXObject {
    FXDECLARE(Sender)
public:
    std::vector<std::pair<FXuint, std::uintptr_t>> got;
    FXint onCommand(FXObject*, FXSelector sel, void* ptr) {
        // Only the id and the raw data value are kept, which is enough to compare a window's
        // answers with a literal list.
        got.push_back({FXSELID(sel), reinterpret_cast<std::uintptr_t>(ptr)});
        return 1;
    }
};
FXDEFMAP(Sender) SenderMap[] = {FXMAPTYPE(SEL_COMMAND, Sender::onCommand)};
FXIMPLEMENT(Sender, FXObject, SenderMap, ARRAYNUMBER(SenderMap))

TEST_F(Input, TheWindowsCommandsShowHideEnableAndAnswerUpdates) {
    // The id part is 0, so a command's id can simply be or-ed in.
    FXSelector cmd = FXSEL(SEL_COMMAND, 0);
    auto command = [&](FXWindow& w, FXuint id) { return w.handle(&h.app(), cmd | id, nullptr); };
    EXPECT_EQ(command(A, ID_HIDE), 1);
    EXPECT_FALSE(A.shown());
    EXPECT_TRUE(A.getFlags() & FLAG_DIRTY) << "a layout is asked for";
    EXPECT_EQ(command(A, ID_SHOW), 1);
    EXPECT_TRUE(A.shown());
    EXPECT_EQ(command(A, ID_TOGGLESHOWN), 1);
    EXPECT_FALSE(A.shown());
    EXPECT_EQ(command(A, ID_TOGGLESHOWN), 1);
    EXPECT_TRUE(A.shown());
    EXPECT_EQ(command(A, ID_DISABLE), 1);
    EXPECT_FALSE(A.isEnabled());
    EXPECT_EQ(command(A, ID_ENABLE), 1);
    EXPECT_TRUE(A.isEnabled());
    EXPECT_EQ(command(A, ID_QUERY_MENU), 0);
    // Lowering first puts B at the bottom, so the raise that follows has something to do. The
    // layer lists children from the top down.
    EXPECT_EQ(command(B, ID_LOWER), 1);
    EXPECT_EQ(command(B, ID_RAISE), 1);
    EXPECT_EQ(P.grWindow()->firstChild, B.grWindow()) << "raised to the top";

    Sender sender;
    // The window answers an update by sending commands back to whoever asked. A is shown at this
    // point, hence the value 1 with ID_SETVALUE.
    EXPECT_EQ(A.handle(&sender, FXSEL(SEL_UPDATE, ID_TOGGLESHOWN), nullptr), 1);
    EXPECT_EQ(sender.got, (std::vector<std::pair<FXuint, std::uintptr_t>>{{ID_ENABLE, 0}, {ID_SETVALUE, 1}}));
    sender.got.clear();
    EXPECT_EQ(A.handle(&sender, FXSEL(SEL_UPDATE, ID_DELETE), nullptr), 1);
    EXPECT_EQ(sender.got, (std::vector<std::pair<FXuint, std::uintptr_t>>{{ID_ENABLE, 0}, {ID_SHOW, 0}}));

    // Comes from new because ID_DELETE deletes it. The pointer is not used afterwards, and P is
    // left with A and B.
    auto* doomed = new TestWin(&P, &log, 0, 60, 10, 10);
    EXPECT_EQ(command(*doomed, ID_DELETE), 1);
    EXPECT_EQ(P.numChildren(), 2) << "deleted";
}

}  // namespace

}  // namespace window_input_test
