/*
 * Converts keyboard layouts between a line-based text table and a binary file, with a vector of
 * layout structures as the form in between. parse_table splits text into words and fills the
 * layouts through one helper for key lines and one for dead lines; dump_table writes them back in
 * the same syntax. write_file and read_file do the same for the binary form: a head, fixed-size
 * records, then the dead tables the records point to. Both readers clear the vector first and, on
 * failure, return false with a message, leaving the layouts completed or begun so far in it.
 */
#include "tools/qkbdc/layout_table.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace qkbdc {

namespace {

// X11 names of the keys that type no character; the first name of a value
// is the one dump writes. Delete carries the system's own code 0xFF1C, the
// one the text widgets take as Delete, not X11's 0xFFFF.
struct named_keysym {
    const char* name;
    uint16_t value;
};
// Searched from the top in both directions, by name and by value. space and minus are listed
// although they type characters, because words are split at blanks and a lone "-" stands for
// keysym 0.
constexpr named_keysym names[] = {
    {"space", 0x20},         {"minus", 0x2D},       {"BackSpace", 0xFF08},    {"Tab", 0xFF09},
    {"Return", 0xFF0D},      {"Pause", 0xFF13},     {"Scroll_Lock", 0xFF14},  {"Escape", 0xFF1B},
    {"Home", 0xFF50},        {"Left", 0xFF51},      {"Up", 0xFF52},           {"Right", 0xFF53},
    {"Down", 0xFF54},        {"Prior", 0xFF55},     {"Next", 0xFF56},         {"End", 0xFF57},
    {"Print", 0xFF61},       {"Insert", 0xFF63},    {"Menu", 0xFF67},         {"Num_Lock", 0xFF7F},
    {"KP_Enter", 0xFF8D},    {"KP_Home", 0xFF95},   {"KP_Left", 0xFF96},      {"KP_Up", 0xFF97},
    {"KP_Right", 0xFF98},    {"KP_Down", 0xFF99},   {"KP_Prior", 0xFF9A},     {"KP_Next", 0xFF9B},
    {"KP_End", 0xFF9C},      {"KP_Begin", 0xFF9D},  {"KP_Insert", 0xFF9E},    {"KP_Delete", 0xFF9F},
    {"KP_Multiply", 0xFFAA}, {"KP_Add", 0xFFAB},    {"KP_Separator", 0xFFAC}, {"KP_Subtract", 0xFFAD},
    {"KP_Decimal", 0xFFAE},  {"KP_Divide", 0xFFAF}, {"KP_0", 0xFFB0},         {"KP_1", 0xFFB1},
    {"KP_2", 0xFFB2},        {"KP_3", 0xFFB3},      {"KP_4", 0xFFB4},         {"KP_5", 0xFFB5},
    {"KP_6", 0xFFB6},        {"KP_7", 0xFFB7},      {"KP_8", 0xFFB8},         {"KP_9", 0xFFB9},
    {"F1", 0xFFBE},          {"F2", 0xFFBF},        {"F3", 0xFFC0},           {"F4", 0xFFC1},
    {"F5", 0xFFC2},          {"F6", 0xFFC3},        {"F7", 0xFFC4},           {"F8", 0xFFC5},
    {"F9", 0xFFC6},          {"F10", 0xFFC7},       {"F11", 0xFFC8},          {"F12", 0xFFC9},
    {"Shift_L", 0xFFE1},     {"Shift_R", 0xFFE2},   {"Control_L", 0xFFE3},    {"Control_R", 0xFFE4},
    {"Caps_Lock", 0xFFE5},   {"Alt_L", 0xFFE9},     {"Alt_R", 0xFFEA},        {"Super_L", 0xFFEB},
    {"Super_R", 0xFFEC},     {"Delete", 0xFF1C},
};

// One UTF-8 character of at most U+00FF, or -1.
int latin1_char(const std::string& token) {
    // Read as unsigned, since a plain char may be signed and bytes from 0x80 up would then compare
    // as negative.
    auto u = [&](size_t i) { return uint8_t(token[i]); };
    if (token.size() == 1 && u(0) < 0x80) return u(0);
    // Lead bytes 0xC2 and 0xC3 cover exactly U+0080 to U+00FF. For C3 A9 the lead gives 3 << 6 =
    // 0xC0 and the second byte 0x29, together 0xE9.
    if (token.size() == 2 && (u(0) == 0xC2 || u(0) == 0xC3) && (u(1) & 0xC0) == 0x80)
        return ((u(0) & 0x1F) << 6) | (u(1) & 0x3F);
    return -1;
}

// Tries the empty mark "-", then the names, then a 0x number, then a single character. value is
// left untouched on failure.
bool parse_keysym(const std::string& token, uint16_t& value) {
    if (token == "-") {
        value = 0;
        return true;
    }
    for (const named_keysym& n : names) {
        if (token == n.name) {
            value = n.value;
            return true;
        }
    }
    // Digits without 0x are not numbers here: "0" is the character 0x30. The length limit allows
    // at most four digits after the prefix.
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        char* end = nullptr;
        unsigned long v = std::strtoul(token.c_str() + 2, &end, 16);
        if (*end != 0 || v > 0xFFFF || token.size() > 6) return false;
        value = uint16_t(v);
        return true;
    }
    // The -1 for anything but one such character also falls under the first comparison below, so
    // it needs no test of its own.
    int c = latin1_char(token);
    // Space and the characters without a glyph go by name or number.
    if (c <= 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD || c == '-') return false;
    value = uint16_t(c);
    return true;
}

