#include "toolkit/fuzz/fuzz_targets.h"

#include <cstdio>
#include <cstdlib>

// With FUZZ_WRITE_SEED set, writes the seed stream to that file and ends:
// the run's corpus starts from it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* path = std::getenv("FUZZ_WRITE_SEED")) {
        std::uint8_t* data = nullptr;
        std::size_t size = 0;
        fuzz_object_stream_seed(&data, &size);
        std::FILE* f = std::fopen(path, "wb");
        const bool written = f && std::fwrite(data, 1, size, f) == size;
        if (f) std::fclose(f);
        std::free(data);
        std::exit(written ? 0 : 1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_object_stream(data, size);
    return 0;
}
