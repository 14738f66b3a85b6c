#pragma once
// What a prepared machine does at each start, as the drive-letter record
// says: run the operation script (state 0), give the volumes their letters
// back (state 1) or only clean up (state 2).

#include <cstdint>

#include "bootexec/loader/load_result.h"

namespace resizer {
struct EngineMessage;
}

// In: *restart_flag non-zero asks for a power-off at the end. Out:
// *restart_flag is 1 once a script run opened the disks (a restart is due),
// *skip_run_flag is 1 for a record in state 2, *detail as parse_script
// leaves it. Files are named from the program's image path: ".let", ".scr"
// beside it, "bootstat.dat" in the directory above.
load_result load_script(uint8_t* restart_flag, uint8_t* skip_run_flag, const resizer::EngineMessage** detail);
