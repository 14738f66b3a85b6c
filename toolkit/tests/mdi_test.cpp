// MDI frames on the desktop: the title buttons and the window menu, the
// MDI child's geometry and zones, the desktop's cascade, tiling and window
// list, top windows placing themselves, dialog boxes run modally, and
// screenshots of a dialog on the desktop.
#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"
#include "graphics/input/input_sources.h"
#include "graphics/input/gr_keyboard.h"
#include "graphics/input/mouse_testing.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXDialogBox.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXMDIButton.h"
#include "toolkit/FXMDIChild.h"
#include "toolkit/FXMDIClient.h"
#include "toolkit/FXMDIMenu.h"
#include "toolkit/FXMDIWindowButton.h"
#include "toolkit/FXMenuCommand.h"
#include "toolkit/FXPopup.h"
#include "toolkit/FXRegion.h"
#include "toolkit/FXRegistry.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXThemeXP.h"
#include "toolkit/FXTheme.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fxmditexts.h"
#include "toolkit/tests/shipped_font.h"
#include "toolkit/tests/test_font.h"
#include "toolkit/testsupport/headless_app.h"
#include "skin_manifest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using tktest::headless_app;

namespace {

// A theme that records the hooks asked and answers what the test sets.
struct RecordingTheme : FXTheme {
    // The lists and answers are static because the application builds the theme through
    // recordingTheme and a test gets no pointer to the object. They therefore outlive each theme
    // and have to be reset between uses.
    static inline std::vector<std::string> calls;
    // Filled by drawMDIButton alone, so its length is the number of title buttons that asked the
    // theme to paint, in the order they asked.
    static inline std::vector<FXint> kinds;
    static inline FXint buttonSize = 0;  // 0: the size hooks answer false
    // What drawMDIWindowButton returns. FALSE tells the window button that the theme drew nothing
    // and that it has to paint itself.
    static inline FXbool windowButtonAnswer = FALSE;
    // Call it before the bench is built. The size then starts at 0, so both size hooks decline
    // until the test sets buttonSize.
    static void reset() {
        calls.clear();
        kinds.clear();
        buttonSize = 0;
        windowButtonAnswer = FALSE;
    }
    // The call is recorded even when the hook declines, and w is then left as the caller passed
    // it. The caller must look at the return value before it uses w.
    FXbool getMDIButtonWidth(FXMDIDeleteButton*, FXint& w) override {
        calls.push_back("width");
        if (!buttonSize) return FALSE;
        w = buttonSize;
        return TRUE;
    }
    FXbool getMDIButtonHeight(FXMDIDeleteButton*, FXint& h) override {
        calls.push_back("height");
        if (!buttonSize) return FALSE;
        h = buttonSize;
        return TRUE;
    }
    // Answers FALSE although it was asked, which lets a test tell a button that falls back to its
    // plain paint from one that leaves everything to the theme.
    FXbool drawMDIButton(FXDCWindow&, FXWindow*, FXint kind) override {
        calls.push_back("button");
        kinds.push_back(kind);
        return FALSE;
    }
    FXbool drawMDIWindowButton(FXDCWindow&, FXMDIWindowButton*) override {
        calls.push_back("window");
        return windowButtonAnswer;
    }
};

// While alive, deep screens get the theme the maker makes.
struct theme_maker {
    // The maker is a global that has to be set before the application is made, so this object is
    // declared ahead of the application wherever it is used. Passing nullptr leaves no maker, and
    // the XP tests then find an FXThemeXP on a 16-bit screen.
    explicit theme_maker(FXThemeMaker maker) { fxThemeXPMaker = maker; }
    // Clears the maker rather than putting an earlier one back, so two of these must not be
    // nested.
    ~theme_maker() { fxThemeXPMaker = nullptr; }
};

// The base theme gives the classic look at 16 bits, where the tests would otherwise get the XP
// theme.
FXTheme* plainTheme(FXApp*) { return new FXTheme; }
FXTheme* recordingTheme(FXApp*) { return new RecordingTheme; }

// The layout string picks the pixel depth, "16" or "8". The size is fixed at 800 x 600 because
// expected positions all over these tests are worked out from it, such as (800 - 400) / 2 = 200
// for a centred dialog.
tktest::headless_options screen800(const std::string& layout = "16") {
    tktest::headless_options o;
    o.layout = layout;
    o.width = 800;
    o.height = 600;
    return o;
}

// A target that records commands and answers them.
struct Recorder : FXObject {
    // Holds the ids of SEL_COMMAND messages in order of arrival. Other message types leave no
    // trace here.
    std::vector<FXuint> commands;
    std::vector<FXWString> texts;
    // Answers 0 to anything but a command, which tells the sender that it was not handled. A
    // command gets 1 whatever its id is.
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        if (FXSELTYPE(sel) != SEL_COMMAND) return 0;
        commands.push_back(FXSELID(sel));
        // The string is copied, so it can be compared after the sender's own string is gone. With
        // a null pointer the command is still recorded but no text is added, so texts can be
        // shorter than commands.
        if (FXSELID(sel) == ID_SETSTRINGVALUE && ptr) texts.push_back(*static_cast<FXWString*>(ptr));
        return 1;
    }
};

// The program's message table, pointed at an array of its own.
struct message_numbering {
    // Indexed by message number, with null for a number that has no text. It has 1600 slots, so a
    // test may use numbers from 0 to 1599; the index is not checked.
    std::vector<const char16_t*> table;
    std::vector<std::u16string> store;
    message_numbering(FXint first, const std::map<FXint, std::u16string>& texts) : table(1600, nullptr) {
        // The table keeps pointers to the characters of these strings. A short string holds its
        // characters inside itself, so if the vector grew and moved its elements, the pointers
        // stored earlier would dangle. Reserving the full count first rules that out.
        store.reserve(texts.size());
        for (const auto& [n, t] : texts) {
            store.push_back(t);
            table[size_t(n)] = store.back().c_str();
        }
        message_table = table.data();
        // The base is the number of the first MDI text. With -1 there is no base, and the
        // program's message profile decides which numbers are read.
        fxSetMDITextBase(first);
    }
    // The global table must not outlive the vectors it points into. Both globals go back to
    // "nothing set", not to what they held before.
    ~message_numbering() {
        message_table = nullptr;
        fxSetMDITextBase(-1);
    }
};

// Turns the toolkit's string into UTF-8 so that it can be compared with a literal and printed when
// a check fails.
std::string narrow(const FXWString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// A composite the buttons can stand on, up on the screen.
struct button_bench {
    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The theme maker is thus in place before the application starts and is still there
    // while the application goes down.
    theme_maker maker;
    headless_app h;
    FXShell* shell;
    // The block in the initializer of h chooses the test font before it yields the screen options,
    // so the font is set by the time the application's constructor runs.
    explicit button_bench(FXThemeMaker m = plainTheme, const std::string& layout = "16")
        : maker(m), h(({
                        tktest::use_test_font();
                        screen800(layout);
                    })) {
        // Kept on the heap so that the destructor can delete it at a chosen moment. At 200 x 100
        // it has room for a row of 16-pixel buttons and a spare corner for trial drawing.
        shell = new FXShell(&h.app(), 0, 0, 0, 200, 100);
        tktest::bring_up(*shell);
    }
    template <class W>
    W* up(W* w) {
        // Takes a widget that was added after the shell came up to the state where it can be drawn
        // on, then hands it back so the call can be part of an expression.
        tktest::settle(h, *shell, *w);
        return w;
    }
    // The body of a destructor runs before the members are destroyed, so the shell and the buttons
    // in it go while the application still exists.
    ~button_bench() { delete shell; }
};

}  // namespace

// ------------------------------------------------------------- title buttons

TEST(MDIButtons, PlainSizesAndGlyphs) {
    // 8 bits: the classic paint.
    button_bench b(plainTheme, "8");
    Recorder target;
    FXMDITitleButton* buttons[4] = {
        new FXMDIDeleteButton(b.shell, &target, ID_MDI_CLOSE), new FXMDIMaximizeButton(b.shell, &target, ID_MDI_MAXIMIZE),
        new FXMDIMinimizeButton(b.shell, &target, ID_MDI_MINIMIZE), new FXMDIRestoreButton(b.shell, &target, ID_MDI_RESTORE)};
    auto* window = new FXMDIWindowButton(b.shell, &target, ID_MDI_WINDOW);
    for (FXMDITitleButton* button : buttons) {
        EXPECT_EQ(16, button->getDefaultWidth()) << button->getClassName();
        EXPECT_EQ(14, button->getDefaultHeight()) << button->getClassName();
    }
    EXPECT_EQ(16, window->getDefaultWidth());
    EXPECT_EQ(14, window->getDefaultHeight());
    // Each registers a metaclass under its own name with the push button's
    // as base.
    EXPECT_STREQ("FXMDIRestoreButton", buttons[3]->getClassName());
    EXPECT_EQ(&FXButton::metaClass, FXMDIRestoreButton::metaClass.getBaseClass());

    // The close glyph's corner pixel sits at the origin ((16-8)/2, (14-8)/2)
    // in the text colour; pressed, it moves one pixel right and down;
    // disabled, it is in the shadow colour.
    FXMDITitleButton* close = b.up(buttons[0]);
    // The button gets exactly its default size, which is what puts the 8-pixel glyph at (4, 3).
    // Another size would shift every point probed below.
    close->position(10, 10, 16, 14);
    b.h.run_until_idle();
    ASSERT_TRUE(close->isMapped());
    auto pixel = [&](FXint x, FXint y) {
        FXDCWindow dc(close);
        return dc.readPixel(x, y);
    };
    // An 8-bit screen can show a requested colour as a different one. The expected value is
    // therefore found by drawing the colour on the same screen and reading it back, at (150, 80),
    // well clear of the button, which covers 10 to 25 across and 10 to 23 down.
    auto shown_as = [&](FXColor c) {
        FXDCWindow dc(b.shell);
        dc.setForeground(c);
        dc.drawPoint(150, 80);
        return dc.readPixel(150, 80);
    };
    const FXColor text = shown_as(close->getTextColor()), back = shown_as(close->getBackColor());
    // Three points of the cross are tested: its top left end (4, 3), its top right end 8 pixels
    // along at (12, 3), and the middle where the strokes meet, (4 + 4, 3 + 4) = (8, 7).
    EXPECT_EQ(text, pixel(4, 3));
    EXPECT_EQ(text, pixel(12, 3));
    EXPECT_EQ(text, pixel(8, 7));
    close->setState(FXButton::STATE_DOWN);
    b.h.run_until_idle();
    EXPECT_EQ(text, pixel(5, 4));
    // The old corner must be back in the background colour: the pressed paint has to clear the
    // button and not just draw a second, shifted glyph.
    EXPECT_EQ(back, pixel(4, 3));
    // Released before it is disabled, because a pressed button would draw its glyph one pixel off
    // and the shadow colour would not be found at (4, 3).
    close->setState(FXButton::STATE_UP);
    close->disable();
    b.h.run_until_idle();
    EXPECT_EQ(shown_as(close->getShadowColor()), pixel(4, 3));
}

