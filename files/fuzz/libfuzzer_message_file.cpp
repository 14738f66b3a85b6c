/*
 * Passes each input from libFuzzer to the message-file target.
 */
#include "files/fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_message_file(data, size);
    return 0;
}
