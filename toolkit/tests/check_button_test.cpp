// Check boxes and radio buttons: the press machine, radio groups, keys and
// hot keys, values, the update query's auto-gray and auto-hide, box sizes
// asked of the theme, the classic pixels, the XP look drawn from the box
// sheets, what repaints on crossing and pressing, and the stream.
#include "graphics/windows/gr_window.h"
#include "toolkit/FXCheckButton.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXRadioButton.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXThemeXP.h"
#include "toolkit/fox/FXGroupBox.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXPNGImage.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/fxskinart.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/test_font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace check_button_test {

using tktest::headless_app;

namespace {

constexpr FXuint KEY_space = 0x20;
constexpr FXuint KEY_KP_Space = 0xFF80;

// One log for every object of a test, so that the order across objects
// shows.
struct heard {
    // The object that sent the message, which tells the buttons of a group apart.
    FXObject* from;
    FXuint type;
    // The new state for a command, taken from the pointer argument itself; 0 for
    // SEL_UNCHECK_OTHER.
    std::intptr_t data;
};
using message_list = std::vector<heard>;

// Records commands; answers the update query and takes offered input as
// the test says.
struct Target : FXObject {
    // Borrowed from the bench and shared with NotingFrame, so that entries of both stand in the
    // order in which they were sent.
    message_list* log;
    FXbool answerUpdate = TRUE;
    FXuint takes = 0;  // a message type the target handles itself
    // Counts the queries themselves, so that a test can tell a button that did not ask from one
    // that asked and was refused.
    FXint updates = 0;
    explicit Target(message_list* l) : log(l) {}
    // Update queries and commands are dealt with before takes is looked at, so setting takes to
    // either of those types has no effect. With takes at 0 any other message is answered 0.
    FXint onDefault(FXObject* sender, FXSelector sel, void* ptr) override {
        const FXuint type = FXSELTYPE(sel);
        if (type == SEL_UPDATE) {
            ++updates;
            return answerUpdate;
        }
        if (type == SEL_COMMAND) {
            log->push_back({sender, type, reinterpret_cast<std::intptr_t>(ptr)});
            return 1;
        }
        return takes && type == takes;
    }
    // Picks the command values out of the shared log in order, from all senders together.
    // SEL_UNCHECK_OTHER entries are left out, so the result can be compared with a plain list of
    // states.
    std::vector<std::intptr_t> commands() const {
        std::vector<std::intptr_t> out;
        for (const heard& h : *log)
            if (h.type == SEL_COMMAND) out.push_back(h.data);
        return out;
    }
};

// A frame that notes the SEL_UNCHECK_OTHER its children send it.
struct NotingFrame : FXHorizontalFrame {
    message_list* log = nullptr;
    NotingFrame(FXComposite* p, message_list* l) : FXHorizontalFrame(p, LAYOUT_EXPLICIT, 0, 100, 300, 40), log(l) {}
    // Logs first and then passes the message on, so the frame behaves like an ordinary one and the
    // sender gets the base class's answer.
    FXint onDefault(FXObject* sender, FXSelector sel, void* ptr) override {
        if (FXSELTYPE(sel) == SEL_UNCHECK_OTHER) log->push_back({sender, SEL_UNCHECK_OTHER, 0});
        return FXHorizontalFrame::onDefault(sender, sel, ptr);
    }
};

// A theme whose hooks answer as the test sets and note their calls.
struct RecordingTheme : FXTheme {
    // The theme is made inside the application by the maker, so this pointer is how a test gets
    // hold of it. It is null when no such theme exists, and follows the latest one made.
    static RecordingTheme* current;
    // Indexed by kind: 0 is the round box of a radio button, 1 the square box of a check box.
    FXint sizeAnswer[2] = {-1, -1};  // per kind; -1 declines
    std::vector<FXint> sizeKinds;
    // What drawCheck answers. The hook itself draws nothing; TRUE merely claims that the box has
    // been drawn.
    FXbool drawAnswer = FALSE;
    struct draw {
        FXint kind;
        FXuchar state;
    };
    std::vector<draw> draws;
    FXbool tracks = FALSE;
    RecordingTheme() { current = this; }
    ~RecordingTheme() override { current = nullptr; }
    // The kind is noted before the answer is chosen, so declined calls are recorded too. On
    // declining, size is left untouched and the caller's preset stands.
    FXbool getCheckSize(FXint& size, FXint kind) override {
        sizeKinds.push_back(kind);
        if (sizeAnswer[kind] < 0) return FALSE;
        size = sizeAnswer[kind];
        return TRUE;
    }
    FXbool drawCheck(FXDCWindow&, FXWindow*, FXint kind, FXuchar state) override {
        draws.push_back({kind, state});
        return drawAnswer;
    }
    FXbool hotTracking(FXint) override { return tracks; }
};
RecordingTheme* RecordingTheme::current = nullptr;

enum class look { plain, xp, recording };

// The theme and the paint entry the application makes for its screen.
struct theme_choice {
    // Must run before the application asks for its theme. For the XP look the maker is not
    // replaced.
    explicit theme_choice(look l) {
        tktest::use_test_font();
        if (l == look::plain) fxThemeXPMaker = [](FXApp*) -> FXTheme* { return new FXTheme; };
        if (l == look::recording) fxThemeXPMaker = [](FXApp*) -> FXTheme* { return new RecordingTheme; };
    }
    ~theme_choice() { fxThemeXPMaker = nullptr; }
};

struct bench {
    // The declaration order matters twice. The theme is chosen before h makes the application, and
    // log exists before target takes its address. Destruction runs the other way, after the
    // destructor body has deleted the shell.
    theme_choice theme;
    headless_app h;
    FXShell* shell;
    message_list log;
    Target target{&log};
    explicit bench(look l, const char* layout = "16") : theme(l), h({layout, 320, 240}) {
        if (l == look::plain) fxPaintMethod = &FXWindow::paint;
        shell = new FXShell(&h.app(), 0, 0, 0, 320, 240);
        tktest::bring_up(*shell);
        h.run_until_idle();
    }
    ~bench() { delete shell; }
    // Makes either kind of button under any parent and returns it laid out and painted.
    // LAYOUT_EXPLICIT keeps the given rectangle through the parent's recalc. The parent owns the
    // button, and its commands go to the shared target.
    template <class Button>
    Button* make(FXComposite* parent, const char16_t* text, FXint x, FXint y, FXint w = 90, FXint ht = 24,
                 FXuint opts = ICON_BEFORE_TEXT | JUSTIFY_LEFT) {
        auto* b = new Button(parent, text, &target, 5, opts | LAYOUT_EXPLICIT, x, y, w, ht);
        tktest::bring_up(*b);
        parent->recalc();
        h.run_until_idle();
        return b;
    }
    FXCheckButton* check(const char16_t* text = u"Abc", FXint x = 20, FXint y = 20, FXuint opts = ICON_BEFORE_TEXT |
                                                                                                  JUSTIFY_LEFT) {
        return make<FXCheckButton>(shell, text, x, y, 90, 24, opts);
    }
    // The default place, y = 60, lies below the default check box, which covers y from 20 to 44,
    // so a test can use one of each without overlap.
    FXRadioButton* radio(const char16_t* text = u"Abc", FXint x = 20, FXint y = 60) {
        return make<FXRadioButton>(shell, text, x, y);
    }
    // Hands the message straight to the window, past pointer, focus and grab routing, and returns
    // the window's own answer. The event carries a key code and modifiers but no pointer position.
    FXint send(FXWindow* w, FXuint type, FXuint id = 0, FXuint code = 0, FXuint state = 0) {
        FXEvent ev;
        ev.code = FXint(code);
        ev.state = state;
        return w->handle(&h.app(), FXSEL(type, id), &ev);
    }
    // The bounding box of what was damaged in w since the last call.
    FXRectangle damage(FXWindow* w) {
        // Joins the exposes of w into one rectangle, with width and height taken as the difference
        // of the corner coordinates. The queue is read to its end, so damage of other windows is
        // dropped as well. With no damage in w the result equals FXRectangle().
        FXRectangle all;
        GrEvent ev;
        while (gr_next_expose(&ev))
            if (ev.window == w->grWindow())
                all += FXRectangle(FXshort(ev.x1), FXshort(ev.y1), FXshort(ev.x2 - ev.x1), FXshort(ev.y2 - ev.y1));
        return all;
    }
    uint32_t pixel(FXWindow* w, FXint x, FXint y) {
        FXint rx, ry;
        w->translateCoordinatesTo(rx, ry, h.root(), x, y);
        return grtest::screen_pixel(h.screen(), uint32_t(rx), uint32_t(ry));
    }
};

// Each of the three low bytes may differ by up to slack, and the top byte is ignored. With the
// default of 8, 0xF8 passes for 0xFF and 0xF0 does not.
bool near(uint32_t got, FXColor want, int slack = 8) {
    for (int shift : {0, 8, 16}) {
        int a = int((got >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
        if (std::abs(a - b) > slack) return false;
    }
    return true;
}

TEST(CheckPress, TheStateMachineOfOneTable) {
    enum step { press, leave, enter, release, ungrab };
    // One run of the press machine. steps and shown go in parallel and must have the same length;
    // commands lists what the target hears over the whole run.
    struct row {
        FXuchar start;
        std::vector<step> steps;
        std::vector<FXuchar> shown;  // after each step
        std::vector<std::intptr_t> commands;
    };
    // A press shows the state to come, leaving brings back the old one, and a command goes out on
    // a release that finds the new state showing. From 2 a press shows 0, so unknown turns to off;
    // leaving shows 2 again, and a release there sends nothing. Losing the grab during a press on
    // 1 goes from 0 back to 1, also in silence.
    const row rows[] = {
        {0, {press, release}, {1, 1}, {1}},
        {1, {press, release}, {0, 0}, {0}},
        {2, {press, release}, {0, 0}, {0}},
        {2, {press, leave, enter, leave, release}, {0, 2, 0, 2, 2}, {}},
        {0, {press, leave, enter, release}, {1, 0, 1, 1}, {1}},
        {1, {press, ungrab}, {0, 1}, {}},
    };
    bench b(look::plain);
    FXCheckButton* button = b.check();
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << "start " << int(r.start) << ", " << r.steps.size() << " steps");
        button->setCheck(r.start);
        // Each row counts its own commands, so what the row before it sent has to go.
        b.log.clear();
        for (size_t i = 0; i < r.steps.size(); ++i) {
            switch (r.steps[i]) {
                case press: EXPECT_EQ(b.send(button, SEL_LEFTBUTTONPRESS), 1); break;
                case leave: b.send(button, SEL_LEAVE); break;
                case enter: b.send(button, SEL_ENTER); break;
                case release: EXPECT_EQ(b.send(button, SEL_LEFTBUTTONRELEASE), 1); break;
                case ungrab:
                    // As the application takes a grab away.
                    button->ungrab();
                    // Both halves are needed: the call above gives up the grab itself, and this
                    // message tells the button that it has lost it.
                    b.send(button, SEL_UNGRABBED);
                    break;
            }
            EXPECT_EQ(button->getCheck(), r.shown[i]) << "after step " << i;
            // The last step of each row ends the press, so the flags of a press in progress are
            // checked after the earlier steps alone.
            if (i + 1 < r.steps.size()) {
                EXPECT_TRUE(button->getFlags() & FLAG_PRESSED);
                EXPECT_FALSE(button->getFlags() & FLAG_UPDATE) << "no update queries during a press";
            }
        }
        EXPECT_EQ(b.target.commands(), r.commands);
        EXPECT_FALSE(button->getFlags() & FLAG_PRESSED);
        EXPECT_TRUE(button->getFlags() & FLAG_UPDATE);
        EXPECT_FALSE(button->grabbed());
    }
}

TEST(CheckPress, ATargetTakingThePressLeavesTheStateButTheGrabIsHeld) {
    bench b(look::plain);
    FXCheckButton* button = b.check();
    // The target now answers 1 to the press, so the button reports the press as handled without
    // changing its own state.
    b.target.takes = SEL_LEFTBUTTONPRESS;
    EXPECT_EQ(b.send(button, SEL_LEFTBUTTONPRESS), 1);
    EXPECT_EQ(button->getCheck(), 0);
    EXPECT_FALSE(button->getFlags() & FLAG_PRESSED);
    EXPECT_TRUE(button->grabbed());
    // FLAG_PRESSED was not set, so the release finds no press of the button's own and is left
    // unanswered.
    EXPECT_EQ(b.send(button, SEL_LEFTBUTTONRELEASE), 0) << "no press to end";
    // The unanswered release did not give up the grab, so the test does it by hand before going
    // on.
    button->ungrab();
    b.target.takes = 0;
    button->disable();
    EXPECT_EQ(b.send(button, SEL_LEFTBUTTONPRESS), 0);
    EXPECT_EQ(button->getCheck(), 0);
}

TEST(RadioPress, OffClickedTellsTheParentThenTheTargetAndOnClickedSaysNothing) {
    bench b(look::plain);
    // Frame and target write to the same log, which is what makes the order between parent and
    // target visible below.
    auto* frame = new NotingFrame(b.shell, &b.log);
    tktest::bring_up(*frame);
    FXRadioButton* radio = b.make<FXRadioButton>(frame, u"One", 10, 5);
    b.send(radio, SEL_LEFTBUTTONPRESS);
    EXPECT_EQ(radio->getCheck(), 1);
    EXPECT_TRUE(b.log.empty()) << "nothing before the release";
    b.send(radio, SEL_LEFTBUTTONRELEASE);
    // The parent is told before the target, so by the time the command arrives a group has had its
    // chance to turn the other radios off.
    ASSERT_EQ(b.log.size(), 2u);
    EXPECT_EQ(b.log[0].type, FXuint(SEL_UNCHECK_OTHER));
    EXPECT_EQ(b.log[0].from, radio);
    EXPECT_EQ(b.log[1].type, FXuint(SEL_COMMAND));
    EXPECT_EQ(b.log[1].data, 1);

    // Second click, on a radio that is already on. Nothing can change, so neither leaving nor
    // release may reach the parent or the target.
    b.log.clear();
    b.send(radio, SEL_LEFTBUTTONPRESS);
    b.send(radio, SEL_LEAVE);
    EXPECT_EQ(radio->getCheck(), 1) << "an on radio stays on";
    b.send(radio, SEL_ENTER);
    b.send(radio, SEL_LEFTBUTTONRELEASE);
    EXPECT_TRUE(b.log.empty());

    // Off, pressed, dragged out: back to off and silent.
    radio->setCheck(0);
    b.send(radio, SEL_LEFTBUTTONPRESS);
    b.send(radio, SEL_LEAVE);
    EXPECT_EQ(radio->getCheck(), 0);
    // The radio was left before the release and shows off again, so the release ends the press
    // without any message.
    b.send(radio, SEL_LEFTBUTTONRELEASE);
    EXPECT_TRUE(b.log.empty());
}

TEST(RadioPress, AGroupBoxTurnsTheOthersOffBeforeTheClickedOneSpeaks) {
    bench b(look::plain);
    auto* group = new FXGroupBox(b.shell, u"Group", GROUPBOX_NORMAL | LAYOUT_EXPLICIT, 10, 100, 300, 120);
    tktest::bring_up(*group);
    FXRadioButton* radios[3];
    // The choices sit at y = 20, 50 and 80 and are 24 high, so they do not overlap and a click
    // reaches one of them.
    for (int i = 0; i < 3; ++i) radios[i] = b.make<FXRadioButton>(group, u"Choice", 10, 20 + 30 * i);
    // Set directly, which tells no one; the group's own handling starts with the click below.
    radios[0]->setCheck(1);
    b.log.clear();
    // Through the pointer, as a user clicks.
    FXint rx, ry;
    radios[2]->translateCoordinatesTo(rx, ry, b.h.root(), 6, 10);
    b.h.motion(rx, ry);
    b.h.press(1, rx, ry);
    b.h.release(1, rx, ry);
    // One entry for the radio that went off and one for the radio clicked. The middle one was off
    // already and says nothing.
    ASSERT_EQ(b.log.size(), 2u);
    EXPECT_EQ(b.log[0].from, radios[0]);
    EXPECT_EQ(b.log[0].data, 0);
    EXPECT_EQ(b.log[1].from, radios[2]);
    EXPECT_EQ(b.log[1].data, 1);
    EXPECT_EQ(radios[0]->getCheck(), 0);
    EXPECT_EQ(radios[1]->getCheck(), 0);
    EXPECT_EQ(radios[2]->getCheck(), 1);

    b.log.clear();
    // A radio that is off has nothing to undo, so it answers 0 and sends no command.
    EXPECT_EQ(radios[1]->handle(radios[2], FXSEL(SEL_UNCHECK_RADIO, 0), NULL), 0) << "already off";
    EXPECT_TRUE(b.log.empty());
    // The radio that is on goes off, sends a command with 0 and passes back what the target
    // returned, here 1.
    EXPECT_EQ(radios[2]->handle(radios[1], FXSEL(SEL_UNCHECK_RADIO, 0), NULL), 1) << "the target's answer";
    EXPECT_EQ(b.target.commands(), std::vector<std::intptr_t>{0});
}

TEST(CheckKeys, SpaceTogglesReturnOnlyTheRadioAndModifiersNothing) {
    // The two flags say whether a check box and a radio button should act on the key. They differ
    // for Return, which a check box leaves unanswered.
    struct row {
        FXuint code, state;
        bool check, radio;  // taken by each kind
    };
    const row rows[] = {
        {KEY_space, 0, true, true},           {KEY_KP_Space, 0, true, true},
        {FXuint(KEY_Return), 0, false, true}, {KEY_space, CONTROLMASK, false, false},
        {KEY_space, ALTMASK, false, false},   {'a', 0, false, false},
    };
    bench b(look::plain);
    FXCheckButton* check = b.check();
    FXRadioButton* radio = b.radio();
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.code << " state " << r.state);
        check->setCheck(0);
        radio->setCheck(0);
        b.log.clear();
        // Both kinds are handled through FXLabel, so one loop body serves them; the pointer
        // comparison picks the expectation for each.
        for (FXLabel* w : {static_cast<FXLabel*>(check), static_cast<FXLabel*>(radio)}) {
            const bool taken = w == check ? r.check : r.radio;
            EXPECT_EQ(b.send(w, SEL_KEYPRESS, 0, r.code, r.state), taken ? 1 : 0);
            EXPECT_FALSE(w->grabbed()) << "keys do not grab";
            EXPECT_FALSE(w->hasFocus()) << "nor take the focus";
            EXPECT_EQ(b.send(w, SEL_KEYRELEASE, 0, r.code, r.state), taken ? 1 : 0);
        }
        EXPECT_EQ(check->getCheck(), r.check ? 1 : 0);
        EXPECT_EQ(radio->getCheck(), r.radio ? 1 : 0);
        // Each button that takes the key sends one command, on the release: two for space, one for
        // Return, none with a modifier.
        EXPECT_EQ(b.target.commands().size(), size_t(r.check) + size_t(r.radio));
    }
    // Space toggles back off; a radio stays on.
    check->setCheck(1);
    radio->setCheck(1);
    b.log.clear();
    for (FXLabel* w : {static_cast<FXLabel*>(check), static_cast<FXLabel*>(radio)}) {
        b.send(w, SEL_KEYPRESS, 0, KEY_space);
        b.send(w, SEL_KEYRELEASE, 0, KEY_space);
    }
    EXPECT_EQ(check->getCheck(), 0);
    EXPECT_EQ(radio->getCheck(), 1);
    // One command for two key strokes: the check box went from 1 to 0, while the radio was already
    // on and stayed silent.
    EXPECT_EQ(b.target.commands(), std::vector<std::intptr_t>{0});
}

