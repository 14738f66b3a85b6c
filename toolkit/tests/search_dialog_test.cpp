// The search and replace dialogs as the text editor's search loops use
// them: the answer of every control, the mode bits, the texts and choices
// kept from one run to the next, the hot keys, and the screens of the three
// dialogs (the integer input dialog with them).
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXCheckButton.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXRadioButton.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXTextField.h"
#include "toolkit/fox/FXInputDialog.h"
#include "toolkit/fox/FXReplaceDialog.h"
#include "toolkit/fox/FXSearchDialog.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/dialog_script.h"
#include "toolkit/tests/shipped_font.h"
#include "toolkit/tests/text_field_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace search_dialog_test {

namespace {

using dialogtest::Script;
constexpr FXuint kEscape = 0xFF1B;
constexpr FXuint kControl = 0x4;

class SearchDialogTest : public testing::Test {
protected:
    // Only the hot-key suite opens the console keyboard (its layout gives
    // the hot keys their keys); the stand-in takes one per process.
    explicit SearchDialogTest(bool keyboard = false) : h(dialogtest::screen(800, 600, "16", keyboard)) {
        // No animation, so no step has to wait for one.
        h.app().setAnimSpeed(0);
        owner = new FXShell(&h.app(), 0, 0, 0, 10, 10);
        tktest::bring_up(*owner);
    }
    // The shell goes while the application is still there: members are destroyed after this body
    // has run.
    ~SearchDialogTest() override { delete owner; }

public:
    // Members are initialised in the order they are declared, so the font is chosen before the
    // application below starts. The comma expression just gives the call a place in that order.
    // These members are public because the tables' functions reach them through a SearchDialogTest
    // reference.
    int font = (tktest::use_shipped_font(), 0);
    tktest::headless_app h;
    FXShell* owner;

