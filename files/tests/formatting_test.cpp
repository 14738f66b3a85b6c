// Sizes, numbers and message texts in the user's locale, and the label
// converters named by the message table.
#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"
#include "files/tests/file_test_support.h"
#include "files/tests/memory_file.h"
#include "files/text/formatting.h"
#include "tools/testsupport/temp_dir.h"

#include <cmath>
#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace {

// ICU's default locale for one case, put back afterwards; the formats are
// made for it.
class locale_scope {
public:
    // The default locale must be set before init_formatting, because the formats are made for
    // whatever default is current then. The old default is saved first, in the initializer list.
    explicit locale_scope(const char* name) : saved_(icu::Locale::getDefault()) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(name), status);
        made_ = init_formatting();
    }
    // Undoes the constructor in reverse: the formats go first, then the saved locale returns.
    // Scopes must therefore not overlap, as the formats and the default locale are shared by the
    // whole process.
    ~locale_scope() {
        free_formatting();
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(saved_, status);
    }
    bool made() const { return made_; }

private:
    icu::Locale saved_;
    bool made_;
};

// Copies by length, so the result needs no terminator in the ICU buffer and outlives the string it
// came from.
std::u16string text(const icu::UnicodeString& s) {
    return std::u16string(s.getBuffer(), static_cast<std::size_t>(s.length()));
}

std::u16string size_text(double value, int unit, int digits) {
    icu::UnicodeString out;
    return text(format_size(out, value, unit, digits));
}

// These are doubles, so that 12.34 * MB keeps its fraction and TB * 1024 does not overflow an int.
const double KB = 1024, MB = KB * 1024, TB = MB * 1024 * 1024;

}  // namespace

TEST(Formatting, SizesInEnglish) {
    locale_scope en("en_US");
    ASSERT_TRUE(en.made());
    struct {
        double value;
        int unit, digits;
        const char16_t* text;
    } cases[] = {
        {1536, 1, -1, u"1.5 KB"},
        {512, 0, -1, u"512 bytes"},
        {1000, 1, -1, u"0.977 KB"},
        {1234, 0, -1, u"1,234 bytes"},
        {12.34 * MB, 2, -1, u"12.34 MB"},
        {123.4 * MB, 2, -1, u"123.4 MB"},
        {TB * 1024, 4, -1, u"1,024 TB"},
        {1536, 1, 0, u"2 KB"},
        {2560, 1, 0, u"2 KB"},
        {1536, 1, 3, u"1.5 KB"},
    };
    for (const auto& c : cases) EXPECT_EQ(size_text(c.value, c.unit, c.digits), c.text) << c.value;
}

TEST(Formatting, SizesFollowTheLocale) {
    struct {
        const char* locale;
        double value;
        int unit;
        const char16_t* text;
    } cases[] = {
        {"de_DE", 1536, 1, u"1,5 KB"},
        {"de_DE", 1234, 0, u"1.234 bytes"},
        {"en_US_POSIX", 1234, 0, u"1234 bytes"},
    };
    for (const auto& c : cases) {
        // A new scope for each case makes the formats again for that locale. Only the number
        // follows it; the suffix " bytes" stays the same in German.
        locale_scope l(c.locale);
        EXPECT_EQ(size_text(c.value, c.unit, -1), c.text) << c.locale;
    }
}

