// Menu captions and commands: the texts they take apart, highlighting as
// the pointer and the keys move, running the command (release, Return, hot
// key, accelerator), check marks, sizes and painting.
#include "graphics/windows/gr_window.h"
#include "toolkit/FXAccelTable.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXMenuCommand.h"
#include "toolkit/FXMenuPane.h"
#include "toolkit/FXShell.h"
#include "toolkit/fxkeys.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"
#include "toolkit/tests/test_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace menu_command_test {

using tktest::headless_app;

namespace {

// Non-zero and unlike the ids used elsewhere here, so a recorded pair {7, 1} shows that the
// command sent its own message id along.
constexpr FXuint MSG_OPEN = 7;

// A target that records the commands it gets with their data.
struct Target : FXObject {
    // Each entry is the message id and the data pointer read as an integer; one run of a bench
    // command adds {7, 1}.
    std::vector<std::pair<FXuint, std::intptr_t>> commands;
    // Returns 0 for anything but SEL_COMMAND, so to its sender an update request looks unanswered,
    // while a command counts as handled.
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        if (FXSELTYPE(sel) != SEL_COMMAND) return 0;
        commands.push_back({FXSELID(sel), reinterpret_cast<std::intptr_t>(ptr)});
        return 1;
    }
};

// A shell with an accelerator table that owns a menu pane; the pane is
// posted on demand.
struct bench {
    // Declared first because the shell is built from its application, and so destroyed last, after
    // the pane and the shell are gone.
    headless_app h;
    FXShell* shell;
    FXMenuPane* pane;
    Target target;
    // The app has to be built in the initializer list, so a statement expression picks the test
    // font and fills the options before headless_app is constructed; its last expression, o, is
    // the value passed on.
    bench() : h(({
                  tktest::use_test_font();
                  tktest::headless_options o{"32", 800, 600};
                  o.keyboard = true;  // hot keys are keys of the layout
                  o;
              })) {
        shell = new FXShell(&h.app(), 0, 0, 0, 800, 600);
        // The table must be in place before a command is made: a command with an accelerator text
        // registers itself in it while being constructed.
        shell->setAccelTable(new FXAccelTable);
        tktest::bring_up(*shell);
        pane = new FXMenuPane(shell);
    }
    // The pane goes before the shell that owns it. Both go in this body, while the members h and
    // target are still alive.
    ~bench() {
        delete pane;
        delete shell;
    }
    // Entries stand in the pane in the order of these calls, and tests that move with the arrow
    // keys depend on that order. The data stays NULL here; the 1 in the recorded pairs comes from
    // the command itself.
    FXMenuCommand* command(const char16_t* text, FXuint opts = 0) {
        return new FXMenuCommand(pane, text, NULL, &target, MSG_OPEN, opts);
    }
    // Creates the pane before it is popped up and then works off the pending events, so entries
    // are mapped and laid out when a test asks for their coordinates. Tests call it again each
    // time a command has closed the menu.
    void post() {
        pane->create();
        pane->popup(NULL, 100, 100);
        h.run_until_idle();
    }
    // Motion is given in root coordinates, so a point 5 pixels in and halfway down the entry is
    // translated first. The menu must be posted already, otherwise the entry has no place on the
    // screen.
    void pointer_to(FXWindow* w) {
        FXint rx, ry;
        w->translateCoordinatesTo(rx, ry, h.root(), 5, w->getHeight() / 2);
        // A pane without grab owner holds the pointer until it comes in;
        // the entry under it sees the pointer from the next motion on.
        h.motion(rx, ry);
        h.motion(rx + 1, ry);
        h.run_until_idle();
    }
    // Hands the key straight to the window's handler, past focus, grabs and the keyboard layout.
    // Just the type and the code of the event are set. The result is the handler's: 1 means
    // consumed, 0 means left for others.
    FXint key(FXWindow* w, FXuint type, FXuint keysym) {
        FXEvent ev;
        ev.type = type;
        ev.code = FXint(keysym);
        return w->handle(&h.app(), FXSEL(type, 0), &ev);
    }
};

// Reads the flag itself and not the enabled state, because a disabled entry can be active too when
// the keys reach it.
bool active(const FXWindow* w) { return (w->getFlags() & FLAG_ACTIVE) != 0; }
bool updating(const FXWindow* w) { return (w->getFlags() & FLAG_UPDATE) != 0; }

