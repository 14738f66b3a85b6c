#pragma once
// The read-only rich-text view of both programs: a text in the inline
// markup of text_markup.h, wrapped to the view's width at the line-break
// opportunities, aligned, justified and indented, with tab stops, no-wrap
// runs, bold and underlined runs and links, in a scroll area. A click on a
// link goes to the target with the URL; a "hotkey" tag makes the view the
// label of the control after it.
#include "framework/text_markup.h"
#include "toolkit/fox/FXScrollArea.h"

#include <algorithm>
#include <iterator>

class FXFont;
class FXImage;

// View options, beside the scroll area's.
enum : FXuint {
    TEXTVIEW_BASECOLOR = 0x00100000,  // back colour: the application's base colour
    TEXTVIEW_JUSTIFIED = 0x00200000,  // every text justified by default
};

class FXQTextView : public FXScrollArea {
    FXDECLARE(FXQTextView)
public:
    // Flags of a segment, an unbreakable piece of the plain text.
    enum : FXint {
        SEG_PARAGRAPH = 0x01,  // a line feed followed it
        SEG_WRAP = 0x02,       // the wrap ends a line after it
        SEG_NOWRAP = 0x04,     // no break may follow it
        SEG_BLANK = 0x08,      // it ends with a blank
        SEG_TAB = 0x10,        // it begins after a tab
    };
    struct Segment {
        FXint start, end, x, width, flags;
    };
    struct Line {
        FXint first, last;  // segment indexes
    };

protected:
    FXFont* font = NULL;
    FXFont* boldFont = NULL;
    FXColor textColor = 0;
    FXColor linkColor = 0xFF00FF00;
    FXint contentWidth = 0;
    FXint lineCount = 0;
    FXint hardLines = 0;
    FXint wrapWidth = 0;
    FXint marginLeft = 4, marginRight = 4, marginTop = 4, marginBottom = 4;
    FXQMarkup markup;
    std::vector<Segment> segments;
    std::vector<Line> lines;
    FXuint hotkey = 0;
    FXint rewraps = 0;

    FXQTextView();
    FXQTextStyle defaultStyle() const;
    std::map<FXint, FXQTextStyle>::const_iterator styleAt(FXint pos) const;
    FXint unitWidth() const;
    FXint blankWidth() const;
    FXint nextTabStop(FXint x, FXint tabWidth) const;
    FXFont* fontOf(const FXQTextStyle& s) const;
    void cutSegments();
    void align(FXint first, FXint last, const FXQTextStyle& style, FXint limit, FXint blanks, bool lastLine);
    // Re-wraps when marked or when the width differs from the wrap width.
    void wrapTo(FXint width);
    // The segment under a point of the view, -1 for none.
    FXint segmentAt(FXint x, FXint y) const;
    using StyleIt = std::map<FXint, FXQTextStyle>::const_iterator;
    // Calls fn(from, to, style) for each run of a segment: a run ends where
    // the next style entry inside the segment changes how glyphs look.
    // cur starts at the style in effect at the segment's start and ends at
    // the style of the last run.
    template <class Fn>
    void forEachRun(const Segment& s, StyleIt& cur, Fn fn) const {
        FXint pos = s.start;
        while (true) {
            const StyleIt nx = std::next(cur);
            const bool split = nx != markup.styles.end() && nx->first > s.start && nx->first <= s.end &&
                               ((nx->second.flags ^ cur->second.flags) & TEXTSTYLE_RUN_MASK);
            const FXint stop = split ? std::max(nx->first, pos) : s.end;
            fn(pos, stop, cur->second);
            if (!split) return;
            cur = nx;
            pos = stop;
            if (pos >= s.end) return;
        }
    }
    enum PaintMode { PAINT_DIRECT, PAINT_COMPOSED, PAINT_WINDOWLESS };
    // Draws one line with its top at 0 of the device context.
    void paintLine(FXDCWindow& dc, FXint line, PaintMode mode);

public:
    enum : FXuint { ID_LINK = 56 };

    FXQTextView(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = 0, FXint x = 0,
                FXint y = 0, FXint w = 0, FXint h = 0);
    ~FXQTextView() override;

    // Answers 1 when the text was taken; 0 when it was refused (a tag
    // never closed, or no line-break iterator).
    FXint setText(const FXWString& text);
    const FXWString& getText() const { return markup.plain; }
    void setTextColor(FXColor c) { textColor = c; }
    FXColor getTextColor() const { return textColor; }
    void setLinkColor(FXColor c) { linkColor = c; }
    FXColor getLinkColor() const { return linkColor; }
    void setMargins(FXint left, FXint right, FXint top, FXint bottom);

    // What the layout holds, for those who look at it.
    const std::map<FXint, FXQTextStyle>& getStyles() const { return markup.styles; }
    const std::vector<FXWString>& getLinks() const { return markup.links; }
    const std::vector<Segment>& getSegments() const { return segments; }
    const std::vector<Line>& getLines() const { return lines; }
    FXint getLineCount() const { return lineCount; }
    FXint getHardLineCount() const { return hardLines; }
    FXint getWrapWidth() const { return wrapWidth; }
    FXint getTextContentWidth() const { return contentWidth; }
    FXuint getHotKey() const { return hotkey; }
    // How many times the text was wrapped.
    FXint getRewrapCount() const { return rewraps; }
    // The style in effect at a position of the plain text.
    const FXQTextStyle& getStyleAt(FXint pos) const { return styleAt(pos)->second; }
    // The URL of the link at a point of the view, or none.
    const FXWString* linkAt(FXint x, FXint y) const;

    void resize(FXint w, FXint h) override;
    void position(FXint x, FXint y, FXint w, FXint h) override;
    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXbool canFocus() const override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    FXint getContentWidth() override;
    Pos getContentHeight() override;
    virtual void rewrap();

    FXint onMotion(FXObject*, FXSelector, void*);
    FXint onUpdate(FXObject*, FXSelector, void*);
    FXint onFocusIn(FXObject*, FXSelector, void*);
    FXint onFocusOut(FXObject*, FXSelector, void*);
    FXint onLeftBtnPress(FXObject*, FXSelector, void*);
    FXint onCmdLink(FXObject*, FXSelector, void*);
    FXint onKeyPress(FXObject*, FXSelector, void*);
    FXint onKeyRelease(FXObject*, FXSelector, void*);
    FXint onHotKeyPress(FXObject*, FXSelector, void*);
    FXint onHotKeyRelease(FXObject*, FXSelector, void*);
};
