/*
 * Turns typed PC paths into canonical text and checks single names, working on text alone. resolve
 * first picks a starting prefix from how the path begins, then applies the components one at a
 * time to a working copy, and hands that out only when the whole path has passed. open_parent only
 * supplies the units to cut at; the opening itself is left to open_dir. Letter case is folded for
 * ASCII only.
 */
#include "files/drives/windows_dir.h"

#include <string_view>

namespace {

constexpr std::size_t longest_component = 255;

bool path_separator(char16_t u) { return u == u'/' || u == u'\\'; }

char16_t upper(char16_t u) { return u >= u'a' && u <= u'z' ? static_cast<char16_t>(u - u'a' + u'A') : u; }

bool letter(char16_t u) {
    u = upper(u);
    return u >= u'A' && u <= u'Z';
}

// Separators are absent because resolve has already split at them. The colon of a leading "C:" is
// skipped before components are checked, so "C:a:b" fails on its second colon.
bool forbidden_in_path(char16_t u) {
    return (u >= 1 && u <= 31) || u == u'"' || u == u'*' || u == u':' || u == u'<' || u == u'>' ||
           u == u'?' || u == u'|';
}

bool same_letters(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

// AUX, CON, NUL, PRN, COM1..9, LPT1..9, alone, followed by spaces only, or
// followed by optional spaces and a '.' with anything after it.
bool reserved_device(std::u16string_view c) {
    if (c.size() <= 2 || upper(c[0]) < u'A' || upper(c[0]) > u'P') return false;
    std::size_t name_length = 0;
    for (const char16_t* n : {u"AUX", u"CON", u"NUL", u"PRN"})
        if (c.size() >= 3 && same_letters(c.substr(0, 3), n)) name_length = 3;
    for (const char16_t* n : {u"COM", u"LPT"})
        if (c.size() >= 4 && same_letters(c.substr(0, 3), n) && c[3] >= u'1' && c[3] <= u'9') name_length = 4;
    if (name_length == 0) return false;
    // "com1 .txt" stops at the '.', so it is reserved; "console" stops at the 's' and is not.
    std::size_t i = name_length;
    while (i < c.size() && c[i] == u' ') ++i;
    return i == c.size() || c[i] == u'.';
}

}  // namespace

rio_dir* windows_dir::open_parent(const char16_t*& path) {
    return open_parent_cut_at(path, [](char16_t u) { return u == u':' || path_separator(u); });
}

bool windows_dir::resolve(std::u16string& result, const char16_t* path) const {
    std::u16string_view p(path ? path : u"");
    const std::u16string& b = wide_path;
    std::u16string r;
    if (p.empty()) return false;

    std::size_t at = 0;
    if (p.size() >= 2 && path_separator(p[0]) && path_separator(p[1])) {
        if (p.size() >= 8 && p[2] == u'?' && path_separator(p[3]) && same_letters(p.substr(4, 3), u"UNC") &&
            path_separator(p[7])) {
            r = u"\\\\";
            at = 8;
        } else if (p.size() >= 4 && p[2] == u'?' && path_separator(p[3])) {
            at = 4;
            bool drive = p.size() >= at + 2 && letter(p[at]) && p[at + 1] == u':' &&
                         (p.size() == at + 2 || path_separator(p[at + 2]));
            if (!drive) r = u"\\\\?\\";
        } else {
            r = u"\\\\";
            at = 2;
        }
    } else if (path_separator(p[0])) {
        if (b.size() < 3) return false;
        // From "\\host\share\dir\" a leading separator goes back to "\\host\share\", the cut
        // falling after the fourth '\'. A base with fewer, such as "\\host\", has no share to
        // return to and is refused.
        if (b[0] == u'\\') {
            std::size_t seen = 0, end = 0;
            for (std::size_t i = 0; i < b.size() && seen < 4; ++i)
                if (b[i] == u'\\' && ++seen == 4) end = i + 1;
            if (seen < 4) return false;
            r = b.substr(0, end);
        } else {
            r = b.substr(0, 3);
        }
        at = 1;
    } else if (p.size() >= 2 && letter(p[0]) && p[1] == u':') {
        char16_t drive = upper(p[0]);
        bool separator_follows = p.size() > 2 && path_separator(p[2]);
        // With the base "C:\a\", "c:b" gives "C:\a\b\" but "c:\b" gives "C:\b\". From a base on
        // another drive, "c:b" gives "C:\b\" too.
        if (separator_follows || b.empty() || b[0] != drive)
            r = std::u16string{drive, u':', u'\\'};
        else
            r = b;
        at = 2;
    } else {
        r = b;
    }

    while (at < p.size()) {
        if (path_separator(p[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < p.size() && !path_separator(p[end])) ++end;
        std::u16string_view c = p.substr(at, end - at);
        at = end;
        for (char16_t u : c)
            if (forbidden_in_path(u)) return false;
        if (c == u".") continue;
        if (c == u"..") {
            if (!r.empty()) {
                // The search starts before the closing '\', so "C:\a\" becomes "C:\". "C:\" and
                // "\\host\" have no earlier component to fall back to and become the empty text,
                // where a further ".." changes nothing.
                std::size_t slash = r.size() >= 2 ? r.rfind(u'\\', r.size() - 2) : std::u16string::npos;
                if (slash != std::u16string::npos && slash + 1 > 2)
                    r.resize(slash + 1);
                else
                    r.clear();
            }
            continue;
        }
        // On the empty text just "." and ".." are accepted; a plain component needs a prefix in
        // front of it.
        if (r.empty()) return false;
        while (!c.empty() && (c.back() == u' ' || c.back() == u'.')) c.remove_suffix(1);
        // A name made of dots and spaces, such as "...", is empty by now. The limit applies to the
        // trimmed name.
        if (c.empty() || c.size() > longest_component) return false;
        if (reserved_device(c)) throw file_error_reserved_name;
        r.append(c);
        r.push_back(u'\\');
    }
    // A bare "\\" or "\\?\" names nothing. An empty r passes and means the drive level.
    if (r.size() == 2 || (r.size() == 4 && r[0] == u'\\' && r[2] == u'?')) return false;
    result = r;
    return true;
}

// Length and device names are not checked here; resolve does that.
bool windows_dir::valid_name(const char16_t* name) const {
    std::u16string_view n(name ? name : u"");
    if (wide_path.empty()) return n.size() == 2 && letter(n[0]) && n[1] == u':';
    bool something = false;
    for (char16_t u : n) {
        if ((u >= 1 && u <= 31) || u == u'"' || u == u'*' || u == u'/' || u == u':' || u == u'<' ||
            u == u'>' || u == u'?' || u == u'\\' || u == u'|')
            return false;
        if (u != u' ' && u != u'.') something = true;
    }
    return something;
}
