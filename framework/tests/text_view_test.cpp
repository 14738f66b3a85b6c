// The rich-text view: what its markup yields, how outside text is kept
// literal, how it lays a text out, and how it answers the pointer and keys.
#include "framework/FXQTextView.h"
#include "graphics/fonts/tests/font_files.h"
#include "toolkit/FXAccelTable.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXScrollbar.h"
#include "toolkit/FXShell.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/testsupport/headless_app.h"
#include "tools/testsupport/event_wait.h"

#include <gtest/gtest.h>
#include <unicode/msgfmt.h>

#include <random>
#include <string>
#include <vector>

using tktest::headless_app;

namespace {

// Every glyph 8 pixels wide, lines of 13 with the baseline 10 down; a
// normal and a bold face.
void use_layout_font() {
    std::vector<qmfw::Face> faces;
    for (uint32_t weight : {400u, 700u}) {
        // The glyphs cover the letters, digits and punctuation that the tests below measure.
        qmfw::Face f = fonttest::hand_face(weight == 400 ? 1 : 2, weight, false,
                                           " abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,:&<>/=");
        f.lineHeight = 13;
        f.ascent = 10;
        // With one advance for all glyphs, a position follows from a count of characters: three
        // letters take 24 pixels in either weight.
        for (auto& g : f.glyphs) g.advance = 8;
        faces.push_back(f);
    }
    fonttest::use_faces(faces);
}

// Records what it is sent; answers `answer`.
struct Recorder : FXObject {
    struct Call {
        FXuint type, id;
        std::u16string text;
    };
    std::vector<Call> calls;
    FXint answer = 1;
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        Call c{FXSELTYPE(sel), FXSELID(sel), {}};
        // Messages other than commands are answered 0, as unhandled, and are not recorded, so the
        // tests can count commands alone.
        if (c.type != SEL_COMMAND) return 0;
        // A command's data is read as UTF-16 text ended by a zero, which is how the view passes a
        // link.
        if (ptr) c.text = static_cast<const char16_t*>(ptr);
        calls.push_back(c);
        return answer;
    }
};

// A view that records its own link command.
class RecordingView : public FXQTextView {
public:
    using FXQTextView::FXQTextView;
    std::vector<std::u16string> ownLinks;
};

// Holds one application and one shell for each test. A test makes its views first and then calls
// up, which brings the shell up with its children and lets the event loop settle.
class TextView : public testing::Test {
protected:
    explicit TextView(bool keyboard = false) {
        // The faces are put in place before the application exists, so that its normal font is
        // already the measured one.
        use_layout_font();
        h = std::make_unique<headless_app>(tktest::headless_options{"16", 320, 240, keyboard, false});
        shell = new FXShell(&h->app(), 0, 0, 0, 320, 240);
        // FOX looks hot keys up in the shell's accelerator table; the hot key test depends on it.
        shell->setAccelTable(new FXAccelTable);
    }
    // The destructor's body runs before the members are destroyed, so the shell goes while its
    // application still exists.
    ~TextView() override { delete shell; }
    // A view on the shell, brought up at the given place.
    FXQTextView* view(FXint x, FXint y, FXint w, FXint hgt, FXuint opts = 0, FXObject* tgt = nullptr) {
        // The 7 is the message ID the view sends to its target; the link test expects it back.
        auto* v = new FXQTextView(shell, tgt, 7, opts | LAYOUT_EXPLICIT, x, y, w, hgt);
        return v;
    }
    void up() {
        tktest::bring_up(*shell);
        h->run_until_idle();
    }
    std::unique_ptr<headless_app> h;
    FXShell* shell;
};

// Copies by length, not up to a zero, so the comparison covers the whole text.
std::u16string plain(const FXQTextView* v) {
    const FXWString& t = v->getText();
    return std::u16string(t.getBuffer(), size_t(t.length()));
}

