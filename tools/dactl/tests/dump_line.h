#pragma once
// Reading dactl's `--dump` lines, and what a table makes of a hidden type.
#include <cstdint>
#include <string>

namespace dactl_test_dump {

// The value of `name=` in a line; empty when the line has none.
inline std::string field(const std::string& line, const std::string& name) {
    const size_t at = line.find(" " + name + "=");
    if (at == std::string::npos) return "";
    const size_t from = at + name.size() + 2;
    return line.substr(from, line.find(' ', from) - from);
}

// FAT and NTFS types, which a table hides by setting bit 4.
inline bool hideable(uint32_t type) {
    for (uint32_t t : {0x01u, 0x04u, 0x06u, 0x07u, 0x0bu, 0x0cu, 0x0eu})
        if (type == t) return true;
    return false;
}

}  // namespace dactl_test_dump
