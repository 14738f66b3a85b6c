/*
 * Turns the command line into an options structure, reading it once from left to right. Two
 * options are plain flags and the others take the next argument as their value. The first problem
 * prints a message with the usage text and ends parsing, leaving the options read so far in the
 * structure. When an option is repeated, the last one counts.
 */
#include "platform/ntnative/program_options.h"

#include "platform/ntnative/civil_time.h"
#include "platform/ntnative/names.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ntnative {

namespace {

// Returns false so that the parser can report a problem and fail in one statement.
bool usage(const char* program, const std::string& problem) {
    std::fprintf(stderr, "%s: %s\n", program, problem.c_str());
    std::fprintf(stderr,
                 "usage: %s --root DIR [--image NTPATH] [--cmdline TEXT] [--keyboard FILE|-|raw:FILE|raw:-]\n"
                 "       [--screen FILE] [--clock fixed:ISO|real] [--tz-minutes N] [--lock-quota-failure]\n"
                 "       [--refuse-shutdown-privilege]\n",
                 program);
    return false;
}

}  // namespace

bool parse_program_options(int argc, char** argv, options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--lock-quota-failure") {
            o.lock_quota_failures = 1;
            continue;
        }
        if (a == "--refuse-shutdown-privilege") {
            o.refuse_shutdown_privilege = true;
            continue;
        }
        // The flags are handled above, so they may stand last. An unknown option at the end is
        // reported here as missing its value.
        if (i + 1 >= argc) return usage(argv[0], "missing value of " + a);
        // The value is taken as it stands, even if it begins with dashes.
        std::string v = argv[++i];
        if (a == "--root") {
            o.root = v;
        } else if (a == "--image") {
            o.image = from_utf8(v);
        } else if (a == "--cmdline") {
            o.command_line = from_utf8(v);
        } else if (a == "--keyboard") {
            // "raw:-" gives raw records from standard input; "raw:" alone leaves an empty path,
            // which means no keyboard.
            o.keyboard_raw = v.compare(0, 4, "raw:") == 0;
            o.keyboard = o.keyboard_raw ? v.substr(4) : v;
        } else if (a == "--screen") {
            o.screen = v;
        } else if (a == "--clock") {
            if (v == "real") {
                o.fixed_clock = false;
            } else if (v.compare(0, 6, "fixed:") == 0 && parse_iso_time(v.c_str() + 6, o.clock_seconds)) {
                o.fixed_clock = true;
            } else {
                return usage(argv[0], "bad clock " + v);
            }
        } else if (a == "--tz-minutes") {
            char* end = nullptr;
            long minutes = std::strtol(v.c_str(), &end, 10);
            // strtol reads an empty text as 0 with nothing left over, so that case needs its own
            // test. "90x" fails at the x, and the limits are one day either way, 1440 minutes.
            if (v.empty() || *end || minutes < -24 * 60 || minutes > 24 * 60)
                return usage(argv[0], "bad time-zone offset " + v);
            o.tz_minutes = static_cast<std::int32_t>(minutes);
        } else {
            return usage(argv[0], "unknown option " + a);
        }
    }
    // Checked after the loop because --root may stand anywhere; an empty value counts as missing.
    if (o.root.empty()) return usage(argv[0], "--root is required");
    return true;
}

}  // namespace ntnative