TEST(MDIButtons, ThemedPaintAsksTheThemeOnly) {
    // Done before the bench, since making the application may already call the theme. The bench
    // then uses its default 16-bit layout, because the maker's theme is used on deep screens.
    RecordingTheme::reset();
    button_bench b(recordingTheme);
    RecordingTheme::buttonSize = 21;
    FXMDITitleButton* buttons[4] = {new FXMDIDeleteButton(b.shell), new FXMDIMaximizeButton(b.shell),
                                   new FXMDIMinimizeButton(b.shell), new FXMDIRestoreButton(b.shell)};
    auto* window = new FXMDIWindowButton(b.shell);
    // Only the close button asks the theme for its size.
    EXPECT_EQ(21, buttons[0]->getDefaultWidth());
    EXPECT_EQ(21, buttons[0]->getDefaultHeight());
    // The close button's two questions are dropped here, so the emptiness check below speaks for
    // the other three buttons alone.
    RecordingTheme::calls.clear();
    for (FXint i = 1; i < 4; ++i) {
        EXPECT_EQ(16, buttons[i]->getDefaultWidth());
        EXPECT_EQ(14, buttons[i]->getDefaultHeight());
    }
    EXPECT_TRUE(RecordingTheme::calls.empty());
    // Themed paint: one drawMDIButton per button with its kind, and nothing
    // drawn although the theme answers false.
    FXint x = 0;
    // The buttons are spread out at x = 0, 20, 40 and 60 with the window button at 100. At 16
    // pixels wide none overlaps another, so each pixel read back belongs to the button under test.
    b.up(window);
    for (FXMDITitleButton* button : buttons) {
        b.up(button);
        button->position(x, 0, 16, 14);
        x += 20;
    }
    window->position(100, 0, 16, 14);
    b.h.run_until_idle();
    // Bringing the buttons up and moving them may have painted them through the theme already.
    // Those calls must not be counted with the paints made by hand below.
    RecordingTheme::calls.clear();
    RecordingTheme::kinds.clear();
    for (FXMDITitleButton* button : buttons) {
        FXDCWindow dc(button);
        FXRectangle r(0, 0, 16, 14);
        // Green serves as a marker: if the button painted anything of its own at (8, 7), the
        // marker would be gone. It is read back from the screen and not compared with the
        // constant, because 16 bits may round it.
        dc.setForeground(0xFF00FF00);
        dc.fillRectangle(0, 0, 16, 14);
        const FXColor green = dc.readPixel(8, 7);
        button->paintThemed(dc, r);
        EXPECT_EQ(green, dc.readPixel(8, 7)) << button->getClassName();
    }
    // The kinds follow the order of the array: 0 close, 1 maximise, 2 minimise, 3 restore. Four
    // entries also prove that each button asked once.
    EXPECT_EQ((std::vector<FXint>{0, 1, 2, 3}), RecordingTheme::kinds);
    // The window button falls back to its plain paint when the theme says no.
    {
        FXDCWindow dc(window);
        FXRectangle r(0, 0, 16, 14);
        dc.setForeground(0xFF00FF00);
        dc.fillRectangle(0, 0, 16, 14);
        const FXColor green = dc.readPixel(4, 8);
        window->paintThemed(dc, r);
        EXPECT_NE(green, dc.readPixel(4, 8));
    }
    // The theme has to be asked before the fallback. Without this check a button that ignored the
    // theme altogether would pass the pixel test above.
    EXPECT_EQ("window", RecordingTheme::calls.back());
}

TEST(MDIButtons, TextsFollowTheProgramsNumbering) {
    struct Case {
        FXint first;
        // The restore entry's text lies 10 numbers after the close button's in both numberings:
        // 1470 + 10 = 1480 and 1404 + 10 = 1414. Only the base differs between the two programs.
        FXint closeNumber, restoreEntryNumber;
    } cases[] = {{MDI_TEXTS_SCOURWELL, 1470, 1480}, {MDI_TEXTS_RECOVER, 1404, 1414}};
    for (const Case& c : cases) {
        button_bench b;
        // In a button's text the part before the tab is its label and the part after it the tip.
        // The minimise button's number is left out of the table on purpose, to see what a missing
        // text gives.
        message_numbering texts(c.first, {{c.closeNumber, u"Close\tClose the window"},
                                          {c.closeNumber + 1, u"\tMaximize"},
                                          {c.closeNumber + 2, u"Window menu"},
                                          {c.restoreEntryNumber, u"&Restore"}});
        auto* close = new FXMDIDeleteButton(b.shell);
        auto* maximize = new FXMDIMaximizeButton(b.shell);
        auto* minimize = new FXMDIMinimizeButton(b.shell);
        auto* window = new FXMDIWindowButton(b.shell);
        EXPECT_EQ("Close", narrow(close->getText())) << c.first;
        EXPECT_EQ("Close the window", narrow(close->getTipText()));
        EXPECT_EQ("", narrow(maximize->getText()));  // a leading tab: no label
        EXPECT_EQ("Maximize", narrow(maximize->getTipText()));
        EXPECT_EQ("", narrow(minimize->getText()));  // missing: empty
        // The window button's message has no tab. Its whole text is nevertheless used as the tip
        // and the label stays empty, unlike the close button, which takes its label from the text
        // before the tab.
        EXPECT_EQ("", narrow(window->getText()));
        EXPECT_EQ("Window menu", narrow(window->getTipText()));
        FXMDIMenu menu(b.shell);
        // Restore stands third in the menu, so its index is 2, although its text has the highest
        // number of the set. The ampersand marks the hot key and is gone from the text that is
        // read back.
        auto* restore = static_cast<FXMenuCommand*>(menu.childAtIndex(2));
        EXPECT_EQ("Restore", narrow(restore->getText()));
    }
}

TEST(MDIButtons, WithoutANumberTheProgramsMessageFileDecides) {
    button_bench b;
    // Both numberings have a close text, so the answer shows which of them the profile selected.
    message_numbering texts(-1, {{1404, u"Close"}, {1470, u"Schliessen"}});
    // The profile is a global shared with the other tests in this program, so it is saved here and
    // put back at the end. The checks in between are EXPECTs, which do not leave the test early
    // and skip that step.
    const message_profile* saved = program_message_profile;
    program_message_profile = &recover_messages;
    EXPECT_EQ("Close", narrow(fxMDIText(MDI_TEXT_CLOSE_BUTTON)));
    program_message_profile = &scourwell_messages;
    EXPECT_EQ("Schliessen", narrow(fxMDIText(MDI_TEXT_CLOSE_BUTTON)));
    // With neither a base nor a profile there is no number to look up, and the answer is an empty
    // text, not a failure.
    program_message_profile = nullptr;
    EXPECT_EQ("", narrow(fxMDIText(MDI_TEXT_CLOSE_BUTTON)));
    program_message_profile = saved;
}

TEST(MDIMenu, SixEntriesInOrderSendTheirMessages) {
    button_bench b;
    // The numbers run in a different order from the entries: the menu begins with Next, 1478, and
    // ends with Close, 1475. Anyone adding a text has to map it by meaning and not by position.
    message_numbering texts(MDI_TEXTS_SCOURWELL, {{1475, u"&Close"},
                                                  {1476, u"Ma&ximize"},
                                                  {1477, u"Mi&nimize"},
                                                  {1478, u"Nex&t"},
                                                  {1479, u"&Previous"},
                                                  {1480, u"&Restore"}});
    Recorder target;
    FXMDIMenu menu(b.shell, &target);
    ASSERT_EQ(6, menu.numChildren());
    // The expected order serves three checks: the selector of each entry, its place in the menu,
    // and the sequence of commands received at the end.
    const FXuint expected[6] = {ID_MDI_NEXT, ID_MDI_PREV, ID_MDI_RESTORE, ID_MDI_MINIMIZE, ID_MDI_MAXIMIZE, ID_MDI_CLOSE};
    for (FXint i = 0; i < 6; ++i) {
        auto* entry = dynamic_cast<FXMenuCommand*>(menu.childAtIndex(i));
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(expected[i], entry->getSelector());
        EXPECT_EQ(&target, entry->getTarget());
        // The last four carry their 15 x 14 icons.
        if (i < 2) {
            EXPECT_EQ(nullptr, entry->getIcon());
        } else {
            ASSERT_NE(nullptr, entry->getIcon());
            EXPECT_EQ(15, entry->getIcon()->getWidth());
            EXPECT_EQ(14, entry->getIcon()->getHeight());
        }
    }
    // Choosing an entry: posted, the pointer onto it, a release over it
    // sends its message and takes the menu down.
    menu.create();
    for (FXint i = 0; i < 6; ++i) {
        // The menu is posted again on each pass because the release at the end of the previous
        // pass took it down.
        menu.popup(NULL, 100, 100);
        b.h.run_until_idle();
        FXWindow* entry = menu.childAtIndex(i);
        FXint rx, ry;
        // Gives the root coordinates of a point 5 pixels in and halfway down the entry, since
        // pointer motion is fed in as screen positions.
        entry->translateCoordinatesTo(rx, ry, b.h.root(), 5, entry->getHeight() / 2);
        b.h.motion(rx, ry);
        b.h.motion(rx + 1, ry);
        b.h.run_until_idle();
        // The entry has to be active before the release is sent, which shows that the motion
        // reached it. The release goes straight to the entry's handler, so it does not depend on
        // where the pointer is.
        EXPECT_TRUE(entry->getFlags() & FLAG_ACTIVE) << i;
        EXPECT_EQ(1, entry->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONRELEASE, 0), NULL)) << i;
        EXPECT_FALSE(menu.shown()) << i;
    }
    // Exactly six commands in menu order: no entry sent its message twice and none sent a
    // neighbour's.
    EXPECT_EQ((std::vector<FXuint>(expected, expected + 6)), target.commands);
}

// ------------------------------------------------------------- MDI child

namespace {

// The counterpart of button_bench for frames. It makes no shell of its own, because the desktop
// comes with the application's root; the order of its first two members matters for the same
// reason as there.
struct desktop_bench {
    theme_maker maker;
    headless_app h;
    FXRootMDIClient* desktop;
    explicit desktop_bench(const std::string& layout = "16", FXThemeMaker m = plainTheme)
        : maker(m), h(({
                        tktest::use_test_font();
                        screen800(layout);
                    })) {
        desktop = h.app().getRootMDIClient();
    }
    // With opts left at 0 the child is an ordinary document frame inside the desktop, and it still
    // has its title buttons and resizable edges. The coordinates are those of the frame, not of
    // the content.
    FXMDIChild* child(const char16_t* title, FXint x, FXint y, FXint w, FXint hgt, FXuint opts = 0) {
        auto* c = new FXMDIChild(desktop, FXWString(icu::UnicodeString(title)), NULL, NULL, opts, x, y, w, hgt);
        // The frame adopts this plain window as its content because the window is its child, and
        // contentWindow() finds it later.
        new FXWindow(c);  // the content
        c->create();
        // The size needs are worked out afresh and the queue is emptied, so the child is laid out
        // and painted when the caller gets it.
        c->recalc();
        h.run_until_idle();
        return c;
    }
};

}  // namespace

