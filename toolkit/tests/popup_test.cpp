// Popups and menu panes: placement, the owner shells' menu state, the
// pointer and keyboard grabs, moving the active entry, closing keys, typed
// letters, clicks outside (and the modal loop's say over them), layout and
// default size, painting and what a pane contains.
#include "graphics/windows/gr_window.h"
#include "toolkit/FXAccelTable.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXMenuPane.h"
#include "toolkit/FXPopup.h"
#include "toolkit/FXShell.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/testsupport/headless_app.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace popup_test {

using tktest::headless_app;

namespace {

constexpr FXuint KEY_Escape = 0xFF1B;
constexpr FXuint KEY_Cancel = 0xFF69;
constexpr FXuint KEY_Alt_L = 0xFFE9;

// The number travels in the pointer itself; Entry::onAny casts it back without dereferencing it.
void* data(std::intptr_t d) { return reinterpret_cast<void*>(d); }

// A shell that records what it is told about menus and how often it is
// raised.
struct RecordingShell : FXShell {
    // One element per call, in order, so a comparison checks how often the shell was told as well
    // as what.
    std::vector<bool> menuStates;
    int raises = 0;
    RecordingShell(FXApp* a, FXint x, FXint y, FXint w, FXint h) : FXShell(a, 0, x, y, w, h) {}
    // The base class is not called, so the state is recorded and goes no further, whereas raise()
    // below still raises the shell.
    void setMenuState(FXbool posted) override { menuStates.push_back(posted != 0); }
    void raise() override {
        ++raises;
        FXShell::raise();
    }
};

}  // namespace

namespace popuptest {

// A child that records the messages of the menu protocol and the pointer
// messages it gets, answers the activation question as configured, and
// takes a default size.
struct Entry : FXWindow {
    FXDECLARE(Entry)
protected:
    Entry() {}

public:
    // Pointer messages fill x and y and leave data at 0; activation, deactivation and command
    // messages fill data and leave x and y at 0.
    struct note {
        FXuint type, id;
        std::intptr_t data;
        FXint x, y;
    };
    std::vector<note> notes;
    // The reply to SEL_ACTIVATE with non-null data, which asks whether the entry would take
    // activation. FALSE makes the arrow keys pass the entry by.
    FXbool answers = TRUE;
    FXint dw = 0, dh = 0;
    FXint containsFromX = -1;  // as a stand-in cascade: contains x >= this
    // The given size is also kept as the default size, so a test can tell what the entry asked for
    // from what a layout gave it. The flags are set directly so that the entry counts as enabled
    // and shown from the start.
    Entry(FXComposite* p, FXint w = 40, FXint h = 10, FXuint opts = 0) : FXWindow(p, opts, 0, 0, w, h), dw(w), dh(h) {
        flags |= FLAG_ENABLED | FLAG_SHOWN;
    }
    FXint getDefaultWidth() override { return dw; }
    FXint getDefaultHeight(FXint) override { return dh; }
    // A negative containsFromX switches the extra area off. Otherwise any y is accepted from that
    // x on, and points to its left are still decided by the window's own rectangle.
    FXbool contains(FXint px, FXint py) const override {
        if (containsFromX >= 0 && px >= containsFromX) return TRUE;
        return FXWindow::contains(px, py);
    }
    // The single handler behind the message map. It notes the message, answers the menu protocol
    // itself, and passes the rest to FXWindow, so the entry still behaves as an ordinary window.
    FXint onAny(FXObject* sender, FXSelector sel, void* ptr) {
        const FXuint type = FXSELTYPE(sel);
        const FXEvent* ev = nullptr;
        // Just these types are read as carrying an FXEvent. A command may hold a bare number, such
        // as the 5 sent with ID_UNPOST, and reading that as an event would access a bad address.
        if (type == SEL_ENTER || type == SEL_LEFTBUTTONPRESS || type == SEL_RIGHTBUTTONPRESS ||
            type == SEL_MIDDLEBUTTONPRESS)
            ev = static_cast<const FXEvent*>(ptr);
        if (type == SEL_ACTIVATE || type == SEL_DEACTIVATE || type == SEL_COMMAND || ev)
            notes.push_back({type, FXSELID(sel), ev ? 0 : reinterpret_cast<std::intptr_t>(ptr), ev ? ev->win_x : 0,
                             ev ? ev->win_y : 0});
        if (type == SEL_ACTIVATE) {
            // Non-null data is the question and must leave the flags alone; null data is the order
            // to become active, which sets FLAG_ACTIVE below.
            if (ptr) return answers;
            flags |= FLAG_ACTIVE;
            return 1;
        }
        if (type == SEL_DEACTIVATE) {
            flags &= ~FLAG_ACTIVE;
            return 1;
        }
        // Commands end here, so an ID_UNPOST sent to an entry is noted and has no further effect.
        if (type == SEL_COMMAND) return 1;
        // The 7 is an answer no other path here gives on purpose, so the click test can see that
        // the popup returns the clicked window's own result.
        if (ev) return type == SEL_LEFTBUTTONPRESS ? 7 : 1;
        // The map entry below catches a whole range of types and would hide FXWindow's handlers,
        // so the inherited one is looked up and called by hand.
        if (const FXMapEntry* entry = FXWindow::metaClass.search(sel)) return entry->func(this, sender, sel, ptr);
        return FXWindow::onDefault(sender, sel, ptr);
    }
    std::vector<FXuint> types() const {
        std::vector<FXuint> out;
        for (const note& n : notes) out.push_back(n.type);
        return out;
    }
};

// One map entry sends every type from SEL_NONE to SEL_DEACTIVATE, with any id, to onAny. A type
// that onAny is to record has to lie in that range.
FXDEFMAP(Entry) EntryMap[] = {
    FXMAPTYPES(SEL_NONE, SEL_DEACTIVATE, Entry::onAny),
};

FXIMPLEMENT(Entry, FXWindow, EntryMap, ARRAYNUMBER(EntryMap))

}  // namespace popuptest

