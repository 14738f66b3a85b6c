// bootstep-sim: the boot-time executor on Linux. The native calls are served
// by the stand-in under --root, the snapshot driver by its simulation of the
// machine in ROOT/machine.ini. Options and exit codes as every native
// program has them under the stand-in (platform/ntnative/program_options.h):
// 0 returned (the system boots on), 10 reboot, 11 power-off, 12 halted and
// idle, 13 ended with another status.

#include <cstdio>
#include <memory>
#include <string>

#include "platform/kortvel/simulator.h"
#include "platform/ntnative/ntnative.h"
#include "platform/ntnative/program_options.h"

int main(int argc, char** argv) {
    ntnative::options o;
    if (!ntnative::parse_program_options(argc, argv, o)) return 2;
    if (!ntnative::start(o)) return 2;
    int status = 0;
    {
        kortvel::simulator driver;
        std::string error;
        if (!driver.start(o.root, error)) {
            std::fprintf(stderr, "bootstep-sim: %s\n", error.c_str());
            status = 2;
        } else {
            NtProcessStartup(nt_current_peb());
            ntnative::log_event("RETURNED");
        }
    }
    ntnative::stop();
    return status;
}
