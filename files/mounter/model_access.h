#pragma once
#include <cstdint>

// The mounter reads the partition model only through these two calls, which
// are the model's da_get and da_set unless a test put a scripted model in
// their place.
using model_get_fn = uint64_t (*)(uint32_t code);
using model_set_fn = uint64_t (*)(uint32_t code, uint64_t value);

uint64_t model_get(uint32_t code);
uint64_t model_set(uint32_t code, uint64_t value);
// Null puts the model's own call back.
void set_model_calls(model_get_fn get, model_set_fn set);
