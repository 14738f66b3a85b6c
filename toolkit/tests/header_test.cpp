// Column headers: the item operations and their reports, misuse, sizes,
// how one item draws its icon, caption and arrow, classic painting, presses
// on items and splits, button items, split dragging with and without
// tracking, the target's veto, cursors and tooltips, hidden columns, the XP
// look, the stream form, and both looks on screen.
#include "graphics/fonts/tests/font_files.h"
#include "graphics/input/mouse_testing.h"
#include "graphics/windows/gr_window.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXHeader.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXThemeXP.h"
#include "toolkit/FXVisual.h"
#include "toolkit/fox/FXMemoryStream.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"

#include "skin_manifest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace header_test {

using tktest::headless_app;
using tktest::headless_options;

namespace {

// Indices for the app's default cursors, looked up through HeaderTest::cursor(). A horizontal bar
// shows the first over a split, a vertical bar the second.
constexpr FXint kHSplitCursor = 3;
constexpr FXint kVSplitCursor = 4;

// Lines 10 high with the baseline 8 down, glyphs 7 apart (the test face);
// a bold face 13 high for the arrow's size.
void use_header_fonts() {
    // The arrow's size follows the font's line height: less 3, then made odd. The normal face
    // gives 10 - 3 = 7 and this one 13 - 3 = 10, made 11, so the drawing test covers both an odd
    // and an even difference.
    qmfw::Face bold = fonttest::hand_face(2, 700, false, " abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.");
    bold.lineHeight = 13;
    bold.ascent = 10;
    fonttest::use_faces(
        {fonttest::hand_face(1, 400, false, " abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789."),
         bold});
}

std::string utf8(const FXWString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// Records what reaches it; answers 1 to the message types it is told to.
struct Recorder : FXObject {
    // One message as it arrived. The index holds the message's data for item reports and -1 for
    // the pointer events listed in onDefault, whose data is an event.
    struct entry {
        FXuint type;
        FXuint id;
        FXint index;
        FXint count;  // the bar's items when the message came
    };
    // Set by HeaderTest::make(). While it is null, as in a Recorder that only asks for tips,
    // counts are logged as 0.
    FXHeader* bar = nullptr;
    std::vector<entry> log;
    // Message types to answer with 1, which tells the bar that its target has dealt with them.
    std::set<FXuint> takes;
    FXWString lastText;
    // Plays two parts. As the bar's target it logs messages and lets takes decide the answer. As
    // the sender of a tip or help query it receives the text through ID_SETSTRINGVALUE, keeps it
    // in lastText and logs nothing. Update requests are also kept out of the log, so they cannot
    // blur the order of reports.
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        const FXuint type = FXSELTYPE(sel);
        if (type == SEL_COMMAND && FXSELID(sel) == ID_SETSTRINGVALUE) {
            lastText = *static_cast<FXWString*>(ptr);
            return 1;
        }
        if (type == SEL_UPDATE) return 0;
        const bool event = type == SEL_LEFTBUTTONPRESS || type == SEL_LEFTBUTTONRELEASE || type == SEL_UNGRABBED;
        // The item count is read now, not when the test looks. That is how a report sent before a
        // change is told from one sent after it: removing from four items logs 4 if reported
        // first.
        log.push_back({type, FXSELID(sel), event ? -1 : FXint(reinterpret_cast<std::intptr_t>(ptr)),
                       bar ? bar->getNumItems() : 0});
        return takes.count(type) ? 1 : 0;
    }
    // The item reports, as "type:index" with the count in brackets.
    std::string reports() const {
        std::string out;
        for (const entry& e : log) {
            const char* n = e.type == SEL_INSERTED   ? "ins"
                            : e.type == SEL_REPLACED ? "rep"
                            : e.type == SEL_DELETED  ? "del"
                            : e.type == SEL_COMMAND  ? "cmd"
                            : e.type == SEL_CHANGED  ? "chg"
                                                     : nullptr;
            // Presses, releases and other types stay in the log but not in this text; tests that
            // need them search the log directly.
            if (!n) continue;
            out += std::string(out.empty() ? "" : " ") + n + ":" + std::to_string(e.index) + "(" +
                   std::to_string(e.count) + ")";
        }
        return out;
    }
};

// Records where the bar asks it to draw.
struct TestItem : FXHeaderItem {
    using FXHeaderItem::FXHeaderItem;
    // Points into the owning TestHeader. Null until createItem() sets it, and then nothing is
    // recorded.
    std::vector<std::string>* draws = nullptr;
    // Notes the caption and rectangle, then draws for real, so tests of the pixels see the usual
    // result.
    void draw(const FXHeader* header, FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h) override {
        if (draws)
            draws->push_back(utf8(label) + " " + std::to_string(x) + "," + std::to_string(y) + "," +
                             std::to_string(w) + "," + std::to_string(h));
        FXHeaderItem::draw(header, dc, x, y, w, h);
    }
};

// The shape of the list view's header: items of its own and hidden columns.
struct TestHeader : FXHeader {
    // Indices that isItemShown() reports as hidden. Changing the set does not notify the bar, so a
    // test that checks the screen afterwards must ask for a new layout or paint itself.
    std::set<FXint> hidden;
    std::vector<std::string> draws;
    TestHeader(FXComposite* p, FXObject* tgt, FXuint opts, FXint x, FXint y, FXint w, FXint h)
        : FXHeader(p, tgt, 9, opts | LAYOUT_EXPLICIT, x, y, w, h) {}
    // The bar calls this when an item is added by text, so such items record their drawing. An
    // FXHeaderItem passed in ready-made bypasses it and leaves no record.
    FXHeaderItem* createItem(const FXWString& text, FXIcon* icon, FXint size, void* ptr) override {
        auto* item = new TestItem(text, icon, size, ptr);
        item->draws = &draws;
        return item;
    }
    FXbool isItemShown(FXint index) const override { return hidden.count(index) == 0; }
};

// Colours as the screen shows them, within what the depth can hold.
bool near(uint32_t shown, FXColor want, int tolerance = 8) {
    // Compares red, green and blue one by one and ignores the top byte. A 5-6-5 screen drops low
    // bits, so 250 may come back as 248, within the default 8; the checks at depth 8 pass a
    // tolerance of 48.
    for (int s = 0; s < 24; s += 8) {
        const int a = int((shown >> s) & 0xFF), b = int((want >> s) & 0xFF);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

// A shell at the screen's origin, so that screen and shell coordinates
// agree, with a bar at (0, top) in it.
class HeaderTest : public testing::Test {
public:
    // The options call is evaluated before the app is constructed, so the faces are in place when
    // it starts. Members are built in declaration order, and h must stay ahead of shell, which
    // takes the app's address.
    explicit HeaderTest(const std::string& layout = "8", bool shipped = false) : h(options(layout, shipped)) {
        tktest::bring_up(shell);
        h.run_until_idle();
    }
    // Chooses the fonts as a side effect, which is why it is called in the initializer of h and
    // not in the constructor's body.
    static headless_options options(const std::string& layout, bool shipped) {
        if (shipped)
            tktest::use_shipped_font();
        else
            use_header_fonts();
        headless_options o;
        o.layout = layout;
        return o;
    }
    // Items named by their captions with their sizes, on a bar 300 wide.
    TestHeader* make(FXuint opts, const std::vector<std::pair<const char16_t*, FXint>>& columns, FXint top = 0,
                     FXint barHeight = 20) {
        // The bar's target is rec and its identifier is 9, as passed by TestHeader's constructor.
        // Being 300 wide in a 320 shell, it leaves room for filler after short items.
        bar = new TestHeader(&shell, &rec, opts, 0, top, 300, barHeight);
        rec.bar = bar;
        for (const auto& c : columns) bar->appendItemText(c.first, NULL, c.second);
        tktest::bring_up(*bar);
        // Lays out and paints the new bar before the log is emptied, so a test starts from a quiet
        // bar and sees only messages it caused.
        shell.recalc();
        h.run_until_idle();
        rec.log.clear();
        return bar;
    }
    uint32_t at(FXint x, FXint y) { return grtest::screen_pixel(h.screen(), uint32_t(x), uint32_t(y)); }
    // Throws pending exposes away, so that a following damaged() tells only of later changes.
    void drain() {
        GrEvent ev;
        while (gr_next_expose(&ev)) {
        }
    }
    // Empties the expose queue while looking, so each call answers for the time since the last.
    // The exposes it takes are not painted; a test that then reads pixels needs a fresh update.
    bool damaged() {
        bool any = false;
        GrEvent ev;
        while (gr_next_expose(&ev)) any |= ev.window == bar->grWindow();
        return any;
    }
    FXCursor* cursor(FXint which) { return h.app().getDefaultCursor(which); }

    headless_app h;
    // Timers are driven by this clock through fire_at(), so the tip tests need not wait.
    tktest::manual_clock clock;
    FXShell shell{&h.app(), 0, 0, 0, 320, 120};
    Recorder rec;
    TestHeader* bar = nullptr;
};

// Items.

TEST_F(HeaderTest, ItemOperationsReportToTheTargetInTheirOrder) {
    make(FRAME_RAISED, {{u"A", 10}, {u"B", 20}});
    struct row {
        const char* what;
        std::function<void(FXHeader*)> call;
        const char* reports;  // "type:index(items when reported)"
        const char* after;    // captions with sizes
    };
    // The rows run in order on one bar, so each row starts from the captions and sizes the
    // previous one left. Adding or moving a row changes what the later ones must expect.
    const std::vector<row> rows = {
        {"insert at the count appends, reported after",
         [](FXHeader* b) { EXPECT_EQ(b->insertItemText(2, u"C", NULL, 30, NULL, TRUE), 2); }, "ins:2(3)",
         "A10 B20 C30"},
        {"a negative size becomes 0", [](FXHeader* b) { b->insertItemText(0, u"N", NULL, -5, NULL, TRUE); },
         "ins:0(4)", "N0 A10 B20 C30"},
        {"replacing keeps the old size, reported before",
         [](FXHeader* b) { b->replaceItem(1, new FXHeaderItem(u"R", NULL, 77), TRUE); }, "rep:1(4)",
         "N0 R10 B20 C30"},
        {"replacing by text with size 99 keeps the old size",
         [](FXHeader* b) { b->replaceItemText(2, u"T", NULL, 99, NULL, TRUE); }, "rep:2(4)", "N0 R10 T20 C30"},
        {"removing is reported before", [](FXHeader* b) { b->removeItem(0, TRUE); }, "del:0(4)", "R10 T20 C30"},
        {"without notify nothing is sent",
         [](FXHeader* b) {
             // The appended S is at index 3 and goes again at once. Replacing by text ignores the
             // given size 1, so Q keeps 10, and the prepended P brings its own 3.
             b->appendItemText(u"S", NULL, 5);
             b->removeItem(3);
             b->replaceItemText(0, u"Q", NULL, 1);
             b->prependItem(new FXHeaderItem(u"P", NULL, 3));
         },
         "", "P3 Q10 T20 C30"},
        {"setting a size stores it, never below 0",
         [](FXHeader* b) {
             b->setItemSize(0, -4);
             b->setItemSize(3, 31);
         },
         "", "P0 Q10 T20 C31"},
        {"clearing reports every index from the first",
         [](FXHeader* b) {
             // Drops P silently, leaving three items. The three reports then show a count of 3
             // each, so they are sent before any item is taken away.
             b->removeItem(0);
             b->clearItems(TRUE);
         },
         "del:0(3) del:1(3) del:2(3)", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        rec.log.clear();
        r.call(bar);
        EXPECT_EQ(rec.reports(), r.reports);
        std::string shape;
        // Writes the bar as captions with sizes, such as "A10 B20", so one comparison covers
        // order, text and size.
        for (FXint i = 0; i < bar->getNumItems(); ++i)
            shape += (shape.empty() ? "" : " ") + utf8(bar->getItemText(i)) + std::to_string(bar->getItemSize(i));
        EXPECT_EQ(shape, r.after);
        for (const Recorder::entry& e : rec.log) EXPECT_EQ(e.id, 9u) << "the bar's identifier";
    }
    EXPECT_EQ(bar->getNumItems(), 0);
}

TEST_F(HeaderTest, ItemSettersRepaintOrRecalcOnlyOnAChange) {
    make(FRAME_RAISED, {{u"A", 10}, {u"B", 20}});
    FXIcon icon(&h.app(), NULL, 0, 0, 4, 4);
    // Removes the exposes and the dirty flag left from setting up; without both steps the checks
    // for no change would see old traces.
    drain();
    bar->clearFlags(FLAG_DIRTY);
    bar->setItemText(0, u"A");
    bar->setItemIcon(0, NULL);
    bar->setItemSize(0, 10);
    bar->setArrowDir(0, HEADER_ARROW_NONE);
    EXPECT_FALSE(damaged()) << "nothing changed";
    EXPECT_FALSE(bar->getFlags() & FLAG_DIRTY);

    bar->setItemText(0, u"New");
    EXPECT_TRUE(damaged());
    EXPECT_FALSE(bar->getFlags() & FLAG_DIRTY) << "a new caption is repainted, not laid out";
    EXPECT_EQ(utf8(bar->getItemText(0)), "New");
    bar->setItemIcon(1, &icon);
    EXPECT_TRUE(damaged());
    EXPECT_EQ(bar->getItemIcon(1), &icon);
    bar->setArrowDir(1, HEADER_ARROW_UP);
    EXPECT_TRUE(damaged());
    EXPECT_EQ(bar->getArrowDir(1), HEADER_ARROW_UP);
    EXPECT_EQ(bar->getArrowDir(0), HEADER_ARROW_NONE) << "a new item has no arrow";
    bar->setItemSize(1, 25);
    EXPECT_TRUE(bar->getFlags() & FLAG_DIRTY);
    bar->setItemData(1, &icon);
    EXPECT_EQ(bar->getItemData(1), &icon);
    EXPECT_EQ(bar->getItemData(0), nullptr);
    // FRAME_SUNKEN is passed on purpose: it lies outside the header bits and has to be masked off,
    // leaving the raised frame as it was.
    bar->setHeaderStyle(HEADER_BUTTON | FRAME_SUNKEN);
    EXPECT_EQ(bar->getHeaderStyle(), HEADER_BUTTON) << "only the header bits change";
    EXPECT_EQ(bar->getOptions() & FRAME_MASK, FRAME_RAISED);
}

TEST_F(HeaderTest, MisuseIsFatalWithTheClassName) {
    make(FRAME_RAISED, {{u"A", 10}, {u"B", 20}});
    // The fixture runs no thread of its own, so the child is a plain fork.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // The fast style forks and runs the statement in the child without starting the test program
    // again. The flag is global, so the old value is put back at the end of the test.
    GTEST_FLAG_SET(death_test_style, "fast");
    using Call = std::function<void(FXHeader*, FXint)>;
    struct op {
        const char* name;
        Call call;
    };
    // The index operations, each asked at -1 and at the count.
    const std::vector<op> indexed = {
        {"removeItem", [](FXHeader* b, FXint i) { b->removeItem(i); }},
        {"retrieveItem", [](FXHeader* b, FXint i) { b->retrieveItem(i); }},
        {"setItemText", [](FXHeader* b, FXint i) { b->setItemText(i, u"x"); }},
        {"getItemText", [](FXHeader* b, FXint i) { b->getItemText(i); }},
        {"setItemIcon", [](FXHeader* b, FXint i) { b->setItemIcon(i, NULL); }},
        {"getItemIcon", [](FXHeader* b, FXint i) { b->getItemIcon(i); }},
        {"setItemSize", [](FXHeader* b, FXint i) { b->setItemSize(i, 1); }},
        {"getItemSize", [](FXHeader* b, FXint i) { b->getItemSize(i); }},
        {"getItemOffset", [](FXHeader* b, FXint i) { b->getItemOffset(i); }},
        {"setItemData", [](FXHeader* b, FXint i) { b->setItemData(i, NULL); }},
        {"getItemData", [](FXHeader* b, FXint i) { b->getItemData(i); }},
        {"setArrowDir", [](FXHeader* b, FXint i) { b->setArrowDir(i, 0); }},
        {"getArrowDir", [](FXHeader* b, FXint i) { b->getArrowDir(i); }},
        {"replaceItem", [](FXHeader* b, FXint i) { b->replaceItem(i, new FXHeaderItem(u"x")); }},
    };
    for (const op& o : indexed)
        for (FXint index : {-1, 2}) {
            SCOPED_TRACE(std::string(o.name) + " at " + std::to_string(index));
            // Runs in the child process, so the bar here still has its two items for the next
            // round. Index 2 is the count, one past the last valid index.
            EXPECT_DEATH(o.call(bar, index), std::string("FXHeader::") + o.name + ": index out of range");
        }
    struct row {
        std::function<void(FXHeader*)> call;
        const char* message;
    };
    // Inserting allows one index more than the other operations: 2, the count, appends, as the
    // operations test shows. So its limits are tried at -1 and 3.
    const std::vector<row> rows = {
        {[](FXHeader* b) { b->insertItem(0, NULL); }, "insertItem: item is NULL"},
        {[](FXHeader* b) { b->insertItem(-1, new FXHeaderItem(u"x")); }, "insertItem: index out of range"},
        {[](FXHeader* b) { b->insertItem(3, new FXHeaderItem(u"x")); }, "insertItem: index out of range"},
        {[](FXHeader* b) { b->replaceItem(0, NULL); }, "replaceItem: item is NULL"},
        {[](FXHeader* b) { b->setFont(NULL); }, "setFont: NULL font specified"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.message);
        EXPECT_DEATH(r.call(bar), std::string("FXHeader::") + r.message);
    }
    GTEST_FLAG_SET(death_test_style, style);
}

// Sizes.

TEST_F(HeaderTest, ItemsAndTheBarMeasureThemselves) {
    // Starts without items to show the empty sizes, then adds one item each with caption only,
    // icon only, both and neither.
    make(FRAME_RAISED, {});
    EXPECT_EQ(bar->getDefaultWidth(), 0) << "no items: no size, not even the pads";
    EXPECT_EQ(bar->getDefaultHeight(), 0);
    const FXint fh = bar->getFont()->getFontHeight();
    ASSERT_EQ(fh, 10);
    FXIcon tall(&h.app(), NULL, 0, 0, 6, 18);
    FXIcon small(&h.app(), NULL, 0, 0, 6, 4);
    bar->appendItemText(u"ab", NULL, 40);
    bar->appendItemText(u"", &tall, 30);
    bar->appendItemText(u"cd", &small, 20);
    bar->appendItemText(u"", NULL, 10);
    // Pads 2 on every side, border 1.
    const std::vector<std::pair<FXint, FXint>> sizes = {{40, fh + 6}, {30, 18 + 6}, {20, fh + 6}, {10, 6}};
    for (FXint i = 0; i < 4; ++i) {
        EXPECT_EQ(bar->retrieveItem(i)->getWidth(bar), sizes[size_t(i)].first) << i;
        EXPECT_EQ(bar->retrieveItem(i)->getHeight(bar), sizes[size_t(i)].second) << i;
    }
    // The sum 40 + 30 + 20 + 10, with the tallest item, 18 + 6, giving the height.
    EXPECT_EQ(bar->getDefaultWidth(), 100);
    EXPECT_EQ(bar->getDefaultHeight(), 24);
    bar->hidden = {1};
    EXPECT_EQ(bar->getDefaultWidth(), 70) << "a hidden item takes no width";
    EXPECT_EQ(bar->getDefaultHeight(), 24) << "but the height is over every item";
    // Offsets skip the hidden item as well: without it the third item would start at 70 instead of
    // 40.
    EXPECT_EQ(bar->getItemOffset(2), 40);
    EXPECT_EQ(bar->getItemOffset(3), 60);

    // Standing on end: widths from the contents, heights the sizes.
    bar->hidden.clear();
    bar->setHeaderStyle(HEADER_VERTICAL);
    // Two glyphs are 14 wide, and pads and border add 6. The third item has icon 6, gap 4 and
    // caption 14, so 30 with the edges, and this widest one sets the bar's width. The sizes now
    // add up along y.
    const std::vector<std::pair<FXint, FXint>> upright = {{14 + 6, 40}, {6 + 6, 30}, {6 + 4 + 14 + 6, 20}, {6, 10}};
    for (FXint i = 0; i < 4; ++i) {
        EXPECT_EQ(bar->retrieveItem(i)->getWidth(bar), upright[size_t(i)].first) << i;
        EXPECT_EQ(bar->retrieveItem(i)->getHeight(bar), upright[size_t(i)].second) << i;
    }
    EXPECT_EQ(bar->getDefaultWidth(), 30);
    EXPECT_EQ(bar->getDefaultHeight(), 100);
}

// One item's drawing, on an image through a context that writes down what
// it is asked to draw.
struct RecordingDC : FXDCWindow {
    RecordingDC(FXDrawable* d, const FXHeader* bar) : FXDCWindow(d), bar(bar) {}
    const FXHeader* bar;
    // The last colour set, used to tell hilite lines from shadow lines and to check that captions
    // use the bar's text colour.
    FXColor fg = 0;
    std::vector<std::string> ops;
    void setForeground(FXColor c) override {
        fg = c;
        FXDCWindow::setForeground(c);
    }
    // A caption in another colour gets a suffix in the record, so the comparison with the expected
    // string fails and shows why.
    void drawText(FXint x, FXint y, const FXwchar* s, FXuint n) override {
        ops.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " +
                      utf8(FXWString(s, FXint(n))) + (fg == bar->getTextColor() ? "" : " (colour?)"));
        FXDCWindow::drawText(x, y, s, n);
    }
    void drawLine(FXint x1, FXint y1, FXint x2, FXint y2) override {
        // Hilite is tested first, so a test must give the bar different hilite and shadow colours
        // or the shadow lines would be recorded as hilite.
        const char* c = fg == bar->getHiliteColor() ? "hi" : fg == bar->getShadowColor() ? "sh" : "?";
        ops.push_back(std::string(c) + " " + std::to_string(x1) + "," + std::to_string(y1) + "-" +
                      std::to_string(x2) + "," + std::to_string(y2));
        FXDCWindow::drawLine(x1, y1, x2, y2);
    }
    void drawIcon(const FXIcon* icon, FXint x, FXint y) override {
        ops.push_back("icon " + std::to_string(x) + "," + std::to_string(y));
        FXDCWindow::drawIcon(icon, x, y);
    }
};

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += (out.empty() ? "" : "; ") + s;
    return out;
}

TEST_F(HeaderTest, AnItemDrawsWhatFitsOfIconCaptionAndArrow) {
    make(FRAME_RAISED, {});
    // Three colours that cannot be confused, so RecordingDC can name each line and check each
    // caption.
    bar->setTextColor(FXRGB(0, 0, 0));
    bar->setHiliteColor(FXRGB(255, 0, 0));
    bar->setShadowColor(FXRGB(0, 0, 255));
    FXIcon icon(&h.app(), NULL, 0, 0, 8, 8);
    icon.create();
    FXFont bold(&h.app(), u"bold", 10, FONTWEIGHT_BOLD);
    bold.create();
    // The expected arrow of 11 pixels rests on this height, so a wrong font stops the test here.
    ASSERT_EQ(bold.getFontHeight(), 13);
    // Inside pads 2 and border 1 the item starts at (3, 3) and is 10 high;
    // glyphs are 7 wide, "..." 21, the baseline 8 down: y 11.
    struct row {
        FXint width;
        const char16_t* caption;
        FXIcon* icon;
        FXuchar arrow;
        bool boldFont;
        const char* shows;
    };
    // Room is the width less 6. At 60 it is 54; less 21 for the dots leaves 33, four glyphs, so
    // the dots start at 3 + 28 = 31. At 25 the room of 19 cannot hold the dots and one glyph is
    // drawn alone; at 10 nothing fits. The arrow after "ab" needs 14 + 8 + 7 = 29, which 34 holds
    // and 24 does not. In the last row a room of exactly 11 is still refused for an 11-pixel
    // arrow.
    const std::vector<row> rows = {
        {40, u"abcd", NULL, HEADER_ARROW_NONE, false, "text 3,11 abcd"},
        {60, u"abcdefgh", NULL, HEADER_ARROW_NONE, false, "text 3,11 abcd; text 31,11 ..."},
        {40, u"abcdefgh", NULL, HEADER_ARROW_NONE, false, "text 3,11 a; text 10,11 ..."},
        {25, u"abcd", NULL, HEADER_ARROW_NONE, false, "text 3,11 a"},
        {10, u"abcd", NULL, HEADER_ARROW_NONE, false, ""},
        {40, u"ab", &icon, HEADER_ARROW_NONE, false, "icon 3,4; text 15,11 ab"},
        {13, u"", &icon, HEADER_ARROW_NONE, false, ""},
        // Arrow 7 (10 - 3, odd), 8 after the caption, its top at 3 + 1.
        {40, u"ab", NULL, HEADER_ARROW_UP, false, "text 3,11 ab; hi 28,4-31,11; hi 25,11-32,11; sh 28,4-25,11"},
        {40, u"ab", NULL, HEADER_ARROW_DOWN, false, "text 3,11 ab; hi 28,11-31,4; sh 28,11-25,4; sh 25,4-32,4"},
        {30, u"ab", NULL, HEADER_ARROW_UP, false, "text 3,11 ab"},
        {20, u"", NULL, HEADER_ARROW_DOWN, false, "hi 6,11-9,4; sh 6,11-3,4; sh 3,4-10,4"},
        // With 13-pixel lines the arrow is 11; the item is 10 high inside,
        // so its top is at 3 + (10 - 11) / 2 = 3.
        {30, u"", NULL, HEADER_ARROW_UP, true, "hi 8,3-13,14; hi 3,14-14,14; sh 8,3-3,14"},
        {17, u"", NULL, HEADER_ARROW_UP, true, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.width) + " " + utf8(FXWString(r.caption)));
        // An item measures and draws with the font of the bar handed to it, so the font is changed
        // there even though the item is not in the bar.
        bar->setFont(r.boldFont ? &bold : h.app().getNormalFont());
        FXHeaderItem item(r.caption, r.icon, r.width);
        item.setArrowDir(r.arrow);
        // Sixteen high is the 10 of a normal text line plus pads and border, 6 in all.
        FXImage image(&h.app(), NULL, 0, r.width, 16);
        image.create();
        RecordingDC dc(&image, bar);
        item.draw(bar, dc, 0, 0, r.width, 16);
        EXPECT_EQ(joined(dc.ops), r.shows);
    }
}

// Classic painting.

TEST_F(HeaderTest, ClassicPaintRaisesItemsSinksThePressedOneAndSkipsHiddenOnes) {
    make(FRAME_RAISED | HEADER_BUTTON, {{u"", 100}, {u"", 50}, {u"", 50}});
    bar->hidden = {1};
    // Four different colours, so each line of a bevel can be told from its neighbours and from the
    // white inside.
    const FXColor hi = FXRGB(255, 0, 0), sh = FXRGB(0, 0, 255), border = FXRGB(0, 255, 0), base = FXRGB(255, 255, 0);
    bar->setHiliteColor(hi);
    bar->setShadowColor(sh);
    bar->setBorderColor(border);
    bar->setBaseColor(base);
    bar->setBackColor(FXRGB(255, 255, 255));
    // Hiding a column does not by itself mark the bar for layout, so it is asked for here before
    // the screen is read.
    bar->recalc();
    shell.layout();
    h.run_until_idle();
    const int tol = 48;
    // Items at 0..100 and 100..150 (the hidden one takes no room), filler
    // from 150 to 300.
    for (FXint left : {0, 100, 150}) {
        EXPECT_TRUE(near(at(left, 10), hi, tol)) << left;
        EXPECT_TRUE(near(at(left + 5, 0), hi, tol)) << left;
        EXPECT_TRUE(near(at(left + 5, 19), sh, tol)) << left;
    }
    // The last pixel of each item and of the filler, one before the next bevel starts.
    for (FXint right : {99, 149, 299}) EXPECT_TRUE(near(at(right, 10), sh, tol)) << right;
    EXPECT_TRUE(near(at(50, 10), FXRGB(255, 255, 255), tol)) << "the inside in the back colour";

    // Lands on the third item, index 2, which is drawn at 100..150 because the second is hidden.
    h.motion(120, 10);
    h.press(1, 120, 10);
    h.run_until_idle();
    EXPECT_TRUE(near(at(105, 0), sh, tol)) << "pressed: sunken";
    EXPECT_TRUE(near(at(105, 19), hi, tol));
    EXPECT_TRUE(near(at(5, 0), hi, tol)) << "the others stay raised";
    h.release(1, 120, 10);
    h.run_until_idle();
    EXPECT_TRUE(near(at(105, 0), hi, tol));

    // The thick frame: two-pixel bevels, the filler too.
    bar->setFrameStyle(FRAME_RAISED | FRAME_THICK);
    bar->update();
    h.run_until_idle();
    for (FXint left : {0, 150}) {
        EXPECT_TRUE(near(at(left + 5, 0), hi, tol)) << left;
        EXPECT_TRUE(near(at(left + 5, 1), base, tol)) << left;
        EXPECT_TRUE(near(at(left + 5, 18), sh, tol)) << left;
        EXPECT_TRUE(near(at(left + 5, 19), border, tol)) << left;
    }
}

TEST_F(HeaderTest, PaintDrawsOnlyTheItemsTheDamageReaches) {
    make(FRAME_RAISED, {{u"A", 100}, {u"B", 50}, {u"C", 100}});
    bar->draws.clear();
    {
        // Painting is called directly with a chosen band, so the result does not depend on how the
        // screen would report its damage. The band covers 120 to 160: A ends at 100 and stays out,
        // while B and C both overlap it. With B hidden, C moves to 100 and is the only one
        // reached.
        FXDCWindow dc(bar);
        FXRectangle band(120, 0, 40, 20);
        bar->paint(dc, band);
    }
    EXPECT_EQ(joined(bar->draws), "B 100,0,50,20; C 150,0,100,20");
    bar->hidden = {1};
    bar->draws.clear();
    {
        FXDCWindow dc(bar);
        FXRectangle band(120, 0, 40, 20);
        bar->paint(dc, band);
    }
    EXPECT_EQ(joined(bar->draws), "C 100,0,100,20");
}

TEST_F(HeaderTest, AnEmptyBarIsOneRaisedBevel) {
    make(FRAME_RAISED, {});
    bar->setHiliteColor(FXRGB(255, 0, 0));
    bar->setShadowColor(FXRGB(0, 0, 255));
    bar->update();
    h.run_until_idle();
    // The four checks are the middle of each outer edge of the 300 x 20 bar: left and top in
    // hilite, bottom and right in shadow.
    EXPECT_TRUE(near(at(0, 10), FXRGB(255, 0, 0), 48));
    EXPECT_TRUE(near(at(150, 0), FXRGB(255, 0, 0), 48));
    EXPECT_TRUE(near(at(150, 19), FXRGB(0, 0, 255), 48));
    EXPECT_TRUE(near(at(299, 10), FXRGB(0, 0, 255), 48));
}

// Presses.

// What a press did: "none", "press N" or "split N".
std::string pressEffect(FXHeader* bar) {
    // A drag also sets FLAG_PRESSED, so that flag decides first whether anything happened, and
    // FLAG_TRYDRAG then separates a split from a button.
    const FXuint f = bar->getFlags();
    if (!(f & FLAG_PRESSED)) return "none";
    return std::string((f & FLAG_TRYDRAG) ? "split " : "press ") + std::to_string(bar->getActiveItem());
}

TEST_F(HeaderTest, PressesHitButtonsInsideAndSplitsWithinEightPixelsOfAnEnd) {
    struct row {
        FXuint opts;
        std::vector<std::pair<const char16_t*, FXint>> items;
        FXint x;
        const char* effect;
    };
    // Splits lie at the ends 100, 150 and 250. At 103 the pointer is over B but still drags A's
    // end. With Z of size 0, A and Z both end at 100 and the later one is taken, so an empty
    // column can be pulled open again. At 5 the pointer is too close to the bar's start for a
    // button, and no item ends there; at 270 it is past the last item.
    const std::vector<row> rows = {
        {HEADER_BUTTON, {{u"A", 100}, {u"B", 50}, {u"C", 100}}, 5, "none"},
        {HEADER_BUTTON, {{u"A", 100}, {u"B", 50}, {u"C", 100}}, 50, "press 0"},
        {HEADER_BUTTON, {{u"A", 100}, {u"B", 50}, {u"C", 100}}, 95, "split 0"},
        {HEADER_BUTTON, {{u"A", 100}, {u"B", 50}, {u"C", 100}}, 103, "split 0"},
        {HEADER_BUTTON, {{u"A", 100}, {u"B", 50}, {u"C", 100}}, 145, "split 1"},
        {HEADER_BUTTON, {{u"A", 100}, {u"B", 50}, {u"C", 100}}, 160, "press 2"},
        {HEADER_BUTTON, {{u"A", 100}, {u"Z", 0}, {u"C", 100}}, 103, "split 1"},
        {0, {{u"A", 100}, {u"B", 50}, {u"C", 100}}, 50, "none"},
        {0, {{u"A", 100}, {u"B", 50}, {u"C", 100}}, 95, "split 0"},
        {HEADER_BUTTON, {{u"A", 100}, {u"B", 50}, {u"C", 100}}, 270, "none"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.opts) + " at " + std::to_string(r.x));
        make(FRAME_RAISED | r.opts, r.items);
        h.motion(r.x, 10);
        h.press(1, r.x, 10);
        EXPECT_EQ(pressEffect(bar), r.effect);
        if (std::string(r.effect) != "none") {
            // The bar turns its updates off while it is acting on a press; the button test sees
            // the flag come back after the release.
            EXPECT_FALSE(bar->getFlags() & FLAG_UPDATE);
            // True when the text begins with "split", since a search from the back limited to
            // position 0 can match only at the start.
            const bool split = std::string(r.effect).rfind("split", 0) == 0;
            EXPECT_EQ(bar->getDragCursor(), cursor(split ? kHSplitCursor : DEF_ARROW_CURSOR));
        }
        // Holds for the rows with effect "none" too: the bar grabs the pointer on a press even
        // when nothing is hit.
        EXPECT_TRUE(bar->grabbed());
        h.release(1, r.x, 10);
        EXPECT_FALSE(bar->grabbed());
        EXPECT_EQ(bar->getDragCursor(), cursor(DEF_ARROW_CURSOR));
        h.run_until_idle();
        // Each row needs fresh items, and make() always builds a new bar. The pointer is cleared
        // so that nothing uses the deleted one.
        delete bar;
        bar = nullptr;
    }
}