namespace {

using popuptest::Entry;

// A popup whose default size is 100 x 50.
struct SizedPopup : FXPopup {
    explicit SizedPopup(FXWindow* owner, FXuint opts = POPUP_VERTICAL) : FXPopup(owner, opts) {}
    FXint getDefaultWidth() override { return 100; }
    FXint getDefaultHeight(FXint) override { return 50; }
};

// The shell covers the 800 x 600 screen and its entry sits at 600,400, well away from the panes
// the tests post near 100,100. A click on the entry is therefore a click outside the pane.
struct bench {
    headless_app h{{"32", 800, 600}};
    RecordingShell* shell;
    Entry* inShell;
    explicit bench() {
        shell = new RecordingShell(&h.app(), 0, 0, 800, 600);
        inShell = new Entry(shell, 40, 20, LAYOUT_EXPLICIT);
        inShell->position(600, 400, 40, 20);
        tktest::bring_up(*shell);
        h.run_until_idle();
    }
    // The destructor body runs before the members are destroyed, so the shell goes while the
    // application in h still exists.
    ~bench() { delete shell; }
    // A created pane owned by the shell's entry, with entries of the given
    // answers.
    FXMenuPane* pane(const std::vector<bool>& answers, std::vector<Entry*>* entries = nullptr) {
        // The pane is owned by inShell but is not its child, so the caller deletes it, and must do
        // so before the bench goes. The entries are the pane's children and go with it.
        auto* p = new FXMenuPane(inShell);
        for (bool a : answers) {
            auto* e = new Entry(p);
            e->answers = a;
            if (entries) entries->push_back(e);
        }
        // Comes after the entries are added, so that they are created along with the pane.
        p->create();
        return p;
    }
};

TEST(PopupPlacement, KeptOnTheScreenAndSizedByDefault) {
    struct row {
        FXint x, y, w, h;
        FXuint opts;
        FXint rx, ry, rw, rh;
    };
    // On the 800 x 600 screen the first popup takes its default 100 x 50 and moves to 800 - 100 =
    // 700 and 600 - 50 = 550. The second is wider than the screen, so x becomes 0 and the width
    // stays 900. The third shows that a width of 1 also means the default, while 30 is kept as the
    // height. In the last, POPUP_SHRINKWRAP overrides the requested 300 x 300.
    const row rows[] = {
        {750, 580, 0, 0, 0, 700, 550, 100, 50},
        {50, 10, 900, 40, 0, 0, 10, 900, 40},
        {10, 10, 1, 30, 0, 10, 10, 100, 30},
        {10, 10, 300, 300, POPUP_SHRINKWRAP, 10, 10, 100, 50},
    };
    bench b;
    for (const row& r : rows) {
        // Gives each row its own number in a failure message, for example 750000 for the first and
        // 50900 for the second.
        SCOPED_TRACE(r.x * 1000 + r.w);
        SizedPopup popup(b.inShell, r.opts);
        popup.create();
        popup.popup(NULL, r.x, r.y, r.w, r.h);
        EXPECT_EQ(popup.getX(), r.rx);
        EXPECT_EQ(popup.getY(), r.ry);
        EXPECT_EQ(popup.getWidth(), r.rw);
        EXPECT_EQ(popup.getHeight(), r.rh);
        EXPECT_TRUE(popup.shown());
        popup.popdown();
        EXPECT_FALSE(popup.shown());
    }
}

TEST(PopupMenuState, PostingMarksTheOwnersShellAndTakingDownClearsItUpTheChain) {
    bench b;
    std::vector<Entry*> entries;
    FXMenuPane* outer = b.pane({true}, &entries);
    outer->popup(NULL, 10, 10);
    // The comparison is with a whole vector, so a second message to the shell would fail it too.
    EXPECT_EQ(b.shell->menuStates, std::vector<bool>({true}));
    EXPECT_GE(b.shell->raises, 1);

    // A submenu hanging from an entry of the first menu.
    auto* inner = new FXMenuPane(entries[0]);
    new Entry(inner);
    inner->create();
    // Forgets the message from the outer menu, so that what follows belongs to the submenu alone.
    b.shell->menuStates.clear();
    inner->popup(entries[0], 200, 10);
    EXPECT_TRUE(b.shell->menuStates.empty()) << "posting tells only the nearest shell, the outer menu";
    inner->popdown();
    // The path runs from the submenu to its owner entry, on to the outer menu and from there to
    // the shell. The shell hears false although the outer menu is still posted.
    EXPECT_EQ(b.shell->menuStates, std::vector<bool>({false})) << "reached through the owner chain";
    outer->popdown();
    // The submenu is owned by an entry inside the outer pane, so it has to go before that entry
    // does.
    delete inner;
    delete outer;
}

TEST(PopupGrabs, WithoutAGrabOwnerThePopupGrabsOnlyWhileThePointerIsOutside) {
    bench b;
    FXMenuPane* pane = b.pane({true, true});
    pane->popup(NULL, 100, 100);
    EXPECT_TRUE(pane->grabbed());
    EXPECT_TRUE(pane->grabbedKeyboard());
    // The pane's corner is at 100,100, so this point lies 10 across and 5 down inside it.
    b.h.motion(110, 105);
    EXPECT_FALSE(pane->grabbed()) << "inside: the entries see the pointer";
    b.h.motion(500, 300);
    EXPECT_TRUE(pane->grabbed()) << "outside again";
    // With no grab owner the pane deals with the unpost itself and gives up both grabs, unlike in
    // the next test, where it is forwarded.
    pane->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_UNPOST), NULL);
    EXPECT_FALSE(pane->shown());
    EXPECT_FALSE(pane->grabbed());
    EXPECT_FALSE(pane->grabbedKeyboard());
    delete pane;
}

