// Menu captions and commands: the texts they take apart, highlighting as
// the pointer and the keys move, running the command (release, Return, hot
// key, accelerator), check marks, sizes and painting.
#include "graphics/windows/gr_window.h"
#include "toolkit/FXAccelTable.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXMenuCommand.h"
#include "toolkit/FXMenuPane.h"
#include "toolkit/FXShell.h"
#include "toolkit/fxkeys.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"
#include "toolkit/tests/test_font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

using tktest::headless_app;

namespace {

constexpr FXuint MSG_OPEN = 7;

// A target that records the commands it gets with their data.
struct Target : FXObject {
    std::vector<std::pair<FXuint, std::intptr_t>> commands;
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        if (FXSELTYPE(sel) != SEL_COMMAND) return 0;
        commands.push_back({FXSELID(sel), reinterpret_cast<std::intptr_t>(ptr)});
        return 1;
    }
};

// A shell with an accelerator table that owns a menu pane; the pane is
// posted on demand.
struct bench {
    headless_app h;
    FXShell* shell;
    FXMenuPane* pane;
    Target target;
    bench() : h(({
                  tktest::use_test_font();
                  tktest::headless_options o{"32", 800, 600};
                  o.keyboard = true;  // hot keys are keys of the layout
                  o;
              })) {
        shell = new FXShell(&h.app(), 0, 0, 0, 800, 600);
        shell->setAccelTable(new FXAccelTable);
        tktest::bring_up(*shell);
        pane = new FXMenuPane(shell);
    }
    ~bench() {
        delete pane;
        delete shell;
    }
    FXMenuCommand* command(const char16_t* text, FXuint opts = 0) {
        return new FXMenuCommand(pane, text, NULL, &target, MSG_OPEN, opts);
    }
    void post() {
        pane->create();
        pane->popup(NULL, 100, 100);
        h.run_until_idle();
    }
    void pointer_to(FXWindow* w) {
        FXint rx, ry;
        w->translateCoordinatesTo(rx, ry, h.root(), 5, w->getHeight() / 2);
        // A pane without grab owner holds the pointer until it comes in;
        // the entry under it sees the pointer from the next motion on.
        h.motion(rx, ry);
        h.motion(rx + 1, ry);
        h.run_until_idle();
    }
    FXint key(FXWindow* w, FXuint type, FXuint keysym) {
        FXEvent ev;
        ev.type = type;
        ev.code = FXint(keysym);
        return w->handle(&h.app(), FXSEL(type, 0), &ev);
    }
};

bool active(const FXWindow* w) { return (w->getFlags() & FLAG_ACTIVE) != 0; }
bool updating(const FXWindow* w) { return (w->getFlags() & FLAG_UPDATE) != 0; }

