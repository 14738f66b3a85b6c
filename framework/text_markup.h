#pragma once
// The inline markup of the rich-text view: which character sequences are
// tags, what each tag does to the current style, and what a parse yields
// (the plain text, the style table and the link list). Also the escapes
// through which text from outside the program joins markup or a label.
#include "toolkit/FXWString.h"
#include "toolkit/fxdefs.h"

#include <map>
#include <vector>

// Bits of a style's flags word; the low four bits are the alignment.
enum : FXuint {
    TEXTSTYLE_RIGHT = 0x1,
    TEXTSTYLE_CENTER = 0x2,
    TEXTSTYLE_JUSTIFY = 0x4,
    TEXTSTYLE_ALIGN_MASK = 0xF,
    TEXTSTYLE_BOLD = 0x20,
    TEXTSTYLE_UNDERLINE = 0x80,
    TEXTSTYLE_LINK = 0x100,
    TEXTSTYLE_INDENT = 0x200,
    TEXTSTYLE_NOWRAP = 0x400,
    // The bits that change how a run of glyphs is measured and drawn.
    TEXTSTYLE_RUN_MASK = 0xF0,
};

struct FXQTextStyle {
    FXuint flags = 0;
    FXColor textColor = FXColor(-1);  // -1: the view's text colour
    FXColor backColor = FXColor(-1);  // -1: the view's back colour
    FXint indent = 4;                 // in widths of "x"
    FXint tabWidth = 8;               // in widths of "x"
    FXint link = 0;                   // index into the link list while TEXTSTYLE_LINK is set
};

// What a parse yields. The style at a position is the entry with the
// greatest key not above it; there is always an entry at 0.
struct FXQMarkup {
    FXWString plain;
    std::map<FXint, FXQTextStyle> styles;
    std::vector<FXWString> links;
    // The character after the last "hotkey" tag, -1 when there is none.
    FXint hotkey = -1;
};

// Parses source with the given default style; links get linkColor.
// Answers false for a tag that is never closed by ">", leaving `out` as
// the parse left it (the caller discards it).
bool fxParseMarkup(const FXWString& source, const FXQTextStyle& initial, FXColor linkColor, FXQMarkup& out);

// Text from outside the program (volume labels, file and share names,
// type names, engine texts, algorithm names) joins marked-up text only
// through markupEscape: every "<" becomes the tag "<lt>", which the view
// shows as one "<", so such text always shows as it is and can never
// open a tag, restyle or blank the text around it. Arguments are escaped
// before they are formatted into a pattern; the pattern stays markup.
FXWString markupEscape(const icu::UnicodeString& text);

// The same for the texts of labels and buttons: "&" is doubled (a single
// one marks the hot key) and tabs become blanks (a tab starts the tip).
FXWString labelEscape(const icu::UnicodeString& text);