TEST(CheckKeys, TheHotKeyPressesAndReleasesWithoutAskingTheTarget) {
    bench b(look::plain);
    FXCheckButton* check = b.check(u"&Abc");
    // Set as a trap. If the hot key offered its press to the target, the target would take it and
    // the check box would stay at 0.
    b.target.takes = SEL_KEYPRESS;
    EXPECT_EQ(b.send(check, SEL_KEYPRESS, ID_HOTKEY), 1);
    EXPECT_EQ(check->getCheck(), 1) << "the press starts on the hot key's press";
    EXPECT_TRUE(check->getFlags() & FLAG_PRESSED);
    EXPECT_TRUE(b.log.empty());
    EXPECT_EQ(b.send(check, SEL_KEYRELEASE, ID_HOTKEY), 1);
    EXPECT_EQ(b.target.commands(), std::vector<std::intptr_t>{1});
    check->disable();
    // Cleared so that the empty log further down proves the silence of the disabled box, which
    // answers its hot key but keeps its state.
    b.log.clear();
    EXPECT_EQ(b.send(check, SEL_KEYPRESS, ID_HOTKEY), 1) << "answered even when disabled";
    EXPECT_EQ(b.send(check, SEL_KEYRELEASE, ID_HOTKEY), 1);
    EXPECT_EQ(check->getCheck(), 1);
    EXPECT_TRUE(b.log.empty());

    FXRadioButton* radio = b.radio(u"&Radio");
    EXPECT_EQ(b.send(radio, SEL_KEYPRESS, ID_HOTKEY), 1);
    EXPECT_EQ(b.send(radio, SEL_KEYRELEASE, ID_HOTKEY), 1);
    EXPECT_EQ(radio->getCheck(), 1);
    // The single entry is the radio's; the disabled check box added none.
    EXPECT_EQ(b.target.commands(), std::vector<std::intptr_t>{1});
}

