/*
 * Turns a marked-up text into positioned lines. setText parses the markup into plain text and a
 * style map, and cutSegments cuts the plain text into unbreakable segments; rewrap then measures
 * the segments, gives each its x and groups them into lines. Segments hold positions in the plain
 * text, so text, styles and segments have to be replaced together, while a new width needs only
 * another rewrap. FLAG_RECALC marks the wrap as out of date, and the size queries redo it on
 * demand.
 */
#include "framework/FXQTextView.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXFont.h"
#include "toolkit/fxkeys.h"
#include "toolkit/fxmessages.h"

#include <unicode/brkiter.h>

#include <algorithm>
#include <string>

// The view's model and layout; painting and input are in
// FXQTextViewPaint.cpp.

FXQTextView::FXQTextView() {
    flags |= FLAG_ENABLED | FLAG_RECALC;
}

FXQTextView::FXQTextView(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w,
                         FXint h)
    : FXScrollArea(p, opts, x, y, w, h),
      font(getApp()->getNormalFont()),
      boldFont(getApp()->getBoldFont()),
      textColor(getApp()->getForeColor()),
      linkColor(0xFFFF0000) {
    target = tgt;
    message = sel;
    if (options & TEXTVIEW_BASECOLOR) backColor = getApp()->getBaseColor();
    flags |= FLAG_ENABLED | FLAG_RECALC;
    // An entry at 0 exists before any text is set, because callers of styleAt read its result
    // without checking for an empty map.
    markup.styles[0] = defaultStyle();
}

FXQTextView::~FXQTextView() {
    // A key left registered would still lead to the destroyed view.
    if (hotkey) remHotKey(hotkey);
}

FXQTextStyle FXQTextView::defaultStyle() const {
    FXQTextStyle s;
    if (options & TEXTVIEW_JUSTIFIED) s.flags = TEXTSTYLE_JUSTIFY;
    return s;
}

// Finds the last entry at or before pos by stepping back from the first one beyond it. With
// entries at 0 and 5, position 4 gives the entry at 0 and position 5 the entry at 5. An empty map
// gives its end.
std::map<FXint, FXQTextStyle>::const_iterator FXQTextView::styleAt(FXint pos) const {
    auto it = markup.styles.upper_bound(pos);
    if (it != markup.styles.begin()) --it;
    return it;
}

FXint FXQTextView::unitWidth() const { return font ? font->getTextWidth(u"x", 1) : 0; }

FXint FXQTextView::blankWidth() const { return font ? font->getTextWidth(u" ", 1) : 0; }

FXFont* FXQTextView::fontOf(const FXQTextStyle& s) const { return (s.flags & TEXTSTYLE_BOLD) ? boldFont : font; }

// A step of 0 or below (a tab width of 0 or less, or a font without a
// width for "x") puts the text at the view's left edge.
FXint FXQTextView::nextTabStop(FXint x, FXint tabWidth) const {
    const FXint step = tabWidth * unitWidth();
    if (step <= 0) return 0;
    // The stop lies strictly beyond x. With a left margin of 4 and a step of 40, x 4 and x 43 both
    // go to 44, while x 44 goes on to 84.
    return marginLeft + ((x - marginLeft) / step + 1) * step;
}

FXint FXQTextView::setText(const FXWString& text) {
    icu::BreakIterator* breaks = getApp()->getLineBreakIterator();
    // Without an iterator the text cannot be cut, so the view keeps its former text and layout.
    if (!breaks) return 0;
    FXQMarkup parsed;
    FXint answer = 1;
    if (!fxParseMarkup(text, defaultStyle(), linkColor, parsed)) {
        // A refused text still shows, as it is, in the default style: a
        // message is never blank.
        std::string head;
        text.tempSubString(0, 40).toUTF8String(head);
        fxwarning("%s::setText: unterminated tag in \"%s\"\n", getClassName(), head.c_str());
        parsed = FXQMarkup();
        parsed.plain.setTo(text.getBuffer(), text.length());
        parsed.styles[0] = defaultStyle();
        answer = 0;
    }
    markup = std::move(parsed);
    if (markup.hotkey >= 0) {
        // The former key goes before the new one is added: the view remembers a single key, the
        // one its destructor removes.
        if (hotkey) remHotKey(hotkey);
        FXWString label(u"&");
        label.append(char16_t(markup.hotkey));
        hotkey = fxparsehotkey(label);
        if (hotkey) addHotKey(hotkey);
    }
    cutSegments();
    // Stands in for the number of lines until rewrap has counted the wrapped ones.
    lineCount = hardLines;
    flags |= FLAG_RECALC;
    recalc();
    update();
    return answer;
}

