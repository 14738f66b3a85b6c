// Frames and labels: border styles and their pixels, setters, the stream
// form; label texts with hot keys, wrapping, cutting to one line,
// placement of text and icon, and painting.
#include "toolkit/FXAccelTable.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXVisual.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXFrame.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXShell.h"
#include "toolkit/fox/FXMemoryStream.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/test_font.h"
#include "tools/testsupport/event_wait.h"

#include "graphics/input/gr_keyboard.h"
#include "graphics/input/input_sources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using tktest::headless_app;
using tktest::headless_options;

namespace {

// Counts the layout and repaint requests a frame makes.
struct CountingFrame : FXFrame {
    FXint recalcs = 0;
    // While the FXFrame part is being built, virtual calls do not reach this class, and recalcs is
    // set to 0 only afterwards. Counting therefore starts with the finished frame.
    CountingFrame(FXWindow* p, FXuint opts) : FXFrame(p, opts | LAYOUT_EXPLICIT, 0, 0, 20, 20) {}
    // The request is passed on after counting, so the frame behaves as usual.
    void recalc() override {
        ++recalcs;
        FXFrame::recalc();
    }
};

// A keyboard that knows a few characters' keys, for hot-key codes.
class LetterKeyboard : public GrKeyboard {
public:
    void processScancode(GrEvent&, uint8_t) override {}
    uint8_t getLeds() override { return 0; }
    void setLeds(uint8_t) override {}
    bool hasInput() override { return false; }
    void readEvent(GrEvent&) override {}
    // Only the small 'f' has a key, 0x21; 0 means there is none. The label marks a capital 'F' in
    // "&File", so the hot key is found only if the letter is looked up in its small form.
    uint32_t keysymToKey(uint32_t keysym) override { return keysym == 'f' ? 0x21 : 0; }
};

// A label whose line table a test may read and poke.
struct OpenLabel : FXLabel {
    using FXLabel::FXLabel;
    using FXLabel::lineWidth;
    using FXLabel::maxLineWidth;
};

TEST(FrameStyles, BorderWidthsDefaultSizesAndPixels) {
    // A row gives the border width and the colour expected at eight points, one letter each. The
    // order of the letters has to match that of px and py further down.
    struct style_case {
        FXuint style;
        FXint border;
        const char* expect;  // corners tl, tr, bl, br, then top, right, bottom, left middles
    };
    // s shadow, h hilite, B border, b base, - untouched back colour
    const std::vector<style_case> cases = {
        {FRAME_NONE, 0, "--------"},
        {FRAME_SUNKEN, 1, "shhhshhs"},
        {FRAME_RAISED, 1, "hhhshssh"},
        {FRAME_LINE, 1, "BBBBBBBB"},
        {FRAME_GROOVE, 2, "ssshshhs"},
        {FRAME_NORMAL, 2, "shhhshhs"},
        {FRAME_DOUBLE_RAISED, 2, "hBBBhBBh"},
        {FRAME_RIDGE, 2, "hssshssh"},
    };
    tktest::use_test_font();
    headless_app h({"32", 320, 240});
    FXShell shell(&h.app(), 0, 0, 0, 200, 100);
    shell.setBackColor(FXRGB(1, 2, 3));
    std::vector<FXFrame*> frames;
    for (size_t i = 0; i < cases.size(); ++i) {
        // Each frame is 6 by 5 pixels and starts 10 to the right of the last, which leaves four
        // columns of shell colour between neighbours. The four pads differ, so a mixed-up pair
        // would show in the default size.
        auto* f = new FXFrame(&shell, cases[i].style | LAYOUT_EXPLICIT, 10 + FXint(i) * 10, 10, 6, 5, 1, 2, 3, 4);
        f->setBackColor(FXRGB(200, 100, 50));
        f->setBaseColor(FXRGB(10, 20, 30));
        f->setBorderColor(FXRGB(40, 50, 60));
        frames.push_back(f);
    }
    shell.create();
    shell.show();
    // Painting is done while events are handled, so the screen can be read only after the queue
    // has run empty.
    h.run_until_idle();
    // Read in pairs, these are the corners (0,0), (5,0), (0,4), (5,4) and then the edge points
    // (2,0), (5,2), (2,4), (0,2) of a 6 by 5 box. The edge points lie off the corners, so they
    // show the plain run of each side.
    const FXint px[] = {0, 5, 0, 5, 2, 5, 2, 0}, py[] = {0, 0, 4, 4, 0, 2, 4, 2};
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("style " + std::to_string(cases[i].style));
        FXFrame& f = *frames[i];
        EXPECT_EQ(f.getBorderWidth(), cases[i].border);
        // Pads and both borders, with no content. For the groove, whose border is 2, that is 1 + 2
        // + 4 = 7 wide and 3 + 4 + 4 = 11 high, whatever explicit size the frame was given.
        EXPECT_EQ(f.getDefaultWidth(), 1 + 2 + 2 * cases[i].border);
        EXPECT_EQ(f.getDefaultHeight(), 3 + 4 + 2 * cases[i].border);
        for (int k = 0; k < 8; ++k) {
            // A '-' in the table matches no case and keeps the back colour.
            FXColor want = f.getBackColor();
            switch (cases[i].expect[k]) {
                case 's': want = f.getShadowColor(); break;
                case 'h': want = f.getHiliteColor(); break;
                case 'B': want = f.getBorderColor(); break;
                case 'b': want = f.getBaseColor(); break;
                default: break;
            }
            // The mask leaves the three colour bytes; the top byte of an FXColor is not part of
            // what is compared.
            EXPECT_EQ(grtest::screen_pixel(h.screen(), 10 + FXint(i) * 10 + px[k], 10 + py[k]), want & 0xFFFFFF)
                << "point " << k;
        }
        // The inside is the back colour and nothing lies outside the box.
        if (cases[i].border < 2) {
            EXPECT_EQ(grtest::screen_pixel(h.screen(), 10 + FXint(i) * 10 + 2, 12), FXRGB(200, 100, 50) & 0xFFFFFF);
        }
        // The ring one pixel outside the box: rows 9 to 15 beside it and, in the next loop, the
        // rows just above and below it. The frame itself covers rows 10 to 14.
        for (FXint y = 9; y <= 15; ++y) {
            EXPECT_EQ(grtest::screen_pixel(h.screen(), 10 + FXint(i) * 10 - 1, y), FXRGB(1, 2, 3) & 0xFFFFFF);
            EXPECT_EQ(grtest::screen_pixel(h.screen(), 10 + FXint(i) * 10 + 6, y), FXRGB(1, 2, 3) & 0xFFFFFF);
        }
        for (FXint x = 0; x < 6; ++x) {
            EXPECT_EQ(grtest::screen_pixel(h.screen(), 10 + FXint(i) * 10 + x, 9), FXRGB(1, 2, 3) & 0xFFFFFF);
            EXPECT_EQ(grtest::screen_pixel(h.screen(), 10 + FXint(i) * 10 + x, 15), FXRGB(1, 2, 3) & 0xFFFFFF);
        }
    }
}

