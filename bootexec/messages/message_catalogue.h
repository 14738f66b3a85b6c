#pragma once
// The message catalogue: every text the boot screen shows, by key, with an
// override that a ".nam" file beside the program can give each key for one
// run. Texts are 8-bit and shown as they are; none is ever a format string
// (format keys are filled by render_message).

#include "bootexec/messages/message_keys.h"

#include <cstddef>

class i_file;

// The key's name, such as "TEXT_VAR_TITLE".
const char* message_name(message_key key);
// The built-in text; nullptr for the two keys without one.
const char* message_default(message_key key);
// The override when there is one, else the default.
const char* message_text(message_key key);
bool message_overridden(message_key key);

// Applies one pair: the first key whose name equals name exactly (same
// length, same bytes) gets a copy of text unless it already has an override,
// so the first pair for a key wins. Returns whether the text was taken; an
// unknown name is ignored.
bool apply_message_override(const char* name, std::size_t name_length, const char* text,
                            std::size_t text_length);
// Reads pairs KEY "TEXT" from the file one byte at a time until its end or a
// read error; a pair cut off by either is dropped, the pairs before it stay.
// Returns the number of pairs read (applied or not).
unsigned load_message_overrides(i_file& file);
// Loads base path + ".nam" through the file-system object; a missing file is
// no error.
void load_message_overrides();
// Frees every override (the defaults return).
void clear_message_overrides();

// Line feeds in the title: the rows it takes above the first line of a page.
unsigned title_lines();