TEST_F(TextView, MarkupYieldsPlainTextStylesAndLinks) {
    FXQTextView* v = view(0, 0, 200, 100);
    up();
    struct Case {
        const char16_t* source;
        FXint answer;
        const char16_t* text;
    };
    // A < opens a tag only before a known lower-case name; otherwise it stays as written, as in
    // x<1, x<B>y and <foo>x. Anything after the name up to the > is swallowed, so "a<b then c>d"
    // leaves "ad". Alignment tags start a new paragraph: a</center><right>b gets one newline per
    // tag, while a tag at the start of the source or right after a written newline adds none. An
    // opened tag that never closes makes setText answer 0.
    const Case cases[] = {
        {u"<bold>Disk 1</bold>", 1, u"Disk 1"},
        {u"a<b then c>d", 1, u"ad"},
        {u"x< 1", 1, u"x< 1"},
        {u"x<1", 1, u"x<1"},
        {u"x<B>y", 1, u"x<B>y"},
        {u"a<", 1, u"a<"},
        {u"<bold x=1>y", 1, u"y"},
        {u"<right><center>a\nb", 1, u"\na\nb"},
        {u"</center>a", 1, u"a"},
        {u"a\n</center>b", 1, u"a\nb"},
        {u"a</center><right>b", 1, u"a\n\nb"},
        {u"<foo>x", 1, u"<foo>x"},
        {u"<lt>b>", 1, u"<b>"},
        {u"a<tab>b", 1, u"a\tb"},
        // Refused, and shown as written in the default style.
        {u"a<b then cd", 0, u"a<b then cd"},
    };
    // One view takes all the sources in turn, so each setText must also replace whatever the one
    // before left.
    for (const Case& c : cases) {
        std::string trace;
        SCOPED_TRACE(icu::UnicodeString(c.source).toUTF8String(trace));
        EXPECT_EQ(v->setText(c.source), c.answer);
        EXPECT_EQ(plain(v), c.text);
    }

    v->setText(u"<bold>Disk 1</bold>");
    EXPECT_TRUE(v->getStyleAt(0).flags & TEXTSTYLE_BOLD);
    // The text is six characters long, so offset 6 lies just past its end and shows the style in
    // force after the closing tag.
    EXPECT_FALSE(v->getStyleAt(6).flags & TEXTSTYLE_BOLD);
    v->setText(u"a<b then c>d");
    EXPECT_FALSE(v->getStyleAt(0).flags & TEXTSTYLE_BOLD);
    // Offset 1 is the d: the words inside the tag do not keep it from turning bold on.
    EXPECT_TRUE(v->getStyleAt(1).flags & TEXTSTYLE_BOLD);
    v->setText(u"a<b then cd");
    // A refused text drops the styles met before the error and keeps just the default one.
    EXPECT_EQ(v->getStyles().size(), 1u);
    EXPECT_FALSE(v->getStyleAt(1).flags & TEXTSTYLE_BOLD);
    v->setText(u"<bold x=1>y");
    EXPECT_TRUE(v->getStyleAt(0).flags & TEXTSTYLE_BOLD);
    // Bold is not counted: a single closing tag ends both opening ones.
    v->setText(u"<b><b>x</b>y");
    EXPECT_FALSE(v->getStyleAt(1).flags & TEXTSTYLE_BOLD);
    v->setText(u"<right><center>a\nb");
    // The center tag put a newline at offset 0, so offset 1 is the a.
    EXPECT_EQ(v->getStyleAt(1).flags & TEXTSTYLE_ALIGN_MASK, 0x3u);
    v->setText(u"<lt>b>");
    EXPECT_EQ(v->getStyles().size(), 1u) << "the escape stores no style";

    struct Amount {
        const char16_t* source;
        FXint indent, tab;
    };
    // Without tags the indent is 4 and the tab width 8. A second tag without value= keeps the
    // amount in force, so 3 stays 3, while value= with nothing behind it gives an indent of 4 even
    // after 9. The word is also found inside xvalue=, and a closing tabpoint tag brings back 8.
    const Amount amounts[] = {
        {u"<indent value=3><indent>x", 3, 8},  {u"<indent value=9><indent value=>x", 4, 8},
        {u"<indent xvalue=7>x", 7, 8},          {u"<tabpoint value=3><tabpoint>x", 4, 3},
        {u"<tabpoint value=3></tabpoint>x", 4, 8},
    };
    for (const Amount& a : amounts) {
        v->setText(a.source);
        EXPECT_EQ(v->getStyleAt(0).indent, a.indent);
        EXPECT_EQ(v->getStyleAt(0).tabWidth, a.tab);
    }
    // The last source only opened and closed a tab width, and that is kept outside the flags.
    EXPECT_TRUE(v->getStyleAt(0).flags == 0);

    v->setText(u"<link url=http://h more>x</link>y");
    ASSERT_EQ(v->getLinks().size(), 1u);
    // The address ends at the first blank, so "more" is not part of it.
    EXPECT_EQ(v->getLinks()[0], FXWString(u"http://h"));
    const FXQTextStyle& link = v->getStyleAt(0);
    EXPECT_EQ(link.flags & (TEXTSTYLE_LINK | TEXTSTYLE_UNDERLINE), TEXTSTYLE_LINK | TEXTSTYLE_UNDERLINE);
    EXPECT_EQ(link.textColor, 0xFFFF0000u);
    // A style names its link by index into getLinks, here the first.
    EXPECT_EQ(link.link, 0);
    // The y after the closing tag has no link colour any more.
    EXPECT_EQ(v->getStyleAt(1).textColor, FXColor(-1));
    v->setText(u"<link>x");
    // A link tag without an address still takes an entry, an empty one, so that the style's index
    // has something to point at.
    ASSERT_EQ(v->getLinks().size(), 1u);
    EXPECT_TRUE(v->getLinks()[0].isEmpty());
}