TEST(PopupGrabs, AGrabOwnerHoldsThePointerOutsideAndTakesTheUnpost) {
    bench b;
    std::vector<Entry*> entries;
    FXMenuPane* pane = b.pane({true, false}, &entries);
    // The first argument names the grab owner; the tests that pass NULL leave the grabbing to the
    // pane.
    pane->popup(b.inShell, 100, 100);
    EXPECT_FALSE(pane->grabbed());
    EXPECT_EQ(pane->getGrabOwner(), b.inShell);
    FXEvent ev;
    ev.root_x = 500;
    ev.root_y = 300;
    // The motion is handed to the pane directly, with nothing but root coordinates filled in, so
    // those alone decide between inside and outside.
    pane->handle(&b.h.app(), FXSEL(SEL_MOTION, 0), &ev);
    EXPECT_TRUE(b.inShell->grabbed());
    ev.root_x = 110;
    ev.root_y = 105;
    pane->handle(&b.h.app(), FXSEL(SEL_MOTION, 0), &ev);
    EXPECT_FALSE(b.inShell->grabbed());

    b.inShell->notes.clear();
    // The 5 is a marker: it must reach the grab owner unchanged, while the entries are told to
    // unpost with null data.
    pane->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_UNPOST), data(5));
    ASSERT_EQ(b.inShell->notes.size(), 1u);
    EXPECT_EQ(b.inShell->notes[0].id, ID_UNPOST);
    EXPECT_EQ(b.inShell->notes[0].data, 5);
    for (Entry* e : entries) {
        ASSERT_FALSE(e->notes.empty());
        EXPECT_EQ(e->notes.back().id, ID_UNPOST);
        EXPECT_EQ(e->notes.back().data, 0);
    }
    // The grab owner here is an Entry, which merely notes the unpost, so the test takes the pane
    // down itself.
    pane->popdown();
    delete pane;
}

