#include "wiper/algorithm_file.h"
#include "wiper/algorithm.h"
#include "wiper/ascii_words.h"
#include "wiper/container.h"
#include "wiper/number_text.h"
#include "wiper/program_random.h"

#include <cstring>

namespace {

bool is_control(char c) {
    auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

// A key line loses every blank wherever it stands, then the control
// characters and bytes from 0x80 up at its end; tabs inside stay.
std::string key_line_text(const char* line, std::size_t length) {
    std::string text;
    text.reserve(length);
    for (std::size_t i = 0; i < length; ++i)
        if (line[i] != ' ') text += line[i];
    while (!text.empty() && (static_cast<unsigned char>(text.back()) < 0x20 ||
                             static_cast<unsigned char>(text.back()) >= 0x80))
        text.pop_back();
    return text;
}

int field_number(const std::vector<KeyValueField>& fields, std::size_t index, int otherwise) {
    return fields.size() > index && fields[index].is_number ? static_cast<int>(fields[index].value)
                                                            : otherwise;
}

// A named pattern. A value is never looked up as a name; a "!" value that
// finds no pattern defines nothing, and the line still succeeds.
void define_pattern(WAlgorithm& a, const std::string& name, const std::vector<KeyValueField>& fields) {
    const KeyValueField& v = fields[0];
    std::unique_ptr<WPattern> p;
    if (is_word(v.text, "random"))
        p = a.randomPattern(field_number(fields, 1, 1), name.c_str());
    else if (v.is_number)
        p = a.patternFromNumber(v.value, name.c_str());
    else
        p = a.patternFromText(v.text.c_str(), name.c_str(), nullptr);
    if (p) a.addPattern(std::move(p));
}

// A Write or Verify pass: its pattern is "previous" (the last pass's, when
// it has one), else the first pattern whose name begins with the value,
// else "random", a number or a pattern text, tried in that order.
bool add_pass(WAlgorithm& a, WPassKind kind, const std::vector<KeyValueField>& fields) {
    auto pass = std::make_unique<WPass>(a.nextPassNumber(), kind);
    WPass* last = a.passCount() ? a.passes().back().get() : nullptr;
    const KeyValueField& v = fields[0];
    int count = field_number(fields, 1, 1);
    WPattern* pattern = nullptr;
    bool last_verifies = false;
    if (is_word(v.text, "previous") && last) {
        pattern = last->pattern();
        last_verifies = !pattern;
    }
    if (!pattern && !last_verifies) pattern = a.findPattern(v.text.c_str(), v.text.size());
    std::unique_ptr<WPattern> made;
    if (!pattern) {
        if (is_word(v.text, "random")) {
            made = a.randomPattern(field_number(fields, 1, 1), nullptr);
            count = field_number(fields, 2, 1);
        } else if (v.is_number) {
            made = a.patternFromNumber(v.value, nullptr);
        } else {
            made = a.patternFromText(v.text.c_str(), nullptr, last);
            if (!made) return false;
        }
        pattern = made.get();
        a.addPattern(std::move(made));
    }
    pass->setPattern(pattern, count);
    a.addPass(std::move(pass));
    return true;
}

bool parse_key_line_in_common(WContainer& c, const std::string& text) {
    std::string key;
    std::vector<KeyValueField> fields;
    if (split_key_values(text.data(), text.size(), ',', key, fields) == 0) return false;
    if (is_word(key, "cp")) c.setCodePage(fields[0].text.c_str(), fields[0].text.size());
    return true;
}

}  // namespace

int classify_pass_key(const char* key, std::size_t length) {
    if (begins_word(key, length, "write")) return static_cast<int>(WPassKind::Write);
    if (begins_word(key, length, "verify")) return static_cast<int>(WPassKind::Verify);
    return 0;
}

int split_key_values(const char* text, std::size_t length, char separator, std::string& key,
                     std::vector<KeyValueField>& fields) {
    fields.clear();
    const char* end = text + length;
    const char* equals = static_cast<const char*>(std::memchr(text, '=', length));
    if (!equals) return 0;
    key.assign(text, equals);
    for (const char* start = equals + 1;;) {
        const char* stop = static_cast<const char*>(std::memchr(start, separator, end - start));
        if (!stop) stop = end;
        std::size_t n = stop - start;
        if (n > KeyValueField::max_text) return 0;
        KeyValueField f;
        f.text.assign(start, n);
        converted_number c = convert_number(start, n);
        f.value = c.value;
        f.is_number = c.used == n;
        fields.push_back(std::move(f));
        if (stop == end) break;
        start = stop + 1;
    }
    return static_cast<int>(fields.size());
}

bool parse_algorithm_line(WAlgorithm& a, const char* text, std::size_t length) {
    if (length == 0) return true;
    if (text[0] == ';') {
        a.appendDescription(text + 1, length - 1);
        return true;
    }
    std::string key;
    std::vector<KeyValueField> fields;
    if (split_key_values(text, length, ',', key, fields) == 0) return false;
    int kind = classify_pass_key(key.data(), key.size());
    if (kind == 0) {
        define_pattern(a, key, fields);
        return true;
    }
    return add_pass(a, static_cast<WPassKind>(kind), fields);
}

bool parse_algorithm_file_line(WContainer& c, const char* line, std::size_t length) {
    if (length == 0 || line[0] == '/' || line[0] == '#') return true;
    if (line[0] == '[') {
        const char* close = static_cast<const char*>(std::memchr(line + 1, ']', length - 1));
        if (!close) return false;
        std::string name(line + 1, close);
        if (is_word(name, "common")) {
            c.setInCommonSection(true);
            return true;
        }
        int number = c.advanceNumber();
        c.setInCommonSection(false);
        return c.addAlgorithm(static_cast<std::int8_t>(number), name.c_str());
    }
    if (line[0] == ';') {
        WAlgorithm* a = c.lastAlgorithm();
        if (!a) return false;
        // The line's last byte is dropped only when it is the CR of a CR LF
        // end; a line ended by LF alone, or by the end of the text, keeps
        // its last character. The copy makes the byte after the text
        // readable: the CR, or the copy's terminating zero.
        std::string held(line, length);
        std::size_t n = held.back() == '\r' ? length - 1 : length;
        return parse_algorithm_line(*a, held.c_str(), n);
    }
    std::string text = key_line_text(line, length);
    if (c.inCommonSection()) return parse_key_line_in_common(c, text);
    WAlgorithm* a = c.lastAlgorithm();
    if (!a) return false;
    return parse_algorithm_line(*a, text.c_str(), text.size());
}

bool WContainer::parse(const char* text, std::size_t length, WRandom* random) {
    if (!random) {
        if (!own_random_) own_random_ = std::make_unique<WProgramRandom>();
        random = own_random_.get();
    }
    random_ = random;
    std::size_t pos = 0;
    while (pos < length) {
        const char* lf = static_cast<const char*>(std::memchr(text + pos, '\n', length - pos));
        std::size_t end = lf ? static_cast<std::size_t>(lf - text) : length;
        if (!parse_algorithm_file_line(*this, text + pos, end - pos)) return false;
        if (!lf) break;
        // Control characters after a line end vanish: CRs, tabs, empty
        // lines. The first line of the text gets no such skipping.
        for (pos = end + 1; pos < length && is_control(text[pos]); ++pos) {
        }
    }
    return true;
}