TEST(MDIChild, PlainFrameGeometryAndZones) {
    desktop_bench b;
    ASSERT_NE(nullptr, b.desktop);
    EXPECT_EQ(800, b.desktop->getWidth());
    FXMDIChild* c = b.child(u"A", 100, 100, 300, 200);
    EXPECT_EQ(5, c->getBorderWidth());
    // The title's height is the tallest of the font and two 14-pixel parts, plus 4. With a font of
    // 14 pixels or less T is 18, so the content starts at y = 5 + 18 = 23 and is 190 - 18 = 172
    // high.
    const FXint T = std::max({c->getFont()->getFontHeight(), 14, 14}) + 4;
    c->layout();
    // The buttons are packed from the right: the close button starts at 300 - 5 - 16 - 2 = 277,
    // and the others follow in steps of 19, the width of 16 and a gap of 3, at 258 and 239.
    EXPECT_EQ(300 - 5 - 16 - 2, c->getDeleteButton()->getX());
    EXPECT_EQ(300 - 5 - 16 - 2 - 19, c->getMaximizeButton()->getX());
    EXPECT_EQ(300 - 5 - 16 - 2 - 38, c->getMinimizeButton()->getX());
    // A child in its normal state has nothing to go back to, so this button is hidden and takes no
    // place in the row.
    EXPECT_FALSE(c->getRestoreButton()->shown());
    FXWindow* content = c->contentWindow();
    EXPECT_EQ(5, content->getX());
    EXPECT_EQ(5 + T, content->getY());
    EXPECT_EQ(290, content->getWidth());
    EXPECT_EQ(190 - T, content->getHeight());

    struct Zone {
        FXint x, y;
        // Edge zones combine by addition. The bottom edge reads 2 and the right edge 8, so the
        // bottom right corner reads 2 + 8 = 10. The title has a code of its own, 15, and the
        // inside reads 0.
        FXuchar zone;
    } zones[] = {{2, 2, 5}, {150, 10, 15}, {150, 197, 2}, {297, 197, 10}, {297, 100, 8}, {150, 100, 0}};
    for (const Zone& z : zones) EXPECT_EQ(z.zone, c->zoneAt(z.x, z.y)) << z.x << "," << z.y;
    // Without resizable edges only the title moves it.
    c->setOptions(c->getOptions() & ~DECOR_RESIZE);
    for (const Zone& z : zones) EXPECT_EQ(z.zone == 15 ? 15 : 0, c->zoneAt(z.x, z.y)) << z.x << "," << z.y;
}

TEST(MDIChild, RubberBandKeepsMinimumAndPlacesOnce) {
    desktop_bench b;
    // Speed 0 switches the outline animation off, so the screen shows just what the rubber band
    // itself leaves behind.
    b.h.app().setAnimSpeed(0);
    FXMDIChild* c = b.child(u"A", 100, 100, 300, 200);
    // A sample of bare desktop. The child covers 100 to 399 by 100 to 299, so (700, 500) lies well
    // outside it.
    const std::uint32_t desk = grtest::screen_pixel(b.h.screen(), 700, 500);
    // Drag the right edge far to the left: the width stays at least 80.
    b.h.motion(100 + 297, 200);
    b.h.press(1, 100 + 297, 200);
    // From 397 to 300 the edge moves 97 to the left, which gives a width of 300 - 97 = 203. The
    // next motion, to 170, would give 300 - 227 = 73, which is below the minimum.
    b.h.motion(100 + 200, 200);
    b.h.motion(100 + 70, 200);
    b.h.release(1, 100 + 70, 200);
    b.h.run_until_idle();
    EXPECT_EQ(100, c->getX());
    // The step that would have been too narrow is refused as a whole: the width stays at the last
    // good 203 and is not cut down to 80.
    EXPECT_EQ(203, c->getWidth());
    EXPECT_EQ(200, c->getHeight());
    // The XOR outline, drawn and erased, left nothing on the desktop where
    // the frame was before.
    for (std::uint32_t y = 100; y < 300; y += 7)
        for (std::uint32_t x = 100 + 203; x < 400; x += 3)
            ASSERT_EQ(desk, grtest::screen_pixel(b.h.screen(), x, y)) << x << "," << y;
}

TEST(MDIChild, MaximizeRestoreAndPositionStates) {
    desktop_bench b;
    b.h.app().setAnimSpeed(0);
    FXMDIChild* c = b.child(u"A", 100, 100, 300, 200);
    EXPECT_TRUE(c->maximize(TRUE));
    EXPECT_TRUE(c->getOptions() & MDI_MAXIMIZED);
    EXPECT_FALSE(c->isMaximized());  // only a top window's frame reads so
    EXPECT_TRUE(c->restore(TRUE));
    EXPECT_EQ(100, c->getX());
    EXPECT_EQ(300, c->getWidth());
    // A top window's frame is marked 0x400; moving it away clears that.
    auto* f = new FXMDIChild(b.desktop, u"F", NULL, NULL, MDI_TOPWINDOW | DECOR_ALL, 50, 50, 200, 150);
    new FXWindow(f);
    f->create();
    EXPECT_TRUE(f->maximize(FALSE));
    EXPECT_TRUE(f->isMaximized());
    // This is the very rectangle a maximised frame has, so placing it there does not count as
    // moving it away and the mark stays.
    f->position(0, 0, 800, 600);
    EXPECT_TRUE(f->isMaximized());
    // The size is still the full screen. The shifted origin alone is enough to end the maximised
    // state.
    f->position(10, 10, 800, 600);
    EXPECT_FALSE(f->isMaximized());
}


TEST(MDIChild, CursorsByZoneAndDoubleClickMaximizes) {
    desktop_bench b;
    b.h.app().setAnimSpeed(0);
    FXMDIChild* c = b.child(u"A", 100, 100, 300, 200);
    struct Zone {
        // Opposite edges share a cursor, 8 for top and bottom and 9 for left and right. Opposite
        // corners do too: 10 for top left and bottom right, 11 for the other two. The inside goes
        // back to 0.
        FXint x, y, cursor;
    } zones[] = {{150, 2, 8}, {150, 197, 8}, {2, 100, 9}, {297, 100, 9},
                 {2, 2, 10}, {297, 197, 10}, {2, 197, 11}, {297, 2, 11}, {150, 100, 0}};
    for (const Zone& z : zones) {
        FXEvent ev;
        ev.win_x = z.x;
        ev.win_y = z.y;
        // The motion is handed to the frame directly with just its window coordinates filled in,
        // so the real pointer does not take part.
        c->handle(&b.h.app(), FXSEL(SEL_MOTION, 0), &ev);
        EXPECT_EQ(b.h.app().getDefaultCursor(z.cursor), c->getDefaultCursor()) << z.x << "," << z.y;
    }
    // A double click anywhere maximises a normal child (inside the client:
    // 0x100); a second one restores the same rectangle.
    auto doubleClick = [&] {
        FXEvent ev;
        ev.win_x = 150;
        ev.win_y = 10;
        // The same event serves the press and the release, so both carry the count of 2. The point
        // (150, 10) lies in the title zone.
        ev.click_count = 2;
        c->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
        c->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONRELEASE, 0), &ev);
    };
    doubleClick();
    EXPECT_TRUE(c->getOptions() & MDI_MAXIMIZED);
    EXPECT_EQ(800, c->getWidth());
    doubleClick();
    EXPECT_FALSE(c->getOptions() & MDI_MAXIMIZED);
    EXPECT_EQ(100, c->getX());
    EXPECT_EQ(100, c->getY());
    EXPECT_EQ(300, c->getWidth());
    EXPECT_EQ(200, c->getHeight());
}

TEST(Desktop, CloseDocumentDeletesTheActiveChild) {
    desktop_bench b;
    b.h.app().setAnimSpeed(0);
    Recorder updates;
    // The recorder is passed as the sender here, because an update request is answered to whoever
    // asked. With no child on the desktop the answer is ID_DISABLE.
    b.desktop->handle(&updates, FXSEL(SEL_UPDATE, ID_CLOSE_DOCUMENT), NULL);
    EXPECT_EQ(0, b.desktop->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_CLOSE_DOCUMENT), NULL)) << "no active child";
    FXMDIChild* a = b.child(u"A", 10, 10, 200, 150);
    FXMDIChild* z = b.child(u"B", 30, 30, 200, 150);
    b.desktop->setActiveChild(z);
    b.desktop->handle(&updates, FXSEL(SEL_UPDATE, ID_CLOSE_DOCUMENT), NULL);
    EXPECT_EQ((std::vector<FXuint>{ID_DISABLE, ID_ENABLE}), updates.commands);
    EXPECT_EQ(1, b.desktop->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_CLOSE_DOCUMENT), NULL));
    // A being both first and last means that a single child is left. The pointer z is dead after
    // the command and must not be used again.
    EXPECT_EQ(a, b.desktop->getMDIChildFirst());
    EXPECT_EQ(a, b.desktop->getMDIChildLast());
}

// ------------------------------------------------------------- desktop

TEST(Desktop, CascadeTileAndWindowList) {
    desktop_bench b;
    b.h.app().setAnimSpeed(0);
    std::vector<FXMDIChild*> kids;
    const char16_t* names[] = {u"A", u"B", u"C", u"D", u"E", u"F", u"G", u"H", u"I", u"J", u"K"};
    // All three start with the same rectangle, so any difference found below comes from the
    // cascade.
    for (FXint i = 0; i < 3; ++i) kids.push_back(b.child(names[i], 100, 100, 100, 100));
    b.desktop->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_MDI_CASCADE), NULL);
    for (FXint i = 0; i < 3; ++i) {
        // Each child sits 24 pixels right of and below the one before: 5, 29, 53. All get two
        // thirds of the desktop, 800 * 2 / 3 = 533 rounded down and 600 * 2 / 3 = 400.
        EXPECT_EQ(5 + 24 * i, kids[i]->getX());
        EXPECT_EQ(5 + 24 * i, kids[i]->getY());
        EXPECT_EQ(533, kids[i]->getWidth());
        EXPECT_EQ(400, kids[i]->getHeight());
    }
    // Tiling: columns x rows by the count.
    struct Tile {
        // The number of children shown when tiling. The same five children give 2 columns by 3
        // rows one way and 3 by 2 the other.
        FXint n;
        FXuint how;
        FXint cols, rows;
    } tiles[] = {{3, ID_MDI_TILEHORIZONTAL, 1, 3}, {5, ID_MDI_TILEHORIZONTAL, 2, 3}, {8, ID_MDI_TILEHORIZONTAL, 2, 4},
                 {5, ID_MDI_TILEVERTICAL, 3, 2}};
    for (const Tile& t : tiles) {
        while (FXint(kids.size()) < t.n) kids.push_back(b.child(names[kids.size()], 100, 100, 100, 100));
        // Children beyond the count are hidden because tiling arranges those that are shown. The
        // last case needs this: eight exist by then and just five may take part.
        for (FXint i = 0; i < FXint(kids.size()); ++i) (i < t.n ? kids[i]->show() : kids[i]->hide());
        b.desktop->handle(&b.h.app(), FXSEL(SEL_COMMAND, t.how), NULL);
        // Checking the last child is enough to expose a wrong grid. For n = 5 in 2 columns and 3
        // rows its index is 4, so it is in column 4 % 2 = 0 and row 4 / 2 = 2: x = 0, y = 400,
        // size 400 x 200.
        FXMDIChild* last = kids[size_t(t.n - 1)];
        EXPECT_EQ(800 / t.cols, last->getWidth()) << t.n;
        EXPECT_EQ(600 / t.rows, last->getHeight()) << t.n;
        EXPECT_EQ(((t.n - 1) % t.cols) * (800 / t.cols), last->getX()) << t.n;
        EXPECT_EQ(((t.n - 1) / t.cols) * (600 / t.rows), last->getY()) << t.n;
    }
    for (FXMDIChild* k : kids) k->show();
    // Every child minimised: tiling moves nothing and does not divide by 0.
    for (FXMDIChild* k : kids) k->minimize(FALSE);
    const FXint x0 = kids[0]->getX(), y0 = kids[0]->getY();
    // The command still counts as handled when there is nothing to arrange.
    EXPECT_EQ(1, b.desktop->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_MDI_TILEHORIZONTAL), NULL));
    EXPECT_EQ(x0, kids[0]->getX());
    EXPECT_EQ(y0, kids[0]->getY());

    // The window list: "&1 A" ... "1&0 J", none for the eleventh; the
    // active child is checked.
    while (kids.size() < 11) kids.push_back(b.child(names[kids.size()], 100, 100, 100, 100));
    // The second child is made active so that the check mark can be told from one that simply
    // lands on the first entry.
    b.desktop->setActiveChild(kids[1]);
    Recorder entry;
    b.desktop->handle(&entry, FXSEL(SEL_UPDATE, ID_MDI_1), NULL);
    b.desktop->handle(&entry, FXSEL(SEL_UPDATE, ID_MDI_1 + 1), NULL);
    b.desktop->handle(&entry, FXSEL(SEL_UPDATE, ID_MDI_10), NULL);
    ASSERT_EQ(3u, entry.texts.size());
    EXPECT_EQ("&1 A", narrow(entry.texts[0]));
    EXPECT_EQ("&2 B", narrow(entry.texts[1]));
    EXPECT_EQ("1&0 J", narrow(entry.texts[2]));
    // Each update sends three commands to the asking entry: its text, ID_SHOW, and then 10 for the
    // active child or 9 for another. B is active, so the 10 stands in the middle group.
    EXPECT_EQ((std::vector<FXuint>{ID_SETSTRINGVALUE, ID_SHOW, 9, ID_SETSTRINGVALUE, ID_SHOW, 10, ID_SETSTRINGVALUE,
                                   ID_SHOW, 9}),
              entry.commands);
    // Next at the last child does nothing.
    b.desktop->setActiveChild(kids.back());
    // Cycling stops at the end and does not wrap round to the first child. The step back
    // afterwards shows that the last child really was the starting point.
    b.desktop->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_MDI_NEXT), NULL);
    EXPECT_EQ(kids.back(), b.desktop->getActiveChild());
    b.desktop->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_MDI_PREV), NULL);
    EXPECT_EQ(kids[9], b.desktop->getActiveChild());
}

