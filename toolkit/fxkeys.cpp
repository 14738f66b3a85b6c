/*
 * Turns menu and label texts into hot-key codes, and keysyms into characters. An accelerator is
 * read by stripping modifier words from the front until none matches, then taking what is left as
 * one key. The two label functions walk the text by the same "&&" and tab rules, one giving a code
 * and the other an index. Only the label's code needs the open keyboard.
 */
#include "toolkit/fxkeys.h"

#include "graphics/input/gr_keyboard.h"
#include "graphics/input/input_sources.h"
#include "toolkit/FXWString.h"

#include <unicode/uchar.h>

namespace {

constexpr FXuint KEY_BACKSPACE = 0xFF08;
constexpr FXuint KEY_ESCAPE = 0xFF1B;

// The text up to its end, a tab or a line feed.
FXint accelLength(const FXWString& s) {
    FXint n = s.length();
    for (FXint i = 0; i < n; ++i)
        if (s.charAt(i) == '\t' || s.charAt(i) == '\n') return i;
    return n;
}

bool isSeparator(FXwchar c) { return c == '+' || c == '-' || c == ' '; }

// The modifier word at i, case-blind, when a separator follows it; its
// length (without the separator) goes to len.
FXuint modifierAt(const FXWString& s, FXint i, FXint end, FXint& len) {
    static const struct {
        const char* word;
        FXuint mask;
    } words[] = {{"ctrl", CONTROLMASK}, {"ctl", CONTROLMASK}, {"alt", ALTMASK}, {"shift", SHIFTMASK}};
    for (const auto& w : words) {
        FXint n = FXint(std::char_traits<char>::length(w.word));
        // Room for a separator after the word is required, which also keeps the index i + n inside
        // the text.
        if (i + n >= end) continue;
        FXint k = 0;
        while (k < n && u_tolower(s.charAt(i + k)) == UChar32(w.word[k])) ++k;
        if (k == n && isSeparator(s.charAt(i + n))) {
            len = n;
            return w.mask;
        }
    }
    return 0;
}

bool isNumber(FXwchar c) { return u_isdigit(c); }

}  // namespace

FXuint fxparseaccel(const FXWString& s) {
    FXint end = accelLength(s);
    FXuint mods = 0;
    FXint i = 0;
    for (;;) {
        if (i >= end) return 0;
        // Skipping separators makes "Ctrl + S" read like "Ctrl+S".
        if (isSeparator(s.charAt(i))) {
            ++i;
            continue;
        }
        FXint len = 0;
        FXuint mask = modifierAt(s, i, end, len);
        if (!mask) break;
        mods |= mask;
        // Steps over the word and the separator that modifierAt found behind it.
        i += len + 1;
    }

    FXuint key = 0;
    FXwchar c = s.charAt(i);
    FXint rest = end - i;
    // Function keys: the keysyms F1..F35 follow each other from 0xFFBE, so
    // "F" with one or two decimal digits is 0xFFBD plus their value.
    if ((c == 'f' || c == 'F') && rest == 2 && isNumber(s.charAt(i + 1))) {
        // The digit's character code is added, so the constant is 0xFFBD less '0': "F5" gives
        // 0xFF8D + 0x35 = 0xFFC2.
        key = (0xFF8D + FXuint(s.charAt(i + 1))) & 0xFFFF;
    } else if ((c == 'f' || c == 'F') && rest == 3 && isNumber(s.charAt(i + 1)) &&
               isNumber(s.charAt(i + 2))) {
        // Both digits carry the offset of '0', 11 x 0x30 = 0x210 in all, already taken off the
        // constant: "F12" gives 0x21C + 0xFDAD = 0xFFC9.
        key = (10 * FXuint(s.charAt(i + 1)) + FXuint(s.charAt(i + 2)) + 0xFDAD) & 0xFFFF;
    } else if (rest == 1) {
        // Shift decides the case, not the text: "Ctrl+S" gives 's' and "Ctrl+Shift+S" gives 'S'.
        key = FXuint((mods & SHIFTMASK) ? u_toupper(c) : u_tolower(c)) & 0xFFFF;
    } else if ((c == 'b' || c == 'B') && (s.charAt(i + 1) == 'k' || s.charAt(i + 1) == 'K')) {
        // Two letters decide, so "Bksp" matches. Single characters were taken above, so the second
        // one exists here.
        key = KEY_BACKSPACE;
    }
    // Modifiers without a key make no accelerator.
    if (key == 0) return 0;
    // With Control as 4, "Ctrl+S" becomes 0x00040073.
    return (mods << 16) | key;
}

FXuint fxparsehotkey(const FXWString& s) {
    FXint n = s.length();
    for (FXint i = 0; i < n; ++i) {
        FXwchar c = s.charAt(i);
        if (c == '\t') return 0;
        if (c != '&') continue;
        if (i + 1 < n && s.charAt(i + 1) == '&') {
            // Both characters of the pair are passed, or the second '&' would count as a mark.
            ++i;
            continue;
        }
        if (i + 1 >= n) return 0;
        UChar32 mark = s.charAt(i + 1);
        if (!u_isalpha(mark) && !isNumber(FXwchar(mark))) return 0;
        GrKeyboard* keyboard = gr_keyboard();
        if (!keyboard) return 0;
        // The mask keeps the key out of the modifier bits.
        FXuint key = keyboard->keysymToKey(FXuint(u_tolower(mark))) & 0xFFFF;
        return (ALTMASK << 16) | key;
    }
    return 0;
}

FXint fxfindhotkey(const FXWString& s) {
    FXint n = s.length();
    for (FXint i = 0; i + 1 < n; ++i) {
        FXwchar c = s.charAt(i);
        if (c == '\t') return -1;
        if (c != '&') continue;
        if (s.charAt(i + 1) == '&') {
            ++i;
            continue;
        }
        // The character after the mark is not checked here, so a label can have an index while
        // fxparsehotkey gives 0.
        return i;
    }
    return -1;
}

FXwchar fxkeysymtochar(FXuint sym, FXuint state) {
    // Control comes before the other rules: 'c' gives 3.
    if ((state & CONTROLMASK) && sym >= 'a' && sym <= 'z') return FXwchar(sym - 'a' + 1);
    if (state & 0x2000) {
        switch (sym) {
        case '7': return '{';
        case '8': return '[';
        case '9': return ']';
        case '0': return '}';
        case 'q': return '@';
        case 0xDF: return '\\';
        default: break;
        }
    }
    // The low byte of these keysyms is the control character itself, as 0xFF0D gives 13.
    if (sym >= 0xFF08 && sym <= 0xFF0D) return FXwchar(sym & 0xFF);
    if (sym >= 0xFFB0 && sym <= 0xFFB9) return FXwchar('0' + (sym - 0xFFB0));
    switch (sym) {
    case KEY_ESCAPE: return 27;
    case 0xFF80: return ' ';
    case 0xFF89: return '\t';
    case 0xFF8D: return '\r';
    case 0xFFAB: return '+';
    case 0xFFAD: return '-';
    case 0xFFAA: return '*';
    case 0xFFAF: return '/';
    case 0xFFBD: return '=';
    case 0xFFAE: return '.';
    default: break;
    }
    if (sym < 0x20) return 0;
    // Keysyms in this range equal their Latin-1 codes.
    if (sym < 0x100) return FXwchar(sym);
    return 0;
}
