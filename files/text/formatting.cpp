/*
 * Formats numbers, sizes and message patterns with ICU, and opens the text converters for labels
 * and the platform. Initialising first frees the previous set of formats, then builds a new one
 * and records the label code pages once the message table is there. The accessors lend pointers
 * into that shared set, which stay valid until the next initialisation or release. Before that
 * they answer null, and a number formatted with a null format comes out empty. Converters are
 * opened on first request and kept until released.
 */
#include "files/text/formatting.h"
#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"
#include "files/text/icu_setup.h"

#include <clocale>
#include <cmath>
#include <memory>
#include <string>
#include <unicode/msgfmt.h>

namespace {

constexpr int unit_count = 5;
const char16_t* const suffixes[unit_count] = {u" bytes", u" KB", u" MB", u" GB", u" TB"};

// The index into decimal is the largest number of fraction digits that format shows, 0 to 3.
struct formats {
    std::unique_ptr<icu::NumberFormat> plain;
    std::unique_ptr<icu::NumberFormat> percent;
    std::unique_ptr<icu::DecimalFormat> decimal[4];
    double factor[unit_count] = {};
    double limit[unit_count] = {};
};

formats shared;
// Taken from the message table once; they survive a new initialisation.
bool label_pages_recorded = false;
std::string fat_label_page, ext_label_page;

// Holds one converter that is opened late. Nothing closes it on its own, so each slot has to be
// closed in free_formatting.
struct converter_slot {
    UConverter* converter = nullptr;
    void close() {
        if (converter) ucnv_close(converter);
        converter = nullptr;
    }
    // The name counts only while the slot is empty; later calls get the converter already open. A
    // failed open is not remembered, so the next call tries again.
    UConverter* get(const char* name) {
        if (!converter) {
            prepare_icu();
            UErrorCode status = U_ZERO_ERROR;
            UConverter* c = ucnv_open(name, &status);
            if (U_SUCCESS(status))
                converter = c;
            else if (c)
                ucnv_close(c);
        }
        return converter;
    }
};

converter_slot fat_converter, ext_converter, platform_converter;

void record_label_pages() {
    // Without a table or profile nothing is marked as recorded, so a later initialisation can
    // still do it.
    if (label_pages_recorded || !message_table || !program_message_profile) return;
    // The code-page names are 8-bit texts of the table.
    fat_label_page =
        reinterpret_cast<const char*>(message_table[program_message_profile->fat_label_code_page]);
    ext_label_page =
        reinterpret_cast<const char*>(message_table[program_message_profile->ext_label_code_page]);
    label_pages_recorded = true;
}

// The argument number a reference's text names, or -1 when it names none.
long reference_number(const icu::UnicodeString& text) {
    // Spaces around the number are allowed: " 7 " gives 7, while "7x" and an empty text give -1.
    int32_t i = 0, n = text.length();
    while (i < n && text[i] == u' ') ++i;
    long value = 0;
    int32_t start = i;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        // Larger numbers count as none, so their references stay in the pattern.
        if (value > 0x7FFFFFFF) return -1;
    }
    if (i == start) return -1;
    while (i < n && text[i] == u' ') ++i;
    return i == n ? value : -1;
}

// ICU 72 prints a reference to a missing argument as "{7}"; the pattern
// drops such references and keeps what follows their number.
icu::UnicodeString without_missing_references(const icu::UnicodeString& pattern, int32_t count) {
    icu::UnicodeString out;
    int32_t n = pattern.length();
    for (int32_t i = 0; i < n;) {
        if (pattern[i] != u'{') {
            out.append(pattern[i++]);
            continue;
        }
        int32_t end = i + 1;
        while (end < n && pattern[end] != u',' && pattern[end] != u'}' && pattern[end] != u'{') ++end;
        icu::UnicodeString number(pattern, i + 1, end - i - 1);
        long k = reference_number(number);
        // Dropping removes the brace and the number but not the character that ended it: with two
        // arguments, "a {7} b" becomes "a } b". References without a readable number, or cut off
        // by the pattern's end, are kept.
        if (end < n && pattern[end] != u'{' && k >= count) {
            i = end;
            continue;
        }
        // The character at end is left for the next round, so a nested '{' is examined as a
        // reference of its own.
        out.append(pattern, i, end - i);
        i = end;
    }
    return out;
}

}  // namespace