TEST(Desktop, PaintsItsColourWithoutATheme) {
    desktop_bench b("16", plainTheme);
    b.h.run_until_idle();
    // 0xFFA56E3A is red 58, green 110, blue 165; 16 bits keep 5, 6, 5.
    const std::uint32_t p = grtest::screen_pixel(b.h.screen(), 10, 10);
    // The tolerances match one step of each channel: 5 bits leave steps of about 8 for red and
    // blue, 6 bits about 4 for green. Red is in the lowest byte of a screen pixel.
    EXPECT_NEAR(58, int(p & 0xFF), 8);
    EXPECT_NEAR(110, int((p >> 8) & 0xFF), 4);
    EXPECT_NEAR(165, int((p >> 16) & 0xFF), 8);
}

TEST(DesktopDeathTest, RootWithoutVisualDies) {
    // In this style the test program is started again for the statement that dies, instead of
    // going on from a fork of the running process. The bench is built inside that statement, so it
    // exists in the dying process alone.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            desktop_bench b;
            struct Bare : FXRootWindow {
                // Passes NULL as the visual, the condition that create() has to reject.
                explicit Bare(FXApp* a) : FXRootWindow(a, NULL) {}
            };
            Bare bare(&b.h.app());
            bare.create();
        },
        "FXRootWindow::create: trying to create window without a visual.");
}

// ------------------------------------------------------------- top windows

namespace {

// The zeros at the end leave no padding or spacing. Width and height are those of the content; the
// frame made for it on the desktop is larger by its borders and title.
struct Dialog : FXDialogBox {
    explicit Dialog(FXApp* a, FXint w = 400, FXint hgt = 300, FXuint opts = DECOR_ALL)
        : FXDialogBox(a, u"Dialog", opts, 0, 0, w, hgt, 0, 0, 0, 0, 0, 0) {}
};

// Runs a step inside the modal loop.
struct Step : FXObject {
    // Must be set before the step is delivered, since calling an empty std::function throws.
    std::function<void()> run;
    // Answers any message at all, so it does not matter under which selector the chore arrives.
    FXint onDefault(FXObject*, FXSelector, void*) override {
        run();
        return 1;
    }
};

}  // namespace

TEST(TopWindow, PlacementTable) {
    desktop_bench b;
    b.h.app().setAnimSpeed(0);
    {
        Dialog d(&b.h.app(), 400, 300);
        d.create();
        d.show(PLACEMENT_SCREEN);
        // Centred by its content: (800 - 400) / 2 = 200 and (600 - 300) / 2 = 150. The frame is
        // then put around that place, so it starts one border further left.
        EXPECT_EQ(200, d.getX());
        EXPECT_EQ(150, d.getY());
        // The frame around it: border and title above and around.
        FXMDIChild* f = d.getFrame();
        const FXint bw = f->getBorderWidth();
        EXPECT_EQ(200 - bw, f->getX());
        EXPECT_EQ(400 + 2 * bw, f->getWidth());
        d.destroy();
    }
    struct Case {
        // The first four values are the starting rectangle and the last four the one expected.
        // PLACEMENT_VISIBLE keeps 10 pixels to the screen's edge: x = -5 becomes 10, and x = 600
        // with a width of 300 becomes 800 - 300 - 10 = 490.
        FXint x, y, w, h;
        FXuint placement;
        FXint ex, ey, ew, eh;
    } cases[] = {
        {-5, 100, 200, 100, PLACEMENT_VISIBLE, 10, 100, 200, 100},
        {600, 100, 300, 100, PLACEMENT_VISIBLE, 490, 100, 300, 100},
        {50, 60, 200, 100, PLACEMENT_DEFAULT, 50, 60, 200, 100},
    };
    for (const Case& c : cases) {
        Dialog d(&b.h.app(), c.w, c.h);
        // The starting rectangle is given before create() and show(), so it is what the placement
        // has to work from.
        d.position(c.x, c.y, c.w, c.h);
        d.create();
        d.show(c.placement);
        EXPECT_EQ(c.ex, d.getX()) << c.placement;
        EXPECT_EQ(c.ey, d.getY()) << c.placement;
        EXPECT_EQ(c.ew, d.getWidth()) << c.placement;
        EXPECT_EQ(c.eh, d.getHeight()) << c.placement;
        d.destroy();
    }
    // Maximised placement: the content asks for the whole screen; its frame
    // cannot start above or left of the desktop, so the content lands
    // below the frame's title and inside its border.
    {
        Dialog d(&b.h.app(), 200, 100);
        d.position(50, 60, 200, 100);
        d.create();
        d.show(PLACEMENT_MAXIMIZED);
        EXPECT_EQ(800, d.getWidth());
        EXPECT_EQ(600, d.getHeight());
        EXPECT_EQ(0, d.getFrame()->getX());
        EXPECT_EQ(0, d.getFrame()->getY());
        // The content keeps the full 800 pixels although it starts one border in, so it runs past
        // the right side of the screen by that much.
        EXPECT_EQ(d.getFrame()->getBorderWidth(), d.getX());
        d.destroy();
    }
    // Over the owner.
    Dialog owner(&b.h.app());
    owner.position(100, 100, 400, 300);
    owner.create();
    owner.show();
    FXDialogBox owned(&owner, u"Owned", DECOR_ALL, 0, 0, 200, 100, 0, 0, 0, 0, 0, 0);
    owned.create();
    owned.show(PLACEMENT_OWNER);
    // Centred on the owner: 100 + (400 - 200) / 2 = 200 across and 100 + (300 - 100) / 2 = 200
    // down. The two sums agree by the choice of sizes, not by any link between them.
    EXPECT_EQ(200, owned.getX());
    EXPECT_EQ(200, owned.getY());
    owned.destroy();
    // The plain show of a created window does not move it.
    owner.hide();
    owner.show();
    EXPECT_EQ(100, owner.getX());
    EXPECT_EQ(50, owner.getMinWidth());
    EXPECT_EQ(20, owner.getMinHeight());
    // An empty title leaves the frame's.
    owner.setTitle(u"");
    EXPECT_EQ("Dialog", narrow(owner.getFrame()->getTitle()));
    owner.destroy();
}

TEST(TopWindow, ActivationFollowsDeletionAndTheModalFilter) {
    desktop_bench b;
    b.h.app().setAnimSpeed(0);
    // The three are shown in this order, so their frames stand on the desktop as a, m, z. The
    // checks on the next and the previous frame rely on that.
    Dialog a(&b.h.app(), 200, 100), m(&b.h.app(), 200, 100), z(&b.h.app(), 200, 100);
    for (Dialog* d : {&a, &m, &z}) {
        d->create();
        d->show(PLACEMENT_SCREEN);
    }
    EXPECT_EQ(z.getFrame(), b.desktop->getActiveChild());
    // While a dialog runs modally for m, cycling reaches only m's frame.
    b.desktop->setActiveChild(a.getFrame());
    b.h.app().beginModal(&m);
    b.desktop->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_MDI_NEXT), NULL);
    EXPECT_EQ(m.getFrame(), b.desktop->getActiveChild());
    // This step and the backward one prove the filter. The first ID_MDI_NEXT would have gone from
    // a to m anyway, but from m an unfiltered step would reach z forward or a backward.
    b.desktop->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_MDI_NEXT), NULL);
    EXPECT_EQ(m.getFrame(), b.desktop->getActiveChild());
    b.desktop->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_MDI_PREV), NULL);
    EXPECT_EQ(m.getFrame(), b.desktop->getActiveChild());
    // The filter has to be lifted before the deletions below, which expect z and then a to become
    // active.
    b.h.app().endModal(&m);
    // A top window's frame refuses to close with all documents.
    EXPECT_EQ(0, m.getFrame()->handle(b.desktop, FXSEL(SEL_CLOSEALL, 0), NULL));
    // Deleting the active frame activates the next, else the previous.
    m.setFocus();
    EXPECT_EQ(m.getFrame(), b.desktop->getActiveChild());
    m.destroy();
    // z follows m, so it is taken first. When z goes there is no next frame and the choice falls
    // back to a, and after the last one there is no active child.
    EXPECT_EQ(z.getFrame(), b.desktop->getActiveChild());
    z.destroy();
    EXPECT_EQ(a.getFrame(), b.desktop->getActiveChild());
    a.destroy();
    EXPECT_EQ(nullptr, b.desktop->getActiveChild());
}

