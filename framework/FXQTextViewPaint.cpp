/*
 * Draws the wrapped lines and answers the pointer, the keys and the hot key. paint picks the lines
 * that the damaged rectangle touches and hands each to paintLine, while segmentAt runs the same
 * geometry backwards, from a point to a segment, so that linkAt can find a URL for the cursor and
 * for clicks. Both depend on the lines and segments of the last rewrap and on the scroll offsets
 * pos_x and pos_y, so a change to one direction has to be made in the other. The focus handlers
 * set FLAG_ACTIVE, which decides how paint draws.
 */
#include "framework/FXQTextView.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXImage.h"
#include "toolkit/fxkeysyms.h"

// Painting, the pointer over links, scrolling keys and the hot key.

namespace {
// The application has no picture of a hand: links show the cursor of a
// link being dropped (an arrow with a link box).
constexpr FXint kLinkCursor = 15;
}  // namespace

FXDEFMAP(FXQTextView) FXQTextViewMap[] = {
    FXMAPFUNC(SEL_MOTION, 0, FXQTextView::onMotion),
    FXMAPFUNC(SEL_UPDATE, 0, FXQTextView::onUpdate),
    FXMAPFUNC(SEL_FOCUSIN, 0, FXQTextView::onFocusIn),
    FXMAPFUNC(SEL_FOCUSOUT, 0, FXQTextView::onFocusOut),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXQTextView::onLeftBtnPress),
    FXMAPFUNC(SEL_COMMAND, FXQTextView::ID_LINK, FXQTextView::onCmdLink),
    FXMAPFUNC(SEL_KEYPRESS, 0, FXQTextView::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXQTextView::onKeyRelease),
    FXMAPFUNC(SEL_KEYPRESS, ID_HOTKEY, FXQTextView::onHotKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, ID_HOTKEY, FXQTextView::onHotKeyRelease),
};

FXIMPLEMENT(FXQTextView, FXScrollArea, FXQTextViewMap, ARRAYNUMBER(FXQTextViewMap))

void FXQTextView::paintLine(FXDCWindow& dc, FXint line, PaintMode mode) {
    const FXint lh = font->getFontHeight();
    const FXint ascent = font->getFontAscent();
    const Line& l = lines[size_t(line)];
    // The right end of what has been dealt with so far. It starts at the view's edge, not at the
    // margin, so that the margin counts as a gap to fill.
    FXint prevRight = 0;
    bool lineStart = true;
    for (FXint i = l.first; i <= l.last; ++i) {
        const Segment& s = segments[size_t(i)];
        StyleIt cur = styleAt(s.start);
        bool firstRun = true;
        forEachRun(s, cur, [&](FXint from, FXint to, const FXQTextStyle& st) {
            FXFont* f = fontOf(st);
            // Only the first run of a segment uses the position from the wrap; the others follow
            // directly on the run before them, since a segment has a single x.
            const FXint x = firstRun ? pos_x + s.x : prevRight;
            firstRun = false;
            // A colour of -1 in a style stands for the view's own colour, looked up at each
            // painting, so a changed text colour needs no new wrap.
            const FXColor fore = st.textColor == FXColor(-1) ? textColor : st.textColor;
            const FXColor back = st.backColor == FXColor(-1) ? backColor : st.backColor;
            const bool under = (st.flags & TEXTSTYLE_UNDERLINE) != 0;
            // The gap is the left margin, a tab or the room added by alignment. Direct painting
            // must fill it, as nothing has cleared the line before; an underline runs on across
            // it, except at the start of the line.
            if (x != prevRight) {
                if (mode == PAINT_DIRECT) {
                    dc.setForeground(back);
                    dc.fillRectangle(prevRight, 0, x - prevRight, lh);
                }
                if (under && !lineStart) {
                    dc.setForeground(fore);
                    dc.fillRectangle(prevRight, ascent + 1, x - prevRight, 1);
                }
            }
            // The blank that ends a wrapped line is not drawn.
            if (to == s.end && to > from && (s.flags & SEG_WRAP) && (s.flags & SEG_BLANK)) --to;
            const FXint w = to > from ? f->getTextWidth(markup.plain.getBuffer() + from, FXuint(to - from)) : 0;
            // The background goes first, or it would cover the text. In the other modes the text
            // is drawn over what is already there.
            if (mode == PAINT_DIRECT && w > 0) {
                dc.setForeground(back);
                dc.fillRectangle(x, 0, w, lh);
            }
            if (w > 0) {
                dc.setTextFont(f);
                dc.setForeground(fore);
                dc.drawText(x, ascent, markup.plain.getBuffer() + from, FXuint(to - from));
            }
            if (under && w > 0) {
                dc.setForeground(fore);
                dc.fillRectangle(x, ascent + 1, w, 1);
            }
            prevRight = x + w;
            lineStart = false;
        });
    }
    // Clears the rest of the line up to the view's right edge, where an earlier and longer text
    // may still show.
    if (mode == PAINT_DIRECT && prevRight < width) {
        dc.setForeground(backColor);
        dc.fillRectangle(prevRight, 0, width - prevRight, lh);
    }
}