TEST(MenuEntryText, LabelHotKeyAcceleratorAndHelpComeFromTheFields) {
    struct row {
        const char16_t* text;
        const char16_t* label;
        FXint hotoff;
        const char16_t* hotkeyText;  // as an accelerator text, nullptr: none
        const char16_t* accel;
        const char16_t* help;
    };
    const row rows[] = {
        {u"&Open\tCtrl+O\tOpen a file", u"Open", 0, u"Alt+O", u"Ctrl+O", u"Open a file"},
        {u"Save &As", u"Save As", 5, u"Alt+A", u"", u""},
        {u"Plain", u"Plain", -1, nullptr, u"", u""},
    };
    bench b;
    for (const row& r : rows) {
        SCOPED_TRACE(r.hotoff);
        FXMenuCommand* c = b.command(r.text);
        EXPECT_EQ(c->getText(), FXWString(r.label));
        EXPECT_EQ(c->getHotOffset(), r.hotoff);
        EXPECT_EQ(c->getHotKey(), r.hotkeyText ? fxparseaccel(r.hotkeyText) : 0u);
        EXPECT_EQ(c->getAccelText(), FXWString(r.accel));
        EXPECT_EQ(c->getHelpText(), FXWString(r.help));
        if (r.hotkeyText) {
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
    c->setText(u"Op&en");
    EXPECT_EQ(c->getHotOffset(), 0) << "same label: nothing changes";
    EXPECT_TRUE(table->hasAccel(altO));
    c->setText(u"&Close");
    EXPECT_EQ(c->getText(), FXWString(u"Close"));
    EXPECT_FALSE(table->hasAccel(altO));
    EXPECT_TRUE(table->hasAccel(fxparseaccel(u"Alt+C")));
    delete c;
    EXPECT_FALSE(table->hasAccel(fxparseaccel(u"Alt+C")));
}

TEST(MenuActivation, PointerMovesTheHighlightAndSkipsDisabledEntries) {
    bench b;
    FXMenuCommand* B = b.command(u"Bravo");
    FXMenuCommand* A = b.command(u"Alpha");
    FXMenuCommand* C = b.command(u"Charlie");
    B->disable();
    b.post();

    b.pointer_to(A);
    EXPECT_TRUE(active(A));
    EXPECT_FALSE(updating(A)) << "the highlighted entry is left out of the update walk";
    b.pointer_to(C);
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
    EXPECT_EQ(b.key(B, SEL_KEYPRESS, KEY_Return), 0);
    EXPECT_TRUE(b.target.commands.empty());
}

TEST(MenuInvoke, ReleaseReturnAndHotKey) {
    bench b;
    FXMenuCommand* B = b.command(u"Bravo");
    FXMenuCommand* A = b.command(u"&Alpha");
    FXMenuCommand* C = b.command(u"Charlie");
    B->disable();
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
    C->handle(&b.h.app(), FXSEL(SEL_DEACTIVATE, 0), NULL);
    A->handle(&b.h.app(), FXSEL(SEL_ACTIVATE, 0), NULL);
    EXPECT_EQ(C->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONRELEASE, 0), NULL), 1);
    EXPECT_FALSE(b.pane->shown());
    EXPECT_TRUE(b.target.commands.empty());

    // Release over a disabled entry: nothing, the menu stays.
    b.post();
    EXPECT_EQ(B->handle(&b.h.app(), FXSEL(SEL_RIGHTBUTTONRELEASE, 0), NULL), 0);
    EXPECT_TRUE(b.pane->shown());

    // Return and KP_Enter run on the press; the release is only consumed.
    for (FXuint k : {FXuint(KEY_Return), FXuint(KEY_KP_Enter)}) {
        b.target.commands.clear();
        b.post();
        EXPECT_EQ(b.key(C, SEL_KEYPRESS, k), 1);
        EXPECT_FALSE(b.pane->shown());
        EXPECT_EQ(b.target.commands, once);
        EXPECT_EQ(b.key(C, SEL_KEYRELEASE, k), 1);
    }
    EXPECT_EQ(b.key(C, SEL_KEYPRESS, 'x'), 0);

    // The hot key through the pane's table.
    b.target.commands.clear();
    b.post();
    b.pointer_to(A);
    EXPECT_EQ(A->handle(&b.h.app(), FXSEL(SEL_KEYPRESS, ID_HOTKEY), NULL), 1);
    EXPECT_FALSE(active(A));
    EXPECT_FALSE(b.pane->shown());
    EXPECT_EQ(b.target.commands, once);

    // A disabled entry swallows its hot key.
    b.target.commands.clear();
    A->disable();
    b.post();
    EXPECT_EQ(A->handle(&b.h.app(), FXSEL(SEL_KEYPRESS, ID_HOTKEY), NULL), 1);
    EXPECT_TRUE(b.pane->shown());
    EXPECT_TRUE(b.target.commands.empty());
}

TEST(MenuAccelerator, FiresWithTheMenuClosedAndGoesWithTheCommand) {
    bench b;
    FXAccelTable* table = b.shell->getAccelTable();
    const FXuint ctrlO = fxparseaccel(u"Ctrl+O");
    FXMenuCommand* c = b.command(u"&Open\tCtrl+O");
    ASSERT_TRUE(table->hasAccel(ctrlO));
    EXPECT_EQ(c->handle(&b.h.app(), FXSEL(SEL_COMMAND, FXMenuCommand::ID_ACCEL), NULL), 1);
    EXPECT_EQ(b.target.commands, (std::vector<std::pair<FXuint, std::intptr_t>>{{MSG_OPEN, 1}}));
    c->disable();
    EXPECT_EQ(c->handle(&b.h.app(), FXSEL(SEL_COMMAND, FXMenuCommand::ID_ACCEL), NULL), 0);
    c->setAccelText(u"Ctrl+P");
    EXPECT_FALSE(table->hasAccel(fxparseaccel(u"Ctrl+P"))) << "a shown text registers nothing";
    delete c;
    EXPECT_FALSE(table->hasAccel(ctrlO));
}

