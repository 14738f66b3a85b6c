#pragma once
// Fuzz entry point of the algorithm-file reader: any bytes. Under the
// sanitizers a crash or a read outside the bytes fails; the entry point
// itself checks what must hold of every container read.
#include <cstddef>
#include <cstdint>
#include <string>

// Parses the bytes, makes every pattern's bytes, saves what was read and
// parses that again. Returns what does not hold, empty when all does.
std::string fuzz_algorithm_file(const std::uint8_t* data, std::size_t size);