// A text holds up to three fields parted by tabs: label, accelerator and help. Missing fields come
// out as empty strings.
TEST(MenuEntryText, LabelHotKeyAcceleratorAndHelpComeFromTheFields) {
    struct row {
        const char16_t* text;
        const char16_t* label;
        // Index into the label after the markers are taken out, -1 for none. "Save &As" becomes
        // "Save As" with the A at 5; in "Fish && &Chips" the double marker leaves one ampersand,
        // so the C lands at 7.
        FXint hotoff;
        const char16_t* hotkeyText;  // as an accelerator text, nullptr: none
        const char16_t* accel;
        const char16_t* help;
    };
    const row rows[] = {
        {u"&Open\tCtrl+O\tOpen a file", u"Open", 0, u"Alt+O", u"Ctrl+O", u"Open a file"},
        {u"Save &As", u"Save As", 5, u"Alt+A", u"", u""},
        {u"Plain", u"Plain", -1, nullptr, u"", u""},
        {u"Fish && &Chips", u"Fish & Chips", 7, u"Alt+C", u"", u""},
    };
    bench b;
    for (const row& r : rows) {
        // The offsets 0, 5, -1 and 7 differ from row to row, so the offset is enough to tell which
        // row failed.
        SCOPED_TRACE(r.hotoff);
        FXMenuCommand* c = b.command(r.text);
        EXPECT_EQ(c->getText(), FXWString(r.label));
        EXPECT_EQ(c->getHotOffset(), r.hotoff);
        EXPECT_EQ(c->getHotKey(), r.hotkeyText ? fxparseaccel(r.hotkeyText) : 0u);
        EXPECT_EQ(c->getAccelText(), FXWString(r.accel));
        EXPECT_EQ(c->getHelpText(), FXWString(r.help));
        if (r.hotkeyText) {
            // Hot keys go into the pane's own table, whereas accelerators go into the shell's.
            EXPECT_TRUE(b.pane->getAccelTable()->hasAccel(c->getHotKey()));
        }
        delete c;
    }
}

TEST(MenuEntryText, SetTextChangesTheHotKeyOnlyWhenTheLabelChanges) {
    bench b;
    FXMenuCommand* c = b.command(u"&Open");
    FXAccelTable* table = b.pane->getAccelTable();
    const FXuint altO = fxparseaccel(u"Alt+O");
    // Without its marker this is again "Open", so the call stops at the comparison of labels: the
    // offset stays 0 and does not move to 2, and Alt+O stays registered.
    c->setText(u"Op&en");
    EXPECT_EQ(c->getHotOffset(), 0) << "same label: nothing changes";
    EXPECT_TRUE(table->hasAccel(altO));
    c->setText(u"&Close");
    EXPECT_EQ(c->getText(), FXWString(u"Close"));
    // A new label swaps the registration: the old hot key leaves the table and the new one enters
    // it. A stale entry would send Alt+O to a command that no longer shows it.
    EXPECT_FALSE(table->hasAccel(altO));
    EXPECT_TRUE(table->hasAccel(fxparseaccel(u"Alt+C")));
    // Deleting the command must take its hot key out of the table, which lives on with the pane
    // and would otherwise point to a dead object.
    delete c;
    EXPECT_FALSE(table->hasAccel(fxparseaccel(u"Alt+C")));
}

TEST(MenuActivation, PointerMovesTheHighlightAndSkipsDisabledEntries) {
    bench b;
    // Bravo is made first and so stands at the top, and Charlie is last. The wrap at the end of
    // this test needs the disabled entry in first place.
    FXMenuCommand* B = b.command(u"Bravo");
    FXMenuCommand* A = b.command(u"Alpha");
    FXMenuCommand* C = b.command(u"Charlie");
    B->disable();
    b.post();

    b.pointer_to(A);
    EXPECT_TRUE(active(A));
    EXPECT_FALSE(updating(A)) << "the highlighted entry is left out of the update walk";
    b.pointer_to(C);
    // Losing the highlight undoes both changes: the active flag is cleared and the entry takes
    // part in the update walk again.
    EXPECT_FALSE(active(A));
    EXPECT_TRUE(updating(A));
    EXPECT_TRUE(active(C));
    b.pointer_to(B);
    EXPECT_EQ(b.pane->findActiveChild(), nullptr) << "a disabled entry takes no highlight";

    // Down from C wraps round onto the disabled B, and Return on B runs
    // nothing.
    b.pointer_to(C);
    EXPECT_EQ(b.key(b.pane, SEL_KEYPRESS, KEY_Down), 1);
    EXPECT_TRUE(active(B));
    EXPECT_FALSE(active(C));
    // The press is not consumed on a disabled entry, even though the entry is active at this
    // moment.
    EXPECT_EQ(b.key(B, SEL_KEYPRESS, KEY_Return), 0);
    EXPECT_TRUE(b.target.commands.empty());
}

