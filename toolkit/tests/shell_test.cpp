// Shells: their size and shadow at creation, layout requests that stop at
// them, Tab wrapping, Return and Enter, the focus shell, and what an owner's
// state does to the shells it owns.
#include "graphics/windows/gr_window.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXShell.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/testsupport/headless_app.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using tktest::headless_app;

namespace {

// A focusable child that records the keys it is offered and declines them.
struct ShellKeyBox : FXWindow {
    FXDECLARE(ShellKeyBox)
protected:
    ShellKeyBox() {}

public:
    std::vector<std::string>* log = nullptr;
    std::string name;
    ShellKeyBox(FXWindow* p, std::string n, FXint x, FXint y, FXint w = 10, FXint h = 10)
        : FXWindow(p, LAYOUT_EXPLICIT, x, y, w, h), name(std::move(n)) {
        // A box is ready for focus and keys as soon as it is made; the plain windows in these
        // tests have to be shown by hand.
        enable();
        show();
    }
    FXbool canFocus() const override { return TRUE; }
    FXint onKey(FXObject*, FXSelector, void*) {
        if (log) log->push_back(name);
        // 0 means not handled. The shell then goes on to its next candidate, which is how the log
        // comes to show the whole order.
        return 0;
    }
};
using KeyBox = ShellKeyBox;

FXDEFMAP(ShellKeyBox) ShellKeyBoxMap[] = {
    FXMAPFUNC(SEL_KEYPRESS, 0, ShellKeyBox::onKey),
};
FXIMPLEMENT(ShellKeyBox, FXWindow, ShellKeyBoxMap, ARRAYNUMBER(ShellKeyBoxMap))

// A shell that records the selection messages it is sent.
struct LogShell : FXShell {
    std::vector<std::string>* log = nullptr;
    std::string name;
    LogShell(FXWindow* own, std::vector<std::string>* l, std::string n)
        : FXShell(own, 0, 0, 0, 40, 30), log(l), name(std::move(n)) {}
    // Records the two messages and then passes them on, so the shell behaves as it would without
    // the log. Unlike the key box it does not check log, which must be set and outlive the shell.
    FXint onDefault(FXObject* s, FXSelector sel, void* ptr) override {
        if (FXSELTYPE(sel) == SEL_SELECTED) log->push_back(name + " selected");
        if (FXSELTYPE(sel) == SEL_DESELECTED) log->push_back(name + " deselected");
        return FXShell::onDefault(s, sel, ptr);
    }
};

// Hands the key straight to the shell's own handler instead of going through the app's events. The
// result is the handler's: 1 when the key was used, 0 when nobody took it.
FXint key(FXShell& shell, FXint code, FXuint state = 0) {
    FXEvent e;
    e.type = SEL_KEYPRESS;
    e.code = code;
    e.state = state;
    return shell.handle(&shell, FXSEL(SEL_KEYPRESS, 0), &e);
}

TEST(ShellCreate, AOnePixelShellTakesItsDefaultSizeAShadowAndAnInitialFocus) {
    headless_app h;
    FXShell shell(&h.app(), 0, 10, 10, 1, 1);
    new FXWindow(&shell, LAYOUT_EXPLICIT, 5, 5, 40, 30);
    auto* second = new KeyBox(&shell, "second", 0, 0);
    shell.getFirst()->show();
    shell.create();
    // The 1 by 1 size asks for the default, which must hold the shown child at 5,5: 5 + 40 = 45
    // and 5 + 30 = 35.
    EXPECT_EQ(shell.getWidth(), 45);
    EXPECT_EQ(shell.getHeight(), 35);
    ASSERT_NE(shell.grWindow(), nullptr);
    EXPECT_TRUE(shell.grWindow()->flags & GrWindow::flag_shadow);
    EXPECT_EQ(shell.getFocus(), second) << "the first child that can take the focus";

    FXShell sized(&h.app(), 0, 0, 0, 70, 20);
    new FXWindow(&sized, LAYOUT_EXPLICIT, 5, 5, 40, 30);
    sized.create();
    EXPECT_EQ(sized.getWidth(), 70) << "a given size stays";
    EXPECT_EQ(sized.getHeight(), 20);
}

TEST(ShellCreate, TheDefaultButtonIsTheFirstWindowMarkedDefault) {
    headless_app h;
    FXShell shell(&h.app(), 0, 0, 0, 100, 100);
    new KeyBox(&shell, "a", 0, 0);
    auto* b = new KeyBox(&shell, "b", 20, 0);
    // Marked before create, which looks for the default button. Box a comes first and can take the
    // focus, but is not marked.
    b->setDefault(TRUE);
    shell.create();
    EXPECT_EQ(shell.getDefaultButton(), b);
}

TEST(ShellRecalc, ALayoutRequestStopsAtTheShell) {
    headless_app h;
    FXShell shell(&h.app(), 0, 0, 0, 100, 100);
    auto* box = new FXComposite(&shell);
    auto* leaf = new FXWindow(box);
    shell.create();
    h.run_until_idle();
    // Creating the shell asks for a layout of its own. That request is cleared so that the one
    // checked below can only come from leaf.
    h.app().clearRefresh();
    leaf->recalc();
    EXPECT_EQ(h.app().getRefresher(), &shell);
    EXPECT_TRUE(h.app().refreshRequested());
    EXPECT_TRUE(shell.getFlags() & FLAG_DIRTY);
    EXPECT_TRUE(box->getFlags() & FLAG_DIRTY);
}

TEST(ShellKeys, TabOnTheLastFocusableChildWrapsToTheFirst) {
    headless_app h;
    FXShell shell(&h.app(), 0, 0, 0, 100, 100);
    shell.enable();
    auto* a = new KeyBox(&shell, "a", 0, 0);
    new KeyBox(&shell, "b", 20, 0);
    auto* c = new KeyBox(&shell, "c", 40, 0);
    c->setFocus();
    EXPECT_EQ(key(shell, KEY_Tab), 1);
    EXPECT_EQ(shell.getFocus(), a);
    // The focus is on a now, the first box, so going backwards has to wrap to c and not stop at b.
    EXPECT_EQ(key(shell, KEY_Tab, SHIFTMASK), 1);
    EXPECT_EQ(shell.getFocus(), c) << "and backwards";
}

TEST(ShellKeys, ReturnAndEnterGoDownTheFocusChainThenToTheDefaultButtonThenToTheMarkedDefault) {
    headless_app h;
    std::vector<std::string> log;
    FXShell shell(&h.app(), 0, 0, 0, 100, 100);
    shell.enable();
    auto* field = new KeyBox(&shell, "field", 0, 0);
    auto* ok = new KeyBox(&shell, "ok", 20, 0);
    auto* marked = new KeyBox(&shell, "marked", 40, 0);
    for (KeyBox* k : {field, ok, marked}) k->log = &log;
    field->setFocus();
    shell.setDefaultButton(ok);
    // Only the flag is set, so ok stays the shell's default button and the two steps can be told
    // apart.
    marked->addFlags(FLAG_DEFAULT);
    for (const FXint code : {KEY_Return, KEY_KP_Enter}) {
        log.clear();
        EXPECT_EQ(key(shell, code), 0);
        const std::vector<std::string> expect =
            code == KEY_Return ? std::vector<std::string>{"field", "ok", "marked"}
                               : std::vector<std::string>{"field", "marked"};
        EXPECT_EQ(log, expect) << std::hex << code;
    }
}

TEST(ShellFocus, LosingTheFocusHandsItToTheOwnersShellOnlyWhenThisShellHadIt) {
    headless_app h;
    FXShell main(&h.app(), 0, 0, 0, 100, 100);
    FXShell dialog(&main, 0, 0, 0, 50, 50);
    dialog.setFocus();
    EXPECT_EQ(h.app().getFocusWindow(), &dialog);
    EXPECT_TRUE(dialog.getFlags() & FLAG_HELP);
    // The focus goes to main, the shell of the dialog's owner. The second call below finds that
    // the dialog no longer has the focus and must leave main alone.
    dialog.killFocus();
    EXPECT_EQ(h.app().getFocusWindow(), &main);
    EXPECT_FALSE(dialog.getFlags() & FLAG_HELP);
    EXPECT_TRUE(dialog.getFlags() & FLAG_UPDATE);
    dialog.killFocus();
    EXPECT_EQ(h.app().getFocusWindow(), &main) << "not the focus shell: nothing moves";
    // main is destroyed before the app, which must not be left pointing at it.
    h.app().setFocusWindow(nullptr);
}

TEST(ShellOwnerState, TheOwnersStateActsOnExactlyTheShellsItOwns) {
    headless_app h;
    std::vector<std::string> log;
    FXShell main(&h.app(), 0, 0, 0, 100, 100);
    auto* inside = new FXWindow(&main);
    LogShell shownDialog(inside, &log, "shown");  // owned through a child of main
    LogShell hiddenDialog(&main, &log, "hidden");
    FXShell other(&h.app(), 0, 0, 0, 10, 10);
    LogShell stranger(&other, &log, "stranger");
    for (FXShell* s : std::vector<FXShell*>{&main, &shownDialog, &hiddenDialog, &other, &stranger}) s->create();
    shownDialog.show();
    stranger.show();
    // The state number travels in the message's pointer argument, not as an address.
    auto state = [&](std::uintptr_t v) {
        return main.handle(&main, FXSEL(SEL_COMMAND, ID_OWNERSTATE), reinterpret_cast<void*>(v));
    };

    EXPECT_EQ(state(0), 0);
    EXPECT_FALSE(shownDialog.shown());
    // The flag remembers which shells this hide took off the screen. State 1 brings back only
    // those, so hiddenDialog, which was not shown, is neither flagged now nor shown later.
    EXPECT_TRUE(shownDialog.getFlags() & FLAG_HIDDENWITHOWNER);
    EXPECT_FALSE(hiddenDialog.getFlags() & FLAG_HIDDENWITHOWNER);
    EXPECT_TRUE(stranger.shown());

    state(1);
    EXPECT_TRUE(shownDialog.shown());
    EXPECT_FALSE(shownDialog.getFlags() & FLAG_HIDDENWITHOWNER);
    EXPECT_FALSE(hiddenDialog.shown()) << "a dialog hidden before stays hidden";

    state(4);
    state(5);
    // States 4 and 5 reach each owned shell, hidden ones too, while stranger, owned by another
    // shell, gets nothing.
    std::vector<std::string> expect{"shown selected", "hidden selected", "shown deselected", "hidden deselected"};
    EXPECT_EQ(log, expect);

    state(3);
    EXPECT_EQ(h.root()->getLast(), &stranger) << "raise reorders the layer only";
    state(9);
    state(2);
    // State 2 takes the windows of the owned shells away, shown or not; stranger keeps its own.
    EXPECT_EQ(shownDialog.grWindow(), nullptr);
    EXPECT_EQ(hiddenDialog.grWindow(), nullptr);
    EXPECT_NE(stranger.grWindow(), nullptr);
}

}  // namespace
