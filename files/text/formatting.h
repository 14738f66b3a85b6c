#pragma once
// Numbers, sizes and message texts in the user's locale through ICU's
// shared formats, and the converters for volume labels, whose code pages
// are named by two texts of the message table. Everything here runs on one
// thread (the GUI thread).
#include <cstdint>
#include <unicode/decimfmt.h>
#include <unicode/fmtable.h>
#include <unicode/numfmt.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

// Sets the C library's locale from the environment (for the whole process:
// code that reads or writes floats with the C library must not assume '.'),
// then makes the formats of ICU's default locale. False when one of them
// cannot be made; those stay null. May be called again.
bool init_formatting();
// Deletes the formats and closes the label converters.
void free_formatting();

icu::NumberFormat* plain_number_format();
icu::NumberFormat* percent_number_format();
// The decimal format with at most digits (0..3) fraction digits, or null.
icu::DecimalFormat* number_format(int digits);

// Converters opened on first use, null when ICU does not know the code page
// (tried again at the next call).
UConverter* fat_label_converter();
UConverter* ext_label_converter();
UConverter* default_converter();

// Size units 0..4: bytes, KB, MB, GB, TB.
double size_unit_factor(int unit);
double size_unit_limit(int unit);
const char16_t* size_unit_suffix(int unit);
// The first unit whose limit holds the value (TB at most), not below smallest.
int size_unit_for_value(double value, int smallest);
// Fraction digits that fit the value in the unit (5: the unit is chosen),
// at most most.
int size_fraction_digits(double value, int unit, int most);
// The value in the unit with digits fraction digits (-1: fitted), and the
// unit's suffix.
icu::UnicodeString& format_size(icu::UnicodeString& out, double value, int unit, int digits);
// Empty when there is no format.
icu::UnicodeString& format_double(icu::UnicodeString& out, double value, const icu::NumberFormat* format);

// Formats a message pattern with count arguments, nested choice
// sub-patterns included, appending to out. References to arguments not
// below count are dropped (their closing '}' stays). Braces are not looked
// at through ICU's quoting: texts must not quote braces.
icu::UnicodeString& format_message(const icu::UnicodeString& pattern, const icu::Formattable* arguments,
                                   int32_t count, icu::UnicodeString& out, UErrorCode& status);

namespace formatting_testing {
// Forgets the label code-page names so that the next init_formatting takes
// them from the message table again.
void forget_label_code_pages();
}  // namespace formatting_testing