// Cuts the plain text at the line-break opportunities and at tabs; line feeds and tabs belong to
// no segment and survive only as flags. "a", tab, "b c", line feed gives 0 to 1, then 2 to 4 with
// SEG_TAB and SEG_BLANK, then 4 to 5 with SEG_PARAGRAPH. hardLines ends as one more than the
// number of line feeds, and an empty text has no segments.
void FXQTextView::cutSegments() {
    segments.clear();
    hardLines = 1;
    const FXWString& t = markup.plain;
    icu::BreakIterator* breaks = getApp()->getLineBreakIterator();
    breaks->setText(t);
    FXint p = 0;
    FXint carried = 0;
    while (true) {
        const FXint b = breaks->following(p);
        if (b == icu::BreakIterator::DONE || b <= p) break;
        FXint end = b;
        bool paragraph = false;
        if (t.charAt(b - 1) == u'\n') {
            end = b - 1;
            paragraph = true;
        }
        Segment s{p, end, 0, 0, carried};
        carried = 0;
        FXint next = b;
        const FXint tab = t.indexOf(char16_t(u'\t'), p);
        if (tab >= 0 && tab < end) {
            s.end = tab;
            carried = SEG_TAB;
            // Text is left after the tab, so the next cut starts right behind it and finds the
            // same break again; the paragraph's end then belongs to that later piece.
            if (tab + 1 < end) {
                next = tab + 1;
                paragraph = false;
            }
        }
        if (s.end > s.start && t.charAt(s.end - 1) == u' ') {
            s.flags |= SEG_BLANK;
            // A style that begins on the closing blank makes the blank a segment of its own: "ab "
            // with an entry at 2 becomes 0 to 2 and 2 to 3.
            if (markup.styles.count(s.end - 1)) {
                Segment before = s;
                before.end = s.end - 1;
                segments.push_back(before);
                s.start = s.end - 1;
                s.flags = 0;
            }
        }
        if (paragraph) {
            s.flags |= SEG_PARAGRAPH;
            ++hardLines;
            // A tab right before the line feed has no text after it and must not indent the next
            // paragraph.
            carried = 0;
        }
        segments.push_back(s);
        p = next;
    }
}

// Moves the segments of a finished line, which rewrap has placed from the left, into the room
// between the line's right end and limit. Widths stay as they are; only x changes.
void FXQTextView::align(FXint first, FXint last, const FXQTextStyle& style, FXint limit, FXint blanks,
                        bool lastLine) {
    const FXint right = segments[last].x + segments[last].width;
    if (right >= limit) return;
    FXint shift = 0;
    switch (style.flags & TEXTSTYLE_ALIGN_MASK) {
        case TEXTSTYLE_CENTER: shift = (limit - right) / 2; break;
        case TEXTSTYLE_RIGHT: shift = limit - right; break;
        // The free room is shared among the blanks, and the running total keeps the division from
        // losing pixels: 10 pixels over 3 blanks move the following segments by 3, 6 and 10. A
        // line that would need 20 or more pixels per blank stays as it is.
        case TEXTSTYLE_JUSTIFY: {
            // A paragraph's last line keeps its blanks.
            if (lastLine || !blanks || (segments[last].flags & SEG_PARAGRAPH) || (limit - right) / blanks >= 20)
                return;
            FXint a = 0, total = 0;
            for (FXint i = first; i <= last; ++i) {
                segments[i].x += a;
                if (segments[i].flags & SEG_BLANK) {
                    total += limit - right;
                    a = total / blanks;
                }
            }
            return;
        }
        default: return;
    }
    // A segment left of the line's last one (after a tab to the view's
    // edge) must not be pushed past the largest coordinate.
    for (FXint i = first; i <= last; ++i)
        segments[i].x = FXint(std::min<FXlong>(FXlong(segments[i].x) + shift, 0x7FFFFFFF));
}

