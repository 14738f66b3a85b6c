// Menu buttons: where the popup goes, posting and taking it down by
// pointer, keys and focus, the grabs while it is up, what the target
// hears, the style masks, the sizes, the toolbar and combo looks, and a
// disabled auto-gray button that must come back once its target answers.
#include "graphics/input/mouse_testing.h"
#include "graphics/windows/gr_window.h"
#include "toolkit/FXAccelTable.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXMenuButton.h"
#include "toolkit/FXMenuCommand.h"
#include "toolkit/FXMenuPane.h"
#include "toolkit/FXPopup.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXTheme.h"
#include "toolkit/FXThemeXP.h"
#include "toolkit/fxkeys.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"
#include "toolkit/tests/test_font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace menu_button_test {

using tktest::headless_app;

namespace {

// The tests set this as the button's own message id, yet the notes they expect carry ID_POST and
// ID_UNPOST: those two messages reach the target under their own ids.
constexpr FXuint MSG_BUTTON = 5;
// The second entry uses this plus one, so the id in a note tells which entry ran.
constexpr FXuint MSG_ENTRY = 7;

// A target that records its commands, with whether the popup was up when
// each came, and answers the update query while `answers` is set.
struct Target : FXObject {
    // One command as it arrived. The message's pointer argument is kept as a number, so a test
    // that sends `reinterpret_cast<void*>(7)` can compare against a plain 7.
    struct note {
        FXuint id;
        std::intptr_t data;
        bool paneShown;
        bool operator==(const note& o) const { return id == o.id && data == o.data && paneShown == o.paneShown; }
    };
    std::vector<note> notes;
    // The popup to look at when a command comes; while it is null, `paneShown` is false in every
    // note.
    FXPopup* pane = nullptr;
    bool answers = true;
    // Update queries are answered but never noted, because the tests compare the whole list of
    // notes and the update walk would fill it with extra entries. With `answers` set, the sender
    // is sent ID_ENABLE and the query counts as handled; otherwise 0 goes back and an auto-gray
    // button grays itself.
    FXint onDefault(FXObject* sender, FXSelector sel, void* ptr) override {
        const FXuint type = FXSELTYPE(sel);
        if (type == SEL_UPDATE) {
            if (answers) sender->handle(this, FXSEL(SEL_COMMAND, ID_ENABLE), NULL);
            return answers;
        }
        if (type != SEL_COMMAND) return 0;
        // Whether the popup is up is read at the moment of the call, which pins the order of
        // events: a post must be heard after the popup shows, an unpost after it has gone.
        notes.push_back({FXSELID(sel), reinterpret_cast<std::intptr_t>(ptr), pane && pane->shown()});
        return 1;
    }
};

// A popup whose default size is 120 x 60, not shrink-wrapping.
struct SizedPane : FXPopup {
    explicit SizedPane(FXWindow* owner) : FXPopup(owner) {}
    // Fixed sizes let the placement test work out each expected position by hand, whatever the
    // font.
    FXint getDefaultWidth() override { return 120; }
    FXint getDefaultHeight(FXint) override { return 60; }
};

// The theme's menu-button hook, counted and answered as the test says.
struct RecordingTheme : FXTheme {
    // The application makes its theme through the hook below, so a test never receives the
    // pointer; it picks the theme up here. It is null when no recording theme is alive.
    static RecordingTheme* last;
    FXint menuButtonCalls = 0;
    // TRUE tells the button that the theme has done the painting, FALSE that the button must paint
    // itself.
    FXbool answer = FALSE;
    RecordingTheme() { last = this; }
    ~RecordingTheme() override { last = nullptr; }
    FXbool drawMenuButton(FXDCWindow&, FXMenuButton*) override {
        ++menuButtonCalls;
        return answer;
    }
};
RecordingTheme* RecordingTheme::last = nullptr;

// Makes the application with the recording theme (plain looks) unless the
// XP theme is asked for.
struct theme_choice {
    // The hook has to be in place before the application is made. For the XP theme it is left as
    // it is.
    explicit theme_choice(bool xp) {
        if (!xp) fxThemeXPMaker = [](FXApp*) -> FXTheme* { return new RecordingTheme; };
    }
    // The hook is global, so it is cleared here, or the next test would inherit the recording
    // theme.
    ~theme_choice() { fxThemeXPMaker = nullptr; }
};

tktest::headless_options options(uint32_t w, uint32_t h) {
    tktest::headless_options o{"32", w, h};
    o.keyboard = true;
    return o;
}

// An 800 x 600 screen filled by one shell with an accelerator table.
struct bench {
    // Must stay declared before `h`: members are built in this order, so the theme hook is set
    // when the application starts, and it is cleared only after the application has gone.
    theme_choice theme;
    headless_app h;
    FXShell* shell;
    Target target;
    explicit bench(bool xp = false, uint32_t w = 800, uint32_t hh = 600) : theme(xp), h(options(w, hh)) {
        shell = new FXShell(&h.app(), 0, 0, 0, FXint(w), FXint(hh));
        // The table is there before any button is made, so that the hot key in a label such as
        // "&File" has somewhere to go; the key test looks Alt+F up in it.
        shell->setAccelTable(new FXAccelTable);
        tktest::bring_up(*shell);
        h.run_until_idle();
    }
    // This body runs before the members are destroyed, so the shell goes while the target and the
    // application still exist.
    ~bench() { delete shell; }
    // Makes a button that is shown, laid out and wired to `target`. LAYOUT_EXPLICIT keeps the
    // given rectangle, and since the shell sits at 0,0 its coordinates are root coordinates too.
    // Tests that make buttons in a row delete each one before the next.
    FXMenuButton* button(FXPopup* pane, FXuint opts, FXint x = 100, FXint y = 100, FXint w = 80, FXint ht = 20,
                         const char16_t* text = u"&File") {
        auto* b = new FXMenuButton(shell, text, NULL, pane, opts | LAYOUT_EXPLICIT, x, y, w, ht);
        b->setTarget(&target);
        b->setSelector(MSG_BUTTON);
        tktest::bring_up(*b);
        shell->recalc();
        h.run_until_idle();
        // The button made last decides which popup the notes look at. A test with several buttons
        // makes the one with the popup last if it wants `paneShown` to mean anything.
        target.pane = pane;
        return b;
    }
    void root_of(FXWindow* w, FXint x, FXint y, FXint& rx, FXint& ry) {
        w->translateCoordinatesTo(rx, ry, h.root(), x, y);
    }
    // The pointer to a point of a window, where the graphics layer reads it
    // too; answers the root position.
    std::pair<FXint, FXint> pointer_at(FXWindow* w, FXint x, FXint y) {
        FXint rx, ry;
        root_of(w, x, y, rx, ry);
        // Set before the event goes out, so code that asks for the pointer's position gets the
        // same answer as code that reads the event.
        gr_mouse_set_position_for_tests(rx, ry);
        return {rx, ry};
    }
    // Coordinates are the window's own: 10,10 on a button at 100,100 is sent as root 110,110.
    // Running until idle lets the results of the motion settle before the test looks.
    void move_to(FXWindow* w, FXint x, FXint y) {
        const auto [rx, ry] = pointer_at(w, x, y);
        h.motion(rx, ry);
        h.run_until_idle();
    }
    void press_at(FXWindow* w, FXint x, FXint y) {
        const auto [rx, ry] = pointer_at(w, x, y);
        h.press(1, rx, ry);
        h.run_until_idle();
    }
    void release_at(FXWindow* w, FXint x, FXint y) {
        const auto [rx, ry] = pointer_at(w, x, y);
        h.release(1, rx, ry);
        h.run_until_idle();
    }
    // Hands the key straight to the window, past focus and grabs, and answers what its handler
    // returned: 1 if it took the key, 0 if not. To test the routing as well, use `h.key`, which
    // goes in through the application.
    FXint key(FXWindow* w, FXuint type, FXint code) {
        FXEvent ev;
        ev.type = type;
        ev.code = code;
        return w->handle(&h.app(), FXSEL(type, 0), &ev);
    }
    // Reads what is on the screen now, so a pending repaint must be run first with
    // `run_until_idle`.
    uint32_t pixel(FXWindow* w, FXint x, FXint y) {
        FXint rx, ry;
        root_of(w, x, y, rx, ry);
        return grtest::screen_pixel(h.screen(), uint32_t(rx), uint32_t(ry));
    }
};

// Compares the three low bytes one by one and ignores the top byte. A difference of 8 still
// passes: 0x80 against 0x88 is near, 0x80 against 0x89 is not.
bool near(uint32_t got, FXColor want) {
    for (int shift : {0, 8, 16}) {
        const int a = int((got >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
        if (std::abs(a - b) > 8) return false;
    }
    return true;
}

// A posted button shows in three places that must agree: its state, the popup on the screen and
// the keyboard grab. Checking them together catches a button that did only part of the work.
bool posted(bench& b, const FXMenuButton* button, const FXPopup* pane) {
    return button->getState() != 0 && pane->shown() && b.h.app().getKeyboardGrabWindow() == button;
}

TEST(MenuButtonPlacement, PopupBesideTheButtonByDirectionAndAttachment) {
    struct row {
        const char* what;
        FXuint opts;
        FXint buttonY;
        FXint x, y, w;
    };
    // The button is 80 x 20 at x 100, the popup 120 x 60. Right edges meet at 100 + 80 - 120 = 60;
    // centring gives 100 + (80 - 120) / 2 = 80. At y 560 the popup would end at 580 + 60 = 640,
    // past the 600 of the screen, so it goes above at 560 - 60 = 500. To the left it would start
    // at 100 - 120 = -20, which is clamped to 0.
    const row rows[] = {
        {"down", MENUBUTTON_DOWN, 100, 100, 120, 120},
        {"down, right edges", MENUBUTTON_DOWN | MENUBUTTON_ATTACH_RIGHT, 100, 60, 120, 120},
        {"down, centred", MENUBUTTON_DOWN | MENUBUTTON_ATTACH_CENTER, 100, 80, 120, 120},
        {"down, as wide as the button", MENUBUTTON_DOWN | MENUBUTTON_ATTACH_BOTH, 100, 100, 120, 80},
        {"down, no room below", MENUBUTTON_DOWN, 560, 100, 500, 120},
        {"up", MENUBUTTON_UP, 100, 100, 40, 120},
        {"right", MENUBUTTON_RIGHT, 100, 180, 100, 120},
        {"left, clamped to the screen", MENUBUTTON_LEFT, 100, 0, 100, 120},
    };
    bench b;
    auto* pane = new SizedPane(b.shell);
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // The row with both edges attached leaves the popup 80 wide, while the next one expects
        // 120 again.
        pane->position(0, 0, 120, 60);  // the size left by an earlier posting
        FXMenuButton* button = b.button(pane, r.opts, 100, r.buttonY);
        button->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_POST), NULL);
        EXPECT_TRUE(pane->shown());
        EXPECT_EQ(pane->getX(), r.x);
        EXPECT_EQ(pane->getY(), r.y);
        EXPECT_EQ(pane->getWidth(), r.w);
        button->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_UNPOST), NULL);
        EXPECT_FALSE(pane->shown());
        delete button;
    }

    // Offsets move the popup; a popup that would not fit below goes above,
    // the vertical offset mirrored.
    FXMenuButton* button = b.button(pane, MENUBUTTON_DOWN, 100, 560);
    button->setXOffset(3);
    button->setYOffset(4);
    button->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_POST), NULL);
    EXPECT_EQ(pane->getX(), 103);
    // Below, the popup would start at 560 + 20 + 4 = 584 and end at 644, off the screen. Above,
    // the offset of 4 becomes a gap on the other side: 496.
    EXPECT_EQ(pane->getY(), 560 - 4 - 60);
    button->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_UNPOST), NULL);
    delete button;

    // Both edges attached: the button is at least as wide as the popup
    // wants to be (or as high, sideways).
    button = b.button(pane, MENUBUTTON_DOWN | MENUBUTTON_ATTACH_BOTH);
    EXPECT_EQ(button->getDefaultWidth(), 120);
    // Only the direction changes; both edges stay attached. The popup now opens sideways, so its
    // 60 sets the button's height and its 120 no longer sets the width.
    button->setPopupStyle(MENUBUTTON_RIGHT);
    EXPECT_LT(button->getDefaultWidth(), 120);
    EXPECT_EQ(button->getDefaultHeight(), 60);
    delete button;
    delete pane;
}

