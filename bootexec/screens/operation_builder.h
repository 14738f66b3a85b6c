#pragma once
// Builds one screen per pending operation before the commit runs: the
// operation's title and the lines that tell what it changes ("Size: 1 GB ->
// 2 GB"). Only reads the list; nothing is executed.

#include "bootexec/messages/message_keys.h"
#include "bootexec/screens/operation_source.h"
#include "platform/nt/nt_string.h"

#include <cstdint>

struct operation_title {
    bool has_title = false;
    message_key key = message_key::TEXT_OP_ACTIVE;  // when has_title
    bool no_lines = false;                          // only the title and the disk line
    bool passes = false;                            // a passes line comes first
};

// The title of an operation by its code; a move, resize or conversion by
// what differs between its parts.
operation_title title_of(std::uint32_t code, std::uint32_t parameter, const operation_part& before,
                         const operation_part& after);

// What an operation's screen shows below its heading: the title, an empty
// line and, when both parts lie on a disk, the parameter lines. With
// power_off, a copy shows no new drive letter (the next start takes none).
nt_string operation_screen_text(std::uint32_t code, std::uint32_t parameter, const operation_part& before,
                                const operation_part& after, bool power_off);

// Empties the screen list and fills it from the source, one screen per
// operation with the operation's expected duration as its weight.
void build_operation_screens(operation_source& source, bool power_off);
