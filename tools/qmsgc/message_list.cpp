/*
 * Turns a text list of numbered messages into the bytes of a message file, and one stored text
 * back into its list form. Parsing takes one line at a time, decodes UTF-8 and escapes into UTF-16
 * units and gathers the texts in a map keyed by number. The builder lays that map out as a count,
 * an area size, a table of offsets and the text area. It indexes its table by the map's numbers
 * unchecked, so it relies on the parser having tested them against the same layout.
 */
#include "tools/qmsgc/message_list.h"
#include "base/little_endian.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

bool message_layout::is_byte_entry(std::uint32_t n) const {
    return std::find(byte_entries.begin(), byte_entries.end(), n) != byte_entries.end();
}

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool decode_utf8(const std::string& s, std::size_t& i, char32_t& cp) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the number of continuation bytes; a stray continuation byte (0x80 to
    // 0xBF) matches no pattern and yields -1.
    int more = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (more < 0 || i + more >= s.size()) return false;
    // The shift trims the mask to the payload bits of the lead byte: 0x1F for two-byte forms, 0x0F
    // for three, 0x07 for four.
    cp = more == 0 ? b : b & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Smallest code point for each length. The bytes C0 80 decode to 0, which is below 0x80, so
    // the overlong form is refused.
    static const char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    // The index moves only on success; on failure the caller must not use cp.
    i += more + 1;
    return true;
}

void append_utf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        // U+1F600 leaves 0xF600 here: the top ten bits, 0x3D, give 0xD83D and the low ten, 0x200,
        // give 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

bool unescape(const std::string& s, std::u16string& out, std::string& why) {
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] != '\\') {
            char32_t cp;
            if (!decode_utf8(s, i, cp)) {
                why = "invalid UTF-8";
                return false;
            }
            append_utf16(out, cp);
            continue;
        }
        // A backslash at the very end reads as '\0', which matches no escape and so ends in "bad
        // escape".
        char e = i + 1 < s.size() ? s[i + 1] : '\0';
        if (e == 'n' || e == 't' || e == '\\') {
            out.push_back(e == 'n' ? u'\n' : e == 't' ? u'\t' : u'\\');
            i += 2;
        } else if (e == 'u' && i + 6 <= s.size()) {
            int v = 0;
            for (int k = 2; k < 6; ++k) {
                int h = hex_value(s[i + k]);
                if (h < 0) {
                    why = "bad escape";
                    return false;
                }
                v = v * 16 + h;
            }
            if (v == 0) {
                why = "bad escape (\\u0000 would end the text)";
                return false;
            }
            out.push_back(static_cast<char16_t>(v));
            i += 6;
        } else {
            why = "bad escape";
            return false;
        }
    }
    return true;
}

void put_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

bool parse_message_list(const std::string& text, const message_layout& layout,
                        std::map<std::uint32_t, std::u16string>& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    for (unsigned number = 1; std::getline(in, line); ++number) {
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        // getline removes only the line feed. Dropping the carriage return before the empty test
        // lets blank CRLF lines be skipped too.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::size_t digits = 0;
        while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
        // Nine digits at most keep the value below 2^32, so neither stoul nor the cast can
        // overflow.
        if (digits == 0 || digits > 9 || (digits < line.size() && line[digits] != ' '))
            return fail("expected \"<number> <text>\"");
        auto n = static_cast<std::uint32_t>(std::stoul(line.substr(0, digits)));
        if (n >= layout.count)
            return fail("number " + std::to_string(n) + " is not below the count " +
                        std::to_string(layout.count));
        // Duplicates are looked up in the caller's map, so it should come in empty; after a
        // failure it still holds the lines parsed before.
        if (out.count(n)) return fail("number " + std::to_string(n) + " listed twice");
        std::u16string value;
        std::string why;
        // Just one space is dropped: "7  x" gives " x". A number alone stands for the empty text.
        if (!unescape(digits < line.size() ? line.substr(digits + 1) : std::string(), value, why))
            return fail(why);
        if (layout.is_byte_entry(n) &&
            std::any_of(value.begin(), value.end(), [](char16_t u) { return u >= 0x80; }))
            return fail("entry " + std::to_string(n) + " is 8-bit text and must be ASCII");
        out[n] = value;
    }
    return true;
}

std::string build_message_file(const message_layout& layout,
                               const std::map<std::uint32_t, std::u16string>& texts) {
    std::string area;
    // Every entry starts at an even offset and ends with a whole 0 unit;
    // unlisted entries share one empty text at offset 0.
    area.append(2, '\0');
    std::vector<std::uint32_t> offsets(layout.count, 0);
    for (const auto& [n, text] : texts) {
        if (text.empty()) continue;
        offsets[n] = static_cast<std::uint32_t>(area.size());
        if (layout.is_byte_entry(n)) {
            for (char16_t u : text) area += static_cast<char>(u);
            // "abc" takes 3 bytes, one pad byte and the 2-byte terminator, 6 in all, which keeps
            // the next offset even.
            if (area.size() % 2) area += '\0';
        } else {
            for (char16_t u : text) {
                std::uint8_t b[2];
                put_le16(b, u);
                area.append(reinterpret_cast<const char*>(b), 2);
            }
        }
        area.append(2, '\0');
    }
    // The header is 8 bytes plus 4 per entry, 20 for three entries. The stored size and the
    // offsets count from the start of the area, not of the file.
    std::string file(8 + 4 * std::size_t{layout.count}, '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(file.data());
    put_le32(p, layout.count);
    put_le32(p + 4, static_cast<std::uint32_t>(area.size()));
    for (std::uint32_t i = 0; i < layout.count; ++i) put_le32(p + 8 + 4 * i, offsets[i]);
    return file + area;
}

std::string list_text(const std::u16string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t u = text[i];
        if (u == u'\\') {
            out += "\\\\";
        } else if (u == u'\n') {
            out += "\\n";
        } else if (u == u'\t') {
            out += "\\t";
        } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                   text[i + 1] <= 0xDFFF) {
            // A proper pair is joined before the next branch can see it, so only unpaired
            // surrogates are written as escapes.
            put_utf8(out, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (u < 0x20 || u == 0x7F || (u >= 0xD800 && u <= 0xDFFF)) {
            // Six characters and the terminating zero need 7 of the 8 bytes.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(u));
            out += buf;
        } else {
            put_utf8(out, u);
        }
    }
    return out;
}
