/*
 * Turns tagged text into plain text, a map of style snapshots keyed by position in that plain
 * text, and a list of link targets. The parser walks the source once, carrying a single current
 * style that the tags change; there is no stack, so an end tag resets its own bits or values
 * instead of returning to what held before. The two escapes prepare foreign text for markup and
 * for labels.
 */
#include "framework/text_markup.h"

#include <cstring>

namespace {

enum class Tag {
    Left, EndAlign, Center, Width, Right, Tab, Bold, EndBold, Indent, EndIndent, TabPoint, EndTabPoint,
    Link, EndLink, NoWrap, EndNoWrap, HotKey, EndHotKey, Lt, Unknown
};

struct TagName {
    const char16_t* name;
    Tag tag;
};

// The alignment end names share one tag, so "/c" also ends "right". Names must match exactly, in
// lower case.
const TagName kTags[] = {
    {u"left", Tag::Left},         {u"l", Tag::Left},          {u"/left", Tag::EndAlign},
    {u"/l", Tag::EndAlign},       {u"center", Tag::Center},   {u"c", Tag::Center},
    {u"/center", Tag::EndAlign},  {u"/c", Tag::EndAlign},     {u"width", Tag::Width},
    {u"w", Tag::Width},           {u"/width", Tag::EndAlign}, {u"/w", Tag::EndAlign},
    {u"right", Tag::Right},       {u"r", Tag::Right},         {u"/right", Tag::EndAlign},
    {u"/r", Tag::EndAlign},       {u"tab", Tag::Tab},         {u"bold", Tag::Bold},
    {u"b", Tag::Bold},            {u"/bold", Tag::EndBold},   {u"/b", Tag::EndBold},
    {u"indent", Tag::Indent},     {u"/indent", Tag::EndIndent}, {u"tabpoint", Tag::TabPoint},
    {u"/tabpoint", Tag::EndTabPoint}, {u"link", Tag::Link},   {u"/link", Tag::EndLink},
    {u"nowrap", Tag::NoWrap},     {u"/nowrap", Tag::EndNoWrap}, {u"hotkey", Tag::HotKey},
    {u"/hotkey", Tag::EndHotKey}, {u"lt", Tag::Lt},
};

Tag lookup(const icu::UnicodeString& name) {
    for (const TagName& t : kTags)
        if (name == icu::UnicodeString(t.name)) return t.tag;
    return Tag::Unknown;
}

// The value of attribute key: found anywhere in the attribute text; it
// starts one character after the key and runs to the next blank.
FXWString attribute(const icu::UnicodeString& attrs, const char16_t* key) {
    // For "indent value=6" the attribute text is " value=6", leading blank included: the key is
    // found at 1, from is 7, and the result is "6".
    const icu::UnicodeString k(key);
    const int32_t at = attrs.indexOf(k);
    if (at < 0) return FXWString();
    const int32_t from = at + k.length() + 1;
    if (from >= attrs.length()) return FXWString();
    int32_t to = attrs.indexOf(char16_t(u' '), from);
    if (to < 0) to = attrs.length();
    // A copy of the units: the attribute text aliases the source.
    FXWString value;
    value.setTo(attrs.getBuffer() + from, to - from);
    return value;
}

// Opening and closing alignment tags both count, so an aligned stretch gets lines of its own.
bool insertsLineFeed(Tag t) {
    return t == Tag::Left || t == Tag::EndAlign || t == Tag::Center || t == Tag::Width || t == Tag::Right;
}

}  // namespace

