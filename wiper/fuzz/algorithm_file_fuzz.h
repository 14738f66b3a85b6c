#pragma once
// Fuzz entry point of the algorithm-file reader: any bytes. Under the
// sanitizers a crash or a read outside the bytes fails; the entry point
// itself checks what must hold of every container read.
#include <cstddef>
#include <cstdint>
#include <string>

struct algorithm_file_fuzz_result {
    std::string fault;       // what does not hold; empty when all does
    bool parsed = false;     // the whole text was read
    std::size_t passes = 0;  // passes read
};

// Parses the bytes, makes every pattern's bytes, saves what was read and
// parses that again.
algorithm_file_fuzz_result fuzz_algorithm_file(const std::uint8_t* data, std::size_t size);