TEST(TopWindow, MenuUpKeepsTheFrameSelectedAndArrowsMoveTheFocus) {
    desktop_bench b;
    b.h.app().setAnimSpeed(0);
    Dialog top(&b.h.app(), 300, 200);
    // Explicit positions put both buttons in one column, at y = 10 and y = 100, so "down" and "up"
    // each have a single candidate.
    auto* upper = new FXButton(&top, u"Upper", NULL, NULL, 0, BUTTON_NORMAL | LAYOUT_EXPLICIT, 10, 10, 80, 24);
    auto* lower = new FXButton(&top, u"Lower", NULL, NULL, 0, BUTTON_NORMAL | LAYOUT_EXPLICIT, 10, 100, 80, 24);
    top.create();
    top.show(PLACEMENT_SCREEN);
    FXMDIChild* frame = top.getFrame();
    ASSERT_TRUE(frame->isActive());
    // While a menu of the top window is up, activating a popup it owns
    // leaves the frame selected; without the menu it is deselected.
    FXPopup popup(&top);
    // The menu state is what makes the difference: the same message with the same popup is sent
    // twice, once with it set and once without.
    top.setMenuState(TRUE);
    EXPECT_EQ(0, frame->handle(b.desktop, FXSEL(SEL_DESELECTED, 0), &popup));
    EXPECT_TRUE(frame->isActive());
    top.setMenuState(FALSE);
    frame->handle(b.desktop, FXSEL(SEL_DESELECTED, 0), &popup);
    EXPECT_FALSE(frame->isActive());
    // The arrows move the focus to the nearest child in their direction.
    upper->setFocus();
    EXPECT_EQ(1, top.handle(&top, FXSEL(SEL_FOCUS_DOWN, 0), NULL));
    EXPECT_TRUE(lower->hasFocus());
    EXPECT_EQ(0, top.handle(&top, FXSEL(SEL_FOCUS_DOWN, 0), NULL)) << "nothing further down";
    EXPECT_EQ(1, top.handle(&top, FXSEL(SEL_FOCUS_UP, 0), NULL));
    EXPECT_TRUE(upper->hasFocus());
    top.destroy();
}

TEST(TopWindow, DecorationsReplaceOnlyTheirBits) {
    desktop_bench b;
    b.h.app().setAnimSpeed(0);
    // The packing and layout flags have nothing to do with decoration. They are here to be found
    // unharmed after setDecorations.
    Dialog d(&b.h.app(), 300, 200, DECOR_ALL | PACK_UNIFORM_HEIGHT | LAYOUT_FILL_X);
    d.create();
    d.show();
    // The frame keeps its state in its option bits as well, so it is maximised first to see that
    // new decorations do not wipe that out.
    d.getFrame()->maximize(FALSE);
    d.setDecorations(DECOR_TITLE | DECOR_CLOSE);
    EXPECT_EQ(DECOR_TITLE | DECOR_CLOSE, d.getDecorations());
    EXPECT_TRUE(d.getOptions() & PACK_UNIFORM_HEIGHT);
    EXPECT_TRUE(d.getOptions() & LAYOUT_FILL_X);
    EXPECT_TRUE(d.getFrame()->getOptions() & MDI_TOPWINDOW);
    EXPECT_TRUE(d.getFrame()->isMaximized());
    // The buttons are shown or hidden when the frame is laid out again, so the queue has to run
    // before they are looked at.
    b.h.run_until_idle();
    EXPECT_TRUE(reinterpret_cast<FXWindow*>(d.getFrame()->getDeleteButton())->shown());
    EXPECT_FALSE(reinterpret_cast<FXWindow*>(d.getFrame()->getMinimizeButton())->shown());
    EXPECT_FALSE(reinterpret_cast<FXWindow*>(d.getFrame()->getRestoreButton())->shown());
    d.destroy();
}

TEST(DialogBox, ExecuteAnswersAcceptOrCancel) {
    desktop_bench b;
    b.h.app().setAnimSpeed(0);
    // One dialog is run four times. Each execute() therefore has to build the window anew and must
    // not return the code of the run before, which is why accept comes both after a cancel and
    // after a close.
    Dialog d(&b.h.app(), 200, 100);
    Step step;
    struct Case {
        const char* name;
        std::function<void()> act;
        FXuint code;
    } cases[] = {
        {"escape", [&] { b.h.key(true, 0xFF1B); }, 0},
        {"accept", [&] { d.handle(&d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), NULL); }, 1},
        {"close", [&] { d.handle(&d, FXSEL(SEL_CLOSE, 0), NULL); }, 0},
        {"accept again", [&] { d.handle(&d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), NULL); }, 1},
    };
    for (const Case& c : cases) {
        step.run = c.act;
        // Queued before execute(), which does not return until the dialog ends. The chore comes up
        // inside the modal loop and performs the act that ends it.
        b.h.app().addChore(&step);
        EXPECT_EQ(c.code, d.execute(PLACEMENT_SCREEN)) << c.name;
        // By the time execute() returns, the frame and the window are both gone, although the
        // dialog object lives on.
        EXPECT_EQ(nullptr, d.getFrame()) << c.name;
        EXPECT_EQ(nullptr, d.grWindow()) << c.name;
    }
}


// A top window deleted while shown, without destroy() first, takes its frame
// off the desktop and leaves nothing aimed at it: the desktop's active frame,
// the application's active and focus windows, the GUI-update walk, and the
// timers and chores it was the target of.
TEST(TopWindow, DeletingAShownWindowLeavesNothingAimedAtIt) {
    desktop_bench b;
    FXApp& app = b.h.app();
    app.setAnimSpeed(0);
    // Stays for the whole test as the frame that has to become active again, and keeps the count
    // of frames from dropping to 0.
    Dialog keep(&app, 200, 100);
    keep.create();
    keep.show(PLACEMENT_SCREEN);
    // Counts the frames of top windows among the desktop's children. The type test leaves any
    // other child out.
    auto frames = [&] {
        int n = 0;
        for (FXWindow* w = b.desktop->getFirst(); w; w = w->getNext()) n += dynamic_cast<FXTopMDIChild*>(w) != NULL;
        return n;
    };
    // The number of update steps taken before the deletion, so that the walk has got to a
    // different place each time: not started, one step on, and three steps on.
    for (int walked : {0, 1, 3}) {
        SCOPED_TRACE(walked);
        auto* gone = new Dialog(&app, 200, 100);
        new FXButton(gone, u"Button", NULL, NULL, 0, BUTTON_NORMAL);
        gone->create();
        gone->show(PLACEMENT_SCREEN);
        gone->setFocus();
        b.h.run_until_idle();
        ASSERT_EQ(gone->getFrame(), b.desktop->getActiveChild());
        ASSERT_EQ(2, frames());
        // A delay of 0 makes the timer due at once. If the deletion left it or the chore behind,
        // the next run of the loop would deliver a message to freed memory.
        app.addTimeout(0, gone, 1);
        app.addChore(gone, 2);
        // The update walk stopped some windows into the deleted one.
        app.forceRefresh();
        for (int i = 0; i < walked; ++i) app.runGUIUpdateStep();
        delete gone;
        EXPECT_EQ(1, frames());
        EXPECT_EQ(keep.getFrame(), b.desktop->getActiveChild());
        // After the deletion the pointer is just compared as an address; the object behind it is
        // not read.
        EXPECT_NE(static_cast<FXWindow*>(gone), app.getActiveWindow());
        EXPECT_NE(static_cast<FXWindow*>(gone), app.getFocusWindow());
        b.desktop->setActiveChild(keep.getFrame());
        // Refresh, the event loop and the rest of the walk are all run once more, so that any
        // pointer still aimed at the deleted window would be followed here and not in some later
        // test.
        app.refresh();
        b.h.run_until_idle();
        b.h.finish_walk();
    }
    keep.destroy();
}

TEST(TopWindow, SavedStateComesBackAtTheNextShow) {
    desktop_bench b;
    b.h.app().setAnimSpeed(0);
    {
        Dialog d(&b.h.app(), 300, 200);
        // The key names the registry section. Both dialogs use the same one, which is how the
        // second finds what the first left.
        d.setStateKey(u"Saved");
        d.position(120, 140, 300, 200);
        d.create();
        d.show();
        d.getFrame()->minimize(FALSE);
        d.destroy();
    }
    FXRegistry& reg = b.h.app().reg();
    // The default of -1 tells a missing entry from a saved 0. A window that was closed as an icon
    // should not come back as one.
    EXPECT_EQ(0, reg.readIntEntry(u"Saved", u"TopState", -1)) << "minimised is saved as normal";
    const FXint x = reg.readIntEntry(u"Saved", u"Xnormal", -1), y = reg.readIntEntry(u"Saved", u"Ynormal", -1);
    // The saved rectangle is the frame's and not the content's: 300 plus a border of 5 on each
    // side makes 310.
    EXPECT_EQ(300 + 2 * 5, reg.readIntEntry(u"Saved", u"Widthnormal", -1));
    // With saved keys the first show applies them, placement or not.
    Dialog again(&b.h.app(), 100, 100);
    again.setStateKey(u"Saved");
    again.create();
    // Centring a 100 x 100 dialog would put it somewhere else, so finding the frame at the saved
    // place shows that the keys won over the placement.
    again.show(PLACEMENT_SCREEN);
    EXPECT_EQ(x, again.getFrame()->getX());
    EXPECT_EQ(y, again.getFrame()->getY());
    EXPECT_FALSE(again.isMinimized());
    again.destroy();
}

TEST(TopWindow, OwnedShellsFollowTheFrameAndAltSpacePostsTheMenu) {
    desktop_bench b;
    b.h.app().setAnimSpeed(0);
    Dialog top(&b.h.app(), 300, 200);
    top.create();
    top.show(PLACEMENT_SCREEN);
    FXDialogBox owned(&top, u"Owned", DECOR_ALL, 0, 0, 100, 50, 0, 0, 0, 0, 0, 0);
    owned.create();
    owned.show();
    // Created but not shown. It stands for a window that was already hidden when its owner was
    // minimised.
    FXDialogBox hidden(&top, u"Hidden", DECOR_ALL, 0, 0, 100, 50, 0, 0, 0, 0, 0, 0);
    hidden.create();
    top.getFrame()->minimize(TRUE);
    EXPECT_FALSE(owned.shown());
    // The flag is what restoring goes by: it marks a shell that went down with its owner, as
    // opposed to one that was hidden already.
    EXPECT_TRUE(owned.getFlags() & FLAG_HIDDENWITHOWNER);
    top.getFrame()->restore(TRUE);
    EXPECT_TRUE(owned.shown());
    EXPECT_FALSE(hidden.shown()) << "only what was hidden with the owner comes back";
    owned.destroy();
    hidden.destroy();

    // Alt+Space: the focus child does not take the menu request, so the
    // frame's window menu is posted.
    top.setFocus();
    FXPopup* menu = top.getFrame()->getWindowMenu();
    ASSERT_NE(nullptr, menu);
    EXPECT_FALSE(menu->shown());
    FXEvent ev;
    ev.type = SEL_KEYPRESS;
    // The selector carries ID_HOTKEY, and the event has neither a key code nor a modifier. The
    // request is recognised by its id here.
    top.handle(&top, FXSEL(SEL_KEYPRESS, ID_HOTKEY), &ev);
    b.h.run_until_idle();
    EXPECT_TRUE(menu->shown());
    // The menu is taken down before the window that owns it is destroyed.
    menu->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_UNPOST), NULL);
    b.h.run_until_idle();
    top.destroy();
}