TEST(FrameSetters, OnlyFrameBitsChangeAndOnlyWidthChangesAskForLayout) {
    tktest::use_test_font();
    headless_app h;
    FXShell shell(&h.app(), 0, 0, 0, 100, 100);
    auto* f = new CountingFrame(&shell, FRAME_SUNKEN | JUSTIFY_LEFT);
    // Bits that are not frame styles are mixed in on purpose. They must be dropped, and the layout
    // and justify bits the frame already has must survive.
    f->setFrameStyle(FRAME_RAISED | 0x8000 | LAYOUT_FILL_X);
    EXPECT_EQ(f->getFrameStyle(), FRAME_RAISED);
    EXPECT_EQ(f->getOptions() & ~FRAME_MASK, JUSTIFY_LEFT | LAYOUT_EXPLICIT) << "other bits untouched";
    EXPECT_EQ(f->recalcs, 0) << "sunken to raised keeps the width";
    // Sunken and raised both have a border of 1, so the change before needed no layout. The
    // groove's border is 2, which changes the default size and makes exactly one request.
    f->setFrameStyle(FRAME_GROOVE);
    EXPECT_EQ(f->recalcs, 1);
    EXPECT_EQ(f->getBorderWidth(), 2);
    f->setFrameStyle(FRAME_GROOVE);
    f->setPadLeft(f->getPadLeft());
    f->setShadowColor(f->getShadowColor());
    EXPECT_EQ(f->recalcs, 1) << "setting current values does nothing";
    // A pad is part of the default size, so a new value asks for layout just as a wider border
    // does.
    f->setPadLeft(9);
    EXPECT_EQ(f->recalcs, 2);
}