TEST(MenuInvoke, ReleaseReturnAndHotKey) {
    bench b;
    FXMenuCommand* B = b.command(u"Bravo");
    FXMenuCommand* A = b.command(u"&Alpha");
    FXMenuCommand* C = b.command(u"Charlie");
    B->disable();
    // What one run leaves in the target. Comparing the whole list also catches a command that runs
    // twice.
    const std::vector<std::pair<FXuint, std::intptr_t>> once = {{MSG_OPEN, 1}};

    // Release over the highlighted entry: the menu closes and the command runs.
    b.post();
    b.pointer_to(A);
    EXPECT_EQ(A->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONRELEASE, 0), NULL), 1);
    EXPECT_FALSE(b.pane->shown());
    EXPECT_EQ(b.target.commands, once);

    // Release over an entry that lost the highlight to the keyboard.
    b.target.commands.clear();
    b.post();
    b.pointer_to(C);
    // Moves the highlight from C to A by message while the pointer stays on C, as an arrow key
    // would. The release on C then closes the menu and is consumed, but runs neither entry.
    C->handle(&b.h.app(), FXSEL(SEL_DEACTIVATE, 0), NULL);
    A->handle(&b.h.app(), FXSEL(SEL_ACTIVATE, 0), NULL);
    EXPECT_EQ(C->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONRELEASE, 0), NULL), 1);
    EXPECT_FALSE(b.pane->shown());
    EXPECT_TRUE(b.target.commands.empty());

    // Release over a disabled entry: nothing, the menu stays.
    b.post();
    // The right button's release is used here; on a disabled entry it returns 0 and the menu stays
    // open.
    EXPECT_EQ(B->handle(&b.h.app(), FXSEL(SEL_RIGHTBUTTONRELEASE, 0), NULL), 0);
    EXPECT_TRUE(b.pane->shown());

    // Return and KP_Enter run on the press; the release is only consumed.
    for (FXuint k : {FXuint(KEY_Return), FXuint(KEY_KP_Enter)}) {
        b.target.commands.clear();
        // The previous round closed the menu, so it has to be posted anew for each key.
        b.post();
        EXPECT_EQ(b.key(C, SEL_KEYPRESS, k), 1);
        EXPECT_FALSE(b.pane->shown());
        EXPECT_EQ(b.target.commands, once);
        EXPECT_EQ(b.key(C, SEL_KEYRELEASE, k), 1);
    }
    // A key other than these two is not consumed by the entry, so it remains free for other
    // handlers.
    EXPECT_EQ(b.key(C, SEL_KEYPRESS, 'x'), 0);

    // The hot key through the pane's table.
    b.target.commands.clear();
    b.post();
    b.pointer_to(A);
    // Sends the message that the table would send for the hot key, so no real key event is needed.
    // The entry drops its highlight and closes the menu as well as running the command.
    EXPECT_EQ(A->handle(&b.h.app(), FXSEL(SEL_KEYPRESS, ID_HOTKEY), NULL), 1);
    EXPECT_FALSE(active(A));
    EXPECT_FALSE(b.pane->shown());
    EXPECT_EQ(b.target.commands, once);

    // A disabled entry swallows its hot key.
    b.target.commands.clear();
    A->disable();
    b.post();
    // Returns 1 although nothing runs. The accelerator of a disabled command behaves differently
    // and returns 0.
    EXPECT_EQ(A->handle(&b.h.app(), FXSEL(SEL_KEYPRESS, ID_HOTKEY), NULL), 1);
    EXPECT_TRUE(b.pane->shown());
    EXPECT_TRUE(b.target.commands.empty());
}

TEST(MenuAccelerator, FiresWithTheMenuClosedAndGoesWithTheCommand) {
    bench b;
    // The shell's table, not the pane's: the menu is never posted in this test, and the
    // accelerator has to work all the same.
    FXAccelTable* table = b.shell->getAccelTable();
    const FXuint ctrlO = fxparseaccel(u"Ctrl+O");
    FXMenuCommand* c = b.command(u"&Open\tCtrl+O");
    ASSERT_TRUE(table->hasAccel(ctrlO));
    EXPECT_EQ(c->handle(&b.h.app(), FXSEL(SEL_COMMAND, FXMenuCommand::ID_ACCEL), NULL), 1);
    EXPECT_EQ(b.target.commands, (std::vector<std::pair<FXuint, std::intptr_t>>{{MSG_OPEN, 1}}));
    c->disable();
    EXPECT_EQ(c->handle(&b.h.app(), FXSEL(SEL_COMMAND, FXMenuCommand::ID_ACCEL), NULL), 0);
    // Changes just the text shown at the right. Ctrl+P is not registered, and deleting the command
    // still has to remove Ctrl+O, the key from its construction, although the shown text differs
    // by then.
    c->setAccelText(u"Ctrl+P");
    EXPECT_FALSE(table->hasAccel(fxparseaccel(u"Ctrl+P"))) << "a shown text registers nothing";
    delete c;
    EXPECT_FALSE(table->hasAccel(ctrlO));
}

