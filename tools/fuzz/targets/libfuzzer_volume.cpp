// One volume kind per build of this driver: FUZZ_KIND (and FUZZ_FAT12).
#include "tools/fuzz/targets/readers.h"

#ifndef FUZZ_FAT12
#define FUZZ_FAT12 0
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::fuzz_volume(static_cast<resizer::FileSystemKind>(FUZZ_KIND), FUZZ_FAT12, data, size,
                         fuzzing::scratch_folder());
    return 0;
}