TEST(CheckValues, TheStateTravelsAsTheDataValueAndIsKeptAsGiven) {
    bench b(look::plain);
    FXCheckButton* check = b.check();
    FXRadioButton* radio = b.radio();
    for (FXLabel* w : {static_cast<FXLabel*>(check), static_cast<FXLabel*>(radio)}) {
        // Reads the state through the message interface. Starting at -1 shows whether the handler
        // wrote a value, and the answer 1 shows that it took the query.
        auto state = [&] {
            FXint v = -1;
            EXPECT_EQ(w->handle(&b.h.app(), FXSEL(SEL_COMMAND, FXCheckButton::ID_GETINTVALUE), &v), 1);
            return v;
        };
        // Here the pointer argument is the number itself and not an address. 0x101 cut to eight
        // bits gives 1.
        w->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_SETVALUE), reinterpret_cast<void*>(std::uintptr_t(0x101)));
        EXPECT_EQ(state(), 1) << "the low eight bits of the value itself";
        // Here the argument points to the value. 258 is 0x102, so the low eight bits leave 2, the
        // unknown state.
        FXint value = 258;
        w->handle(&b.h.app(), FXSEL(SEL_COMMAND, FXCheckButton::ID_SETINTVALUE), &value);
        EXPECT_EQ(state(), 2);
        w->handle(&b.h.app(), FXSEL(SEL_COMMAND, FXCheckButton::ID_UNCHECK), NULL);
        EXPECT_EQ(state(), 0);
        w->handle(&b.h.app(), FXSEL(SEL_COMMAND, FXCheckButton::ID_CHECK), NULL);
        EXPECT_EQ(state(), 1);
        w->handle(&b.h.app(), FXSEL(SEL_COMMAND, FXCheckButton::ID_UNKNOWN), NULL);
        EXPECT_EQ(state(), 2);
    }
    // A value other than 0, 1 and 2 is stored as it is and not forced to a known state.
    check->setCheck(7);
    EXPECT_EQ(check->getCheck(), 7);
    EXPECT_TRUE(b.log.empty()) << "setters tell no one";
}

