// Push buttons: clicks, keys and hot keys, the engaged state, what repaints
// under each theme, the skin frame chosen for each state and the shared
// strips' life, the default button, auto-gray and auto-hide, and both looks
// on screen.
#include "graphics/windows/gr_window.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXTheme.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"
#include "toolkit/tests/test_font.h"

#include "skin_manifest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace button_test {

using tktest::headless_app;

namespace {

constexpr FXuint KEY_space = 0x20;
constexpr FXuint KEY_KP_Space = 0xFF80;

// Records the commands and the offered presses a button sends.
struct Target : FXObject {
    // The void pointer handed over with a command is kept as an integer, because a button passes
    // its state in it rather than an address. A click leaves data equal to 1.
    struct note {
        FXuint type, id;
        std::intptr_t data;
    };
    std::vector<note> notes;
    // When TRUE, the target answers 1 to a left press, which tells the button that the press is
    // already dealt with, so it should not go down.
    FXbool takePress = FALSE;
    // The answer given to SEL_UPDATE. FALSE stands for a target that does not handle the query,
    // which is what the auto-gray and auto-hide styles react to.
    FXbool answerUpdate = TRUE;
    // Update queries are answered first and not recorded, so queries sent while the application
    // idles cannot disturb the command counts. Commands are stored and answered 1. Of the other
    // messages, a left press is taken when takePress is set, and the rest get 0.
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        const FXuint type = FXSELTYPE(sel);
        if (type == SEL_UPDATE) return answerUpdate;
        if (type == SEL_COMMAND) {
            notes.push_back({type, FXSELID(sel), reinterpret_cast<std::intptr_t>(ptr)});
            return 1;
        }
        return takePress && type == SEL_LEFTBUTTONPRESS;
    }
    // Commands are the sole messages put into notes, so its size is the command count.
    size_t commands() const { return notes.size(); }
};

// Chooses the plain theme while the application is made; the test face
// for the texts.
struct theme_choice {
    // Has to run before the application is constructed, since the maker is what the application
    // uses to get its theme. With xp true the maker is left as it stands.
    explicit theme_choice(bool xp) {
        tktest::use_test_font();
        if (!xp) fxThemeXPMaker = [](FXApp*) -> FXTheme* { return new FXTheme; };
    }
    // The plain theme paints through the plain entry.
    static void paint_entry(bool xp) {
        // Called after the application exists, both in bench and in the screenshot test. With xp
        // true the current paint entry stays in place.
        if (!xp) fxPaintMethod = &FXWindow::paint;
    }
    // The maker is a global, so it is cleared here to keep one test's plain theme from reaching
    // the next application.
    ~theme_choice() { fxThemeXPMaker = nullptr; }
};