TEST(PopupKeys, DownMovesTheActiveEntryDeactivatingFirstAndWrapping) {
    bench b;
    std::vector<Entry*> e;
    FXMenuPane* pane = b.pane({true, false, true}, &e);
    pane->popup(NULL, 100, 100);
    // Makes the first entry active without a key, so that Down has a starting point; the notes are
    // then cleared to leave just what the key causes.
    e[0]->handle(pane, FXSEL(SEL_ACTIVATE, 0), NULL);
    for (Entry* x : e) x->notes.clear();
    b.h.key(true, KEY_Down);
    ASSERT_EQ(e[0]->notes.size(), 1u);
    EXPECT_EQ(e[0]->notes[0].type, SEL_DEACTIVATE);
    EXPECT_EQ(e[0]->notes[0].data, 1);
    // The middle entry answers FALSE and is passed over, so the move goes from entry 0 straight to
    // entry 2. The first note here is the question and the second the order with null data.
    ASSERT_EQ(e[2]->notes.size(), 2u) << "asked, then activated";
    EXPECT_EQ(e[2]->notes[1].type, SEL_ACTIVATE);
    EXPECT_EQ(e[2]->notes[1].data, 0);
    EXPECT_TRUE(e[2]->getFlags() & FLAG_ACTIVE);
    b.h.key(false, KEY_Down);
    b.h.key(true, KEY_Down);
    EXPECT_TRUE(e[0]->getFlags() & FLAG_ACTIVE) << "wrapped to the first";
    EXPECT_FALSE(e[2]->getFlags() & FLAG_ACTIVE);
    // Going up from entry 0 there is nothing above, so the search carries on from the end and
    // finds entry 2.
    b.h.key(true, KEY_Up);
    EXPECT_TRUE(e[2]->getFlags() & FLAG_ACTIVE) << "Up wraps to the last";
    pane->popdown();
    delete pane;

    // One answering entry: deactivated and activated again.
    FXMenuPane* one = b.pane({true, false}, &(e = {}));
    // The vector was emptied in the call that made this pane, so e[0] is the new pane's entry and
    // not one deleted with the old pane. The pane is not posted; the key goes straight to its
    // handler.
    e[0]->handle(one, FXSEL(SEL_ACTIVATE, 0), NULL);
    e[0]->notes.clear();
    FXEvent down;
    down.code = KEY_Down;
    EXPECT_EQ(one->handle(&b.h.app(), FXSEL(SEL_KEYPRESS, 0), &down), 1);
    // The first SEL_ACTIVATE is the question. The search comes round to the entry it started from,
    // which is then switched off and on again.
    EXPECT_EQ(e[0]->types(), std::vector<FXuint>({SEL_ACTIVATE, SEL_DEACTIVATE, SEL_ACTIVATE}));
    delete one;

    // None answers: 0 and nothing changes.
    FXMenuPane* none = b.pane({false, false}, &(e = {}));
    // A result of 0 reports the key as not handled, where a successful move returned 1.
    EXPECT_EQ(none->handle(&b.h.app(), FXSEL(SEL_KEYPRESS, 0), &down), 0);
    for (Entry* x : e) {
        EXPECT_FALSE(x->getFlags() & FLAG_ACTIVE);
        for (const Entry::note& n : x->notes) EXPECT_EQ(n.data, 1) << "only asked";
    }
    delete none;
}

