/*
 * Keeps the registry as an ordered list of keys, each with an ordered list of values, and converts
 * it from and to text. parse walks the text line by line with a cursor and hands the part after
 * the equals sign to parse_data; text goes the other way through data_text, and the two must
 * accept and produce the same forms. Blank and comment lines are not stored, so they are gone from
 * the next text. Lookups are linear and return pointers into the vectors, which are valid only
 * until keys or values are added or removed.
 */
#include "platform/ntnative/registry_store.h"

#include "platform/ntnative/names.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace ntnative {

namespace {

const std::u16string registry_root = u"\\Registry";

// Cuts at the last separator: "\Registry\Machine" gives "\Registry". A name with no separator, or
// with just the leading one, has an empty parent.
std::u16string parent_of(const std::u16string& key) {
    std::size_t cut = key.rfind(u'\\');
    return cut == std::u16string::npos || cut == 0 ? std::u16string() : key.substr(0, cut);
}

// key lies at or below ancestor, cut at a separator.
bool at_or_below(const std::u16string& key, const std::u16string& ancestor) {
    if (key.size() < ancestor.size()) return false;
    if (!same_name(key.substr(0, ancestor.size()), ancestor)) return false;
    // The character after the common part must be a separator, otherwise "\RegistryX" would count
    // as below "\Registry".
    return key.size() == ancestor.size() || key[ancestor.size()] == u'\\';
}

// Joins bytes low half first, so 41 00 becomes 0x0041. An odd last byte is dropped, which is why
// split_texts rejects odd sizes beforehand.
std::vector<char16_t> units_of(const std::vector<std::uint8_t>& data) {
    std::vector<char16_t> units(data.size() / 2);
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    return units;
}

void append_unit(std::vector<std::uint8_t>& data, char16_t c) {
    data.push_back(static_cast<std::uint8_t>(c & 0xFF));
    data.push_back(static_cast<std::uint8_t>(c >> 8));
}

std::string quoted(const std::u16string& s) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        bool high = c >= 0xD800 && c < 0xDC00;
        // A high surrogate counts as paired only when a low one follows directly. Half a pair has
        // no valid UTF-8 form and is written as an escape instead.
        bool paired = high && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000;
        if (c == u'\\' || c == u'"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c < 0xE000 && !paired)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(c));
            out += hex;
        } else if (paired) {
            // Both halves are converted together because they make one UTF-8 character; the extra
            // step skips the low half.
            out += to_utf8(s.substr(i, 2));
            ++i;
        } else {
            out += to_utf8(std::u16string(1, c));
        }
    }
    return out + "\"";
}

// Tells whether parse would read the name back unchanged without quotes. It trims blanks around an
// unquoted name, ends it at the first equals sign, and takes a leading bracket, at sign, hash or
// semicolon as something else. Inner spaces are fine.
bool plain_name(const std::u16string& s) {
    if (s.empty() || s.front() == u' ' || s.back() == u' ') return false;
    if (s.front() == u'[' || s.front() == u'@' || s.front() == u'#' || s.front() == u';') return false;
    for (char16_t c : s)
        if (c < 0x20 || c > 0x7E || c == u'"' || c == u'\\' || c == u'=') return false;
    return true;
}

// The units of texts each followed by a terminator, or false when the data
// is not exactly that.
bool split_texts(const std::vector<std::uint8_t>& data, bool multi, std::vector<std::u16string>& texts) {
    if (data.size() < 2 || data.size() % 2) return false;
    std::vector<char16_t> units = units_of(data);
    if (units.back() != 0) return false;
    if (!multi) {
        // A terminator inside a single text would be lost in the quoted form, so such data is left
        // to the hex form.
        for (std::size_t i = 0; i + 1 < units.size(); ++i)
            if (units[i] == 0) return false;
        texts.emplace_back(units.begin(), units.end() - 1);
        return true;
    }
    if (units.size() == 1) return true;  // no texts at all
    // The shortest list with a text is one unit, its terminator and the final terminator.
    if (units.size() < 3 || units[units.size() - 2] != 0) return false;
    std::u16string current;
    for (std::size_t i = 0; i + 1 < units.size(); ++i) {
        if (units[i] != 0) {
            current += units[i];
            continue;
        }
        // An empty text inside the list looks like the end of the list, so the data does not count
        // as this shape. The units a 0 0 give one text, while a 0 0 0 fail here.
        if (current.empty()) return false;
        texts.push_back(current);
        current.clear();
    }
    return true;
}