TEST(MenuButtonPosting, AClickLeavesItUpAndAPressAnywhereTakesItDown) {
    bench b;
    auto* pane = new SizedPane(b.shell);
    FXMenuButton* button = b.button(pane, FRAME_RAISED);
    b.move_to(button, 10, 10);
    b.press_at(button, 10, 10);
    ASSERT_TRUE(posted(b, button, pane));
    // Without the grab a press elsewhere in the program would go to the window under it, and the
    // menu would stay up.
    EXPECT_TRUE(button->grabbed()) << "the pointer is outside the popup";
    EXPECT_EQ(b.target.notes, (std::vector<Target::note>{{ID_POST, 0, true}}));
    b.release_at(button, 10, 10);
    EXPECT_TRUE(posted(b, button, pane)) << "a click leaves the menu up";

    // A press far away comes here through the grab and takes it down.
    b.target.notes.clear();
    // The point is clear of both the button, which ends at 180,120, and the popup below it, which
    // ends at 220,180.
    b.press_at(b.shell, 500, 400);
    EXPECT_FALSE(pane->shown());
    EXPECT_EQ(button->getState(), 0u);
    EXPECT_FALSE(button->grabbed());
    EXPECT_EQ(b.h.app().getKeyboardGrabWindow(), nullptr);
    EXPECT_EQ(b.target.notes, (std::vector<Target::note>{{ID_UNPOST, 0, false}}));
    b.release_at(b.shell, 500, 400);

    // So does a second press on the button itself.
    b.move_to(button, 10, 10);
    b.press_at(button, 10, 10);
    b.release_at(button, 10, 10);
    ASSERT_TRUE(posted(b, button, pane));
    b.press_at(button, 10, 10);
    EXPECT_FALSE(pane->shown());
    b.release_at(button, 10, 10);
    // The press has already closed the menu; the release that follows must not post it again.
    EXPECT_FALSE(pane->shown());
    delete button;
    delete pane;
}