// The inverse of parse_keysym. The table is searched before the character ranges, so that 0x2D
// comes out as "minus" and not as "-", which would be read back as 0.
std::string keysym_name(uint16_t value) {
    if (value == 0) return "-";
    for (const named_keysym& n : names)
        if (n.value == value) return n.name;
    if (value > 0x20 && value < 0x7F) return std::string(1, char(value));
    // The same gaps as in parse_keysym: what that function refuses as a character goes out as a
    // number instead. 0xE9 becomes the bytes C3 A9.
    if (value > 0xA0 && value <= 0xFF && value != 0xAD) {
        std::string s;
        s += char(0xC0 | (value >> 6));
        s += char(0x80 | (value & 0x3F));
        return s;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%04X", value);
    return hex;
}

// On failure out keeps the units decoded up to the bad byte. Three bytes carry at most 4 + 6 + 6 =
// 16 bits, so a decoded value fits one UTF-16 unit.
bool utf8_to_utf16(const std::string& text, std::u16string& out) {
    out.clear();
    for (size_t i = 0; i < text.size();) {
        uint8_t b = uint8_t(text[i]);
        uint32_t cp;
        size_t n;
        if (b < 0x80) {
            cp = b;
            n = 1;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            n = 2;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            n = 3;
        } else {
            // Reached by four-byte leads and also by a continuation byte standing where a
            // character should start.
            return false;  // a name is of the basic plane
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + n > text.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            if ((uint8_t(text[i + k]) & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (uint8_t(text[i + k]) & 0x3F);
        }
        out += char16_t(cp);
        i += n;
    }
    return true;
}

// Encodes each unit by itself, in one to three bytes: U+20AC becomes E2 82 AC.
std::string utf16_to_utf8(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Whether some key has the keysym in one of its typing planes. On a num key the two AltGr fields
// hold the num= keysym and key id instead, so they are not searched as an AltGr plane.
bool produces(const layout& l, uint16_t keysym) {
    for (const kbd_key_entry& e : l.keys) {
        if (e.plain == keysym || e.shift == keysym) return true;
        if (!(e.flags & kbd_num_key) && (e.altGr == keysym || e.altGrShift == keysym)) return true;
    }
    return false;
}

// Returns false in every case, so that a caller can set the message and leave in one statement.
bool fail(std::string& error, size_t line, const std::string& why) {
    error = "line " + std::to_string(line) + ": " + why;
    return false;
}

// The dead lines of a layout are checked once all its keys are known.
struct pending_dead {
    // Kept for the message, as the check runs after later lines have been read.
    size_t line;
    uint16_t dead;
};

bool check_dead(const layout& l, const std::vector<pending_dead>& lines, std::string& error) {
    for (const pending_dead& d : lines)
        if (!produces(l, d.dead))
            return fail(error, d.line,
                        "no key of layout \"" + utf16_to_utf8(l.name) + "\" types dead keysym " +
                            keysym_name(d.dead));
    return true;
}

// Reads CODE, then three to five keysyms by position, then flag words in free order. "30 a a A
// caps" sets key and plain to a, shift to A, and kbd_caps in flags.
bool parse_key_line(const std::vector<std::string>& t, size_t line, layout& l, std::vector<bool>& seen,
                    std::string& error) {
    char* end = nullptr;
    unsigned long code = std::strtoul(t[0].c_str(), &end, 10);
    if (*end != 0 || t[0].empty()) return fail(error, line, "not a key code: " + t[0]);
    // Has to come before seen and l.keys are indexed with the code.
    if (code >= kbd_key_codes) return fail(error, line, "key code " + t[0] + " above 127");
    if (seen[code]) return fail(error, line, "key code " + t[0] + " given twice");
    seen[code] = true;
    if (t.size() < 4) return fail(error, line, "a key line needs CODE KEYID PLAIN SHIFT");
    kbd_key_entry& e = l.keys[code];
    // Starts at zero, so AltGr columns left out of the line mean no keysym.
    uint16_t syms[5] = {};
    size_t positional = 0;
    size_t i = 1;
    // Ends at the first flag word or after five keysyms. A sixth keysym therefore reaches the flag
    // loop and is reported as an unknown word.
    for (; i < t.size() && positional < 5; ++i) {
        if (t[i] == "caps" || t[i] == "altgrcaps" || t[i].rfind("num=", 0) == 0) break;
        if (!parse_keysym(t[i], syms[positional])) return fail(error, line, "unknown keysym " + t[i]);
        ++positional;
    }
    // The word count above does not settle this: "30 a a caps" has four words but only two
    // keysyms.
    if (positional < 3) return fail(error, line, "a key line needs CODE KEYID PLAIN SHIFT");
    e.key = syms[0];
    e.plain = syms[1];
    e.shift = syms[2];
    e.altGr = syms[3];
    e.altGrShift = syms[4];
    for (; i < t.size(); ++i) {
        if (t[i] == "caps") {
            e.flags |= kbd_caps;
        } else if (t[i] == "altgrcaps") {
            e.altGrFlags |= kbd_caps;
        } else if (t[i].rfind("num=", 0) == 0) {
            // num= stores its two values in altGr and altGrShift, so a line that already gave
            // AltGr columns would have them overwritten.
            if (positional > 3) return fail(error, line, "a keypad key has no AltGr plane");
            // The search begins after the keysym's first character, so that the keysym may be the
            // slash itself: "num=//KP_Divide" splits into "/" and "KP_Divide".
            size_t slash = t[i].find('/', 5);
            if (slash == std::string::npos) return fail(error, line, "num= needs KEYSYM/KEYID");
            uint16_t sym, id;
            std::string a = t[i].substr(4, slash - 4), b = t[i].substr(slash + 1);
            if (!parse_keysym(a, sym)) return fail(error, line, "unknown keysym " + a);
            if (!parse_keysym(b, id)) return fail(error, line, "unknown keysym " + b);
            e.flags |= kbd_num_key;
            e.altGr = sym;
            e.altGrShift = id;
        } else {
            return fail(error, line, "unknown word " + t[i]);
        }
    }
    return true;
}

bool parse_dead_line(const std::vector<std::string>& t, size_t line, layout& l,
                     std::vector<pending_dead>& lines, std::string& error) {
    if (t.size() < 2) return fail(error, line, "a dead line needs ACCENT");
    // Tested before the table is added, so a layout can reach the limit but not pass it. read_file
    // holds files to the same limit.
    if (l.dead.size() == kbd_max_dead_tables) return fail(error, line, "more than 127 dead tables");
    dead_table table;
    if (!parse_keysym(t[1], table.dead)) return fail(error, line, "unknown keysym " + t[1]);
    for (size_t i = 2; i < t.size(); ++i) {
        // The base may be '=' itself: the separator is the first '=' after
        // the base's first character.
        size_t eq = t[i].find('=', 1);
        if (eq == std::string::npos) return fail(error, line, "a pair is BASE=RESULT: " + t[i]);
        uint16_t base, result;
        // With "==0x2260" the separator is at index 1, which gives the base "=" and the result
        // "0x2260".
        std::string a = t[i].substr(0, eq), b = t[i].substr(eq + 1);
        if (!parse_keysym(a, base)) return fail(error, line, "unknown keysym " + a);
        if (!parse_keysym(b, result)) return fail(error, line, "unknown keysym " + b);
        table.pairs.emplace_back(base, result);
    }
    l.dead.push_back(table);
    // The accent may be typed by a key further down, so it is only noted here and checked at the
    // end of the layout.
    lines.push_back({line, table.dead});
    return true;
}

}  // namespace

// seen and dead_lines describe the layout being read and start afresh at each layout line. Reading
// stops at the first error.
bool parse_table(const std::string& text, std::vector<layout>& layouts, std::string& error) {
    layouts.clear();
    std::istringstream in(text);
    std::string row;
    size_t line = 0;
    std::vector<bool> seen;
    std::vector<pending_dead> dead_lines;
    while (std::getline(in, row)) {
        ++line;
        std::istringstream words(row);
        std::vector<std::string> t;
        for (std::string w; words >> w;) t.push_back(w);
        // "#" opens a comment only as the first character of a line's first word; further on it is
        // an ordinary keysym.
        if (t.empty() || t[0][0] == '#') continue;
        if (t[0] == "layout") {
            // A new layout line closes the one before it. The check must run before dead_lines is
            // cleared, and its error names the earlier dead line, not this one.
            if (!layouts.empty() && !check_dead(layouts.back(), dead_lines, error)) return false;
            if (t.size() != 2) return fail(error, line, "a layout line is: layout NAME");
            // The file head stores the count in 16 bits.
            if (layouts.size() == 0xFFFF) return fail(error, line, "too many layouts");
            layout l;
            if (!utf8_to_utf16(t[1], l.name)) return fail(error, line, "a name is UTF-8 text");
            // Counted in UTF-16 units after decoding, so a name of eight two-byte characters still
            // fits.
            if (l.name.size() > kbd_name_units) return fail(error, line, "name " + t[1] + " over 8 units");
            layouts.push_back(std::move(l));
            seen.assign(kbd_key_codes, false);
            dead_lines.clear();
            continue;
        }
        // Both helpers below work on layouts.back(), which needs a layout to exist.
        if (layouts.empty()) return fail(error, line, "keys before the first layout line");
        if (t[0] == "dead") {
            if (!parse_dead_line(t, line, layouts.back(), dead_lines, error)) return false;
        } else if (!parse_key_line(t, line, layouts.back(), seen, error)) {
            return false;
        }
    }
    // The last layout has no layout line after it to trigger this check.
    if (!layouts.empty() && !check_dead(layouts.back(), dead_lines, error)) return false;
    return true;
}

// Expects what parse_table guarantees: names of at most kbd_name_units units and no more than
// 0xFFFF layouts. Records have fixed places, while dead tables are appended as they come, so a
// record learns its table offset just before they are added.
std::vector<uint8_t> write_file(const std::vector<layout>& layouts) {
    size_t records_end = sizeof(kbd_file_head) + layouts.size() * sizeof(kbd_layout_record);
    // The bytes start as zero, which is what ends a name shorter than its field.
    std::vector<uint8_t> file(records_end);
    RecordAt<kbd_file_head>(file.data(), 0)->count = uint16_t(layouts.size());
    for (size_t i = 0; i < layouts.size(); ++i) {
        const layout& l = layouts[i];
        size_t at = sizeof(kbd_file_head) + i * sizeof(kbd_layout_record);
        {
            // Valid only until the file grows: a resize may move the buffer, so the record is
            // finished in this block before any table is appended.
            auto r = RecordAt<kbd_layout_record>(file.data(), at);
            for (size_t k = 0; k < l.name.size(); ++k) r->name[k] = l.name[k];
            std::memcpy(r->keys, l.keys, sizeof l.keys);
            r->deadCount = uint32_t(l.dead.size());
            // The current end of the file is where the first table is about to go.
            r->firstDead = l.dead.empty() ? 0 : uint32_t(file.size());
        }
        // The tables of one layout follow each other, chained by their sizes.
        for (const dead_table& d : l.dead) {
            size_t t = file.size();
            size_t length = sizeof(kbd_dead_head) + d.pairs.size() * sizeof(kbd_dead_pair);
            // The file grows first; the pointers to the table's head and pairs are taken
            // afterwards, from the buffer as it then is.
            file.resize(t + length);
            auto h = RecordAt<kbd_dead_head>(file.data(), t);
            h->size = uint32_t(length);
            h->dead = d.dead;
            h->pairs = uint32_t(d.pairs.size());
            auto p = RecordAt<kbd_dead_pair>(file.data(), t + sizeof(kbd_dead_head));
            for (size_t j = 0; j < d.pairs.size(); ++j) {
                p[j].base = d.pairs[j].first;
                p[j].result = d.pairs[j].second;
            }
        }
    }
    return file;
}

// Checks that the structure stays within the file. Unlike parse_table it does not ask whether some
// key types each dead keysym.
bool read_file(const std::vector<uint8_t>& file, std::vector<layout>& layouts, std::string& error) {
    layouts.clear();
    if (file.size() < sizeof(kbd_file_head)) {
        error = "shorter than its head";
        return false;
    }
    uint32_t count = RecordAt<kbd_file_head>(file.data(), 0)->count;
    // Computed in 64 bits and checked once for all records, so the loop below can take each record
    // without a further test.
    if (sizeof(kbd_file_head) + uint64_t(count) * sizeof(kbd_layout_record) > file.size()) {
        error = "the records pass the end of the file";
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        auto r = RecordAt<kbd_layout_record>(file.data(),
                                             sizeof(kbd_file_head) + size_t(i) * sizeof(kbd_layout_record));
        layout l;
        // A name that fills its field has no zero after it, hence the second bound.
        for (size_t k = 0; k < kbd_name_units && r->name[k] != 0; ++k) l.name += char16_t(r->name[k].get());
        std::memcpy(l.keys, r->keys, sizeof l.keys);
        if (r->deadCount > kbd_max_dead_tables) {
            error = "more than 127 dead tables";
            return false;
        }
        // Held in 64 bits so that adding a table's size to an offset does not wrap. It is not
        // looked at when deadCount is 0.
        uint64_t at = r->firstDead;
        for (uint32_t k = 0; k < r->deadCount; ++k) {
            // The head must lie inside the file before its size and pair count can be read.
            if (at + sizeof(kbd_dead_head) > file.size()) {
                error = "a dead table outside the file";
                return false;
            }
            auto h = RecordAt<kbd_dead_head>(file.data(), size_t(at));
            uint64_t length = h->size, pairs = h->pairs;
            // The size must cover at least the head, which also makes the chain move forward; the
            // table must end inside the file, and its pairs inside the table.
            if (length < sizeof(kbd_dead_head) || at + length > file.size() ||
                sizeof(kbd_dead_head) + pairs * sizeof(kbd_dead_pair) > length) {
                error = "a dead table or pair outside the file or its table";
                return false;
            }
            dead_table d;
            d.dead = h->dead;
            auto p = RecordAt<kbd_dead_pair>(file.data(), size_t(at) + sizeof(kbd_dead_head));
            for (uint64_t j = 0; j < pairs; ++j) d.pairs.emplace_back(p[j].base.get(), p[j].result.get());
            l.dead.push_back(d);
            // The next table is found by the stored size, not by the pair count, so spare bytes
            // after the pairs are skipped.
            at += length;
        }
        layouts.push_back(std::move(l));
    }
    return true;
}

// Writes words in the order the parser expects: keysym columns before flag words, and the dead
// lines of a layout after its keys.
std::string dump_table(const std::vector<layout>& layouts) {
    std::string out;
    // Appended word by word: the line is a list of words after one space each.
    auto word = [&out](const std::string& w) {
        out += ' ';
        out += w;
    };
    for (const layout& l : layouts) {
        out += "layout";
        word(utf16_to_utf8(l.name));
        out += '\n';
        for (size_t code = 0; code < kbd_key_codes; ++code) {
            const kbd_key_entry& e = l.keys[code];
            // An entry with every field zero gets no line.
            if (!e.key && !e.plain && !e.shift && !e.altGr && !e.altGrShift && !e.flags && !e.altGrFlags)
                continue;
            out += std::to_string(code);
            word(keysym_name(e.key));
            word(keysym_name(e.plain));
            word(keysym_name(e.shift));
            bool num = e.flags & kbd_num_key;
            // The columns are positional, so an empty altGr goes out as "-" when altGrShift is
            // set; an empty altGrShift is simply left off.
            if (!num && (e.altGr || e.altGrShift)) {
                word(keysym_name(e.altGr));
                if (e.altGrShift) word(keysym_name(e.altGrShift));
            }
            if (e.flags & kbd_caps) word("caps");
            if (e.altGrFlags & kbd_caps) word("altgrcaps");
            if (num) {
                // word supplies the space in front; the rest is appended directly, because the
                // parser expects num=KEYSYM/KEYID as one word.
                word("num=");
                out += keysym_name(e.altGr);
                out += '/';
                out += keysym_name(e.altGrShift);
            }
            out += '\n';
        }
        for (const dead_table& d : l.dead) {
            out += "dead";
            word(keysym_name(d.dead));
            // Base and result are joined without spaces for the same reason. A base of "=" gives
            // two equals signs in a row, which parse_dead_line can split.
            for (auto& [base, result] : d.pairs) {
                word(keysym_name(base));
                out += '=';
                out += keysym_name(result);
            }
            out += '\n';
        }
    }
    return out;
}

}  // namespace qkbdc