// An application on a 32-bit stand-in screen with one shell filling it.
struct bench {
    // Members are constructed in the order of declaration, so theme must stay ahead of h: the
    // maker and the font have to be chosen before the application is made. On the way out theme
    // goes last.
    theme_choice theme;
    headless_app h;
    FXShell* shell;
    Target target;
    // The paint entry is set between making the application and making the shell, so that the
    // first paint already goes through it. The final idle run gets the shell's own painting out of
    // the way.
    explicit bench(bool xp) : theme(xp), h({"32", 320, 240}) {
        theme_choice::paint_entry(xp);
        shell = new FXShell(&h.app(), 0, 0, 0, 320, 240);
        tktest::bring_up(*shell);
        h.run_until_idle();
    }
    // The shell is deleted in the destructor body, before the members go, so its child buttons
    // disappear while target and the application still exist.
    ~bench() { delete shell; }
    // Makes a button at a fixed place and returns it laid out and painted. LAYOUT_EXPLICIT keeps
    // the given rectangle through recalc, so tests can count on pixel positions inside it. The
    // shell owns the button, and a test may delete it earlier. Commands go to target with the
    // identifier 7.
    FXButton* button(FXuint opts = BUTTON_NORMAL, FXint x = 20, FXint y = 20, FXint w = 80, FXint height = 30,
                     const char16_t* text = u"Go") {
        auto* b = new FXButton(shell, text, NULL, &target, 7, opts | LAYOUT_EXPLICIT, x, y, w, height);
        tktest::bring_up(*b);
        shell->recalc();
        h.run_until_idle();
        return b;
    }
    // The root position of a point of a window.
    void at(FXWindow* w, FXint x, FXint y, FXint& rx, FXint& ry) {
        w->translateCoordinatesTo(rx, ry, h.root(), x, y);
    }
    // Takes window coordinates and goes through the screen's input path. The pointer is moved
    // first, so that it is over the window when mouse button 1 goes down there. Tests that call
    // handle directly skip this routing.
    void press(FXWindow* w, FXint x = 5, FXint y = 5) {
        FXint rx, ry;
        at(w, x, y, rx, ry);
        h.motion(rx, ry);
        h.press(1, rx, ry);
    }
    // The shell as the application's focus shell, holding the focus.
    void focus_shell() {
        // Setting the focus alone is followed by a hand-sent SEL_FOCUSIN, so the shell reacts as
        // if the screen had given it the focus. Key events and the default button's look depend on
        // this.
        shell->setFocus();
        shell->handle(&h.app(), FXSEL(SEL_FOCUSIN, 0), NULL);
    }
    void release_at(FXint rx, FXint ry) { h.release(1, rx, ry); }
    // Reads the expose queue to its end instead of stopping at the first hit, so the next call
    // sees new damage alone. Exposes of other windows are thrown away too: asking about one window
    // loses what was queued for the rest.
    bool damaged(FXWindow* w) {
        bool any = false;
        GrEvent ev;
        while (gr_next_expose(&ev)) any |= ev.window == w->grWindow();
        return any;
    }
    // Reads the composed screen and not the window's own drawing, so pending repaints must be run
    // first and whatever lies over the point is what gets read.
    uint32_t pixel(FXWindow* w, FXint x, FXint y) {
        FXint rx, ry;
        at(w, x, y, rx, ry);
        return grtest::screen_pixel(h.screen(), uint32_t(rx), uint32_t(ry));
    }
};

// Compares the three low bytes one by one and ignores the top byte. A channel may be off by up to
// 8: 0xF8 against 0xFF differs by 7 and passes, 0xF0 differs by 15 and fails.
bool near(uint32_t got, FXColor want) {
    for (int shift : {0, 8, 16}) {
        int a = int((got >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
        if (std::abs(a - b) > 8) return false;
    }
    return true;
}

TEST(ButtonClicks, OneCommandAfterTheReleaseOnlyWhenTheButtonWasDown) {
    bench b(false);
    FXButton* button = b.button();
    FXint inX, inY, outX, outY;
    b.at(button, 10, 10, inX, inY);
    // The button is 80 wide, so x = 150 lies outside it. In shell coordinates that is 170, over
    // the bare shell.
    b.at(button, 150, 10, outX, outY);

    b.press(button, 10, 10);
    EXPECT_EQ(button->getState(), FXButton::STATE_DOWN);
    EXPECT_FALSE(button->getFlags() & FLAG_UPDATE) << "no update under the user's hand";
    EXPECT_TRUE(b.target.notes.empty()) << "nothing on the press";
    b.release_at(inX, inY);
    ASSERT_EQ(b.target.commands(), 1u);
    EXPECT_EQ(b.target.notes[0].id, 7u);
    // The command carries 1 as its data, the value of the pointer argument itself.
    EXPECT_EQ(b.target.notes[0].data, 1);
    EXPECT_TRUE(button->getFlags() & FLAG_UPDATE);
    EXPECT_EQ(button->getState(), FXButton::STATE_UP);

    // Press, leave, release outside: nothing.
    b.target.notes.clear();
    b.press(button, 10, 10);
    b.h.motion(outX, outY);
    EXPECT_EQ(button->getState(), FXButton::STATE_UP);
    b.release_at(outX, outY);
    EXPECT_TRUE(b.target.notes.empty());

    // Press, leave, come back, release: sent.
    b.press(button, 10, 10);
    b.h.motion(outX, outY);
    b.h.motion(inX, inY);
    EXPECT_EQ(button->getState(), FXButton::STATE_DOWN);
    b.release_at(inX, inY);
    EXPECT_EQ(b.target.commands(), 1u);
}

TEST(ButtonClicks, ATargetTakingThePressOrADisabledButtonSendsNothing) {
    bench b(false);
    FXButton* button = b.button();
    FXint rx, ry;
    b.at(button, 10, 10, rx, ry);
    // With the press taken by the target the button stays up, and the release that follows then
    // has no press to complete.
    b.target.takePress = TRUE;
    b.press(button, 10, 10);
    EXPECT_EQ(button->getState(), FXButton::STATE_UP);
    b.release_at(rx, ry);
    EXPECT_TRUE(b.target.notes.empty());

    b.target.takePress = FALSE;
    button->disable();
    // The messages are handed straight to the button, so the 0 answers come from the disabled
    // button itself and not from pointer routing.
    FXEvent ev;
    EXPECT_EQ(button->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev), 0);
    EXPECT_EQ(button->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONRELEASE, 0), &ev), 0);
    EXPECT_EQ(button->getState(), FXButton::STATE_UP);
    EXPECT_TRUE(b.target.notes.empty());
}