TEST(PopupKeys, EscapeClosesOnReleaseCancelAndAltOnPress) {
    bench b;
    FXMenuPane* pane = b.pane({true});
    pane->popup(NULL, 100, 100);
    b.h.key(true, KEY_Escape);
    EXPECT_TRUE(pane->shown()) << "not on the press";
    b.h.key(false, KEY_Escape);
    EXPECT_FALSE(pane->shown());

    // The keys are sent straight to the pane, one per round, and the pane is posted anew each time
    // because the previous key closed it.
    for (const FXuint key : {KEY_Cancel, KEY_Alt_L, 0xFFEAu}) {
        SCOPED_TRACE(key);
        pane->popup(NULL, 100, 100);
        FXEvent ev;
        ev.code = FXint(key);
        // The event starts with the modifier-only bit set, so finding it cleared afterwards proves
        // that the handler changed the caller's event.
        ev.state = FXuint(MODIFIERONLYMASK) | FXuint(ALTMASK);
        EXPECT_EQ(pane->handle(&b.h.app(), FXSEL(SEL_KEYPRESS, 0), &ev), 1);
        EXPECT_FALSE(pane->shown());
        EXPECT_EQ(ev.state & MODIFIERONLYMASK, 0u) << "the Alt release is no lone modifier then";
    }
    delete pane;
}

TEST(PopupKeys, APlainLetterFiresTheAltEntryOfThePane) {
    struct row {
        FXint code;
        const char16_t* text;
        FXuint state;
        FXuint firedKey;  // the table entry that fires, 0: none
    };
    const FXuint altO = MKUINT_ACCEL('o', FXuint(ALTMASK)), ctrlO = MKUINT_ACCEL('o', FXuint(CONTROLMASK));
    const FXuint altSpace = MKUINT_ACCEL(' ', FXuint(ALTMASK));
    // Clearing bit 31 turns 0x8000006F into 0x6F, which is 'o', and with no modifier held that
    // fires the Alt entry. With Control held the Control entry fires instead. A plain space fires
    // nothing although Alt+space is registered, and neither does a key without text.
    const row rows[] = {
        {FXint(0x8000006Fu), u"o", 0, altO},  // bit 31 is cleared
        {'o', u"o", CONTROLMASK, ctrlO},
        {' ', u" ", 0, 0},
        {'o', u"", 0, 0},
    };
    bench b;
    FXMenuPane* pane = b.pane({true});
    Entry* sink = b.inShell;
    FXAccelTable* table = pane->getAccelTable();
    ASSERT_NE(table, nullptr);
    // The ids 1, 2 and 3 tell the three entries apart in the sink's notes; id 3 must not turn up
    // in any row.
    table->addAccel(altO, sink, FXSEL(SEL_COMMAND, 1));
    table->addAccel(ctrlO, sink, FXSEL(SEL_COMMAND, 2));
    table->addAccel(altSpace, sink, FXSEL(SEL_COMMAND, 3));
    for (const row& r : rows) {
        SCOPED_TRACE(r.code);
        sink->notes.clear();
        FXEvent ev;
        ev.code = r.code;
        ev.text = r.text;
        ev.state = r.state;
        EXPECT_EQ(pane->handle(&b.h.app(), FXSEL(SEL_KEYPRESS, 0), &ev), r.firedKey ? 1 : 0);
        const FXuint want = r.firedKey == altO ? 1 : r.firedKey == ctrlO ? 2 : 0;
        if (want) {
            ASSERT_EQ(sink->notes.size(), 1u);
            EXPECT_EQ(sink->notes[0].id, want);
        } else {
            EXPECT_TRUE(sink->notes.empty());
        }
    }
    delete pane;
}