TEST_F(HeaderTest, AButtonItemCommandsOnlyWhenReleasedWhileDrawnPressed) {
    make(FRAME_RAISED | HEADER_BUTTON, {{u"A", 100}, {u"B", 50}, {u"C", 100}});
    // C covers 150 to 250, and 160 is 10 past the split at 150, far enough to count as a button
    // press.
    h.motion(160, 10);
    h.press(1, 160, 10);
    EXPECT_TRUE(bar->isActivePressed());
    EXPECT_TRUE(damaged()) << "the item sinks";
    h.release(1, 170, 10);
    EXPECT_EQ(rec.reports(), "cmd:2(3)");
    EXPECT_FALSE(bar->isActivePressed());
    EXPECT_TRUE(bar->getFlags() & FLAG_UPDATE);
    EXPECT_TRUE(damaged()) << "and rises again";

    // Off the item (along or across the bar) it rises; back on it sinks.
    for (const std::pair<FXint, FXint>& off : std::vector<std::pair<FXint, FXint>>{{120, 10}, {160, 30}}) {
        rec.log.clear();
        h.press(1, 160, 10);
        // Takes away the repaint caused by the press, so the next check sees only what leaving the
        // item damages.
        drain();
        h.motion(off.first, off.second);
        EXPECT_FALSE(bar->isActivePressed());
        EXPECT_TRUE(damaged());
        h.motion(200, 15);
        EXPECT_TRUE(bar->isActivePressed());
        EXPECT_TRUE(damaged());
        // Still inside the item, so the pressed state stays the same and no expose may follow.
        h.motion(200, 16);
        EXPECT_FALSE(damaged()) << "no change, no repaint";
        h.motion(off.first, off.second);
        h.release(1, off.first, off.second);
        EXPECT_EQ(rec.reports(), "") << "released off the item";
    }
}