TEST(DialogBox, PlainLettersWorkAsAltHotKeys) {
    // The application is set up by hand because desktop_bench has no keyboard. The order matters
    // as it does there: maker, font, then application.
    theme_maker maker(plainTheme);
    tktest::use_test_font();
    tktest::headless_options o = screen800();
    o.keyboard = true;  // hot keys are keys of the layout
    headless_app h(o);
    Dialog d(&h.app(), 200, 100);
    Recorder target;
    new FXButton(&d, u"&Yes", NULL, &target, 77);
    d.create();
    d.show(PLACEMENT_SCREEN);
    // The button's hot key is compared as a key of the layout and not as a letter, so the letter
    // is turned into its key first. The low 16 bits are the part an event carries as its code.
    const FXint y = FXint(gr_keyboard()->keysymToKey('y') & 0xFFFF);
    // The code stays that of the y key in every call. What differs is the modifier state and the
    // text, the two things that decide whether the press is converted.
    auto press = [&](FXuint state, const char16_t* text) {
        FXEvent ev;
        ev.type = SEL_KEYPRESS;
        ev.code = y;
        ev.state = state;
        ev.text = FXWString(icu::UnicodeString(text));
        return d.handle(&h.app(), FXSEL(SEL_KEYPRESS, 0), &ev);
    };
    press(0, u"y");
    // 77 is the message id given to the button, so the plain letter worked it as Alt and the
    // letter would have.
    EXPECT_EQ(std::vector<FXuint>{77}, target.commands);
    target.commands.clear();
    press(0x4, u"y");  // with Control: passed on unchanged
    press(0, u" ");    // a space is never converted
    press(0, u"");     // nor an empty text
    EXPECT_TRUE(target.commands.empty());
    d.destroy();
}

// ------------------------------------------------------------- XP look

TEST(MDIChildXP, MetricsShapeAndButtons) {
    theme_maker maker(nullptr);
    tktest::use_test_font();
    headless_app h(screen800());
    h.app().setAnimSpeed(0);
    FXRootMDIClient* desktop = h.app().getRootMDIClient();
    FXTheme* theme = h.app().getTheme();
    ASSERT_NE(nullptr, dynamic_cast<FXThemeXP*>(theme));
    // All frames are 200 wide and stand at y = 100, starting at 20, 250 and 500, so none covers
    // another and each can be read from the screen.
    auto make = [&](FXuint opts, FXint x) {
        auto* c = new FXMDIChild(desktop, u"A title far too long for the narrow bar", NULL, NULL, opts | MDI_TOPWINDOW,
                                 x, 100, 200, 150);
        new FXWindow(c);
        c->create();
        c->show();
        c->recalc();
        h.run_until_idle();
        return c;
    };
    FXMDIChild* normal = make(DECOR_ALL, 20);
    FXMDIChild* small = make(DECOR_ALL | DECOR_SMALLTITLE, 250);
    FXMDIChild* bare = make(DECOR_BORDER, 500);
    FXint th = 0;
    theme->getMDITitleHeight(normal, th);
    // Three heights for three kinds of frame: 29 for a full title, at least 19 for a small one,
    // growing with the font plus 2, and 2 for a frame with a border but no title.
    EXPECT_EQ(29, th);
    theme->getMDITitleHeight(small, th);
    EXPECT_EQ(std::max(19, small->getFont()->getFontHeight() + 2), th);
    theme->getMDITitleHeight(bare, th);
    EXPECT_EQ(2, th);
    EXPECT_EQ(5, normal->getBorderWidth());
    FXWindow* close = normal->getDeleteButton();
    EXPECT_EQ(21, close->getWidth());
    EXPECT_EQ(21, close->getHeight());
    // 26 is the border of 5 and the button's own 21, so under this theme there is no gap between
    // the button and the border.
    EXPECT_EQ(200 - 26, close->getX());
    EXPECT_EQ(4, close->getY());
    EXPECT_EQ(13, static_cast<FXWindow*>(small->getDeleteButton())->getWidth());
    // Rounded top corners: the desktop shows through at the frame's (0, 0).
    const std::uint32_t desk = grtest::screen_pixel(h.screen(), 790, 10);
    EXPECT_EQ(desk, grtest::screen_pixel(h.screen(), 20, 100));
    // The same row, 100 pixels further right, is frame. The corner alone is cut out, not the whole
    // top line.
    EXPECT_NE(desk, grtest::screen_pixel(h.screen(), 20 + 100, 100));
    // The small set has no restore sheet: a small-titled restore button
    // looks like the plain one.
    small->minimize(FALSE);
    h.run_until_idle();
    auto* restore = small->getRestoreButton();
    ASSERT_TRUE(static_cast<FXWindow*>(restore)->shown());
    FXRectangle all(0, 0, FXshort(restore->getWidth()), FXshort(restore->getHeight()));
    std::uint32_t plain, themed;
    {
        FXDCWindow dc(restore);
        restore->paint(dc, all);
    }
    // Worked out after the minimise, since that changes the position of the frame and its buttons.
    const FXint rx = small->getX() + restore->getX(), ry = small->getY() + restore->getY();
    plain = grtest::screen_crc(h.screen(), std::uint32_t(rx), std::uint32_t(ry), std::uint32_t(rx + restore->getWidth()),
                               std::uint32_t(ry + restore->getHeight()));
    {
        FXDCWindow dc(restore);
        // Filled with green first, so the two checksums cannot match merely because the themed
        // paint did nothing and left the plain picture standing.
        dc.setForeground(0xFF00FF00);
        dc.fillRectangle(0, 0, restore->getWidth(), restore->getHeight());
        restore->paintThemed(dc, all);
    }
    themed = grtest::screen_crc(h.screen(), std::uint32_t(rx), std::uint32_t(ry), std::uint32_t(rx + restore->getWidth()),
                                std::uint32_t(ry + restore->getHeight()));
    EXPECT_EQ(plain, themed);
    grtest::save_screenshot(h.screen(), "xp");
}


TEST(MDIChildXP, ShapeByStateAndButtonFramesByState) {
    theme_maker maker(nullptr);
    tktest::use_test_font();
    headless_app h(screen800());
    h.app().setAnimSpeed(0);
    FXRootMDIClient* desktop = h.app().getRootMDIClient();
    FXTheme* theme = h.app().getTheme();
    auto* c = new FXMDIChild(desktop, u"A", NULL, NULL, DECOR_ALL | MDI_TOPWINDOW, 100, 100, 200, 150);
    new FXWindow(c);
    c->create();
    c->show();
    c->recalc();
    h.run_until_idle();
    // Rounded only in the normal titled state.
    struct Shape {
        FXuint opts;
        // TRUE means that the corner point belongs to the shape, which is a square corner; FALSE
        // means that it is cut away. The border makes no difference: a titled frame without one is
        // still rounded.
        FXbool corner;
    } shapes[] = {{DECOR_ALL | MDI_TOPWINDOW, FALSE},
                  {DECOR_ALL | MDI_TOPWINDOW | MDI_TOPMAXIMIZED, TRUE},
                  {DECOR_ALL | MDI_TOPWINDOW | MDI_MINIMIZED, TRUE},
                  {DECOR_ALL | MDI_TOPWINDOW | DECOR_SMALLTITLE, TRUE},
                  {(DECOR_ALL & ~DECOR_BORDER) | MDI_TOPWINDOW, FALSE}};
    const FXuint saved = c->getOptions();
    for (const Shape& sh : shapes) {
        // The options are set without a new layout, since the shape is asked of the theme
        // directly. The original ones are put back before the buttons are tested.
        c->setOptions(sh.opts);
        FXRegion region;
        EXPECT_TRUE(theme->getMDIShape(c, region));
        EXPECT_EQ(sh.corner, region.contains(0, 0)) << std::hex << sh.opts;
        // Five pixels along the top edge the shape is full in each state, so a region that came
        // back empty would be noticed.
        EXPECT_TRUE(region.contains(5, 0)) << std::hex << sh.opts;
    }
    c->setOptions(saved);
    h.run_until_idle();
    // The close button shows the sheet's frame for its state: 0 normal,
    // 2 pressed, 3 disabled, and 4 more while its child is inactive.
    FXMDIDeleteButton* close = c->getDeleteButton();
    FXImage* sheet = FXThemeXP::getSkin(SKIN_MDI_CLOSE);
    const FXint side = close->getWidth();
    auto shown = [&] {
        const FXint x = c->getX() + close->getX(), y = c->getY() + close->getY();
        return grtest::screen_crc(h.screen(), std::uint32_t(x), std::uint32_t(y), std::uint32_t(x + side),
                                  std::uint32_t(y + side));
    };
    // The sheet holds 8 frames one above the other, so frame k starts at k eighths of its height:
    // with frames 21 high, frame 2 starts at 42. It is drawn over the button itself, and the
    // checksum is taken from the same spot that painted() uses.
    auto frame = [&](FXint k) {
        FXDCWindow dc(close);
        dc.drawImage(FXRectangle(0, 0, FXshort(side), FXshort(side)), sheet, 0, k * sheet->getHeight() / 8);
        return shown();
    };
    // Paints over whatever frame() drew. Both helpers draw first and measure afterwards, so it
    // does not matter which of them a check runs first.
    auto painted = [&] {
        FXDCWindow dc(close);
        FXRectangle all(0, 0, FXshort(side), FXshort(side));
        close->paintThemed(dc, all);
        return shown();
    };
    struct State {
        FXbool active, pressed, enabled;
        // The offsets add up: pressed is 2 and an inactive child adds 4, so a pressed button on an
        // inactive child shows frame 6.
        FXint frame;
    } states[] = {{TRUE, FALSE, TRUE, 0}, {TRUE, TRUE, TRUE, 2}, {TRUE, FALSE, FALSE, 3}, {FALSE, FALSE, TRUE, 4},
                  {FALSE, TRUE, TRUE, 6}};
    for (const State& st : states) {
        desktop->setActiveChild(st.active ? c : NULL);
        close->setState(st.pressed ? FXButton::STATE_DOWN : FXButton::STATE_UP);
        st.enabled ? close->enable() : close->disable();
        EXPECT_EQ(frame(st.frame), painted()) << "frame " << st.frame;
    }
    // Under the pointer (hot): frame 1, or 5 while its child is inactive.
    close->setState(FXButton::STATE_UP);
    close->enable();
    // Moved here last on purpose. In the table above the pointer was not brought onto the button,
    // so those frames are the ones without the hot state. It stays put for both checks below.
    h.motion(c->getX() + close->getX() + side / 2, c->getY() + close->getY() + side / 2);
    h.run_until_idle();
    ASSERT_TRUE(close->underCursor());
    desktop->setActiveChild(c);
    EXPECT_EQ(frame(1), painted()) << "hot";
    desktop->setActiveChild(NULL);
    EXPECT_EQ(frame(5), painted()) << "hot, inactive";
}

// ------------------------------------------------------------- screenshots

