#pragma once
// Fuzz entry points of the parsers of untrusted files. Each takes any bytes
// and must neither crash nor read outside them nor allocate more than they
// justify.
#include <cstddef>
#include <cstdint>

// Builds an archive over the bytes, walks it, opens and reads every entry
// in chunks to its end.
void fuzz_zip_archive(const std::uint8_t* data, std::size_t size);
// Loads the bytes as a message file whose expected count is its own first
// word (so that the checks behind the count are reached).
void fuzz_message_file(const std::uint8_t* data, std::size_t size);
