// One libFuzzer target per text reader: FUZZ_ENTRY names the entry point. A
// fault the entry point reports stops the run as a crash would, with the
// input kept.
#include <cstdio>
#include <cstdlib>

#include "tools/fuzz/targets/text_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string fault = fuzzing::FUZZ_ENTRY(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "fault: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