TEST(MenuButtonPosting, DragOntoAnEntryAndReleaseRunsIt) {
    bench b;
    Target entryTarget;
    auto* pane = new FXMenuPane(b.shell);
    auto* open = new FXMenuCommand(pane, u"Open", NULL, &entryTarget, MSG_ENTRY);
    new FXMenuCommand(pane, u"Close", NULL, &entryTarget, MSG_ENTRY + 1);
    FXMenuButton* button = b.button(pane, FRAME_RAISED);
    b.move_to(button, 10, 10);
    b.press_at(button, 10, 10);
    ASSERT_TRUE(posted(b, button, pane));

    // Into the popup: the button lets the pointer go, the entry lights up.
    b.move_to(open, 10, 5);
    EXPECT_FALSE(button->grabbed());
    // The motion before this one ended the button's grab. The entry's highlight is checked only
    // after a second motion over it.
    b.move_to(open, 12, 5);
    EXPECT_TRUE(open->getFlags() & FLAG_ACTIVE);

    // Back onto the button: it takes the grab again, and a click there
    // closes the menu.
    b.move_to(button, 10, 10);
    EXPECT_TRUE(button->grabbed());
    b.move_to(open, 10, 5);
    b.move_to(open, 12, 5);
    EXPECT_FALSE(button->grabbed());

    // The release over the entry closes the menu and runs the entry.
    b.target.notes.clear();
    b.release_at(open, 12, 5);
    EXPECT_FALSE(pane->shown());
    EXPECT_EQ(button->getState(), 0u);
    EXPECT_EQ(b.h.app().getKeyboardGrabWindow(), nullptr);
    // An unpost that comes from running an entry carries 1 as its data, where a press elsewhere
    // and the hot key carry 0.
    EXPECT_EQ(b.target.notes, (std::vector<Target::note>{{ID_UNPOST, 1, false}}));
    // Exactly one command, from the entry under the pointer; "Close" would have come as MSG_ENTRY
    // + 1.
    ASSERT_EQ(entryTarget.notes.size(), 1u);
    EXPECT_EQ(entryTarget.notes[0].id, MSG_ENTRY);

    // A press, a drag off and back, and a release on the button: down.
    b.move_to(button, 10, 10);
    b.press_at(button, 10, 10);
    ASSERT_TRUE(posted(b, button, pane));
    b.move_to(b.shell, 400, 300);
    b.move_to(button, 11, 10);
    // A plain click leaves the menu up; after a trip off the button and back, the release closes
    // it.
    b.release_at(button, 11, 10);
    EXPECT_FALSE(pane->shown());

    b.move_to(button, 10, 10);
    b.press_at(button, 10, 10);
    b.move_to(button, 10, 10);
    // No release comes between the two presses, so it is the press itself that must close the
    // menu.
    b.press_at(button, 10, 10);
    EXPECT_FALSE(pane->shown()) << "a click on the button closes the menu";
    b.release_at(button, 10, 10);
    delete button;
    delete pane;
}