TEST(FrameStream, SaveAndLoadKeepTheNineValues) {
    tktest::use_test_font();
    headless_app h;
    FXWindow* shell = new FXShell(&h.app(), 0, 0, 0, 100, 100);
    // The pads, like the colours below, all differ from one another, so two values read back in
    // the wrong order cannot pass unnoticed.
    auto* f = new FXFrame(shell, FRAME_THICK, 0, 0, 10, 10, 1, 2, 3, 5);
    f->setBaseColor(FXRGB(1, 1, 1));
    f->setHiliteColor(FXRGB(2, 2, 2));
    f->setShadowColor(FXRGB(3, 3, 3));
    f->setBorderColor(FXRGB(4, 4, 4));
    FXMemoryStream out(&h.app());
    out.open(nullptr, FXStreamSave);
    out << static_cast<FXWindow*>(f);
    FXuchar* data = nullptr;
    FXuint size = 0;
    // The buffer passes to the caller here, before the stream is closed. It is released further
    // down with std::free, not with delete.
    out.takeBuffer(data, size);
    out.close();
    FXMemoryStream in(&h.app());
    // The stream reads from data, so the buffer is freed only after this stream has been closed.
    in.open(data, size, FXStreamLoad);
    FXWindow* loadedWindow = nullptr;
    in >> loadedWindow;
    ASSERT_EQ(in.status(), FXStreamOK);
    in.close();
    std::free(data);
    // The window was written and read through an FXWindow pointer. The cast succeeds only if the
    // stream recorded the real class and made an object of it.
    auto* g = dynamic_cast<FXFrame*>(loadedWindow);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getBaseColor(), FXRGB(1, 1, 1));
    EXPECT_EQ(g->getHiliteColor(), FXRGB(2, 2, 2));
    EXPECT_EQ(g->getShadowColor(), FXRGB(3, 3, 3));
    EXPECT_EQ(g->getBorderColor(), FXRGB(4, 4, 4));
    EXPECT_EQ(g->getPadLeft(), 1);
    EXPECT_EQ(g->getPadRight(), 2);
    EXPECT_EQ(g->getPadTop(), 3);
    EXPECT_EQ(g->getPadBottom(), 5);
    // The border is the ninth value. A frame built with FRAME_THICK has a border of 2, and the
    // loaded one must have it without being given a style.
    EXPECT_EQ(g->getBorderWidth(), 2);
    // What the load made goes, children first.
    tktest::delete_loaded(g);
    delete shell;
}