TEST(MenuMarks, CheckMessagesAndRepaintOnlyOnChange) {
    bench b;
    FXMenuCommand* c = b.command(u"Wrap");
    b.post();
    // Starts at a value that is neither on nor off, so a handler that writes nothing would be
    // noticed.
    FXint value = -1;
    // ID_SETVALUE carries the value in the pointer itself, while the INTVALUE messages below take
    // the address of an FXint.
    c->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_SETVALUE), reinterpret_cast<void*>(1));
    EXPECT_TRUE(c->getCheck());
    c->handle(&b.h.app(), FXSEL(SEL_COMMAND, FXMenuCommand::ID_GETINTVALUE), &value);
    EXPECT_EQ(value, 1);
    b.h.run_until_idle();
    // Repaints still waiting in the application are dropped and the expose queue is emptied, so an
    // expose found after the next call must come from that call.
    b.h.app().clearRefresh();
    GrEvent ev;
    while (gr_next_expose(&ev)) {
    }
    c->check();
    // Just exposes for this command's window count; damage to other windows does not fail the
    // test.
    bool damaged = false;
    while (gr_next_expose(&ev)) damaged |= ev.window == c->grWindow();
    EXPECT_FALSE(damaged) << "checking a checked command repaints nothing";
    // Check mark and radio bullet exclude each other: setting the bullet clears the check, and the
    // integer value then reads 0 although a mark is shown.
    c->checkRadio();
    EXPECT_TRUE(c->getCheckRadio());
    EXPECT_FALSE(c->getCheck());
    c->handle(&b.h.app(), FXSEL(SEL_COMMAND, FXMenuCommand::ID_GETINTVALUE), &value);
    EXPECT_EQ(value, 0);
    value = 0;
    // Checked again first, so that setting the value 0 has a mark to take away.
    c->check();
    c->handle(&b.h.app(), FXSEL(SEL_COMMAND, FXMenuCommand::ID_SETINTVALUE), &value);
    EXPECT_FALSE(c->getCheck());
}

TEST(MenuEntrySize, FromFontIconAndAcceleratorText) {
    bench b;
    FXFont* font = b.h.app().getNormalFont();
    const FXint fh = font->getFontHeight();
    auto* caption = new FXMenuCaption(b.pane, u"Open");
    // The label starts at x 22, behind the column for icons and marks, and 16 pixels follow it.
    EXPECT_EQ(caption->getDefaultWidth(), font->getTextWidth(FXWString(u"Open")) + 22 + 16);
    EXPECT_EQ(caption->getDefaultHeight(), fh + 5);
    FXMenuCommand* c = b.command(u"Open\tCtrl+O");
    // The accelerator text adds its own width and a gap of 5 to the width of the label alone.
    EXPECT_EQ(c->getDefaultWidth(),
              font->getTextWidth(FXWString(u"Open")) + 22 + 16 + font->getTextWidth(FXWString(u"Ctrl+O")) + 5);
    FXMenuCommand* empty = b.command(u"");
    // With neither text nor icon the font height does not count, so the entry collapses to
    // nothing.
    EXPECT_EQ(empty->getDefaultHeight(), 0);
}

TEST(MenuAutoGray, AnEntryWhoseTargetIgnoresTheUpdateIsGrayedOrHidden) {
    bench b;
    // A plain FXObject handles no message, so the update request comes back with 0, and that is
    // what triggers both options.
    FXObject silent;
    auto* gray = new FXMenuCommand(b.pane, u"Gray", NULL, &silent, 1, MENU_AUTOGRAY);
    auto* hidden = new FXMenuCommand(b.pane, u"Hidden", NULL, &silent, 1, MENU_AUTOHIDE);
    // The update is sent by hand, so the test needs neither a posted menu nor the application's
    // update walk. Graying leaves the entry visible; hiding takes it off the menu.
    gray->handle(&b.h.app(), FXSEL(SEL_UPDATE, 0), NULL);
    hidden->handle(&b.h.app(), FXSEL(SEL_UPDATE, 0), NULL);
    EXPECT_FALSE(gray->isEnabled());
    EXPECT_TRUE(gray->shown());
    EXPECT_FALSE(hidden->shown());
}

TEST(MenuPaint, TheActiveEntryFillsWithTheSelectionColour) {
    bench b;
    FXMenuCommand* a = b.command(u"Alpha");
    b.command(u"Beta");
    b.post();
    b.pointer_to(a);
    FXint rx, ry;
    // A point 3 pixels from the right edge lies in the blank margin behind the label, so it shows
    // the fill and not a letter.
    a->translateCoordinatesTo(rx, ry, b.h.root(), a->getWidth() - 3, 1);
    const uint32_t fill = grtest::screen_pixel(b.h.screen(), FXuint(rx), FXuint(ry));
    const FXColor sel = b.h.app().getSelbackColor();
    // Just the lower 24 bits hold the colour; the top byte may differ between the screen and an
    // FXColor and is masked off.
    EXPECT_EQ(fill & 0xFFFFFFu, sel & 0xFFFFFFu) << "the highlighted entry in the selection colour";
    grtest::save_screenshot(b.h.screen(), "menu");
}

