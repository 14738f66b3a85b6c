#pragma once
// The program's run from start to end: the message overrides, the first
// page, the loader, the operations shown and committed, and the end: return
// to the system, restart or power-off.

#include <cstdint>

#include "bootexec/loader/load_result.h"

namespace resizer {
struct EngineMessage;
}

// Runs once; returns 0 when the system is to go on booting (and, should a
// shutdown call return, after the program halted).
int bootstep_main();

// The catalogue text of a load error, as the boot screen shows it (the
// check and internal-error texts end in their own line feed).
void print_load_error(load_result result, const resizer::EngineMessage* detail);

// Runs the program's body; an exception that escapes it ends the process
// with STATUS_UNSUCCESSFUL after a line on the boot screen.
void run_guarded(int (*body)());