TEST(DesktopScreenshot, ADialogAsPeopleSeeIt) {
    for (const char* layout : {"16", "8"}) {
        // Real screenshots need the font that ships with the program, not the one made for tests.
        // It is chosen before each application is built.
        tktest::use_shipped_font();
        theme_maker keep(nullptr);
        headless_app h(screen800(layout));
        h.app().setAnimSpeed(0);
        FXDialogBox d(&h.app(), u"Wipe the disk?", DECOR_TITLE | DECOR_BORDER | DECOR_CLOSE | DECOR_MENU, 0, 0, 320,
                      120, 10, 10, 10, 10, 4, 4);
        new FXLabel(&d, u"Every sector of disk 1 will be overwritten.", NULL, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        auto* row = new FXHorizontalFrame(&d, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
        // Cancel comes first and is packed to the right, so it takes the outer place, and OK ends
        // up on its left.
        new FXButton(row, u"&Cancel", NULL, &d, FXDialogBox::ID_CANCEL, BUTTON_NORMAL | LAYOUT_RIGHT);
        new FXButton(row, u"&OK", NULL, &d, FXDialogBox::ID_ACCEPT, BUTTON_NORMAL | BUTTON_DEFAULT | LAYOUT_RIGHT);
        d.create();
        d.show(PLACEMENT_SCREEN);
        h.run_until_idle();
        FXMDIChild* f = d.getFrame();
        // The frame casts a shadow: three pixels right of it is darker than
        // the desktop.
        const std::uint32_t desk = grtest::screen_pixel(h.screen(), 10, 10);
        // Sampled 40 pixels below the frame's top, well down the side and away from the corner.
        const std::uint32_t shade =
            grtest::screen_pixel(h.screen(), std::uint32_t(f->getX() + f->getWidth() + 2), std::uint32_t(f->getY() + 40));
        EXPECT_NE(shade, desk) << layout;
        if (std::string(layout) == "16") {
            // The masked green bytes can be compared without shifting, since both keep the same
            // position. At 8 bits the shade is required to differ but not to be darker.
            EXPECT_LT(shade & 0xFF00, desk & 0xFF00);
        }
        // The active title bar: the skin at 16 bits, the selection colour at 8.
        const std::uint32_t bar =
            grtest::screen_pixel(h.screen(), std::uint32_t(f->getX() + f->getWidth() / 2), std::uint32_t(f->getY() + 8));
        FXColor sel;
        {
            FXDCWindow dc(h.app().getRootMDIClient());
            dc.setForeground(h.app().getSelbackColor());
            dc.drawPoint(1, 1);
            // The selection colour is drawn on the desktop and read back for the same reason as in
            // the 8-bit button test: the screen may not show the exact colour. The mask drops the
            // top byte so that it compares with a screen pixel.
            sel = dc.readPixel(1, 1) & 0xFFFFFF;
        }
        if (std::string(layout) == "8") {
            EXPECT_EQ(sel, bar);
        } else {
            EXPECT_NE(sel, bar);
        }
        grtest::save_screenshot(h.screen(), std::string("bpp") + layout);
        d.destroy();
    }
}

// ------------------------------------------------------------- more frame behaviour

TEST(MDIChild, OutlineAnimationLeavesNoTraceOnTheDesktop) {
    desktop_bench b;
    // The one test here that turns the animation on. The child is placed far from the top left
    // corner so that the boxes travel over bare desktop.
    b.h.app().setAnimSpeed(10);
    FXMDIChild* c = b.child(u"A", 500, 350, 250, 200);
    const std::uint32_t desk = grtest::screen_pixel(b.h.screen(), 10, 590);
    // Minimised, the child goes to the top left corner as an icon.
    EXPECT_EQ(1, c->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_MDI_MINIMIZE), NULL));
    // Fixes the place of the icon, so that the second minimise below goes to a known corner and
    // the icon's rectangle can be left out of the search.
    c->move(0, 0);
    b.h.run_until_idle();
    // Taken while the child is an icon. These sizes stay valid for the later steps, when it may
    // have its normal size again.
    const FXint iw = c->getWidth(), ih = c->getHeight();
    // Outside the normal and the icon rectangles only the hatched boxes
    // drawn on the way between them ever touched the desktop; each one was
    // erased at once.
    auto desktopClear = [&](const char* step) {
        // Looks at every fourth pixel in both directions, which is quick and still hits the
        // outline of a box. It stops at the first trace, so a single fault does not flood the log.
        for (FXint y = 0; y < 600; y += 4)
            for (FXint x = 0; x < 800; x += 4) {
                const bool normal = x >= 500 && x < 750 && y >= 350 && y < 550;
                const bool icon = x < iw && y < ih;
                if (normal || icon) continue;
                if (grtest::screen_pixel(b.h.screen(), std::uint32_t(x), std::uint32_t(y)) != desk) {
                    ADD_FAILURE() << step << ": trace at " << x << "," << y;
                    return;
                }
            }
    };
    EXPECT_EQ(1, c->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_MDI_RESTORE), NULL));
    EXPECT_FALSE(c->getOptions() & MDI_MINIMIZED);
    EXPECT_EQ(500, c->getX());
    EXPECT_EQ(250, c->getWidth());
    // Checked before the event loop runs. A later repaint could wipe out leftovers, and the boxes
    // have to be erased by the drawing itself.
    desktopClear("restore");
    b.h.run_until_idle();
    EXPECT_EQ(1, c->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_MDI_MINIMIZE), NULL));
    EXPECT_TRUE(c->getOptions() & MDI_MINIMIZED);
    EXPECT_EQ(0, c->getX());
    EXPECT_EQ(0, c->getY());
    desktopClear("minimise");
    b.h.run_until_idle();
    // Maximise and back by command, then delete (shrinking to the centre).
    EXPECT_EQ(1, c->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_MDI_MAXIMIZE), NULL));
    EXPECT_EQ(800, c->getWidth());
    EXPECT_EQ(1, c->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_MDI_RESTORE), NULL));
    EXPECT_EQ(350, c->getY());
    // Here the loop does run first, because the maximised child covered the whole desktop and the
    // desktop has to repaint what it uncovers.
    b.h.run_until_idle();
    desktopClear("maximise and restore");
    // The child deletes itself, so c must not be used once this has been sent.
    c->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_DELETE), NULL);
    b.h.run_until_idle();
    EXPECT_EQ(nullptr, b.desktop->getMDIChildFirst());
    desktopClear("delete");
}

TEST(MDIChild, ALongTitleEndsInDotsLeftOfTheButtons) {
    const FXThemeMaker themes[] = {plainTheme, nullptr};  // classic, XP
    for (FXThemeMaker theme : themes) {
        desktop_bench b("16", theme);
        b.h.app().setAnimSpeed(0);
        const std::u16string text = u"Partition table of the second disk";
        // At 170 pixels, with the buttons taking their share, the title cannot fit.
        FXMDIChild* c = b.child(text.c_str(), 100, 100, 170, 120, DECOR_ALL);
        b.h.run_until_idle();
        const FXint bw = c->getBorderWidth();
        FXint th = 0;
        // A theme without a title height of its own declines and leaves th alone. The 20 is then a
        // rough height for the strip that is compared.
        if (!b.h.app().getTheme()->getMDITitleHeight(c, th)) th = 20;
        // Covers the strip from one border to the other, buttons included. The loop has to run
        // first so that a title just set is on the screen.
        auto bar = [&] {
            b.h.run_until_idle();
            return grtest::screen_crc(b.h.screen(), std::uint32_t(100 + bw), 100, std::uint32_t(100 + 170 - bw),
                                      std::uint32_t(100 + bw + th));
        };
        const std::uint32_t cut = bar();
        // The bar shows some beginning of the title followed by "...",
        // exactly as that shorter title looks when it fits.
        FXint match = -1;
        // Tries "P...", "Pa...", "Par..." and so on until the picture equals the cut title. It
        // stops at the shortest match, because a longer candidate may be too wide itself and be
        // cut to the same picture.
        for (size_t n = 1; n < text.size() && match < 0; ++n) {
            c->setTitle(FXWString((text.substr(0, n) + u"...").c_str()));
            if (bar() == cut) match = FXint(n);
        }
        // At least four letters have to survive, so a bar showing little more than the dots does
        // not pass.
        EXPECT_GT(match, 3) << (theme ? "classic" : "XP");
        // Without the dots the bar looks different.
        if (match > 0) {
            c->setTitle(FXWString(text.substr(0, size_t(match)).c_str()));
            EXPECT_NE(cut, bar()) << (theme ? "classic" : "XP");
        }
    }
}

TEST(Desktop, CloseAllDocumentsAsksEveryOwnerFirst) {
    desktop_bench b;
    b.h.app().setAnimSpeed(0);
    struct Owner : FXObject {
        // Counts the close-all questions, which is how the test sees that an owner with two
        // windows is asked once.
        FXint asked = 0;
        FXint answer = 1;
        // Other messages from the frames are turned down with 0 and not counted.
        FXint onDefault(FXObject*, FXSelector sel, void*) override {
            if (FXSELTYPE(sel) != SEL_CLOSEALL) return 0;
            ++asked;
            return answer;
        }
    } first, shared;
    FXMDIChild* a = b.child(u"A", 10, 10, 200, 150);
    FXMDIChild* x = b.child(u"B", 30, 30, 200, 150);
    FXMDIChild* y = b.child(u"C", 50, 50, 200, 150);
    a->setTarget(&first);
    x->setTarget(&shared);
    y->setTarget(&shared);  // one document in two windows is asked once
    shared.answer = 0;
    EXPECT_EQ(0, b.desktop->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_CLOSE_ALL_DOCUMENTS), NULL));
    // The first owner agreed, yet its window must stay: the asking is finished before anything is
    // closed, so one refusal keeps them all.
    EXPECT_EQ(1, first.asked);
    EXPECT_EQ(1, shared.asked);
    EXPECT_EQ(a, b.desktop->getMDIChildFirst()) << "a refusal closes nothing";
    EXPECT_EQ(y, b.desktop->getMDIChildLast());
    shared.answer = 1;
    EXPECT_EQ(1, b.desktop->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_CLOSE_ALL_DOCUMENTS), NULL));
    // The earlier refusal is not remembered. The second command asks again, still once for both
    // windows, which brings the count from 1 to 2.
    EXPECT_EQ(2, shared.asked);
    b.h.run_until_idle();
    EXPECT_EQ(nullptr, b.desktop->getMDIChildFirst());
    EXPECT_EQ(nullptr, b.desktop->getActiveChild());
}

TEST(Desktop, DestroyingTheRootDestroysTheDesktopLast) {
    desktop_bench b;
    FXRootMDIClient* desktop = b.desktop;
    struct Watcher : FXWindow {
        FXRootMDIClient* desk = nullptr;
        bool deskAlive = false, called = false;
        using FXWindow::FXWindow;
        void destroy() override {
            // Noted on the first call alone. A later call, made when the window itself goes down,
            // would find the desktop already destroyed and overwrite the answer.
            if (!called) deskAlive = desk->id() != nullptr;
            called = true;
            FXWindow::destroy();
        }
    };
    auto* w = new Watcher(static_cast<FXComposite*>(b.h.root()), 0, 0, 0, 20, 20);
    // Has to be set before the root is destroyed, since destroy() reads the desktop's id through
    // it.
    w->desk = desktop;
    w->create();
    ASSERT_NE(nullptr, desktop->id());
    b.h.root()->destroy();
    EXPECT_TRUE(w->called);
    EXPECT_TRUE(w->deskAlive) << "the desktop went before another child of the root";
    EXPECT_EQ(nullptr, desktop->id());
}

