/*
 * Turns what is typed in the go-to form into the dependent fields and the right to accept. Both
 * directions start from a result of question marks that is not accepted, and return it as it
 * stands when a number fails its limit. Both leave the final word on acceptance to in_area.
 */
#include "diskeditor/goto_checks.h"

#include "diskeditor/field_values.h"
#include "files/text/wide_numbers.h"

namespace {

// A 32-bit number not above max.
bool read_number(const char16_t* text, uint32_t max, uint32_t& value) {
    uint64_t v = 0;
    if (!text || !wide_parse_number(v, text, 10) || v > max) return false;
    value = uint32_t(v);
    return true;
}

bool in_area(const goto_area& area, uint32_t sector) {
    return sector <= area.disk_last && area.first <= sector && sector <= area.last;
}

}  // namespace

goto_result goto_from_sector(const goto_area& area, const char16_t* text) {
    goto_result r;
    r.chs = {u"?", u"?", u"?"};
    uint32_t sector = 0;
    if (!read_number(text, area.disk_last, sector)) return r;
    // A sector outside the geometry keeps its question marks but can still be accepted.
    if (area.geometry.sector != 0) {
        const chs_address a = lba_to_chs(sector, area.geometry);
        if (chs_within(a, area.geometry)) r.chs = sector_chs_texts(sector, area.geometry);
    }
    r.accept = in_area(area, sector);
    r.value = sector;
    return r;
}

goto_result goto_from_chs(const goto_area& area, const char16_t* cylinder, const char16_t* head,
                          const char16_t* sector) {
    goto_result r;
    r.sector = u"?";
    const chs_address& g = area.geometry;
    chs_address a;
    uint32_t c = 0, h = 0, s = 0;
    if (!read_number(cylinder, g.cylinder, c) || !read_number(head, g.head, h) || !read_number(sector, g.sector, s))
        return r;
    a.cylinder = c;
    a.head = uint8_t(h);
    a.sector = uint8_t(s);
    if (!chs_within(a, g)) return r;
    // CHS sectors count from 1: with 16 heads and 63 sectors per track, 2/3/4 gives (2 * 16 + 3) *
    // 63 + 4 - 1 = 2208.
    const uint64_t n = (uint64_t(c) * head_count(g) + h) * g.sector + s - 1;
    if (n > UINT32_MAX) return r;
    r.sector = icu::UnicodeString(field_decimal(n).c_str(), "");
    r.accept = in_area(area, uint32_t(n));
    r.value = uint32_t(n);
    return r;
}