TEST(LabelText, MarksTipsAndHelpAreSplitOff) {
    tktest::use_test_font();
    headless_app h;
    LetterKeyboard keyboard;
    // The keyboard is registered for the whole process, but the object is a local of this test. It
    // has to be in place before a label looks up its hot key, and it is taken out again at the
    // end.
    gr_set_keyboard(&keyboard);
    FXShell shell(&h.app(), 0, 0, 0, 100, 100);
    // The given text is split at tabs into label, tip and help. hotoff counts in the shown text,
    // not in the given one: "a&&b&c" shows "a&bc", where the marked 'c' is at 3. It is -1 when
    // nothing is marked.
    struct text_case {
        const char16_t* given;
        const char16_t* shown;
        FXint hotoff;
        const char16_t* tip;
        const char16_t* help;
    };
    const std::vector<text_case> cases = {
        {u"&File\ttip\thelp", u"File", 0, u"tip", u"help"},
        // A doubled mark shows one '&' and marks nothing.
        {u"a&&b", u"a&b", -1, u"", u""},
        {u"a&&b&c", u"a&bc", 3, u"", u""},
        {u"plain", u"plain", -1, u"", u""},
    };
    for (const auto& c : cases) {
        auto* l = new FXLabel(&shell, FXWString(c.given));
        EXPECT_EQ(l->getText(), FXWString(c.shown));
        EXPECT_EQ(l->getHotOffset(), c.hotoff);
        EXPECT_EQ(l->getTipText(), FXWString(c.tip));
        EXPECT_EQ(l->getHelpText(), FXWString(c.help));
        FXWString got;
        // Asked by message for its value, the label answers with the shown text, without marks,
        // tip or help.
        l->handle(&shell, FXSEL(SEL_COMMAND, ID_GETSTRINGVALUE), &got);
        EXPECT_EQ(got, FXWString(c.shown));
    }
    auto* l = new FXLabel(&shell, u"&File\ttip");
    const FXuint key = l->getHotKey();
    // A hot key code has the modifier in its upper bits and the key in its lower ones: 0x80000 for
    // Alt, or-ed with the 0x21 that LetterKeyboard gives for 'f'.
    EXPECT_EQ(key, 0x80000u | 0x21) << "Alt and the key of 'f'";
    // "Fil&e" also shows "File". The shown text is what gets compared, so this call changes
    // nothing, and the mark stays on the 'F' at offset 0.
    l->setText(u"Fil&e");
    EXPECT_EQ(l->getHotKey(), key) << "the same shown text keeps the old mark";
    EXPECT_EQ(l->getHotOffset(), 0);
    // Tips answer only while the tip flag is on.
    FXLabel asker(&shell, u"");
    // The label that sends the query is also the one that receives the answer: on success its text
    // is set to the tip. Without the flag the message counts as not handled and returns 0.
    EXPECT_EQ(l->handle(&asker, FXSEL(SEL_UPDATE, ID_QUERY_TIP), nullptr), 0);
    l->addFlags(FLAG_TIP);
    EXPECT_EQ(l->handle(&asker, FXSEL(SEL_UPDATE, ID_QUERY_TIP), nullptr), 1);
    EXPECT_EQ(asker.getText(), FXWString(u"tip"));
    // The registration must not outlast the local keyboard, or later tests would reach a destroyed
    // object.
    gr_set_keyboard(nullptr);
}