TEST(TopWindow, CursorPlacementBringsTheWindowUnderThePointer) {
    desktop_bench b;
    b.h.app().setAnimSpeed(0);
    struct Case {
        FXint cx, cy;  // the pointer
        FXint x, y;    // where the window was
        // The far corner case: x = 700 - 200 + 20 = 520 and y = 500 - 100 + 20 = 420. At the
        // screen's edge the same sum gives 615 and 515, which are pulled back to 800 - 200 - 10 =
        // 590 and 600 - 100 - 10 = 490.
        FXint ex, ey;
    } cases[] = {
        {300, 200, 250, 150, 250, 150},  // already under the pointer: unmoved
        {700, 500, 50, 60, 520, 420},    // right and below: the pointer 20 inside its far corner
        {100, 80, 400, 300, 80, 60},     // left and above: 20 inside its near corner
        {795, 595, 50, 60, 590, 490},    // at the screen's edge: kept on the screen
    };
    for (const Case& c : cases) {
        // The pointer is put in place before the window is shown, because the placement is worked
        // out from where it stands then.
        gr_mouse_set_position_for_tests(c.cx, c.cy);
        Dialog d(&b.h.app(), 200, 100);
        d.position(c.x, c.y, 200, 100);
        d.create();
        d.show(PLACEMENT_CURSOR);
        EXPECT_EQ(c.ex, d.getX()) << c.cx << "," << c.cy;
        EXPECT_EQ(c.ey, d.getY()) << c.cx << "," << c.cy;
        d.destroy();
    }
}

TEST(MDIChildXP, WindowButtonWithAnIconShowsTheTitleBarBehindIt) {
    theme_maker maker(nullptr);
    tktest::use_test_font();
    headless_app h(screen800());
    h.app().setAnimSpeed(0);
    FXRootMDIClient* desktop = h.app().getRootMDIClient();
    FXTheme* theme = h.app().getTheme();
    auto make = [&](FXIcon* icon, FXint x) {
        auto* c = new FXMDIChild(desktop, u"A", icon, NULL, DECOR_ALL | MDI_TOPWINDOW, x, 100, 250, 150);
        new FXWindow(c);
        c->create();
        c->show();
        c->recalc();
        h.run_until_idle();
        return c;
    };
    FXMDIChild* plain = make(NULL, 20);
    {
        FXDCWindow dc(plain->getWindowButton());
        EXPECT_FALSE(theme->drawMDIWindowButton(dc, plain->getWindowButton())) << "no icon: the classic look";
    }
    // Just 4 x 4 pixels, so most of the button still shows what is behind the icon. The test made
    // it and deletes it at the end.
    auto* icon = new FXIcon(&h.app(), NULL, 0, 0, 4, 4);
    FXMDIChild* c = make(icon, 400);
    FXMDIWindowButton* btn = c->getWindowButton();
    ASSERT_TRUE(static_cast<FXWindow*>(btn)->shown());
    FXImage* skin = FXThemeXP::getSkin(SKIN_MDI_TITLE);
    // The title bar's skin under the button (the upper half while active,
    // the lower half while not), the icon over it.
    auto strip = [&] {
        const FXint x = c->getX() + btn->getX(), y = c->getY() + btn->getY();
        return grtest::screen_crc(h.screen(), std::uint32_t(x), std::uint32_t(y), std::uint32_t(x + btn->getWidth()),
                                  std::uint32_t(y + btn->getHeight()));
    };
    // The skin is drawn from the button's own offset within the frame, so that the piece lines up
    // with the bar around it. For an inactive child the source moves down by half the skin's
    // height.
    auto skinUnder = [&](FXbool active) {
        FXDCWindow dc(btn);
        dc.drawImage(FXRectangle(0, 0, FXshort(btn->getWidth()), FXshort(btn->getHeight())), skin, btn->getX(),
                     btn->getY() + (active ? 0 : skin->getHeight() / 2));
        dc.drawIcon(icon, 0, 0);
        return strip();
    };
    auto painted = [&] {
        FXDCWindow dc(btn);
        // Any pixel that the themed paint missed would stay green and spoil the match.
        dc.setForeground(0xFF00FF00);
        dc.fillRectangle(0, 0, btn->getWidth(), btn->getHeight());
        FXRectangle all(0, 0, FXshort(btn->getWidth()), FXshort(btn->getHeight()));
        btn->paintThemed(dc, all);
        return strip();
    };
    desktop->setActiveChild(c);
    const std::uint32_t active = painted();
    EXPECT_EQ(skinUnder(TRUE), active);
    desktop->setActiveChild(NULL);
    const std::uint32_t inactive = painted();
    EXPECT_EQ(skinUnder(FALSE), inactive);
    // Guards the two comparisons above: if both halves of the skin looked alike under the button,
    // they would prove nothing about which one was used.
    EXPECT_NE(active, inactive);
    // The frame goes first because its window button still refers to the icon.
    delete c;
    delete icon;
}

TEST(TopWindow, LeftAndRightMoveTheFocusSideways) {
    desktop_bench b;
    b.h.app().setAnimSpeed(0);
    Dialog top(&b.h.app(), 300, 200);
    auto* left = new FXButton(&top, u"Left", NULL, NULL, 0, BUTTON_NORMAL | LAYOUT_EXPLICIT, 10, 50, 80, 24);
    auto* right = new FXButton(&top, u"Right", NULL, NULL, 0, BUTTON_NORMAL | LAYOUT_EXPLICIT, 150, 50, 80, 24);
    top.create();
    top.show(PLACEMENT_SCREEN);
    // With no focus child, right starts at the first child, left at the last.
    ASSERT_NE(nullptr, top.getFocus()) << "showing focused a child";
    // Showing the window gave a child the focus. It is taken away so that the search has no
    // starting point and has to begin at one end of the children.
    top.getFocus()->killFocus();
    ASSERT_EQ(nullptr, top.getFocus());
    EXPECT_EQ(1, top.handle(&top, FXSEL(SEL_FOCUS_RIGHT, 0), NULL));
    EXPECT_TRUE(left->hasFocus());
    left->killFocus();
    ASSERT_EQ(nullptr, top.getFocus());
    EXPECT_EQ(1, top.handle(&top, FXSEL(SEL_FOCUS_LEFT, 0), NULL));
    EXPECT_TRUE(right->hasFocus());
    left->setFocus();
    EXPECT_EQ(1, top.handle(&top, FXSEL(SEL_FOCUS_RIGHT, 0), NULL));
    EXPECT_TRUE(right->hasFocus());
    EXPECT_EQ(0, top.handle(&top, FXSEL(SEL_FOCUS_RIGHT, 0), NULL)) << "nothing further right";
    EXPECT_EQ(1, top.handle(&top, FXSEL(SEL_FOCUS_LEFT, 0), NULL));
    EXPECT_TRUE(left->hasFocus());
    EXPECT_EQ(0, top.handle(&top, FXSEL(SEL_FOCUS_LEFT, 0), NULL)) << "nothing further left";
    top.destroy();
}

TEST(MDIChild, StreamRoundTripKeepsTitleRectanglesAndColours) {
    desktop_bench b;
    b.h.app().setAnimSpeed(0);
    FXMDIChild* c = b.child(u"Disk 1", 100, 100, 300, 200, DECOR_ALL);
    // Minimised so that the current rectangle and the normal one differ; only then does the copy
    // show whether both were written to the stream.
    c->minimize(FALSE);
    c->setTitleColor(FXRGB(1, 2, 3));
    c->setTitleBackColor(FXRGB(4, 5, 6));
    auto* copy = dynamic_cast<FXMDIChild*>(tktest::stream_round_trip(b.h.app(), c));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ("Disk 1", narrow(copy->getTitle()));
    EXPECT_EQ(FXRGB(1, 2, 3), copy->getTitleColor());
    EXPECT_EQ(FXRGB(4, 5, 6), copy->getTitleBackColor());
    EXPECT_EQ(c->getBorderWidth(), copy->getBorderWidth());
    EXPECT_EQ(c->getOptions(), copy->getOptions());
    ASSERT_NE(nullptr, copy->getRestoreButton());
    // Its normal rectangle came along: restoring puts it back there.
    copy->restore(FALSE);
    EXPECT_EQ(100, copy->getX());
    EXPECT_EQ(100, copy->getY());
    EXPECT_EQ(300, copy->getWidth());
    EXPECT_EQ(200, copy->getHeight());
    // Fonts are shared, not owned: what the stream made goes with the test.
    std::set<FXFont*> fonts{copy->getFont()};
    for (FXWindow* w = copy->getFirst(); w; w = w->getNext())
        if (auto* label = dynamic_cast<FXLabel*>(w)) fonts.insert(label->getFont());
    tktest::delete_loaded(copy);
    for (FXFont* f : fonts) delete f;
}

TEST(MDIChildXP, TitleBarShowsTheActiveOrInactiveFrameOfItsSkin) {
    theme_maker maker(nullptr);
    tktest::use_test_font();
    headless_app h(screen800());
    h.app().setAnimSpeed(0);
    FXRootMDIClient* desktop = h.app().getRootMDIClient();
    // The title is empty so that no letters can cover the point that is probed in the bar.
    auto* c = new FXMDIChild(desktop, u"", NULL, NULL, DECOR_ALL | MDI_TOPWINDOW, 100, 100, 300, 150);
    new FXWindow(c);
    c->create();
    c->show();
    c->recalc();
    h.run_until_idle();
    // A miss is reported as a failure but still returns the first probe, because the function
    // returns a reference and the caller reads it straight away.
    auto probe = [](int frame) -> const skin_frame_probe& {
        for (const skin_frame_probe& p : skin_probes)
            if (p.skin == SKIN_MDI_TITLE && p.frame == frame) return p;
        ADD_FAILURE() << "no probe for frame " << frame;
        return skin_probes[0];
    };
    // Compares red, green and blue one byte at a time and allows a difference of 8, about one step
    // of a 5-bit channel on this screen.
    auto near = [](std::uint32_t shown, FXColor want) {
        for (int s = 0; s < 24; s += 8)
            if (std::abs(int((shown >> s) & 0xFF) - int((want >> s) & 0xFF)) > 8) return false;
        return true;
    };
    FXint th = 0;
    h.app().getTheme()->getMDITitleHeight(c, th);
    // Takes positions relative to the frame, whose top left corner is at (100, 100) on the screen.
    auto at = [&](FXint x, FXint y) { return grtest::screen_pixel(h.screen(), std::uint32_t(100 + x), std::uint32_t(100 + y)); };
    struct Case {
        FXbool active;
        int frame;
    } cases[] = {{TRUE, 0}, {FALSE, 1}};
    for (const Case& k : cases) {
        desktop->setActiveChild(k.active ? c : NULL);
        // Asks for a repaint explicitly, so that the pixels read belong to the state just set.
        c->update();
        h.run_until_idle();
        const skin_frame_probe& p = probe(k.frame);
        EXPECT_TRUE(near(at(p.x, p.y), p.colour)) << "frame " << k.frame << std::hex << " shows " << at(p.x, p.y);
        // A second point, in the last row of the title at its left end, is compared with the
        // probe's corner colour, so a skin that is drawn at the wrong height is noticed too.
        EXPECT_TRUE(near(at(0, th - 1), p.corners[2])) << "frame " << k.frame << std::hex << " shows " << at(0, th - 1);
    }
}
