// Fixed-width UTF-16 numbers and the parser of typed numbers.
#include "files/text/wide_numbers.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// The first n units of a buffer pre-filled with 0xFFFF, so that what was not
// written shows.
std::u16string written(const std::function<void(char16_t*)>& write, std::size_t n) {
    // Sixteen units leave room for the longest expected text, "0xDEADBEEFh" with its ending nul,
    // which takes 12.
    char16_t buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), char16_t{0xFFFF});
    write(buffer);
    // The length is passed on purpose: a string built from the pointer alone would stop at the
    // first nul and lose the units after it that the cases check.
    return std::u16string(buffer, n);
}

// Built by count, because a string made from the literal u"\0" would come out empty.
const std::u16string nul(1, u'\0');
const std::u16string untouched(1, char16_t{0xFFFF});

}  // namespace

// The expected units show the flags at work. Flag 1 pads on the left and flag 2 on the right, up
// to the widest value of the type: 3, 5 or 10 units. Flag 4 adds the nul directly behind the
// digits, so 7 with 2|4 gives "7", nul, space: the nul takes the place of one padding space. A
// trailing untouched unit proves that the writer stopped there.
TEST(WideNumbers, Writers) {
    std::uint8_t result = 0xEE;
    struct {
        const char* call;
        std::function<void(char16_t*)> write;
        std::u16string units;
    } cases[] = {
        {"u8 7, 4", [](char16_t* b) { wide_decimal_u8(b, 7, 4); }, u"7" + nul + untouched},
        {"u8 7, 1|4", [](char16_t* b) { wide_decimal_u8(b, 7, 1 | 4); }, u"  7" + nul},
        {"u8 7, 2|4", [](char16_t* b) { wide_decimal_u8(b, 7, 2 | 4); }, u"7" + nul + u" " + untouched},
        {"u8 255, 0", [](char16_t* b) { wide_decimal_u8(b, 255, 0); }, u"255" + untouched},
        {"u8 40, 1", [](char16_t* b) { wide_decimal_u8(b, 40, 1); }, u" 40" + untouched},
        {"u16 65535, 4", [](char16_t* b) { wide_decimal_u16(b, 65535, 4); }, u"65535" + nul},
        {"u16 300, 1|4", [](char16_t* b) { wide_decimal_u16(b, 300, 1 | 4); }, u"  300" + nul},
        {"u32 0, 4", [](char16_t* b) { wide_decimal_u32(b, 0, 4); }, u"0" + nul},
        {"u32 max, 1|4", [](char16_t* b) { wide_decimal_u32(b, 4294967295u, 1 | 4); }, u"4294967295" + nul},
        {"u32 1000000, 2", [](char16_t* b) { wide_decimal_u32(b, 1000000, 2); }, u"1000000   " + untouched},
        {"hex8 0x3C, 0x20|4", [&](char16_t* b) { result = wide_hex8(b, 0x3C, 0x20 | 4); }, u"0x3C" + nul},
        {"hex8 0x3C, 0x40|0x10|4", [&](char16_t* b) { result = wide_hex8(b, 0x3C, 0x40 | 0x10 | 4); },
         u"03CH" + nul},
        {"hex8 0x0A, 0", [&](char16_t* b) { result = wide_hex8(b, 0x0A, 0); }, u"0A" + untouched},
        {"hex16 0x00AB, 0x20|0x10", [&](char16_t* b) { result = wide_hex16(b, 0x00AB, 0x20 | 0x10); },
         u"0X00AB" + untouched},
        {"hex32 0xDEADBEEF, 0x60|4", [&](char16_t* b) { result = wide_hex32(b, 0xDEADBEEF, 0x60 | 4); },
         u"0xDEADBEEFh" + nul},
    };
    // The length of the expected text decides how many units are compared, so a row checks for an
    // overrun only when it ends in the untouched unit.
    for (const auto& c : cases) EXPECT_EQ(written(c.write, c.units.size()), c.units) << c.call;
    // The hex writers answer whether they ended the text.
    char16_t b[16];
    // The answer is the flag value 4 itself, not 1, when the text was ended.
    EXPECT_EQ(wide_hex8(b, 0x3C, 0x40 | 0x10 | 4), 4);
    EXPECT_EQ(wide_hex16(b, 0xAB, 0x20 | 0x10), 0);
    EXPECT_EQ(wide_strlen(u"0x3C"), 4u);
    EXPECT_EQ(wide_strlen(u""), 0u);
}

// A trailing h or a leading 0x switches radix 10 to 16, but both together are refused. Spaces may
// stand at either end, not inside. The two overflow rows lie just one above the largest value:
// 18446744073709551616 and 1 followed by sixteen hex zeros are both 2 to the power 64.
TEST(WideNumbers, Parser) {
    const std::uint64_t max = ~std::uint64_t{0};
    struct {
        const char16_t* text;
        unsigned radix;
        bool ok;
        std::uint64_t value;
    } cases[] = {
        {u"  42  ", 10, true, 42},
        {u"1Fh", 10, true, 31},
        {u"1fH  ", 10, true, 31},
        {u"0x1f", 10, true, 31},
        {u"0X1F ", 10, true, 31},
        {u"ff", 16, true, 255},
        {u"FFFFFFFFFFFFFFFFh", 10, true, max},
        {u"18446744073709551615", 10, true, max},
        {u"0", 10, true, 0},
        {u"", 10, false, 0},
        {u"   ", 10, false, 0},
        {u"12x", 10, false, 0},
        {u"4 2", 10, false, 0},
        {u"0x", 10, false, 0},
        {u"0x ", 10, false, 0},
        {u"h", 10, false, 0},
        {u"0xh", 10, false, 0},
        {u"0x1fh", 10, false, 0},
        {u"1hh", 10, false, 0},
        {u"1h2", 10, false, 0},
        {u"1G", 10, false, 0},
        {u"12a", 10, false, 0},
        {u"-5", 10, false, 0},
        {u"+5", 10, false, 0},
        {u"18446744073709551616", 10, false, 0},
        {u"10000000000000000h", 10, false, 0},
        {u"G", 16, false, 0},
        {u"\u0661", 10, false, 0},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // Preset to a value that no row expects, so a success that forgets to store its result
        // fails. After a refusal the value is not checked.
        std::uint64_t value = 12345;
        EXPECT_EQ(wide_parse_number(value, c.text, c.radix), c.ok) << "case " << i;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << "case " << i;
        }
    }
}