FXint FXQTextView::paint(FXDCWindow& dc, FXRectangle& rect) {
    if (!font) return 1;
    const FXint lh = font->getFontHeight();
    const FXint y0 = pos_y + marginTop;
    FXint ox, oy;
    dc.getOrigin(ox, oy);
    const bool windowless = isWindowless();
    // The strip above the first line belongs to no line and is filled here, in the background of
    // the first style if that has one.
    if (!windowless && rect.y <= y0) {
        const FXColor c = markup.styles.empty() || markup.styles.begin()->second.backColor == FXColor(-1)
                              ? backColor
                              : markup.styles.begin()->second.backColor;
        dc.setForeground(c);
        dc.fillRectangle(0, 0, width, y0);
    }
    // Skips the lines above the damage. With y0 at 4, a line height of 16 and damage from 50, the
    // index is 46 / 16 = 2 and y is 36, the top of the line that contains 50. In a scrolled view
    // y0 is negative and the same sum holds.
    FXint index = rect.y < y0 ? 0 : (rect.y - y0) / lh;
    FXint y = y0 + index * lh;
    const FXint bottom = rect.y + rect.h;
    if (lh > 0 && index < lineCount) {
        // With the focus, each line is put together in an image and copied in one step, so the
        // cleared background never shows on the screen. A windowless view fills no background, so
        // what lies behind it stays visible.
        const PaintMode mode = windowless ? PAINT_WINDOWLESS : (flags & FLAG_ACTIVE) ? PAINT_COMPOSED : PAINT_DIRECT;
        FXImage* image = NULL;
        if (mode == PAINT_COMPOSED) {
            // One image, a single line high, serves all lines in turn; the width is at least 1
            // because an image needs a size.
            image = new FXImage(getApp(), NULL, 0, std::max(width, 1), lh);
            image->create();
        }
        for (; index < lineCount && y < bottom + lh; ++index, y += lh) {
            if (image) {
                {
                    // The inner block ends this device context before the image is drawn from.
                    FXDCWindow idc(image);
                    idc.setForeground(backColor);
                    idc.fillRectangle(0, 0, width, lh);
                    paintLine(idc, index, mode);
                }
                dc.drawImage(image, 0, y);
            } else {
                // paintLine draws with its top at 0, so the origin moves to the line and back
                // again; otherwise the offsets would add up from line to line.
                dc.setOrigin(ox, oy + y);
                paintLine(dc, index, mode);
                dc.setOrigin(ox, oy);
            }
        }
        delete image;
    }
    dc.setOrigin(ox, oy);
    if (!windowless && y < height) {
        dc.setForeground(backColor);
        dc.fillRectangle(0, y, width, height - y);
    }
    return 1;
}

FXint FXQTextView::segmentAt(FXint x, FXint y) const {
    if (!font) return -1;
    const FXint lh = font->getFontHeight();
    const FXint dy = y - marginTop - pos_y;
    if (dy <= 0 || lh <= 0) return -1;
    const FXint line = dy / lh;
    if (line >= lineCount) return -1;
    const FXint cx = x - pos_x;
    const Line& l = lines[size_t(line)];
    for (FXint i = l.first; i <= l.last; ++i) {
        const Segment& s = segments[size_t(i)];
        if (s.x < cx && s.x + s.width > cx) return i;
    }
    return -1;
}

// The style at the segment's start answers for the whole segment. The pointer leads into the
// markup, so it holds only until the next setText.
const FXWString* FXQTextView::linkAt(FXint x, FXint y) const {
    const FXint i = segmentAt(x, y);
    if (i < 0) return NULL;
    const FXQTextStyle& st = styleAt(segments[size_t(i)].start)->second;
    if (!(st.flags & TEXTSTYLE_LINK) || st.link < 0 || size_t(st.link) >= markup.links.size()) return NULL;
    return &markup.links[size_t(st.link)];
}

// Sets the drag cursor too, so the picture stays the same while a button is held down. A disabled
// view shows the arrow even over a link.
FXint FXQTextView::onMotion(FXObject*, FXSelector, void* ptr) {
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    FXCursor* cursor;
    FXint answer;
    if (isEnabled() && linkAt(ev->win_x, ev->win_y)) {
        cursor = getApp()->getDefaultCursor(kLinkCursor);
        answer = 1;
    } else {
        cursor = getApp()->getDefaultCursor(DEF_ARROW_CURSOR);
        answer = 0;
    }
    setDefaultCursor(cursor);
    setDragCursor(cursor);
    return answer;
}

FXint FXQTextView::onUpdate(FXObject* sender, FXSelector sel, void* ptr) {
    return FXWindow::onUpdate(sender, sel, ptr);
}