// Fills lines greedily. A segment that passes the limit closes the line at the last allowed break
// before it, and the loop goes back to the segment after that break and places it anew. Only x,
// width and the wrap flags of the segments change, so the same segments can be wrapped again to
// another width.
void FXQTextView::rewrap() {
    ++rewraps;
    flags &= ~FLAG_RECALC;
    if (markup.styles.empty()) return;
    lines.clear();
    contentWidth = 0;
    // Segment coordinates include the left margin, so the limit does too: a wrap width of 100 with
    // a margin of 4 ends lines at 104.
    const FXint limit = wrapWidth > 0 ? marginLeft + wrapWidth : wrapWidth;
    const FXint unit = unitWidth();
    const StyleIt endStyles = markup.styles.cend();
    StyleIt cur = markup.styles.cbegin();
    FXint first = 0, blanks = 0, x = 0;
    const FXint count = FXint(segments.size());
    for (FXint i = 0; i < count;) {
        Segment& s = segments[i];
        // A segment can be placed a second time after a break, so its width must not add to the
        // earlier one.
        s.width = 0;
        while (std::next(cur) != endStyles && std::next(cur)->first <= s.start) ++cur;
        if (i == first) {
            blanks = 0;
            // This runs for wrapped lines as well, so they stay indented while the indent style
            // holds.
            x = marginLeft + ((cur->second.flags & TEXTSTYLE_INDENT) ? cur->second.indent * unit : 0);
        }
        if (s.flags & SEG_TAB) x = nextTabStop(x, cur->second.tabWidth);
        s.x = x;
        s.flags &= ~SEG_WRAP;
        forEachRun(s, cur, [&](FXint from, FXint to, const FXQTextStyle& st) {
            if (to > from) s.width += fontOf(st)->getTextWidth(markup.plain.getBuffer() + from, FXuint(to - from));
        });
        // When a no-wrap run ends inside the previous segment, the style after it began before
        // this segment's start. That segment is then released, and the line may break after it.
        if (cur->second.flags & TEXTSTYLE_NOWRAP)
            s.flags |= SEG_NOWRAP;
        else if (cur->first < s.start && i > 0)
            segments[i - 1].flags &= ~SEG_NOWRAP;
        // The first segment of a line stays there however wide it is, so the loop always moves on.
        // With limit 104 and widths 40, 40 and 30 from x 4, the third would end at 114: the line
        // closes after the second, and the third starts the next line.
        if (i != first && wrapWidth > 0 && s.x + s.width > limit) {
            FXint b = i - 1;
            while ((segments[b].flags & SEG_NOWRAP) && b != first) {
                if (segments[b].flags & SEG_BLANK) --blanks;
                --b;
            }
            // A line that is one no-wrap run from its start is not broken.
            if (!(b == first && (segments[b].flags & SEG_NOWRAP))) {
                Segment& bs = segments[b];
                bs.flags |= SEG_WRAP;
                // The blank at a break takes no room, so a right-aligned line ends flush, and it
                // must not share in justification.
                if (bs.flags & SEG_BLANK) {
                    bs.width -= blankWidth();
                    --blanks;
                }
                // Taken before align moves the line, so contentWidth is the natural width even for
                // centred or right-aligned text.
                contentWidth = std::max(contentWidth, bs.x + bs.width - marginLeft);
                align(first, b, cur->second, limit, blanks, false);
                lines.push_back({first, b});
                first = b + 1;
                i = b + 1;
                // cur otherwise only moves forward and may already be past the start of the new
                // line.
                cur = styleAt(segments[first].start);
                continue;
            }
        }
        if (wrapWidth <= 0 && i != first && s.x + s.width > wrapWidth) {
            wrapWidth = s.x + s.width;
            contentWidth = std::max(contentWidth, wrapWidth);
        }
        if (!(s.flags & SEG_PARAGRAPH)) {
            x += s.width;
            if (s.flags & SEG_BLANK) ++blanks;
        } else {
            contentWidth = std::max(contentWidth, s.x + s.width - marginLeft);
            align(first, i, cur->second, limit, blanks, false);
            lines.push_back({first, i});
            first = i + 1;
        }
        ++i;
    }
    if (first < count) {
        // The last line is aligned like every other; it ends its paragraph,
        // so it is never justified.
        const Segment& l = segments[count - 1];
        contentWidth = std::max(contentWidth, l.x + l.width - marginLeft);
        align(first, count - 1, cur->second, limit, blanks, true);
        lines.push_back({first, count - 1});
    }
    lineCount = FXint(lines.size());
}