// For people: a menu in the programs' own font with a highlighted entry,
// accelerator texts, a check mark, a radio bullet, a disabled (etched)
// entry with its mark and a caption.
TEST(MenuPaint, AMenuAsPeopleSeeIt) {
    // Chosen before the application is built, in the same order as in the bench. The test checks
    // no pixels; its result is the saved picture.
    tktest::use_shipped_font();
    tktest::headless_options o{"16", 320, 200};
    o.keyboard = true;
    headless_app h(o);
    auto* shell = new FXShell(&h.app(), 0, 0, 0, 320, 200);
    tktest::bring_up(*shell);
    auto* pane = new FXMenuPane(shell);
    Target target;
    new FXMenuCaption(pane, u"Document");
    auto* open = new FXMenuCommand(pane, u"&Open...\tCtrl+O", NULL, &target, 1);
    auto* wrap = new FXMenuCommand(pane, u"&Wrap lines", NULL, &target, 2);
    auto* hex = new FXMenuCommand(pane, u"As &hex\tF3", NULL, &target, 3);
    auto* gone = new FXMenuCommand(pane, u"&Save\tCtrl+S", NULL, &target, 4);
    wrap->check();
    hex->checkRadio();
    gone->check();
    gone->disable();
    pane->create();
    pane->popup(NULL, 20, 20);
    h.run_until_idle();
    // Highlights the entry by message, without a pointer; the run after it lets the repaint happen
    // before the picture is taken.
    open->handle(&h.app(), FXSEL(SEL_ACTIVATE, 0), NULL);
    h.run_until_idle();
    grtest::save_screenshot(h.screen(), "menu");
    delete pane;
    delete shell;
}

// A command painted alone into an image of its default size that was
// filled with `under` first; pixels are read as 0xBBGGRR.
struct painted {
    // The image stands before the drawing context that draws on it, so the context is destroyed
    // first. Both are held by pointer, so returning the struct by value leaves the context's image
    // where it was.
    std::unique_ptr<FXImage> image;
    std::unique_ptr<FXDCWindow> dc;
    FXint w = 0, h = 0;
    FXColor at(FXint x, FXint y) { return dc->getPixel(x, y) & 0xFFFFFFu; }
    // The points of a rectangle in one colour.
    std::set<std::pair<FXint, FXint>> points(FXColor c, FXint x0, FXint x1) {
        std::set<std::pair<FXint, FXint>> out;
        for (FXint y = 0; y < h; ++y)
            for (FXint x = x0; x < x1; ++x)
                if (at(x, y) == (c & 0xFFFFFFu)) out.insert({x, y});
        return out;
    }
};

// Calls paint directly, with no pane layout and no expose. The entry is resized to its default
// size first because no layout does it here, and the colour laid under it shows through wherever
// paint leaves pixels alone.
painted paint_alone(FXApp* app, FXMenuCaption* c, FXColor under) {
    painted p;
    p.w = c->getDefaultWidth();
    p.h = c->getDefaultHeight();
    c->resize(p.w, p.h);
    p.image = std::make_unique<FXImage>(app, nullptr, IMAGE_OWNED, p.w, p.h);
    p.image->create();
    p.dc = std::make_unique<FXDCWindow>(p.image.get());
    p.dc->setForeground(under);
    p.dc->fillRectangle(0, 0, p.w, p.h);
    FXRectangle all(0, 0, FXshort(p.w), FXshort(p.h));
    c->paint(*p.dc, all);
    return p;
}

// Colours far apart from each other and from the pane's white.
void distinct_colours(FXMenuCaption* c) {
    c->setTextColor(FXRGB(10, 20, 30));
    c->setSelTextColor(FXRGB(250, 240, 0));
    c->setSelBackColor(FXRGB(0, 0, 128));
    c->setHiliteColor(FXRGB(255, 0, 255));
    c->setShadowColor(FXRGB(90, 90, 90));
}

