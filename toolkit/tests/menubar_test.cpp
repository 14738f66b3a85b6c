// The menu bar with its titles and cascades: posting by pointer and by
// keys, the grabs and the menu-up flag while a pane is open, the press
// outside an open menu, the hot keys the bar registers, the hover timer of
// a cascade, sizes, and the classic and XP looks.
#include "graphics/input/mouse_testing.h"
#include "toolkit/FXAccelTable.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXDialogBox.h"
#include "toolkit/FXDragCorner.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXMenuCascade.h"
#include "toolkit/FXMenuCommand.h"
#include "toolkit/FXMenuPane.h"
#include "toolkit/FXMenuTitle.h"
#include "toolkit/FXMenubar.h"
#include "toolkit/FXStatusbar.h"
#include "toolkit/FXStatusline.h"
#include "toolkit/FXTheme.h"
#include "toolkit/FXThemeXP.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"
#include "toolkit/tests/test_font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace menubar_test {

using tktest::headless_app;

namespace {

// Drives a live menu bar on a headless screen with injected pointer and key input and checks what
// the user would see and what the toolkit records. Each test builds its own menu_bench, whose
// helpers place the pointer, inject one event and run the application until it is idle, so the
// checks read a settled state. Commands end up in Recorder::fired and pointer messages that leave
// the menu in Spot::notes; the rest is read from grabs, window flags and screen pixels. Time comes
// from the manual clock, and a test lets the cascade's hover pause pass by calling fire_at.
constexpr FXuint TOP_MENU_UP = 0x00800000;
constexpr FXint KEY_Escape = 0xFF1B;
constexpr FXint KEY_F10 = 0xFFC7;
constexpr FXint KEY_Alt_L = 0xFFE9;

// A window that notes the pointer messages it gets, with the position.
struct Spot : FXWindow {
    FXDECLARE(Spot)
protected:
    // The metaclass that FXIMPLEMENT sets up creates objects through the default constructor, so
    // it has to exist although the tests use the public one.
    Spot() {}

public:
    struct note {
        FXuint type;
        FXint x, y;
    };
    // Grows in order of arrival from construction on. Tests clear it just before the step they
    // examine, so that earlier pointer moves do not count.
    std::vector<note> notes;
    // LAYOUT_EXPLICIT keeps the given position and size when the parent lays out its children, so
    // a test can rely on where the window is. The flags make it visible and open to input.
    Spot(FXComposite* p, FXint x, FXint y, FXint w, FXint h) : FXWindow(p, LAYOUT_EXPLICIT, x, y, w, h) {
        flags |= FLAG_ENABLED | FLAG_SHOWN;
    }
    // Sees the messages before FXWindow's own handlers do. Three types are noted, the two presses
    // are answered with 1 and stop here, and the rest, including the noted SEL_ENTER, goes on to
    // the base class.
    FXint onAny(FXObject* sender, FXSelector sel, void* ptr) {
        const FXuint type = FXSELTYPE(sel);
        if (type == SEL_ENTER || type == SEL_LEFTBUTTONPRESS || type == SEL_RIGHTBUTTONPRESS) {
            const FXEvent* ev = static_cast<const FXEvent*>(ptr);
            notes.push_back({type, ev->win_x, ev->win_y});
        }
        if (type == SEL_LEFTBUTTONPRESS || type == SEL_RIGHTBUTTONPRESS) return 1;
        // The search starts at FXWindow's metaclass on purpose: Spot's own map covers nearly all
        // types, so a search from there would find onAny again and recurse without end.
        if (const FXMapEntry* entry = FXWindow::metaClass.search(sel)) return entry->func(this, sender, sel, ptr);
        return FXWindow::onDefault(sender, sel, ptr);
    }
    std::vector<FXuint> types() const {
        std::vector<FXuint> out;
        for (const note& n : notes) out.push_back(n.type);
        return out;
    }
};

// One entry spans the types 0 to 74 with any identifier. SEL_UNCHECK_OTHER and SEL_UNCHECK_RADIO,
// 75 and 76, lie outside it and take the normal way to FXWindow.
FXDEFMAP(Spot) SpotMap[] = {
    FXMAPTYPES(SEL_NONE, SEL_DEACTIVATE, Spot::onAny),
};

FXIMPLEMENT(Spot, FXWindow, SpotMap, ARRAYNUMBER(SpotMap))

// Counts the commands of the menu entries by their identifier.
struct Recorder : FXObject {
    std::vector<FXuint> fired;
    // Recorder has no message map, so what the menu commands send arrives here. Other types, such
    // as SEL_UPDATE, return 0 for not handled. A command built with identifier 2 appends 2, so
    // firing twice would show as {2, 2}.
    FXint onDefault(FXObject*, FXSelector sel, void*) override {
        if (FXSELTYPE(sel) != SEL_COMMAND) return 0;
        fired.push_back(FXSELID(sel));
        return 1;
    }
};

// The six zeros are the padding and the spacing, which lets the menu bar sit flush against the
// edges of the window's content.
struct Dialog : FXDialogBox {
    Dialog(FXApp* a, FXint x, FXint y) : FXDialogBox(a, u"Menus", DECOR_ALL, x, y, 400, 300, 0, 0, 0, 0, 0, 0) {}
};

// The plain theme on every screen unless the XP theme is asked for.
struct theme_choice {
    explicit theme_choice(bool xp) {
        // With xp set the hook stays null and the toolkit picks its theme itself;
        // MenubarPaint.XPFlatTitles asserts that this gives an FXThemeXP.
        if (!xp) fxThemeXPMaker = [](FXApp*) -> FXTheme* { return new FXTheme; };
    }
    // The hook is global, so it is reset for the next test. In menu_bench this runs after the
    // application is gone, because theme is the first member.
    ~theme_choice() { fxThemeXPMaker = nullptr; }
};

// The layout string selects the screen's colour depth, such as "8" or "16". The keyboard is
// switched on because the key helpers of menu_bench need one.
tktest::headless_options screen(const char* layout) {
    tktest::headless_options o{layout, 800, 600};
    o.keyboard = true;
    return o;
}

// A top window at (100, 80) with the bar "&File", "&Edit" (disabled) and
// "&View", two commands in each pane (1 and 2, 3 and 4, 5 and 6) and in
// View's pane the cascade "&More" with the commands 7 and 8; a spot window
// below the bar and a second shell with a spot of its own.
// The hand-made face with its fixed metrics, or the programs' own font for
// screenshots.
struct font_choice {
    explicit font_choice(bool shipped) {
        if (shipped)
            tktest::use_shipped_font();
        else
            tktest::use_test_font();
    }
};

// The member order matters: theme and font are set up before h, so the application starts with
// them, and the destructor body deletes the windows while h is still alive.
struct menu_bench {
    theme_choice theme;
    font_choice font;
    headless_app h;
    tktest::manual_clock clock;
    Recorder rec;
    Dialog* top;
    FXShell* other;
    Spot* spot;
    Spot* otherSpot;
    FXMenubar* bar;
    FXMenuPane *filePane, *editPane, *viewPane, *morePane;
    FXMenuTitle *file, *edit, *view;
    FXMenuCascade* more;
    // Indexed by the identifier each command sends, so cmd[2] is Save and puts 2 into rec.fired.
    // cmd[0] stays null.
    FXMenuCommand* cmd[9] = {};
    FXStatusbar* status = nullptr;

