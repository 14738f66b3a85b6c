#pragma once
// Finding a pattern in a buffer and in the edited area.
#include <cstdint>

#include <unicode/coll.h>

#include "diskeditor/sve_pattern.h"
#include "diskeditor/sve_position.h"

class sve_editor;

// The first byte of the leftmost window of `length` bytes wholly inside the
// data whose units all match the pattern's (by equal table entries), or
// null. Windows are tried at every byte. With wide, units are little-endian
// 16-bit values taken back from the window's end; a wide pattern of odd
// length never matches.
const uint8_t* scan_buffer(const uint8_t* data, uint64_t data_length, const uint8_t* pattern, uint32_t length,
                           const uint8_t* table, bool wide);

// Looks for the pattern from the start place to the end of sector `last`,
// reading through the sector cache (unsaved changes are searched as shown).
// On a match, result takes its sector and offset and the answer is true.
// Otherwise result tells where the search stopped: the area's end (last
// sector, last byte) when it ran through; the start, or the first sector of
// the interrupted run, when cancelled; where it was on a read failure,
// which is reported to the user. A long search shows progress and can be
// cancelled. An empty pattern, a 16-bit pattern of odd length or a start
// outside the area is refused at once: not found, result at the start,
// nothing read.
// The pattern's code page is one of the editor's, and the sectors are read
// through its cache.
bool search_range(sve_editor& editor, sve_position& result, const sve_position& start, uint32_t last,
                  sve_pattern& pattern, bool utf16, const icu::Collator* collator);
