#pragma once
// Fuzz entry point of the object stream. It takes any bytes and must
// neither crash nor read outside them nor leak what it made.
#include <cstddef>
#include <cstdint>

// Loads objects from the bytes until the stream fails or ends; answers how
// many references it loaded before that (none included).
std::size_t fuzz_object_stream(const std::uint8_t* data, std::size_t size);
// A valid stream of a small graph with sharing, a cycle, arrays and text,
// as a seed for mutations.
void fuzz_object_stream_seed(std::uint8_t** data, std::size_t* size);
