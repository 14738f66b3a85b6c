#pragma once
// What a prepared machine holds for the loader on the stand-in's drive C:
// the program's files beside its image, the registry entry that starts it,
// and drive-letter records as the files hold them.

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bootexec/loader/letter_record.h"

namespace loader_test {

inline const std::string program_dir = "dos/C/WINDOWS/system32/";
inline const std::string let_file = program_dir + "bootstep.let";
inline const std::string scr_file = program_dir + "bootstep.scr";
inline const std::string registry =
    "[\\Registry\\Machine\\System\\CurrentControlSet\\Control\\Session Manager]\n"
    "BootExecute = multi_sz:\"autocheck autochk *\",\"bootstep\"\n";
// The entry once the program has taken itself out of it.
inline const std::string cleaned = "BootExecute = multi_sz:\"autocheck autochk *\"\n";

// The 196 bytes of a record of this state, with an entry {signature,
// start} for each {letter, start}.
inline std::string record_bytes(uint8_t state, uint32_t signature = 0,
                                const std::vector<std::pair<char, uint32_t>>& entries = {}) {
    letter_state_record r;
    std::memset(&r, 0, sizeof r);
    r.state = state;
    for (auto [letter, start] : entries) {
        letter_entry& e = r.entries[letter - 'C'];
        for (int i = 0; i < 4; ++i) {
            e.signature[i] = uint8_t(signature >> (8 * i));
            e.start[i] = uint8_t(start >> (8 * i));
        }
    }
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

}  // namespace loader_test