TEST_F(HeaderTest, TheTargetMayTakeThePressOrTheRelease) {
    make(FRAME_RAISED | HEADER_BUTTON, {{u"A", 100}, {u"B", 50}});
    // A target that answers 1 to the press keeps the bar from choosing an item, but the grab and
    // its release still belong to the bar.
    rec.takes = {SEL_LEFTBUTTONPRESS};
    h.press(1, 50, 10);
    EXPECT_EQ(pressEffect(bar), "none") << "the bar does not act";
    EXPECT_TRUE(bar->grabbed()) << "yet holds the pointer";
    h.motion(60, 10);
    EXPECT_TRUE(bar->grabbed());
    h.release(1, 60, 10);
    EXPECT_FALSE(bar->grabbed());
    EXPECT_EQ(rec.reports(), "");

    rec.takes = {SEL_LEFTBUTTONRELEASE};
    h.press(1, 50, 10);
    EXPECT_EQ(pressEffect(bar), "press 0");
    h.release(1, 50, 10);
    EXPECT_EQ(rec.reports(), "") << "no command";
    // The missing command could also mean that the release was never offered, so the log is
    // searched for it.
    bool offered = false;
    for (const Recorder::entry& e : rec.log) offered |= e.type == SEL_LEFTBUTTONRELEASE;
    EXPECT_TRUE(offered);

    rec.takes.clear();
    bar->disable();
    // Built by hand and sent straight to the bar, to read the handler's answer: 0, as a disabled
    // bar leaves the press unhandled.
    FXEvent ev;
    ev.win_x = 50;
    ev.win_y = 10;
    EXPECT_EQ(bar->handle(&h.app(), FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev), 0);
    EXPECT_FALSE(bar->grabbed());
}

