// The status bar and its status line: where the corner and the other
// children go, the default sizes, the help line that follows the pointer
// and the focus, the normal text from the program's messages, and the
// skinned bar of the XP look.
#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"
#include "files/tests/file_test_support.h"
#include "files/tests/memory_file.h"
#include "graphics/input/mouse_testing.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXDialogBox.h"
#include "toolkit/FXDragCorner.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXMDIChild.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXStatusbar.h"
#include "toolkit/FXStatusline.h"
#include "toolkit/FXThemeXP.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/test_font.h"
#include "tools/testsupport/temp_dir.h"

#include "skin_manifest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace statusbar_test {

using tktest::headless_app;

namespace {

bool near(uint32_t got, FXColor want) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 8) return false;
    return true;
}

std::string narrow(const FXWString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// A window of a given default width that may offer a help text.
struct HelpWindow : FXWindow {
    FXDECLARE(HelpWindow)
protected:
    HelpWindow() {}

public:
    FXWString help;
    FXint dw = 10;
    HelpWindow(FXComposite* p, FXuint opts, FXint w, const char16_t* text = u"")
        : FXWindow(p, opts, 0, 0, 0, 0), help(text), dw(w) {
        flags |= FLAG_ENABLED | FLAG_SHOWN;
    }
    FXint getDefaultWidth() override { return dw; }
    FXint getDefaultHeight(FXint) override { return 12; }
    FXint onQueryHelp(FXObject* sender, FXSelector, void*) {
        if (help.isEmpty()) return 0;
        sender->handle(this, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &help);
        return 1;
    }
};

FXDEFMAP(HelpWindow) HelpWindowMap[] = {
    FXMAPFUNC(SEL_UPDATE, ID_QUERY_HELP, HelpWindow::onQueryHelp),
};

FXIMPLEMENT(HelpWindow, FXWindow, HelpWindowMap, ARRAYNUMBER(HelpWindowMap))

// A target that answers the status line's update with a text of its own.
struct Answering : FXObject {
    FXWString text;
    FXint onDefault(FXObject* sender, FXSelector sel, void*) override {
        if (FXSELTYPE(sel) != SEL_UPDATE || text.isEmpty()) return 0;
        sender->handle(this, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &text);
        return 1;
    }
};

struct Dialog : FXDialogBox {
    explicit Dialog(FXApp* a) : FXDialogBox(a, u"Status", DECOR_ALL, 100, 80, 400, 300, 0, 0, 0, 0, 0, 0) {}
};

struct font_first {
    font_first() { tktest::use_test_font(); }
};

// A top window on an 800 x 600 screen of the given depth.
struct bench {
    font_first font;
    headless_app h;
    Dialog* top;
    explicit bench(const char* layout = "8") : h({layout, 800, 600}) {
        top = new Dialog(&h.app());
        top->create();
        top->show(PLACEMENT_DEFAULT);
        h.run_until_idle();
    }
    ~bench() { delete top; }
    // A bar placed by hand inside the top window.
    FXStatusbar* bar(FXComposite* p, FXuint opts, FXint w, FXint hh, FXint pl = 3, FXint pr = 3, FXint pt = 2,
                     FXint pb = 2, FXint hs = 0) {
        auto* b = new FXStatusbar(p, opts | LAYOUT_EXPLICIT, 0, 100, w, hh, pl, pr, pt, pb, hs, 0);
        tktest::settle(h, *p, *b);
        return b;
    }
    void move_to(FXWindow* w, FXint x = 2, FXint y = 2) {
        FXint rx = 0, ry = 0;
        w->translateCoordinatesTo(rx, ry, h.root(), x, y);
        gr_mouse_set_position_for_tests(rx, ry);
        h.motion(rx, ry);
        h.run_until_idle();
    }
    // What the line shows after a whole update walk.
    FXWString shown(FXStatusline* line) {
        h.app().refresh();
        h.finish_walk();
        return line->getText();
    }
    uint32_t at(FXWindow* w, FXint x, FXint y) {
        FXint rx = 0, ry = 0;
        w->translateCoordinatesTo(rx, ry, h.root(), x, y);
        return grtest::screen_pixel(h.screen(), uint32_t(rx), uint32_t(ry));
    }
};

constexpr FXuint RAISED = FRAME_RAISED;  // border 1

TEST(StatusbarLayout, CornerAndLineByShellAndState) {
    bench b;
    // In a normal top window the corner sits at the bottom right inside the
    // pads and the border, and the line takes the rest.
    FXStatusbar* sb = b.bar(b.top, STATUSBAR_WITH_DRAGCORNER | RAISED, 300, 24);
    FXDragCorner* corner = sb->getDragCorner();
    FXStatusline* line = sb->getStatusline();
    EXPECT_TRUE(corner->shown());
    EXPECT_EQ(corner->getX(), 300 - 3 - 1 - 17);
    EXPECT_EQ(corner->getY(), 24 - 1 - 2 - 17);
    EXPECT_EQ(line->getX(), 1 + 3);
    EXPECT_EQ(line->getWidth(), 300 - 1 - 3 - 17 - (1 + 3));
    EXPECT_EQ(line->getY(), 1 + 2);
    EXPECT_EQ(line->getHeight(), 24 - 2 - 2 - 2);

    // Maximised: the corner hides and its room goes to the line.
    b.top->getFrame()->maximize(FALSE);
    b.h.run_until_idle();
    ASSERT_TRUE(b.top->isMaximized());
    sb->layout();
    EXPECT_FALSE(corner->shown());
    EXPECT_EQ(line->getWidth(), 300 - 1 - 3 - (1 + 3));
    b.top->getFrame()->restore(FALSE);
    b.h.run_until_idle();
    sb->layout();
    EXPECT_TRUE(corner->shown());

    // Without the option, or in a shell that is not a top window, no
    // corner either.
    sb->setCornerStyle(FALSE);
    EXPECT_FALSE(sb->getCornerStyle());
    sb->layout();
    EXPECT_FALSE(corner->shown());
    auto* shell = new FXShell(&b.h.app(), 0, 0, 0, 400, 100);
    tktest::bring_up(*shell);
    FXStatusbar* inShell = b.bar(shell, STATUSBAR_WITH_DRAGCORNER | RAISED, 300, 24);
    EXPECT_FALSE(inShell->getDragCorner()->shown());
    EXPECT_EQ(inShell->getStatusline()->getWidth(), 300 - 1 - 3 - (1 + 3));
    delete shell;
}

TEST(StatusbarLayout, FillingChildrenShareInProportionWithTheRemainderCarried) {
    bench b;
    FXStatusbar* sb = b.bar(b.top, 0, 31, 20, 0, 0, 0, 0);
    sb->getStatusline()->hide();
    auto* a = new HelpWindow(sb, LAYOUT_FILL_X | LAYOUT_FILL_Y, 10);
    auto* c = new HelpWindow(sb, LAYOUT_FILL_X, 20);
    tktest::settle(b.h, *b.top, *sb);
    sb->layout();
    EXPECT_EQ(a->getX(), 0);
    EXPECT_EQ(a->getWidth(), 10);
    EXPECT_EQ(c->getX(), 10);
    EXPECT_EQ(c->getWidth(), 21) << "the remainder goes to the second";
    EXPECT_EQ(a->getHeight(), 20) << "fill-y takes the inner height";
    EXPECT_EQ(c->getHeight(), 12);
}

TEST(StatusbarSize, DefaultWidthAndHeight) {
    bench b;
    FXStatusbar* sb = b.bar(b.top, STATUSBAR_WITH_DRAGCORNER | RAISED, 300, 24, 3, 3, 0, 0, 4);
    FXStatusline* line = sb->getStatusline();
    const FXint lineW = 4 + 4 + 2 + 8;  // pads, its line frame and 8
    EXPECT_EQ(line->getDefaultWidth(), lineW);
    const FXint fh = line->getFont()->getFontHeight();
    EXPECT_EQ(line->getDefaultHeight(), fh + 2 + 2 + 2);
    // Only the line: neither the corner nor the spacing counts.
    EXPECT_EQ(sb->getDefaultWidth(), 3 + 3 + 2 + lineW);
    // The tallest child, at least the corner's 17, and the border.
    EXPECT_EQ(sb->getDefaultHeight(), std::max(fh + 6, 17) + 2);
    sb->setCornerStyle(FALSE);
    EXPECT_EQ(sb->getDefaultHeight(), fh + 6 + 2);
    sb->setCornerStyle(TRUE);
    new HelpWindow(sb, 0, 10);
    EXPECT_EQ(sb->getDefaultWidth(), 3 + 3 + 2 + lineW + 10 + 4 + 17) << "two children: spacing and corner";
}

TEST(Statusline, HelpOfThePointerThenTheFocusThenTheTargetThenTheNormalText) {
    bench b("32");
    FXStatusbar* sb = b.bar(b.top, STATUSBAR_WITH_DRAGCORNER, 300, 24);
    FXStatusline* line = sb->getStatusline();
    auto* hi = new FXLabel(b.top, u"Label\t\tHi", NULL, LAYOUT_EXPLICIT, 10, 10, 60, 20);
    auto* plain = new FXLabel(b.top, u"Plain", NULL, LAYOUT_EXPLICIT, 10, 40, 60, 20);
    auto* focused = new HelpWindow(b.top, LAYOUT_EXPLICIT, 10, u"From the focus");
    tktest::settle(b.h, *b.top, *hi);
    tktest::settle(b.h, *b.top, *plain);
    tktest::settle(b.h, *b.top, *focused);
    line->setNormalText(u"Ready");
    Answering target;
    line->setTarget(&target);

    b.move_to(hi);
    EXPECT_EQ(narrow(b.shown(line)), "Hi");
    b.move_to(plain);
    EXPECT_EQ(narrow(b.shown(line)), "Ready") << "no help, no focus, no answer";
    target.text = u"From the target";
    EXPECT_EQ(narrow(b.shown(line)), "From the target");
    b.h.app().setActiveWindow(b.top);
    focused->setFocus();
    ASSERT_EQ(b.top->getFocusWindow(), focused);
    EXPECT_EQ(narrow(b.shown(line)), "From the focus");
    focused->help = FXWString();
    target.text = FXWString();
    EXPECT_EQ(narrow(b.shown(line)), "Ready");

    // A normal text set while a help text shows waits for the pointer to
    // move on.
    b.move_to(hi);
    EXPECT_EQ(narrow(b.shown(line)), "Hi");
    line->setNormalText(u"Sector 12");
    EXPECT_EQ(narrow(line->getNormalText()), "Sector 12");
    EXPECT_EQ(narrow(b.shown(line)), "Hi");
    b.move_to(plain);
    EXPECT_EQ(narrow(b.shown(line)), "Sector 12");

    // A text too long for the line is cut with "...".
    line->setNormalText(u"A normal text far too long for a status line of three hundred pixels at all");
    b.shown(line);
    b.h.run_until_idle();
    EXPECT_TRUE(line->getLabelState() & 0x1);

    // The string commands.
    FXWString got;
    EXPECT_EQ(line->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_GETSTRINGVALUE), &got), 1);
    EXPECT_EQ(got, line->getText());
    FXWString set(u"Set");
    EXPECT_EQ(line->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &set), 1);
    EXPECT_EQ(narrow(line->getText()), "Set");
}