bool init_formatting() {
    free_formatting();
    prepare_icu();
    // Takes the locale from the environment, for the whole process.
    std::setlocale(LC_ALL, "");
    bool complete = true;
    UErrorCode status = U_ZERO_ERROR;
    shared.plain.reset(icu::NumberFormat::createInstance(status));
    shared.percent.reset(icu::NumberFormat::createPercentInstance(status));
    if (!shared.plain || !shared.percent) complete = false;
    for (int i = 0; i < 4; ++i) {
        std::unique_ptr<icu::NumberFormat> f(icu::NumberFormat::createInstance(status));
        auto* decimal = dynamic_cast<icu::DecimalFormat*>(f.get());
        // A failure status stays set: the later formats fail as well.
        if (U_FAILURE(status) || !decimal) {
            complete = false;
            continue;
        }
        // A cast that fails is caught above, where f still owns the object and deletes it. From
        // here on, ownership passes to the shared set.
        decimal->setMaximumFractionDigits(i);
        f.release();
        shared.decimal[i].reset(decimal);
    }
    if (U_FAILURE(status)) complete = false;
    for (int u = 0; u < unit_count; ++u) {
        shared.factor[u] = std::pow(1024.0, u);
        shared.limit[u] = 999.0 * shared.factor[u];
    }
    record_label_pages();
    return complete;
}

// Pointers handed out earlier must not be used after this. The recorded code-page names stay.
void free_formatting() {
    shared.plain.reset();
    shared.percent.reset();
    for (auto& d : shared.decimal) d.reset();
    platform_converter.close();
    fat_converter.close();
    ext_converter.close();
}

icu::NumberFormat* plain_number_format() { return shared.plain.get(); }
icu::NumberFormat* percent_number_format() { return shared.percent.get(); }

icu::DecimalFormat* number_format(int digits) {
    return digits >= 0 && digits <= 3 ? shared.decimal[digits].get() : nullptr;
}

UConverter* fat_label_converter() {
    return label_pages_recorded ? fat_converter.get(fat_label_page.c_str()) : nullptr;
}

UConverter* ext_label_converter() {
    return label_pages_recorded ? ext_converter.get(ext_label_page.c_str()) : nullptr;
}

// A null name makes ICU open its default converter.
UConverter* default_converter() { return platform_converter.get(nullptr); }

double size_unit_factor(int unit) { return std::pow(1024.0, unit); }

double size_unit_limit(int unit) { return 999.0 * size_unit_factor(unit); }

const char16_t* size_unit_suffix(int unit) { return unit >= 0 && unit < unit_count ? suffixes[unit] : u""; }

// Takes the first unit whose limit of 999 holds the value: 999 stays in bytes, while 1000 becomes
// KB, about 0.98. Values above all limits get the last unit. The result is raised to smallest if
// it lies below.
int size_unit_for_value(double value, int smallest) {
    int unit = unit_count - 1;
    for (int u = 0; u < unit_count - 1; ++u)
        if (size_unit_limit(u) >= value) {
            unit = u;
            break;
        }
    return unit > smallest ? unit : smallest;
}

int size_fraction_digits(double value, int unit, int most) {
    // Unit 5, one past the last index, asks for the unit to be chosen from the value.
    if (unit == 5) unit = size_unit_for_value(value, 0);
    double v = value / size_unit_factor(unit);
    // Fewer decimals as the whole part grows, which keeps about four digits in view: 1536 bytes
    // are 1.5 KB and may show three decimals, 150 KB only one.
    int digits = v >= 1000 ? 0 : v >= 100 ? 1 : v >= 10 ? 2 : 3;
    return digits < most ? digits : most;
}

icu::UnicodeString& format_size(icu::UnicodeString& out, double value, int unit, int digits) {
    if (unit < 0 || unit >= unit_count) unit = size_unit_for_value(value, 0);
    // The high cap has no effect, so the result is 0 to 3, which number_format accepts. A caller's
    // own digits above 3 find no format and leave only the suffix.
    if (digits < 0) digits = size_fraction_digits(value, unit, 1000);
    // Clears out before writing, so the suffix has to be appended afterwards.
    format_double(out, value / size_unit_factor(unit), number_format(digits));
    return out.append(size_unit_suffix(unit));
}

icu::UnicodeString& format_double(icu::UnicodeString& out, double value, const icu::NumberFormat* format) {
    out.remove();
    if (format) format->format(value, out);
    return out;
}

icu::UnicodeString& format_message(const icu::UnicodeString& pattern, const icu::Formattable* arguments,
                                   int32_t count, icu::UnicodeString& out, UErrorCode& status) {
    if (U_FAILURE(status)) return out;
    prepare_icu();
    // ICU 72 takes every argument in one call and formats nested choice
    // sub-messages itself, so argument values are never read as pattern.
    icu::MessageFormat format(without_missing_references(pattern, count), icu::Locale::getDefault(), status);
    if (U_FAILURE(status)) return out;
    icu::FieldPosition ignore;
    // ICU appends to out, so earlier text is kept, unlike in format_double.
    return format.format(arguments, count, out, ignore, status);
}

namespace formatting_testing {

// Lets the next initialisation read the names again. A converter already open keeps its old code
// page until free_formatting closes it.
void forget_label_code_pages() {
    label_pages_recorded = false;
    fat_label_page.clear();
    ext_label_page.clear();
}

}  // namespace formatting_testing