// Split dragging.

class SplitDragTest : public HeaderTest {
protected:
    // At this depth a pixel is 5-6-5, so inverting it flips known bits and can be compared
    // exactly.
    SplitDragTest() : HeaderTest("16") {}
    // The shell's pixels down one column, above, in and below the bar.
    std::vector<uint32_t> column(FXint x) {
        // Samples every seventh row, 18 pixels from 0 to 119. With the bar at 40 to 60, the rows
        // 42, 49 and 56 fall inside it and the others above or below.
        std::vector<uint32_t> out;
        for (FXint y = 0; y < 120; y += 7) out.push_back(at(x, y));
        return out;
    }
    // Every bit of a 5-6-5 pixel inverted, as the screen reads it back.
    static std::vector<uint32_t> inverted(std::vector<uint32_t> v) {
        // The mask covers the upper 5, 6 and 5 bits of red, green and blue. The low bits do not
        // exist on the screen and read back as 0, so they must stay 0 here as well.
        for (uint32_t& c : v) c ^= 0xF8FCF8u;
        return v;
    }
    // One checksum over the whole shell, so a leftover line anywhere in it shows up.
    uint32_t crc() { return grtest::screen_crc(h.screen(), 0, 0, 320, 120); }
};

TEST_F(SplitDragTest, WithoutTrackingAnInvertedLineFollowsAndTheSizeComesAtTheRelease) {
    make(FRAME_RAISED | HEADER_BUTTON, {{u"A", 100}, {u"B", 50}, {u"C", 100}}, 40);
    const uint32_t before = crc();
    const std::vector<uint32_t> at100 = column(100), at101 = column(101), at130 = column(130);
    // Three pixels right of the split at 100. The bar keeps this distance, which is why moving to
    // 133 puts the line at 130.
    h.motion(103, 50);
    h.press(1, 103, 50);
    ASSERT_EQ(pressEffect(bar), "split 0");
    EXPECT_EQ(column(100), inverted(at100)) << "two pixels over the whole shell, the bar included";
    EXPECT_EQ(column(101), inverted(at101));

    h.motion(133, 50);  // the split follows at the pointer's distance from it: 130
    EXPECT_EQ(column(100), at100) << "the old line is gone";
    EXPECT_EQ(column(130), inverted(at130));
    EXPECT_EQ(bar->getItemSize(0), 100) << "not resized yet";
    // Inverting the same pixels twice gives back the old ones, so a line is removed by drawing it
    // again at its old place.
    h.motion(103, 50);
    EXPECT_EQ(column(130), at130);
    h.motion(133, 50);
    h.motion(20, 50);
    h.motion(1, 50);  // the split would go left of the item's start
    EXPECT_EQ(rec.reports(), "") << "nothing while dragging";
    h.release(1, 1, 50);
    EXPECT_EQ(rec.reports(), "chg:0(3)");
    EXPECT_EQ(bar->getItemSize(0), 0) << "never below 0";
    EXPECT_FALSE(bar->getFlags() & FLAG_TRYDRAG);
    // Restores the size the drag changed, so that the picture can be compared with the one taken
    // before the press.
    bar->setItemSize(0, 100);
    h.run_until_idle();
    EXPECT_EQ(crc(), before) << "no line is left behind";

    // A drag that ends where it began still reports once.
    rec.log.clear();
    // Two pixels before the split at 150, so this drags the end of B. The size ends at 50 again,
    // yet the release reports it.
    h.press(1, 148, 50);
    h.motion(170, 50);
    h.motion(148, 50);
    h.release(1, 148, 50);
    EXPECT_EQ(rec.reports(), "chg:1(3)");
    EXPECT_EQ(bar->getItemSize(1), 50);
    h.run_until_idle();
    EXPECT_EQ(crc(), before);
}

