/*
 * Checks the code page lists made at editor start-up, the lookups in them, the conversion of
 * single characters and the calendar and date formats the editor holds. Tests of the lists create
 * an editor_started, which starts the editor over a specimen and stops it at the end of the scope.
 * The conversion tests need no editor: they open ICU converters of their own and hand over the
 * bare handle, or null.
 */
#include <gtest/gtest.h>

#include <memory>
#include <unicode/timezone.h>
#include <unicode/ucnv.h>

#include "diskeditor/codepages.h"
#include "diskeditor/sve_editor.h"
#include "diskeditor/tests/editor_test_support.h"

namespace {

using editor_test::scripted_ui;
using editor_test::test_specimen;

// Member order matters. specimen and ui are built before pages, whose initialiser runs sve_init,
// so the scripted answers are in place for start-up and its calls are recorded. The destructor
// body stops the editor while all the members still exist.
struct editor_started {
    editor_started() : specimen("/nonexistent"), pages(sve_init(nullptr, &specimen).codepages) {}
    ~editor_started() { editor_test::stop_editor(); }
    test_specimen specimen;
    scripted_ui ui;
    // Refers into the editor returned by sve_init, so it must not be used once the editor has been
    // stopped.
    sve_codepages& pages;
};

TEST(CodePages, ListsFromTheMessageTable) {
    editor_started editor;
    const sve_codepages& pages = editor.pages;
    EXPECT_EQ(codepage_index_by_name(pages, "windows-1252"), 1);
    EXPECT_EQ(codepage_index_by_name(pages, "WINDOWS-1252"), -1) << "names compare byte-wise";
    EXPECT_EQ(codepage_index_by_name(pages, "UTF-16LE"), 3);
    EXPECT_EQ(codepage_index_by_title(pages, FXWString(u"Western European")), 1);
    EXPECT_EQ(codepage_index_by_title(pages, FXWString(u"western european")), -1);
    EXPECT_NE(codepage_converter(pages, 0), nullptr);
    EXPECT_EQ(codepage_converter(pages, 2), nullptr) << "no-such-cp does not open";
    // One past the last of the four converters: the index is answered with null.
    EXPECT_EQ(codepage_converter(pages, 4), nullptr);
    // The expected values count the listed entries before the index. For 3 these are entries 0 and
    // 1, which gives 2; for 4, entry 3 is left out as well, so the result is still 2.
    EXPECT_EQ(codepage_combo_index(pages, 1), 1);
    EXPECT_EQ(codepage_combo_index(pages, 3), 2) << "the failed converter is not listed";
    EXPECT_EQ(codepage_combo_index(pages, 4), 2) << "UTF-16LE has more than one byte per character";
    EXPECT_EQ(editor.ui.calls_of("collator").size(), 1u) << "the collator is made at start-up";
}

TEST(CodePages, LookupsStopAtTheShorterList) {
    editor_started editor;
    sve_codepages& pages = editor.pages;
    // Three titles against four names: index 3 has lost its title and is no longer found by name,
    // while index 2 still has both.
    pages.titles = wide_comma_list(u"OEM US,Western,Broken");
    EXPECT_EQ(codepage_index_by_name(pages, "UTF-16LE"), -1);
    EXPECT_EQ(codepage_index_by_name(pages, "no-such-cp"), 2);
    EXPECT_EQ(codepage_index_by_title(pages, FXWString(u"Unicode")), -1);
    pages.titles = wide_comma_list(u"");
    EXPECT_EQ(codepage_index_by_name(pages, "ibm-437"), -1) << "an empty list offers nothing";
}

TEST(CodePages, ExitClosesTheConverters) {
    {
        editor_started editor;
        // A converter that failed to open keeps its place as a null, so the indexes of names,
        // titles and converters stay in step.
        EXPECT_EQ(editor.pages.converters.size(), 4u);
        ASSERT_NE(sve_running_editor(), nullptr);
        EXPECT_EQ(&sve_running_editor()->codepages, &editor.pages);
    }
    EXPECT_EQ(sve_running_editor(), nullptr) << "the converters, calendar and formats went with the editor";
}

TEST(CodePages, AsciiCopy) {
    // The copy comes from new[] and belongs to the caller.
    std::unique_ptr<char[]> abc(ascii_copy(FXWString(u"abc")));
    ASSERT_NE(abc, nullptr);
    // Compares four characters so that the terminating null is checked too.
    EXPECT_EQ(std::string(abc.get(), 4), std::string("abc\0", 4));
    EXPECT_EQ(ascii_copy(FXWString(u"a\u00e9")), nullptr);
    std::unique_ptr<char[]> del(ascii_copy(FXWString(u"\u007f")));
    EXPECT_NE(del, nullptr) << "0x7F is still ASCII";
    EXPECT_EQ(ascii_copy(FXWString()), nullptr);
}

struct converter {
    explicit converter(const char* name) {
        UErrorCode status = U_ZERO_ERROR;
        handle = ucnv_open(name, &status);
        // A failed expectation does not stop the test, so the name is printed to show which
        // converter is missing.
        EXPECT_TRUE(U_SUCCESS(status)) << name;
    }
    ~converter() { ucnv_close(handle); }
    UConverter* handle;
};

TEST(CodePages, SingleCharacters) {
    converter cp437("ibm-437"), cp1252("windows-1252"), ascii("US-ASCII");
    char16_t unit = 0;
    EXPECT_TRUE(codepage_decode_byte(cp437.handle, unit, 0x82));
    EXPECT_EQ(unit, 0x00E9);

    // This check has to come before the watch is set, because the watch stays on the handle.
    unit = 0;
    EXPECT_TRUE(codepage_decode_byte(ascii.handle, unit, 0x80)) << "substituted without the watch";
    EXPECT_EQ(unit, 0xFFFD);
    codepage_watch_unmappable(ascii.handle);
    EXPECT_FALSE(codepage_decode_byte(ascii.handle, unit, 0x80));
    EXPECT_TRUE(codepage_decode_byte(ascii.handle, unit, 0x41)) << "the mark is per call";
    EXPECT_EQ(unit, 0x41);
    EXPECT_FALSE(codepage_decode_byte(ascii.handle, unit, 0xFF));

    char byte[1] = {0};
    // Code page 437 has no euro sign, so ICU's default callback writes a substitute and the call
    // still succeeds.
    EXPECT_TRUE(codepage_encode_char(cp437.handle, byte, 1, 0x20AC));
    EXPECT_EQ(uint8_t(byte[0]), 0x7F) << "ibm-437's substitution byte";
    EXPECT_TRUE(codepage_encode_char(cp1252.handle, byte, 1, 0x20AC));
    EXPECT_EQ(uint8_t(byte[0]), 0x80);

    converter utf16("UTF-16LE");
    char two[2] = {0, 0};
    EXPECT_FALSE(codepage_encode_char(utf16.handle, two, 1, u'A')) << "a buffer too small";
    EXPECT_TRUE(codepage_encode_char(utf16.handle, two, 2, u'A'));
    EXPECT_EQ(std::string(two, 2), std::string("A\0", 2));

    UErrorCode status = U_ZERO_ERROR;
    // Replaces the substituting callback on this handle, so an unmappable character now ends in an
    // error.
    ucnv_setFromUCallBack(cp1252.handle, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    EXPECT_FALSE(codepage_encode_char(cp1252.handle, byte, 1, 0x4E00)) << "refused under the stop callback";
}

TEST(CodePages, WithoutAConverterOnlyPrintableAsciiMaps) {
    const struct {
        uint32_t value;
        bool maps;
    } cases[] = {{0x41, true}, {0x20, true}, {0x7E, true}, {0x1F, false}, {0x7F, false},
                 {0x80, false}, {0xE9, false}, {0x00, false}};
    for (const auto& c : cases) {
        // None of the expected values, so a decode that reports success without storing a unit is
        // noticed.
        char16_t unit = 0x1234;
        EXPECT_EQ(codepage_decode_byte(nullptr, unit, uint8_t(c.value)), c.maps) << std::hex << c.value;
        if (c.maps) {
            EXPECT_EQ(unit, c.value);
        }
        char byte = 0;
        EXPECT_EQ(codepage_encode_char(nullptr, &byte, 1, char16_t(c.value)), c.maps) << std::hex << c.value;
        if (c.maps) {
            EXPECT_EQ(uint8_t(byte), c.value);
        }
    }
    char byte = 0;
    EXPECT_FALSE(codepage_encode_char(nullptr, &byte, 1, 0x20AC));
    codepage_watch_unmappable(nullptr);
}

TEST(EditorStartUp, CalendarAndFormatsOfTheDefaultLocale) {
    // Must come before the editor starts, since the formats are made from the default locale at
    // that point.
    editor_test::use_en_gb_in_utc();
    editor_started editor;
    const sve_date_formats& dates = sve_running_editor()->dates;
    ASSERT_NE(dates.calendar, nullptr);
    ASSERT_NE(dates.date_format, nullptr);
    ASSERT_NE(dates.time_format, nullptr);
    EXPECT_FALSE(dates.calendar->isLenient());
    EXPECT_FALSE(dates.calendar->isSet(UCAL_YEAR)) << "fields cleared";
    icu::UnicodeString zone;
    EXPECT_EQ(dates.calendar->getTimeZone().getID(zone), icu::UnicodeString(u"UTC"));

    // 2026-12-14 03:04:05 UTC.
    const UDate when = 1797217445000.0;
    icu::UnicodeString date, time;
    dates.date_format->format(when, date);
    dates.time_format->format(when, time);
    // Day 14 cannot be a month, so an exchanged day and month would show.
    EXPECT_EQ(editor_test::utf8(date), "14/12/2026");
    EXPECT_EQ(editor_test::utf8(time), "03:04:05");
}

}  // namespace
