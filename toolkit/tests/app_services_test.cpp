// The application's services: drag types, the wait cursor, suspending and
// resuming, the settings setters and stream form, the order of creating and
// destroying its resources, the shared ICU services, halting, the theme
// chosen by depth, and the window-tree dump.
#include "graphics/cursor/gr_cursor.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXRegistry.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXTheme.h"
#include "toolkit/FXVisual.h"
#include "toolkit/fox/FXMemoryStream.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/test_app.h"
#include "tools/testsupport/text_match.h"

#include <gtest/gtest.h>

#include <unicode/brkiter.h>
#include <unicode/coll.h>

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

namespace app_services_test {

using tktest::headless_app;

namespace {

// Checks the application's services through what a caller can observe: returned indices, the
// current cursor, recorded messages, registry entries and streamed settings. Tests that need an
// open display use a headless application, while the others build a bare one in a private home
// directory, with a fake clock where timers matter. The theme maker, the ICU hook and the
// drag-type table belong to the process, so the tests reset the hooks after use and count the
// table from its present state. The conversion helper widens one byte to one character and
// therefore suits ASCII names only.
FXWString wide(const std::string& s) {
    const std::u16string u(s.begin(), s.end());
    return FXWString(u.c_str());
}

TEST(AppDragTypes, NamesGetStableIndicesUntilTheTableIsFull) {
    headless_app h;
    FXApp& app = h.app();
    // A built-in name already has index 1, so registering it finds the old entry, and new names
    // start at 2 or above.
    EXPECT_EQ(app.registerDragType(FXWString(u"*** STRING ***")), 1u);
    const FXuint first = app.registerDragType(FXWString(u"drag/first"));
    EXPECT_GE(first, 2u);
    EXPECT_EQ(app.registerDragType(FXWString(u"drag/first")), first) << "a name is registered once";
    EXPECT_EQ(app.getDragTypeName(first), FXWString(u"drag/first"));
    // The table holds 128 names, the two built-in ones among them; the
    // table is the process's, so count from where it stands.
    FXuint accepted = 1, last = first;
    // 200 tries are more than the table can take, so the loop must leave through the 0. If the
    // first name got index 2, the indices 3 to 127 add 125 more and accepted reaches 126, its
    // upper limit.
    for (FXuint i = 0; i < 200; ++i) {
        const FXuint t = app.registerDragType(wide("drag/n" + std::to_string(i)));
        if (t == 0) break;
        EXPECT_EQ(t, last + 1);
        last = t;
        ++accepted;
    }
    EXPECT_EQ(last, 127u);
    EXPECT_EQ(app.registerDragType(FXWString(u"drag/one-too-many")), 0u);
    EXPECT_EQ(app.getDragTypeName(200), FXWString());
    // Index 0 is also what a refused registration answers, so looking it up gives an empty name.
    EXPECT_EQ(app.getDragTypeName(0), FXWString());
    EXPECT_LE(accepted, 126u);
}

TEST(AppDragTypesDeathTest, BeforeTheDisplayIsOpenTheyAreFatal) {
    apptest::private_home home;
    // The statement runs in a child process, so the application is built inside it and the abort
    // leaves the test process alone.
    EXPECT_DEATH(
        {
            TestApp app(u"TestApp");
            app.registerDragType(FXWString(u"x"));
        },
        "TestApp::registerDragType: Should open display first.");
    EXPECT_DEATH(
        {
            TestApp app(u"TestApp");
            app.getDragTypeName(1);
        },
        "TestApp::getDragTypeName: Should open display first.");
}

// id() is untyped, so the cast is needed to compare it with what the graphics layer reports as
// current.
GrCursor* layer_cursor(const FXCursor* c) { return static_cast<GrCursor*>(c->id()); }

TEST(AppWaitCursor, NestedBeginsAndEndsRestoreTheCursorOfTheWindowUnderThePointer) {
    headless_app h;
    tktest::HeadlessApp& app = h.app();
    FXShell shell(&app, 0, 0, 0, 200, 150);
    FXCursor* text = app.getDefaultCursor(DEF_TEXT_CURSOR);
    // A cursor other than the arrow, so that restoring the window's own cursor can be told from
    // falling back to the default.
    shell.setDefaultCursor(text);
    tktest::bring_up(shell);
    h.run_until_idle();
    // The pointer must be over the shell, because the last end restores the cursor of the window
    // found there.
    h.motion(50, 50);
    ASSERT_EQ(app.getCursorWindow(), &shell);

    app.beginWaitCursor();
    app.beginWaitCursor();
    EXPECT_EQ(gr_current_cursor(), layer_cursor(app.getWaitCursor()));
    app.endWaitCursor();
    EXPECT_EQ(gr_current_cursor(), layer_cursor(app.getWaitCursor())) << "still nested once";
    EXPECT_EQ(app.getWaitCount(), 1u);
    app.endWaitCursor();
    EXPECT_EQ(gr_current_cursor(), layer_cursor(text));
    EXPECT_EQ(app.getWaitCount(), 0u);
    // Puts the arrow in place by hand. If a third end restored anything, the text cursor would
    // come back and be noticed; the count must also stay at 0 and not wrap below it.
    gr_set_cursor(layer_cursor(app.getDefaultCursor(DEF_ARROW_CURSOR)));
    app.endWaitCursor();
    EXPECT_EQ(gr_current_cursor(), layer_cursor(app.getDefaultCursor(DEF_ARROW_CURSOR))) << "a third end does nothing";
    EXPECT_EQ(app.getWaitCount(), 0u);

    for (int i = 0; i < 3; ++i) app.beginWaitCursor();
    // TRUE drops the whole nesting in one call, from 3 to 0.
    app.endWaitCursor(TRUE);
    EXPECT_EQ(app.getWaitCount(), 0u);
    EXPECT_EQ(gr_current_cursor(), layer_cursor(text)) << "all at once";
}

TEST(AppWaitCursorDeathTest, ANullWaitCursorIsFatal) {
    EXPECT_DEATH(
        {
            headless_app h;
            h.app().setWaitCursor(nullptr);
        },
        "HeadlessApp::setWaitCursor: NULL wait cursor.");
}

// Records what it is sent: the message identifier, and its data.
struct Recorder : FXObject {
    // Optional: when set, identifiers are also appended to a list owned by the test, which has to
    // outlive the messages.
    std::vector<FXuint>* order = nullptr;
    std::vector<std::uintptr_t> data;
    std::vector<FXuint> types;
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        if (order) order->push_back(FXSELID(sel));
        types.push_back(FXSELTYPE(sel));
        // Kept as a number, since the data may be a small value and not an address.
        data.push_back(reinterpret_cast<std::uintptr_t>(ptr));
        return 1;
    }
};

// A window that records the messages the application sends it.
struct ServiceWindow : FXWindow {
    FXDECLARE(ServiceWindow)
protected:
    // FOX's class description uses a constructor without arguments to make an object for loading;
    // it is protected because other code has to pass the application.
    ServiceWindow() {}

public:
    std::vector<std::string> got;
    explicit ServiceWindow(FXApp* a) : FXWindow(a, NULL, 0, 0, 0, 50, 50) {}
    FXint onUnpost(FXObject*, FXSelector, void* ptr) {
        // Logs the pointer's value, so a flag passed as data shows up as "unpost 1".
        got.push_back("unpost " + std::to_string(reinterpret_cast<std::uintptr_t>(ptr)));
        return 1;
    }
    FXint onFocusOutLogged(FXObject*, FXSelector, void*) {
        got.push_back("focus out");
        // 1 marks the message as handled, and the test relies on that when it expects a refresh
        // request after the focus-out.
        return 1;
    }
};

// Messages are matched by type and identifier; those not listed here go on to the map of FXWindow.
FXDEFMAP(ServiceWindow) ServiceWindowMap[] = {
    FXMAPFUNC(SEL_COMMAND, ID_UNPOST, ServiceWindow::onUnpost),
    FXMAPFUNC(SEL_FOCUSOUT, 0, ServiceWindow::onFocusOutLogged),
};
FXIMPLEMENT(ServiceWindow, FXWindow, ServiceWindowMap, ARRAYNUMBER(ServiceWindowMap))

TEST(AppSuspend, SuspendTakesFocusAndMenusAwayAndParksTimersAndChores) {
    headless_app h;
    tktest::HeadlessApp& app = h.app();
    ServiceWindow focused(&app), menu(&app);
    tktest::bring_up(focused);
    tktest::bring_up(menu);
    h.run_until_idle();
    app.setFocusWindow(&focused);
    // The keyboard grab makes this window play the open menu, so suspending sends it the unpost
    // message and releases the grab.
    menu.grabKeyboard();
    ASSERT_EQ(app.getKeyboardGrabWindow(), &menu);
    Recorder rec;
    FXTimer* parked = app.addTimeout(0, &rec, 1);
    // The timer and the chore are both ready to run before the suspension, so their silence
    // afterwards is due to it alone.
    app.addChore(&rec, 2);
    // Cleared so that the request seen after suspend can only come from suspend.
    app.clearRefresh();

    app.suspend();
    EXPECT_TRUE(app.isSuspended());
    EXPECT_EQ(focused.got, std::vector<std::string>{"focus out"});
    EXPECT_EQ(menu.got, std::vector<std::string>{"unpost 1"});
    EXPECT_EQ(app.getFocusWindow(), nullptr);
    EXPECT_EQ(app.getKeyboardGrabWindow(), nullptr);
    EXPECT_EQ(app.getMouseGrabWindow(), nullptr);
    EXPECT_TRUE(app.refreshRequested()) << "the focus window handled the focus-out";
    h.run_until_idle();
    EXPECT_TRUE(rec.types.empty()) << "no timer fires and no chore runs while suspended";

    testing::internal::CaptureStderr();
    // The null answer says nothing by itself; the absence of the warning shows that parked timers
    // are searched too.
    EXPECT_EQ(app.removeTimeout(parked), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a parked timer is found";
    // Added during the suspension and not run before resume. With timer 1 removed, this is the one
    // time-out expected at the end.
    app.addTimeout(0, &rec, 3);
    app.clearRefresh();
    app.resume();
    EXPECT_FALSE(app.isSuspended());
    EXPECT_TRUE(app.refreshRequested());
    GrEvent ev;
    // A fixed number of passes that do not block, since some may go to painting or GUI updates and
    // chores run one per pass.
    for (int i = 0; i < 50; ++i) app.getNextEvent(ev, FALSE);
    EXPECT_EQ(rec.types, (std::vector<FXuint>{SEL_TIMEOUT, SEL_CHORE}));
}

TEST(AppSuspend, ResumeMergesParkedTimersByDueTime) {
    apptest::private_home home;
    apptest::loop_seams seams;
    TestApp app(u"TestApp");
    std::vector<FXuint> order;
    Recorder rec;
    rec.order = &order;
    app.addTimeout(10, &rec, 10);
    app.addChore(&rec, 100);
    app.suspend();
    app.addTimeout(50, &rec, 50);
    app.addChore(&rec, 200);
    // The clock is now at 20 ms. Timer 10 is overdue but parked, timer 50 is not due yet, and
    // chore 100 is parked, so only chore 200 runs.
    seams.now += 20000;
    GrEvent ev;
    for (int i = 0; i < 20; ++i) app.getNextEvent(ev, FALSE);
    EXPECT_EQ(order, std::vector<FXuint>{200}) << "only what was added while suspended runs";
    order.clear();
    app.resume();
    app.addChore(&rec, 300);
    // At 60 ms both timers are due and fire in order of due time, not in order of adding. The
    // parked chore 100 then comes ahead of chore 300, which was added after resume.
    seams.now += 40000;
    for (int i = 0; i < 20; ++i) app.getNextEvent(ev, FALSE);
    EXPECT_EQ(order, (std::vector<FXuint>{10, 50, 100, 300}))
        << "the parked timer due at 10 ms fires before the one due at 50 ms; parked chores come after";

    // Of two due together, the one added while suspended goes first.
    order.clear();
    // Both timers fall due at 5 ms because the clock stands still between the two calls. The merge
    // keeps the rule that the newest goes first among equals.
    app.addTimeout(5, &rec, 1);
    app.suspend();
    app.addTimeout(5, &rec, 2);
    app.resume();
    seams.now += 10000;
    for (int i = 0; i < 20; ++i) app.getNextEvent(ev, FALSE);
    EXPECT_EQ(order, (std::vector<FXuint>{2, 1}));
}

TEST(AppSettings, SettersWriteTheRegistryAndTheStreamKeepsEighteenFields) {
    headless_app h;
    FXApp& app = h.app();
    app.setClickSpeed(500);
    EXPECT_EQ(app.getClickSpeed(), 500u);
    EXPECT_EQ(app.reg().readIntEntry(FXWString(u"SETTINGS"), FXWString(u"clickspeed"), 0), 500);
    app.setShadowColor(FXRGB(1, 2, 3));
    EXPECT_EQ(app.reg().readColorEntry(FXWString(u"SETTINGS"), FXWString(u"shadowcolor"), 0), FXRGB(1, 2, 3));
    // The value does not fit a signed integer, so the registry holds it as a negative number with
    // the same bits.
    app.setTooltipPause(0x90000000u);
    EXPECT_EQ(app.reg().readIntEntry(FXWString(u"SETTINGS"), FXWString(u"tippause"), 0), FXint(0x90000000u))
        << "written as signed";

    struct field {
        // Pointers to members let the same loops set, overwrite and check each setting with its
        // own getter.
        void (FXApp::*set)(FXuint);
        FXuint (FXApp::*get)() const;
    };
    const std::vector<field> speeds = {
        {&FXApp::setClickSpeed, &FXApp::getClickSpeed},     {&FXApp::setAnimSpeed, &FXApp::getAnimSpeed},
        {&FXApp::setScrollSpeed, &FXApp::getScrollSpeed},   {&FXApp::setBlinkSpeed, &FXApp::getBlinkSpeed},
        {&FXApp::setMenuPause, &FXApp::getMenuPause},       {&FXApp::setTooltipPause, &FXApp::getTooltipPause},
        {&FXApp::setTooltipTime, &FXApp::getTooltipTime},
    };
    struct colour {
        void (FXApp::*set)(FXColor);
        FXColor (FXApp::*get)() const;
    };
    const std::vector<colour> colours = {
        {&FXApp::setBorderColor, &FXApp::getBorderColor},     {&FXApp::setBaseColor, &FXApp::getBaseColor},
        {&FXApp::setHiliteColor, &FXApp::getHiliteColor},     {&FXApp::setShadowColor, &FXApp::getShadowColor},
        {&FXApp::setBackColor, &FXApp::getBackColor},         {&FXApp::setForeColor, &FXApp::getForeColor},
        {&FXApp::setSelforeColor, &FXApp::getSelforeColor},   {&FXApp::setSelbackColor, &FXApp::getSelbackColor},
        {&FXApp::setTipforeColor, &FXApp::getTipforeColor},   {&FXApp::setTipbackColor, &FXApp::getTipbackColor},
    };
    // Gives the saved fields 18 different values: 1 to 7 for the speeds, 8 for the drag delta and
    // 9 to 18 for the colours. Two fields swapped between save and load would therefore show.
    FXuint n = 1;
    for (const field& f : speeds) (app.*f.set)(n++);
    app.setDragDelta(FXint(n++));
    for (const colour& c : colours) {
        (app.*c.set)(FXRGB(n, n, n));
        ++n;
    }
    // These three are not streamed. They get 11 to 13 before the save and 21 to 23 after it, so
    // keeping the later values shows that load leaves them alone.
    app.setTypingSpeed(11);
    app.setScrollDelay(12);
    app.setWheelLines(13);

    FXMemoryStream out(&app);
    out.open(nullptr, FXStreamSave);
    app.save(out);
    FXuchar* data = nullptr;
    FXuint size = 0;
    // The buffer passes to the test here, which frees it with std::free once the loading stream is
    // closed.
    out.takeBuffer(data, size);
    out.close();

    // Overwrites the saved values, so the numbers checked after load can only come from the
    // stream.
    for (const field& f : speeds) (app.*f.set)(999);
    app.setDragDelta(999);
    for (const colour& c : colours) (app.*c.set)(FXRGB(9, 9, 9));
    app.setTypingSpeed(21);
    app.setScrollDelay(22);
    app.setWheelLines(23);

    FXMemoryStream in(&app);
    in.open(data, size, FXStreamLoad);
    app.load(in);
    EXPECT_EQ(in.status(), FXStreamOK);
    in.close();
    std::free(data);
    // Counts through the same sequence as the setting loops, so the order of the checks must match
    // theirs.
    n = 1;
    for (const field& f : speeds) EXPECT_EQ((app.*f.get)(), n++);
    EXPECT_EQ(app.getDragDelta(), FXint(n++));
    for (const colour& c : colours) {
        EXPECT_EQ((app.*c.get)(), FXRGB(n, n, n));
        ++n;
    }
    EXPECT_EQ(app.getTypingSpeed(), 21u) << "not in the stream";
    EXPECT_EQ(app.getScrollDelay(), 22u);
    EXPECT_EQ(app.getWheelLines(), 23);
}

// A theme that looks at the application when its images are made and
// destroyed: which resources exist at that moment.
struct OrderTheme : FXTheme {
    // Static because the application makes the theme through the maker, so the test has no object
    // to hand the list to. It must be set before the theme is used and must outlive it.
    static inline std::vector<std::string>* seen = nullptr;
    FXApp* app;
    explicit OrderTheme(FXApp* a) : app(a) {}
    // Notes the state at the moment of the call, which is the only way to see the order inside
    // create. An id that is not null means the resource exists.
    void createImages() override {
        seen->push_back(std::string("create: cursors ") + (app->getDefaultCursor(21)->id() ? "made" : "not made") +
                        ", root " + (app->getRootWindow()->id() ? "made" : "not made"));
    }
    void destroyImages() override {
        seen->push_back(std::string("destroy: root ") + (app->getRootWindow()->id() ? "made" : "gone") +
                        ", font " + (app->getNormalFont()->id() ? "made" : "gone") + ", registry " +
                        (app->getRegistry() ? "kept" : "gone"));
    }
};

TEST(AppResources, CreateAndDestroyGoInTheirOrdersAndDestroyEndsTheRegistry) {
    std::vector<std::string> seen;
    OrderTheme::seen = &seen;
    // Set before the application starts, as that is when the theme is chosen, and reset right
    // after so that later applications are not affected.
    fxThemeXPMaker = [](FXApp* a) -> FXTheme* { return new OrderTheme(a); };
    {
        headless_app h;  // opens a 16-bit screen and creates
        fxThemeXPMaker = nullptr;
        FXApp& app = h.app();
        ASSERT_EQ(seen, std::vector<std::string>{"create: cursors made, root not made"});
        EXPECT_NE(app.getWaitCursor()->id(), nullptr);
        EXPECT_NE(app.getBoldFont()->id(), nullptr);
        app.reg().writeIntEntry(FXWString(u"SETTINGS"), FXWString(u"probe"), 1);
        // Called by hand so the results can be inspected while the application object still
        // exists; the fixture is torn down afterwards on resources that are already destroyed.
        app.destroy();
        // Places the theme's images between the others: they go after the root window but before
        // the fonts and the registry.
        EXPECT_EQ(seen.back(), "destroy: root gone, font made, registry kept");
        EXPECT_EQ(app.getRegistry(), nullptr);
        EXPECT_EQ(app.getNormalFont()->id(), nullptr);
        EXPECT_EQ(app.getDefaultCursor(0)->id(), nullptr);
        EXPECT_EQ(app.getMainIcon(), nullptr);
    }
    OrderTheme::seen = nullptr;
}

// At namespace scope because the hook is a lambda without captures and could not reach a local
// counter.
int statusHookCalls = 0;

TEST(AppIcu, ServicesAreMadeOnceAndAFailedOneStaysNone) {
    apptest::private_home home;
    {
        TestApp app(u"TestApp");
        icu::Collator* c = app.getCollator();
        ASSERT_NE(c, nullptr);
        // The same pointer comes back, so the service is made on first use and then kept.
        EXPECT_EQ(app.getCollator(), c);
        icu::BreakIterator* line = app.getLineBreakIterator();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(app.getLineBreakIterator(), line);
        EXPECT_NE(app.getWordBreakIterator(), nullptr);
        EXPECT_NE(app.getCharacterBreakIterator(), nullptr);
        EXPECT_NE(app.getWordBreakIterator(), line);
    }
    statusHookCalls = 0;
    fxIcuStatusHook = [](FXint service, UErrorCode& status) {
        ++statusHookCalls;
        // Makes the creation of the collator look failed to the application while the other
        // services succeed.
        if (service == 3) status = U_MEMORY_ALLOCATION_ERROR;
    };
    {
        TestApp app(u"TestApp");
        EXPECT_EQ(app.getCollator(), nullptr);
        EXPECT_EQ(app.getCollator(), nullptr);
        // Read before the word iterator is asked for, since creating that calls the hook as well.
        EXPECT_EQ(statusHookCalls, 1) << "a failed creation is not tried again";
        EXPECT_NE(app.getWordBreakIterator(), nullptr);
    }
    // The hook is shared by the whole process and would otherwise fail collators in later tests.
    fxIcuStatusHook = nullptr;
}

TEST(AppHalt, HaltsThroughTheGraphicsLayerOnceAndAnswersZero) {
    headless_app h;
    EXPECT_EQ(h.app().haltSystem(), 0);
    EXPECT_EQ(h.screen().log().halts, 1);
}

struct theme_case {
    std::string layout;
    bool themed;
};

TEST(AppTheme, TheThemeAndThePaintMethodFollowTheDepth) {
    // Answers the base colour, so the application takes its colours.
    struct MarkTheme : FXTheme {
        // Sets a colour only for index 0. For the others it answers TRUE and leaves the caller's
        // value unchanged.
        FXbool getColor(FXColor& c, FXint index) override {
            if (index == 0) c = FXRGB(1, 2, 3);
            return TRUE;
        }
    };
    for (const theme_case& c : std::vector<theme_case>{{"4", false}, {"8", false}, {"16", true}, {"32", true}}) {
        SCOPED_TRACE(c.layout);
        // The maker is offered at each depth, so the 4-bit and 8-bit rows show that the
        // application does not use it there.
        fxThemeXPMaker = [](FXApp*) -> FXTheme* { return new MarkTheme; };
        headless_app h({c.layout, 320, 240});
        fxThemeXPMaker = nullptr;
        FXTheme* theme = h.app().getTheme();
        ASSERT_NE(theme, nullptr);
        EXPECT_EQ(typeid(*theme) == typeid(MarkTheme), c.themed);
        EXPECT_EQ(fxPaintMethod == &FXWindow::paintThemed, c.themed);
        FXint width = 0;
        // MarkTheme does not override the width, so 15 comes from the base theme at every depth.
        EXPECT_TRUE(theme->getScrollbarWidth(width));
        EXPECT_EQ(width, 15);
        EXPECT_EQ(h.app().getBaseColor() == FXRGB(1, 2, 3), c.themed) << "only a deep screen's theme gives colours";
        if (!c.themed) {
            EXPECT_EQ(typeid(*theme), typeid(FXTheme));
        }
    }
}

TEST(AppDump, PrintsTheTreeIndentedWithABlankLineAfterEachShell) {
    headless_app h({"16", 800, 600});
    FXShell a(&h.app(), 0, 10, 20, 100, 50);
    // Made with new and not deleted here, because a FOX window deletes its children when it is
    // destroyed.
    auto* box = new FXComposite(&a, LAYOUT_EXPLICIT, 1, 2, 30, 40);
    auto* leaf = new FXWindow(box, LAYOUT_EXPLICIT, 3, 4, 5, 6);
    leaf->setTarget(&a);
    // Only this window has a target and selector, and only its line in the dump shows them.
    leaf->setSelector(9);
    FXShell b(&h.app(), 0, 0, 0, 10, 10);
    // Only the first shell is created, so the second prints id=0. Shown windows are marked with +
    // and hidden ones with -, which is why the box is hidden below.
    a.create();
    a.show();
    box->hide();
    testing::internal::CaptureStderr();
    h.app().dumpWidgets();
    const std::string out = testing::internal::GetCapturedStderr();
    // Addresses differ from run to run, so they are matched by pattern, as are the ids of created
    // windows.
    const std::string p = "\\(0x[0-9a-f]+\\)";
    // The desktop is the root's first child, with its two scroll bars and
    // the corner between them.
    const std::string expected("\\+FXRootWindow " + p + ": wk=1 id=-?[0-9]+ x=0 y=0 w=800 h=600\n"
                               " \\+FXRootMDIClient " + p + ": wk=1 id=-?[0-9]+ x=0 y=0 w=800 h=600\n"
                               "(   -FXScroll(bar|Corner) " + p + ": [^\n]*\n){3}"
                               "\n"
                               " \\+FXShell " + p + ": wk=[0-9]+ id=-?[0-9]+ x=10 y=20 w=100 h=50\n"
                               "   -FXComposite " + p + ": wk=1 id=-?[0-9]+ x=1 y=2 w=30 h=40\n"
                               "     -FXWindow " + p + ": wk=1 id=-?[0-9]+ target=FXShell " + p +
                               " sel=9 x=3 y=4 w=5 h=6\n"
                               "\n"
                               " -FXShell " + p + ": wk=[0-9]+ id=0 x=0 y=0 w=10 h=10\n");
    // The whole text has to match, so an extra line, a wrong indent or a missing blank line fails
    // the test.
    EXPECT_TRUE(testsupport::whole_match(out, expected)) << out;
}

}  // namespace

}  // namespace app_services_test
