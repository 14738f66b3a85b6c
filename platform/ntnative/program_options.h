#pragma once
// The command line of a native program run on Linux under the stand-in:
//
// usage: PROGRAM --root DIR [--image NTPATH] [--cmdline TEXT]
//                [--keyboard FILE|-|raw:FILE|raw:-] [--screen FILE]
//                [--clock fixed:YYYY-MM-DDTHH:MM:SSZ|real] [--tz-minutes N]
//                [--lock-quota-failure] [--refuse-shutdown-privilege]
//
//   --root        the stand-in's root: dos/<letter>/, registry.txt, events.log
//   --image       the image path in the process block
//                 (default \??\C:\WINDOWS\system32\bootstep.exe)
//   --cmdline     the command line in the process block (default bootstep)
//   --keyboard    keys typed as characters, or with raw: as lines "make flags"
//   --screen      where the boot screen goes (default standard output)
//   --clock       a fixed UTC time or the real clock (default real)
//   --tz-minutes  the local time's offset from UTC
//   --lock-quota-failure  the first memory lock fails for want of quota
//   --refuse-shutdown-privilege  the shutdown privilege is never enabled
//
// Exit codes of such a program: 0 it returned or ended with status 0; 2 bad
// usage or root; 10 reboot; 11 power-off; 12 halted, then idle; 13 it ended
// with another status.

#include "platform/ntnative/ntnative.h"

namespace ntnative {

// Reads the options; on a problem says it with the usage on standard error
// and returns false.
bool parse_program_options(int argc, char** argv, options& o);

}  // namespace ntnative
