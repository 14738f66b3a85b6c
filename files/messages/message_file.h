#pragma once
#include "files/layer/file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The texts of a message file: entry i points into one text area. Each entry
// ends with a 0 unit inside the area; most are UTF-16, the code-page names
// are 8-bit texts read through a char pointer.
struct message_texts {
    std::vector<const char16_t*> entries;
    std::unique_ptr<char16_t[]> area;
};

// The running program's texts by message number; filled before main.
extern const char16_t* const* message_table;

// Reads a message file of count texts: the count and the text-area size
// (little-endian 32-bit), count offsets into the area, the area. Refuses,
// before allocating anything the header asks for, a count other than
// count, an area beyond the file, an odd offset or one at or past the area's
// end, and an entry without a 0 unit before the area's end; after the area
// the file must report no error on one more read (an archive entry's CRC).
// On failure fault says why and into is left empty.
bool load_message_file(si_file& file, std::uint32_t count, message_texts& into, std::string& fault);
