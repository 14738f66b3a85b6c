#pragma once
#include <cstddef>
#include <cstdint>

namespace resizer::fat {

// Family of the boot code found in a boot sector.
enum BootOs : uint32_t {
    kBootOsNone = 0,
    kBootOsWin9x = 1,   // loads IO.SYS and MSDOS.SYS
    kBootOsWinNt = 2,   // loads NTLDR
    kBootOsPtsDos = 3,  // loads PTSDOS.SYS
};

// True when pattern occurs anywhere in buffer.
bool FindBytes(const uint8_t* buffer, size_t length, const char* pattern, size_t pattern_length);

// Tells the boot-code family from the file names its code loads.
BootOs DetectBootOs(const uint8_t* code, size_t length);

}  // namespace resizer::fat