    explicit menu_bench(const char* layout = "32", bool xp = false, bool shippedFont = false,
                        bool withStatus = false)
        : theme(xp), font(shippedFont), h(screen(layout)) {
        // At (560, 400) this shell lies clear of top, which spans 100 to 500 by 80 to 380. A press
        // on its spot therefore cannot hit top.
        other = new FXShell(&h.app(), 0, 560, 400, 200, 150);
        otherSpot = new Spot(other, 10, 10, 60, 30);
        top = new Dialog(&h.app(), 100, 80);
        bar = new FXMenubar(top, LAYOUT_SIDE_TOP | LAYOUT_FILL_X);
        filePane = new FXMenuPane(top);
        cmd[1] = new FXMenuCommand(filePane, u"&Open", NULL, &rec, 1);
        cmd[2] = new FXMenuCommand(filePane, u"&Save", NULL, &rec, 2);
        editPane = new FXMenuPane(top);
        cmd[3] = new FXMenuCommand(editPane, u"Cu&t", NULL, &rec, 3);
        cmd[4] = new FXMenuCommand(editPane, u"&Copy", NULL, &rec, 4);
        viewPane = new FXMenuPane(top);
        cmd[5] = new FXMenuCommand(viewPane, u"&Zoom", NULL, &rec, 5);
        cmd[6] = new FXMenuCommand(viewPane, u"&Wrap", NULL, &rec, 6);
        morePane = new FXMenuPane(top);
        cmd[7] = new FXMenuCommand(morePane, u"&Hex", NULL, &rec, 7);
        cmd[8] = new FXMenuCommand(morePane, u"&Text", NULL, &rec, 8);
        // Added after Zoom and Wrap, so More is the third and last entry of View's pane. The key
        // tests count their Down and Up steps by that order.
        more = new FXMenuCascade(viewPane, u"&More", NULL, morePane);
        file = new FXMenuTitle(bar, u"&File", NULL, filePane);
        edit = new FXMenuTitle(bar, u"&Edit", NULL, editPane);
        view = new FXMenuTitle(bar, u"&View", NULL, viewPane);
        // Edit stands between the two usable titles, so pointer and arrow keys have to get past a
        // disabled one.
        edit->disable();
        if (withStatus)
            status = new FXStatusbar(top, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X | STATUSBAR_WITH_DRAGCORNER, 0, 0, 0, 0,
                                     3, 3, 2, 2, 4, 0);
        // Low enough that File's open pane does not cover it, which the test of the press outside
        // the menu depends on.
        spot = new Spot(top, 20, 150, 80, 30);
        tktest::bring_up(*other);
        top->create();
        top->show(PLACEMENT_DEFAULT);
        // Layout has to be finished before a helper converts window coordinates to root
        // coordinates; otherwise events would be aimed at places the widgets have not reached yet.
        h.run_until_idle();
    }
    ~menu_bench() {
        delete top;
        // The panes are popups owned by top but not its children, so deleting top leaves them
        // alive. View's pane goes before More's, because the cascade inside it refers to the
        // latter.
        for (FXMenuPane* p : {filePane, editPane, viewPane, morePane}) delete p;
        delete other;
    }
    FXApp& app() { return h.app(); }
    std::pair<FXint, FXint> root_of(FXWindow* w, FXint x, FXint y) {
        FXint rx = 0, ry = 0;
        w->translateCoordinatesTo(rx, ry, h.root(), x, y);
        return {rx, ry};
    }
    // Puts the mouse itself at the root position before an event is injected, so that the event
    // and a query of the pointer agree.
    std::pair<FXint, FXint> pointer_at(FXWindow* w, FXint x, FXint y) {
        const auto p = root_of(w, x, y);
        gr_mouse_set_position_for_tests(p.first, p.second);
        return p;
    }
    // The state goes out as given, since nothing here remembers a held button. A drag has to pass
    // LEFTBUTTONMASK with each move between press_at and release_at.
    void move_to(FXWindow* w, FXint x = 5, FXint y = 5, FXuint state = 0) {
        const auto [rx, ry] = pointer_at(w, x, y);
        h.motion(rx, ry, state);
        h.run_until_idle();
    }
    void press_at(FXWindow* w, FXint x = 5, FXint y = 5, FXint button = 1) {
        const auto [rx, ry] = pointer_at(w, x, y);
        h.press(button, rx, ry);
        h.run_until_idle();
    }
    void release_at(FXWindow* w, FXint x = 5, FXint y = 5, FXint button = 1) {
        const auto [rx, ry] = pointer_at(w, x, y);
        h.release(button, rx, ry);
        h.run_until_idle();
    }
    // Both halves fall on the same point with no motion between them, the case in which a title
    // leaves its pane open.
    void click(FXWindow* w) {
        press_at(w);
        release_at(w);
    }
    void key(bool press, FXint code, FXuint state = 0, FXuint character = 0) {
        h.key(press, FXuint(code), state, character);
        h.run_until_idle();
    }
    void tap(FXint code, FXuint state = 0, FXuint character = 0) {
        key(true, code, state, character);
        key(false, code, state, character);
    }
    FXWindow* keyboardGrab() { return app().getKeyboardGrabWindow(); }
    FXWindow* pointerGrab() { return app().getMouseGrabWindow(); }
    bool menuUp() { return (top->getFlags() & TOP_MENU_UP) != 0; }
    bool active(FXWindow* w) { return (w->getFlags() & FLAG_ACTIVE) != 0; }
    // Which pane is open, as a letter: "F", "E", "V", "M" or "" for none.
    std::string open() {
        // The letters are joined in a fixed order, so View's pane with More's beside it reads "VM"
        // whichever was opened first.
        std::string s;
        if (filePane->shown()) s += "F";
        if (editPane->shown()) s += "E";
        if (viewPane->shown()) s += "V";
        if (morePane->shown()) s += "M";
        return s;
    }
    FXWindow* activeEntry(FXMenuPane* p) { return p->findActiveChild(); }
    // Everything closed, no grab, no menu-up flag.
    void expect_idle(const char* where) {
        SCOPED_TRACE(where);
        EXPECT_EQ(open(), "");
        EXPECT_EQ(bar->getCurrentTitle(), nullptr);
        for (FXMenuTitle* t : {file, edit, view}) EXPECT_FALSE(active(t));
        EXPECT_FALSE(menuUp());
        EXPECT_EQ(keyboardGrab(), nullptr);
        EXPECT_EQ(pointerGrab(), nullptr);
    }
    // The low 16 bits of a hot key hold the key code and the bits above them the modifiers:
    // 0x0008FFE9 gives 0xFFE9. The result can be passed to key() with the modifiers given
    // separately.
    FXint hotKeyCode(FXMenuTitle* t) { return FXint(t->getHotKey() & 0xFFFF); }
    // Reads the finished screen rather than a widget's state, so whatever lies on top at that
    // point is what comes back. The point must be on the screen, as the root coordinates are cast
    // to unsigned.
    uint32_t at(FXWindow* w, FXint x, FXint y) {
        const auto [rx, ry] = root_of(w, x, y);
        return grtest::screen_pixel(h.screen(), uint32_t(rx), uint32_t(ry));
    }
    // Opens View's pane and then More's by the hover timer.
    void open_more() {
        move_to(view);
        click(view);
        move_to(more);
        // The clock counts microseconds, so 400000 is the 400 ms after which the cascade opens its
        // pane.
        tktest::fire_at(app(), tktest::manual_clock::now + 400000);
        h.run_until_idle();
    }
};

// Colour within the tolerance of the screen's depth.
bool near(uint32_t got, FXColor want, int tolerance = 8) {
    // Compares the three colour bytes one by one and ignores the top byte. With the default
    // tolerance 0xF8 against 0xFF passes with a difference of 7, while 0xF0 fails with 15.
    for (int shift : {0, 8, 16}) {
        const int a = int((got >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

// FXColor keeps red in the lowest byte and blue in the third, which is why RED ends in FF and BLUE
// does not.
constexpr FXColor RED = 0xFF0000FF, GREEN = 0xFF00FF00, BLUE = 0xFFFF0000, WHITE = 0xFFFFFFFF,
                  BLACK = 0xFF000000;

TEST(MenubarPointer, PressReleasePressAndMovingAnOpenMenu) {
    menu_bench b;
    b.move_to(b.file);
    EXPECT_TRUE(b.active(b.file)) << "pointing highlights";
    EXPECT_EQ(b.open(), "");

    b.press_at(b.file);
    b.release_at(b.file);
    EXPECT_EQ(b.open(), "F") << "press and release without moving leave the pane open";
    EXPECT_TRUE(b.menuUp());
    EXPECT_EQ(b.keyboardGrab(), b.file);
    // The pane hangs from the title's bottom-left corner, one pixel up.
    const auto [fx, fy] = b.root_of(b.file, 0, b.file->getHeight() - 1);
    EXPECT_EQ(b.filePane->getX(), fx);
    EXPECT_EQ(b.filePane->getY(), fy);

    b.move_to(b.edit);
    EXPECT_EQ(b.open(), "F") << "a disabled title changes nothing";
    EXPECT_TRUE(b.active(b.file));
    EXPECT_FALSE(b.active(b.edit));

    b.move_to(b.view);
    EXPECT_EQ(b.open(), "V") << "the open menu moves to View";
    EXPECT_FALSE(b.active(b.file));
    EXPECT_TRUE(b.active(b.view));
    EXPECT_EQ(b.keyboardGrab(), b.view) << "the keyboard grab moves with it";
    EXPECT_EQ(b.bar->getCurrentTitle(), b.view);
    EXPECT_TRUE(b.menuUp());

    b.press_at(b.view);
    EXPECT_EQ(b.open(), "") << "a second press closes the pane";
    b.release_at(b.view);
    EXPECT_EQ(b.open(), "") << "and opens nothing";
    EXPECT_FALSE(b.menuUp());
    EXPECT_EQ(b.keyboardGrab(), nullptr);
    EXPECT_EQ(b.pointerGrab(), nullptr);
    EXPECT_TRUE(b.rec.fired.empty());
}

TEST(MenubarPointer, ADragOntoACommandFiresItOnceAndClosesAll) {
    menu_bench b;
    b.move_to(b.file);
    b.press_at(b.file);
    ASSERT_EQ(b.open(), "F");
    // The mask marks the left button as still held, which makes this a drag from the title into
    // the pane and not a hover.
    b.move_to(b.cmd[2], 10, 5, LEFTBUTTONMASK);
    b.release_at(b.cmd[2], 10, 5);
    EXPECT_EQ(b.rec.fired, std::vector<FXuint>({2}));
    // The pointer is taken to neutral ground first, because expect_idle wants no title highlighted
    // and pointing alone highlights one.
    b.move_to(b.spot);
    b.expect_idle("after the command");
}

TEST(MenubarPointer, APressOutsideClosesAndReachesTheWindowUnderThePointer) {
    menu_bench b;
    // Both rounds use the same bench; the idle check at the end of the left-button round is also
    // the starting condition of the right-button one.
    for (FXint button : {1, 3}) {
        SCOPED_TRACE(button == 1 ? "left press" : "right press");
        b.move_to(b.file);
        b.click(b.file);
        ASSERT_EQ(b.open(), "F");
        b.move_to(b.spot, 7, 9);
        EXPECT_EQ(b.pointerGrab(), b.bar) << "outside the bar and the pane the bar grabs the pointer";
        // Cleared while the pointer already rests on the spot. The SEL_ENTER expected below must
        // therefore come from the press that closes the menu, not from the move. Releases never
        // show up in the list, as Spot does not note them.
        b.spot->notes.clear();
        b.press_at(b.spot, 7, 9, button);
        b.release_at(b.spot, 7, 9, button);
        ASSERT_EQ(b.spot->types(), std::vector<FXuint>({SEL_ENTER, SEL_LEFTBUTTONPRESS}))
            << "every button arrives as a left press";
        // Entry 1 is the press, after the enter at 0. Its position has to be in the spot's own
        // coordinates, although the bar held the grab when the press came in.
        EXPECT_EQ(b.spot->notes[1].x, 7);
        EXPECT_EQ(b.spot->notes[1].y, 9);
        b.expect_idle("after the outside press");
    }
}

TEST(MenubarPointer, APressOnTheOpenTitleOnlyCloses) {
    menu_bench b;
    b.move_to(b.file);
    b.click(b.file);
    b.spot->notes.clear();
    b.press_at(b.file);
    b.release_at(b.file);
    EXPECT_EQ(b.open(), "");
    EXPECT_TRUE(b.spot->notes.empty());
    EXPECT_FALSE(b.menuUp());
}

// The press that closes a menu goes through the same modal filter as
// ordinary input: a window a modal loop shuts out gets nothing, and the
// application rings the bell.
TEST(MenubarPointer, UnderAModalLoopAPressOnAnotherShellReachesNothing) {
    menu_bench b;
    // Only the modal state is entered here, no loop runs, so the test keeps control. endModal has
    // to follow before the bench deletes top.
    b.app().beginModal(b.top);
    b.move_to(b.file);
    b.click(b.file);
    ASSERT_EQ(b.open(), "F");
    b.move_to(b.otherSpot, 5, 5);
    ASSERT_EQ(b.pointerGrab(), b.bar);
    b.otherSpot->notes.clear();
    // The bell is a '\a' on stderr. Capturing just around the press keeps output from earlier
    // steps from counting as the bell.
    testing::internal::CaptureStderr();
    b.press_at(b.otherSpot, 5, 5);
    const std::string err = testing::internal::GetCapturedStderr();
    b.release_at(b.otherSpot, 5, 5);
    EXPECT_EQ(b.open(), "");
    EXPECT_TRUE(b.otherSpot->notes.empty()) << "no enter, no press";
    EXPECT_NE(err.find('\a'), std::string::npos) << "a bell";
    b.app().endModal(b.top);
}

TEST(MenubarKeys, OneScriptedSession) {
    menu_bench b;
    const FXint f = b.hotKeyCode(b.file), v = b.hotKeyCode(b.view);
    // A title without a hot key would give 0, and the script below would then send key code 0 and
    // test nothing useful.
    ASSERT_NE(f, 0);
    ASSERT_NE(v, 0);
    struct step {
        const char* what;
        std::vector<std::pair<bool, FXint>> keys;  // press?, code
        FXuint state;
        FXuint character;
        const char* open;
        FXMenuTitle* activeTitle;  // nullptr: none
        bool grab;                 // the active title holds the keyboard grab
        FXint activeEntry;         // the open pane's active command, 0 none, -1 the cascade
    };
    const FXuint A = ALTMASK;
    // The steps share one bench, and each starts in the state the one before it left, so inserting
    // or moving a row changes what later rows must expect. In "Right skips Edit", for instance,
    // File is open, Edit is disabled and the key lands on View with command 5, its first entry,
    // active.
    const std::vector<step> script = {
        {"Alt alone highlights File", {{true, KEY_Alt_L}, {false, KEY_Alt_L}}, 0, 0, "", b.file, true, 0},
        {"Alt again leaves", {{true, KEY_Alt_L}, {false, KEY_Alt_L}}, 0, 0, "", nullptr, false, 0},
        {"F10 enters", {{true, KEY_F10}, {false, KEY_F10}}, 0, 0, "", b.file, true, 0},
        {"F10 leaves", {{true, KEY_F10}, {false, KEY_F10}}, 0, 0, "", nullptr, false, 0},
        {"Alt+F opens File", {{true, KEY_Alt_L}, {true, f}, {false, f}}, A, 'f', "F", b.file, true, 1},
        {"the Alt release does not toggle", {{false, KEY_Alt_L}}, A, 0, "F", b.file, true, 1},
        {"Escape closes the pane", {{true, KEY_Escape}, {false, KEY_Escape}}, 0, 0, "", b.file, true, 0},
        {"Down opens it again", {{true, KEY_Down}, {false, KEY_Down}}, 0, 0, "F", b.file, true, 1},
        {"Right skips Edit", {{true, KEY_Right}, {false, KEY_Right}}, 0, 0, "V", b.view, true, 5},
        {"Right wraps to File", {{true, KEY_Right}, {false, KEY_Right}}, 0, 0, "F", b.file, true, 1},
        {"Left goes to View", {{true, KEY_Left}, {false, KEY_Left}}, 0, 0, "V", b.view, true, 5},
        {"Escape", {{true, KEY_Escape}, {false, KEY_Escape}}, 0, 0, "", b.view, true, 0},
        {"a second Escape leaves", {{true, KEY_Escape}, {false, KEY_Escape}}, 0, 0, "", nullptr, false, 0},
        {"Alt highlights File", {{true, KEY_Alt_L}, {false, KEY_Alt_L}}, 0, 0, "", b.file, true, 0},
        {"v typed opens View", {{true, v}, {false, v}}, 0, 'v', "V", b.view, true, 5},
        {"Alt leaves from an open pane", {{true, KEY_Alt_L}, {false, KEY_Alt_L}}, 0, 0, "", nullptr, false, 0},
    };
    for (const step& s : script) {
        SCOPED_TRACE(s.what);
        for (auto [press, code] : s.keys) {
            // Events of the Alt key itself go out with state and character 0, whatever the row
            // says. In "Alt+F opens File" just the two events of f carry ALTMASK and 'f'.
            const bool alt = code == KEY_Alt_L;
            b.key(press, code, alt ? 0 : s.state, alt ? 0 : s.character);
        }
        EXPECT_EQ(b.open(), s.open);
        EXPECT_EQ(b.bar->getCurrentTitle(), s.activeTitle);
        for (FXMenuTitle* t : {b.file, b.edit, b.view}) EXPECT_EQ(b.active(t), t == s.activeTitle);
        EXPECT_EQ(b.keyboardGrab(), s.grab ? static_cast<FXWindow*>(s.activeTitle) : nullptr);
        // A title that is merely highlighted by Alt or F10 holds the keyboard grab but must not
        // set the menu-up flag; that takes an open pane.
        EXPECT_EQ(b.menuUp(), std::string(s.open) != "");
        // The active entry is compared only for an open pane. Rows that expect no pane carry 0
        // there and skip both checks.
        if (std::string(s.open) == "F") {
            EXPECT_EQ(b.activeEntry(b.filePane), b.cmd[s.activeEntry]);
        }
        if (std::string(s.open) == "V") {
            EXPECT_EQ(b.activeEntry(b.viewPane), b.cmd[s.activeEntry]);
        }
    }
    EXPECT_EQ(b.pointerGrab(), nullptr);
    EXPECT_TRUE(b.rec.fired.empty());
}

TEST(MenubarKeys, ReturnInAPaneFiresTheActiveCommand) {
    menu_bench b;
    // Alt highlights File, the first Down opens its pane with Open already active, and the second
    // moves on to Save, command 2.
    b.tap(KEY_Alt_L);
    b.tap(KEY_Down);
    b.tap(KEY_Down);
    ASSERT_EQ(b.activeEntry(b.filePane), b.cmd[2]);
    b.tap(KEY_Return);
    EXPECT_EQ(b.rec.fired, std::vector<FXuint>({2}));
    b.expect_idle("after Return");
}

TEST(MenubarHotKeys, FiveKeysForTheBarAndNoneAfterItIsDeleted) {
    menu_bench b;
    FXAccelTable* table = b.top->getAccelTable();
    // The low 16 bits are the key code, as in hotKeyCode. The code of KEY_Alt_L appears with and
    // without a modifier above it, and the last key is KEY_F10 without one.
    const FXuint keys[] = {0x0008FFE9, 0x0008FFEA, 0xFFE9, 0xFFEA, 0xFFC7};
    for (FXuint k : keys) {
        EXPECT_TRUE(table->hasAccel(k)) << std::hex << k;
        EXPECT_EQ(table->targetOfAccel(k), b.bar) << std::hex << k;
    }
    // The titles are children of the bar and go with it. From here on bar, file, edit and view
    // dangle, so expect_idle, which reads them, can no longer be called.
    delete b.bar;
    for (FXuint k : keys) EXPECT_FALSE(table->hasAccel(k)) << std::hex << k;
    // A later Alt reaches nothing (the sanitizer watches).
    b.tap(KEY_Alt_L);
    EXPECT_EQ(b.keyboardGrab(), nullptr);
}

TEST(MenubarCascade, HoverOpensAfterTheMenuPauseAndLeavingClosesIt) {
    menu_bench b;
    b.move_to(b.view);
    b.click(b.view);
    ASSERT_EQ(b.open(), "V");
    // Zoom is made active first, so that the change to More can be seen on both entries.
    b.move_to(b.cmd[5]);
    // Taken right before the pointer enters More, so the timer is due at entered + 400000. The two
    // calls of fire_at test one millisecond before that moment and the moment itself.
    const FXlong entered = tktest::manual_clock::now;
    b.move_to(b.more);
    EXPECT_TRUE(b.active(b.more)) << "active at once";
    EXPECT_FALSE(b.active(b.cmd[5]));
    tktest::fire_at(b.app(), entered + 399000);
    b.h.run_until_idle();
    EXPECT_EQ(b.open(), "V") << "399 ms: nothing yet";
    tktest::fire_at(b.app(), entered + 400000);
    b.h.run_until_idle();
    ASSERT_EQ(b.open(), "VM") << "400 ms: the pane opens";
    // The pane belongs at More's right edge and one pixel above its top: with that corner at (300,
    // 150) on the screen, the pane has to be at (300, 149).
    const auto [mx, my] = b.root_of(b.more, b.more->getWidth(), 0);
    EXPECT_EQ(b.morePane->getX(), mx);
    EXPECT_EQ(b.morePane->getY(), my - 1);

    // Diagonally into the open pane: everything stays.
    b.move_to(b.cmd[8], 3, 3);
    EXPECT_EQ(b.open(), "VM");
    EXPECT_TRUE(b.active(b.more));
    EXPECT_TRUE(b.active(b.cmd[8]));
    // Back over More and on to another entry: More closes and deactivates.
    b.move_to(b.more);
    b.move_to(b.cmd[6]);
    EXPECT_EQ(b.open(), "V");
    EXPECT_FALSE(b.active(b.more));
    EXPECT_TRUE(b.active(b.cmd[6]));
    // The timer went with the leave.
    tktest::fire_at(b.app(), tktest::manual_clock::now + 1000000);
    b.h.run_until_idle();
    EXPECT_EQ(b.open(), "V");
}

TEST(MenubarCascade, KeysClickAndDragRelease) {
    menu_bench b;
    b.tap(KEY_Alt_L);
    b.tap(KEY_Right);
    b.tap(KEY_Down);  // View open, Zoom active
    ASSERT_EQ(b.open(), "V");
    // From Zoom the first Down reaches Wrap and the second More.
    b.tap(KEY_Down);
    b.tap(KEY_Down);
    ASSERT_TRUE(b.active(b.more));
    b.tap(KEY_Right);
    EXPECT_EQ(b.open(), "VM") << "Right opens the pane";
    EXPECT_EQ(b.activeEntry(b.morePane), b.cmd[7]) << "with its first entry active";
    b.tap(KEY_Left);
    EXPECT_EQ(b.open(), "V") << "Left inside it closes it";
    EXPECT_TRUE(b.active(b.more)) << "and More stays active";
    EXPECT_EQ(b.bar->getCurrentTitle(), b.view);

    b.move_to(b.more);
    // No fire_at comes between entering More and this press, so it is the press that opens the
    // pane and not the hover timer.
    b.press_at(b.more);
    EXPECT_EQ(b.open(), "VM") << "a click opens it";
    b.release_at(b.more);
    EXPECT_EQ(b.open(), "VM");

    // A drag that ends on More closes the whole menu.
    b.move_to(b.cmd[5], 5, 5);
    b.press_at(b.cmd[5]);
    b.move_to(b.more, 40, 8, LEFTBUTTONMASK);
    b.release_at(b.more, 40, 8);
    b.move_to(b.spot);
    b.expect_idle("after the drag");
    // Zoom took the press but not the release, so its command must not have fired.
    EXPECT_TRUE(b.rec.fired.empty());
}

TEST(MenubarCascade, DisabledIgnoresThePointerButTheKeysReachIt) {
    menu_bench b;
    b.more->disable();
    b.move_to(b.view);
    b.click(b.view);
    // A pane opened with the pointer starts without an active entry, so the first Down picks Zoom
    // and the second Wrap. One opened with the keys starts on its first entry and would be at More
    // by now.
    b.tap(KEY_Down);
    b.tap(KEY_Down);
    ASSERT_TRUE(b.active(b.cmd[6]));
    b.move_to(b.more);
    EXPECT_FALSE(b.active(b.more)) << "entering changes nothing";
    EXPECT_TRUE(b.active(b.cmd[6])) << "not even the active entry";
    tktest::fire_at(b.app(), tktest::manual_clock::now + 1000000);
    b.h.run_until_idle();
    EXPECT_EQ(b.open(), "V");

    b.tap(KEY_Down);
    EXPECT_TRUE(b.active(b.more)) << "keyboard navigation stops on it";
    b.tap(KEY_Right);
    EXPECT_EQ(b.open(), "F") << "Right opens nothing: the key goes on to the bar";
    // Left wraps from File back to View, whose pane opens with Zoom active; Up from the first
    // entry then wraps to the last one, More.
    b.tap(KEY_Left);
    b.tap(KEY_Up);
    ASSERT_TRUE(b.active(b.more));
    b.tap(KEY_Return);
    EXPECT_EQ(b.open(), "V") << "Return opens nothing";
    EXPECT_TRUE(b.rec.fired.empty());
}

TEST(MenubarCascade, DeletedWithAPendingTimerGetsNoTimeout) {
    menu_bench b;
    b.move_to(b.view);
    b.click(b.view);
    b.move_to(b.more);
    ASSERT_TRUE(b.active(b.more));
    // Entering More has started its timer, and the clock has not reached it yet. The destructor
    // must withdraw it, or the jump of one second below would send a timeout to a deleted object.
    // morePane is not More's child and remains for the bench to delete.
    delete b.more;
    tktest::fire_at(b.app(), tktest::manual_clock::now + 1000000);
    b.h.run_until_idle();
    EXPECT_EQ(b.open(), "V");
}

TEST(MenubarTitleSize, TextWidthPlusTwelveByFontHeightPlusFour) {
    menu_bench b;
    FXFont* font = b.file->getFont();
    // The ampersand only marks the hot key and is not measured. A text 24 pixels wide in a font 13
    // high gives a title of 36 by 17.
    EXPECT_EQ(b.file->getDefaultWidth(), font->getTextWidth(FXWString(u"File")) + 12);
    EXPECT_EQ(b.file->getDefaultHeight(), font->getFontHeight() + 4);
    EXPECT_EQ(b.bar->getDragCursor(), b.app().getDefaultCursor(1));
}

// The classic looks on the 8-bit screen, in pure colours the palette holds.
TEST(MenubarPaint, ClassicTitlesAndCascade) {
    menu_bench b("8");
    // Frame, fill and text each get a colour of their own, so a single pixel tells which drawing
    // step produced it.
    for (FXMenuTitle* t : {b.file, b.edit}) {
        t->setBackColor(RED);
        t->setHiliteColor(WHITE);
        t->setShadowColor(BLACK);
        t->setTextColor(BLUE);
        t->setSelTextColor(GREEN);
    }
    b.move_to(b.file);
    ASSERT_TRUE(b.active(b.file));
    b.h.run_until_idle();
    FXMenuTitle* f = b.file;
    const FXint w = f->getWidth(), h = f->getHeight();
    FXFont* font = f->getFont();
    // The baseline of text centred in the title: with a height of 17, a font height of 13 and an
    // ascent of 10 it is 2 + 10 = 12, and the underline is looked for one row below, at 13. The
    // text starts at x = 6, half of the 12 extra pixels of width.
    const FXint ty = (h - font->getFontHeight()) / 2 + font->getFontAscent();
    const FXint cw = font->getTextWidth(FXWString(u"F"));
    // A raised one-pixel frame around the back colour, the text selected.
    EXPECT_TRUE(near(b.at(f, 0, 0), WHITE, 40));
    EXPECT_TRUE(near(b.at(f, w - 1, h - 1), BLACK, 40));
    EXPECT_TRUE(near(b.at(f, w - 1, 1), BLACK, 40)) << "the right line is shadow";
    EXPECT_TRUE(near(b.at(f, 0, h - 1), WHITE, 40)) << "the left line is hilite";
    EXPECT_TRUE(near(b.at(f, w - 2, 1), RED, 40));
    EXPECT_TRUE(near(b.at(f, 6, ty + 1), GREEN, 40)) << "the hot-key underline in the selected text colour";

    // Disabled: etched, the underline in both passes.
    FXMenuTitle* e = b.edit;
    const FXint ew = font->getTextWidth(FXWString(u"E"));
    EXPECT_TRUE(near(b.at(e, 6, ty + 1), BLACK, 40)) << "shadow pass";
    // The shadow pass draws its underline one row higher, so this row belongs to the hilite pass;
    // 6 + ew is the last column of an underline ew pixels wide that has moved right by one.
    EXPECT_TRUE(near(b.at(e, 6 + ew, ty + 2), WHITE, 40)) << "hilite pass, one pixel down and right";
    EXPECT_TRUE(near(b.at(e, 1, 1), RED, 40));
    (void)cw;

    // The cascade's triangle, inactive and then active.
    b.more->setBackColor(WHITE);
    b.more->setTextColor(BLUE);
    b.more->setSelBackColor(RED);
    b.more->setSelTextColor(GREEN);
    b.move_to(b.view);
    b.click(b.view);
    FXMenuCascade* m = b.more;
    // t is the top row of an 8-pixel-high mark centred in the entry. With mh = 20 it is 6, so t +
    // 4 = 10 samples the middle row, where the tip lies.
    const FXint mw = m->getWidth(), mh = m->getHeight(), t = (mh - 8) / 2;
    EXPECT_TRUE(near(b.at(m, mw - 11, t + 4), BLUE, 40));
    EXPECT_TRUE(near(b.at(m, mw - 11, t + 2), BLUE, 40)) << "inside the triangle";
    EXPECT_TRUE(near(b.at(m, mw - 4, t + 4), WHITE, 40)) << "right of the tip";
    b.move_to(m, 3, 3);
    ASSERT_TRUE(b.active(m));
    b.h.run_until_idle();
    EXPECT_TRUE(near(b.at(m, mw - 11, t + 4), GREEN, 40));
    EXPECT_TRUE(near(b.at(m, mw - 3, 1), RED, 40)) << "the active cascade fills with the selected back colour";
}

TEST(MenubarPaint, XPFlatTitles) {
    menu_bench b("16", true);
    // The colours below belong to the XP look, so the test stops here if another theme was chosen.
    ASSERT_NE(dynamic_cast<FXThemeXP*>(b.app().getTheme()), nullptr);
    b.edit->setHiliteColor(WHITE);
    b.move_to(b.file);
    ASSERT_TRUE(b.active(b.file));
    b.h.run_until_idle();
    FXMenuTitle* f = b.file;
    const FXint w = f->getWidth(), h = f->getHeight();
    // With red in the low byte the frame is red 0x31, green 0x6a, blue 0xc5, and the paler fill
    // one pixel further in is 0xffeed2c1. The default tolerance of 8 absorbs what a 16-bit screen
    // rounds off.
    EXPECT_TRUE(near(b.at(f, 0, 0), 0xffc56a31));
    EXPECT_TRUE(near(b.at(f, w - 1, h - 1), 0xffc56a31));
    EXPECT_TRUE(near(b.at(f, w - 2, 1), 0xffeed2c1));
    EXPECT_TRUE(near(b.at(b.view, 0, 0), b.view->getBackColor())) << "not highlighted: the back colour";
    EXPECT_TRUE(near(b.at(b.view, b.view->getWidth() - 2, 1), b.view->getBackColor()));
    FXFont* font = f->getFont();
    const FXint ty = (h - font->getFontHeight()) / 2 + font->getFontAscent();
    const FXint ew = font->getTextWidth(FXWString(u"E"));
    EXPECT_TRUE(near(b.at(b.edit, 6, ty + 1), 0xffeed2c1)) << "disabled text in the pale blue";
    EXPECT_TRUE(near(b.at(b.edit, 6 + ew, ty + 2), WHITE)) << "first in the hilite colour, one down and right";
}

class MenubarScreenshot : public testing::TestWithParam<const char*> {};

// For people: View's pane with More's pane open beside it, the pointer on
// Hex, and the status bar showing Hex's help text.
TEST_P(MenubarScreenshot, CascadeOpenAndHelpInTheStatusBar) {
    const std::string layout = GetParam();
    // The 16-bit run shows the XP look and the 8-bit run the classic one, both with the shipped
    // font and a status bar.
    menu_bench b(layout.c_str(), layout == "16", true, true);
    b.cmd[7]->setHelpText(u"Shows the sector as hex");
    b.open_more();
    ASSERT_EQ(b.open(), "VM");
    b.move_to(b.cmd[7], 10, 5);
    // Has everything painted again, so that the saved picture and the pixel checks see the final
    // state of both panes and the status bar.
    b.app().refresh();
    b.h.finish_walk();
    b.h.run_until_idle();
    grtest::save_screenshot(b.h.screen());
    EXPECT_EQ(b.status->getStatusline()->getText(), FXWString(u"Shows the sector as hex"));
    EXPECT_TRUE(b.active(b.cmd[7]));
    // The active entry is drawn in the selected back colour, the pane's
    // other entry is not.
    EXPECT_TRUE(near(b.at(b.cmd[7], b.cmd[7]->getWidth() - 3, 2), b.cmd[7]->getSelBackColor(), 40));
    EXPECT_FALSE(near(b.at(b.cmd[8], b.cmd[8]->getWidth() - 3, 2), b.cmd[8]->getSelBackColor(), 40));
    // The sub-pane hangs at More's right edge.
    EXPECT_EQ(b.morePane->getX(), b.root_of(b.more, b.more->getWidth(), 0).first);
    // The status bar lies along the window's bottom with its corner.
    EXPECT_TRUE(b.status->getDragCorner()->shown());
}

INSTANTIATE_TEST_SUITE_P(Depths, MenubarScreenshot, testing::Values("16", "8"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Yields the test names bpp16 and bpp8. GoogleTest requires such
                             // suffixes to be unique and made of letters, digits or underscores.
                             return std::string("bpp") + info.param;
                         });

}  // namespace

}  // namespace menubar_test