TEST(LabelWrap, LinesBreakAtSpacesAndLineFeeds) {
    tktest::use_test_font();
    headless_app h({"16", 320, 240});
    FXShell shell(&h.app(), 0, 0, 0, 300, 200);
    auto* l = new OpenLabel(&shell, u"", nullptr, LAYOUT_EXPLICIT, 0, 0, 100, 40, 0, 0, 0, 0);
    shell.create();
    FXFont* font = l->getFont();
    const FXint fh = font->getFontHeight();
    const FXint aaa = font->getTextWidth(FXWString(u"aaa"));
    // The rooms below are worked out from this width; if it were 0 they would say nothing about
    // wrapping.
    ASSERT_GT(aaa, 0);
    // room is the width available and lines the number expected. In a room one pixel wider than
    // "aaa" the second word moves down. A word with no space in it is never split, even in 5
    // pixels. A line feed at the very end opens no further line, while two in a row give an empty
    // one, and line feeds still break with a room of 0.
    struct wrap_case {
        const char16_t* text;
        FXint room;
        FXint lines;
    };
    const std::vector<wrap_case> cases = {
        {u"aaa bbb", aaa + 1, 2},
        {u"aaa bbb", 1000, 1},
        {u"aaaaaaaaaaaa", 5, 1},
        {u"a\n", 1000, 1},
        {u"a\n\nb", 1000, 3},
        {u"a\nb", 0, 2},
    };
    for (const auto& c : cases) {
        // The text is UTF-16 and the trace needs a narrow string, so a run of x as long as the
        // text stands in for it.
        SCOPED_TRACE(std::string(FXWString(c.text).length(), 'x') + " room " + std::to_string(c.room));
        l->setText(c.text);
        EXPECT_EQ(l->getTextHeight(l->getText(), c.room), c.lines * fh);
    }
    l->setText(u"aaa bbb");
    EXPECT_EQ(l->getTextWidth(l->getText(), aaa + 1), aaa) << "the space counts neither in the fit nor the width";
    FXint s, e, w;
    // The line table was filled by the getTextWidth call just before. The end is exclusive: 3 is
    // the index of the space, which belongs to neither line.
    l->getLine(0, s, e, w);
    EXPECT_EQ(e, 3);
    l->setText(u"a\n\nb");
    // Called for its effect on the line table: the text has just changed, and getLine only reads
    // what the last measuring left.
    l->getTextHeight(l->getText(), 1000);
    l->getLine(1, s, e, w);
    EXPECT_EQ(e - s, 0) << "the middle line is empty";
    // Asked twice with the same room, the cached widest line answers.
    l->maxLineWidth = 4242;
    EXPECT_EQ(l->getTextWidth(l->getText(), 1000), 4242);
    EXPECT_NE(l->getTextWidth(l->getText(), 999), 4242);
}

TEST(LabelSingleLine, CutTextsStayInsideTheLabel) {
    tktest::use_test_font();
    headless_app h({"16", 320, 240});
    FXShell shell(&h.app(), 0, 0, 0, 300, 200);
    auto* l = new FXLabel(&shell, u"abcdefgh", nullptr, LAYOUT_EXPLICIT | JUSTIFY_LEFT, 0, 0, 100, 20, 0, 0, 0, 0);
    shell.create();
    FXFont* font = l->getFont();
    const FXint abc = font->getTextWidth(FXWString(u"abc"));
    const FXint dots = font->getTextWidth(FXWString(u"..."));
    l->setTextStyle(TEXTSTYLE_ELLIPSIS);
    // The room holds three letters and the dots, too little for all eight letters, so the line has
    // to end early.
    l->resize(abc + dots, 20);
    // Resizing alone does not measure; layout() rebuilds the line and sets or clears the cut flag
    // that is read below.
    l->layout();
    FXint s, e, w;
    l->getLine(0, s, e, w);
    EXPECT_LT(e, 8);
    EXPECT_GT(e, 0);
    // Bit 0 of the label state says that the shown text was cut.
    EXPECT_TRUE(l->getLabelState() & 1);
    l->resize(300, 20);
    l->layout();
    EXPECT_FALSE(l->getLabelState() & 1) << "room enough clears the cut";
    // With the plain single-line style the line runs past the prefix, but
    // never past the text.
    l->setText(u"abcd");
    // The rooms run from a single pixel to well past the full width of "abcd", so both cut and
    // uncut lines occur. The line end may never exceed the text length, 4, because painting reads
    // characters up to it.
    for (FXint room = 1; room < 4 * abc; ++room) {
        l->setTextStyle(TEXTSTYLE_SINGLELINE);
        FXRectangle r;
        l->measureText(room, r);
        l->getLine(0, s, e, w);
        EXPECT_LE(e, 4) << "room " << room;
    }
    shell.show();
    h.run_until_idle();  // paints with the last table: must read nothing beyond the text
}

