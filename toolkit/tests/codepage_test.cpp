// Byte code pages: conversions judged by iconv, the converter cache, and the
// arrays the allocating forms make.
#include "toolkit/FXWString.h"
#include "toolkit/fxcodepage.h"
#include "toolkit/tests/icu_environment.h"
#include "tools/testsupport/command.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's runtime knows the size each allocation asked for.
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p);
#endif

namespace {

// Checks byte code page conversions from several sides. Named pages are compared with what iconv
// produces, in both directions, while the empty name and the null name are tested as two different
// requests. The tests share one piece of hidden state, the named converter that fxconverter keeps
// between calls, so its open and close counts are compared with a starting reading and not with
// fixed numbers. The allocating forms and the FXWString members are then run over the same kinds
// of text.
std::string utf8(const icu::UnicodeString& s) {
    std::string out;
    return s.toUTF8String(out);
}

// Each byte becomes a space and two digits, so expected literals start with a space, as in " c3
// a9". The unsigned loop variable keeps 0xe4 from being sign-extended and printed as ffffffe4.
std::string hex(const std::string& bytes) {
    std::string s;
    char cell[4];
    for (unsigned char c : bytes) {
        std::snprintf(cell, sizeof cell, " %02x", c);
        s += cell;
    }
    return s;
}

// What iconv makes of UTF-8 text in the code page.
std::string iconv_bytes(const std::string& text, const char* codepage) {
    testsupport::command_result r = testsupport::run_command({"iconv", "-f", "UTF-8", "-t", codepage}, text);
    EXPECT_EQ(r.status, 0) << "iconv to " << codepage;
    return r.out;
}

TEST(CodePages, AgreeWithIconvBothWays) {
    struct {
        const char* codepage;
        const char* text;  // UTF-8
    } cases[] = {
        {"CP1252", "\u00e4\u00e9\u20ac"},
        {"ISO-8859-1", "\u00e4\u00e9\u00df\u00ff"},
        {"IBM850", "\u00e4\u00e9\u00df\u2591"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codepage);
        FXWString text = icu::UnicodeString::fromUTF8(c.text);
        std::string want = iconv_bytes(c.text, c.codepage);
        // A failed iconv run may leave no output, and a failed encode also gives an empty string;
        // without this stop the two would match.
        ASSERT_FALSE(want.empty());

        char bytes[32];
        FXint n = fxencode(bytes, sizeof bytes, text.getBuffer(), text.length(), c.codepage);
        EXPECT_EQ(hex(std::string(bytes, n > 0 ? n : 0)), hex(want));
        // The returned length leaves out the terminator: the CP1252 case gives e4 e9 80, so n is 3
        // and bytes[3] is zero.
        EXPECT_EQ(bytes[n], 0);

        FXwchar units[32];
        // Decodes iconv's bytes, not those made above, so an encoding error cannot hide a decoding
        // one. The capacity here counts units, not bytes.
        FXint u = fxdecode(units, 32, want.data(), static_cast<FXint>(want.size()), c.codepage);
        EXPECT_EQ(utf8(FXWString(units, u > 0 ? u : 0)), c.text);
        EXPECT_EQ(units[u], 0);
    }
}

TEST(CodePages, EmptyNameIsPlainAscii) {
    char bytes[8];
    FXint n = fxencode(bytes, sizeof bytes, u"Ab~\u00e9", 4, "");
    ASSERT_EQ(n, 4);
    EXPECT_EQ(std::string(bytes, 3), "Ab~");
    // Which substitute is written is left open: one non-zero ASCII byte, so the count stays at 4.
    EXPECT_LT(static_cast<unsigned char>(bytes[3]), 0x80)
        << "a character outside ASCII stays outside the text";
    EXPECT_NE(bytes[3], 0);
    FXwchar units[8];
    EXPECT_EQ(fxdecode(units, 8, "Ab\xe9", 3, ""), 3);
    EXPECT_EQ(units[1], u'b');
    EXPECT_NE(units[2], u'\u00e9');
}

TEST(CodePages, DefaultIsTheProcessCodePage) {
    UConverter* c = fxconverter(NULL);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(fxconverter(NULL), c);
    UErrorCode status = U_ZERO_ERROR;
    // Holds only where the process default is UTF-8.
    EXPECT_STREQ(ucnv_getName(c, &status), "UTF-8");
    char bytes[8];
    EXPECT_EQ(fxencode(bytes, sizeof bytes, u"\u00e9", 1, NULL), 2);
    EXPECT_EQ(hex(std::string(bytes, 2)), " c3 a9");
}

TEST(CodePages, OneNamedConverterIsCached) {
    using namespace fxcodepage_testing;
    ASSERT_NE(fxconverter("IBM850"), nullptr);  // a known state, whatever ran before
    // Read after the request above, which may or may not have had to open IBM850.
    FXuint opens = named_opens(), closes = named_closes();

    UConverter* latin = fxconverter("ISO-8859-1");
    EXPECT_NE(latin, nullptr);
    EXPECT_EQ(fxconverter("ISO-8859-1"), latin);
    EXPECT_EQ(named_opens(), opens + 1);
    EXPECT_EQ(named_closes(), closes + 1);  // IBM850's

    // An unknown name is no converter, and stays the answer until another
    // name is asked for.
    EXPECT_EQ(fxconverter("NO-SUCH-CODE-PAGE"), nullptr);
    EXPECT_EQ(fxconverter("NO-SUCH-CODE-PAGE"), nullptr);
    // The failed open is counted too, and it closed ISO-8859-1 first; the repeated request changed
    // neither count.
    EXPECT_EQ(named_opens(), opens + 2);
    EXPECT_EQ(named_closes(), closes + 2);
    char bytes[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(fxencode(bytes, sizeof bytes, u"ab", 2, "NO-SUCH-CODE-PAGE"), 0);
    EXPECT_EQ(bytes[0], 0);
    FXwchar units[4] = {u'x'};
    EXPECT_EQ(fxdecode(units, 4, "ab", 2, "NO-SUCH-CODE-PAGE"), 0);
    EXPECT_EQ(units[0], 0);

    EXPECT_NE(fxconverter("ISO-8859-1"), nullptr);
    // One more than before, so the two failed conversions above opened nothing either.
    EXPECT_EQ(named_opens(), opens + 3);
    EXPECT_EQ(named_closes(), closes + 2);  // nothing was open to close
}

TEST(CodePages, ShortBufferIsReportedByTheLength) {
    char bytes[4];
    // The result is the length needed, 6, not the 4 bytes stored, so compare it with the capacity
    // before using it as an index. The full buffer has no terminator.
    EXPECT_EQ(fxencode(bytes, sizeof bytes, u"abcdef", 6, "ISO-8859-1"), 6);
    EXPECT_EQ(std::string(bytes, 4), "abcd");
}

TEST(CodePages, AllocatingForms) {
    struct {
        const char16_t* text;
        const char* bytes;  // UTF-8
    } cases[] = {
        {u"", ""},
        {u"a\u00e9\u20ac", "a\xc3\xa9\xe2\x82\xac"},
        {u"\U0001F600", "\xf0\x9f\x98\x80"},  // a surrogate pair: 4 bytes for 2 units
    };
    for (const auto& c : cases) {
        FXint units = static_cast<FXint>(std::char_traits<char16_t>::length(c.text));
        FXint nbytes = static_cast<FXint>(std::strlen(c.bytes));
        SCOPED_TRACE(c.bytes);
        // A non-null junk value: the call must overwrite the pointer without freeing what it held.
        FXchar* enc = reinterpret_cast<FXchar*>(1);
        fxencodealloc(&enc, c.text, NULL);
        ASSERT_NE(enc, nullptr);
        EXPECT_STREQ(enc, c.bytes);
        FXwchar* dec = nullptr;
        fxdecodealloc(&dec, c.bytes, NULL);
        ASSERT_NE(dec, nullptr);
        // One unit more than the text, to include the terminator.
        EXPECT_EQ(std::char_traits<char16_t>::compare(dec, c.text, units + 1), 0);
#if defined(__SANITIZE_ADDRESS__)
        // Three bytes per unit is the UTF-8 worst case, as a surrogate pair needs only 4 for 2
        // units. The emoji gets 7 bytes and uses 5.
        EXPECT_EQ(__sanitizer_get_allocated_size(enc), static_cast<size_t>(3 * units + 1));
        EXPECT_EQ(__sanitizer_get_allocated_size(dec), (nbytes + 1) * sizeof(FXwchar));
#else
        (void)nbytes;
#endif
        delete[] enc;
        delete[] dec;
    }
    FXchar* enc = reinterpret_cast<FXchar*>(1);
    fxencodealloc(&enc, NULL, NULL);
    EXPECT_EQ(enc, nullptr);
    FXwchar* dec = reinterpret_cast<FXwchar*>(2);
    fxdecodealloc(&dec, NULL, NULL);
    EXPECT_EQ(dec, nullptr);
}

TEST(CodePages, StringConstructorsAndExtract) {
    FXWString latin("\xe4\xe9", 2, "ISO-8859-1");
    EXPECT_EQ(utf8(latin), "\u00e4\u00e9");
    FXWString plain("abc", "");
    EXPECT_EQ(utf8(plain), "abc");
    // The cast makes the null a code page name when the overload is chosen.
    FXWString local("\xc3\xa4", static_cast<const char*>(NULL));
    EXPECT_EQ(utf8(local), "\u00e4") << "no code page: the process's own";
    char bytes[8] = {};
    EXPECT_EQ(latin.extract(0, 2, bytes, sizeof bytes, "IBM850"), 2);
    EXPECT_EQ(hex(std::string(bytes, 2)), hex(iconv_bytes("\u00e4\u00e9", "IBM850")));

    // Through a given converter; none means the default one.
    UErrorCode status = U_ZERO_ERROR;
    // The converter belongs to the cache, so it is not closed here, and a request for another name
    // may close it.
    FXWString dos(bytes, 2, fxconverter("IBM850"), status);
    EXPECT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(dos, latin);
    // ICU calls do nothing when handed a failed status, so an earlier failure must not carry over.
    status = U_ZERO_ERROR;
    EXPECT_EQ(latin.extract(bytes, sizeof bytes, NULL, status), 4);
    EXPECT_EQ(hex(std::string(bytes, 4)), " c3 a4 c3 a9");
}

}  // namespace