TEST(MenuButtonKeys, PostedButtonTakesEveryKeyReturnAndHotKeyToggle) {
    bench b;
    auto* pane = new SizedPane(b.shell);
    FXMenuButton* button = b.button(pane, FRAME_RAISED);
    FXAccelTable* table = b.shell->getAccelTable();
    ASSERT_TRUE(table->hasAccel(fxparseaccel(u"Alt+F")));

    // Return posts, and Return again, through the keyboard grab, unposts.
    EXPECT_EQ(b.key(button, SEL_KEYPRESS, KEY_Return), 1);
    ASSERT_TRUE(posted(b, button, pane));
    for (FXint code : {FXint('x'), FXint(KEY_Down), FXint(0xFF1B), FXint(KEY_Up)}) {
        // Some keys may close the menu, so each round makes sure it is posted first. Otherwise the
        // next key would be tried on a button that is down, which is not the case under test.
        if (!pane->shown()) button->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_POST), NULL);
        EXPECT_EQ(b.key(button, SEL_KEYPRESS, code), 1) << "a key of the posted menu goes nowhere else";
    }
    if (!pane->shown()) button->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_POST), NULL);
    // Sent through the application, not to the button, so this also shows that the keyboard grab
    // brings the key here.
    b.h.key(true, KEY_Return);
    EXPECT_FALSE(pane->shown());

    // The hot key posts and unposts.
    b.target.notes.clear();
    // The message comes without an event, so the handler must not need one. The same message posts
    // or unposts depending on the state it finds.
    EXPECT_EQ(button->handle(&b.h.app(), FXSEL(SEL_KEYPRESS, ID_HOTKEY), NULL), 1);
    EXPECT_TRUE(posted(b, button, pane));
    EXPECT_EQ(button->handle(&b.h.app(), FXSEL(SEL_KEYPRESS, ID_HOTKEY), NULL), 1);
    EXPECT_FALSE(pane->shown());
    EXPECT_EQ(b.target.notes, (std::vector<Target::note>{{ID_POST, 0, true}, {ID_UNPOST, 0, false}}));

    // Losing the focus unposts.
    button->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_POST), NULL);
    button->killFocus();
    EXPECT_FALSE(pane->shown());
    EXPECT_EQ(button->getState(), 0u);

    // Space and KP_Space releases are taken, others not; a disabled button
    // takes none.
    EXPECT_EQ(b.key(button, SEL_KEYRELEASE, 0x20), 1);
    EXPECT_EQ(b.key(button, SEL_KEYRELEASE, 0xFF80), 1);
    EXPECT_EQ(b.key(button, SEL_KEYRELEASE, 'x'), 0);
    button->disable();
    EXPECT_EQ(b.key(button, SEL_KEYRELEASE, 0x20), 0);
    // The press is still taken, though it does nothing, whereas the release just above is passed
    // on.
    EXPECT_EQ(b.key(button, SEL_KEYPRESS, KEY_Return), 1);
    EXPECT_FALSE(pane->shown()) << "a disabled button does not post";
    delete button;
    delete pane;
}