TEST(CheckUpdate, AutoGrayAndAutoHideOnlyWhenTheQueryGoesUnanswered) {
    bench b(look::plain);
    // Neither this button nor the next has a target, so their update queries go unanswered from
    // the start.
    auto* lone = new FXCheckButton(b.shell, u"Lone", NULL, 0, CHECKBUTTON_AUTOGRAY | LAYOUT_EXPLICIT, 10, 10, 80, 20);
    auto* hidden = new FXRadioButton(b.shell, u"Hide", NULL, 0, RADIOBUTTON_AUTOHIDE | LAYOUT_EXPLICIT, 10, 40, 80, 20);
    // Carries both styles but has a target that answers, so it must come through the first walk
    // unchanged.
    FXCheckButton* answered = b.check(u"Asked", 10, 70, CHECKBUTTON_AUTOGRAY | CHECKBUTTON_AUTOHIDE);
    tktest::bring_up(*lone);
    tktest::bring_up(*hidden);
    b.shell->recalc();
    b.h.run_until_idle();
    // Completes the round of update queries, so that the checks below do not depend on how far
    // idling happened to get.
    b.h.finish_walk();
    EXPECT_FALSE(lone->isEnabled()) << "no target: disabled by the walk";
    EXPECT_FALSE(hidden->shown()) << "no target: hidden";
    EXPECT_TRUE(answered->isEnabled());
    EXPECT_TRUE(answered->shown());

    // During a press the target is not asked and nothing acts.
    b.target.answerUpdate = FALSE;
    b.send(answered, SEL_LEFTBUTTONPRESS);
    // Read after the press, so that queries made before it do not count. The update below must
    // leave the number unchanged.
    const FXint asked = b.target.updates;
    EXPECT_EQ(b.send(answered, SEL_UPDATE), 1);
    EXPECT_EQ(b.target.updates, asked);
    EXPECT_TRUE(answered->isEnabled());
    b.send(answered, SEL_LEFTBUTTONRELEASE);
    // The release has ended the press, so this query does reach the target. It answers FALSE now,
    // and the button is grayed and hidden in one go.
    EXPECT_EQ(b.send(answered, SEL_UPDATE), 1);
    EXPECT_FALSE(answered->isEnabled());
    EXPECT_FALSE(answered->shown()) << "both styles act on the same update";
    EXPECT_TRUE(b.shell->getFlags() & FLAG_DIRTY) << "a new layout was asked for";
}