std::string hex_bytes(const std::vector<std::uint8_t>& data) {
    std::string out;
    char b[4];
    for (std::size_t i = 0; i < data.size(); ++i) {
        std::snprintf(b, sizeof b, i ? " %02x" : "%02x", data[i]);
        out += b;
    }
    return out;
}

// Tries the readable form for the type first and falls through to hex(TYPE) when the data does not
// fit it. A REG_DWORD of 3 bytes 01 02 03, for example, becomes hex(4):01 02 03.
std::string data_text(const registry_value& v) {
    std::vector<std::u16string> texts;
    if ((v.type == REG_SZ || v.type == REG_EXPAND_SZ) && split_texts(v.data, false, texts)) {
        std::string out = v.type == REG_SZ ? "sz:" : "expand_sz:";
        out += quoted(texts[0]);
        return out;
    }
    if (v.type == REG_MULTI_SZ && split_texts(v.data, true, texts)) {
        std::string out = "multi_sz:";
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (i) out += ',';
            out += quoted(texts[i]);
        }
        return out;
    }
    if (v.type == REG_DWORD && v.data.size() == 4) {
        char b[24];
        // The lowest byte comes first: 02 00 00 00 gives 0x00000002. The top byte is made unsigned
        // before the shift, since it could otherwise reach the sign bit of an int.
        unsigned value = v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) | (unsigned(v.data[3]) << 24);
        std::snprintf(b, sizeof b, "dword:0x%08x", value);
        return b;
    }
    if (v.type == REG_BINARY) return "binary:" + hex_bytes(v.data);
    char b[24];
    std::snprintf(b, sizeof b, "hex(%x):", static_cast<unsigned>(v.type));
    return b + hex_bytes(v.data);
}

// A reader over one line.
struct cursor {
    // A reference, so the line must outlive the cursor.
    const std::string& s;
    std::size_t at = 0;

