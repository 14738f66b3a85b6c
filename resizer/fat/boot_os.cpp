/*
 * Recognises which system a boot sector starts by searching its code for the names of the files it
 * loads. DetectBootOs tries the patterns in a fixed order through FindBytes, and the first match
 * decides.
 */
#include "resizer/fat/boot_os.h"

#include <algorithm>
#include <string_view>

namespace resizer::fat {

bool FindBytes(const uint8_t* buffer, size_t length, const char* pattern, size_t pattern_length) {
    const auto* p = reinterpret_cast<const uint8_t*>(pattern);
    // The extra test matters only for an empty buffer, where a matched empty pattern also returns
    // the end pointer.
    return std::search(buffer, buffer + length, p, p + pattern_length) != buffer + length ||
           pattern_length == 0;
}

BootOs DetectBootOs(const uint8_t* code, size_t length) {
    // Directory-entry forms (8.3, blank-padded) of the files each loader boots.
    constexpr std::string_view kWin9x = "IO      SYSMSDOS   SYS";
    constexpr std::string_view kWinNt = "NTLDR      ";
    constexpr std::string_view kPtsDos = "PTSDOS  SYS";
    if (FindBytes(code, length, kWin9x.data(), kWin9x.size())) return kBootOsWin9x;
    if (FindBytes(code, length, kWinNt.data(), kWinNt.size())) return kBootOsWinNt;
    if (FindBytes(code, length, kPtsDos.data(), kPtsDos.size())) return kBootOsPtsDos;
    return kBootOsNone;
}

}  // namespace resizer::fat