void FXQTextView::wrapTo(FXint width) {
    if (width != wrapWidth || (flags & FLAG_RECALC)) {
        wrapWidth = width;
        rewrap();
    }
}

void FXQTextView::setMargins(FXint left, FXint right, FXint top, FXint bottom) {
    marginLeft = left;
    marginRight = right;
    marginTop = top;
    marginBottom = bottom;
    flags |= FLAG_RECALC;
    recalc();
    update();
}

// The wrap depends on the width alone, so only a new width marks it.
void FXQTextView::resize(FXint w, FXint h) {
    // Compared while width still holds the old value, before the base class takes the new one.
    if (w != width) flags |= FLAG_RECALC;
    FXScrollArea::resize(w, h);
}

void FXQTextView::position(FXint x, FXint y, FXint w, FXint h) {
    if (w != width) flags |= FLAG_RECALC;
    FXScrollArea::position(x, y, w, h);
}

FXint FXQTextView::getDefaultWidth() {
    // Wraps to the largest width for which limit cannot overflow, so lines end only at line feeds.
    // The positions left behind belong to that width, and layout wraps again before they suit the
    // view.
    wrapTo(0x7FFFFFFF - marginLeft - marginRight);
    return marginLeft + contentWidth + marginRight;
}

FXint FXQTextView::getDefaultHeight(FXint w) {
    wrapTo(w - marginLeft - marginRight);
    return (font ? font->getFontHeight() : 0) * lineCount + marginTop + marginBottom;
}

FXint FXQTextView::getContentWidth() {
    if (flags & FLAG_RECALC) rewrap();
    return marginLeft + contentWidth + marginRight;
}

FXQTextView::Pos FXQTextView::getContentHeight() {
    const FXint h = font ? font->getFontHeight() : 0;
    // A view without a usable width is measured by its line feeds alone, as wrapping to it would
    // give a height that means nothing.
    if (width < 2) return h * hardLines + marginTop + marginBottom;
    if (flags & FLAG_RECALC) rewrap();
    return h * lineCount + marginTop + marginBottom;
}

// The keys this view handles itself only scroll, so without a bar the focus would be of no use.
FXbool FXQTextView::canFocus() const { return horizontal->shown() || vertical->shown(); }

void FXQTextView::layout() {
    if (wrapWidth == 0) {
        wrapWidth = width - marginLeft - marginRight;
        FXScrollArea::layout();
    } else {
        // The text is first wrapped to the whole width, whatever the bar
        // showed before: a text that fits its view never wraps beside a
        // bar that only the earlier state put there. When it then needs the
        // vertical bar, it wraps again beside it.
        const FXint full = width - marginLeft - marginRight;
        if (full != wrapWidth) {
            wrapWidth = full;
            rewrap();
        }
        FXScrollArea::layout();
        if (vertical->shown()) {
            // A view 200 wide with margins of 4 is first wrapped to 192; a bar 15 wide leaves 177.
            // The narrower wrap can add lines, so the base layout runs again with the new height.
            const FXint avail = full - vertical->getDefaultWidth();
            if (avail != wrapWidth) {
                wrapWidth = avail;
                rewrap();
                FXScrollArea::layout();
            }
        }
    }
    if (font) vertical->setLine(font->getFontHeight());
    horizontal->setLine(blankWidth());
    flags &= ~FLAG_DIRTY;
}