TEST(MenuMarks, CheckMessagesAndRepaintOnlyOnChange) {
    bench b;
    FXMenuCommand* c = b.command(u"Wrap");
    b.post();
    FXint value = -1;
    c->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_SETVALUE), reinterpret_cast<void*>(1));
    EXPECT_TRUE(c->getCheck());
    c->handle(&b.h.app(), FXSEL(SEL_COMMAND, FXMenuCommand::ID_GETINTVALUE), &value);
    EXPECT_EQ(value, 1);
    b.h.run_until_idle();
    b.h.app().clearRefresh();
    GrEvent ev;
    while (gr_next_expose(&ev)) {
    }
    c->check();
    bool damaged = false;
    while (gr_next_expose(&ev)) damaged |= ev.window == c->grWindow();
    EXPECT_FALSE(damaged) << "checking a checked command repaints nothing";
    c->checkRadio();
    EXPECT_TRUE(c->getCheckRadio());
    EXPECT_FALSE(c->getCheck());
    c->handle(&b.h.app(), FXSEL(SEL_COMMAND, FXMenuCommand::ID_GETINTVALUE), &value);
    EXPECT_EQ(value, 0);
    value = 0;
    c->check();
    c->handle(&b.h.app(), FXSEL(SEL_COMMAND, FXMenuCommand::ID_SETINTVALUE), &value);
    EXPECT_FALSE(c->getCheck());
}

TEST(MenuEntrySize, FromFontIconAndAcceleratorText) {
    bench b;
    FXFont* font = b.h.app().getNormalFont();
    const FXint fh = font->getFontHeight();
    auto* caption = new FXMenuCaption(b.pane, u"Open");
    EXPECT_EQ(caption->getDefaultWidth(), font->getTextWidth(FXWString(u"Open")) + 22 + 16);
    EXPECT_EQ(caption->getDefaultHeight(), fh + 5);
    FXMenuCommand* c = b.command(u"Open\tCtrl+O");
    EXPECT_EQ(c->getDefaultWidth(),
              font->getTextWidth(FXWString(u"Open")) + 22 + 16 + font->getTextWidth(FXWString(u"Ctrl+O")) + 5);
    FXMenuCommand* empty = b.command(u"");
    EXPECT_EQ(empty->getDefaultHeight(), 0);
}

TEST(MenuAutoGray, AnEntryWhoseTargetIgnoresTheUpdateIsGrayedOrHidden) {
    bench b;
    FXObject silent;
    auto* gray = new FXMenuCommand(b.pane, u"Gray", NULL, &silent, 1, MENU_AUTOGRAY);
    auto* hidden = new FXMenuCommand(b.pane, u"Hidden", NULL, &silent, 1, MENU_AUTOHIDE);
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
    a->translateCoordinatesTo(rx, ry, b.h.root(), a->getWidth() - 3, 1);
    const uint32_t fill = grtest::screen_pixel(b.h.screen(), FXuint(rx), FXuint(ry));
    const FXColor sel = b.h.app().getSelbackColor();
    EXPECT_EQ(fill & 0xFFFFFFu, sel & 0xFFFFFFu) << "the highlighted entry in the selection colour";
    grtest::save_screenshot(b.h.screen(), "menu");
}

// For people: a menu in the programs' own font with a highlighted entry,
// accelerator texts, a check mark, a radio bullet, a disabled (etched)
// entry with its mark and a caption.
TEST(MenuPaint, AMenuAsPeopleSeeIt) {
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
    open->handle(&h.app(), FXSEL(SEL_ACTIVATE, 0), NULL);
    h.run_until_idle();
    grtest::save_screenshot(h.screen(), "menu");
    delete pane;
    delete shell;
}

}  // namespace
