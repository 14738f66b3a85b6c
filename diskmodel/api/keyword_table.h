#pragma once
#include <cstdint>

#include "diskmodel/api/api_codes.h"

// The names of the operations API as script keywords.
struct keyword_entry {
    const char* name;  // null in the end entry
    uint32_t code;
};

constexpr uint32_t keyword_count = 215;

// keyword_count entries sorted by name in byte order, then {null, 0}.
const keyword_entry* keyword_table();
// The code of the first entry whose name equals name exactly (case
// counts); the end entry's 0 when none does.
uint32_t find_keyword(const keyword_entry* table, const char* name);