TEST_F(SplitDragTest, WithTrackingEveryMoveResizesAndReportsAndTheReleaseNothing) {
    make(FRAME_RAISED | HEADER_TRACKING, {{u"A", 100}, {u"B", 50}}, 40);
    const std::vector<uint32_t> at100 = column(100);
    // Two left of the split at 100, so a pointer at 110 gives 112 and at 120 gives 122.
    h.motion(98, 50);
    h.press(1, 98, 50);
    ASSERT_EQ(pressEffect(bar), "split 0");
    EXPECT_EQ(column(100), at100) << "no line";
    h.motion(110, 50);
    EXPECT_EQ(bar->getItemSize(0), 112);
    // Moves across the bar only. The split stays where it is, so neither a resize nor a report
    // follows.
    h.motion(110, 51);
    h.motion(120, 50);
    EXPECT_EQ(bar->getItemSize(0), 122);
    EXPECT_EQ(rec.reports(), "chg:0(2) chg:0(2)") << "only moves that move the split";
    h.release(1, 120, 50);
    EXPECT_EQ(rec.reports(), "chg:0(2) chg:0(2)");
}

TEST_F(HeaderTest, AVerticalBarDragsAlongY) {
    make(FRAME_RAISED | HEADER_VERTICAL | HEADER_TRACKING, {{u"A", 30}, {u"B", 30}}, 0, 100);
    // Along y the split of the first item is at 30: 33 is near enough for the cursor and 40 is
    // not.
    h.motion(10, 33);
    EXPECT_EQ(bar->getDefaultCursor(), cursor(kVSplitCursor));
    h.motion(10, 40);
    EXPECT_EQ(bar->getDefaultCursor(), cursor(DEF_ARROW_CURSOR));
    h.press(1, 10, 28);
    ASSERT_EQ(pressEffect(bar), "split 0");
    EXPECT_EQ(bar->getDragCursor(), cursor(kVSplitCursor));
    // Pressed 2 above the split, so a pointer at 38 makes the item 40 high. The second item then
    // covers 40 to 70, where 45 falls.
    h.motion(10, 38);
    EXPECT_EQ(bar->getItemSize(0), 40);
    h.release(1, 10, 38);
    EXPECT_EQ(bar->getItemAt(45), 1);
}