TEST(MenuButtonPosting, WithoutAPopupTheTargetStillHearsPostAndUnpost) {
    bench b;
    FXMenuButton* button = b.button(NULL, FRAME_RAISED);
    button->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_POST), NULL);
    // With nothing to show, the button neither counts as posted nor grabs the pointer, so no later
    // press is needed to free it.
    EXPECT_EQ(button->getState(), 0u);
    EXPECT_FALSE(button->grabbed());
    button->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_UNPOST), reinterpret_cast<void*>(7));
    EXPECT_EQ(b.target.notes, (std::vector<Target::note>{{ID_POST, 0, false}, {ID_UNPOST, 7, false}}));
    // The point 110,110 lies inside the button, at 100,100 to 180,120, and still does not count.
    EXPECT_FALSE(button->contains(110, 110)) << "the button's own rectangle never counts";
    delete button;
}

// A press on a disabled auto-gray button used to clear FLAG_UPDATE for
// good: no grab, so nothing set it again, and the update walk never asked
// the target whether the button may come back.
TEST(MenuButtonDisabled, APressLeavesTheButtonInTheUpdateWalk) {
    bench b;
    auto* pane = new SizedPane(b.shell);
    FXMenuButton* button = b.button(pane, FRAME_RAISED | MENUBUTTON_AUTOGRAY);
    // The update walk does the disabling here, not a call to `disable()`: the button asks, gets no
    // answer and grays itself.
    b.target.answers = false;
    b.h.app().refresh();
    b.h.finish_walk();
    ASSERT_FALSE(button->isEnabled());

    // Presses inside and outside (as through a grab), each with its
    // release.
    for (FXint x : {10, -5}) {
        FXEvent ev;
        // 10 is inside the button and -5 is left of it. The events go directly to the handler,
        // because without a grab an outside press would not arrive.
        ev.win_x = x;
        ev.win_y = 3;
        EXPECT_EQ(button->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev), 1);
        EXPECT_FALSE(pane->shown());
        // The update walk passes over windows without this flag, so losing it here would leave the
        // button gray for good.
        EXPECT_TRUE(button->getFlags() & FLAG_UPDATE) << x;
        EXPECT_EQ(button->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONRELEASE, 0), &ev), 0);
        EXPECT_TRUE(button->getFlags() & FLAG_UPDATE) << x;
    }

    b.target.answers = true;
    b.h.app().refresh();
    b.h.finish_walk();
    EXPECT_TRUE(button->isEnabled()) << "the target answers again: the button comes back";

    // An enabled button still leaves the walk while pressed.
    b.press_at(button, 10, 10);
    EXPECT_FALSE(button->getFlags() & FLAG_UPDATE);
    EXPECT_TRUE(button->getFlags() & FLAG_PRESSED);
    b.release_at(button, 10, 10);
    EXPECT_TRUE(button->getFlags() & FLAG_UPDATE);
    // The click left the menu up, so it is taken down before the button and the popup are deleted.
    button->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_UNPOST), NULL);
    delete button;
    delete pane;
}