TEST(PopupClicks, APressOutsideClosesAndActsOnWhatWasClicked) {
    struct row {
        FXint button;
        FXuint expected;
    };
    // The last row is the odd one: the middle button also reaches the clicked window as a right
    // press.
    const row rows[] = {{1, SEL_LEFTBUTTONPRESS}, {3, SEL_RIGHTBUTTONPRESS}, {2, SEL_RIGHTBUTTONPRESS}};
    bench b;
    std::vector<Entry*> e;
    FXMenuPane* pane = b.pane({true}, &e);
    for (const row& r : rows) {
        SCOPED_TRACE(r.button);
        pane->popup(NULL, 100, 100);
        e[0]->notes.clear();
        b.inShell->notes.clear();
        // The entry's corner is at 600,400, so this press must arrive there as 5,7, after an enter
        // message.
        b.h.press(r.button, 605, 407);
        EXPECT_FALSE(pane->shown());
        ASSERT_EQ(b.inShell->types(), std::vector<FXuint>({SEL_ENTER, r.expected}));
        EXPECT_EQ(b.inShell->notes[1].x, 5);
        EXPECT_EQ(b.inShell->notes[1].y, 7);
        ASSERT_FALSE(e[0]->notes.empty());
        EXPECT_EQ(e[0]->notes.back().id, ID_UNPOST);
        // Releases the button so that the next round starts with none held.
        b.h.release(r.button, 605, 407);
    }
    // The popup answers what the clicked window answered.
    pane->popup(NULL, 100, 100);
    FXEvent ev;
    ev.root_x = 605;
    ev.root_y = 407;
    // An event built by hand has to carry the state bit of the pressed button itself.
    ev.state = LEFTBUTTONMASK;
    EXPECT_EQ(pane->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev), 7);

    // Releases: only after the pointer moved; losing the grab closes.
    pane->popup(NULL, 100, 100);
    // A release without movement leaves the menu up, as after the click that opened it; a release
    // after movement closes it.
    ev.moved = FALSE;
    pane->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONRELEASE, 0), &ev);
    EXPECT_TRUE(pane->shown());
    ev.moved = TRUE;
    pane->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONRELEASE, 0), &ev);
    EXPECT_FALSE(pane->shown());
    pane->popup(NULL, 100, 100);
    pane->handle(&b.h.app(), FXSEL(SEL_UNGRABBED, 0), &ev);
    EXPECT_FALSE(pane->shown());
    delete pane;
}