TEST(LabelSingleLine, OnlyTheEllipsisBitAsksForLayout) {
    tktest::use_test_font();
    headless_app h;
    FXShell shell(&h.app(), 0, 0, 0, 300, 200);
    auto* l = new FXLabel(&shell, u"text", nullptr, LAYOUT_EXPLICIT, 0, 0, 100, 20);
    // This layout clears the request left from construction. Without it FLAG_RECALC would already
    // be set, and the next check could not tell who set it.
    l->layout();
    l->setTextStyle(TEXTSTYLE_SINGLELINE);
    EXPECT_FALSE(l->getFlags() & FLAG_RECALC);
    // SINGLELINE was already on, so the ellipsis bit is the only change, and it alone brings the
    // request.
    l->setTextStyle(TEXTSTYLE_ELLIPSIS | TEXTSTYLE_SINGLELINE);
    EXPECT_TRUE(l->getFlags() & FLAG_RECALC);
}

TEST(LabelPlacement, JustifyAndIconPositionTables) {
    tktest::use_test_font();
    headless_app h;
    FXShell shell(&h.app(), 0, 0, 0, 300, 200);
    // A raised border of 1 and a pad of 2 put the left and top edges at 3, and the right and
    // bottom ones at 100 - 3 and 40 - 3.
    auto* l = new FXLabel(&shell, u"", nullptr, FRAME_RAISED | LAYOUT_EXPLICIT, 0, 0, 100, 40, 2, 2, 2, 2);
    // L = 3, R = 97, space 94; T = 3, B = 37, space 34; text 30 x 13, icon 16 x 16.
    struct x_case {
        FXuint opts;
        FXint tx, ix;
    };
    const std::vector<x_case> xs = {
        {JUSTIFY_HZ_APART | ICON_BEFORE_TEXT, 67, 3},  {JUSTIFY_HZ_APART | ICON_AFTER_TEXT, 3, 81},
        {JUSTIFY_HZ_APART, 3, 3},                      {JUSTIFY_LEFT | ICON_BEFORE_TEXT, 23, 3},
        {JUSTIFY_LEFT | ICON_AFTER_TEXT, 3, 37},       {JUSTIFY_LEFT, 3, 3},
        {JUSTIFY_RIGHT | ICON_BEFORE_TEXT, 67, 47},    {JUSTIFY_RIGHT | ICON_AFTER_TEXT, 47, 81},
        {JUSTIFY_RIGHT, 67, 81},                       {ICON_BEFORE_TEXT, 45, 25},
        {ICON_AFTER_TEXT, 25, 59},                     {0, 35, 42},
    };
    for (const auto& c : xs) {
        SCOPED_TRACE("x options " + std::to_string(c.opts));
        // Both setters get the whole option word, so each has to pick out its own bits and leave
        // the other's alone.
        l->setJustify(c.opts);
        l->setIconPosition(c.opts);
        FXint tx = 0, ix = 0;
        // The sizes are passed in, so the label needs neither a real icon nor a text for this.
        l->justX(tx, ix, 30, 16);
        EXPECT_EQ(tx, c.tx);
        EXPECT_EQ(ix, c.ix);
    }
    // Stacked, there is no gap: with JUSTIFY_TOP and the icon above, the text is at 3 + 16 = 19.
    // Centred, the pair is 29 high and (34 - 29) / 2 rounds down to 2, so the icon is at 5 and the
    // text at 21.
    struct y_case {
        FXuint opts;
        FXint ty, iy;
    };
    const std::vector<y_case> ys = {
        {JUSTIFY_VT_APART | ICON_ABOVE_TEXT, 24, 3}, {JUSTIFY_VT_APART | ICON_BELOW_TEXT, 3, 21},
        {JUSTIFY_TOP | ICON_ABOVE_TEXT, 19, 3},      {JUSTIFY_TOP | ICON_BELOW_TEXT, 3, 16},
        {JUSTIFY_BOTTOM | ICON_ABOVE_TEXT, 24, 8},   {JUSTIFY_BOTTOM | ICON_BELOW_TEXT, 8, 21},
        {JUSTIFY_BOTTOM, 24, 21},                    {ICON_ABOVE_TEXT, 21, 5},
        {0, 13, 12},
    };
    for (const auto& c : ys) {
        SCOPED_TRACE("y options " + std::to_string(c.opts));
        l->setJustify(c.opts);
        l->setIconPosition(c.opts);
        FXint ty = 0, iy = 0;
        l->justY(ty, iy, 13, 16);
        EXPECT_EQ(ty, c.ty);
        EXPECT_EQ(iy, c.iy);
    }
}