TEST(ButtonKeys, SpaceAndReturnSendOnReleaseWithoutControlOrAlt) {
    // One key with its modifier state; taken says whether the button should act on it, and sets
    // the expected answers, state and command count together.
    struct row {
        FXuint keysym, state;
        bool taken;
    };
    const row rows[] = {
        {KEY_space, 0, true},           {KEY_KP_Space, 0, true},  {FXuint(KEY_Return), 0, true},
        {FXuint(KEY_KP_Enter), 0, true}, {KEY_space, CONTROLMASK, false}, {FXuint(KEY_Return), ALTMASK, false},
        {'a', 0, false},
    };
    bench b(false);
    FXButton* button = b.button();
    button->setFocus();
    for (const row& r : rows) {
        // Packs both values into one number for the failure text: the keysym in the low 16 bits
        // and the modifier state above them.
        SCOPED_TRACE(r.keysym + r.state * 0x10000);
        b.target.notes.clear();
        // The same event serves for press and release, so the key and its modifiers match in both
        // halves.
        FXEvent ev;
        ev.code = FXint(r.keysym);
        ev.state = r.state;
        EXPECT_EQ(button->handle(&b.h.app(), FXSEL(SEL_KEYPRESS, 0), &ev), r.taken ? 1 : 0);
        EXPECT_EQ(button->getState(), r.taken ? FXButton::STATE_DOWN : FXButton::STATE_UP);
        EXPECT_TRUE(b.target.notes.empty()) << "nothing on the press";
        EXPECT_EQ(button->handle(&b.h.app(), FXSEL(SEL_KEYRELEASE, 0), &ev), r.taken ? 1 : 0);
        EXPECT_EQ(b.target.commands(), r.taken ? 1u : 0u);
        EXPECT_EQ(button->getState(), FXButton::STATE_UP);
    }
}

TEST(ButtonKeys, ReturnOnAFocusedButtonIsItsOwnNotTheDefaultButtons) {
    bench b(false);
    Target other;
    FXButton* def = b.button(BUTTON_NORMAL | BUTTON_DEFAULT, 20, 20);
    // Gives the default button a target of its own, so that a command shows by its log which of
    // the two buttons answered Return.
    def->setTarget(&other);
    FXButton* focused = b.button(BUTTON_NORMAL, 120, 20);
    b.focus_shell();
    focused->setFocus();
    EXPECT_TRUE(other.notes.empty()) << "before";
    // The key goes through the application and not straight to a button, because the choice
    // between focused and default button is what is being tested. That needs the focus shell set
    // up above.
    b.h.key(true, KEY_Return);
    EXPECT_TRUE(other.notes.empty()) << "press";
    b.h.key(false, KEY_Return);
    EXPECT_EQ(b.target.commands(), 1u);
    EXPECT_TRUE(other.notes.empty());
}

TEST(ButtonKeys, TheHotKeySendsAtOnceWithoutPressingOrFocusing) {
    bench b(false);
    FXButton* button = b.button();
    FXEvent ev;
    EXPECT_EQ(button->handle(&b.h.app(), FXSEL(SEL_KEYPRESS, ID_HOTKEY), &ev), 1);
    EXPECT_EQ(b.target.commands(), 1u);
    EXPECT_EQ(button->getState(), FXButton::STATE_UP);
    EXPECT_FALSE(button->hasFocus());
    // The release of a hot key is answered too, but the count stays at 1 because the command
    // already went out with the press.
    EXPECT_EQ(button->handle(&b.h.app(), FXSEL(SEL_KEYRELEASE, ID_HOTKEY), &ev), 1);
    EXPECT_EQ(b.target.commands(), 1u);
}

