// Progress bars: their values and messages, what they ask the theme, their
// sizes, the classic horizontal, vertical and dial drawing with the
// percentage in two colours, and stream round trips.
#include "graphics/fonts/tests/font_files.h"
#include "graphics/windows/gr_window.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXProgressBar.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXTheme.h"
#include "toolkit/testsupport/headless_app.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace progress_bar_test {

using tktest::headless_app;

namespace {

// The percentage needs digits and '%': the hand-made glyphs (advance 7,
// lines of 10, baseline 8 rows down, ink rows 1 to 7).
void use_digit_font() { fonttest::use_faces({fonttest::hand_face(1, 400, false, " 0123456789%")}); }

// Both progress hooks, recorded and answered FALSE.
struct RecordingTheme : FXTheme {
    // The application makes its theme through the maker function, so the tests have no other
    // handle on it. The destructor resets the pointer, so it does not outlive the theme.
    static RecordingTheme* last;
    struct change {
        // storedAtCall is what the bar reported during the call. It equals oldValue when the hook
        // is asked before the value is stored, and value when it is asked after.
        FXuint value, oldValue, storedAtCall;
        bool operator==(const change& o) const {
            return value == o.value && oldValue == o.oldValue && storedAtCall == o.storedAtCall;
        }
    };
    FXint drawCalls = 0;
    std::vector<change> changes;
    RecordingTheme() { last = this; }
    ~RecordingTheme() override { last = nullptr; }
    // FALSE says that the theme has not drawn the bar, so the bar's own painting runs, and that is
    // what the pixel tests look at.
    FXbool drawProgressBar(FXDCWindow&, FXProgressBar*) override {
        ++drawCalls;
        return FALSE;
    }
    FXbool updateProgress(FXProgressBar* bar, FXuint value, FXuint oldValue) override {
        changes.push_back({value, oldValue, bar->getProgress()});
        return FALSE;
    }
};
RecordingTheme* RecordingTheme::last = nullptr;

// The maker has to be in place before the application asks for its theme, so an object of this
// type must be built ahead of the application; its destructor takes the maker away again.
struct recording_theme {
    recording_theme() {
        fxThemeXPMaker = [](FXApp*) -> FXTheme* { return new RecordingTheme; };
    }
    ~recording_theme() { fxThemeXPMaker = nullptr; }
};

// Red sits in the lowest byte and blue in the third, with alpha on top, so RED is 0xFF0000FF and
// BLUE is 0xFFFF0000.
constexpr FXColor GREEN = 0xFF00FF00, GREY = 0xFF808080, RED = 0xFF0000FF, BLUE = 0xFFFF0000, WHITE = 0xFFFFFFFF;

// A shell filling the screen, bars laid on it at explicit places.
struct bench {
    // Members are built in the order they are declared, and that order matters: first the theme
    // maker, then the font faces, then the application that uses both.
    recording_theme theme;
    // Exists so that load_font runs in the initialiser list ahead of h; a call in the constructor
    // body would come after the application is built.
    bool fontLoaded;
    headless_app h;
    FXShell* shell;
    explicit bench(const std::string& layout = "32", bool digits = true)
        : fontLoaded(load_font(digits)), h({layout, 320, 240}) {
        shell = new FXShell(&h.app(), 0, 0, 0, 320, 240);
        tktest::bring_up(*shell);
        h.run_until_idle();
    }
    ~bench() { delete shell; }
    static bool load_font(bool digits) {
        if (digits) use_digit_font();
        return digits;
    }
    // The type parameter lets a test put a subclass such as MarkedBar through the same set-up. The
    // four zeros at the end are the pads, so nothing but the frame stands between the window's
    // edge and the bar. The shell is the parent and deletes any bar a test leaves behind.
    template <class Bar = FXProgressBar>
    Bar* bar(FXuint opts, FXint x, FXint y, FXint w, FXint hgt) {
        auto* b = new Bar(shell, nullptr, 0, opts | LAYOUT_EXPLICIT, x, y, w, hgt, 0, 0, 0, 0);
        tktest::settle(h, *shell, *b);
        return b;
    }
    // Adding the bar's position is enough to get screen coordinates, because the shell lies at
    // 0,0.
    uint32_t at(FXWindow* w, FXint x, FXint y) {
        return grtest::screen_pixel(h.screen(), uint32_t(w->getX() + x), uint32_t(w->getY() + y));
    }
    // What of the window is out of date on the screen now, as a bounding
    // rectangle in its coordinates (x1, y1, x2, y2); all zero when nothing.
    GrRect damage(FXWindow* w) {
        // Starts from the whole screen, takes away what is valid, and cuts the rest to the window.
        // It has to be called before run_until_idle, which repaints and so leaves nothing to find.
        GrWindow* gw = w->grWindow();
        GrRegion out;
        out.setRect(GrRect{0, 0, 320, 240});
        out.subtract(gr_valid_region());
        out.intersectRect(GrRect{gw->x1, gw->y1, gw->x2, gw->y2});
        GrRect r{0, 0, 0, 0};
        out.bounds(r);
        // An empty result keeps its zeros; shifting it by the window's corner would turn them into
        // negative numbers.
        if (r.x2 > r.x1) r = GrRect{r.x1 - gw->x1, r.y1 - gw->y1, r.x2 - gw->x1, r.y2 - gw->y1};
        return r;
    }
};

// Each of the three low bytes may be off by up to 8, which leaves room for a screen with fewer
// colours. The top byte is not compared.
bool same_colour(uint32_t got, FXColor want) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 8) return false;
    return true;
}