TEST(Formatting, UnitsAndDigits) {
    // A value moves to the next unit once it is above 999 of the current one: 999 stays in bytes,
    // 999.5 goes to KB, and 999 * KB + 1 goes to MB. TB is the last unit, so even 2^60 bytes stay
    // there. The second number is the lowest unit allowed, which keeps 10 bytes at unit 2.
    struct {
        double value;
        int smallest, unit;
    } units[] = {
        {999, 0, 0},          {999.5, 0, 1},  {1000, 0, 1},
        {999 * KB + 1, 0, 2}, {2 * TB, 0, 4}, {TB * 1024 * 1024, 0, 4},
        {10, 2, 2},           {0, 0, 0},
    };
    for (const auto& u : units) EXPECT_EQ(size_unit_for_value(u.value, u.smallest), u.unit) << u.value;
    // The last argument is a cap: 1000 leaves the 3 decimals alone, while 1 cuts them to 1.
    EXPECT_EQ(size_fraction_digits(1536, 5, 1000), 3);
    EXPECT_EQ(size_fraction_digits(1536, 5, 1), 1);
    EXPECT_EQ(size_fraction_digits(12.34 * MB, 2, 9), 2);
    EXPECT_EQ(size_fraction_digits(1234, 0, 9), 0);
    EXPECT_EQ(size_unit_factor(3), 1024.0 * 1024 * 1024);
    // This is the same boundary that sends 999 * KB + 1 to MB in the table above.
    EXPECT_EQ(size_unit_limit(1), 999.0 * 1024);
    EXPECT_EQ(std::u16string(size_unit_suffix(0)), u" bytes");
    EXPECT_EQ(std::u16string(size_unit_suffix(4)), u" TB");
}

TEST(Formatting, FormatsThatCannotBeMade) {
    {
        // Roman numerals are produced by rules and not from a set of ten digits, so no decimal
        // format can be made for this locale.
        locale_scope roman("en@numbers=roman");
        EXPECT_FALSE(roman.made());
        for (int i = 0; i < 4; ++i) EXPECT_EQ(number_format(i), nullptr) << i;
        // Without a number format the size shrinks to its suffix, and the call must still return
        // normally.
        EXPECT_EQ(size_text(1536, 1, -1), u" KB");
    }
    // Two rounds show that a failed start leaves nothing behind and that making and freeing the
    // formats can be repeated.
    for (int round = 0; round < 2; ++round) {
        locale_scope en("en_US");
        EXPECT_TRUE(en.made());
        ASSERT_NE(number_format(2), nullptr);
        EXPECT_EQ(size_text(1536, 1, -1), u"1.5 KB");
        EXPECT_NE(plain_number_format(), nullptr);
        EXPECT_NE(percent_number_format(), nullptr);
    }
}