    bool done() const { return at >= s.size(); }
    void blanks() {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\t')) ++at;
    }
    bool take(char c) {
        if (at < s.size() && s[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    bool quoted_text(std::u16string& out) {
        if (!take('"')) return false;
        std::string run;
        // Plain bytes gather in run and are converted together, because one UTF-8 character can
        // span several bytes.
        auto flush = [&] {
            out += from_utf8(run);
            run.clear();
        };
        while (at < s.size()) {
            char c = s[at++];
            if (c == '"') {
                flush();
                return true;
            }
            if (c != '\\') {
                run += c;
                continue;
            }
            if (at >= s.size()) return false;
            char e = s[at++];
            if (e == '\\' || e == '"') {
                run += e;
            } else if (e == 'u' && at + 4 <= s.size()) {
                unsigned value = 0;
                for (int k = 0; k < 4; ++k) {
                    char h = s[at++];
                    int d = h >= '0' && h <= '9'   ? h - '0'
                            : h >= 'a' && h <= 'f' ? h - 'a' + 10
                            : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                   : -1;
                    if (d < 0) return false;
                    // Each digit shifts the earlier ones up by four bits, so 000A ends as 10.
                    value = value * 16 + static_cast<unsigned>(d);
                }
                // The bytes read so far must go out first, or the escaped unit would land ahead of
                // them.
                flush();
                out += static_cast<char16_t>(value);
            } else {
                return false;
            }
        }
        return false;
    }
    // Reads pairs of hex digits up to the end of the line. Blanks between pairs are optional, so
    // "01 02" and "0102" are the same, while a single digit fails. An empty list is valid and
    // gives no bytes.
    bool hex_list(std::vector<std::uint8_t>& out) {
        blanks();
        while (!done()) {
            unsigned value = 0;
            int digits = 0;
            while (at < s.size() && std::isxdigit(static_cast<unsigned char>(s[at])) && digits < 2) {
                char h = s[at++];
                // Setting bit 0x20 turns an upper-case letter into its lower-case form, so both F
                // and f give 15.
                value = value * 16 + static_cast<unsigned>(h <= '9' ? h - '0' : (h | 0x20) - 'a' + 10);
                ++digits;
            }
            if (digits != 2) return false;
            out.push_back(static_cast<std::uint8_t>(value));
            blanks();
        }
        return true;
    }
};

// Expects the position at the kind and v.data empty, since the bytes are appended. The kind runs
// to the first colon.
bool parse_data(cursor& c, registry_value& v) {
    std::size_t colon = c.s.find(':', c.at);
    if (colon == std::string::npos) return false;
    std::string kind = c.s.substr(c.at, colon - c.at);
    c.at = colon + 1;
    if (kind == "sz" || kind == "expand_sz") {
        std::u16string text;
        if (!c.quoted_text(text)) return false;
        v.type = kind == "sz" ? REG_SZ : REG_EXPAND_SZ;
        for (char16_t u : text) append_unit(v.data, u);
        // The quoted text leaves out the terminator that split_texts took off, so it is put back
        // here.
        append_unit(v.data, 0);
        c.blanks();
        return c.done();
    }
    if (kind == "multi_sz") {
        v.type = REG_MULTI_SZ;
        c.blanks();
        while (!c.done()) {
            std::u16string text;
            // Empty texts are refused, as they would end the list early for whoever reads the
            // data.
            if (!c.quoted_text(text) || text.empty()) return false;
            for (char16_t u : text) append_unit(v.data, u);
            append_unit(v.data, 0);
            c.blanks();
            if (!c.done() && !c.take(',')) return false;
            c.blanks();
        }
        // The final terminator closes the list. With no texts it is the only unit, matching the
        // one-unit case of split_texts.
        append_unit(v.data, 0);
        return true;
    }
    if (kind == "dword") {
        std::string rest = c.s.substr(c.at);
        char* end = nullptr;
        // Base 0 accepts decimal as well as the 0x form that data_text writes.
        unsigned long long value = std::strtoull(rest.c_str(), &end, 0);
        if (end == rest.c_str() || value > 0xFFFFFFFFull) return false;
        while (*end == ' ' || *end == '\t') ++end;
        if (*end) return false;
        v.type = REG_DWORD;
        // Stores the lowest byte first, the order in which data_text puts the number together
        // again.
        for (int k = 0; k < 4; ++k) v.data.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
        return true;
    }
    if (kind == "binary") {
        v.type = REG_BINARY;
        return c.hex_list(v.data);
    }
    if (kind.size() > 5 && kind.compare(0, 4, "hex(") == 0 && kind.back() == ')') {
        // Drops the four characters "hex(" and the closing bracket: "hex(7)" has six characters,
        // so one remains, the 7. The type is read as hexadecimal because data_text writes it with
        // %x.
        std::string number = kind.substr(4, kind.size() - 5);
        char* end = nullptr;
        unsigned long type = std::strtoul(number.c_str(), &end, 16);
        if (number.empty() || *end || type > 0xFFFFFFFFul) return false;
        v.type = static_cast<ULONG>(type);
        return c.hex_list(v.data);
    }
    return false;
}

}  // namespace

bool registry_store::parse(const std::string& text, int* error_line) {
    keys_.clear();
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line needs no line feed.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        cursor c{line};
        c.blanks();
        if (c.done() || line[c.at] == '#' || line[c.at] == ';') continue;
        bool ok = true;
        if (line[c.at] == '[') {
            // The last bracket ends the name, so a key name may itself contain a closing bracket.
            std::size_t close = line.rfind(']');
            ok = close != std::string::npos && close > c.at + 1;
            if (ok) {
                std::u16string name = from_utf8(line.substr(c.at + 1, close - c.at - 1));
                if (!find(name)) keys_.push_back(registry_key{name, {}});
            }
        } else if (keys_.empty()) {
            // A value before the first section has no key to belong to.
            ok = false;
        } else {
            registry_value v;
            if (line[c.at] == '"') {
                ok = c.quoted_text(v.name);
            } else if (line[c.at] == '@') {
                // The name stays empty, which is how the unnamed value is stored.
                ++c.at;
            } else {
                std::size_t eq = line.find('=', c.at);
                ok = eq != std::string::npos;
                if (ok) {
                    // Trims the blanks before the equals sign, so "Count = dword:1" yields the
                    // name "Count". The position moves to the equals sign for the shared steps
                    // below.
                    std::size_t last = eq;
                    while (last > c.at && (line[last - 1] == ' ' || line[last - 1] == '\t')) --last;
                    v.name = from_utf8(line.substr(c.at, last - c.at));
                    c.at = eq;
                }
            }
            c.blanks();
            ok = ok && c.take('=');
            c.blanks();
            ok = ok && parse_data(c, v);
            if (ok) set_value(keys_.back(), v.name, v.type, v.data.data(), v.data.size());
        }
        if (!ok) {
            // One bad line empties the whole store, so a caller never goes on with half a
            // registry.
            keys_.clear();
            if (error_line) *error_line = number;
            return false;
        }
    }
    return true;
}

std::string registry_store::text() const {
    std::string out;
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        if (k) out += "\n";
        out += '[';
        out += to_utf8(keys_[k].name);
        out += "]\n";
        for (const registry_value& v : keys_[k].values) {
            out += v.name.empty() ? "@" : plain_name(v.name) ? to_utf8(v.name) : quoted(v.name);
            out += " = ";
            out += data_text(v);
            out += '\n';
        }
    }
    return out;
}