FXint FXQTextView::onFocusIn(FXObject* sender, FXSelector sel, void* ptr) {
    // Set before update, so that the repainting already uses the composed mode.
    flags |= FLAG_ACTIVE;
    if (horizontal->shown()) horizontal->update();
    if (vertical->shown()) vertical->update();
    update();
    return FXWindow::onFocusIn(sender, sel, ptr);
}

FXint FXQTextView::onFocusOut(FXObject* sender, FXSelector sel, void* ptr) {
    flags &= ~FLAG_ACTIVE;
    if (horizontal->shown()) horizontal->update();
    if (vertical->shown()) vertical->update();
    update();
    return FXWindow::onFocusOut(sender, sel, ptr);
}

FXint FXQTextView::onLeftBtnPress(FXObject*, FXSelector, void* ptr) {
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    // The focus is asked for before the enabled check and the search for a link, so a click beside
    // a link asks for it as well.
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    if (!isEnabled()) return 0;
    const FXWString* url = linkAt(ev->win_x, ev->win_y);
    if (!url) return 0;
    // The receiver gets the URL's units, ended by a zero unit.
    FXWString copy(*url);
    // The units belong to the local copy: they outlast a receiver that sets a new text in this
    // view, but not this call, so a receiver that wants to keep them must copy them.
    const FXwchar* units = copy.getTerminatedBuffer();
    if (target && target->handle(this, FXSEL(SEL_COMMAND, message), const_cast<FXwchar*>(units))) return 1;
    // When the target is missing or answers 0, the view sends the URL to itself, where a subclass
    // can map ID_LINK.
    handle(this, FXSEL(SEL_COMMAND, ID_LINK), const_cast<FXwchar*>(units));
    return 0;
}

FXint FXQTextView::onCmdLink(FXObject*, FXSelector, void*) { return 1; }

namespace {
enum class Scroll { None, Left, Right, Up, Down, PageUp, PageDown };

Scroll scrollOf(FXuint code) {
    switch (code) {
        case KEY_Left:
        case KEY_KP_Left: return Scroll::Left;
        case KEY_Right:
        case KEY_KP_Right: return Scroll::Right;
        case KEY_Up:
        case KEY_KP_Up: return Scroll::Up;
        case KEY_Down:
        case KEY_KP_Down: return Scroll::Down;
        case KEY_Prior: return Scroll::PageUp;
        case KEY_Next: return Scroll::PageDown;
        default: return Scroll::None;
    }
}
}  // namespace

// The target sees the key first and can keep it by a nonzero answer. What is left scrolls only in
// a direction whose bar is shown; any other key is answered with 0.
FXint FXQTextView::onKeyPress(FXObject*, FXSelector sel, void* ptr) {
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    if (!isEnabled()) return 0;
    if (target && target->handle(this, FXSEL(FXSELTYPE(sel), message), ptr)) return 1;
    const Scroll s = scrollOf(ev->code);
    const bool h = s == Scroll::Left || s == Scroll::Right;
    if (s == Scroll::None || !(h ? horizontal : vertical)->shown()) return 0;
    FXint x = pos_x;
    Pos y = pos_y;
    switch (s) {
        // The position is the offset of the content, not of the view, so moving towards the end
        // makes it smaller: from 0, one line down with a step of 16 gives -16.
        case Scroll::Left: x += horizontal->getLine(); break;
        case Scroll::Right: x -= horizontal->getLine(); break;
        case Scroll::Up: y += vertical->getLine(); break;
        case Scroll::Down: y -= vertical->getLine(); break;
        case Scroll::PageUp: y += vertical->getPage(); break;
        case Scroll::PageDown: y -= vertical->getPage(); break;
        default: break;
    }
    setPosition(x, y);
    return 1;
}

FXint FXQTextView::onKeyRelease(FXObject*, FXSelector sel, void* ptr) {
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    if (!isEnabled()) return 0;
    if (target && target->handle(this, FXSEL(FXSELTYPE(sel), message), ptr)) return 1;
    const Scroll s = scrollOf(ev->code);
    if (s == Scroll::None) return 0;
    const bool h = s == Scroll::Left || s == Scroll::Right;
    // Takes the release of a key whose press would have scrolled, without scrolling again.
    return (h ? horizontal : vertical)->shown() ? 1 : 0;
}

// The view labels the control after it: that control, or the first one
// inside it that is enabled and can take the focus, gets the focus.
FXint FXQTextView::onHotKeyPress(FXObject*, FXSelector, void* ptr) {
    FXWindow* w = getNext();
    while (w && w->isComposite() && w->getFirst()) w = w->getFirst();
    // Goes on among the siblings at the depth reached: in a group that holds a label and then a
    // text field, the label is passed over and the field gets the focus. If none qualifies, the
    // focus stays where it is and the key still counts as handled.
    for (; w; w = w->getNext()) {
        if (w->isEnabled() && w->canFocus()) {
            w->handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
            break;
        }
    }
    return 1;
}

FXint FXQTextView::onHotKeyRelease(FXObject*, FXSelector, void*) { return 1; }
