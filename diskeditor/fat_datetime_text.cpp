/*
 * Converts packed FAT dates and times to locale text and back through one ICU calendar and two
 * formats that callers share. Going out, the bit fields are set in the calendar, whose time is
 * then formatted; coming in, the format parses the text and the calendar splits the result into
 * fields for packing. Because these objects are reused, each conversion clears the calendar first
 * and puts the format's leniency back.
 */
#include "diskeditor/fat_datetime_text.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>

#include "diskeditor/dir_entries.h"
#include "files/text/icu_setup.h"

namespace {

// The calendar's time for the fields set, or 1 January 1980 00:00:00 when
// they make no valid time.
UDate calendar_time(icu::Calendar& c, int32_t year, int32_t month, int32_t day, int32_t hours,
                    int32_t minutes, int32_t seconds) {
    UErrorCode status = U_ZERO_ERROR;
    // Without clearing, fields from the previous conversion, such as milliseconds that set does
    // not touch, would carry over.
    c.clear();
    c.set(year, month, day, hours, minutes, seconds);
    UDate t = c.getTime(status);
    if (U_SUCCESS(status)) return t;
    // ICU calls do nothing while the status holds a failure, so it is reset before the fallback
    // time is computed.
    status = U_ZERO_ERROR;
    c.clear();
    c.set(1980, UCAL_JANUARY, 1, 0, 0, 0);
    return c.getTime(status);
}

icu::UnicodeString formatted(icu::DateFormat* format, UDate t) {
    icu::UnicodeString text;
    if (format) format->format(t, text);
    return text;
}

// Parses with the format and reads the fields back through the calendar.
bool parsed(icu::Calendar* calendar, icu::DateFormat* format, const icu::UnicodeString& text,
            int32_t fields[3], const UCalendarDateFields which[3]) {
    if (!format || !calendar) return false;
    // Strict parsing, so that 31 April is refused rather than read as
    // 1 May.
    UErrorCode status = U_ZERO_ERROR;
    const bool lenient = format->isLenient();
    format->setLenient(false);
    const UDate t = format->parse(text, status);
    // Restored before the status is examined, so a refused text also leaves the shared format as
    // it was.
    format->setLenient(lenient);
    if (U_FAILURE(status)) return false;
    calendar->clear();
    calendar->setTime(t, status);
    for (int i = 0; i < 3; ++i) fields[i] = calendar->get(which[i], status);
    return U_SUCCESS(status);
}

}  // namespace

sve_date_formats::sve_date_formats() {
    prepare_icu();
    UErrorCode status = U_ZERO_ERROR;
    calendar.reset(icu::Calendar::createInstance(status));
    if (U_FAILURE(status)) calendar.reset();
    if (calendar) {
        calendar->clear();
        // Strictness makes getTime fail for 31 April instead of rolling over to 1 May;
        // calendar_time relies on that failure to choose its fallback.
        calendar->setLenient(false);
    }
    date_format.reset(icu::DateFormat::createDateInstance(icu::DateFormat::kShort));
    time_format.reset(icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium));
}

icu::UnicodeString fat_date_text(sve_date_formats& formats, uint16_t date) {
    if (!formats.calendar) return {};
    // FAT months start at 1 and ICU months at 0, hence the subtraction below; a stored month 0
    // becomes -1, which the strict calendar refuses.
    const int32_t month = (date >> 5) & 0x0F;
    return formatted(formats.date_format.get(), calendar_time(*formats.calendar, 1980 + ((date >> 9) & 0x7F),
                                                              month - 1, date & 0x1F, 0, 0, 0));
}

icu::UnicodeString fat_time_text(sve_date_formats& formats, uint16_t time) {
    if (!formats.calendar) return {};
    return formatted(formats.time_format.get(),
                     calendar_time(*formats.calendar, 1980, UCAL_JANUARY, 1, (time >> 11) & 0x1F,
                                   (time & 0x7E0) >> 5, (time & 0x1F) * 2));
}

bool fat_date_parse(sve_date_formats& formats, const icu::UnicodeString& text, uint16_t& date) {
    static const UCalendarDateFields which[3] = {UCAL_YEAR, UCAL_MONTH, UCAL_DATE};
    int32_t f[3];
    // The year is looked at only after a successful parse, since the fields are unset otherwise.
    // The calendar's month already counts from 0, as fat_date_pack expects.
    if (!parsed(formats.calendar.get(), formats.date_format.get(), text, f, which) || f[0] > 2099)
        return false;
    date = fat_date_pack(f[2], f[1], f[0]);
    return true;
}

bool fat_time_parse(sve_date_formats& formats, const icu::UnicodeString& text, uint16_t& time) {
    // The 24-hour field gives the same hour for 12-hour locales: 1:05:09 PM yields 13, 5, 9 and
    // packs to 0x68A4.
    static const UCalendarDateFields which[3] = {UCAL_HOUR_OF_DAY, UCAL_MINUTE, UCAL_SECOND};
    int32_t f[3];
    if (!parsed(formats.calendar.get(), formats.time_format.get(), text, f, which)) return false;
    time = fat_time_pack(f[0] & 0x1F, f[1], f[2]);
    return true;
}
