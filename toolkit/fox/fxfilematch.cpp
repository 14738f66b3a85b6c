// The matcher runs one alternative at a time, left to right, remembering
// only the last '*' seen: when the rest fails, that star takes one more
// character and the rest is tried again. An earlier star never needs to
// take more, because any match it could allow starts the last star later,
// which the last star's own growing already covers. That keeps the work at
// pattern length times name length. With FILE_NAME a star cannot grow over
// '/', and a '/' in the pattern must meet the name's next '/', so a star
// stopped by '/' means no match at all.
#include "toolkit/fox/fxfilematch.h"

#include "toolkit/FXWString.h"

#include <unicode/uchar.h>

namespace {

template <class C>
struct Unit;

template <>
struct Unit<FXchar> {
    static FXuint code(FXchar c) { return static_cast<FXuchar>(c); }
    static FXuint fold(FXchar c) {
        FXuint u = code(c);
        return (u >= 'A' && u <= 'Z') ? u + ('a' - 'A') : u;
    }
};

template <>
struct Unit<FXwchar> {
    static FXuint code(FXwchar c) { return c; }
    static FXuint fold(FXwchar c) { return FXuint(u_tolower(c)) & 0xFFFF; }
};

template <class C>
class Matcher {
public:
    Matcher(const C* string, const C* stringEnd, FXuint flags)
        : str(string), strEnd(stringEnd), flags(flags) {}

    // The end of the set that opens after the '[' at p, or null when it has
    // no ']' before end. With a character, tells whether the set takes it.
    const C* bracket(const C* p, const C* end, const C* ch, bool& taken) const {
        bool negate = p < end && (*p == '!' || *p == '^');
        if (negate) ++p;
        bool hit = false;
        FXuint c = ch ? unit(*ch) : 0;
        for (bool first = true;; first = false) {
            if (p >= end) return nullptr;
            if (*p == ']' && !first) {
                ++p;
                break;
            }
            if (*p == '\\' && escapes() && ++p >= end) return nullptr;
            FXuint lo = unit(*p++);
            if (p + 1 < end && *p == '-' && p[1] != ']') {
                ++p;
                if (*p == '\\' && escapes() && ++p >= end) return nullptr;
                FXuint hi = unit(*p++);
                if (lo <= c && c <= hi) hit = true;
            } else if (lo == c) {
                hit = true;
            }
        }
        taken = ch && hit != negate;
        return p;
    }

    // The end of the alternative that starts at p.
    const C* alternativeEnd(const C* p, const C* end) const {
        while (p < end && *p != ',' && *p != '|') {
            if (*p == '\\' && escapes() && p + 1 < end) {
                p += 2;
            } else if (*p == '[') {
                bool unused;
                const C* close = bracket(p + 1, end, nullptr, unused);
                p = close ? close : p + 1;
            } else {
                ++p;
            }
        }
        return p;
    }

    bool match(const C* p, const C* pe) const {
        const C* s = str;
        const C* starP = nullptr;
        const C* starS = nullptr;
        bool taken = false;
        for (;;) {
            if (p == pe) {
                if (s == strEnd) return true;
            } else if (*p == '*') {
                if (s < strEnd && leadingPeriod(s)) return false;
                while (p < pe && *p == '*') ++p;
                starP = p;
                starS = s;
                continue;
            } else if (*p == '?') {
                if (s < strEnd && !slash(*s) && !leadingPeriod(s)) {
                    ++p, ++s;
                    continue;
                }
            } else if (const C* close = *p == '[' ? setEnd(p, pe, s, taken) : nullptr) {
                if (taken) {
                    p = close, ++s;
                    continue;
                }
            } else {
                const C* lit = p;
                if (*p == '\\' && escapes()) {
                    // A pattern ending in a lone '\' matches nothing.
                    if (++lit == pe) return false;
                }
                if (s < strEnd && unit(*lit) == unit(*s)) {
                    p = lit + 1, ++s;
                    continue;
                }
            }
            // The last star takes one more character, if it may.
            if (!starP || starS == strEnd || slash(*starS)) return false;
            p = starP;
            s = ++starS;
        }
    }

private:
    bool escapes() const { return !(flags & FILEMATCH_NOESCAPE); }
    bool slash(C c) const { return (flags & FILEMATCH_FILE_NAME) && c == '/'; }
    FXuint unit(C c) const { return (flags & FILEMATCH_CASEFOLD) ? Unit<C>::fold(c) : Unit<C>::code(c); }
    bool leadingPeriod(const C* s) const {
        return (flags & FILEMATCH_PERIOD) && *s == '.' &&
               (s == str || ((flags & FILEMATCH_FILE_NAME) && s[-1] == '/'));
    }

    // The end of a set at p, or null when the '[' has no ']' and is an
    // ordinary character; taken tells whether it takes the character at s.
    const C* setEnd(const C* p, const C* pe, const C* s, bool& taken) const {
        bool inSet = false;
        const C* close = bracket(p + 1, pe, s < strEnd ? s : nullptr, inSet);
        taken = close && inSet && !slash(*s) && !leadingPeriod(s);
        return close;
    }

    const C* str;
    const C* strEnd;
    FXuint flags;
};

template <class C>
FXbool matchAny(const C* pattern, const C* patternEnd, const C* string, const C* stringEnd, FXuint flags) {
    Matcher<C> m(string, stringEnd, flags);
    for (const C* p = pattern;;) {
        const C* end = m.alternativeEnd(p, patternEnd);
        if (m.match(p, end)) return TRUE;
        if (end == patternEnd) return FALSE;
        p = end + 1;
    }
}

}  // namespace

FXbool fxfilematch(const FXchar* pattern, const FXchar* string, FXuint flags) {
    if (!pattern || !string) return FALSE;
    return matchAny(pattern, pattern + std::char_traits<char>::length(pattern), string,
                    string + std::char_traits<char>::length(string), flags);
}

FXbool fxfilematch(const FXWString& pattern, const FXWString& string, FXuint flags) {
    const FXwchar* p = pattern.getBuffer();
    const FXwchar* s = string.getBuffer();
    if (!p || !s) return FALSE;
    return matchAny(p, p + pattern.length(), s, s + string.length(), flags);
}