TEST(ButtonState, EngagedStaysThroughClicksAndFillsWithTheHiliteColour) {
    bench b(false);
    // The text is empty so that the sampled point (40, 15), the middle of the 80 by 30 button,
    // shows the fill and no letter.
    FXButton* button = b.button(BUTTON_NORMAL, 20, 20, 80, 30, u"");
    button->handle(&b.h.app(), FXSEL(SEL_COMMAND, FXButton::ID_CHECK), NULL);
    EXPECT_EQ(button->getState(), FXButton::STATE_ENGAGED);
    FXint rx, ry;
    b.at(button, 10, 10, rx, ry);
    b.press(button, 10, 10);
    b.release_at(rx, ry);
    EXPECT_EQ(button->getState(), FXButton::STATE_ENGAGED);
    b.h.run_until_idle();
    EXPECT_TRUE(near(b.pixel(button, 40, 15), b.h.app().getHiliteColor()));
    // Starts at -1, which is no value the test expects, so an unanswered query cannot pass for the
    // engaged state.
    FXint value = -1;
    button->handle(&b.h.app(), FXSEL(SEL_COMMAND, FXButton::ID_GETINTVALUE), &value);
    EXPECT_EQ(value, FXButton::STATE_ENGAGED);
    button->handle(&b.h.app(), FXSEL(SEL_COMMAND, FXButton::ID_UNCHECK), NULL);
    EXPECT_EQ(button->getState(), FXButton::STATE_UP);
    b.h.run_until_idle();
    EXPECT_TRUE(near(b.pixel(button, 40, 15), button->getBackColor()));
}

TEST(ButtonRepaints, CrossingAndFocusMessagesRepaintAsTheThemeAsks) {
    for (const bool xp : {false, true}) {
        SCOPED_TRACE(xp ? "XP" : "plain");
        // Each look gets its own bench inside the loop, so the first application and its theme
        // choice are gone before the next is made.
        bench b(xp);
        FXButton* plain = b.button(BUTTON_NORMAL, 20, 20);
        FXButton* toolbar = b.button(BUTTON_TOOLBAR | FRAME_RAISED, 120, 20);
        // The result is dropped on purpose: the call empties the expose queue, so that the first
        // check below sees no damage left from setting up.
        b.damaged(plain);
        for (const FXuint type : {SEL_ENTER, SEL_LEAVE, SEL_FOCUSIN, SEL_FOCUSOUT}) {
            SCOPED_TRACE(type);
            FXEvent ev;
            plain->handle(&b.h.app(), FXSEL(type, 0), &ev);
            // Under XP the repaint is expected for all four messages, under the plain theme for
            // none of them, so the expected value is xp itself.
            EXPECT_EQ(b.damaged(plain), xp);
        }
        for (const FXuint type : {SEL_ENTER, SEL_LEAVE}) {
            FXEvent ev;
            toolbar->handle(&b.h.app(), FXSEL(type, 0), &ev);
            // A toolbar button changes its look with the pointer under both themes, unlike the
            // normal button above.
            EXPECT_TRUE(b.damaged(toolbar));
        }
        EXPECT_FALSE(toolbar->canFocus());
        plain->setFocus();
        EXPECT_TRUE(b.damaged(plain)) << "setFocus always repaints";
        plain->killFocus();
        EXPECT_TRUE(b.damaged(plain)) << "killFocus always repaints";
    }
}