TEST(MenuButtonStyle, EachSetterReplacesOnlyItsOwnBits) {
    struct row {
        const char* what;
        // Pointers to members let one loop test three setter and getter pairs. `mask` holds the
        // bits that the pair owns.
        void (FXMenuButton::*set)(FXuint);
        FXuint (FXMenuButton::*get)() const;
        FXuint mask;
    };
    // The three masks share no bit, so one setter can never disturb what another has set.
    const row rows[] = {
        {"button style", &FXMenuButton::setButtonStyle, &FXMenuButton::getButtonStyle, 0x13800000},
        {"popup style", &FXMenuButton::setPopupStyle, &FXMenuButton::getPopupStyle, 0x0C000000},
        {"attachment", &FXMenuButton::setAttachment, &FXMenuButton::getAttachment, 0x60000000},
    };
    bench b;
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        FXMenuButton* button = b.button(NULL, FRAME_RAISED | JUSTIFY_LEFT);
        const FXuint before = button->getOptions();
        (button->*r.set)(0xFFFFFFFF);
        EXPECT_EQ((button->*r.get)(), r.mask);
        EXPECT_EQ(button->getOptions() & ~r.mask, before & ~r.mask);
        (button->*r.set)(0);
        // This holds only because the starting options have none of the bits in the mask; a style
        // added to the button above could break it.
        EXPECT_EQ(button->getOptions(), before);
        delete button;
    }
}

TEST(MenuButtonStream, SaveAndLoadKeepStylesAndOffsetsButNotThePostedState) {
    headless_app h;
    auto* shell = new FXShell(&h.app(), 0, 0, 0, 100, 100);
    const FXuint opts = FRAME_RAISED | MENUBUTTON_UP | MENUBUTTON_ATTACH_CENTER | MENUBUTTON_TOOLBAR;
    auto* button = new FXMenuButton(shell, u"&Tools", NULL, NULL, opts);
    button->setXOffset(-3);
    button->setYOffset(9);
    // Marks the button as posted without any popup, so the loaded copy has something to get wrong.
    button->setState(1);
    auto* loaded = dynamic_cast<FXMenuButton*>(tktest::stream_round_trip(h.app(), button));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getText(), FXWString(u"Tools"));
    EXPECT_EQ(loaded->getMenu(), nullptr);
    EXPECT_EQ(loaded->getXOffset(), -3);
    EXPECT_EQ(loaded->getYOffset(), 9);
    EXPECT_EQ(loaded->getPopupStyle(), MENUBUTTON_UP);
    EXPECT_EQ(loaded->getAttachment(), MENUBUTTON_ATTACH_CENTER);
    EXPECT_EQ(loaded->getButtonStyle(), MENUBUTTON_TOOLBAR);
    EXPECT_EQ(loaded->getState(), 0u);
    // Fetched while the button still exists. The loaded button comes with a font object of its
    // own, which the test deletes separately.
    FXFont* font = loaded->getFont();
    tktest::delete_loaded(loaded);
    delete font;
    delete shell;
}