// Cursors, tooltips and help.

TEST_F(HeaderTest, IdleMotionShowsSplitCursorsAndArmsTheTipTimer) {
    make(FRAME_RAISED, {{u"Alpha", 100}, {u"Beta", 50}});
    // The tip query looks up the item under the pointer's own position, so that is set along with
    // the motion sent to the bar.
    gr_mouse_set_position_for_tests(30, 10);
    h.motion(30, 10);
    EXPECT_EQ(bar->getDefaultCursor(), cursor(DEF_ARROW_CURSOR));
    // Acts as the sender of the queries. The bar answers by sending the text back, which ends up
    // in lastText.
    Recorder asker;
    EXPECT_EQ(bar->handle(&asker, FXSEL(SEL_UPDATE, ID_QUERY_TIP), NULL), 0) << "not before the pause";
    // A second motion puts the pause off.
    const FXlong start = tktest::manual_clock::now;
    tktest::fire_at(h.app(), start + 300000);
    h.motion(31, 10);
    // At 500000 only 200000 have passed since the second motion, too little for its timer, while
    // one left from the first motion would have fired. At 750000 the wait is 450000 and the tip is
    // due.
    tktest::fire_at(h.app(), start + 500000);
    EXPECT_FALSE(bar->getFlags() & FLAG_TIP) << "the first timer was taken away";
    tktest::fire_at(h.app(), start + 750000);
    EXPECT_TRUE(bar->getFlags() & FLAG_TIP);
    ASSERT_EQ(bar->handle(&asker, FXSEL(SEL_UPDATE, ID_QUERY_TIP), NULL), 1);
    EXPECT_EQ(utf8(asker.lastText), "Alpha");

    // The splits at 100 and 150 reach from 8 below to 7 above, so 92 and 107 are the last
    // positions that count and 91 and 108 the first that do not. Each motion also clears the tip
    // flag.
    for (FXint x : {92, 99, 100, 107, 142, 157}) {
        h.motion(x, 10);
        EXPECT_EQ(bar->getDefaultCursor(), cursor(kHSplitCursor)) << x;
        EXPECT_FALSE(bar->getFlags() & FLAG_TIP);
    }
    for (FXint x : {91, 108, 141, 158}) {
        h.motion(x, 10);
        EXPECT_EQ(bar->getDefaultCursor(), cursor(DEF_ARROW_CURSOR)) << x;
    }
    gr_mouse_set_position_for_tests(200, 10);
    // Lets the pause run out, so the answer 0 comes from the empty place at 200 and not from a
    // timer still waiting.
    tktest::fire_at(h.app(), tktest::manual_clock::now + 500000);
    EXPECT_EQ(bar->handle(&asker, FXSEL(SEL_UPDATE, ID_QUERY_TIP), NULL), 0) << "no item under the pointer";

    EXPECT_EQ(bar->handle(&asker, FXSEL(SEL_UPDATE, ID_QUERY_HELP), NULL), 0) << "no help text";
    bar->setHelpText(u"Columns");
    // The text alone is not enough: the query is answered only while FLAG_HELP is set as well.
    bar->clearFlags(FLAG_HELP);
    EXPECT_EQ(bar->handle(&asker, FXSEL(SEL_UPDATE, ID_QUERY_HELP), NULL), 0) << "help flag clear";
    bar->addFlags(FLAG_HELP);
    ASSERT_EQ(bar->handle(&asker, FXSEL(SEL_UPDATE, ID_QUERY_HELP), NULL), 1);
    EXPECT_EQ(utf8(asker.lastText), "Columns");

    bar->disable();
    h.motion(100, 10);
    EXPECT_EQ(bar->getDefaultCursor(), cursor(DEF_ARROW_CURSOR)) << "disabled: no split";
}