bool fxParseMarkup(const FXWString& source, const FXQTextStyle& initial, FXColor linkColor, FXQMarkup& out) {
    out.plain.remove();
    out.styles.clear();
    out.links.clear();
    out.hotkey = -1;
    FXQTextStyle style = initial;
    out.styles[0] = style;
    const int32_t n = source.length();
    int32_t i = 0;
    while (i < n) {
        const char16_t c = source.charAt(i);
        const char16_t after = i + 1 < n ? source.charAt(i + 1) : 0;
        // A "<" before anything but a lower-case letter or "/" is plain text, so "a < b" needs no
        // ">" and cannot fail the parse.
        if (c != u'<' || i + 1 >= n || !((after >= u'a' && after <= u'z') || after == u'/')) {
            out.plain.append(c);
            ++i;
            continue;
        }
        const int32_t close = source.indexOf(char16_t(u'>'), i + 1);
        // This comes before the name is looked up, so even an unknown name fails the parse when no
        // ">" follows.
        if (close < 0) return false;
        int32_t nameEnd = source.indexOf(char16_t(u' '), i + 1);
        // A blank beyond the ">" belongs to later text; the tag then has no attributes and attrs
        // is empty.
        if (nameEnd < 0 || nameEnd > close) nameEnd = close;
        const icu::UnicodeString name = source.tempSubString(i + 1, nameEnd - i - 1);
        const icu::UnicodeString attrs = source.tempSubString(nameEnd, close - nameEnd);
        const Tag tag = lookup(name);
        // Only the "<" is consumed, so the rest is scanned again as text and a known tag further
        // on still takes effect.
        if (tag == Tag::Unknown) {
            out.plain.append(c);
            ++i;
            continue;
        }
        if (tag == Tag::Lt) {
            out.plain.append(char16_t(u'<'));
            i = close + 1;
            continue;
        }
        switch (tag) {
            case Tag::Left:
            case Tag::EndAlign: style.flags &= ~TEXTSTYLE_ALIGN_MASK; break;
            case Tag::Center: style.flags |= TEXTSTYLE_CENTER; break;
            case Tag::Width: style.flags |= TEXTSTYLE_JUSTIFY; break;
            case Tag::Right: style.flags |= TEXTSTYLE_RIGHT; break;
            case Tag::Bold: style.flags |= TEXTSTYLE_BOLD; break;
            case Tag::EndBold: style.flags &= ~TEXTSTYLE_BOLD; break;
            case Tag::Indent:
                style.flags |= TEXTSTYLE_INDENT;
                // Without attributes the current indent width stays; with attributes but no value
                // it becomes 4.
                if (!attrs.isEmpty()) {
                    const FXWString v = attribute(attrs, u"value");
                    style.indent = v.isEmpty() ? 4 : FXIntVal(v);
                }
                break;
            case Tag::EndIndent: style.flags &= ~TEXTSTYLE_INDENT; break;
            case Tag::TabPoint:
                if (!attrs.isEmpty()) {
                    const FXWString v = attribute(attrs, u"value");
                    if (!v.isEmpty()) style.tabWidth = FXIntVal(v);
                }
                break;
            case Tag::EndTabPoint: style.tabWidth = 8; break;
            case Tag::Link:
                // Pushed even when the url is empty, so that size - 1 below is this link's own
                // index.
                out.links.push_back(attribute(attrs, u"url"));
                style.flags |= TEXTSTYLE_LINK | TEXTSTYLE_UNDERLINE;
                style.link = FXint(out.links.size() - 1);
                style.textColor = linkColor;
                break;
            case Tag::EndLink:
                style.flags &= ~(TEXTSTYLE_LINK | TEXTSTYLE_UNDERLINE);
                style.textColor = FXColor(-1);
                break;
            case Tag::NoWrap: style.flags |= TEXTSTYLE_NOWRAP; break;
            case Tag::EndNoWrap: style.flags &= ~TEXTSTYLE_NOWRAP; break;
            case Tag::HotKey:
                style.flags |= TEXTSTYLE_UNDERLINE;
                // The character is only peeked at; the loop still handles it next, starting from
                // close + 1.
                if (close + 1 < n) out.hotkey = source.charAt(close + 1);
                break;
            case Tag::EndHotKey: style.flags &= ~TEXTSTYLE_UNDERLINE; break;
            case Tag::Tab:
            default: break;
        }
        // Taken before the tab or line feed is appended, so that character already has the new
        // style. Adjacent tags that add no character share one key, and the last snapshot holds
        // all their changes.
        const FXint at = out.plain.length();
        out.styles[at] = style;
        // "a", a "center" tag and "b" give "a\nb" with the centred style from position 1. At the
        // start of the source, or right after a line feed there, none is added.
        if (tag == Tag::Tab)
            out.plain.append(char16_t(u'\t'));
        else if (insertsLineFeed(tag) && i > 0 && source.charAt(i - 1) != u'\n')
            out.plain.append(char16_t(u'\n'));
        i = close + 1;
    }
    return true;
}

// A ">" needs no escape, since it matters only after a tag's "<". Escape once: a second pass turns
// "<lt>" into "<lt>lt>", which shows as the literal text "<lt>".
FXWString markupEscape(const icu::UnicodeString& text) {
    FXWString out;
    for (int32_t i = 0; i < text.length(); ++i) {
        const char16_t c = text.charAt(i);
        if (c == u'<')
            out.append(u"<lt>", 4);
        else
            out.append(c);
    }
    return out;
}

// "R&D" becomes "R&&D"; a second pass would double the signs again.
FXWString labelEscape(const icu::UnicodeString& text) {
    FXWString out;
    for (int32_t i = 0; i < text.length(); ++i) {
        const char16_t c = text.charAt(i);
        if (c == u'&')
            out.append(u"&&", 2);
        else if (c == u'\t')
            out.append(char16_t(u' '));
        else
            out.append(c);
    }
    return out;
}