TEST_F(TextView, OutsideTextShowsExactlyAsItIs) {
    FXQTextView* v = view(0, 0, 200, 100);
    up();
    // The seed is fixed and the standard defines this generator's numbers, so a failure at some i
    // can be repeated.
    std::mt19937 random(78);
    // Mostly the characters that markup is made of, so that the random texts often contain tags or
    // pieces of them.
    const char16_t alphabet[] = u"<>/= abclinkrtbold\n\t";
    // Leaves out the zero that ends the literal.
    const size_t letters = sizeof(alphabet) / sizeof(alphabet[0]) - 1;
    for (int i = 0; i < 10000; ++i) {
        std::u16string s;
        const size_t n = random() % 24;
        for (size_t k = 0; k < n; ++k) s += alphabet[random() % letters];
        const icu::UnicodeString text(s.data(), int32_t(s.size()));
        // Escaped text must be accepted and come out unchanged, however much like markup it looks;
        // the answer 1 also rules out that it was merely shown as written after a refusal.
        ASSERT_EQ(v->setText(markupEscape(text)), 1) << i;
        ASSERT_EQ(plain(v), s) << i;
        ASSERT_TRUE(v->getLinks().empty());
    }

    // A volume label formatted into a message pattern of our own.
    UErrorCode status = U_ZERO_ERROR;
    icu::MessageFormat pattern(u"Volume <bold>{0}</bold> is full", status);
    ASSERT_TRUE(U_SUCCESS(status));
    for (const char16_t* label : {u"<link url=x>", u"<b"}) {
        // Only the label is escaped, and before it is formatted in. MessageFormat does not read
        // its arguments as patterns, so the escapes arrive whole while the pattern's own bold tags
        // still work.
        icu::Formattable args[] = {icu::Formattable(markupEscape(label))};
        icu::UnicodeString message;
        icu::FieldPosition where;
        pattern.format(args, 1, message, where, status);
        ASSERT_TRUE(U_SUCCESS(status));
        EXPECT_EQ(v->setText(message), 1);
        EXPECT_EQ(plain(v), u"Volume " + std::u16string(label) + u" is full");
        EXPECT_TRUE(v->getLinks().empty());
        // "Volume " has seven characters, so offset 7 is the label's first: bold from the pattern,
        // but no link from the label.
        EXPECT_TRUE(v->getStyleAt(7).flags & TEXTSTYLE_BOLD);
        EXPECT_FALSE(v->getStyleAt(7).flags & TEXTSTYLE_LINK);
    }

    // In a FOX label & marks the hot key and a tab starts the tip text, hence the doubled & and
    // the blank.
    EXPECT_EQ(labelEscape(u"Save & quit\tnow"), FXWString(u"Save && quit now"));
}

TEST_F(TextView, AnyTextShowsAndLaysOutAtAnyWidth) {
    FXQTextView* v = view(0, 0, 200, 100);
    up();
    std::mt19937 random(1078);
    // Whole tags, stray closing tags, lone brackets, blanks and breaks, joined in random order.
    // They give sources that are accepted as well as sources that are refused, and both must lay
    // out.
    const char16_t* pieces[] = {u"<b>", u"</b>", u"<center>", u"</c>", u"<right>", u"<width>", u"<nowrap>",
                                u"</nowrap>", u"<tab>", u"<indent value=2>", u"</indent>", u"<tabpoint value=-1>",
                                u"<link url=z>", u"</link>", u"<hotkey>", u"<", u">", u" ", u"\n", u"\t",
                                u"word", u"x", u"<lt>"};
    const size_t kinds = sizeof(pieces) / sizeof(pieces[0]);
    for (int i = 0; i < 2000; ++i) {
        std::u16string s;
        const size_t n = random() % 16;
        for (size_t k = 0; k < n; ++k) s += pieces[random() % kinds];
        const FXint answer = v->setText(FXWString(s.data(), int32_t(s.size())));
        if (answer == 0) {
            ASSERT_EQ(plain(v), s) << "a refused text shows as written";
        }
        // Runs from -10 to 109, so some widths are negative or smaller than the 8 pixels the
        // margins take.
        const FXint width = FXint(random() % 120) - 10;
        v->getDefaultHeight(width);
        v->getDefaultWidth();
        // Both ends are segment indices and last is included, so this says that no line is without
        // a segment.
        for (const auto& line : v->getLines()) ASSERT_LE(line.first, line.last);
    }
}

