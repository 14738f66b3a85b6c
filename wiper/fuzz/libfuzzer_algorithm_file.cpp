/*
 * Hands each libFuzzer input to the algorithm-file check and aborts on a fault, which makes the
 * fuzzer record that input.
 */
#include "wiper/fuzz/algorithm_file_fuzz.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string fault = fuzz_algorithm_file(data, size).fault;
    if (!fault.empty()) {
        std::fprintf(stderr, "algorithm file: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
