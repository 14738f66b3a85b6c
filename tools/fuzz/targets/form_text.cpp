/*
 * Cuts the input into UTF-16 texts and gives each one to the parsers behind the editor's form
 * fields: numbers, go-to sectors, FAT dates and times, and name bytes. A parser may refuse a text
 * freely. What it accepts must lie in the field's range, and the byte converters must return the
 * exact field length. The first broken rule is returned as a message.
 */
#include "tools/fuzz/targets/text_readers.h"

#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <string>
#include <vector>

#include "diskeditor/fat_datetime_text.h"
#include "diskeditor/field_values.h"
#include "diskeditor/goto_checks.h"

namespace fuzzing {

namespace {

// The editor's calendar and formats, made once as the editor makes them.
sve_date_formats& date_formats() {
    // Built on the first call and then shared by all later inputs.
    static sve_date_formats formats;
    return formats;
}

// A refused result always passes. For the area with disk_last 99, first 10 and last 20, an
// accepted 15 passes and 21 is a fault.
std::string check_goto(const goto_area& area, const goto_result& r) {
    if (!r.accept) return {};
    if (r.value > area.disk_last || r.value < area.first || r.value > area.last)
        return "the go-to form accepts sector " + std::to_string(r.value) + " outside its area";
    return {};
}

}  // namespace

std::string fuzz_form_text(const std::uint8_t* data, std::size_t size) {
    sve_date_formats& formats = date_formats();
    std::vector<std::u16string> texts(1);
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        // The low byte comes first, and a zero unit starts a new text: 31 00 00 00 32 00 gives "1"
        // and "2". So no text holds a zero, and c_str() below covers it whole. An odd last byte is
        // dropped.
        const char16_t unit = char16_t(data[i] | data[i + 1] << 8);
        if (unit == 0)
            texts.emplace_back();
        else
            texts.back().push_back(unit);
    }
    // The first area ends at the last sector of its geometry: 1024 * 255 * 63 - 1 = 16450559. The
    // last one's geometry reaches far beyond 32 bits, so its CHS addresses can exceed the last
    // sector.
    static const goto_area areas[] = {
        {{63, 254, 1023}, 16450559, 0, 16450559},
        {{0, 0, 0}, 99, 10, 20},  // no geometry: no CHS address
        {{1, 0, 0}, 0, 0, 0},
        {{63, 255, 0xFFFFFFFF}, 0xFFFFFFFF, 0, 0xFFFFFFFF},
    };
    // Null when ICU cannot open the code page; the length check below is then skipped.
    static UConverter* converter = [] {
        UErrorCode status = U_ZERO_ERROR;
        return ucnv_open("ibm-437", &status);
    }();
    for (std::size_t t = 0; t < texts.size(); ++t) {
        const char16_t* text = texts[t].c_str();
        std::uint64_t value = 0;
        field_parse(text, 0, 0, value);
        if (field_parse(text, 2, 0xFFFF, value) && (value < 2 || value > 0xFFFF))
            return "a number outside its range was taken";
        for (const goto_area& area : areas) {
            if (std::string fault = check_goto(area, goto_from_sector(area, text)); !fault.empty()) return fault;
            // Three neighbouring texts form one CHS address, in overlapping groups: four texts
            // give 0 to 2 and 1 to 3.
            if (t + 2 < texts.size()) {
                const goto_result r = goto_from_chs(area, text, texts[t + 1].c_str(), texts[t + 2].c_str());
                if (std::string fault = check_goto(area, r); !fault.empty()) return fault;
            }
        }
        const icu::UnicodeString typed(text);
        std::uint16_t date = 0, time = 0;
        if (fat_date_parse(formats, typed, date)) {
            // Day is bits 0 to 4 and month bits 5 to 8: 0x5821 gives day 1, month 1. The mask
            // already caps the day at 31.
            const unsigned day = date & 0x1F, month = (date >> 5) & 0x0F;
            if (day == 0 || month == 0 || month > 12) return "an impossible FAT date was taken";
        }
        if (fat_time_parse(formats, typed, time)) {
            // Seconds are stored halved, hence the limit of 29: 23:59:58 is 0xBF7D.
            if ((time >> 11) > 23 || ((time >> 5) & 0x3F) > 59 || (time & 0x1F) > 29)
                return "an impossible FAT time was taken";
        }
        if (converter && codepage_bytes(typed, 11, ' ', converter).size() != 11)
            return "a code-page text is not the field's length";
        // One long-name directory entry holds 13 UTF-16 units, which is 26 bytes.
        if (lfn_bytes(typed).size() != 26) return "a long-name text is not 26 bytes";
    }
    return {};
}

}  // namespace fuzzing
