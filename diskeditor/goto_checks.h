#pragma once
// The two directions of the go-to form: a typed sector number fills the
// CHS texts, typed CHS parts fill the sector number, and whether the place
// may be accepted.
#include <cstdint>

#include <unicode/unistr.h>

#include "diskeditor/place_text.h"
#include "diskmodel/diskmodel.h"

struct goto_area {
    chs_address geometry;   // sectors per track, highest head, highest cylinder
    uint32_t disk_last;     // the disk's last sector
    uint32_t first, last;   // the edited area
};

struct goto_result {
    // The texts of the dependent fields: the CHS parts after a typed sector
    // number, the sector number after typed CHS parts. "?" when they cannot
    // be computed.
    chs_texts chs;
    icu::UnicodeString sector;
    // Accept is offered only for a number on the disk and inside the area;
    // the place then goes to exactly this sector.
    bool accept = false;
    uint32_t value = 0;
};

// A typed sector number (decimal, or hexadecimal with h or 0x). The CHS
// texts show the address when the sector lies within the geometry; accept
// depends on the number alone.
goto_result goto_from_sector(const goto_area& area, const char16_t* text);
// Typed cylinder, head and sector; the sector number when all three are
// within the geometry.
goto_result goto_from_chs(const goto_area& area, const char16_t* cylinder, const char16_t* head,
                          const char16_t* sector);
