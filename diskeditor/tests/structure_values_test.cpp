// What the form fields show of a sector's bytes and what typed text stores:
// numbers, clusters, CHS parts, names, dates and times, checksums, the
// place text and the go-to form.
#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cstring>
#include <string>
#include <vector>

#include "diskeditor/boot_record.h"
#include "diskeditor/codepages.h"
#include "diskeditor/dir_entries.h"
#include "diskeditor/fat_datetime_text.h"
#include "diskeditor/field_values.h"
#include "diskeditor/goto_checks.h"
#include "diskeditor/place_text.h"
#include "diskeditor/sve_editor.h"
#include "diskeditor/tests/editor_test_support.h"

namespace {

using editor_test::utf8;

// The editor started in en_GB and UTC, as the date and time texts need.
class EditorValues : public ::testing::Test {
protected:
    // The order matters: the locale and time zone are in force before the editor starts, so the
    // texts it later forms do not depend on the machine's own settings. sve_init gets the address
    // of specimen, which is a member so that it outlives the editor stopped in TearDown.
    void SetUp() override {
        editor_test::use_en_gb_in_utc();
        editor = &sve_init(nullptr, &specimen);
    }
    void TearDown() override { editor_test::stop_editor(); }

    // Goes from name to index to converter, because converters are fetched by index. The editor
    // must be running, so this is for use inside a test body.
    UConverter* codepage(const char* name) {
        return codepage_converter(editor->codepages, codepage_index_by_name(editor->codepages, name));
    }