TEST(CheckSize, TheBoxIsThirteenPlainAndTheSkinsWidthUnderXP) {
    {
        bench b(look::plain);
        auto* text = new FXCheckButton(b.shell, u"Abc", NULL, 0, ICON_BEFORE_TEXT);
        auto* bare = new FXCheckButton(b.shell, u"", NULL, 0, FRAME_RAISED);
        auto* radio = new FXRadioButton(b.shell, u"", NULL, 0, 0, 0, 0, 0, 0, 3, 5, 7, 9);
        const FXint tw = text->getFont()->getTextWidth(u"Abc", 3);
        // Box 13, gap 4, then the text, and padding of 2 on each side. The button has no frame, so
        // nothing is added for a border.
        EXPECT_EQ(text->getDefaultWidth(), 13 + 4 + tw + 2 + 2);
        // Without text there is no gap: box 13, padding 2 + 2, and 1 for the raised frame on each
        // side, 19 in all. The height adds up the same way.
        EXPECT_EQ(bare->getDefaultWidth(), 13 + 4 + 2);
        EXPECT_EQ(bare->getDefaultHeight(), 13 + 4 + 2);
        // The last four constructor arguments are the left, right, top and bottom padding. The
        // width is 13 + 3 + 5 = 21 and the height 13 + 7 + 9 = 29.
        EXPECT_EQ(radio->getDefaultWidth(), 13 + 3 + 5);
        EXPECT_EQ(radio->getDefaultHeight(), 13 + 7 + 9);
    }
    {
        bench b(look::xp);
        FXCheckButton* check = b.check();
        FXRadioButton* radio = b.radio();
        // The 16 matches the height of one frame in the skin sheets, which sheet_reader steps by.
        EXPECT_EQ(check->getIconRectangle().w, 16);
        EXPECT_EQ(check->getIconRectangle().h, 16);
        EXPECT_EQ(radio->getIconRectangle().w, 16);
        EXPECT_EQ(radio->getIconRectangle().h, 16);
    }
}

TEST(CheckSize, TheWidthSlotTakesTheRoundBoxsAnswerAndTheLayoutTheButtonsOwnKind) {
    bench b(look::recording);
    RecordingTheme* theme = RecordingTheme::current;
    ASSERT_NE(theme, nullptr);
    // All padding is 0, so no margins come into the sizes; the checks read the icon slots
    // directly.
    auto* check = new FXCheckButton(b.shell, u"", NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* radio = new FXRadioButton(b.shell, u"", NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    theme->sizeAnswer[0] = 11;
    // Creating the buttons may already have asked for sizes, so the list is emptied to hold just
    // the calls made by the next two checks.
    theme->sizeKinds.clear();
    EXPECT_EQ(check->getIconWidth(), 11);
    EXPECT_EQ(check->getIconHeight(), 13) << "kind 1 declined: 13";
    // For a check box the width asks about kind 0, the round box, and the height about kind 1, its
    // own. The widths and heights expected here rest on that difference.
    EXPECT_EQ(theme->sizeKinds, (std::vector<FXint>{0, 1}));
    EXPECT_EQ(radio->getIconHeight(), 11);
    theme->sizeAnswer[0] = -1;
    theme->sizeAnswer[1] = 20;
    // Kind 1 would answer 20, but the width asks about kind 0, which now declines, so the preset
    // 13 remains.
    EXPECT_EQ(check->getIconWidth(), 13) << "declined: the preset";
    EXPECT_EQ(check->getIconHeight(), 20);
    EXPECT_EQ(radio->getIconWidth(), 13);
}

// The nearest of a few named colours, for 8-bit screens whose palette
// moves every colour a little.
struct palette_reader {
    std::vector<std::pair<FXColor, char>> named;
    // Adds up the differences of the three channels and returns the letter of the smallest sum. A
    // tie keeps the earlier entry, and '?' comes back just for an empty list. For 0x0000F8, pure
    // red is 7 away and black 248, so the answer is the letter for red.
    char operator()(uint32_t got) const {
        char best = '?';
        int bestDistance = 1 << 30;
        for (const auto& [c, name] : named) {
            int d = 0;
            for (int shift : {0, 8, 16}) d += std::abs(int((got >> shift) & 0xFF) - int((c >> shift) & 0xFF));
            if (d < bestDistance) {
                bestDistance = d;
                best = name;
            }
        }
        return best;
    }
};

// Every channel is either 0 or 255, so two of these colours differ by at least 255 in total. A
// palette that moves a colour by less than half of that still leaves it nearest to its own name.
constexpr FXColor RED = FXRGB(255, 0, 0), GREEN = FXRGB(0, 255, 0), BLUE = FXRGB(0, 0, 255),
                  YELLOW = FXRGB(255, 255, 0), WHITE = FXRGB(255, 255, 255), MAGENTA = FXRGB(255, 0, 255),
                  CYAN = FXRGB(0, 255, 255), BLACK = FXRGB(0, 0, 0);

// shadow s, border b, hilite h, base a, box w, text m, back c.
template <class Button>
void paint_in_primaries(Button* button) {
    // Each part of the button gets a colour of its own, so the letter read at a pixel names the
    // part that painted it.
    button->setShadowColor(RED);
    button->setBorderColor(GREEN);
    button->setHiliteColor(BLUE);
    button->setBaseColor(YELLOW);
    button->setBoxColor(WHITE);
    button->setTextColor(MAGENTA);
    button->setBackColor(CYAN);
}

// Black is given to no part of the button. It is listed so that a black pixel reads as 'k' and
// fails a check, instead of being taken for the nearest part colour.
const palette_reader primaries{{{RED, 's'},
                                {GREEN, 'b'},
                                {BLUE, 'h'},
                                {YELLOW, 'a'},
                                {WHITE, 'w'},
                                {MAGENTA, 'm'},
                                {CYAN, 'c'},
                                {BLACK, 'k'}}};

TEST(CheckClassic, BoxEdgesInteriorAndTickOnAnEightBitScreen) {
    bench b(look::plain, "8");
    struct row {
        FXuchar state;
        bool enabled;
        char interior, tick;
    };
    // An unset box reads white at the tick's place because no tick is drawn. Unknown looks the
    // same as disabled and set: base colour inside, tick in the shadow colour. State 7 is drawn
    // like state 1, so of the values tried here only 2 gives the gray look.
    const row rows[] = {{0, true, 'w', 'w'}, {1, true, 'w', 'm'}, {2, true, 'a', 's'}, {1, false, 'a', 's'},
                        {7, true, 'w', 'm'}};
    FXCheckButton* button = b.check(u"");
    paint_in_primaries(button);
    const FXRectangle box = button->getIconRectangle();
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << "state " << int(r.state) << (r.enabled ? "" : " disabled"));
        button->setCheck(r.state);
        if (r.enabled)
            button->enable();
        else
            button->disable();
        b.h.run_until_idle();
        // Offsets count from the corner of the box. It is 13 wide, so 0 and 12 are the outer edges
        // and 1 and 11 the inner ones; -1 is the first pixel outside.
        auto at = [&](FXint dx, FXint dy) { return primaries(b.pixel(button, box.x + dx, box.y + dy)); };
        EXPECT_EQ(at(0, 0), 's');
        EXPECT_EQ(at(1, 1), 'b');
        EXPECT_EQ(at(0, 12), 'h');
        EXPECT_EQ(at(12, 0), 'h');
        EXPECT_EQ(at(11, 1), 'a');
        EXPECT_EQ(at(2, 2), r.interior);
        EXPECT_EQ(at(3, 5), r.tick);
        EXPECT_EQ(at(9, 3), r.tick);
        EXPECT_EQ(at(-1, 6), 'c') << "back colour around the box";
    }
}

