#pragma once
// The text that names a place: "sector, cylinder, head, sector" through
// message 1274.
#include <cstdint>

#include <unicode/unistr.h>

#include "diskmodel/diskmodel.h"

struct sve_position;

// The CHS address of a sector with a geometry, as texts; each "?" when the
// geometry has no sectors per track (no address can be computed).
struct chs_texts {
    icu::UnicodeString cylinder, head, sector;
};
chs_texts sector_chs_texts(uint32_t sector, const chs_address& geometry);

// Message 1274 with {sector number, cylinder, head, sector} of the place's
// current sector on its disk.
icu::UnicodeString position_text(const sve_position& place);
icu::UnicodeString position_text(const stddisk* disk, uint32_t sector);
