/*
 * Builds the texts that describe where a sector lies, either as separate CHS parts or as one
 * formatted message. Both paths convert the sector with lba_to_chs, and only when the geometry has
 * sectors per track. Without that, the CHS parts become question marks while the message still
 * carries the sector number.
 */
#include "diskeditor/place_text.h"

#include <unicode/fmtable.h>

#include "diskeditor/field_values.h"
#include "diskeditor/sve_messages.h"
#include "diskeditor/sve_position.h"

namespace {

icu::UnicodeString number_text(uint32_t n) { return icu::UnicodeString(field_decimal(n).c_str(), ""); }

}  // namespace

chs_texts sector_chs_texts(uint32_t sector, const chs_address& geometry) {
    if (geometry.sector == 0) return {u"?", u"?", u"?"};
    const chs_address a = lba_to_chs(sector, geometry);
    return {number_text(a.cylinder), number_text(a.head), number_text(a.sector)};
}

icu::UnicodeString position_text(const stddisk* disk, uint32_t sector) {
    icu::Formattable arguments[4];
    // Widened to 64 bits because a sector above 2147483647 would turn negative in a signed 32-bit
    // argument.
    arguments[0] = icu::Formattable(int64_t(sector));
    if (disk && disk->geometry.sector != 0) {
        const chs_address a = lba_to_chs(sector, disk->geometry);
        arguments[1] = icu::Formattable(int64_t(a.cylinder));
        arguments[2] = icu::Formattable(int64_t(a.head));
        arguments[3] = icu::Formattable(int64_t(a.sector));
    } else {
        for (int i = 1; i < 4; ++i) arguments[i] = icu::Formattable(icu::UnicodeString(u"?"));
    }
    return sve_format(msg_place, arguments, 4);
}

icu::UnicodeString position_text(const sve_position& place) { return position_text(place.disk, place.sector); }
