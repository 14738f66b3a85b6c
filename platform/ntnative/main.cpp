// Runs a native program on Linux under the stand-in.
//
// usage: PROGRAM --root DIR [--image NTPATH] [--cmdline TEXT]
//                [--keyboard FILE|-|raw:FILE|raw:-] [--screen FILE]
//                [--clock fixed:YYYY-MM-DDTHH:MM:SSZ|real] [--tz-minutes N]
//                [--lock-quota-failure]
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
//
// Exit codes: 0 the program returned or ended with status 0; 2 bad usage or
// root; 10 reboot; 11 power-off; 13 the program ended with another status.

#include "platform/ntnative/civil_time.h"
#include "platform/ntnative/ntnative.h"
#include "platform/ntnative/names.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int usage(const char* program, const char* problem) {
    std::fprintf(stderr, "%s: %s\n", program, problem);
    std::fprintf(stderr,
                 "usage: %s --root DIR [--image NTPATH] [--cmdline TEXT] [--keyboard FILE|-|raw:FILE|raw:-]\n"
                 "       [--screen FILE] [--clock fixed:ISO|real] [--tz-minutes N] [--lock-quota-failure]\n",
                 program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    ntnative::options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--lock-quota-failure") {
            o.lock_quota_failures = 1;
            continue;
        }
        if (i + 1 >= argc) return usage(argv[0], ("missing value of " + a).c_str());
        std::string v = argv[++i];
        if (a == "--root") {
            o.root = v;
        } else if (a == "--image") {
            o.image = ntnative::from_utf8(v);
        } else if (a == "--cmdline") {
            o.command_line = ntnative::from_utf8(v);
        } else if (a == "--keyboard") {
            o.keyboard_raw = v.compare(0, 4, "raw:") == 0;
            o.keyboard = o.keyboard_raw ? v.substr(4) : v;
        } else if (a == "--screen") {
            o.screen = v;
        } else if (a == "--clock") {
            if (v == "real") {
                o.fixed_clock = false;
            } else if (v.compare(0, 6, "fixed:") == 0 &&
                       ntnative::parse_iso_time(v.c_str() + 6, o.clock_seconds)) {
                o.fixed_clock = true;
            } else {
                return usage(argv[0], ("bad clock " + v).c_str());
            }
        } else if (a == "--tz-minutes") {
            char* end = nullptr;
            long minutes = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || minutes < -24 * 60 || minutes > 24 * 60)
                return usage(argv[0], ("bad time-zone offset " + v).c_str());
            o.tz_minutes = static_cast<std::int32_t>(minutes);
        } else {
            return usage(argv[0], ("unknown option " + a).c_str());
        }
    }
    if (o.root.empty()) return usage(argv[0], "--root is required");
    if (!ntnative::start(o)) return 2;
    NtProcessStartup(nt_current_peb());
    ntnative::log_event("RETURNED");
    ntnative::stop();
    return 0;
}