bool registry_store::exists(const std::u16string& key) const {
    // The arguments are turned round on purpose: the key exists when one of these two paths lies
    // at or below it. So \Registry, \Registry\Machine and \Registry\User exist even in an empty
    // store.
    if (at_or_below(u"\\Registry\\Machine", key) || at_or_below(u"\\Registry\\User", key)) return true;
    for (const registry_key& k : keys_)
        if (at_or_below(k.name, key)) return true;
    return false;
}

// Finds only keys with a section of their own; one that merely has keys below it gives null here
// though exists says true.
registry_key* registry_store::find(const std::u16string& key) {
    for (registry_key& k : keys_)
        if (same_name(k.name, key)) return &k;
    return nullptr;
}

registry_key* registry_store::create(const std::u16string& key) {
    if (registry_key* k = find(key)) return k;
    // Only names below \Registry can be added, one level at a time: \Registry\Machine\A\B needs
    // \Registry\Machine\A to exist already.
    if (!at_or_below(key, registry_root) || key.size() == registry_root.size() || !exists(parent_of(key)))
        return nullptr;
    keys_.push_back(registry_key{key, {}});
    return &keys_.back();
}

registry_value* registry_store::find_value(registry_key& key, const std::u16string& name) {
    for (registry_value& v : key.values)
        if (same_name(v.name, name)) return &v;
    return nullptr;
}

void registry_store::set_value(registry_key& key, const std::u16string& name, ULONG type,
                               const std::uint8_t* data, std::size_t length) {
    registry_value* v = find_value(key, name);
    if (!v) {
        key.values.push_back(registry_value{name, type, {}});
        v = &key.values.back();
    }
    v->type = type;
    // Replaces the old data whole, so a shorter value leaves no remains of a longer one.
    v->data.assign(data, data + length);
}

bool registry_store::delete_value(registry_key& key, const std::u16string& name) {
    for (auto it = key.values.begin(); it != key.values.end(); ++it)
        if (same_name(it->name, name)) {
            key.values.erase(it);
            return true;
        }
    return false;
}

}  // namespace ntnative