TEST(PopupClicks, AModalLoopKeepsTheOutsideClickFromOtherShells) {
    headless_app h({"32", 800, 600});
    // The dialog takes x from 0 to 299 and the main shell x from 400 to 699, so each click below
    // falls on just one of them.
    auto* dialog = new FXShell(&h.app(), 0, 0, 0, 300, 300);
    auto* inDialog = new Entry(dialog, 40, 20, LAYOUT_EXPLICIT);
    inDialog->position(10, 10, 40, 20);
    auto* main = new FXShell(&h.app(), 0, 400, 0, 300, 300);
    auto* inMain = new Entry(main, 40, 20, LAYOUT_EXPLICIT);
    inMain->position(10, 10, 40, 20);
    tktest::bring_up(*dialog);
    tktest::bring_up(*main);
    h.run_until_idle();
    auto* pane = new FXMenuPane(inDialog);
    new Entry(pane);
    pane->create();
    // From here on the dialog is the modal window: clicks on its entry count and clicks on the
    // main shell do not.
    h.app().beginModal(dialog);
    inMain->notes.clear();
    inDialog->notes.clear();

    pane->popup(NULL, 100, 100);
    testing::internal::CaptureStderr();
    // The point lies 5,5 inside inMain, which would have received an enter and a press had there
    // been no modal loop.
    h.press(1, 415, 15);
    const std::string err = testing::internal::GetCapturedStderr();
    h.release(1, 415, 15);
    EXPECT_FALSE(pane->shown()) << "the menu closes";
    EXPECT_TRUE(inMain->notes.empty()) << "no enter, no press";
    EXPECT_NE(err.find('\a'), std::string::npos) << "a bell";

    pane->popup(NULL, 100, 100);
    // The same kind of click, now on the dialog's own entry, closes the menu and is delivered.
    h.press(1, 15, 15);
    h.release(1, 15, 15);
    EXPECT_FALSE(pane->shown());
    EXPECT_EQ(inDialog->types(), std::vector<FXuint>({SEL_ENTER, SEL_LEFTBUTTONPRESS}));
    h.app().endModal(dialog);
    // The pane is owned by an entry of the dialog, so it goes first.
    delete pane;
    delete main;
    delete dialog;
}

TEST(PopupLayout, StretchingUniformWidthsAndUncountedWidths) {
    bench b;
    // The popups are locals declared after the bench, so they are destroyed before the shell that
    // holds their owner.
    FXPopup vertical(b.inShell, POPUP_VERTICAL);
    auto* small = new Entry(&vertical, 40, 10, LAYOUT_FILL_Y);
    auto* large = new Entry(&vertical, 40, 20, LAYOUT_FILL_Y);
    vertical.create();
    // The 61 rows are shared by default height, 10 and 20 out of 30. The first entry gets 610 / 30
    // = 20 with 10 left over, the second 1220 / 30 = 40 with 20 left over. The leftovers add up to
    // 30, one more row, so the second has 41 and no row is lost.
    vertical.position(0, 0, 50, 61);
    vertical.layout();
    EXPECT_EQ(small->getY(), 0);
    EXPECT_EQ(small->getHeight(), 20);
    EXPECT_EQ(large->getY(), 20);
    EXPECT_EQ(large->getHeight(), 41) << "the error term hands out the remainder";
    EXPECT_EQ(large->getWidth(), 50);

    FXPopup across(b.inShell, POPUP_HORIZONTAL | PACK_UNIFORM_WIDTH | FRAME_THICK | FRAME_RAISED);
    auto* a = new Entry(&across, 10, 10);
    auto* c = new Entry(&across, 30, 10);
    auto* fixed = new Entry(&across, 5, 10, LAYOUT_FIX_WIDTH);
    across.create();
    EXPECT_EQ(across.getBorderWidth(), 2);
    // All three entries count as 30 wide, the fixed one too, and the thick frame adds 2 on each
    // side, 94 in all. The layout below nevertheless leaves the fixed entry at 5.
    EXPECT_EQ(across.getDefaultWidth(), 30 + 30 + 30 + 4) << "uniform: n times the widest";
    across.position(0, 0, 200, 30);
    across.layout();
    EXPECT_EQ(a->getWidth(), 30);
    EXPECT_EQ(c->getWidth(), 30);
    EXPECT_EQ(fixed->getWidth(), 5);
    EXPECT_EQ(a->getX(), 2);
    EXPECT_EQ(c->getX(), 32);
    // The popup is 30 high, less the 2 pixels of frame above and below.
    EXPECT_EQ(a->getHeight(), 26);

    across.setFrameStyle(FRAME_LINE);
    EXPECT_EQ(across.getBorderWidth(), 1);
    EXPECT_TRUE(across.getFlags() & FLAG_DIRTY) << "a thinner border asks for a new layout";

    FXPopup counted(b.inShell, POPUP_VERTICAL);
    new Entry(&counted, 40, 10);
    new Entry(&counted, 90, 10, LAYOUT_NOWIDTHCOUNT);
    // The entry of 90 is left out of the width but not out of the height, which is 10 + 10.
    EXPECT_EQ(counted.getDefaultWidth(), 40);
    EXPECT_EQ(counted.getDefaultHeight(), 20);
}

