// The entry the system calls: the program's body under the guard that ends
// the process cleanly when an exception escapes it.

#include "platform/nt/nt_api.h"
#include "bootexec/program/bootstep_main.h"

extern "C" void NTAPI NtProcessStartup(PEB*) { run_guarded(bootstep_main); }
