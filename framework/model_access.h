#pragma once
// The partition model as the framework's texts and lists read and change it.
// Every call goes through these two functions, so that a test can put a
// scripted model in place of the real one.
#include <cstdint>

std::uint64_t modelGet(std::uint32_t code);
std::uint64_t modelSet(std::uint32_t code, std::uint64_t value);

namespace model_access_testing {
using get_fn = std::uint64_t (*)(std::uint32_t code);
using set_fn = std::uint64_t (*)(std::uint32_t code, std::uint64_t value);
// Null for either puts the real model back.
void replace(get_fn get, set_fn set);
}  // namespace model_access_testing
