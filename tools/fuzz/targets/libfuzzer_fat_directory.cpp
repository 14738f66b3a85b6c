/*
 * Passes each libFuzzer input straight to the FAT directory walker.
 */
#include "tools/fuzz/targets/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::fuzz_fat_directory(data, size);
    return 0;
}