// Where each segment of the laid-out text starts, and the text's lines.
struct Laid {
    std::vector<FXint> xs;
    size_t lines;
    FXint width;
};
// To be called after getDefaultHeight, which lays the text out for the width it is given.
Laid laid(FXQTextView* v) {
    Laid l{{}, v->getLines().size(), v->getTextContentWidth()};
    for (const auto& s : v->getSegments()) l.xs.push_back(s.x);
    return l;
}

TEST_F(TextView, LayoutWrapsAlignsAndPlacesTabs) {
    FXQTextView* v = view(0, 0, 200, 100);
    up();
    // The positions below are all worked out from these two measures, so the test stops here if
    // another font is in use.
    ASSERT_EQ(h->app().getNormalFont()->getTextWidth(u"x", 1), 8);
    ASSERT_EQ(h->app().getNormalFont()->getFontHeight(), 13);

    v->setText(u"abc\nabcdef");
    // The longer line has six letters, 48 pixels, and the margins add 4 on each side.
    EXPECT_EQ(v->getDefaultWidth(), 56);
    // Two lines of 13 and the margins of 4 above and below.
    EXPECT_EQ(v->getDefaultHeight(200), 34);
    v->setText(u"<center>abc\nabcdef");
    EXPECT_EQ(v->getDefaultWidth(), 56) << "alignment does not widen the default width";

    struct Case {
        const char16_t* source;
        FXint wrap;  // the width offered minus the margins
        FXint segment;
        FXint x;
        size_t lines;
    };
    // Each x includes the left margin of 4. A tab goes to the next multiple of eight pixels times
    // the tab width: 64 + 4 = 68, or 16 + 4 = 20 for width 2. Centred, abcd has 100 - 32 = 68 to
    // spare, half of it before the text, so 38. Justified at 50, "aa bb" fills 40, and its blank
    // takes the other 10: bb moves from 28 to 38. At 60 the blank would grow by 20, so bb stays at
    // 28.
    const Case cases[] = {
        {u"a\tb", 192, 1, 68, 1},
        {u"<tabpoint value=2>a\tb", 192, 1, 20, 1},
        {u"<tabpoint value=0>a\tb", 192, 1, 0, 1},
        // A step that is not positive behaves as tab width 0.
        {u"<tabpoint value=-2>a\tb", 192, 1, 0, 1},
        // The last line is aligned like the others.
        {u"<center>abcd", 100, 0, 38, 1},
        {u"<center>abcd\n", 100, 0, 38, 1},
        {u"<right>abcd", 100, 0, 72, 1},
        // A word wider than the line stays on it.
        {u"abcdefghijklmn", 100, 0, 4, 1},
        // A no-wrap run after a word moves whole to the next line ...
        {u"ab <nowrap>cd ef</nowrap>", 60, 1, 4, 2},
        // ... and one that starts the line is not broken.
        {u"<nowrap>ab cd ef</nowrap>", 40, 2, 52, 1},
        // Justified: the blank widened, the paragraph's last line not.
        {u"<width>aa bb cc dd ee", 50, 1, 38, 3},
        {u"<width>aa bb cc dd ee", 50, 4, 4, 3},
        // Not at 20 pixels or more per blank.
        {u"<width>aa bb cc dd ee", 60, 1, 28, 3},
    };
    for (const Case& c : cases) {
        std::string trace;
        SCOPED_TRACE(icu::UnicodeString(c.source).toUTF8String(trace));
        ASSERT_EQ(v->setText(c.source), 1);
        // The table's widths are without margins, so both margins are added back.
        v->getDefaultHeight(c.wrap + 8);
        const Laid l = laid(v);
        // Stops the case here if there are too few segments, before the index is used.
        ASSERT_LT(size_t(c.segment), l.xs.size());
        EXPECT_EQ(l.xs[size_t(c.segment)], c.x);
        EXPECT_EQ(l.lines, c.lines);
    }
    v->setText(u"abcdefghijklmn");
    v->getDefaultHeight(108);
    // Fourteen letters make 112 pixels. The content is reported at that width, though only 100
    // were offered.
    EXPECT_EQ(v->getTextContentWidth(), 112);
}