TEST(ButtonIcon, PlainSunkenWhenDisabledShadedUnderThePointerAndItsOptionsKept) {
    bench b(false);
    FXIcon icon(&b.h.app(), nullptr, FXRGB(255, 255, 255), IMAGE_OWNED, 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) icon.setPixel(x, y, FXRGB(255, 0, 0));
    icon.create();
    // Made with its shape; marked opaque afterwards, which the button lifts
    // only while it draws.
    icon.setOptions(icon.getOptions() | IMAGE_OPAQUE);
    auto* button = new FXButton(b.shell, u"", &icon, &b.target, 1, BUTTON_NORMAL | LAYOUT_EXPLICIT, 20, 20, 40, 30);
    tktest::bring_up(*button);
    b.shell->recalc();
    b.h.run_until_idle();
    // Taken once and used for every later count, so the icon is looked for in the same 8 by 8
    // place in each state.
    const FXRectangle r = button->getIconRectangle();
    // Counts the pixels that are exactly red, which sits in the lowest byte of a screen pixel. A
    // slack would blur the difference between untouched and stippled pixels; 64 means the whole
    // icon is plain.
    auto reds = [&] {
        int n = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) n += b.pixel(button, r.x + x, r.y + y) == 0x0000FFu;
        return n;
    };
    EXPECT_EQ(reds(), 64) << "plain";
    EXPECT_EQ(icon.getOptions() & IMAGE_OPAQUE, FXuint(IMAGE_OPAQUE)) << "options put back";
    FXEvent enter;
    button->handle(&b.h.app(), FXSEL(SEL_ENTER, 0), &enter);
    // Under the plain theme entering does not repaint a normal button by itself, so the repaint
    // has to be asked for before the shading can be seen.
    button->update();
    b.h.run_until_idle();
    const int shaded = reds();
    EXPECT_GT(shaded, 0);
    EXPECT_LT(shaded, 64) << "stippled over";
    FXEvent leave;
    button->handle(&b.h.app(), FXSEL(SEL_LEAVE, 0), &leave);
    button->disable();
    b.h.run_until_idle();
    EXPECT_EQ(reds(), 0) << "etched in the shadow and hilite colours";
}

// The probe colour of a strip's frame.
FXColor probe_colour(int strip, int frame, int& x, int& y) {
    // Returns the first probe that matches strip and frame, and writes its position to x and y.
    // With no match the test is marked failed, 0 comes back and x and y keep the caller's values.
    for (const skin_frame_probe& p : button_probes)
        if (p.skin == strip && p.frame == frame) {
            x = p.x;
            y = p.y;
            return p.colour;
        }
    ADD_FAILURE() << "no probe for strip " << strip << " frame " << frame;
    return 0;
}

TEST(ButtonSkin, EachStateShowsItsFrameOfTheStrip) {
    bench b(true);
    FXButton* button = b.button(BUTTON_NORMAL, 20, 20, 60, 30);
    FXButton* other = b.button(BUTTON_NORMAL | BUTTON_DEFAULT, 120, 20, 60, 30);
    FXButton* toolbar = b.button(BUTTON_TOOLBAR | FRAME_RAISED, 200, 20, 60, 30);
    b.focus_shell();
    // Runs pending repaints first, then compares the window's pixel at the probe's position with
    // the probe's colour. Probe coordinates are used directly as window coordinates, so they must
    // fall inside the button. Strip 0 holds the push button frames and strip 1 the toolbar frames.
    auto expect_frame = [&](FXButton* w, int strip, int frame, const char* what) {
        SCOPED_TRACE(what);
        b.h.run_until_idle();
        int x = 0, y = 0;
        const FXColor want = probe_colour(strip, frame, x, y);
        EXPECT_TRUE(near(b.pixel(w, x, y), want)) << std::hex << b.pixel(w, x, y) << " want " << want;
    };
    expect_frame(button, 0, 0, "up");
    expect_frame(other, 0, 4, "the default button of the focus shell");
    button->setState(FXButton::STATE_DOWN);
    expect_frame(button, 0, 2, "down");
    // Each state is undone before the next is set, here and at enable and leave below, so that one
    // condition at a time decides the frame.
    button->setState(FXButton::STATE_UP);
    button->disable();
    expect_frame(button, 0, 3, "disabled");
    button->enable();
    FXEvent enter;
    button->handle(&b.h.app(), FXSEL(SEL_ENTER, 0), &enter);
    expect_frame(button, 0, 1, "under the pointer");
    FXEvent leave;
    button->handle(&b.h.app(), FXSEL(SEL_LEAVE, 0), &leave);
    // A focus window that takes Return itself keeps the default look off.
    button->setFocus();
    expect_frame(button, 0, 4, "focused");
    // The default button showed frame 4 earlier and must now drop to 0, although its
    // BUTTON_DEFAULT option has not changed.
    expect_frame(other, 0, 0, "default while another button that takes Return has the focus");

    b.h.run_until_idle();
    EXPECT_TRUE(near(b.pixel(toolbar, 30, 15), toolbar->getBackColor())) << "a flat toolbar button";
    toolbar->handle(&b.h.app(), FXSEL(SEL_ENTER, 0), &enter);
    expect_frame(toolbar, 1, 1, "toolbar hot");
    toolbar->setState(FXButton::STATE_DOWN);
    expect_frame(toolbar, 1, 2, "toolbar down");
}