TEST(StatuslineDeathTest, NullStringPointersEndTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    bench b;
    FXStatusline* line = b.bar(b.top, 0, 300, 24)->getStatusline();
    EXPECT_DEATH(line->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), NULL),
                 "FXStatusline::onCmdSetStringValue: NULL pointer\\.");
    EXPECT_DEATH(line->handle(&b.h.app(), FXSEL(SEL_COMMAND, ID_GETSTRINGVALUE), NULL),
                 "FXStatusline::onCmdGetStringValue: NULL pointer\\.");
}

TEST(StatuslineNormalText, TheWipersMessageOrNothing) {
    testsupport::temp_dir t;
    file_test::write_file(t.file("list"), "1295 Ready\n");
    ASSERT_TRUE(file_test::sh(t.path(), file_test::qmsgc() + " --program scourwell list m.msg"));
    memory_file file(file_test::read_file(t.file("m.msg")));
    message_texts texts;
    std::string fault;
    ASSERT_TRUE(load_message_file(file, scourwell_messages.count, texts, fault)) << fault;
    const message_profile* savedProfile = program_message_profile;
    const char16_t* const* savedTable = message_table;
    message_table = texts.entries.data();
    program_message_profile = &scourwell_messages;
    FXStatusline::reloadDefaultNormalText();
    {
        bench b;
        FXStatusline* line = b.bar(b.top, 0, 300, 24)->getStatusline();
        EXPECT_EQ(narrow(line->getNormalText()), "Ready");
        EXPECT_EQ(narrow(b.shown(line)), "Ready");
    }
    // Another program's table has no such text.
    program_message_profile = &recover_messages;
    FXStatusline::reloadDefaultNormalText();
    EXPECT_EQ(narrow(FXStatusline::defaultNormalText()), "");
    message_table = nullptr;
    program_message_profile = &scourwell_messages;
    FXStatusline::reloadDefaultNormalText();
    EXPECT_EQ(narrow(FXStatusline::defaultNormalText()), "");
    message_table = savedTable;
    program_message_profile = savedProfile;
    FXStatusline::reloadDefaultNormalText();
}

