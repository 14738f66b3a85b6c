/*
 * Checks a pattern's conversions against those of the key's default, then fills it in two passes
 * of the same code: one that only counts bytes and one that writes them into a buffer of that
 * size. Both passes must get the same pattern and arguments, or the buffer would not fit.
 */
#include "bootexec/messages/message_format.h"

#include "bootexec/messages/message_catalogue.h"

#include <new>

namespace {

// Conversions of a text, one letter each: 's', 'u' or 'l' (for %lu); 0 ends
// the list. Any other "%" sequence makes the text unusable as a pattern.
constexpr std::size_t most_conversions = 4;

struct conversions {
    char kinds[most_conversions + 1] = {};
    bool valid = true;
};

// A null text gives a valid empty list, and " of %u\n  " gives the single kind 'u'.
conversions conversions_of(const char* text) {
    conversions found;
    std::size_t n = 0;
    for (const char* p = text; p && *p; ++p) {
        if (*p != '%') continue;
        char kind = 0;
        if (p[1] == '%') {
            ++p;
            continue;
        }
        if (p[1] == 's' || p[1] == 'u') {
            kind = p[1];
            p += 1;
        } else if (p[1] == 'l' && p[2] == 'u') {
            kind = 'l';
            p += 2;
        }
        // A fifth conversion, an unknown letter or a "%" at the very end all stop here.
        if (!kind || n == most_conversions) {
            found.valid = false;
            return found;
        }
        found.kinds[n++] = kind;
    }
    return found;
}

bool equal(const conversions& a, const conversions& b) {
    if (!a.valid || !b.valid) return false;
    // Unused slots are 0, so comparing all five also tells lists of different length apart.
    for (std::size_t i = 0; i <= most_conversions; ++i)
        if (a.kinds[i] != b.kinds[i]) return false;
    return true;
}

// Writes into out when it is given, and counts the bytes either way.
class sink {
public:
    explicit sink(char* out) : out_(out) {}
    void put(char c) {
        if (out_) out_[length_] = c;
        ++length_;
    }
    void put(const char* s) {
        for (; s && *s; ++s) put(*s);
    }
    void put(std::uint32_t v) {
        // Ten digits hold the largest value, 4294967295; they are produced lowest first and
        // written out backwards.
        char digits[10];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        while (n) put(digits[--n]);
    }
    std::size_t length() const { return length_; }

private:
    char* out_;
    std::size_t length_ = 0;
};

// The pattern has been checked: every "%" starts "%%" or a conversion.
void fill(sink& out, const char* pattern, const message_argument* arguments, std::size_t count) {
    std::size_t next = 0;
    for (const char* p = pattern; p && *p; ++p) {
        if (*p != '%') {
            out.put(*p);
            continue;
        }
        if (p[1] == '%') {
            out.put('%');
            ++p;
            continue;
        }
        const message_argument* a = next < count ? &arguments[next] : nullptr;
        // Counted even when the argument is missing or of the wrong kind, so later ones keep their
        // places.
        ++next;
        if (p[1] == 's') {
            p += 1;
            if (a && a->kind == message_argument::text) out.put(a->string);
        } else {
            p += p[1] == 'l' ? 2 : 1;
            if (a && a->kind == message_argument::number) out.put(a->value);
        }
    }
}

}  // namespace

bool same_conversions(const char* pattern, message_key key) {
    return equal(conversions_of(pattern), conversions_of(message_default(key)));
}

nt_string render_message(message_key key, const message_argument* arguments, std::size_t count) {
    const char* pattern = message_text(key);
    // For TEXT_ERROR_FDISK_1 an override "Disk %u: %s" gives 'u', 's' against the default's 's',
    // 'u', so the default is used.
    if (!same_conversions(pattern, key)) pattern = message_default(key);
    if (!pattern) return nt_string();
    sink measure(nullptr);
    fill(measure, pattern, arguments, count);
    // The text " sector %lu" with 63 measures 10 bytes, so 11 are allocated.
    char* text = new char[measure.length() + 1];
    sink out(text);
    fill(out, pattern, arguments, count);
    text[out.length()] = '\0';
    nt_string result(text);
    delete[] text;
    return result;
}