TEST(ButtonSkin, TheStripsLiveFromTheFirstThemedPaintToTheLastCreatedButton) {
    bench b(true);
    EXPECT_EQ(FXButton::buttonSkin(), nullptr);
    // Constructed only: counts for nothing.
    auto* idle = new FXButton(b.shell, u"idle");
    // The helper creates and paints the button, and this first paint under XP is what makes both
    // strips.
    FXButton* one = b.button(BUTTON_NORMAL, 20, 20);
    FXButton* two = b.button(BUTTON_NORMAL, 120, 20);
    ASSERT_NE(FXButton::buttonSkin(), nullptr);
    ASSERT_NE(FXButton::toolbarSkin(), nullptr);
    EXPECT_EQ(FXButton::buttonSkin()->getWidth(), 20);
    EXPECT_EQ(FXButton::buttonSkin()->getHeight(), 115);
    EXPECT_EQ(FXButton::toolbarSkin()->getHeight(), 138);
    // Counts one and two; idle was constructed but not created.
    EXPECT_EQ(FXButton::createdCount(), 2);
    delete idle;
    EXPECT_NE(FXButton::buttonSkin(), nullptr) << "an uncreated button frees nothing";
    delete one;
    EXPECT_NE(FXButton::buttonSkin(), nullptr);
    // This is the last created button, so both strips go with it, including the toolbar strip that
    // no toolbar button here had used.
    delete two;
    EXPECT_EQ(FXButton::buttonSkin(), nullptr);
    EXPECT_EQ(FXButton::toolbarSkin(), nullptr);
    FXButton* three = b.button(BUTTON_NORMAL, 20, 20);
    EXPECT_NE(FXButton::buttonSkin(), nullptr) << "made again by a later themed paint";
    delete three;
}

TEST(ButtonDefault, TheLastCreatedHoldsTheRoleAndFocusMovesIt) {
    bench b(false);
    FXButton* first = b.button(BUTTON_NORMAL | BUTTON_DEFAULT, 20, 20);
    FXButton* last = b.button(BUTTON_NORMAL | BUTTON_DEFAULT, 120, 20);
    EXPECT_EQ(b.shell->getDefaultButton(), last);
    // Focus is given to the present holder first, so the next call really moves both focus and
    // role from one default button to the other.
    last->setFocus();
    first->setFocus();
    EXPECT_TRUE(first->isDefault());
    EXPECT_FALSE(last->isDefault());
    b.h.run_until_idle();
    // The classic default look: an outline in the border colour round the bevel.
    EXPECT_TRUE(near(b.pixel(first, 0, 0), first->getBorderColor()));
    // The button is 80 by 30, so (79, 29) is its last pixel; with (0, 0) this checks the outline
    // at two opposite corners.
    EXPECT_TRUE(near(b.pixel(first, 79, 29), first->getBorderColor()));
    EXPECT_TRUE(near(b.pixel(first, 1, 1), first->getHiliteColor())) << "raised bevel inside the outline";

    // Not created on purpose: the checks that follow read options and flags and need no window.
    auto* initial = new FXButton(b.shell, u"initial", NULL, NULL, 0, BUTTON_NORMAL | BUTTON_INITIAL);
    EXPECT_TRUE(initial->isInitial());
    EXPECT_TRUE(initial->isDefault());
    initial->setButtonStyle(BUTTON_TOOLBAR);
    EXPECT_EQ(initial->getButtonStyle(), BUTTON_TOOLBAR) << "the old button bits replaced";
    EXPECT_FALSE(initial->canFocus());
    EXPECT_EQ(initial->getFrameStyle(), FXuint(FRAME_RAISED | FRAME_THICK)) << "other bits kept";
}