TEST(StatusbarXP, TheSkinUnderWindowlessChildren) {
    bench b("16");
    ASSERT_NE(dynamic_cast<FXThemeXP*>(b.h.app().getTheme()), nullptr);
    // The sector editor's bar: corner, fill-x, no frame.
    FXStatusbar* sb = b.bar(b.top, 0x20401, 300, 24, 3, 3, 2, 2, 4);
    FXStatusline* line = sb->getStatusline();
    for (FXWindow* c = sb->getFirst(); c; c = c->getNext())
        EXPECT_EQ(c->getFlags() & 0x05000000u, 0x05000000u) << c->getClassName();
    EXPECT_EQ(line->getFrameStyle(), 0u) << "no frame on the skin";
    EXPECT_EQ(line->getBorderWidth(), 0);
    b.h.run_until_idle();
    ASSERT_NE(FXStatusbar::skinImage(), nullptr) << "made at the first themed paint";

    EXPECT_TRUE(near(b.at(sb, 150, 0), statusbar_skin_top));
    EXPECT_TRUE(near(b.at(sb, 150, 10), statusbar_skin_face));
    EXPECT_TRUE(near(b.at(sb, 150, 23), statusbar_skin_bottom));
    EXPECT_TRUE(near(b.at(sb, 2, 12), statusbar_skin_face)) << "the pads show the skin";
    // The corner's skin is transparent at its top left: the bar shows.
    EXPECT_TRUE(near(b.at(sb->getDragCorner(), 0, 0), statusbar_skin_face));
    EXPECT_TRUE(near(b.at(sb->getDragCorner(), 0, 4), statusbar_skin_face));

    // A second bar shares the skin; it goes with the last one.
    auto* shell = new FXShell(&b.h.app(), 0, 0, 400, 400, 100);
    tktest::bring_up(*shell);
    b.bar(shell, 0x20401, 300, 24);
    b.h.run_until_idle();
    FXImage* skin = FXStatusbar::skinImage();
    delete sb;
    EXPECT_EQ(FXStatusbar::skinImage(), skin);
    delete shell;
    EXPECT_EQ(FXStatusbar::skinImage(), nullptr);
}