TEST(MenuPaint, LabelColoursByStateAndTheEtchOfADisabledEntry) {
    struct row {
        const char* what;
        bool enabled, active;
        FXColor fill, text;
        bool etched;
    };
    const FXColor white = FXRGB(255, 255, 255), navy = FXRGB(0, 0, 128);
    const FXColor text = FXRGB(10, 20, 30), seltext = FXRGB(250, 240, 0), shadow = FXRGB(90, 90, 90);
    const FXColor hilite = FXRGB(255, 0, 255);
    const row rows[] = {
        {"enabled", true, false, white, text, false},
        {"enabled, active", true, true, navy, seltext, false},
        {"disabled", false, false, white, shadow, true},
        {"disabled, active (reached by the keys)", false, true, navy, shadow, false},
    };
    bench b;
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        FXMenuCommand* c = b.command(u"Wide label");
        c->setBackColor(white);
        distinct_colours(c);
        if (!r.enabled) c->disable();
        // Set directly, because the pointer would never highlight the disabled row.
        c->setActive(r.active);
        painted p = paint_alone(&b.h.app(), c, FXRGB(0, 255, 0));
        // The top right corner is clear of the label. It was green before painting, so white or
        // navy proves that the entry filled its own background.
        EXPECT_EQ(p.at(p.w - 1, 0), r.fill & 0xFFFFFFu);
        EXPECT_FALSE(p.points(r.text, 22, p.w).empty()) << "the label in its colour";
        // None of the other two text colours may appear, so a label drawn twice in different
        // colours would fail.
        for (FXColor other : {text, seltext, shadow})
            if (other != r.text) {
                EXPECT_TRUE(p.points(other, 22, p.w).empty());
            }
        const auto lit = p.points(hilite, 22, p.w);
        // The highlight copy appears just for a disabled entry that is not active; on the
        // selection colour the label is drawn once, in the shadow colour.
        EXPECT_EQ(!lit.empty(), r.etched);
        // The highlight copy lies one pixel right and down of the shadow
        // copy, which covers it wherever they overlap.
        const auto dark = p.points(shadow, 21, p.w);
        for (const auto& [x, y] : lit) EXPECT_TRUE(dark.count({x - 1, y - 1})) << x << "," << y;
        delete c;
    }
}

TEST(MenuPaint, AWindowlessCommandFillsNothingEvenWhenActive) {
    bench b;
    FXMenuCommand* c = b.command(u"Alpha");
    distinct_colours(c);
    c->setActive(TRUE);
    const FXColor green = FXRGB(0, 255, 0);
    c->addFlags(FLAG_WINDOWLESS);
    painted p = paint_alone(&b.h.app(), c, green);
    // Two opposite corners still hold the colour from below, although the entry is active and
    // would otherwise be navy.
    EXPECT_EQ(p.at(p.w - 1, 0), green & 0xFFFFFFu);
    EXPECT_EQ(p.at(0, p.h - 1), green & 0xFFFFFFu);
    EXPECT_FALSE(p.points(FXRGB(250, 240, 0), 22, p.w).empty()) << "the label is still drawn";
    // The same entry with the flag cleared, so the fill seen next can come from nothing but that
    // flag.
    c->clearFlags(FLAG_WINDOWLESS);
    painted q = paint_alone(&b.h.app(), c, green);
    EXPECT_EQ(q.at(q.w - 1, 0), FXRGB(0, 0, 128) & 0xFFFFFFu) << "with a window of its own it fills";
    delete c;
}

TEST(MenuPaint, IconPlainShadedWhenActiveSunkenWhenDisabled) {
    enum how { PLAIN, SHADED, SUNKEN };
    struct row {
        const char* what;
        bool enabled, active;
        how drawn;
    };
    const row rows[] = {
        {"inactive", true, false, PLAIN},
        {"active", true, true, SHADED},
        {"disabled", false, false, SUNKEN},
        {"disabled and active", false, true, SUNKEN},
    };
    bench b;
    FXIcon icon(&b.h.app(), nullptr, FXRGB(255, 255, 255), IMAGE_OWNED, 16, 16);
    // Two colours change along the diagonals, (0, 0) green and (1, 0) red, so an icon shifted by
    // one pixel would not match. Neither is the transparent white.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) icon.setPixel(x, y, (x + y) % 3 ? FXRGB(200, 0, 0) : FXRGB(0, 90, 0));
    icon.create();
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        auto* c = new FXMenuCommand(b.pane, u"Print", &icon, &b.target, MSG_OPEN);
        c->setBackColor(FXRGB(255, 255, 255));
        distinct_colours(c);
        if (!r.enabled) c->disable();
        c->setActive(r.active);
        painted p = paint_alone(&b.h.app(), c, FXRGB(0, 255, 0));
        // The same icon drawn by hand over the entry's fill.
        const FXColor fill = r.active ? FXRGB(0, 0, 128) : FXRGB(255, 255, 255);
        painted want;
        want.w = p.w;
        want.h = p.h;
        want.image = std::make_unique<FXImage>(&b.h.app(), nullptr, IMAGE_OWNED, p.w, p.h);
        want.image->create();
        want.dc = std::make_unique<FXDCWindow>(want.image.get());
        want.dc->setForeground(fill);
        want.dc->fillRectangle(0, 0, p.w, p.h);
        want.dc->setBackground(fill);
        // The icon is centred by integer division: at a height of 21 it starts at row 2.
        const FXint iy = (p.h - 16) / 2;
        if (r.drawn == PLAIN) want.dc->drawIcon(&icon, 3, iy);
        if (r.drawn == SHADED) want.dc->drawIconShaded(&icon, 3, iy);
        if (r.drawn == SUNKEN) want.dc->drawIconSunken(&icon, 3, iy);
        // Compares the columns before the label, which starts at 22; the icon itself covers 3 to
        // 18.
        for (FXint y = 0; y < p.h; ++y)
            for (FXint x = 0; x < 22; ++x) ASSERT_EQ(p.at(x, y), want.at(x, y)) << x << "," << y;
        delete c;
    }
}