TEST_F(TextView, EmptyTextHeightAndRewrapOnlyOnNewWidth) {
    auto* v = new FXQTextView(shell, nullptr, 0, LAYOUT_EXPLICIT, 0, 0, 0, 0);
    v->setText(u"");
    // 13 for the line and 8 for the margins.
    EXPECT_EQ(v->getContentHeight(), 21) << "one line before the first layout";
    v->position(0, 0, 200, 100);
    up();
    // Once laid out, an empty text has no line, and only the margins are left.
    EXPECT_EQ(v->getContentHeight(), 8);

    v->setText(u"one two three four five six seven");
    v->layout();
    // Taken after a layout, so that the first wrap of the new text is not counted in the
    // comparison.
    const FXint before = v->getRewrapCount();
    v->position(0, 0, 200, 150);
    v->layout();
    v->getContentWidth();
    EXPECT_EQ(v->getRewrapCount(), before) << "a new height keeps the wrap";
    v->position(0, 0, 120, 150);
    v->layout();
    // The text's 33 characters need 264 pixels, and a width of 120 leaves at most 112 for them.
    EXPECT_GT(v->getRewrapCount(), before);
    EXPECT_GT(v->getLineCount(), 1);
}

TEST_F(TextView, LinksAnswerThePointerAndClicks) {
    Recorder target;
    FXQTextView* v = view(0, 0, 300, 100, 0, &target);
    up();
    // "go " then "there" as a link to the end of the text, unclosed; a
    // justification gap on the first line.
    ASSERT_EQ(v->setText(u"go <link url=u1>there"), 1);
    v->layout();
    const auto& segs = v->getSegments();
    ASSERT_EQ(segs.size(), 2u);  // "go ", "there"
    // The top margin and 5 pixels more, which is inside the first line of 13.
    const FXint y = 4 + 5;
    const FXint inLink = segs[1].x + 4;
    ASSERT_NE(v->linkAt(inLink, y), nullptr);
    EXPECT_EQ(v->linkAt(segs[1].x, y), nullptr) << "a segment's edge is on no segment";
    EXPECT_EQ(v->linkAt(segs[0].x + 4, y), nullptr);

    EXPECT_EQ(v->handle(v, FXSEL(SEL_MOTION, 0), [&] {
        // Static, because the event's address is used after the lambda has returned.
        static FXEvent ev;
        ev.win_x = inLink;
        ev.win_y = y;
        return &ev;
    }()),
              1);
    // The motion over the link changes the view's default cursor and answers 1; the motion away
    // from it below restores the arrow and answers 0.
    EXPECT_EQ(v->getDefaultCursor(), h->app().getDefaultCursor(15));
    FXEvent away;
    away.win_x = segs[0].x + 4;
    away.win_y = y;
    EXPECT_EQ(v->handle(v, FXSEL(SEL_MOTION, 0), &away), 0);
    EXPECT_EQ(v->getDefaultCursor(), h->app().getDefaultCursor(DEF_ARROW_CURSOR));

    FXEvent click;
    click.win_x = inLink;
    click.win_y = y;
    EXPECT_EQ(v->handle(v, FXSEL(SEL_LEFTBUTTONPRESS, 0), &click), 1);
    // The press alone sends the command, without waiting for the release.
    ASSERT_EQ(target.calls.size(), 1u);
    EXPECT_EQ(target.calls[0].type, FXuint(SEL_COMMAND));
    EXPECT_EQ(target.calls[0].id, 7u);
    EXPECT_EQ(target.calls[0].text, u"u1");

    // Unhandled by the target: the view sends the link to itself, which
    // does nothing more.
    target.answer = 0;
    // The target is still asked first, so it records a second call, but its 0 becomes the view's
    // own answer.
    EXPECT_EQ(v->handle(v, FXSEL(SEL_LEFTBUTTONPRESS, 0), &click), 0);
    EXPECT_EQ(target.calls.size(), 2u);

    // Between two justified segments there is no link either.
    ASSERT_EQ(v->setText(u"<width><link url=a>aaa bbb ccc ddd eee fff ggg hhh</link>\nx"), 1);
    v->getDefaultHeight(300);
    v->layout();
    const auto& js = v->getSegments();
    bool gap = false;
    for (size_t i = 0; i + 1 < js.size() && !gap; ++i) {
        if (js[i + 1].x > js[i].x + js[i].width + 1) {
            EXPECT_EQ(v->linkAt(js[i].x + js[i].width + 1, y), nullptr);
            gap = true;
        }
    }
}