    // A click on the dialog's button, check box or radio button whose text
    // is given (with its '&').
    void click(Script& s, const char16_t* text) {
        const FXWString want = FXWString(text);
        // Buttons, check boxes and radio buttons are all labels by descent, so one search covers
        // them. A widget's getText() has no '&', so "&Cancel" is compared as "Cancel".
        FXLabel* b = s.find<FXLabel>([&](FXLabel* x) {
            FXWString shown(want);
            const FXint amp = shown.indexOf(u'&');
            if (amp >= 0) shown.remove(amp, 1);
            return x->getText() == shown;
        });
        ASSERT_NE(b, nullptr) << fieldtest::utf8(want);
        FXEvent ev = fieldtest::button_event(SEL_LEFTBUTTONPRESS, b->getWidth() / 2);
        ev.win_y = b->getHeight() / 2;
        b->handle(&h.app(), FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
        // The same event serves for the release, still over the middle of the control; a release
        // outside would not count as a click.
        ev.type = SEL_LEFTBUTTONRELEASE;
        b->handle(&h.app(), FXSEL(SEL_LEFTBUTTONRELEASE, 0), &ev);
    }
    FXCheckButton* ignoreCase(Script& s) {
        return s.find<FXCheckButton>([](FXCheckButton*) { return true; });
    }
    // Takes the text as shown, without the '&' that click() expects.
    FXRadioButton* radio(Script& s, const char16_t* text) {
        return s.find<FXRadioButton>([&](FXRadioButton* r) { return r->getText() == FXWString(text); });
    }
};

TEST_F(SearchDialogTest, EveryControlGivesItsAnswerAndOnlyTheDirectionAndCaseBits) {
    struct Case {
        const char* name;
        bool replace;
        std::function<void(SearchDialogTest&, Script&)> act;
        // What execute() returns: 0 for cancel, Escape and close, 1 for search or replace, 2 for
        // next and previous alike, 3 for replace all. Next and previous can be told apart only by
        // the direction bit in mode.
        FXuint code;
        FXuint mode;
    } cases[] = {
        {"cancel", false, [](SearchDialogTest& t, Script& s) { t.click(s, u"&Cancel"); }, 0, 0},
        {"escape", false, [](SearchDialogTest& t, Script&) { t.h.key(true, kEscape); }, 0, 0},
        {"close", false,
         [](SearchDialogTest& t, Script& s) { s.dialog()->handle(&t.h.app(), FXSEL(SEL_CLOSE, 0), NULL); }, 0, 0},
        {"search", false, [](SearchDialogTest& t, Script& s) { t.click(s, u"&Search"); }, 1, 0},
        {"return", false, [](SearchDialogTest& t, Script&) { t.h.key(true, KEY_Return); }, 1, 0},
        {"next", false, [](SearchDialogTest& t, Script& s) { t.click(s, u"&Next"); }, 2, 0},
        {"previous", false, [](SearchDialogTest& t, Script& s) { t.click(s, u"&Previous"); }, 2, SEARCH_BACKWARD},
        {"ignore case, next", false,
         [](SearchDialogTest& t, Script& s) {
             t.click(s, u"&Ignore case");
             t.click(s, u"&Next");
         },
         2, SEARCH_IGNORECASE},
        {"backward, search", false,
         [](SearchDialogTest& t, Script& s) {
             t.click(s, u"&Backward");
             t.click(s, u"&Search");
         },
         1, SEARCH_BACKWARD},
        {"replace: cancel", true, [](SearchDialogTest& t, Script& s) { t.click(s, u"&Cancel"); }, 0, 0},
        {"replace: replace", true, [](SearchDialogTest& t, Script& s) { t.click(s, u"&Replace"); }, 1, 0},
        {"replace: return", true, [](SearchDialogTest& t, Script&) { t.h.key(true, KEY_Return); }, 1, 0},
        {"replace: all", true, [](SearchDialogTest& t, Script& s) { t.click(s, u"Replace &all"); }, 3, 0},
        {"replace: next", true, [](SearchDialogTest& t, Script& s) { t.click(s, u"Replace &next"); }, 2, 0},
        {"replace: previous", true,
         [](SearchDialogTest& t, Script& s) {
             t.click(s, u"&Ignore case");
             t.click(s, u"Replace &previous");
         },
         2, SEARCH_BACKWARD | SEARCH_IGNORECASE},
    };
    for (const Case& c : cases) {
        // FXSearchDialog derives from FXReplaceDialog, so one pointer type holds either. A fresh
        // dialog per case keeps the mode bits of one from reaching the next.
        std::unique_ptr<FXReplaceDialog> dlg(c.replace ? new FXReplaceDialog(owner, u"Replace")
                                                       : new FXSearchDialog(owner, u"Search"));
        Script s(h);
        // The step is queued before execute(), which runs the dialog modally and returns only
        // after the step has ended it.
        s.then([&] { c.act(*this, s); });
        EXPECT_EQ(dlg->execute(PLACEMENT_CURSOR), c.code) << c.name;
        // Without this a case that expects 0 could pass although its step had never run.
        EXPECT_TRUE(s.ran()) << c.name;
        EXPECT_EQ(dlg->getSearchMode(), c.mode) << c.name;
        EXPECT_FALSE(dlg->shown()) << c.name;
    }
}

TEST_F(SearchDialogTest, TextsChoicesAndDirectionLastFromOneRunToTheNext) {
    for (bool replacing : {false, true}) {
        std::unique_ptr<FXReplaceDialog> dlg(replacing ? new FXReplaceDialog(owner, u"Replace")
                                                       : new FXSearchDialog(owner, u"Search"));
        Script s(h);
        s.then([&] {
            s.type(u"caf\u00E9");
            if (replacing) {
                // The replace dialog has two text fields; the one without the focus holds the
                // replacement.
                FXTextField* with = s.find<FXTextField>([&](FXTextField* f) { return f != s.field(); });
                ASSERT_NE(with, nullptr);
                with->setText(u"tea");
            }
            click(s, u"&Ignore case");
            click(s, replacing ? u"Replace &previous" : u"&Previous");
        });
        EXPECT_EQ(dlg->execute(PLACEMENT_CURSOR), 2u);
        EXPECT_EQ(dlg->getSearchMode(), SEARCH_BACKWARD | SEARCH_IGNORECASE);
        // The editor's loop runs the same dialog again. (A step is queued
        // per run: the loop may run every queued step in one pass.)
        FXWString seen;
        // Filled by the step and checked after the run. All but selected start as the opposite of
        // what is expected, so a value left unset shows up.
        bool ignoring = false, back = false, forth = true, focused = false, selected = false;
        s.then([&] {
            // With no field in focus the text becomes a marker that cannot match, and the later
            // lines do not touch a null pointer.
            seen = s.field() ? s.field()->getText() : FXWString(u"(no focus)");
            focused = s.field() != nullptr;
            selected = focused && s.field()->isPosSelected(0);
            ignoring = ignoreCase(s)->getCheck() == TRUE;
            back = radio(s, u"Backward")->getCheck() == TRUE;
            forth = radio(s, u"Forward")->getCheck() == TRUE;
            click(s, replacing ? u"Replace &next" : u"&Next");
        });
        EXPECT_EQ(dlg->execute(PLACEMENT_CURSOR), 2u);
        EXPECT_TRUE(s.ran());
        EXPECT_EQ(fieldtest::utf8(seen), "caf\xC3\xA9");
        EXPECT_TRUE(focused) << replacing;
        // The search text is left unselected: the caller keeps the
        // application's selection.
        EXPECT_FALSE(selected) << replacing;
        EXPECT_TRUE(ignoring);
        EXPECT_TRUE(back);
        EXPECT_FALSE(forth);
        // Next set the direction forward again.
        EXPECT_EQ(dlg->getSearchMode(), SEARCH_IGNORECASE);
        EXPECT_EQ(fieldtest::utf8(dlg->getSearchText()), "caf\xC3\xA9");
        // The search dialog offers no replacement, so its text stays empty.
        EXPECT_EQ(fieldtest::utf8(dlg->getReplaceText()), replacing ? "tea" : "");
    }
}

class DialogHotKeys : public SearchDialogTest {
protected:
    DialogHotKeys() : SearchDialogTest(true) {}
};

TEST_F(DialogHotKeys, APlainLetterTriggersItsControlAndControlWithItDoesNot) {
    struct Case {
        bool replace;
        FXuint letter;
        FXuint state;
        FXuint code;
        FXuint mode;
    } cases[] = {
        {false, 's', 0, 1, 0},
        {false, 'n', 0, 2, 0},
        {false, 'p', 0, 2, SEARCH_BACKWARD},
        {false, 'c', 0, 0, 0},
        {false, 'n', kControl, 0, 0},  // passed on; Escape ends the run
        {true, 'r', 0, 1, 0},
        {true, 'a', 0, 3, 0},
        {true, 'n', 0, 2, 0},
        {true, 'p', 0, 2, SEARCH_BACKWARD},
        {true, 'a', kControl, 0, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<FXReplaceDialog> dlg(c.replace ? new FXReplaceDialog(owner, u"Replace")
                                                       : new FXSearchDialog(owner, u"Search"));
        Script s(h);
        // Tells whether the dialog outlived the letter. Plain 'c' and the Control cases all end
        // with 0, the latter through Escape, so the return code alone could not separate them.
        bool stayed = false;
        s.then([&] {
            // Away from the text field, which takes letters as text.
            ignoreCase(s)->setFocus();
            s.letter(c.letter, c.state);
            stayed = s.dialog()->shown();
            // Sent only when the letter left the dialog open; otherwise the run has already ended,
            // and without it a Control case would never return.
            if (stayed) h.key(true, kEscape);
        });
        const std::string name = std::string(c.replace ? "replace " : "search ") + char(c.letter) +
                                 (c.state ? " with Control" : "");
        EXPECT_EQ(dlg->execute(PLACEMENT_CURSOR), c.code) << name;
        EXPECT_EQ(dlg->getSearchMode(), c.mode) << name;
        EXPECT_EQ(stayed, c.state != 0) << name;
    }
    // The check box, the radio buttons and the labels answer their letters
    // too: i ticks, b turns backward, t goes back to the search text.
    FXSearchDialog dlg(owner, u"Search");
    Script s(h);
    bool inField = false;
    s.then([&] {
        ignoreCase(s)->setFocus();
        // The order counts: 't' moves the focus into the text field, where a later letter would be
        // typed instead of working as a hot key.
        for (FXuint k : {FXuint('i'), FXuint('b'), FXuint('t')}) s.letter(k);
        inField = s.field() != nullptr;
        h.key(true, kEscape);
    });
    EXPECT_EQ(dlg.execute(PLACEMENT_CURSOR), 0u);
    // Escape gives 0 but does not undo the choices; both bits are still set after the dialog has
    // closed.
    EXPECT_EQ(dlg.getSearchMode(), SEARCH_IGNORECASE | SEARCH_BACKWARD);
    EXPECT_TRUE(inField);
}

// Screens of the three dialogs, for a person, with chosen pixels: the
// frame's border around the dialog and the selected text in the focused
// field.
struct screen_case {
    const char* layout;
    // The largest difference allowed in one colour channel, in steps of 0 to 255.
    int tolerance;
};

// Compares the three low bytes one by one and ignores the top byte. With a tolerance of 8, a
// channel of 0x84 matches 0x80, but 0x89 does not.
bool near(uint32_t got, FXColor want, int tolerance) {
    for (int shift : {0, 8, 16}) {
        const int a = int((got >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

class DialogScreens : public testing::TestWithParam<screen_case> {};

TEST_P(DialogScreens, InputSearchAndReplaceDialogs) {
    const screen_case sc = GetParam();
    tktest::use_shipped_font();
    tktest::headless_app h(dialogtest::screen(640, 480, sc.layout));
    h.app().setAnimSpeed(0);
    FXShell owner(&h.app(), 0, 0, 0, 10, 10);
    tktest::bring_up(owner);
    // Counts the pixels inside a field that have its selection background. The outer two pixels on
    // every side are left out as border, and points are translated to the root window because the
    // screen is read in root coordinates.
    auto selectedPixels = [&](FXTextField* f) {
        int n = 0;
        for (FXint y = 2; y < f->getHeight() - 2; ++y)
            for (FXint x = 2; x < f->getWidth() - 2; ++x) {
                FXint rx = 0, ry = 0;
                f->translateCoordinatesTo(rx, ry, h.root(), x, y);
                n += near(grtest::screen_pixel(h.screen(), uint32_t(rx), uint32_t(ry)), f->getSelBackColor(),
                          sc.tolerance);
            }
        return n;
    };
    // The input dialog shows its value selected; the search dialogs leave
    // the application's selection to their caller.
    auto shoot = [&](FXDialogBox* dlg, const char* name, bool selects, std::function<void(Script&)> fill) {
        Script s(h);
        int selected = 0;
        bool framed = false;
        s.then([&] {
            fill(s);
            // Painting has to finish first, or the pixels read below would be those from before
            // the dialog was drawn.
            h.run_until_idle();
            FXTextField* f = s.field();
            ASSERT_NE(f, nullptr) << name;
            selected = selectedPixels(f);
            // The frame is drawn round the dialog: its top-left pixel is not
            // the desktop's colour under it.
            FXWindow* frame = s.frame();
            // One pixel in from the frame's corner. It must differ from the desktop colour, and
            // the frame must be wider than the dialog, before the dialog counts as framed.
            const uint32_t corner = grtest::screen_pixel(h.screen(), uint32_t(frame->getX() + 1),
                                                         uint32_t(frame->getY() + 1));
            framed = !near(corner, h.root()->getBackColor(), sc.tolerance) && frame->getWidth() > dlg->getWidth();
            // The layout goes in front, as in "16_input", so the pictures of the two screen depths
            // do not overwrite one another.
            grtest::save_screenshot(h.screen(), std::string(sc.layout) + "_" + name);
            h.key(true, kEscape);
        });
        EXPECT_EQ(dlg->execute(PLACEMENT_SCREEN), 0u) << name;
        // The same colour count proves both behaviours: more than 20 pixels for a selected value,
        // and not a single one for a field that has the focus and text but no selection.
        if (selects)
            EXPECT_GT(selected, 20) << name << ": the focused field shows its text selected";
        else
            EXPECT_EQ(selected, 0) << name;
        EXPECT_TRUE(framed) << name;
    };
    {
        // Each dialog lives in its own block, so it is destroyed before the next is built.
        FXInputDialog dlg(&owner, u"Goto Line", u"&Goto line number:", NULL, INPUTDIALOG_INTEGER);
        dlg.setText(u"12");
        shoot(&dlg, "input", true, [](Script&) {});
    }
    {
        FXSearchDialog dlg(&owner, u"Search");
        dlg.setSearchText(u"partition");
        dlg.setSearchMode(SEARCH_IGNORECASE);
        shoot(&dlg, "search", false, [](Script&) {});
    }
    {
        FXReplaceDialog dlg(&owner, u"Replace");
        dlg.setSearchText(u"FAT16");
        dlg.setReplaceText(u"FAT32");
        // Sets the backward bit alone, so this picture shows the other direction and an unticked
        // case box, unlike the search dialog's.
        dlg.setSearchMode(SEARCH_BACKWARD);
        shoot(&dlg, "replace", false, [](Script&) {});
    }
}

// The 8-bit screen has fewer colours to draw with, so its pixels may lie further from the wanted
// colour: 40 per channel against 8. The suffix makes the test names end in bpp16 and bpp8.
INSTANTIATE_TEST_SUITE_P(Layouts, DialogScreens, testing::Values(screen_case{"16", 8}, screen_case{"8", 40}),
                         [](const testing::TestParamInfo<screen_case>& i) { return std::string("bpp") + i.param.layout; });

}  // namespace

}  // namespace search_dialog_test