TEST(MenuPane, ContainsItsRectangleAndWhatItsActiveEntryContains) {
    bench b;
    std::vector<Entry*> e;
    FXMenuPane* pane = b.pane({true}, &e);
    pane->popup(NULL, 100, 100, 80, 60);
    EXPECT_TRUE(pane->contains(110, 110));
    EXPECT_FALSE(pane->contains(310, 120));
    // contains() of the pane takes screen coordinates and the pane is at 100,100, so 200 here
    // means x = 300 on the screen: 310 falls inside the added area and 250 does not.
    e[0]->containsFromX = 200;  // pane coordinates
    EXPECT_FALSE(pane->contains(310, 120)) << "only an active entry counts";
    e[0]->handle(pane, FXSEL(SEL_ACTIVATE, 0), NULL);
    EXPECT_TRUE(pane->contains(310, 120));
    EXPECT_FALSE(pane->contains(250, 120));
    pane->popdown();
    delete pane;
}

TEST(PopupPaint, AWhitePaneInALineOfTheShadowColourAndEveryFrameStyle) {
    for (const char* layout : {"16", "8"}) {
        SCOPED_TRACE(layout);
        headless_app h({layout, 400, 120});
        auto* shell = new FXShell(&h.app(), 0, 0, 0, 400, 120);
        tktest::bring_up(*shell);
        FXMenuPane* pane = new FXMenuPane(shell);
        new Entry(pane, 10, 10);
        pane->create();
        EXPECT_EQ(pane->getBorderWidth(), 1);
        EXPECT_EQ(pane->getBorderColor(), h.app().getShadowColor());
        // Posted for the shell, so that no popup takes the grab from the
        // one before (which would close it).
        pane->popup(shell, 10, 10, 40, 40);
        std::vector<FXPopup*> popups;
        // The shift runs through the eight combinations of three neighbouring frame bits. The
        // popups stand 42 apart and alternate between two rows; the last ends at 60 + 7 * 42 + 36
        // = 390, still on the screen of 400.
        for (FXuint style = 0; style < 8; ++style) {
            // Owned by the pane: posting one raises the pane, which lies
            // beside them, and not the shell under all of them.
            auto* p = new FXPopup(pane, style << 12);
            p->setBackColor(h.app().getBaseColor());
            p->create();
            p->popup(shell, 60 + FXint(style) * 42, 10 + (style % 2) * 50, 36, 40);
            popups.push_back(p);
        }
        h.run_until_idle();
        const uint32_t white = grtest::screen_pixel(h.screen(), 30, 30);
        // The mask keeps the top five bits of each channel, since a shallow screen cannot return a
        // full 0xFF.
        EXPECT_EQ(white & 0xF8F8F8u, 0xF8F8F8u) << "white, as the screen's depth shows it";
        const uint32_t line = grtest::screen_pixel(h.screen(), 10, 10);
        // The pane covers 10 to 49 both ways, so 49 is the last pixel of its one-pixel line.
        EXPECT_EQ(line, grtest::screen_pixel(h.screen(), 49, 49));
        EXPECT_EQ(line, grtest::screen_pixel(h.screen(), 49, 10));
        EXPECT_NE(line, white);
        grtest::save_screenshot(h.screen(), layout);
        // The popups are owned by the pane and the pane by the shell, so they are deleted in that
        // order.
        for (FXPopup* p : popups) delete p;
        delete pane;
        delete shell;
    }
}

}  // namespace

}  // namespace popup_test