TEST(CheckClassic, RadioCircleDotAndTheFocusRectangles) {
    bench b(look::plain, "8");
    FXRadioButton* radio = b.radio(u"");
    paint_in_primaries(radio);
    radio->setCheck(1);
    b.h.run_until_idle();
    const FXRectangle box = radio->getIconRectangle();
    auto at = [&](FXWindow* w, FXint x, FXint y) { return primaries(b.pixel(w, x, y)); };
    EXPECT_EQ(at(radio, box.x + 4, box.y), 's');
    EXPECT_EQ(at(radio, box.x + 4, box.y + 1), 'b');
    EXPECT_EQ(at(radio, box.x + 11, box.y + 4), 'h');
    EXPECT_EQ(at(radio, box.x + 10, box.y + 4), 'a');
    EXPECT_EQ(at(radio, box.x + 5, box.y + 4), 'm') << "the dot";
    EXPECT_EQ(at(radio, box.x + 2, box.y + 7), 'w') << "the interior beside the dot";
    EXPECT_EQ(at(radio, box.x, box.y), 'c') << "outside the circle";
    radio->setCheck(0);
    b.h.run_until_idle();
    // The same pixel that held the dot now shows the interior, so the dot went away with the
    // state.
    EXPECT_EQ(at(radio, box.x + 5, box.y + 4), 'w');

    // Focus: round a check box's box without text, round the text with
    // it, and nowhere on a radio without text.
    FXCheckButton* bare = b.check(u"", 20, 100);
    FXCheckButton* texted = b.check(u"Abc", 20, 140);
    for (FXWindow* w : {static_cast<FXWindow*>(bare), static_cast<FXWindow*>(texted), static_cast<FXWindow*>(radio)})
        w->setBackColor(CYAN);
    // Counts pixels along the top row of r that are not in the back colour. The ring is dotted, so
    // callers ask for more than 3 and not for an exact number; before any focus the count must be
    // 0.
    auto focus_ink = [&](FXLabel* w, FXRectangle r) {
        int ink = 0;
        for (FXint x = r.x; x < r.x + r.w; ++x) ink += at(w, x, r.y) != 'c';
        return ink;
    };
    // The box is 13 wide and grows by 2 on each side, which gives the 17 checked below. The text
    // ring grows by 1.
    const FXRectangle ring = FXRectangle(bare->getIconRectangle()).grow(2);
    const FXRectangle textRing = FXRectangle(texted->getTextRectangle()).grow(1);
    const FXRectangle radioRing = FXRectangle(radio->getIconRectangle()).grow(2);
    EXPECT_EQ(ring.w, 17);
    b.h.run_until_idle();
    EXPECT_EQ(focus_ink(bare, ring), 0);
    for (FXLabel* w : {static_cast<FXLabel*>(bare), static_cast<FXLabel*>(texted), static_cast<FXLabel*>(radio)}) {
        w->setFocus();
        b.h.run_until_idle();
    }
    // The focus message is sent by hand to one button at a time, and taken back from the check box
    // without text before the one with text gets it, so each ring is looked at alone.
    bare->handle(&b.h.app(), FXSEL(SEL_FOCUSIN, 0), NULL);
    b.h.run_until_idle();
    EXPECT_GT(focus_ink(bare, ring), 3) << "dotted round the box";
    bare->handle(&b.h.app(), FXSEL(SEL_FOCUSOUT, 0), NULL);
    texted->handle(&b.h.app(), FXSEL(SEL_FOCUSIN, 0), NULL);
    b.h.run_until_idle();
    EXPECT_GT(focus_ink(texted, textRing), 3) << "dotted round the text";
    radio->handle(&b.h.app(), FXSEL(SEL_FOCUSIN, 0), NULL);
    b.h.run_until_idle();
    EXPECT_EQ(focus_ink(radio, radioRing), 0);
}

