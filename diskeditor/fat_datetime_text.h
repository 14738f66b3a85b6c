#pragma once
// FAT dates and times as the user's locale writes them, through the
// editor's shared calendar and its short date and medium time formats.
#include <cstdint>
#include <memory>

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/unistr.h>

// The calendar (default time zone and locale, fields cleared, lenient
// parsing off) and the short date and medium time formats of the default
// locale, made together. A part that cannot be made stays null, and the
// texts that need it are empty.
struct sve_date_formats {
    sve_date_formats();
    std::unique_ptr<icu::Calendar> calendar;
    std::unique_ptr<icu::DateFormat> date_format;
    std::unique_ptr<icu::DateFormat> time_format;
};

// An impossible date (day 0, month 0 or 13-15, 31 April) shows 1 January
// 1980; an impossible time (hours 24-31, minutes 60-63, seconds 60, 62)
// shows 00:00:00.
icu::UnicodeString fat_date_text(sve_date_formats& formats, uint16_t date);
icu::UnicodeString fat_time_text(sve_date_formats& formats, uint16_t time);

// Typed text back into a FAT date or time. False (value untouched) for text
// the format cannot read, an impossible calendar value, or a year after
// 2099; a year before 1980 is stored as 1980. Odd seconds lose their last
// bit.
bool fat_date_parse(sve_date_formats& formats, const icu::UnicodeString& text, uint16_t& date);
bool fat_time_parse(sve_date_formats& formats, const icu::UnicodeString& text, uint16_t& time);
