#pragma once
// The machine the simulated driver serves, read from ROOT/machine.ini:
//
//   [system]  major, minor, build (the OS version), driver_word (the word
//             vsl_init reports at 524), platform (checked against the
//             version: 4 for NT 4.0 and earlier, else 0), driver=0 (no
//             driver at all), pending=1 (every request ends later, on a
//             worker thread)
//   [diskN]   image (a file under ROOT, or /dev/loopN with allow_loop=1),
//             sector, heads, sectors, bios, model, valid=0 (information not
//             valid), bios_geometry=WORD,LASTHEAD (the u16 as the BIOS packs
//             sectors and cylinder), identification=TEXT,
//             bad_read / bad_write = sector lists ("100,105-107"),
//             zero_done=SECTOR (a transfer or snapshot read from there
//             reports 0 sectors done), layout_answer=STATUS (of request 105)
//   [volumeN] (numbered as the driver numbers volumes) busy=1 (locks fail
//             until its handles are closed), state, value, extents,
//             processes=a.exe,b.exe, extent_start=SECTOR (the start its
//             extent reports, in place of its partition's), snapshot_fail=STATUS,
//             snapshot_flags, read_answers=STATUS,... (the first requests
//             10 of its snapshots), foreign_write=WHEN PATTERN FIRST-LAST
//             (repeatable; WHEN is a request number, or F#N: before the
//             N-th request F; the byte PATTERN is written over the volume's
//             sectors FIRST to LAST)
//
// Text after ';' or '#' is a comment. Numbers are decimal or 0x hex.

#include "platform/nt/nt_api.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kortvel {

struct foreign_write {
    ULONG at_request = 0;  // a request number, or 0
    ULONG function = 0;    // else before the nth request of this function
    ULONG nth = 0;
    UCHAR pattern = 0;
    ULONGLONG first = 0;  // volume sectors
    ULONGLONG last = 0;
    int line = 0;
    bool done = false;
};

struct volume_knobs {
    bool busy = false;
    ULONG state = 0;
    std::optional<ULONG> value;
    ULONG extents = 1;
    std::optional<ULONGLONG> extent_start;
    std::vector<std::string> processes;
    NTSTATUS snapshot_fail = 0;
    ULONG snapshot_flags = 0;
    std::vector<NTSTATUS> read_answers;
    std::vector<foreign_write> writes;
};

struct disk_config {
    int number = 0;
    int line = 0;  // of the image key, for messages
    std::string image;
    ULONG sector = 512;
    ULONG heads = 16;
    ULONG sectors = 63;
    ULONG bios = 0;
    std::string model;
    bool allow_loop = false;
    bool valid = true;
    std::optional<std::pair<USHORT, UCHAR>> bios_geometry;
    std::string identification;
    std::set<ULONGLONG> bad_read;
    std::set<ULONGLONG> bad_write;
    std::optional<ULONGLONG> zero_done;
    std::optional<NTSTATUS> layout_answer;
};

struct machine_config {
    ULONG major = 5;
    ULONG minor = 1;
    ULONG build = 2600;
    ULONG driver_word = 0;
    std::optional<ULONG> platform;
    int platform_line = 0;
    bool driver = true;
    bool pending = false;
    std::vector<disk_config> disks;  // by number
    std::map<int, volume_knobs> volumes;
};

// Reads the file; false with a message naming the line on a bad line.
bool read_machine_config(const std::string& path, machine_config& out, std::string& error);

}  // namespace kortvel