TEST_F(HeaderTest, APendingTipTimerGoesWithTheBar) {
    make(FRAME_RAISED, {{u"A", 100}});
    // Arms the tip timer, which is still waiting when the bar is deleted.
    h.motion(30, 10);
    delete bar;
    bar = nullptr;
    tktest::fire_at(h.app(), tktest::manual_clock::now + 5000000);  // would reach the deleted bar
    // There is no value to compare; getting here after the clock has passed the due time is the
    // result.
    SUCCEED();
}

TEST_F(HeaderTest, HiddenColumnsAreSkippedByTipsCursorsAndPresses) {
    make(FRAME_RAISED, {{u"A", 50}, {u"B", 50}, {u"C", 50}});
    // No layout is needed for these checks: offsets are worked out from the shown items when
    // asked.
    bar->hidden = {1};
    // A shows at 0..50 and C at 50..100.
    EXPECT_EQ(bar->getItemAt(60), 2);
    EXPECT_EQ(bar->getItemAt(49), 0);
    EXPECT_EQ(bar->getItemAt(120), -1);
    gr_mouse_set_position_for_tests(60, 10);
    h.motion(60, 10);
    tktest::fire_at(h.app(), tktest::manual_clock::now + 500000);
    Recorder asker;
    ASSERT_EQ(bar->handle(&asker, FXSEL(SEL_UPDATE, ID_QUERY_TIP), NULL), 1);
    EXPECT_EQ(utf8(asker.lastText), "C");
    // With B shown, C would end at 150 and 145 would be near its split. Now C ends at 100, and the
    // place is empty.
    h.motion(145, 10);
    EXPECT_EQ(bar->getDefaultCursor(), cursor(DEF_ARROW_CURSOR)) << "no split there";
    h.motion(96, 10);
    EXPECT_EQ(bar->getDefaultCursor(), cursor(kHSplitCursor));
    h.press(1, 96, 10);
    // Items keep their index in the full list, so the second shown column is still 2, in the
    // report too.
    EXPECT_EQ(pressEffect(bar), "split 2");
    h.release(1, 96, 10);
    EXPECT_EQ(rec.reports(), "chg:2(3)");
}

// The XP look.

class HeaderXPTest : public HeaderTest {
protected:
    // The 16-bit screen brings up the XP theme, which the first test below confirms before it
    // relies on it.
    HeaderXPTest() : HeaderTest("16") {}
    // Looks up the colour expected inside a skin frame. A missing entry fails the test, since the
    // 0 returned could otherwise pass for black.
    static FXColor probe(int skin, int frame) {
        for (const skin_frame_probe& p : skin_probes)
            if (p.skin == skin && p.frame == frame) return p.colour;
        ADD_FAILURE() << "no probe for skin " << skin << " frame " << frame;
        return 0;
    }
    // The same search for one of the frame's corner colours; top() and bottom() name the two in
    // use. It returns 0 for a missing entry without reporting it, so a check against it then
    // expects black.
    static FXColor corner(int skin, int frame, int which) {
        for (const skin_frame_probe& p : skin_probes)
            if (p.skin == skin && p.frame == frame) return p.corners[which];
        return 0;
    }
    static FXColor top(int skin, int frame) { return corner(skin, frame, 0); }
    static FXColor bottom(int skin, int frame) { return corner(skin, frame, 2); }
};

TEST_F(HeaderXPTest, EachShownItemOnItsFrameOfTheHeaderSkinAndTheRestOnTheFiller) {
    make(FRAME_RAISED | HEADER_BUTTON, {{u"", 100}, {u"", 40}, {u"", 60}});
    bar->hidden = {1};
    // Without the XP theme the bar would paint classically and the skin checks would mean nothing,
    // so the test stops here.
    ASSERT_NE(dynamic_cast<FXThemeXP*>(h.app().getTheme()), nullptr);
    bar->draws.clear();
    bar->update();
    h.run_until_idle();
    // The captions are empty, so each record begins with the space that follows the caption. The
    // second shown item is at 100 on the bar, yet draws at 0 in its own image.
    EXPECT_EQ(joined(bar->draws), " 0,0,100,20;  0,0,60,20") << "each item draws at its image's origin";
    // Items at 0..100 and 100..160, filler from 160.
    for (FXint left : {0, 100}) {
        EXPECT_TRUE(near(at(left + 4, 4), probe(20, 0))) << left;
        EXPECT_TRUE(near(at(left, 19), bottom(20, 0))) << left;
    }
    EXPECT_TRUE(near(at(160, 0), top(21, 0)));
    EXPECT_TRUE(near(at(160, 19), bottom(21, 0)));

    h.motion(130, 10);
    h.press(1, 130, 10);
    h.run_until_idle();
    // Frame 2 is the pressed look, frame 0 the normal one and frame 4, checked below, the disabled
    // one. The pressed item is index 2, shown at 100.
    EXPECT_TRUE(near(at(104, 4), probe(20, 2))) << "the pressed button";
    EXPECT_TRUE(near(at(4, 4), probe(20, 0)));
    h.release(1, 130, 10);
    bar->disable();
    bar->update();
    h.run_until_idle();
    EXPECT_TRUE(near(at(4, 4), probe(20, 4))) << "disabled";
    EXPECT_TRUE(near(at(104, 4), probe(20, 4)));
}

TEST_F(HeaderXPTest, ItemsOutsideTheClipAreSkippedButTakeTheirPlace) {
    make(FRAME_RAISED, {{u"A", 100}, {u"B", 50}, {u"C", 100}});
    bar->draws.clear();
    {
        FXDCWindow dc(bar);
        // The clip from 160 to 170 lies inside C at 150 to 250. If the skipped A and B did not
        // move the position on, C would be placed at 0 to 100 and miss the clip.
        dc.setClipRectangle(160, 0, 10, 20);
        // The theme answers TRUE when it has drawn the bar; FALSE, as for the vertical bar below,
        // leaves the painting to the bar.
        EXPECT_TRUE(h.app().getTheme()->drawHeader(dc, bar));
    }
    EXPECT_EQ(joined(bar->draws), "C 0,0,100,20");
    bar->setHeaderStyle(HEADER_VERTICAL);
    FXDCWindow dc(bar);
    EXPECT_FALSE(h.app().getTheme()->drawHeader(dc, bar)) << "a vertical bar is drawn classically";
}

// Saving.

TEST_F(HeaderTest, StreamRoundTripKeepsItemsColoursFontAndHelpButNotData) {
    make(FRAME_RAISED | HEADER_BUTTON, {{u"Name", 80}, {u"Size", 40}});
    // Shared by both items on purpose, so the load can be checked for making one icon and not two.
    FXIcon* icon = new FXIcon(&h.app(), NULL, 0, 0, 4, 4);
    bar->setItemIcon(0, icon);
    bar->setItemIcon(1, icon);
    bar->setArrowDir(1, HEADER_ARROW_UP);
    // Item data is a bare pointer of the program's and has no meaning in a stream, so the copy
    // must come back with none.
    bar->setItemData(0, &rec);
    bar->setTextColor(FXRGB(1, 2, 3));
    bar->setHelpText(u"Columns");
    FXHeader* copy = dynamic_cast<FXHeader*>(tktest::stream_round_trip(h.app(), bar));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->getNumItems(), 2);
    EXPECT_EQ(utf8(copy->getItemText(0)), "Name");
    EXPECT_EQ(utf8(copy->getItemText(1)), "Size");
    EXPECT_EQ(copy->getItemSize(0), 80);
    EXPECT_EQ(copy->getItemSize(1), 40);
    EXPECT_EQ(copy->getArrowDir(0), HEADER_ARROW_NONE);
    EXPECT_EQ(copy->getArrowDir(1), HEADER_ARROW_UP);
    ASSERT_NE(copy->getItemIcon(0), nullptr);
    EXPECT_EQ(copy->getItemIcon(0), copy->getItemIcon(1)) << "one icon, one object";
    EXPECT_EQ(copy->getItemIcon(0)->getWidth(), 4);
    EXPECT_EQ(copy->getItemData(0), nullptr);
    EXPECT_EQ(copy->getTextColor(), FXRGB(1, 2, 3));
    EXPECT_EQ(copy->getHelpText(), FXWString(u"Columns"));
    EXPECT_EQ(copy->getHeaderStyle(), HEADER_BUTTON);
    ASSERT_NE(copy->getFont(), nullptr);
    EXPECT_EQ(copy->getFont()->getName(), h.app().getNormalFont()->getName());
    // What the load made goes: the windows (the bar takes its items), then
    // what only the bar and its items refer to.
    FXObject* target = copy->getTarget();
    // Fetched before the copy is deleted, because the bar and its items are the way to reach them.
    // The icon is one object for both items, so it is deleted once.
    FXFont* font = copy->getFont();
    FXIcon* loadedIcon = copy->getItemIcon(0);
    tktest::delete_loaded(copy);
    delete target;
    delete font;
    delete loadedIcon;
    // The fixture's bar lives on after this test's body, so it has to let go of the icon before
    // the icon is deleted.
    bar->setItemIcon(0, NULL);
    bar->setItemIcon(1, NULL);
    delete icon;
}