TEST(MenuPaint, MarksLieWhereTheyShould) {
    // The pixels of the check mark and of the radio bullet from their
    // origins.
    const std::set<std::pair<FXint, FXint>> checkMark = {
        {1, 3}, {2, 4}, {3, 5}, {1, 4}, {2, 5}, {3, 6}, {1, 5}, {2, 6}, {3, 7}, {4, 4}, {5, 3}, {6, 2},
        {7, 1}, {4, 5}, {5, 4}, {6, 3}, {7, 2}, {4, 6}, {5, 5}, {6, 4}, {7, 3}};
    // A square of 5 by 5 without its corners: the first and last rows hold x 1 to 3, the rows
    // between them 0 to 4.
    std::set<std::pair<FXint, FXint>> bullet;
    for (FXint y = 0; y < 5; ++y)
        for (FXint x = (y == 0 || y == 4) ? 1 : 0; x <= ((y == 0 || y == 4) ? 3 : 4); ++x) bullet.insert({x, y});
    auto moved = [](const std::set<std::pair<FXint, FXint>>& pts, FXint dx, FXint dy) {
        std::set<std::pair<FXint, FXint>> out;
        for (const auto& [x, y] : pts) out.insert({x + dx, y + dy});
        return out;
    };
    struct row {
        const char* what;
        bool radio, enabled;
    };
    const row rows[] = {
        {"check mark", false, true}, {"disabled check mark", false, false},
        {"radio bullet", true, true}, {"disabled radio bullet", true, false},
    };
    bench b;
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        FXMenuCommand* c = b.command(u"Wrap");
        c->setBackColor(FXRGB(255, 255, 255));
        distinct_colours(c);
        if (r.radio)
            c->checkRadio();
        else
            c->check();
        if (!r.enabled) c->disable();
        painted p = paint_alone(&b.h.app(), c, FXRGB(0, 255, 0));
        const auto& shape = r.radio ? bullet : checkMark;
        // The marks have different left edges and are centred by their own heights. At an entry
        // height of 21 the check mark starts at row 6 and the bullet at row 8.
        const FXint ox = r.radio ? 7 : 5, oy = r.radio ? (p.h - 5) / 2 : (p.h - 8) / 2;
        const auto at = moved(shape, ox, oy);
        if (r.enabled) {
            // The sets must be equal, so a stray pixel in the text colour left of the label fails
            // as much as a missing one.
            EXPECT_EQ(p.points(FXRGB(10, 20, 30), 0, 22), at);
            continue;
        }
        EXPECT_EQ(p.points(FXRGB(90, 90, 90), 0, 22), at);
        // The highlight copy shows just where the shadow copy does not cover it. From the bullet's
        // origin, point (1, 1) moves to (2, 2) and is hidden, while (4, 1) moves to (5, 2) and
        // stays visible.
        std::set<std::pair<FXint, FXint>> lit;
        for (const auto& pt : moved(shape, ox + 1, oy + 1))
            if (!at.count(pt)) lit.insert(pt);
        EXPECT_EQ(p.points(FXRGB(255, 0, 255), 0, 22), lit) << "the etch one pixel right and down";
        delete c;
    }
}

TEST(MenuEntrySize, IconsRaiseTheEntryAndTheAcceleratorGapNeedsBothTexts) {
    bench b;
    FXFont* font = b.h.app().getNormalFont();
    const FXint fh = font->getFontHeight();
    const FXint tw = font->getTextWidth(FXWString(u"Open")), aw = font->getTextWidth(FXWString(u"Ctrl+O"));
    // The icons are not created on the display, as the default size needs no more than their
    // dimensions.
    FXIcon small(&b.h.app(), nullptr, 0, IMAGE_OWNED, 16, 16);
    FXIcon big(&b.h.app(), nullptr, 0, IMAGE_OWNED, 30, 24);
    struct row {
        const char* what;
        const char16_t* text;
        FXIcon* icon;
        FXint w, h;
    };
    // The left column is the icon's width plus 5 but at least 22: 16 gives 21 and so 22, 30 gives
    // 35. An icon's height also gets 5 added, and the taller of icon and text wins. The gap of 5
    // between the texts is left out if either is missing.
    const row rows[] = {
        {"16 x 16 icon", u"Open", &small, tw + 22 + 16, std::max(fh + 5, 21)},
        {"30 x 24 icon", u"Open", &big, tw + 35 + 16, std::max(fh + 5, 29)},
        {"accelerator text only", u"\tCtrl+O", NULL, 22 + 16 + aw, fh + 5},
        {"label only", u"Open", NULL, tw + 22 + 16, fh + 5},
        {"both texts", u"Open\tCtrl+O", NULL, tw + 22 + 16 + aw + 5, fh + 5},
        {"icon, no texts", u"", &small, 22 + 16, 21},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        auto* c = new FXMenuCommand(b.pane, r.text, r.icon, &b.target, MSG_OPEN);
        EXPECT_EQ(c->getDefaultWidth(), r.w);
        EXPECT_EQ(c->getDefaultHeight(), r.h);
        delete c;
    }
}

