#pragma once
// FAT dates and times as the user's locale writes them, through the
// editor's shared calendar and its short date and medium time formats.
#include <cstdint>

#include <unicode/unistr.h>

// An impossible date (day 0, month 0 or 13-15, 31 April) shows 1 January
// 1980; an impossible time (hours 24-31, minutes 60-63, seconds 60, 62)
// shows 00:00:00.
icu::UnicodeString fat_date_text(uint16_t date);
icu::UnicodeString fat_time_text(uint16_t time);

// Typed text back into a FAT date or time. False (value untouched) for text
// the format cannot read, an impossible calendar value, or a year after
// 2099; a year before 1980 is stored as 1980. Odd seconds lose their last
// bit.
bool fat_date_parse(const icu::UnicodeString& text, uint16_t& date);
bool fat_time_parse(const icu::UnicodeString& text, uint16_t& time);