// Hands out what a load made, refused or not.
struct KeepingStream : FXMemoryStream {
    using FXMemoryStream::FXMemoryStream;
    // Opens the stream's protected list of loaded objects. The test reads it before close() to
    // find the header that loadObject() did not hand over.
    std::vector<FXObject*> made() const { return objects; }
};

TEST_F(HeaderTest, ADamagedStreamLoadsNoMoreItemsThanItHolds) {
    make(FRAME_RAISED, {{u"A", 10}});
    FXMemoryStream out(&h.app());
    out.open(NULL, FXStreamSave);
    out << bar;
    FXuchar* data = NULL;
    FXuint size = 0;
    // The buffer now belongs to the test, which frees it after the loading stream is closed.
    out.takeBuffer(data, size);
    out.close();
    // The item count sits right after the frame's fields: find it by its
    // value 1 followed by the item's class name length.
    bool patched = false;
    const std::string itemClass = "FXHeaderItem";
    // Tries each byte offset, as fields need not be aligned; memcpy reads them without requiring
    // alignment. The bound keeps both 4-byte reads inside the buffer.
    for (FXuint i = 0; i + 8 <= size && !patched; ++i) {
        FXuint count, len;
        std::memcpy(&count, data + i, 4);
        std::memcpy(&len, data + i + 4, 4);
        // A 1 alone could be any field, so the following length must match too. It counts the
        // closing zero: 12 letters of the class name make 13.
        if (count == 1 && len == itemClass.size() + 1) {
            const FXuint huge = 0x7FFFFFF0u;
            std::memcpy(data + i, &huge, 4);
            patched = true;
        }
    }
    // If the count was not found, the stream is intact and the refusal below would not be tested.
    ASSERT_TRUE(patched);
    KeepingStream in(&h.app());
    in.open(data, size, FXStreamLoad);
    FXObject* object = NULL;
    in.loadObject(object);
    // The count now promises far more items than follow. The load has to stop with an error,
    // return no object and leave the one real item in the header it had begun.
    EXPECT_NE(in.status(), FXStreamOK);
    EXPECT_EQ(object, nullptr);
    FXHeader* copy = NULL;
    for (FXObject* o : in.made())
        if (auto* b = dynamic_cast<FXHeader*>(o)) copy = b;
    in.close();
    // Freed only after the stream that reads from it is closed.
    std::free(data);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getNumItems(), 1) << "the one item the stream held";
    EXPECT_EQ(utf8(copy->getItemText(0)), "A");
    // A refused load leaves what it made to the caller.
    FXObject* target = copy->getTarget();
    tktest::delete_loaded(copy);
    delete target;
}

// For a person, in the programs' own font: icons, a shortened caption,
// both arrows and a pressed button item.
class HeaderScreenshot : public HeaderTest, public testing::WithParamInterface<const char*> {
protected:
    // The parameter is the screen layout, and true picks the shipped font instead of the hand-made
    // faces.
    HeaderScreenshot() : HeaderTest(GetParam(), true) {}
};

TEST_P(HeaderScreenshot, IconsShortenedCaptionArrowsAndAPressedItem) {
    const bool xp = std::string(GetParam()) == "16";
    std::vector<FXuchar> pixels;  // red, green, blue per pixel
    // Builds a 10 x 10 icon, 300 bytes, with a dark blue rim and a green inside; the green is
    // looked for on the screen later.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool edge = y == 0 || y == 9 || x == 0 || x == 9;
            pixels.insert(pixels.end(), {FXuchar(edge ? 0 : 40), FXuchar(edge ? 0 : 160), FXuchar(edge ? 128 : 40)});
        }
    FXIcon icon(&h.app(), pixels.data(), 0, 0, 10, 10);
    icon.create();
    shell.setBackColor(FXRGB(255, 255, 255));
    make(FRAME_RAISED | HEADER_BUTTON, {}, 10, 0);
    // Name 0..90, the long caption 90..160, Size 160..220, Type 220..300.
    bar->appendItemText(u"Name", &icon, 90);
    bar->appendItemText(u"A caption far too long", NULL, 70);
    bar->appendItemText(u"Size", NULL, 60);
    bar->appendItemText(u"Type", &icon, 80);
    bar->setArrowDir(2, HEADER_ARROW_UP);
    bar->setArrowDir(3, HEADER_ARROW_DOWN);
    // The bar is made with height 0 and no items, since its default height depends on their
    // captions and icons. It can be set only once they are in.
    bar->setHeight(bar->getDefaultHeight());
    shell.layout();
    h.run_until_idle();
    const FXint bh = bar->getHeight();
    // The icon's 10 rows plus 6 for pads and border; the checks inside the bevels need that much.
    ASSERT_GE(bh, 16);
    h.motion(260, 10 + bh / 2);
    h.press(1, 260, 10 + bh / 2);  // Type pressed
    h.run_until_idle();
    // Saved while the button is still down, so the picture shows the pressed item.
    EXPECT_FALSE(grtest::save_screenshot(h.screen()).empty());

    // The icon of Name, inside pads and border, centred.
    const FXint iy = 10 + (bh - 10) / 2;
    // The item's contents start 3 in, after border and pad, so 5 further is the middle of the
    // icon, well inside its rim.
    EXPECT_TRUE(near(at(3 + 5, iy + 5), FXRGB(40, 160, 40), xp ? 8 : 48));
    // The shortened caption ends in dots before the next item.
    bool ink = false;
    // The second item ends at 160 and its inside at 157. Ink in this last stretch shows that the
    // caption was filled up to the end with dots instead of stopping early.
    for (FXint x = 140; x < 158; ++x)
        for (FXint y = 10; y < 10 + bh; ++y) ink |= near(at(x, y), bar->getTextColor(), xp ? 8 : 48);
    EXPECT_TRUE(ink) << "dots near the end of the second item";
    // Both arrows in hilite and shadow lines.
    // Inside the bevels only.
    auto colourIn = [&](FXint x1, FXint x2, FXColor c) {
        // Both ranges stay 3 pixels off the item's edges, as the bevels use the same shadow colour
        // and would be taken for the arrow.
        for (FXint x = x1; x < x2; ++x)
            for (FXint y = 13; y < 10 + bh - 3; ++y)
                if (near(at(x, y), c, xp ? 8 : 48)) return true;
        return false;
    };
    EXPECT_TRUE(colourIn(163, 217, bar->getShadowColor())) << "the up arrow";
    EXPECT_TRUE(colourIn(223, 297, bar->getShadowColor())) << "the down arrow";
    if (xp)
        EXPECT_TRUE(near(at(220, 10), FXColor(0xffc8d4d8))) << "Type on the pressed frame";
    else
        EXPECT_TRUE(near(at(225, 10), bar->getShadowColor(), 48)) << "Type sunken";
    // Ends the press and the grab before the bar and the local icon go away.
    h.release(1, 260, 10 + bh / 2);
}

// Layout "8" gives the classic painting, compared with the wide tolerance of 48, and "16" the XP
// look, compared within 8.
INSTANTIATE_TEST_SUITE_P(Depths, HeaderScreenshot, testing::Values("8", "16"));

}  // namespace

}  // namespace header_test
