// The string class: fields, searches, formatting, numbers, comparisons, the
// terminated view and the stream form.
#include "files/text/formatting.h"
#include "toolkit/FXFormattable.h"
#include "toolkit/FXWString.h"
#include "toolkit/tests/icu_environment.h"
#include "toolkit/tests/stream_support.h"

#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using stream_test::bytes;
using stream_test::hex;
using stream_test::LoadStream;
using stream_test::saved;

namespace {

// Most tests here are tables: each row names a call, its result and the expected value, and a loop
// compares them with the row's name in the failure message. Text results are turned into UTF-8
// first so that a failure prints readable text. The stream tests work on bytes instead: a lambda
// writes into a saving stream, and the bytes it leaves are compared in hex or fed to a loading
// stream. Damaged byte sequences then show what a failed load leaves in the target string.
std::string utf8(const icu::UnicodeString& s) {
    std::string out;
    return s.toUTF8String(out);
}

// The call is stored as a function and run only in the loop, so a failure inside it is reported
// under the row's name.
struct TextCase {
    const char* call;
    std::function<FXWString()> got;
    const char16_t* want;
};

TEST(WStringHelpers, TextResultsOfTheEdgeCases) {
    // Some rows capture these two by reference, so they must outlive the table. For before and
    // after, a positive count finds the separator from the left and a negative one from the right:
    // before -1 cuts a/b/c at its last slash and gives a/b. Too large a count runs off the end, so
    // before 5 is the whole text and after 5 is empty; with -5 it is the other way round. INT_MIN
    // is tested because it has no positive counterpart in an int.
    const FXWString abc(u"a\tb\tc"), path(u"a/b/c");
    // A doubled hotkey mark becomes one literal mark and a single one disappears, read from the
    // left: in R&&&D the first two give & and the third is dropped, leaving R&D. In a 16-bit
    // format %s takes wide text, but in a wide format it takes bytes, and %%s must stay a literal
    // percent sign followed by s. The unsigned rows lie above the signed range, so a detour
    // through FXint would print them as negative.
    const TextCase cases[] = {
        {"section 0", [&] { return abc.section(0, u'\t'); }, u"a"},
        {"section 2", [&] { return abc.section(2, u'\t'); }, u"c"},
        {"section 3", [&] { return abc.section(3, u'\t'); }, u""},
        {"section of empty", [] { return FXWString().section(0, u'\t'); }, u""},
        {"striphotkey field", [] { return fxstriphotkey(u"&File\tOpen", 0, u'\t', u'&'); }, u"File"},
        {"striphotkey doubled", [] { return fxstriphotkey(u"A&&B", 0, u'\t', u'&'); }, u"A&B"},
        {"striphotkey doubled and single", [] { return fxstriphotkey(u"R&&&D &&&&", 0, u'\t', u'&'); }, u"R&D &&"},
        {"before 1", [&] { return path.before(u'/', 1); }, u"a"},
        {"before -1", [&] { return path.before(u'/', -1); }, u"a/b"},
        {"before 5", [&] { return path.before(u'/', 5); }, u"a/b/c"},
        {"before -5", [&] { return path.before(u'/', -5); }, u""},
        {"before 0", [&] { return path.before(u'/', 0); }, u""},
        {"before INT_MIN", [&] { return path.before(u'/', INT_MIN); }, u""},
        {"after 1", [&] { return path.after(u'/', 1); }, u"b/c"},
        {"after -1", [&] { return path.after(u'/', -1); }, u"c"},
        {"after 5", [&] { return path.after(u'/', 5); }, u""},
        {"after -5", [&] { return path.after(u'/', -5); }, u"a/b/c"},
        {"after 0", [&] { return path.after(u'/', 0); }, u""},
        {"float f", [] { return FXStringVal(3.14159, 2, 0); }, u"3.14"},
        {"float G", [] { return FXStringVal(3.14159, 3, 1); }, u"3.14"},
        {"float E", [] { return FXStringVal(1234.5, 2, 2); }, u"1.23E+03"},
        {"float single", [] { return FXStringVal(0.5f, 1, 0); }, u"0.5"},
        {"int -42", [] { return FXStringVal(FXint(-42)); }, u"-42"},
        {"int 1234", [] { return FXStringVal(FXint(1234)); }, u"1,234"},
        {"uint 2^32-1", [] { return FXStringVal(FXuint(4294967295u)); }, u"4,294,967,295"},
        {"uint 2^31", [] { return FXStringVal(FXuint(2147483648u)); }, u"2,147,483,648"},
        {"format %s", [] { return FXWString().format(u"%s=%d", L"key", 7); }, u"key=7"},
        {"format %-5s", [] { return FXWString().format(u"[%-5s]", L"ab"); }, u"[ab   ]"},
        {"format %.1s", [] { return FXWString().format(u"[%.1s]", L"ab"); }, u"[a]"},
        {"format %%s", [] { return FXWString().format(u"%%s %ls", L"x"); }, u"%s x"},
        {"format wide", [] { return FXWString().format(L"%s/%ls", "bytes", L"wide"); }, u"bytes/wide"},
        {"format replaces", [] { return FXWString(u"old").format(u"%d", 5); }, u"5"},
        {"plus null", [] { return FXWString(u"a") + static_cast<const FXwchar*>(nullptr); }, u"a"},
        {"null plus", [] { return static_cast<const FXwchar*>(nullptr) + FXWString(u"b"); }, u"b"},
        {"plus unit", [] { return u'<' + FXWString(u"x") + u'>'; }, u"<x>"},
        {"prepend count", [] { return FXWString(u"x").prepend(u'0', 3); }, u"000x"},
        {"prepend none", [] { return FXWString(u"x").prepend(u'0', 0); }, u"x"},
        {"prepend text", [] { return FXWString(u"b").prepend(FXWString(u"a")); }, u"ab"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.call);
        FXWString got = c.got();
        EXPECT_EQ(utf8(got), utf8(FXWString(c.want)));
    }
}

TEST(WStringHelpers, FindAndReverseFind) {
    const FXWString s(u"abcabc");
    // For rfind the position is exclusive: searching a before 3 skips the one at 3 and finds 0. A
    // text match must end by the position, so with 5 the bc at 4 and 5 is too late and the one at
    // 1 is found. A negative start counts as 0. Empty text is never found, which differs from
    // std::string.
    struct {
        const char* call;
        FXint got, want;
    } cases[] = {
        {"find unit", s.find(u'b'), 1},
        {"find unit from 2", s.find(u'b', 2), 4},
        {"find unit negative start", s.find(u'a', -3), 0},
        {"find unit past end", s.find(u'a', 99), -1},
        {"find in empty", FXWString().find(u'a'), -1},
        {"find text", s.find(u"ca"), 2},
        {"find empty text", s.find(u""), -1},
        {"find null text", s.find(static_cast<const FXwchar*>(nullptr)), -1},
        {"rfind unit", s.rfind(u'a'), 3},
        {"rfind unit before 3", s.rfind(u'a', 3), 0},
        {"rfind unit at 0", s.rfind(u'a', 0), -1},
        {"rfind text", s.rfind(u"bc", 2), 4},
        {"rfind text must end before pos", s.rfind(u"bc", 2, 5), 1},
        {"rfind empty text", s.rfind(u"", 0), -1},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.call;
}

TEST(WStringHelpers, ToLongAndToULong) {
    // Base 0 reads the base from the prefix, as strtol does: 0x1F is 31 and 017 is 1 * 8 + 7 = 15.
    // Unlike strtol, trailing junk spoils the whole number, so 12a gives 0 and not 12.
    struct {
        const char16_t* text;
        FXint base;
        long value;
        bool ok;
    } cases[] = {
        {u"0x1F", 0, 31, true},  {u" 12", 0, 12, true},
        {u"12a", 0, 12, false},  {u"\u00e91", 0, 0, false},
        {u"", 0, 0, false},      {u"   ", 10, 0, false},
        {u"-17", 10, -17, true}, {u"017", 0, 15, true},
        {u"1 2", 10, 12, true},  // white space is dropped anywhere
        {u"ff", 16, 255, true},  {u"99999999999999999999", 10, LONG_MAX, false},  // overflow is no success
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8(FXWString(c.text)));
        // Starts as neither TRUE nor FALSE, so a call that forgets to write the flag fails the
        // check either way.
        FXbool ok = 2;
        EXPECT_EQ(FXWString(c.text).toLong(c.base, &ok), c.value);
        EXPECT_EQ(ok, c.ok ? TRUE : FALSE);
    }
    FXbool ok = FALSE;
    // The largest 32-bit value, which a signed 32-bit long could not hold.
    EXPECT_EQ(FXWString(u"4294967295").toULong(10, &ok), 4294967295ul);
    EXPECT_TRUE(ok);
    EXPECT_EQ(FXWString(u"12").toLong(), 12);  // the flag pointer may be null
}

TEST(WStringHelpers, CompareAndCompareCase) {
    const FXwchar* none = nullptr;
    // Units compare as unsigned values; as signed ones, U+FFFF would sort below a. Case folding
    // can change the length: U+0130 folds to the two units i and U+0307, so the folded texts have
    // to be compared, not the originals unit by unit. A count limits the comparison, so abX and
    // ABY are equal over 2 units and differ at 3.
    struct {
        const char* call;
        FXint got;
        int sign;
    } cases[] = {
        {"equal", compare(FXWString(u"abc"), u"abc"), 0},
        {"unit order", compare(u"abc", FXWString(u"abd")), -1},
        {"prefix is less", compare(FXWString(u"ab"), FXWString(u"abc")), -1},
        {"above the BMP's top half", compare(u"\uffff", u"a"), 1},
        {"null is empty", compare(none, u""), 0},
        {"first n", compare(u"abX", u"abY", 2), 0},
        {"n zero", compare(u"a", u"b", 0), 0},
        {"case ABC", comparecase(FXWString(u"ABC"), FXWString(u"abc")), 0},
        {"case n 2", comparecase(u"abX", FXWString(u"ABY"), 2), 0},
        {"case n 3", comparecase(FXWString(u"abX"), u"ABY", 3), -1},
        {"case full mapping", comparecase(u"\u0130", u"i\u0307"), 0},
        {"case differs", comparecase(u"abc", u"abd"), -1},
        {"case null", comparecase(none, FXWString()), 0},
    };
    for (const auto& c : cases) {
        // Only the sign of a result is checked, so the functions are free to return any magnitude.
        int sign = c.got < 0 ? -1 : c.got > 0 ? 1 : 0;
        EXPECT_EQ(sign, c.sign) << c.call;
    }
}

TEST(WStringHelpers, NumbersParsedInTheLocaleStyle) {
    // Parsing takes the longest leading number, grouping commas included, and ignores the rest;
    // text with no number gives 0. Fractions are cut towards zero, so -12.9 becomes -12, and
    // values out of range stop at the nearest limit instead of wrapping.
    struct {
        const char16_t* text;
        FXint value;
    } ints[] = {
        {u"12abc", 12}, {u"1,234", 1234}, {u"abc", 0}, {u"99999999999", INT_MAX}, {u"-99999999999", INT_MIN},
        {u"12.9", 12},  {u"-12.9", -12},  {u"", 0},
    };
    for (const auto& c : ints) EXPECT_EQ(FXIntVal(c.text), c.value) << utf8(FXWString(c.text));
    EXPECT_EQ(FXUIntVal(u"4,294,967,295"), 4294967295u);
    EXPECT_EQ(FXUIntVal(u"99999999999"), 4294967295u);
    // The lower limit of the unsigned range is 0, so a negative number ends there and does not
    // wrap to a huge one.
    EXPECT_EQ(FXUIntVal(u"-5"), 0u);
    EXPECT_DOUBLE_EQ(FXDoubleVal(u"1,234.5"), 1234.5);
    EXPECT_FLOAT_EQ(FXFloatVal(u"0.25 MB"), 0.25f);
    EXPECT_EQ(FXDoubleVal(u"MB"), 0.0);
}

TEST(WStringHelpers, FormatThatDoesNotFitLeavesTheStringEmpty) {
    FXWString s(u"before");
    // One unit too many loses everything: the result is neither cut short nor the old text.
    s.format(u"%40000d", 1);
    EXPECT_EQ(s.length(), 0);
    s.format(u"%32766d", 1);  // exactly the limit fits
    EXPECT_EQ(s.length(), 32766);
    // The padding goes in front, so the digit is the last of the 32766 units, at index 32765.
    EXPECT_EQ(s.charAt(32765), u'1');
}

TEST(WStringClass, TextIsTerminatedWithoutChangingTheString) {
    for (const char16_t* t :
         {u"", u"abc", u"exactly twenty-seven units.", u"a text well past the inline buffer"}) {
        SCOPED_TRACE(utf8(FXWString(t)));
        FXWString s(t);
        // A copy that may share its buffer with s. Writing the terminator for s must not show in
        // the copy's text or length.
        FXWString shared(s);
        const FXwchar* p = s.text();
        EXPECT_EQ(s.length(), static_cast<int32_t>(std::char_traits<char16_t>::length(t)));
        // One unit more than the length, so that the terminator is compared as well.
        EXPECT_EQ(std::char_traits<char16_t>::compare(p, t, s.length() + 1), 0);
        EXPECT_EQ(shared, s);
        EXPECT_EQ(shared.length(), s.length());
    }
    // A read-only alias is copied before the terminator goes behind it.
    const char16_t chars[] = {u'x', u'y', u'z'};
    // FALSE says that the characters are not terminated. The alias covers only x and y, so a
    // terminator written in place would land on z.
    FXWString alias(FALSE, chars, 2);
    EXPECT_EQ(std::char_traits<char16_t>::compare(alias.text(), u"xy", 3), 0);
    EXPECT_EQ(chars[2], u'z');
    EXPECT_EQ(alias.length(), 2);
}

TEST(WStringClass, OwnIdentityAndNoDataOfItsOwn) {
    // The class adds no fields, so an object of either class has the same size.
    static_assert(sizeof(FXWString) == sizeof(icu::UnicodeString));
    FXWString s(u"a");
    // Asking through the base reference shows that the class ID comes from the virtual override
    // and not from the static type.
    const icu::UnicodeString& base = s;
    EXPECT_EQ(base.getDynamicClassID(), FXWString::getStaticClassID());
    EXPECT_NE(FXWString::getStaticClassID(), icu::UnicodeString::getStaticClassID());
    // The sum is a plain ICU string. Converting it must give an object with the derived class's
    // identity, not the one of its source.
    FXWString fromBase = icu::UnicodeString(u"b") + icu::UnicodeString(u"c");
    EXPECT_EQ(fromBase.getDynamicClassID(), FXWString::getStaticClassID());
}

TEST(WStringClass, FormattablesAreMessageArguments) {
    FXFormattable args[] = {FXFormattable(3), FXFormattable(FXWString(u"disk"))};
    EXPECT_EQ(args[0].getType(), icu::Formattable::kLong);
    EXPECT_EQ(args[0].getLong(), 3);
    EXPECT_EQ(args[1].getType(), icu::Formattable::kString);
    EXPECT_EQ(args[0].getDynamicClassID(), FXFormattable::getStaticClassID());
    icu::UnicodeString out;
    UErrorCode status = U_ZERO_ERROR;
    // The numbers in braces pick arguments by position in the array, not by order in the text: {1}
    // is disk and {0} is 3.
    format_message(u"{1} {0}, {2}", args, 2, out, status);
    EXPECT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(utf8(out), "disk 3, }");
}

TEST(WStringStream, SavedForm) {
    // The form is a 4-byte count of units, then 2 bytes for each unit, with no terminator; an
    // empty string is the count alone. The extra argument two lines down swaps the byte order of
    // the count and the units alike.
    EXPECT_EQ(hex(saved([](FXStream& s) { s << FXWString(); })), " 00 00 00 00");
    EXPECT_EQ(hex(saved([](FXStream& s) { s << FXWString(u"AB"); })), " 02 00 00 00 41 00 42 00");
    EXPECT_EQ(hex(saved([](FXStream& s) { s << FXWString(u"AB"); }, true)), " 00 00 00 02 00 41 00 42");
}

TEST(WStringStream, LoadAppends) {
    LoadStream in({0x02, 0, 0, 0, 0x41, 0, 0x42, 0});
    FXWString s(u"X");
    in >> s;
    EXPECT_EQ(in.status(), FXStreamOK);
    EXPECT_EQ(utf8(s), "XAB");
}

TEST(WStringStream, LongTextRoundTrip) {
    FXWString text;
    // The units run from 0x41 to 0x13C8, since 5000 is below 0x3000 and the remainder never wraps.
    // Most have a nonzero high byte, so a lost or swapped byte shows, and none is a surrogate.
    for (int i = 0; i < 5000; ++i) text.append(static_cast<FXwchar>(0x41 + i % 0x3000));
    LoadStream in(saved([&](FXStream& s) { s << text; }));
    FXWString back;
    in >> back;
    EXPECT_EQ(in.status(), FXStreamOK);
    EXPECT_EQ(back, text);
}

TEST(WStringStream, CountBeyondTheStreamLoadsNothing) {
    // Each row promises more than it holds: the second claims 3 units and brings 2, the third ends
    // within the count itself. The target must keep its X and gain nothing, not even the units
    // that could be read.
    struct {
        const char* what;
        bytes data;
    } cases[] = {
        // Loading 4 Gi units would ask for 8 GiB at once.
        {"count of 2^32 - 1", {0xff, 0xff, 0xff, 0xff, 0x41, 0x00}},
        {"one unit short", {0x03, 0, 0, 0, 0x41, 0, 0x42, 0}},
        {"count cut", {0x02, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadStream in(c.data);
        FXWString s(u"X");
        in >> s;
        EXPECT_EQ(in.status(), FXStreamEnd);
        EXPECT_EQ(utf8(s), "X");
    }
    // A damaged count past the first chunk: what was read is dropped too.
    bytes data = saved([](FXStream& s) { s << FXWString(3000, U'a', 3000); });
    // 3000 is 0x0BB8, stored low byte first, so raising the first byte from B8 to B9 promises 3001
    // units with only 3000 present.
    data[0] = 0xB9;  // 3001 units
    LoadStream in(data);
    FXWString s;
    in >> s;
    EXPECT_EQ(in.status(), FXStreamEnd);
    EXPECT_EQ(s.length(), 0);
}

}  // namespace