TEST(MenuButtonSize, ArrowIconLabelAndComboSizes) {
    bench b;
    // The expected sizes are built from the font's real measures, so the table holds with any
    // font.
    FXFont* font = b.h.app().getNormalFont();
    const FXint tw = font->getTextWidth(FXWString(u"File"));
    const FXint fh = font->getFontHeight();
    // No frame: only the pads of 2 on each side.
    struct row {
        const char* what;
        FXuint opts;
        FXint w, h;
    };
    // The down arrow is 11 x 5 and the right arrow 5 x 11, and 4 separates arrow and text side by
    // side. If the text were 30 x 13, the first row would be 11 + 4 + 30 + 4 = 49 wide and max(5,
    // 13) + 4 = 17 high. Without arrows the gap of 4 is still counted; stacked, there is no gap.
    const row rows[] = {
        {"down arrow before the text", MENUBUTTON_DOWN, 11 + 4 + tw + 4, std::max(5, fh) + 4},
        {"right arrow before the text", MENUBUTTON_RIGHT, 5 + 4 + tw + 4, std::max(11, fh) + 4},
        {"no arrows", MENUBUTTON_NOARROWS, 0 + 4 + tw + 4, fh + 4},
        {"arrow above the text", MENUBUTTON_DOWN | ICON_ABOVE_TEXT, std::max(11, tw) + 4, 5 + fh + 4},
        {"combo, whatever the text", MENUBUTTON_COMBO | FRAME_RAISED | FRAME_THICK, 15, 15},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        FXuint opts = r.opts;
        if (!(opts & (ICON_ABOVE_TEXT | MENUBUTTON_COMBO))) opts |= ICON_BEFORE_TEXT;
        auto* button = new FXMenuButton(b.shell, u"File", NULL, NULL, opts);
        EXPECT_EQ(button->getDefaultWidth(), r.w);
        EXPECT_EQ(button->getDefaultHeight(), r.h);
        delete button;
    }
}

TEST(MenuButtonPaint, ToolbarFrameOnlyUnderThePointerOrPosted) {
    bench b;
    auto* pane = new SizedPane(b.shell);
    // A second button gives the pointer a place to rest away from the one under test.
    FXMenuButton* away = b.button(NULL, FRAME_RAISED, 300, 300);
    FXMenuButton* button = b.button(pane, FRAME_RAISED | MENUBUTTON_TOOLBAR);
    const FXColor back = button->getBackColor(), hilite = button->getHiliteColor(), shadow = button->getShadowColor();
    b.move_to(away, 10, 10);
    EXPECT_TRUE(near(b.pixel(button, 0, 0), back)) << "flat at rest";
    b.move_to(button, 10, 10);
    EXPECT_TRUE(near(b.pixel(button, 0, 0), hilite)) << "raised under the pointer";
    button->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_POST), NULL);
    b.h.run_until_idle();
    EXPECT_TRUE(near(b.pixel(button, 0, 0), shadow)) << "sunk while posted";
    // The corner at 0,0 belongs to the frame; 40,1 is one pixel below the top edge, halfway along.
    EXPECT_TRUE(near(b.pixel(button, 40, 1), hilite)) << "the posted inside";
    button->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_UNPOST), NULL);
    b.target.answers = false;  // else the update walk enables it again
    button->disable();
    b.move_to(away, 10, 10);
    b.move_to(button, 10, 10);
    EXPECT_TRUE(near(b.pixel(button, 0, 0), back)) << "a disabled button stays flat under the pointer";
    delete button;
    delete away;
    delete pane;
}

TEST(MenuButtonPaint, ComboAsksTheThemeAndOtherwisePaintsLikeAFramedButton) {
    bench b;
    RecordingTheme* theme = RecordingTheme::last;
    ASSERT_NE(theme, nullptr);
    const FXuint framed = FRAME_RAISED | FRAME_THICK | MENUBUTTON_NOARROWS;
    FXMenuButton* combo = b.button(NULL, framed | MENUBUTTON_COMBO, 100, 100, 15, 15, u"");
    FXMenuButton* plain = b.button(NULL, framed, 200, 100, 15, 15, u"");
    EXPECT_GT(theme->menuButtonCalls, 0) << "the combo button asks the theme";
    // The count so far, to show that repainting the plain button adds nothing to it.
    const FXint asked = theme->menuButtonCalls;
    plain->update();
    b.h.run_until_idle();
    EXPECT_EQ(theme->menuButtonCalls, asked) << "an ordinary menu button never asks";
    for (FXint y = 0; y < 15; ++y)
        for (FXint x = 0; x < 15; ++x)
            ASSERT_EQ(b.pixel(combo, x, y), b.pixel(plain, x, y)) << x << "," << y;

    // A theme that paints the combo button leaves it all to the theme.
    theme->answer = TRUE;
    // Red would show at once if the button painted even its background. The recording theme draws
    // nothing, so the old pixels must remain.
    combo->setBackColor(FXRGB(255, 0, 0));
    combo->update();
    b.h.run_until_idle();
    EXPECT_EQ(b.pixel(combo, 7, 7), b.pixel(plain, 7, 7));
    delete combo;
    delete plain;
}