TEST(Formatting, MessagePatterns) {
    locale_scope en("en_US");
    auto format = [](const char16_t* pattern, std::vector<icu::Formattable> args) {
        icu::UnicodeString out;
        UErrorCode status = U_ZERO_ERROR;
        format_message(icu::UnicodeString(pattern), args.data(), static_cast<int32_t>(args.size()), out,
                       status);
        EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
        return text(out);
    };
    // The last branch, 1<, takes values above 1 and holds an argument of its own, which must be
    // formatted in turn: 1234 becomes "1,234 files".
    const char16_t* choice = u"{0,choice,0#no files|1#one file|1<{0,number,integer} files}";
    // Arguments 10 and 11 need two-digit numbers, so a reader of single digits would fail here.
    const char16_t* twelve = u"{0}{1}{2}{3}{4}{5}{6}{7}{8}{9}{10}{11}";
    std::vector<icu::Formattable> letters;
    for (char16_t c = u'a'; c <= u'l'; ++c) letters.emplace_back(icu::UnicodeString(c));
    std::vector<icu::Formattable> quoted = letters;
    // Pattern characters inside an argument are plain text: the {1} must not be replaced by b, and
    // the apostrophe must stay.
    quoted[0] = icu::Formattable(icu::UnicodeString(u"{1}it's"));
    // Only numbers 0 to 4 exist here, so {7} in the pattern names no argument.
    std::vector<icu::Formattable> five(5, icu::Formattable(int32_t{1}));

    struct {
        const char16_t* pattern;
        std::vector<icu::Formattable> args;
        const char16_t* out;
    } cases[] = {
        {u"{0} of {1}", {int32_t{3}, int32_t{5}}, u"3 of 5"},
        {choice, {int32_t{0}}, u"no files"},
        {choice, {int32_t{1}}, u"one file"},
        {choice, {int32_t{1234}}, u"1,234 files"},
        {twelve, letters, u"abcdefghijkl"},
        {twelve, quoted, u"{1}it'sbcdefghijkl"},
        {u"a{7}b", five, u"a}b"},
        {u"it's {0}", {icu::UnicodeString(u"x")}, u"it's x"},
        {u"no arguments", {}, u"no arguments"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format(c.pattern, c.args), c.out) << icu::UnicodeString(c.pattern).length();

    // An ICU failure ends the work with its status; out keeps what it had.
    icu::UnicodeString out(u"kept ");
    UErrorCode status = U_ZERO_ERROR;
    icu::Formattable one(int32_t{1});
    format_message(icu::UnicodeString(u"{0,choice,"), &one, 1, out, status);
    EXPECT_TRUE(U_FAILURE(status));
    EXPECT_EQ(text(out), u"kept ");
}

TEST(Formatting, LabelConvertersNamedByMessages) {
    testsupport::temp_dir t;
    // The recover list gives good names at 264 and 266 and unusable ones at 291 and 293, so it
    // passes only if the profile decides which entries are read.
    struct {
        const message_profile* profile;
        std::string list;
        bool fat_opens;
    } cases[] = {
        {&scourwell_messages, "291 ibm-850\n293 ISO-8859-1\n", true},
        {&scourwell_messages, "291 no-such-cp\n293 ISO-8859-1\n", false},
        {&recover_messages, "264 ibm-850\n266 ISO-8859-1\n291 no-such-cp\n293 no-such-cp\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        file_test::write_file(t.file("list"), c.list);
        // The file must be built for the same program as the profile, or its entry count would not
        // match the one given to the loader.
        std::string program = c.profile == &recover_messages ? "recover" : "scourwell";
        ASSERT_TRUE(file_test::sh(t.path(), file_test::qmsgc() + " --program " + program + " list m.msg"));
        memory_file file(file_test::read_file(t.file("m.msg")));
        message_texts texts;
        std::string fault;
        ASSERT_TRUE(load_message_file(file, c.profile->count, texts, fault)) << fault;
        // This is a bare pointer into texts, so texts must stay alive until the pointer is cleared
        // at the end of the round.
        message_table = texts.entries.data();
        program_message_profile = c.profile;
        formatting_testing::forget_label_code_pages();
        {
            // The inner block ends the locale scope while message_table still points to live
            // texts.
            locale_scope en("en_US");
            auto decode = [](UConverter* cnv, const char* bytes) {
                // Eight zeroed units are ample for the one character decoded here plus its
                // terminator; the length of -1 tells ICU that the bytes end at a 0.
                UChar out[8] = {};
                UErrorCode status = U_ZERO_ERROR;
                ucnv_toUChars(cnv, out, 8, bytes, -1, &status);
                return std::u16string(out);
            };
            // The second call must give the same answer as the first, also when the code page
            // could not be opened.
            for (int call = 0; call < 2; ++call) {
                UConverter* fat = fat_label_converter();
                EXPECT_EQ(fat != nullptr, c.fat_opens);
                if (fat) {
                    // Byte 0x82 is e with an acute accent in ibm-850; ISO-8859-1 has that letter
                    // at 0xE9, so the two checks tell the converters apart.
                    EXPECT_EQ(decode(fat, "\x82"), u"\u00E9");
                }
                UConverter* ext = ext_label_converter();
                ASSERT_NE(ext, nullptr);
                EXPECT_EQ(decode(ext, "\xE9"), u"\u00E9");
                EXPECT_NE(default_converter(), nullptr);
            }
        }
        message_table = nullptr;
        program_message_profile = nullptr;
        formatting_testing::forget_label_code_pages();
    }
}