TEST(LabelPaint, NoMarkerLeftAndDisabledTextIsEtched) {
    tktest::use_test_font();
    headless_app h({"32", 320, 240});
    FXShell shell(&h.app(), 0, 0, 0, 200, 100);
    // This colour is used for nothing else. The label must paint all of its 80 by 30 pixels, so
    // finding it there means a spot was left out.
    shell.setBackColor(FXRGB(255, 0, 255));
    auto* l = new FXLabel(&shell, u"&Hello", nullptr, LAYOUT_EXPLICIT | JUSTIFY_LEFT | JUSTIFY_TOP, 10, 10, 80, 30,
                          0, 0, 0, 0);
    l->setTextColor(FXRGB(0, 0, 0));
    l->setBackColor(FXRGB(255, 255, 255));
    shell.create();
    shell.show();
    h.run_until_idle();
    const FXint asc = l->getFont()->getFontAscent();
    const FXint hw = l->getFont()->getTextWidth(FXWString(u"H"));
    bool black = false;
    for (FXint y = 0; y < 30; ++y)
        for (FXint x = 0; x < 80; ++x) {
            const FXColor c = grtest::screen_pixel(h.screen(), 10 + x, 10 + y);
            EXPECT_NE(c, FXRGB(255, 0, 255) & 0xFFFFFF) << x << "," << y;
            if (c == 0) black = true;
        }
    EXPECT_TRUE(black) << "the text is drawn";
    grtest::save_screenshot(h.screen(), "label");
    // The label is left-justified without pads or border, so the 'H' starts at the label's own
    // left edge. The underline runs across its full width, in the row one below the ascent.
    for (FXint x = 0; x < hw; ++x)
        EXPECT_EQ(grtest::screen_pixel(h.screen(), 10 + x, 10 + asc + 1), 0u) << "the hot key is underlined";
    l->disable();
    // Disabling only asks for a repaint; the new pixels are there once the events have been
    // handled.
    h.run_until_idle();
    bool hilite = false, shadow = false;
    for (FXint y = 0; y < 30; ++y)
        for (FXint x = 0; x < 80; ++x) {
            const FXColor c = grtest::screen_pixel(h.screen(), 10 + x, 10 + y);
            // Disabled text is drawn in the hilite and shadow colours instead of the text colour.
            // Both must turn up, and no black pixel may remain from the earlier painting, the
            // underline included.
            hilite |= c == (l->getHiliteColor() & 0xFFFFFF);
            shadow |= c == (l->getShadowColor() & 0xFFFFFF);
            EXPECT_NE(c, 0u);
        }
    EXPECT_TRUE(hilite && shadow);
}