// The status line asks the entry under the pointer for its help text.
struct HelpLine : FXObject {
    std::vector<FXWString> texts;
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        // Matches the whole selector, since the entry answers a help query by sending its text
        // back to the sender in this message, with ptr pointing to the string.
        if (sel != FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE)) return 0;
        texts.push_back(*static_cast<FXWString*>(ptr));
        return 1;
    }
};

TEST(MenuEntryHelp, AnsweredOnlyWithAHelpTextAndTheHelpFlag) {
    bench b;
    HelpLine line;
    FXMenuCommand* helped = b.command(u"&Open\tCtrl+O\tOpen a file");
    FXMenuCommand* silent = b.command(u"Close");
    const FXSelector query = FXSEL(SEL_UPDATE, ID_QUERY_HELP);
    EXPECT_EQ(helped->handle(&line, query, NULL), 0) << "no help flag yet";
    helped->addFlags(FLAG_HELP);
    silent->addFlags(FLAG_HELP);
    EXPECT_EQ(helped->handle(&line, query, NULL), 1);
    // The flag alone is not enough: without a help text the entry leaves the query unanswered and
    // sends nothing.
    EXPECT_EQ(silent->handle(&line, query, NULL), 0);
    // Exactly one text after three queries, so neither of the refused ones reached the line.
    EXPECT_EQ(line.texts, std::vector<FXWString>{FXWString(u"Open a file")});

    // The label through the string messages.
    FXWString got;
    helped->handle(&line, FXSEL(SEL_COMMAND, FXMenuCaption::ID_GETSTRINGVALUE), &got);
    EXPECT_EQ(got, FXWString(u"Open"));
    FXWString renamed(u"&Reopen");
    // The string is taken apart like one given to setText: the marker is removed from the label,
    // and the other fields stay as they were.
    helped->handle(&line, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &renamed);
    EXPECT_EQ(helped->getText(), FXWString(u"Reopen"));
    EXPECT_EQ(helped->getHelpText(), FXWString(u"Open a file")) << "the help text stays";
}

TEST(MenuEntryStream, SaveAndLoadKeepTextsColoursMarkAndAccelerator) {
    headless_app h;
    auto* shell = new FXShell(&h.app(), 0, 0, 0, 100, 100);
    auto* c = new FXMenuCommand(shell, u"Save &As\tCtrl+S\tSave under a new name");
    distinct_colours(c);
    c->checkRadio();
    // The stream gives back a general object; the cast also proves that the class itself was
    // restored.
    auto* loaded = dynamic_cast<FXMenuCommand*>(tktest::stream_round_trip(h.app(), c));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getText(), FXWString(u"Save As"));
    EXPECT_EQ(loaded->getHelpText(), FXWString(u"Save under a new name"));
    EXPECT_EQ(loaded->getAccelText(), FXWString(u"Ctrl+S"));
    EXPECT_EQ(loaded->getHotOffset(), 5);
    EXPECT_EQ(loaded->getHotKey(), c->getHotKey());
    EXPECT_TRUE(loaded->getCheckRadio());
    EXPECT_EQ(loaded->getTextColor(), FXRGB(10, 20, 30));
    EXPECT_EQ(loaded->getSelTextColor(), FXRGB(250, 240, 0));
    EXPECT_EQ(loaded->getSelBackColor(), FXRGB(0, 0, 128));
    EXPECT_EQ(loaded->getHiliteColor(), FXRGB(255, 0, 255));
    EXPECT_EQ(loaded->getShadowColor(), FXRGB(90, 90, 90));
    EXPECT_EQ(loaded->getIcon(), nullptr);
    FXFont* font = loaded->getFont();
    ASSERT_NE(font, nullptr);
    // The loaded font is an object of its own, so the fonts are compared by height and not by
    // address.
    EXPECT_EQ(font->getFontHeight(), c->getFont()->getFontHeight());
    // The loaded shell brought its own cursors, which the command does not
    // share: the command's default cursor is the application's second.
    std::set<FXCursor*> cursors;
    for (FXWindow* w : {static_cast<FXWindow*>(loaded), loaded->getParent()})
        cursors.insert({w->getDefaultCursor(), w->getDragCursor()});
    cursors.erase(loaded->getDefaultCursor());
    tktest::delete_loaded(loaded);
    for (FXCursor* cursor : cursors) delete cursor;
    // The loaded font is released by hand once the loaded windows that used it are gone.
    delete font;
    delete shell;
}

}  // namespace

}  // namespace menu_command_test