TEST(CheckClassic, AWindowlessRadioLeavesItsBackgroundAndACheckFillsIt) {
    bench b(look::plain, "8");
    // A parent that makes its children windowless and paints them.
    auto* frame = new FXHorizontalFrame(b.shell, LAYOUT_EXPLICIT, 0, 0, 200, 150);
    // Set before the children are constructed, since it decides whether they get windows of their
    // own.
    frame->addFlags(FLAG_WINDOWLESS_CHILDREN);
    frame->setBackColor(CYAN);
    auto* radio = new FXRadioButton(frame, u"", NULL, 0, LAYOUT_EXPLICIT, 20, 20, 60, 30);
    auto* check = new FXCheckButton(frame, u"", NULL, 0, LAYOUT_EXPLICIT, 20, 80, 60, 30);
    tktest::bring_up(*frame);
    for (FXLabel* w : {static_cast<FXLabel*>(radio), static_cast<FXLabel*>(check)}) {
        // Yellow differs from the frame's cyan, so the colour found inside a child tells who
        // filled it.
        w->setBackColor(YELLOW);
        tktest::bring_up(*w);
        EXPECT_TRUE(w->isWindowless());
    }
    frame->recalc();
    frame->update();
    b.h.run_until_idle();
    // Reads at screen coordinates, which here equal frame coordinates because shell and frame both
    // start at (0, 0). So (22, 22) is two pixels inside the radio and (22, 82) two inside the
    // check box. The letter 'a' means just yellow, here the check box's back colour.
    auto at = [&](FXint x, FXint y) { return primaries(grtest::screen_pixel(b.h.screen(), uint32_t(x), uint32_t(y))); };
    EXPECT_EQ(at(22, 22), 'c') << "the parent shows through the radio";
    EXPECT_EQ(at(22, 82), 'a') << "the check fills its own";
}

// The skin sheet's pixel of a frame, read from the embedded picture.
struct sheet_reader {
    // IMAGE_KEEP holds on to the decoded pixels, which getPixel needs to read them.
    FXPNGImage image;
    sheet_reader(FXApp* app, FXint skin)
        : image(app, fxSkinArt[skin].data, fxSkinArt[skin].size, IMAGE_KEEP | IMAGE_ALPHA) {}
    // The frames are stacked downwards, each 16 high: frame 5 at y = 3 is row 83 of the sheet.
    FXColor at(FXint frame, FXint x, FXint y) const { return image.getPixel(x, frame * 16 + y); }
};

TEST(CheckXP, TheBoxFrameFollowsPressPointerEnabledAndState) {
    bench b(look::xp);
    FXCheckButton* check = b.check();
    FXRadioButton* radio = b.radio();
    sheet_reader checks(&b.h.app(), SKIN_CHECK), radios(&b.h.app(), SKIN_RADIO);
    struct row {
        const char* what;
        FXuchar state;
        FXint frame;
    };
    // Off starts at frame 0, on and unknown at 4. Added to that is 0 for normal, 1 for hot, 2 for
    // pressed and 3 for disabled, so unknown and disabled gives 4 + 3 = 7.
    const row rows[] = {{"normal", 0, 0}, {"hot", 0, 1}, {"pressed", 0, 2}, {"disabled", 0, 3},
                        {"on", 1, 4},     {"on hot", 1, 5}, {"unknown", 2, 4}, {"unknown disabled", 2, 7}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // The row's name also drives the set-up: "disabled", "hot" and "pressed" are looked for in
        // it, so rewording a row can change what it tests.
        const std::string what = r.what;
        for (FXLabel* w : {static_cast<FXLabel*>(check), static_cast<FXLabel*>(radio)}) {
            if (w == check)
                check->setCheck(r.state);
            else
                radio->setCheck(r.state);
            if (what.find("disabled") != std::string::npos)
                w->disable();
            else
                w->enable();
            // Cleared before the crossing message, because a leave during a press would be handled
            // as part of that press and could change the state. For the pressed row the flag is
            // set afterwards.
            w->clearFlags(FLAG_PRESSED);
            b.send(w, what.find("hot") != std::string::npos ? SEL_ENTER : SEL_LEAVE);
            if (what == "pressed") w->addFlags(FLAG_PRESSED);
            // Setting a flag by hand asks for no repaint, so one is requested before the pixels
            // are read.
            w->update();
            b.h.run_until_idle();
            const sheet_reader& sheet = w == check ? checks : radios;
            const FXRectangle box = w->getIconRectangle();
            // A ring pixel and a mark pixel of each sheet.
            const FXint points[2][2] = {{2, 7}, {7, 7}};
            const FXint checkPoints[2][2] = {{2, 2}, {9, 3}};
            for (int p = 0; p < 2; ++p) {
                const FXint* pt = w == check ? checkPoints[p] : points[p];
                // The expected colour comes from the sheet at the same offset as the pixel read
                // inside the box, so the test holds no colour values of its own.
                const FXColor want = sheet.at(r.frame, pt[0], pt[1]);
                const uint32_t got = b.pixel(w, box.x + pt[0], box.y + pt[1]);
                EXPECT_TRUE(near(got, want)) << (w == check ? "check" : "radio") << " point " << p << ": "
                                             << std::hex << got << " want " << want;
            }
        }
    }
    check->clearFlags(FLAG_PRESSED);
    radio->clearFlags(FLAG_PRESSED);
}

