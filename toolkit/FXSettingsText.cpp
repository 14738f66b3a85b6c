// The settings text format: reading lines into the store and writing the
// marked entries back, through the store's file operations only.
#include "toolkit/FXSettings.h"
#include "toolkit/fxdefaulttext.h"
#include "toolkit/fxmessages.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

// The reader's line buffer: a line holds at most MAXLINE - 1 bytes, so the
// writer keeps every line within that too.
constexpr FXint MAXLINE = 2000;
constexpr FXint MAXSECTION = 200;
constexpr FXint MAXKEY = 199;

// Character classes of the C locale; bytes above 0x7F are in none.
bool isSpace(FXuchar c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isAlnum(FXuchar c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isHex(FXuchar c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool isSectionChar(FXuchar c) { return isAlnum(c) || c == '_' || c == '-' || c == '.' || c == ' '; }
bool isKeyChar(FXuchar c) { return isSectionChar(c) || c == '/' || c == '\\' || c == ':'; }

// The digit value of "\x" escapes, which never reject a character: up to
// '9' its code minus '0', else its upper-case code minus 55.
FXint escapeDigit(FXuchar c) {
    if (c <= '9') return FXint(c) - '0';
    if (c >= 'a' && c <= 'z') c = FXuchar(c - 'a' + 'A');
    return FXint(c) - 55;
}

FXint hexValue(FXuchar c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// Reads the value at p into value; false when it is malformed. The units of
// a value are its bytes' codes, except escapes.
bool dequote(FXWString& value, const FXuchar* p) {
    value.remove();
    if (*p != '"') {
        while (*p >= 0x21 && *p <= 0x7E) value.append(FXwchar(*p++));
        return true;
    }
    ++p;
    while (*p != '"') {
        if (*p == 0) return false;
        if (*p != '\\') {
            value.append(FXwchar(*p++));
            continue;
        }
        ++p;
        FXwchar unit;
        switch (*p) {
        case 0: return false;
        case 'a':
            unit = 0x07;
            ++p;
            break;
        case 'b':
            unit = 0x08;
            ++p;
            break;
        case 'f':
            unit = 0x0C;
            ++p;
            break;
        case 'n':
            unit = 0x0A;
            ++p;
            break;
        case 'r':
            unit = 0x0D;
            ++p;
            break;
        case 't':
            unit = 0x09;
            ++p;
            break;
        case 'v':
            unit = 0x0B;
            ++p;
            break;
        case 'x':
            if (p[1] == 0 || p[2] == 0) return false;
            unit = FXwchar((16 * escapeDigit(p[1]) + escapeDigit(p[2])) & 0xFFFF);
            p += 3;
            break;
        case 'u':
            // A unit above 0xFF; without four hexadecimal digits the 'u'
            // stands for itself, as any other escaped character.
            if (isHex(p[1]) && isHex(p[2]) && isHex(p[3]) && isHex(p[4])) {
                unit = FXwchar((hexValue(p[1]) << 12) | (hexValue(p[2]) << 8) | (hexValue(p[3]) << 4) |
                               hexValue(p[4]));
                p += 5;
            } else {
                unit = 'u';
                ++p;
            }
            break;
        default: unit = FXwchar(*p++); break;
        }
        // A 0 unit stays in: the stored copy ends there.
        value.append(unit);
    }
    return true;
}

// The written form of a value: pure ASCII, quoted when any unit needs it.
std::string enquote(const FXwchar* value) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    bool quote = false;
    for (const FXwchar* p = value; *p; ++p) {
        FXwchar u = *p;
        switch (u) {
        case 0x07:
            out += "\\a";
            quote = true;
            break;
        case 0x08:
            out += "\\b";
            quote = true;
            break;
        case 0x09:
            out += "\\t";
            quote = true;
            break;
        case 0x0A:
            out += "\\n";
            quote = true;
            break;
        case 0x0B:
            out += "\\v";
            quote = true;
            break;
        case 0x0C:
            out += "\\f";
            quote = true;
            break;
        case 0x0D:
            out += "\\r";
            quote = true;
            break;
        case '"':
            out += "\\\"";
            quote = true;
            break;
        case '\\':
            out += "\\\\";
            quote = true;
            break;
        case ' ':
            out += ' ';
            quote = true;
            break;
        default:
            if (u >= 0x21 && u <= 0x7E) {
                out += char(u);
            } else if (u <= 0xFF) {
                // 0x7F too: a bare value ends before it.
                out += "\\x";
                out += hex[(u >> 4) & 0xF];
                out += hex[u & 0xF];
                quote = true;
            } else {
                out += "\\u";
                for (int shift = 12; shift >= 0; shift -= 4) out += hex[(u >> shift) & 0xF];
                quote = true;
            }
            break;
        }
    }
    return quote ? "\"" + out + "\"" : out;
}

// One file's reading state.
class reader {
public:
    reader(FXSettings& settings, const FXWString& filename, FXbool mark)
        : settings(settings), filename(fxdefaulttext(filename)), mark(mark) {}

    void line(const FXuchar* p, FXint lineno) {
        this->lineno = lineno;
        while (isSpace(*p)) ++p;
        if (*p == 0 || *p == '#' || *p == ';') return;
        if (*p == '[')
            section(p + 1);
        else
            entry(p);
    }

private:
    void warn(const char* message) { fxwarning("%s:%d: %s\n", filename.c_str(), lineno, message); }

    void section(const FXuchar* p) {
        FXWString name;
        for (; *p && *p != ']'; ++p) {
            if (!isSectionChar(*p)) return warn("illegal section name.");
            if (name.length() >= MAXSECTION) return warn("section name to long.");
            name.append(FXwchar(*p));
        }
        // "[]" would reach the dictionary with an empty name.
        if (name.isEmpty()) return warn("illegal section name.");
        group = settings.insert(name);
    }

    void entry(const FXuchar* p) {
        if (!group) return warn("settings entry should follow a section.");
        FXWString key;
        for (; *p && *p != '='; ++p) {
            if (!isKeyChar(*p)) return warn("illegal key name.");
            if (key.length() >= MAXKEY) return warn("key name to long.");
            key.append(FXwchar(*p));
        }
        if (*p != '=') return warn("expected FX_C('=') to follow key.");
        FXint end = key.length();
        while (end > 0 && key.charAt(end - 1) == ' ') --end;
        key.truncate(end);
        if (key.isEmpty()) return warn("illegal key name.");
        for (++p; isSpace(*p);) ++p;
        FXWString value;
        if (!dequote(value, p)) return warn("error parsing value.");
        group->replace(key, value.text(), mark);
    }

    FXSettings& settings;
    std::string filename;
    FXbool mark;
    FXint lineno = 0;
    FXStringDict* group = NULL;
};

}  // namespace

FXbool FXSettings::parseFile(const FXWString& filename, FXbool mark) {
    void* handle = NULL;
    openRead(&handle, filename);
    if (!handle) return FALSE;
    reader r(*this, filename, mark);
    FXchar buffer[MAXLINE];
    for (FXint lineno = 1; readLine(buffer, MAXLINE, &handle); ++lineno) {
        buffer[MAXLINE - 1] = 0;
        r.line(reinterpret_cast<const FXuchar*>(buffer), lineno);
    }
    closeFile(&handle, TRUE);
    return TRUE;
}

FXbool FXSettings::unparseFile(const FXWString& filename) {
    void* handle = NULL;
    FXbool opened = FALSE, ok = TRUE;
    for (FXint s = first(); s < size(); s = next(s)) {
        if (!opened) {
            opened = TRUE;
            openWrite(&handle, filename);
            if (!handle) {
                ok = FALSE;
                break;
            }
        }
        FXStringDict* group = data(s);
        std::string name = fxdefaulttext(key(s));
        bool header = false;
        for (FXint e = group->first(); e < group->size(); e = group->next(e)) {
            if (!group->mark(e)) continue;
            std::string entry = fxdefaulttext(group->key(e)) + "=";
            std::string value = enquote(group->data(e));
            // The reader could not take a longer line back whole.
            if (entry.size() + value.size() > size_t(MAXLINE - 1)) {
                fxwarning("FXSettings::unparseFile: entry %s of section %s too long to be written.\n",
                          fxdefaulttext(group->key(e)).c_str(), name.c_str());
                continue;
            }
            if (!header) {
                header = true;
                writeText(("[" + name + "]").c_str(), &handle);
                writeLineEnd(&handle);
            }
            writeText(entry.c_str(), &handle);
            if (!value.empty()) writeText(value.c_str(), &handle);
            writeLineEnd(&handle);
        }
        if (header) writeLineEnd(&handle);
    }
    closeFile(&handle, FALSE);
    return ok;
}