TEST(MenuButtonPaint, XPComboFollowsTheButtonState) {
    bench b(true);
    ASSERT_NE(dynamic_cast<FXThemeXP*>(b.h.app().getTheme()), nullptr);
    auto* pane = new SizedPane(b.shell);
    FXMenuButton* away = b.button(NULL, FRAME_RAISED, 300, 300);
    FXMenuButton* combo = b.button(pane, MENUBUTTON_COMBO | FRAME_RAISED, 100, 100, 15, 15, u"Long text");
    // Settles the repaint, then copies all 225 pixels of the button, so two looks differ if any
    // single pixel does.
    auto look = [&] {
        b.h.run_until_idle();
        std::vector<uint32_t> px;
        for (FXint y = 0; y < 15; ++y)
            for (FXint x = 0; x < 15; ++x) px.push_back(b.pixel(combo, x, y));
        return px;
    };
    b.move_to(away, 10, 10);
    const auto normal = look();
    b.move_to(combo, 7, 7);
    const auto hot = look();
    combo->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_POST), NULL);
    const auto pressed = look();
    combo->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_UNPOST), NULL);
    combo->disable();
    const auto disabled = look();
    EXPECT_NE(normal, hot);
    EXPECT_NE(normal, pressed);
    EXPECT_NE(hot, pressed);
    EXPECT_NE(normal, disabled);
    delete combo;
    delete away;
    delete pane;
}

// For people: menu buttons in the programs' own font, classic and XP: a
// posted one with its menu below, arrows in four directions, a toolbar
// button under the pointer, a disabled one, and the XP combo button.
TEST(MenuButtonPaint, MenuButtonsAsPeopleSeeThem) {
    // Comes before the bench, since the application is made there and the font has to be chosen by
    // then.
    tktest::use_shipped_font();
    bench b(true, 400, 240);
    Target entries;
    auto* pane = new FXMenuPane(b.shell);
    new FXMenuCommand(pane, u"&New\tCtrl+N", NULL, &entries, 1);
    new FXMenuCommand(pane, u"&Open...\tCtrl+O", NULL, &entries, 2);
    new FXMenuCommand(pane, u"&Quit", NULL, &entries, 3);
    const FXuint framed = FRAME_RAISED | FRAME_THICK | ICON_AFTER_TEXT;
    FXMenuButton* file = b.button(pane, framed, 10, 10, 70, 24, u"&File");
    b.button(NULL, framed | MENUBUTTON_UP, 150, 10, 70, 24, u"Up");
    b.button(NULL, framed | MENUBUTTON_RIGHT, 230, 10, 70, 24, u"Right");
    b.button(NULL, framed | MENUBUTTON_LEFT | ICON_BEFORE_TEXT, 310, 10, 70, 24, u"Left");
    FXMenuButton* tool = b.button(NULL, FRAME_RAISED | MENUBUTTON_TOOLBAR | ICON_AFTER_TEXT, 180, 50, 70, 24, u"Tools");
    FXMenuButton* off = b.button(NULL, framed, 260, 50, 70, 24, u"Off");
    b.target.answers = false;
    off->disable();
    b.button(NULL, MENUBUTTON_COMBO | FRAME_RAISED, 340, 54, 15, 15, u"");
    // The pointer stays on this button while the other menu is posted by message, so one picture
    // shows both the raised and the posted look.
    b.move_to(tool, 10, 10);
    file->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_POST), NULL);
    b.h.run_until_idle();
    // Nothing is compared here; the test only saves the picture.
    grtest::save_screenshot(b.h.screen(), "menubuttons");
    file->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_UNPOST), NULL);
    // The popup's entries point at `entries`, which is destroyed before the bench and its shell,
    // so the popup is deleted while that target still exists.
    delete pane;
}

}  // namespace

}  // namespace menu_button_test