bool nothing(const GrRect& r) { return r.x2 <= r.x1 || r.y2 <= r.y1; }

TEST(ProgressBarValues, SettersClipStoreAndAskTheThemeInTheirOrder) {
    bench b;
    FXProgressBar* bar = b.bar(FRAME_SUNKEN | FRAME_THICK, 10, 10, 104, 20);
    RecordingTheme* theme = RecordingTheme::last;
    ASSERT_NE(theme, nullptr);
    using change = RecordingTheme::change;

    EXPECT_EQ(bar->getProgress(), 0u);
    EXPECT_EQ(bar->getTotal(), 100u);
    EXPECT_EQ(bar->getRangeHigh(), 0u);

    // The rows run on one bar and each starts from the values the row before left behind, so they
    // cannot be reordered. The progress goes 100, 40, 45, 100, 50, 7, 20.
    struct row {
        const char* what;
        // The lambdas capture nothing and so convert to a plain function pointer.
        void (*act)(FXProgressBar*);
        FXuint progress, total;
        std::vector<change> asked;  // hook 22: (new, old, stored when asked)
    };
    const row rows[] = {
        {"setProgress clips to the total and asks before storing",
         [](FXProgressBar* p) { p->setProgress(150); }, 100, 100, {{100, 0, 0}}},
        {"an equal value changes nothing", [](FXProgressBar* p) { p->setProgress(100); }, 100, 100, {}},
        {"setProgress lower", [](FXProgressBar* p) { p->setProgress(40); }, 40, 100, {{40, 100, 100}}},
        {"increment by 0 changes nothing", [](FXProgressBar* p) { p->increment(0); }, 40, 100, {}},
        {"increment stores before it asks", [](FXProgressBar* p) { p->increment(5); }, 45, 100, {{45, 40, 45}}},
        {"increment clips to the total", [](FXProgressBar* p) { p->increment(0xFFFFFFF0u); }, 100, 100,
         {{100, 45, 100}}},
        {"setTotal clips the progress and asks nothing", [](FXProgressBar* p) { p->setTotal(50); }, 50, 50, {}},
        {"an equal total changes nothing", [](FXProgressBar* p) { p->setTotal(50); }, 50, 50, {}},
        {"ID_SETVALUE takes the data word", [](FXProgressBar* p) {
             p->handle(nullptr, FXSEL(SEL_COMMAND, ID_SETVALUE), reinterpret_cast<void*>(std::uintptr_t(7)));
         }, 7, 50, {{7, 50, 50}}},
        {"ID_SETINTVALUE reads through the pointer", [](FXProgressBar* p) {
             FXint v = 20;
             p->handle(nullptr, FXSEL(SEL_COMMAND, FXProgressBar::ID_SETINTVALUE), &v);
         }, 20, 50, {{20, 7, 7}}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // The recorder is emptied before each action, so an empty expectation means that the hook
        // was not asked at all.
        theme->changes.clear();
        r.act(bar);
        EXPECT_EQ(bar->getProgress(), r.progress);
        EXPECT_EQ(bar->getTotal(), r.total);
        EXPECT_EQ(theme->changes, r.asked);
    }
    // Starts at -1, a value the bar does not hold, so a handler that answers 1 without writing is
    // noticed.
    FXint got = -1;
    EXPECT_EQ(bar->handle(nullptr, FXSEL(SEL_COMMAND, FXProgressBar::ID_GETINTVALUE), &got), 1);
    EXPECT_EQ(got, 20);

    // The range is only kept: nothing repaints, and a larger total raises
    // its top, a smaller one leaves it.
    b.h.run_until_idle();
    auto setRange = [&](FXint low, FXint high) {
        FXint range[2] = {low, high};
        EXPECT_EQ(bar->handle(nullptr, FXSEL(SEL_COMMAND, FXProgressBar::ID_SETINTRANGE), range), 1);
    };
    setRange(0, 10);
    EXPECT_EQ(bar->getRangeLow(), 0u);
    EXPECT_EQ(bar->getRangeHigh(), 10u);
    EXPECT_TRUE(nothing(b.damage(bar)));
    // Raising the total to 60 passes the range's top of 10 and lifts it to 60. Lowering it to 40
    // further down stays under the top of 100 and leaves it there, along with the progress of 20.
    bar->setTotal(60);
    EXPECT_EQ(bar->getRangeHigh(), 60u);
    setRange(3, 100);
    bar->setTotal(40);
    EXPECT_EQ(bar->getRangeLow(), 3u);
    EXPECT_EQ(bar->getRangeHigh(), 100u);
    EXPECT_EQ(bar->getProgress(), 20u);

    // The hook that draws is asked on every paint without the percentage
    // and never with it.
    b.h.run_until_idle();
    // The earlier paints are dropped from the count, so the single update that follows must add
    // exactly one.
    theme->drawCalls = 0;
    bar->update();
    b.h.run_until_idle();
    EXPECT_EQ(theme->drawCalls, 1);
    // Switching the percentage on causes a repaint of its own. Neither that one nor the next asks
    // the theme, so the count stays at 1.
    bar->showNumber();
    b.h.run_until_idle();
    bar->update();
    b.h.run_until_idle();
    EXPECT_EQ(theme->drawCalls, 1);
    theme->changes.clear();
    bar->setProgress(30);
    // The inner parentheses keep the commas in the braces from being read as extra macro
    // arguments.
    EXPECT_EQ(theme->changes, (std::vector<change>{{30, 20, 20}})) << "hook 22 is asked with the percentage too";
}

TEST(ProgressBarValues, AChangeRepaintsTheInsideOfTheBorder) {
    bench b;
    FXProgressBar* bar = b.bar(FRAME_SUNKEN | FRAME_THICK, 10, 10, 104, 20);
    b.h.run_until_idle();
    bar->setProgress(42);
    // Taken before the application goes idle. The frame is 2 wide, so of the 104 x 20 window the
    // part from 2,2 up to 102,18 needs painting and the border does not.
    const GrRect d = b.damage(bar);
    EXPECT_EQ(d.x1, 2);
    EXPECT_EQ(d.y1, 2);
    EXPECT_EQ(d.x2, 102);
    EXPECT_EQ(d.y2, 18);
    b.h.run_until_idle();
    bar->setBarStyle(PROGRESSBAR_VERTICAL);
    EXPECT_TRUE(nothing(b.damage(bar))) << "a new style asks for a layout only";
    EXPECT_EQ(bar->getBarStyle(), FXuint(PROGRESSBAR_VERTICAL));
    // The style and the frame are both set through the option word, so changing the first must
    // leave the second alone.
    EXPECT_EQ(bar->getFrameStyle(), FRAME_SUNKEN | FRAME_THICK);
}

TEST(ProgressBarMisuse, ZeroBarSizeAndNoFontAreFatal) {
    // The threadsafe style runs the test program again for each death test instead of continuing
    // in a forked copy.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    bench b;
    FXProgressBar* bar = b.bar(0, 10, 10, 100, 20);
    // The expected text is a regular expression, hence the escaped full stop.
    EXPECT_DEATH(bar->setBarSize(0), "FXProgressBar::setBarSize: zero or negative barsize specified\\.");
    EXPECT_DEATH(bar->setFont(nullptr), "FXProgressBar::setFont: NULL font specified\\.");
}

TEST(ProgressBarSize, DefaultSizesByKindAndPercentage) {
    bench b;
    FXFont* font = b.h.app().getNormalFont();
    const FXint textWidth = font->getTextWidth(u"100%", 4), fontHeight = font->getFontHeight();
    // Four glyphs of advance 7 make 28. The later sizes rest on this number, so the test stops
    // here if another font is in use.
    ASSERT_EQ(textWidth, 28);
    struct row {
        const char* what;
        FXuint opts;
        FXint w, h;
    };
    // With no pads and no frame the plain bar is 5 thick and asks for a length of 1. The
    // percentage raises the thickness to fit the text: its height plus 6 when horizontal, the
    // width of "100%" when vertical.
    const row rows[] = {
        {"horizontal", 0, 1, 5},
        {"vertical", PROGRESSBAR_VERTICAL, 5, 1},
        {"dial", PROGRESSBAR_DIAL, 60, 60},
        {"dial wins over vertical", PROGRESSBAR_DIAL | PROGRESSBAR_VERTICAL, 60, 60},
        {"horizontal with the percentage", PROGRESSBAR_PERCENTAGE, 1, std::max(5, fontHeight + 6)},
        {"vertical with the percentage", PROGRESSBAR_VERTICAL | PROGRESSBAR_PERCENTAGE, std::max(5, textWidth), 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        auto* bar = new FXProgressBar(b.shell, nullptr, 0, r.opts, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(bar->getDefaultWidth(), r.w);
        EXPECT_EQ(bar->getDefaultHeight(), r.h);
        delete bar;
    }
    // Pads and the border add up around the bar.
    auto* framed = new FXProgressBar(b.shell, nullptr, 0, FRAME_SUNKEN | FRAME_THICK, 0, 0, 0, 0, 1, 2, 3, 4);
    // A length of 1, the left and right pads 1 and 2, and two borders of 2 make 8. In the other
    // direction the thickness of 5, pads of 3 and 4 and the borders make 16, or 20 once the bar
    // size is 9.
    EXPECT_EQ(framed->getDefaultWidth(), 1 + 1 + 2 + 4);
    EXPECT_EQ(framed->getDefaultHeight(), 5 + 3 + 4 + 4);
    framed->setBarSize(9);
    EXPECT_EQ(framed->getDefaultHeight(), 9 + 3 + 4 + 4);
    delete framed;
}

TEST(ProgressBarPaint, HorizontalAndVerticalFillsOnTheEightBitScreen) {
    bench b("8");
    FXProgressBar* bar = b.bar(FRAME_SUNKEN | FRAME_THICK, 10, 10, 104, 20);
    const FXColor back = bar->getBarBGColor();
    EXPECT_EQ(bar->getBarColor(), BLUE);
    bar->setProgress(42);
    b.h.run_until_idle();
    // There are 100 inner pixels starting at x = 2, so 42 percent fills 2 to 43. The rows tested
    // are the first, a middle one and the last inside the frame.
    for (FXint x = 2; x <= 101; ++x)
        for (FXint y : {2, 10, 17})
            ASSERT_TRUE(same_colour(b.at(bar, x, y), x <= 43 ? BLUE : back)) << x << "," << y;

    // Vertical: from the bottom, 42 of 96 inner rows.
    FXProgressBar* up = b.bar(FRAME_SUNKEN | FRAME_THICK | PROGRESSBAR_VERTICAL, 200, 10, 20, 100);
    up->setProgress(42);
    b.h.run_until_idle();
    const FXint top = 100 - 2 - 40;  // 42 x 96 / 100 = 40 rows filled
    // With 40 rows filled, top is 58: rows 58 to 97 carry the bar colour and rows 2 to 57 the
    // background.
    for (FXint y = 2; y <= 97; ++y) ASSERT_TRUE(same_colour(b.at(up, 10, y), y >= top ? BLUE : back)) << y;

    // A total of 0 shows the bar full.
    bar->setTotal(0);
    b.h.run_until_idle();
    // Position 101 is the last pixel inside the frame, so the fill reaches all the way across.
    EXPECT_TRUE(same_colour(b.at(bar, 101, 10), BLUE));
}

TEST(ProgressBarPaint, ThirdsAreTruncated) {
    bench b;
    FXProgressBar* bar = b.bar(FRAME_SUNKEN | FRAME_THICK, 10, 10, 104, 20);
    bar->setTotal(3);
    bar->setProgress(1);
    b.h.run_until_idle();
    // 100 inner pixels: 33 filled, the rest not.
    EXPECT_TRUE(same_colour(b.at(bar, 2 + 32, 10), BLUE));
    // A third of 100 is 33.3, cut to 33, so the fill covers 2 to 34 and this pixel at 35 is the
    // first one outside it.
    EXPECT_FALSE(same_colour(b.at(bar, 2 + 33, 10), BLUE));
}

// A bar that draws a square after its own paint: the text's clip must be
// gone by then.
struct MarkedBar : FXProgressBar {
    using FXProgressBar::FXProgressBar;
    // The square covers 1 to 3 both ways, far from the centred text. If the text's clip were still
    // set, the red would not appear and the check at 2,2 would fail.
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override {
        FXProgressBar::paint(dc, rect);
        dc.setForeground(RED);
        dc.fillRectangle(1, 1, 3, 3);
        return 1;
    }
};

TEST(ProgressBarPaint, PercentageTextTakesTheColourOfTheSideItLiesOn) {
    bench b;
    // No frame, 100 x 20: the text's baseline is row 13, its ink rows 6 to
    // 12.
    FXProgressBar* bar = b.bar<MarkedBar>(PROGRESSBAR_PERCENTAGE, 10, 10, 100, 20);
    bar->setBarColor(GREEN);
    bar->setBarBGColor(GREY);
    EXPECT_EQ(bar->getTextColor(), BLUE);
    EXPECT_EQ(bar->getTextAltColor(), WHITE);
    struct row {
        FXuint progress;
        FXint textX, textW;  // "0%" 14 wide, "40%" 21, "100%" 28, centred
    };
    // The start is half of what the text leaves free: (100 - 14) / 2 = 43, (100 - 21) / 2 = 39
    // with the half dropped, and (100 - 28) / 2 = 36.
    const row rows[] = {{0, 43, 14}, {45, 39, 21}, {100, 36, 28}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.progress);
        bar->setProgress(r.progress);
        b.h.run_until_idle();
        FXint glyphLeft = 0, glyphRight = 0;
        for (FXint y = 6; y <= 12; ++y)
            for (FXint x = r.textX; x < r.textX + r.textW; ++x) {
                // The bar is 100 wide without a frame and its total is 100, so each percent is one
                // pixel and the fill ends at x = progress.
                const bool filled = x < FXint(r.progress);  // s = b + n = progress here
                const uint32_t px = b.at(bar, x, y);
                const FXColor fill = filled ? GREEN : GREY, text = filled ? WHITE : BLUE;
                // A pixel in the fill colour is a gap in or around the glyphs. Anything else must
                // be the text colour for its side, so a glyph in the wrong colour fails.
                if (same_colour(px, fill)) continue;
                ASSERT_TRUE(same_colour(px, text)) << x << "," << y << " " << std::hex << px;
                (filled ? glyphLeft : glyphRight)++;
            }
        if (r.progress == 0) {
            EXPECT_EQ(glyphLeft, 0);
        } else if (r.progress == 100) {
            EXPECT_EQ(glyphRight, 0);
        } else {
            EXPECT_TRUE(glyphLeft > 0 && glyphRight > 0) << "the text straddles the fill's end";
        }
        // Keeps the test from passing when no text is drawn at all.
        EXPECT_GT(glyphLeft + glyphRight, 20);
        EXPECT_TRUE(same_colour(b.at(bar, 2, 2), RED)) << "drawing after the text is not clipped";
    }

    // The vertical bar splits its text the same way, across.
    FXProgressBar* up = b.bar(PROGRESSBAR_PERCENTAGE | PROGRESSBAR_VERTICAL, 200, 10, 40, 100);
    up->setBarColor(GREEN);
    up->setBarBGColor(GREY);
    up->setProgress(50);  // the fill's top at row 50; the text's ink rows 46 to 52
    b.h.run_until_idle();
    // Both flags must turn true, which proves that glyph pixels were found on each side of the
    // fill's edge.
    bool whiteBelow = false, blueAbove = false;
    for (FXint y = 46; y <= 52; ++y)
        for (FXint x = 9; x < 30; ++x) {
            const uint32_t px = b.at(up, x, y);
            if (y >= 50) {
                ASSERT_TRUE(same_colour(px, GREEN) || same_colour(px, WHITE)) << x << "," << y;
                whiteBelow |= same_colour(px, WHITE);
            } else {
                ASSERT_TRUE(same_colour(px, GREY) || same_colour(px, BLUE)) << x << "," << y;
                blueAbove |= same_colour(px, BLUE);
            }
        }
    EXPECT_TRUE(whiteBelow && blueAbove);
}

TEST(ProgressBarPaint, DialFillsClockwiseFromTwelveAndWritesOnlyWhenTheTextFits) {
    bench b;
    FXProgressBar* dial = b.bar(PROGRESSBAR_DIAL, 10, 10, 64, 64);
    dial->setBarColor(GREEN);
    dial->setBarBGColor(GREY);
    dial->setProgress(25);
    b.h.run_until_idle();
    // The centre is near 32,32, so the three points lie in the upper right, upper left and lower
    // right quarters; 25 percent fills the first alone.
    EXPECT_TRUE(same_colour(b.at(dial, 48, 16), GREEN)) << "the quarter from 12 to 3 o'clock";
    EXPECT_TRUE(same_colour(b.at(dial, 16, 16), GREY));
    EXPECT_TRUE(same_colour(b.at(dial, 48, 48), GREY));
    EXPECT_TRUE(same_colour(b.at(dial, 0, 0), dial->getBaseColor())) << "outside the circle";
    // The rim: shadow at the upper left, hilite at the lower right, on
    // the diagonal.
    bool shadow = false, hilite = false;
    // On the diagonal the rim lies about 32 * 0.7 = 23 pixels from the centre, near 9 on this side
    // and 55 on the other. A few pixels around each spot are searched, so rounding of the circle
    // does not matter.
    for (FXint i = 6; i <= 12; ++i) shadow |= same_colour(b.at(dial, i, i), dial->getShadowColor());
    for (FXint i = 51; i <= 57; ++i) hilite |= same_colour(b.at(dial, i, i), dial->getHiliteColor());
    EXPECT_TRUE(shadow);
    EXPECT_TRUE(hilite);

    // The percentage, inverted, just below the centre: only when "100%"
    // fits 11/16 of the diameter and the font half of it.
    auto look = [&](FXProgressBar* bar) {
        // Copies every pixel of the window, so two dials of one size can be compared whole; they
        // differ just when the text was written.
        std::vector<uint32_t> px;
        for (FXint y = 0; y < bar->getHeight(); ++y)
            for (FXint x = 0; x < bar->getWidth(); ++x) px.push_back(b.at(bar, x, y));
        return px;
    };
    struct row {
        FXint size;
        bool written;
    };
    // The diameter is one less than the size. For 42 it is 41, and 41 * 11 / 16 gives 28, just
    // enough for the 28 of "100%". For 41 it is 40, which gives 27, and the text is left out.
    for (const row r : {row{64, true}, row{42, true}, row{41, false}}) {
        SCOPED_TRACE(r.size);
        FXProgressBar* plain = b.bar(PROGRESSBAR_DIAL, 100, 100, r.size, r.size);
        FXProgressBar* text = b.bar(PROGRESSBAR_DIAL | PROGRESSBAR_PERCENTAGE, 200, 100, r.size, r.size);
        for (FXProgressBar* p : {plain, text}) p->setProgress(25);
        b.h.run_until_idle();
        EXPECT_EQ(look(plain) != look(text), r.written);
        if (r.written) {
            // Inverted glyph pixels: white on black, black on white.
            const FXint d = r.size - 1, cy = d / 2 + 8 + 5 - 4;
            // The row cy is four rows above the text's baseline and so runs through the glyphs'
            // ink; one fully inverted pixel on it is enough.
            bool inverted = false;
            for (FXint x = 0; x < r.size; ++x) {
                const uint32_t p0 = b.at(plain, x, cy), p1 = b.at(text, x, cy);
                // Exclusive or gives all ones in 24 bits exactly when one pixel is the complement
                // of the other.
                if (p0 != p1) inverted |= ((p0 ^ p1) & 0xFFFFFF) == 0xFFFFFF;
            }
            EXPECT_TRUE(inverted);
        }
        // The next round places its dials at the same spots, so these two must be gone by then.
        delete plain;
        delete text;
    }
}

TEST(ProgressBarStream, SaveAndLoadKeepValuesSizeFontAndColours) {
    bench b;
    auto* bar = new FXProgressBar(b.shell, nullptr, 0, PROGRESSBAR_VERTICAL | FRAME_LINE);
    // Set under the starting total of 100; the later total of 90 is still above 37 and does not
    // clip it.
    bar->setProgress(37);
    bar->setTotal(90);
    bar->setBarSize(12);
    // The four colours all differ, so two fields swapped between saving and loading would show up
    // below.
    bar->setBarColor(0xFF112233);
    bar->setBarBGColor(0xFF445566);
    bar->setTextColor(0xFF778899);
    bar->setTextAltColor(0xFFAABBCC);
    // The cast gives null if the stream produced an object of another class, which the next line
    // catches.
    auto* loaded = dynamic_cast<FXProgressBar*>(tktest::stream_round_trip(b.h.app(), bar));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getProgress(), 37u);
    EXPECT_EQ(loaded->getTotal(), 90u);
    EXPECT_EQ(loaded->getBarSize(), 12);
    EXPECT_EQ(loaded->getBarColor(), 0xFF112233u);
    EXPECT_EQ(loaded->getBarBGColor(), 0xFF445566u);
    EXPECT_EQ(loaded->getTextColor(), 0xFF778899u);
    EXPECT_EQ(loaded->getTextAltColor(), 0xFFAABBCCu);
    EXPECT_EQ(loaded->getBarStyle(), FXuint(PROGRESSBAR_VERTICAL));
    // Fetched while the loaded bar still exists. Deleting the bar does not delete its font, so the
    // test frees it afterwards.
    FXFont* font = loaded->getFont();
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font, b.h.app().getNormalFont()) << "a font of its own, loaded with the bar";
    tktest::delete_loaded(loaded);
    delete font;
    delete bar;
}

}  // namespace

}  // namespace progress_bar_test