TEST(LabelDefaultSize, IconBeforeTextAddsTheGapOnlyWithText) {
    tktest::use_test_font();
    headless_app h;
    FXShell shell(&h.app(), 0, 0, 0, 200, 100);
    auto* l = new FXLabel(&shell, u"Text", nullptr, ICON_BEFORE_TEXT | FRAME_RAISED, 0, 0, 0, 0, 2, 3, 4, 5);
    shell.create();
    const FXint tw = l->getFont()->getTextWidth(FXWString(u"Text"));
    // Text width, left and right pad, and two borders of 1. The label has no icon, so asking for
    // one before the text adds no gap.
    EXPECT_EQ(l->getDefaultWidth(), tw + 2 + 3 + 2);
    EXPECT_EQ(l->getDefaultHeight(), l->getFont()->getFontHeight() + 4 + 5 + 2);
    l->setText(u"");
    // With the text gone too, only pads and borders remain: 2 + 3 + 2 = 7.
    EXPECT_EQ(l->getDefaultWidth(), 2 + 3 + 2);
}

TEST(LabelDeathTest, NullFontEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Everything is created inside the statement, so the child process is the only one that holds
    // these objects and the only one that ends.
    EXPECT_DEATH(
        {
            tktest::use_test_font();
            headless_app h;
            FXShell shell(&h.app(), 0, 0, 0, 200, 100);
            auto* l = new FXLabel(&shell, u"x");
            l->setFont(nullptr);
        },
        "FXLabel::setFont: NULL font specified");
}

}  // namespace

namespace {

// A frame that can take the focus.
struct FocusFrame : FXFrame {
    explicit FocusFrame(FXComposite* p) : FXFrame(p, FRAME_SUNKEN | LAYOUT_EXPLICIT, 0, 0, 20, 20) {}
    FXbool canFocus() const override { return TRUE; }
};

TEST(LabelHotKey, AltAndTheMarkedLetterFocusTheNextEnabledWidget) {
    tktest::use_test_font();
    headless_options o;
    o.keyboard = true;
    headless_app h(o);
    FXShell shell(&h.app(), 0, 0, 0, 200, 100);
    auto* table = new FXAccelTable;
    // The table has to be on the shell before the windows are created, because the label enters
    // its hot key in it at creation.
    shell.setAccelTable(table);
    // The hot key looks among the label's siblings, so label, off and on share this parent, and
    // the order in which they are built is the order in which they are tried.
    auto* row = new FXComposite(&shell, LAYOUT_EXPLICIT, 0, 0, 200, 100);
    auto* label = new FXLabel(row, u"&Name", nullptr, LAYOUT_EXPLICIT, 0, 0, 50, 20);
    auto* off = new FocusFrame(row);
    auto* on = new FocusFrame(row);
    on->move(30, 30);
    tktest::bring_up(shell);
    // The first frame after the label is made unable to take the focus, so the search has to go on
    // to the second.
    off->disable();
    on->enable();
    EXPECT_NE(label->getHotKey(), 0u);
    EXPECT_TRUE(table->hasAccel(label->getHotKey())) << "registered when created";
    // Typed keys go to the application's focus window, so the shell must be it before anything is
    // typed.
    h.app().setFocusWindow(&shell);
    shell.setFocus();
    h.run_until_idle();
    // Nothing in the row has the focus yet; otherwise the check after the key press would prove
    // nothing.
    ASSERT_EQ(row->getFocus(), nullptr);
    // A release code is the press code plus 128: 56 and 184 for Alt, 49 and 177 for N. Alt stays
    // down while N is pressed.
    h.type_scancodes({56, 49, 177, 184});  // Alt down, N down and up, Alt up
    // The keys pass through the input source and the event queue and may not arrive in one go, so
    // events are run repeatedly until the focus has moved or the wait gives up.
    EXPECT_TRUE(testsupport::wait_until([&] {
        h.run_until_idle(1000);
        return row->getFocus() == on;
    }));
    EXPECT_EQ(row->getFocus(), on) << "the disabled one is passed over";
    h.app().setFocusWindow(nullptr);
    // The shell outlives this block, so the table is detached before it is deleted; otherwise the
    // shell would be left with a dangling pointer.
    shell.setAccelTable(nullptr);
    delete table;
}

}  // namespace