TEST_F(TextView, ScrollKeysOnlyWhileTheBarShows) {
    Recorder target;
    target.answer = 0;
    FXQTextView* v = view(0, 0, 150, 60, 0, &target);
    up();
    // Eight lines of 13 and the margins make 112 pixels in a view 60 high, so the bar has to show.
    v->setText(u"one\ntwo\nthree\nfour\nfive\nsix\nseven\neight");
    h->run_until_idle();
    v->layout();
    ASSERT_TRUE(v->verticalScrollbar()->shown());
    FXEvent down;
    down.code = KEY_Down;
    EXPECT_EQ(v->handle(v, FXSEL(SEL_KEYPRESS, 0), &down), 1);
    // One press scrolls by one line; the position is negative because the content moves up.
    EXPECT_EQ(v->getYPosition(), -13);
    // The release is taken along with its press, so a parent does not see half a keystroke.
    EXPECT_EQ(v->handle(v, FXSEL(SEL_KEYRELEASE, 0), &down), 1);
    EXPECT_TRUE(v->canFocus());

    v->setText(u"one");
    h->run_until_idle();
    v->layout();
    // One line needs 21 of the 60 pixels. Without the bar there is nothing to scroll, and the view
    // gives up both the keys and the focus.
    ASSERT_FALSE(v->verticalScrollbar()->shown());
    EXPECT_EQ(v->handle(v, FXSEL(SEL_KEYPRESS, 0), &down), 0) << "left to the parent";
    EXPECT_EQ(v->handle(v, FXSEL(SEL_KEYRELEASE, 0), &down), 0);
    EXPECT_FALSE(v->canFocus());
}

// The hot key needs the console keyboard's layouts.
class TextViewKeys : public TextView {
protected:
    TextViewKeys() : TextView(true) {}
};

TEST_F(TextViewKeys, HotKeyFocusesTheNextControl) {
    // The order of creation matters: the hot key goes to the control that follows the view, so
    // "other" is made before it and "field" after it.
    auto* other = new FXButton(shell, u"other", nullptr, nullptr, 0, LAYOUT_EXPLICIT, 200, 0, 100, 24);
    FXQTextView* v = view(0, 0, 150, 30);
    auto* button = new FXButton(shell, u"field", nullptr, nullptr, 0, LAYOUT_EXPLICIT, 0, 40, 100, 24);
    up();
    ASSERT_EQ(v->setText(u"<hotkey>N</hotkey>ame"), 1);
    EXPECT_EQ(plain(v), u"Name");
    EXPECT_TRUE(v->getStyleAt(0).flags & TEXTSTYLE_UNDERLINE);
    EXPECT_FALSE(v->getStyleAt(1).flags & TEXTSTYLE_UNDERLINE);
    ASSERT_NE(v->getHotKey(), 0u);
    // The upper 16 bits of a hot key hold its modifiers.
    EXPECT_EQ(v->getHotKey() >> 16, FXuint(ALTMASK));
    // Typed keys need a window to go to, so the shell is given the application's focus before one
    // of its children takes it.
    h->app().setFocusWindow(shell);
    shell->setFocus();
    h->run_until_idle();
    // Starting from another control makes the move to the button visible.
    other->setFocus();
    ASSERT_EQ(shell->getFocus(), other);
    // A release is the press code plus 128: 49 gives 177 and 56 gives 184.
    h->type_scancodes({56, 49, 177, 184});  // Alt down, N down and up, Alt up
    // The keystrokes come in through the event loop, so the loop is run again until the focus has
    // moved.
    EXPECT_TRUE(testsupport::wait_until([&] {
        h->run_until_idle(1000);
        return shell->getFocus() == button;
    }));
    // Cleared while the shell still exists, as the fixture's destructor deletes it.
    h->app().setFocusWindow(nullptr);

    const FXuint key = v->getHotKey();
    v->setText(u"plain");
    EXPECT_EQ(v->getHotKey(), key) << "a text without the tag keeps the hot key";
}

}  // namespace
