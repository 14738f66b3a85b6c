// Runs a native program on Linux under the stand-in; options and exit codes
// in program_options.h.

#include "platform/ntnative/ntnative.h"
#include "platform/ntnative/program_options.h"

int main(int argc, char** argv) {
    ntnative::options o;
    if (!ntnative::parse_program_options(argc, argv, o)) return 2;
    if (!ntnative::start(o)) return 2;
    NtProcessStartup(nt_current_peb());
    ntnative::log_event("RETURNED");
    ntnative::stop();
    return 0;
}