TEST(StatusbarStream, TheCornerTheLineAndTheNormalText) {
    // Alone on the screen: the stream carries the parent chain along.
    font_first face;
    headless_app h({"8", 800, 600});
    auto* shell = new FXShell(&h.app(), 0, 0, 400, 400, 100);
    tktest::bring_up(*shell);
    auto* sb = new FXStatusbar(shell, STATUSBAR_WITH_DRAGCORNER | RAISED | LAYOUT_EXPLICIT, 0, 0, 300, 24);
    tktest::settle(h, *shell, *sb);
    sb->getStatusline()->setNormalText(u"Ready");
    auto* loaded = dynamic_cast<FXStatusbar*>(tktest::stream_round_trip(h.app(), sb));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->getCornerStyle());
    ASSERT_NE(loaded->getDragCorner(), nullptr);
    ASSERT_NE(loaded->getStatusline(), nullptr);
    EXPECT_NE(loaded->getStatusline(), sb->getStatusline());
    EXPECT_EQ(loaded->getDragCorner()->getParent(), loaded);
    EXPECT_EQ(loaded->getStatusline()->getParent(), loaded);
    EXPECT_EQ(narrow(loaded->getStatusline()->getNormalText()), "Ready");
    FXFont* font = loaded->getStatusline()->getFont();
    EXPECT_NE(font, nullptr) << "the label's fields come along";
    // What the load made beside the windows: the line's font and the
    // corner's arrow (the bar's own cursor goes with delete_loaded).
    FXCursor* arrow = loaded->getDragCorner()->getDefaultCursor();
    if (arrow == loaded->getDefaultCursor()) arrow = nullptr;
    tktest::delete_loaded(loaded);
    delete font;
    delete arrow;
    delete shell;
}

}  // namespace

}  // namespace statusbar_test