    editor_test::test_specimen specimen{"/nonexistent"};
    sve_editor* editor = nullptr;
};

// Fixes the smallest value at 0, which leaves only the upper limit to the tables; the lower limit
// has its own checks.
bool parse(const char16_t* text, uint32_t max, uint64_t& value) { return field_parse(text, 0, max, value); }

// Hexadecimal texts take a leading 0 before the digits, and at least one digit: 0 gives 0 + 0 + h
// and 255 gives 0 + FF + h. The last row, 2^64 - 1, would show a value cut to 32 bits on the way.
TEST(FieldNumbers, DecimalAndHexadecimalTexts) {
    const struct {
        uint64_t value;
        const char* decimal;
        const char* hex;
    } cases[] = {
        {0, "0", "00h"},
        {255, "255", "0FFh"},
        {0xAA55, "43605", "0AA55h"},
        {0xFFFFFFFFull, "4294967295", "0FFFFFFFFh"},
        {18446744073709551615ull, "18446744073709551615", "0FFFFFFFFFFFFFFFFh"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(field_decimal(c.value), c.decimal);
        EXPECT_EQ(field_hex(c.value), c.hex);
    }
    // type_hex differs from field_hex in two ways: it pads to two digits, so 7 becomes 0 + 07 + h,
    // and its letters are lower case. 131 is 83 hexadecimal.
    EXPECT_EQ(type_hex(7), "007h");
    EXPECT_EQ(type_hex(131), "083h");
    EXPECT_EQ(type_hex(255), "0ffh");
}

// The accepted and refused texts sit in pairs around each limit: 255 and 256, 2^32 - 1 and 2^32,
// 2^64 - 1 and 2^64. An overflow must be refused, not wrapped: 4294967296 cut to 32 bits would
// pass as 0. A stray letter such as the one in 12a refuses the whole text instead of yielding 12.
TEST(FieldNumbers, TypedTextAgainstTheFieldRange) {
    const struct {
        const char16_t* text;
        uint32_t max;  // 0: a quad word, no range
        bool accepted;
        uint64_t value;
    } cases[] = {
        {u"255", 255, true, 255},
        {u"0FFh", 255, true, 255},
        {u"0ffh", 255, true, 255},
        {u"0xFF", 255, true, 255},
        {u" 255 ", 255, true, 255},
        {u"256", 255, false, 0},
        {u"-1", 255, false, 0},
        {u"", 255, false, 0},
        {u"1G", 255, false, 0},
        {u"12a", 65535, false, 0},
        {u"65535", 65535, true, 65535},
        {u"4294967295", 4294967295u, true, 4294967295u},
        {u"4294967296", 4294967295u, false, 0},
        {u"18446744073709551615", 0, true, 18446744073709551615ull},
        {u"18446744073709551616", 0, false, 0},
    };
    for (const auto& c : cases) {
        // Starts at 7, which is no accepted value in the table, so a write made before a refusal
        // shows up.
        uint64_t v = 7;
        EXPECT_EQ(parse(c.text, c.max, v), c.accepted) << utf8(icu::UnicodeString(c.text));
        EXPECT_EQ(v, c.accepted ? c.value : 7u) << "a refused text leaves the value";
    }
    uint64_t v = 0;
    // The lower limit is inclusive: with a range of 5 to 255, 4 is refused and 5 passes.
    EXPECT_FALSE(field_parse(u"4", 5, 255, v)) << "below the smallest value";
    EXPECT_TRUE(field_parse(u"5", 5, 255, v));
}

// The lowest byte comes first: 55 AA reads as 0x55 + 0xAA * 256 = 0xAA55. The eight bytes differ
// enough that a wrong size or a swapped half gives another value.
TEST(FieldNumbers, LittleEndianValuesOfEachSize) {
    const uint8_t bytes[8] = {0x55, 0xAA, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12};
    EXPECT_EQ(le_value(bytes, 1), 0x55u);
    EXPECT_EQ(le_value(bytes, 2), 0xAA55u);
    EXPECT_EQ(le_value(bytes, 4), 0x1234AA55u);
    EXPECT_EQ(le_value(bytes, 8), 0x123456781234AA55ull);
    // Storing is the inverse of reading: the eight-byte value just read must give back the same
    // bytes in the same order.
    uint8_t out[8] = {};
    put_le_value(out, 8, 0x123456781234AA55ull);
    EXPECT_EQ(std::memcmp(out, bytes, 8), 0);
}

// The high word of the cluster lies at byte 20 and the low word at byte 26, so 1 and 2 there make
// 1 * 65536 + 2 = 65538.
TEST(SpecialFields, ClusterSplitOverTwoWords) {
    uint8_t entry[32] = {};
    entry[20] = 0x01;
    entry[26] = 0x02;
    EXPECT_EQ(cluster_value(entry), 65538u);
    // A small number must also clear the high word. If only the low word were written, the 1 left
    // at byte 20 would make the cluster 65541 instead of 5.
    cluster_store(entry, 5);
    EXPECT_EQ(le_value(entry + 26, 2), 5u);
    EXPECT_EQ(le_value(entry + 20, 2), 0u);
    // Now all four bytes are nonzero: 34 12 go to bytes 26 and 27, CD AB to 20 and 21. The bytes
    // checked next include the direct neighbours 19, 22, 25 and 28, which a store of the wrong
    // width would touch.
    cluster_store(entry, 0xABCD1234u);
    EXPECT_EQ(cluster_value(entry), 0xABCD1234u);
    for (int i : {0, 19, 22, 25, 28, 31}) EXPECT_EQ(entry[i], 0) << "byte " << i << " is not the cluster's";
}

// Byte 1 holds the head, the low six bits of byte 2 the sector, and its top two bits extend the
// cylinder in byte 3. For FE FF FF that is head 254, sector 63, cylinder 3 * 256 + 255 = 1023.
// Untranslated, the top two bits of the head byte count as cylinder bits too: the head falls to 62
// and the cylinder grows by 3 * 1024 to 4095.
TEST(SpecialFields, ChsPartsReadAndRepacked) {
    const struct {
        uint8_t bytes[4];
        bool translated;
        uint32_t cylinder, head, sector;
    } reads[] = {
        {{0x80, 0x01, 0x01, 0x00}, true, 0, 1, 1},
        {{0x00, 0xFE, 0xFF, 0xFF}, true, 1023, 254, 63},
        {{0x00, 0xFE, 0xFF, 0xFF}, false, 4095, 62, 63},
    };
    for (const auto& r : reads) {
        EXPECT_EQ(chs_part_value(r.bytes, chs_part_cylinder, r.translated), r.cylinder);
        EXPECT_EQ(chs_part_value(r.bytes, chs_part_head, r.translated), r.head);
        EXPECT_EQ(chs_part_value(r.bytes, chs_part_sector, r.translated), r.sector);
    }

    // Cylinder 1023 into 01 01 00 behind a status byte 80: head and sector
    // stay, b3 = FF and the top bits of b2 are 11; the status byte stays.
    const uint8_t start[4] = {0x80, 0x01, 0x01, 0x00};
    const uint32_t stored = chs_part_store(start, chs_part_cylinder, 1023, true);
    // The result is a little-endian double word, so its bytes in the sector are 80 01 C1 FF:
    // status, head, 11 over sector 1, then the low eight bits of 1023.
    EXPECT_EQ(stored, 0xFFC10180u);
    // A head above 63 is not masked: it is ORed into the cylinder's bits.
    EXPECT_EQ(chs_part_store(start, chs_part_head, 0x1FF, true) & 0xFF00u, 0xFF00u);
    // The sector fills the low six bits of byte 2, giving 3F. The top two bits stay 0 because the
    // cylinder is 0, and status and head are carried over.
    EXPECT_EQ(chs_part_store(start, chs_part_sector, 63, true), 0x003F0180u);
}

// The offset passed in names one entry, but the sum is taken over the eleven name bytes of the
// entry 32 bytes further on. Offset 64 therefore sums README at 96, and offset 0 sums the name at
// 32.
TEST(SpecialFields, ShortNameChecksum) {
    std::vector<uint8_t> sector(512, 0);
    std::memcpy(sector.data() + 64 + 32, "README  TXT", 11);
    std::memcpy(sector.data() + 32, "ALONGF~1TXT", 11);
    EXPECT_EQ(short_name_checksum(sector.data(), 512, 64), 0x73);
    EXPECT_EQ(field_hex(short_name_checksum(sector.data(), 512, 64)), "073h");
    EXPECT_EQ(short_name_checksum(sector.data(), 512, 0), 0x02);
    // 480 + 32 = 512 is the end of the sector, so the last entry has no successor and the answer
    // is 0. The entry itself is filled with nonzero bytes, so summing it by mistake is unlikely to
    // pass.
    std::memset(sector.data() + 480, 'A', 32);
    EXPECT_EQ(short_name_checksum(sector.data(), 512, 480), 0) << "no entry follows the last one";
}

TEST(SpecialFields, BootRecordChecksumIgnoresWhatByte437Holds) {
    std::vector<uint8_t> sector(512, 0);
    // Byte 437 is index 11 of this run. The other bytes add up to 08 + 07 + 80 + 40 + 0E = DD
    // hexadecimal, or 221, and 256 - 221 = 35 = 0x23 is the checksum.
    const uint8_t run[14] = {0x00, 0x08, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x80, 0x40, 0x00, 0x00, 0x0E, 0x00};
    for (int xx : {0x00, 0x23, 0x99, 0xFF}) {
        std::memcpy(sector.data() + 426, run, 14);
        sector[437] = uint8_t(xx);
        // The stored checksum is left out of its own calculation, so an old or wrong value there
        // cannot change the result.
        EXPECT_EQ(boot_record_checksum_of(sector.data()), 0x23) << xx;
    }
    sector[437] = 0x23;
    // The rule behind the value: with the checksum in place, bytes 426 to 439 add up to a multiple
    // of 256, here 221 + 35 = 256.
    unsigned sum = 0;
    for (int i = 426; i < 440; ++i) sum += sector[size_t(i)];
    EXPECT_EQ(sum % 256, 0u);
    EXPECT_EQ(boot_record_checksum_length(nullptr), 14);
}

// Blanks and zeros are cut from the end in any mixture, while a blank inside a name stays, as in A
// B. The first bytes E5 and 05 come through as they are, with no translation here.
TEST(DirectoryEntries, NamePartsCutOnlyTrailingBlanksAndZeros) {
    const struct {
        const char* bytes;  // 11 bytes
        const char* name;
        const char* extension;
        const char* label;
    } cases[] = {
        {"AB      TXT", "AB", "TXT", "AB      TXT"},
        {"A B\0\0\0\0\0\0\0\0", "A B", "", "A B"},
        {"\xE5" "BC     T  ", "\xE5" "BC", "T", "\xE5" "BC     T"},
        {"\x05" "X      \0  ", "\x05" "X", "", "\x05" "X"},
        {"           ", "", "", ""},
    };
    for (const auto& c : cases) {
        uint8_t entry[32] = {};
        // Copies by count, not as a C string, because some of the rows hold zeros among their
        // eleven bytes.
        std::memcpy(entry, c.bytes, 11);
        // Each buffer is its field's width plus a terminator: 8 + 1, 3 + 1 and 11 + 1.
        char name[9], ext[4], label[12];
        sfn_name(name, entry);
        sfn_extension(ext, entry);
        sfn_label(label, entry);
        EXPECT_STREQ(name, c.name);
        EXPECT_STREQ(ext, c.extension);
        EXPECT_STREQ(label, c.label);
    }
}

// An entry carries 13 UTF-16 units, or 26 bytes, in three runs: five at byte 1, six at byte 14 and
// two at byte 28. A shorter name gets one zero unit and then FFFF up to the end.
TEST(DirectoryEntries, LongNameUnitsCopiedAsTheyAre) {
    uint8_t entry[32];
    std::memset(entry, 0xFF, sizeof entry);
    entry[0] = 0x41;
    entry[11] = 0x0F;
    const std::string bytes = lfn_bytes(icu::UnicodeString(u"ABCDE"));
    ASSERT_EQ(bytes.size(), 26u);
    std::memcpy(entry + 1, bytes.data(), 10);
    std::memcpy(entry + 14, bytes.data() + 10, 12);
    std::memcpy(entry + 28, bytes.data() + 22, 4);
    // Room for the 13 units and a closing zero. The zero after the E and the FFFF filling are
    // copied too, so the reader of the units has to stop at the first zero.
    char16_t units[14];
    lfn_characters(units, entry);
    const char16_t expected[14] = {u'A', u'B', u'C', u'D', u'E', 0, 0xFFFF, 0xFFFF, 0xFFFF,
                                   0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0};
    EXPECT_EQ(std::memcmp(units, expected, sizeof units), 0);
    // Bytes 24 and 25 are the thirteenth unit, the letter M. The remaining N, O and P of the 16
    // characters are dropped.
    EXPECT_EQ(lfn_bytes(icu::UnicodeString(u"ABCDEFGHIJKLMNOP")).substr(24), std::string("M\0", 2))
        << "13 characters fill every unit, no terminator";
}

TEST(DirectoryEntries, KindsByTheAttributeByte) {
    std::vector<uint8_t> sector(512, 0);
    const uint8_t attributes[16] = {0x0F, 0x08, 0x18, 0x28, 0x1F, 0x20, 0x10, 0x00,
                                    0x01, 0x0F, 0x2F, 0x07, 0x0E, 0x48, 0x00, 0x0F};
    // Exactly 0F gives kind 1. Any other value with bit 08 set gives 2, even 1F and 2F, which
    // contain all the bits of 0F. The rest gives 0, so 07 is 0 and 0E is 2.
    const uint32_t expected[16] = {1, 2, 2, 2, 2, 0, 0, 0, 0, 1, 2, 0, 2, 2, 0, 1};
    for (int i = 0; i < 16; ++i) sector[size_t(32 * i + 11)] = attributes[i];
    // The deleted mark in an entry's first byte plays no part: with attribute 00 the kind is 0, as
    // for entry 7.
    sector[32 * 14] = 0xE5;
    uint32_t kinds[16];
    classify_dir_entries(sector.data(), kinds);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(kinds[i], expected[i]) << "entry " << i;
}

// Months count from 0 in the calls and from 1 in the packed word. 29 February 2024 packs as 44 *
// 512 + 2 * 32 + 29 = 0x585D. Years before 1980 are raised to 1980, the lowest the field can
// express.
TEST(DirectoryEntries, DateAndTimePacking) {
    EXPECT_EQ(fat_date_pack(1, 0, 1979), 0x0021);
    EXPECT_EQ(fat_date_pack(1, 0, 1980), 0x0021);
    EXPECT_EQ(fat_date_pack(29, 1, 2024), 0x585D);
    // Seconds are stored halved: 23 * 2048 + 59 * 32 + 29 = 0xBF7D, so the odd second is lost and
    // 59 reads back as 58.
    EXPECT_EQ(fat_time_pack(23, 59, 59), 0xBF7D);
    // A raw month of 0 is no month; the shift to counting from 0 makes it -1, which callers must
    // be ready for.
    EXPECT_EQ(fat_date_month(0), -1);
    EXPECT_EQ(fat_date_year(0x585D), 2024);
    EXPECT_EQ(fat_date_month(0x585D), 1);
    EXPECT_EQ(fat_date_day(0x585D), 29);
    EXPECT_EQ(fat_time_hours(0xBF7D), 23);
    EXPECT_EQ(fat_time_minutes(0xBF7D), 59);
    EXPECT_EQ(fat_time_seconds(0xBF7D), 58);
}

TEST_F(EditorValues, DatesAndTimesInTheLocale) {
    // Words that form no real date show as the first day of 1980. 0x009F is 4 * 32 + 31, a 31
    // April, while 0x00BF is 5 * 32 + 31, a 31 May that exists and is shown.
    const struct {
        uint16_t date;
        const char* text;
    } dates[] = {
        {0x0000, "01/01/1980"}, {0x2821, "01/01/2000"}, {0x585D, "29/02/2024"},
        {0x0020, "01/01/1980"},  // day 0
        {0x01A1, "01/01/1980"},  // month 13
        {0x009F, "01/01/1980"},  // 31 April
        {0x00BF, "31/05/1980"},
    };
    for (const auto& d : dates)
        EXPECT_EQ(utf8(fat_date_text(editor->dates, d.date)), d.text) << std::hex << d.date;
    EXPECT_EQ(utf8(fat_time_text(editor->dates, 0xBF7D)), "23:59:58");
    // 0xC000 is 24 * 2048 and 0x0780 is 60 * 32, each one past its highest value. The whole time
    // then falls back to midnight.
    EXPECT_EQ(utf8(fat_time_text(editor->dates, 0xC000)), "00:00:00") << "hour 24";
    EXPECT_EQ(utf8(fat_time_text(editor->dates, 0x0780)), "00:00:00") << "minute 60";

    // A refused text leaves the word alone. 2100 is refused although seven bits of year would
    // reach 1980 + 127 = 2107.
    uint16_t v = 0x1234;
    EXPECT_FALSE(fat_date_parse(editor->dates, u"01/01/2100", v));
    EXPECT_FALSE(fat_date_parse(editor->dates, u"31/04/2001", v));
    EXPECT_FALSE(fat_date_parse(editor->dates, u"tomorrow", v));
    EXPECT_EQ(v, 0x1234);
    // Too early a year is accepted and raised to 1980, unlike the year past the upper limit, which
    // is refused.
    EXPECT_TRUE(fat_date_parse(editor->dates, u"01/01/1979", v));
    EXPECT_EQ(v, 0x0021);
    EXPECT_TRUE(fat_date_parse(editor->dates, u"31/12/2099", v));
    EXPECT_EQ(v, fat_date_pack(31, 11, 2099));
    EXPECT_TRUE(fat_time_parse(editor->dates, u"23:59:59", v));
    EXPECT_EQ(v, 0xBF7D);
    EXPECT_FALSE(fat_time_parse(editor->dates, u"25:00:00", v));
    EXPECT_EQ(v, 0xBF7D);
}

TEST_F(EditorValues, TextFieldsPadAndCut) {
    UConverter* oem = codepage("ibm-437");
    ASSERT_NE(oem, nullptr);
    // The expected string is built with its length, since it contains zeros. The filler is the
    // caller's choice: zero here, a blank below.
    EXPECT_EQ(codepage_bytes(u"DATA", 11, 0, oem), std::string("DATA\0\0\0\0\0\0\0", 11));
    EXPECT_EQ(codepage_bytes(u"DATA", 8, ' ', oem), "DATA    ");
    EXPECT_EQ(codepage_bytes(u"TOOLONGNAME!", 8, ' ', oem), "TOOLONGN");
    // In this code page the accented letter is the single byte 82, so three characters fill the
    // three bytes exactly.
    EXPECT_EQ(codepage_bytes(u"\u00e9t\u00e9", 3, ' ', oem), "\x82t\x82");
    const uint8_t label[11] = {'N', 'O', ' ', 'N', 'A', 'M', 'E', ' ', ' ', ' ', ' '};
    EXPECT_EQ(utf8(codepage_text(label, 11, oem)), "NO NAME    ") << "blanks kept";
    const uint8_t accented[2] = {0x82, 0x00};
    // Reading goes by length, so a zero byte becomes a character and does not end the text.
    EXPECT_EQ(codepage_text(accented, 2, oem), icu::UnicodeString(u"\u00e9\u0000", 2));
}

TEST_F(EditorValues, PlaceTextNamesCylinderHeadAndSector) {
    testsupport::temp_dir dir;
    const std::string path = dir.file("p.img");
    // The image only has to supply an open disk; the geometry that the text is worked out from is
    // replaced for each case.
    testsupport::image_disk::create(path, 32768);
    auto disk = testsupport::image_disk::open(path);
    ASSERT_TRUE(disk);
    const struct {
        chs_address geometry;
        uint32_t sector;
        const char* shown[4];  // the sector, cylinder, head and sector in the text
    } cases[] = {
        {{63, 15, 1000}, 0, {"0", "0", "0", "1"}},
        {{63, 254, 1000}, 63, {"63", "0", "1", "1"}},
        {{63, 254, 1000}, 16065, {"16,065", "1", "0", "1"}},
        {{63, 254, 1000}, 62, {"62", "0", "0", "63"}},
        {{0, 15, 1000}, 77, {"77", "?", "?", "?"}},
    };
    for (const auto& c : cases) {
        disk->geometry = c.geometry;
        // With 63 sectors and highest head 254 a cylinder is 255 * 63 = 16065 sectors, so that
        // number is the first of cylinder 1. Sectors count from 1 within a track: 62 is sector 63.
        // With no sectors per track nothing can be divided and the parts show question marks.
        EXPECT_EQ(utf8(position_text(disk.get(), c.sector)),
                  editor_test::expected_text(1274, {c.shown[0], c.shown[1], c.shown[2], c.shown[3]}));
    }
}

TEST(GotoChecks, TypedSectorNumber) {
    // 255 heads, 63 sectors, cylinders 0-99; the disk goes 100 sectors past
    // its last whole cylinder; the area is 2048-1606499.
    const goto_area area{{63, 254, 99}, 100 * 16065 + 99, 2048, 1606499};
    const struct {
        const char16_t* text;
        const char* cylinder;
        const char* head;
        const char* sector;
        bool accept;
        uint32_t value;
    } cases[] = {
        {u"abc", "?", "?", "?", false, 0},
        {u"1606600", "?", "?", "?", false, 0},     // past the disk
        {u"4294967296", "?", "?", "?", false, 0},  // 2^32
        {u"16065", "1", "0", "1", true, 16065},
        {u"10h", "0", "0", "17", false, 16},  // before the area: CHS shown, no accept
        {u"0x10", "0", "0", "17", false, 16},
        {u"1606499", "99", "254", "63", true, 1606499},
        {u"1606500", "?", "?", "?", false, 1606500},  // past the geometry, on the disk, past the area
    };
    for (const auto& c : cases) {
        // Accept and address are separate answers. 16 shows as head 0, sector 17, yet lies before
        // the area, while 1606499 = 99 * 16065 + 254 * 63 + 62 is the last sector of both the
        // geometry and the area.
        const goto_result r = goto_from_sector(area, c.text);
        const std::string what = utf8(icu::UnicodeString(c.text));
        EXPECT_EQ(utf8(r.chs.cylinder), c.cylinder) << what;
        EXPECT_EQ(utf8(r.chs.head), c.head) << what;
        EXPECT_EQ(utf8(r.chs.sector), c.sector) << what;
        EXPECT_EQ(r.accept, c.accept) << what;
        // The value counts only together with accept, so it is not compared for refused texts.
        if (c.accept) {
            EXPECT_EQ(r.value, c.value) << what;
        }
    }

    // The accepted value is the one that enabled accept, hexadecimal too.
    const goto_area whole{{63, 254, 99}, 100 * 16065 + 99, 0, 100 * 16065 + 99};
    EXPECT_EQ(goto_from_sector(whole, u"10h").value, 16u);
    EXPECT_EQ(goto_from_sector(whole, u"0x10").value, 16u);
    EXPECT_TRUE(goto_from_sector(whole, u"0x10").accept);
    // A sector past the last whole cylinder is on the disk: it can be
    // reached, its CHS address cannot be shown.
    const goto_result tail = goto_from_sector(whole, u"1606550");
    EXPECT_TRUE(tail.accept);
    EXPECT_EQ(tail.value, 1606550u);
    EXPECT_EQ(utf8(tail.chs.cylinder), "?");
    // No sectors per track: the number still goes, no address is shown.
    const goto_area flat{{0, 15, 0}, 5000, 0, 5000};
    const goto_result r = goto_from_sector(flat, u"100");
    EXPECT_TRUE(r.accept);
    EXPECT_EQ(utf8(r.chs.head), "?");
}

TEST(GotoChecks, TypedChsAddress) {
    const goto_area area{{63, 254, 99}, 100 * 16065 + 99, 2048, 1606499};
    const struct {
        const char16_t *c, *h, *s;
        const char* sector;
        bool accept;
    } cases[] = {
        {u"1", u"0", u"1", "16065", true},
        {u"0", u"0", u"63", "62", false},  // before the area
        {u"0", u"0", u"0", "?", false},    // sector 0
        {u"0", u"255", u"1", "?", false},  // head past the highest
        {u"100", u"0", u"1", "?", false},  // cylinder past the highest
        {u"1", u"0", u"64", "?", false},
        {u"x", u"0", u"1", "?", false},
        {u"99", u"254", u"63", "1606499", true},
        {u"0Ah", u"0", u"1", "160650", true},
    };
    for (const auto& c : cases) {
        // The number is (cylinder * 255 + head) * 63 + sector - 1, so 99, 254, 63 gives 1606499.
        // 0Ah is read as 10 and gives 160650. An address inside the geometry but before the area
        // still shows its number without being accepted.
        const goto_result r = goto_from_chs(area, c.c, c.h, c.s);
        EXPECT_EQ(utf8(r.sector), c.sector);
        EXPECT_EQ(r.accept, c.accept) << c.sector;
    }
    const goto_area flat{{0, 15, 0}, 5000, 0, 5000};
    // With 0 sectors per track even sector 1 is out of range.
    EXPECT_EQ(utf8(goto_from_chs(flat, u"0", u"0", u"1").sector), "?");
}

}  // namespace