TEST(ButtonUpdate, AutoGrayAndAutoHideWhenTheTargetDoesNotAnswer) {
    bench b(false);
    FXButton* gray = b.button(BUTTON_NORMAL | BUTTON_AUTOGRAY, 20, 20);
    FXButton* hide = b.button(BUTTON_NORMAL | BUTTON_AUTOHIDE, 120, 20);
    b.h.run_until_idle();
    EXPECT_TRUE(gray->isEnabled()) << "an answering target keeps it";
    EXPECT_TRUE(hide->shown());
    b.target.answerUpdate = FALSE;
    // The button answers 1 although its target gave 0, because the auto-gray style acted on the
    // query.
    EXPECT_EQ(gray->handle(&b.h.app(), FXSEL(SEL_UPDATE, 0), NULL), 1);
    EXPECT_FALSE(gray->isEnabled());
    EXPECT_TRUE(gray->shown());
    // Must come before the auto-hide button's update, which sets the same flag. Graying leaves the
    // layout alone, while hiding frees the space and asks for a new one.
    EXPECT_FALSE(b.shell->getFlags() & FLAG_DIRTY);
    EXPECT_EQ(hide->handle(&b.h.app(), FXSEL(SEL_UPDATE, 0), NULL), 1);
    EXPECT_FALSE(hide->shown());
    EXPECT_TRUE(hide->getFlags() & FLAG_ENABLED) << "hidden, not disabled";
    EXPECT_TRUE(b.shell->getFlags() & FLAG_DIRTY) << "a new layout was asked for";
}

TEST(ButtonScreenshot, BothLooksOnSixteenBits) {
    for (const bool xp : {false, true}) {
        theme_choice theme(xp);
        // Has to follow theme_choice, whose constructor selects the test font, and precede the
        // application.
        tktest::use_shipped_font();
        headless_app h({"16", 320, 120});
        theme_choice::paint_entry(xp);
        auto* shell = new FXShell(&h.app(), 0, 0, 0, 320, 120);
        tktest::bring_up(*shell);
        Target target;
        // Unlike the bench helper, this does not lay out or paint; one recalc and one idle run
        // further down serve all the buttons.
        auto make = [&](const char16_t* text, FXuint opts, FXint x, FXint y) {
            auto* w = new FXButton(shell, text, NULL, &target, 1, opts | LAYOUT_EXPLICIT, x, y, 90, 26);
            tktest::bring_up(*w);
            return w;
        };
        make(u"&Normal", BUTTON_NORMAL, 10, 10);
        make(u"Default", BUTTON_NORMAL | BUTTON_DEFAULT, 110, 10);
        make(u"Engaged", BUTTON_NORMAL, 210, 10)->setState(FXButton::STATE_ENGAGED);
        make(u"Disabled", BUTTON_NORMAL, 10, 50)->disable();
        make(u"Down", BUTTON_NORMAL, 110, 50)->setState(FXButton::STATE_DOWN);
        FXButton* hot = make(u"Toolbar", BUTTON_TOOLBAR | FRAME_RAISED, 210, 50);
        FXButton* focus = make(u"Focused", BUTTON_NORMAL, 10, 88);
        make(u"Flat tool", BUTTON_TOOLBAR | FRAME_RAISED, 110, 88);
        shell->setFocus();
        shell->handle(&h.app(), FXSEL(SEL_FOCUSIN, 0), NULL);
        focus->setFocus();
        shell->recalc();
        h.run_until_idle();
        // The pointer look is set after the first idle run, so the second one paints the toolbar
        // button hot over a settled screen.
        FXEvent enter;
        hot->handle(&h.app(), FXSEL(SEL_ENTER, 0), &enter);
        h.run_until_idle();
        grtest::save_screenshot(h.screen(), xp ? "xp" : "plain");
        // Deleted by hand while target and the application still live, since both are locals of
        // this loop pass and outlast this line.
        delete shell;
    }
}

}  // namespace

}  // namespace button_test