TEST(CheckXP, DisabledTextIsEtchedAndTheFocusRingHugsTheText) {
    bench b(look::xp);
    FXCheckButton* check = b.check(u"Abc");
    check->setShadowColor(RED);
    check->setHiliteColor(BLUE);
    check->setTextColor(GREEN);
    check->setBackColor(YELLOW);
    b.h.run_until_idle();
    const FXRectangle t = check->getTextRectangle();
    // Counts the pixels in the text rectangle close to c, with the rectangle moved by dx and dy.
    // Text, shadow, hilite and back have four clearly different colours, so a count belongs to one
    // of them.
    auto count = [&](FXColor c, FXint dx, FXint dy) {
        int n = 0;
        for (FXint y = t.y; y < t.y + t.h; ++y)
            for (FXint x = t.x; x < t.x + t.w; ++x) n += near(b.pixel(check, x + dx, y + dy), c);
        return n;
    };
    // The enabled look comes first as a baseline: text colour present and no shadow. Disabling
    // must turn both round.
    EXPECT_GT(count(GREEN, 0, 0), 0);
    EXPECT_EQ(count(RED, 0, 0), 0);
    check->disable();
    b.h.run_until_idle();
    EXPECT_EQ(count(GREEN, 0, 0), 0);
    EXPECT_GT(count(RED, 0, 0), 0) << "shadow on top";
    EXPECT_GT(count(BLUE, 0, 0), 0) << "hilite one pixel right and down";
    EXPECT_TRUE(near(b.pixel(check, t.x, t.y), YELLOW) || near(b.pixel(check, t.x, t.y), RED))
        << "the top-left edge of the text rectangle holds no hilite";

    check->enable();
    check->setFocus();
    check->handle(&b.h.app(), FXSEL(SEL_FOCUSIN, 0), NULL);
    b.h.run_until_idle();
    int ring = 0;
    // Walks the row just above the text, one pixel beyond it on either side, and counts what is
    // not back colour. The ring is dotted, so more than 3 is enough.
    for (FXint x = t.x - 1; x < t.x + t.w + 1; ++x) ring += !near(b.pixel(check, x, t.y - 1), YELLOW);
    EXPECT_GT(ring, 3) << "dotted one pixel above the text";
    EXPECT_TRUE(near(b.pixel(check, t.x + 2, t.y - 2), YELLOW)) << "not two";
}

TEST(CheckRepaint, CrossingAndPressingRepaintTheBoxOnlyWhenTheThemeTracks) {
    for (const look l : {look::plain, look::xp}) {
        const bool xp = l == look::xp;
        SCOPED_TRACE(xp ? "XP" : "plain");
        bench b(l);
        FXCheckButton* check = b.check();
        FXRadioButton* radio = b.radio();
        radio->setCheck(1);
        b.h.run_until_idle();
        // Crossing is expected to damage the box alone, while a press or a release damages the
        // whole button, hence the two rectangles.
        const FXRectangle box = check->getIconRectangle();
        const FXRectangle whole(0, 0, FXshort(radio->getWidth()), FXshort(radio->getHeight()));
        // Both calls are made for their side effect of emptying the expose queue, so the loop
        // starts without old damage.
        b.damage(check);
        b.damage(radio);
        for (const FXuint type : {SEL_ENTER, SEL_LEAVE}) {
            b.send(check, type);
            // The plain theme does not track the pointer, so crossing must leave an empty
            // rectangle there.
            EXPECT_EQ(b.damage(check), xp ? box : FXRectangle()) << type;
        }
        // An on radio pressed and released changes nothing but its look.
        b.send(radio, SEL_LEFTBUTTONPRESS);
        EXPECT_EQ(b.damage(radio), xp ? whole : FXRectangle()) << "press";
        b.send(radio, SEL_LEFTBUTTONRELEASE);
        EXPECT_EQ(b.damage(radio), xp ? whole : FXRectangle()) << "release";
    }
}

TEST(CheckPaint, TheThemeIsAskedFirstWithTheKindAndTheState) {
    bench b(look::recording);
    RecordingTheme* theme = RecordingTheme::current;
    ASSERT_NE(theme, nullptr);
    // Set before the buttons exist, so that from their first paint on the theme claims to have
    // drawn the box.
    theme->drawAnswer = TRUE;
    FXCheckButton* check = b.check();
    FXRadioButton* radio = b.radio();
    // The first paints have called the hook already; after clearing, just the repaints caused by
    // the two setCheck calls are left.
    theme->draws.clear();
    check->setCheck(2);
    b.h.run_until_idle();
    radio->setCheck(1);
    b.h.run_until_idle();
    // Exactly one call for each change of state: kind 1 for the check box and then kind 0 for the
    // radio, each with the state just set.
    ASSERT_EQ(theme->draws.size(), 2u);
    EXPECT_EQ(theme->draws[0].kind, 1);
    EXPECT_EQ(theme->draws[0].state, 2);
    EXPECT_EQ(theme->draws[1].kind, 0);
    EXPECT_EQ(theme->draws[1].state, 1);
}

TEST(CheckStream, TheBoxColourIsKeptAndTheStateIsNot) {
    bench b(look::plain);
    FXCheckButton* check = b.check();
    FXRadioButton* radio = b.radio();
    check->setBoxColor(FXRGB(1, 2, 3));
    radio->setBoxColor(FXRGB(4, 5, 6));
    check->setCheck(1);
    radio->setCheck(1);
    // The targets are taken off before saving, so that the buttons go into the stream without the
    // test's own Target object.
    check->setTarget(NULL);
    radio->setTarget(NULL);
    // The cast checks two things at once: an object came back, and it has the class that was
    // saved.
    auto* loadedCheck = dynamic_cast<FXCheckButton*>(tktest::stream_round_trip(b.h.app(), check));
    auto* loadedRadio = dynamic_cast<FXRadioButton*>(tktest::stream_round_trip(b.h.app(), radio, TRUE));
    ASSERT_NE(loadedCheck, nullptr);
    ASSERT_NE(loadedRadio, nullptr);
    EXPECT_EQ(loadedCheck->getBoxColor(), FXRGB(1, 2, 3));
    EXPECT_EQ(loadedRadio->getBoxColor(), FXRGB(4, 5, 6));
    // Both were saved while set to 1, so the 0 shows that the state does not travel with the
    // stream.
    EXPECT_EQ(loadedCheck->getCheck(), 0);
    EXPECT_EQ(loadedRadio->getCheck(), 0);
    EXPECT_EQ(loadedCheck->getText(), check->getText());
    for (FXLabel* loaded : {static_cast<FXLabel*>(loadedCheck), static_cast<FXLabel*>(loadedRadio)}) {
        // The font is fetched first, because the button cannot be asked once it is deleted. It
        // came out of the stream with the button and is deleted separately, after the button that
        // uses it.
        FXFont* font = loaded->getFont();
        tktest::delete_loaded(loaded);
        delete font;
    }
}

}  // namespace

}  // namespace check_button_test
